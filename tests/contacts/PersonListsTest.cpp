// The person-list stores: print-list names and indices, sorting, the default sender, the
// three files as plistlib reads them, the one-time take-over, and damaged files kept aside.
#include "CAEnvironment.h"
#include "CALocalContactBase.h"
#include "CAPrintListArray.h"
#include "CASenderList.h"
#include "PersonListFile.h"
#include "StoredPerson.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

using namespace lw;

// Empty arguments leave the property unset instead of storing an empty text, so the sorting test
// gets persons that really lack a last name.
Person personPersonLists(const QString &first, const QString &last, const QString &company = {})
{
    Person p;
    if (!first.isEmpty()) {
        p.setValue(first, kABFirstNameProperty);
    }
    if (!last.isEmpty()) {
        p.setValue(last, kABLastNameProperty);
    }
    if (!company.isEmpty()) {
        p.setValue(company, kABOrganizationProperty);
    }
    return p;
}

// Builds "last/first/company" for each person. A missing part stays empty between the slashes, so
// a person with only a company reads "//Acme" and cannot be confused with one who has only a first
// name.
QStringList lastNames(const QList<Person> &persons)
{
    QStringList names;
    for (const Person &p : persons) {
        names << p.stringValue(kABLastNameProperty) + QLatin1Char('/') +
                     p.stringValue(kABFirstNameProperty) + QLatin1Char('/') +
                     p.stringValue(kABOrganizationProperty);
    }
    return names;
}

// Creates the missing parent folders first, since opening a file for writing does not. The bytes
// are on disk once the function returns, because the file object closes then.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives each test the state of a first run: no store files, no sibling file and no stored sender
// index. The stores use fixed paths and shared settings, so leftovers of one test would change the
// next.
class PersonLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sibling file is the source of the one-time take-over. Pointing it at a path of the
        // test's own lets a test decide whether there is anything to take over, and TearDown
        // clears the setting again.
        m_sibling = QDir::homePath() + QStringLiteral("/Library/Preferences/sibling.plist");
        PersonListFile::setSiblingPreferencesFile(m_sibling);
        for (const QString &path :
             {CAEnvironment::userPrintListsPath(), CAEnvironment::userSendersPath(),
              CAEnvironment::userRecipientsPath(), m_sibling}) {
            QFile::remove(path);
        }
        // An empty PropertyList stands for "nothing stored", the same value the sender index test
        // uses for its unset cases.
        UserDefaults::shared().setObject(kDefaultSenderIndexKey, PropertyList());
    }
    void TearDown() override { PersonListFile::setSiblingPreferencesFile({}); }

    // Builds a print-list array in memory. The path is only a placeholder, as nothing here loads
    // or stores.
    CAPrintListArray listsNamed(const QStringList &names)
    {
        CAPrintListArray lists(QDir::homePath() + QStringLiteral("/unused.plist"));
        for (const QString &name : names) {
            // Inserting at count() appends, so the new list is at count() - 1 when it is renamed.
            lists.insertPrintListAt(lists.count());
            lists.renamePrintListAt(lists.count() - 1, name);
        }
        return lists;
    }

    QString m_sibling;
};

TEST_F(PersonLists, DefaultAndUniqueNames)
{
    struct DefaultCase {
        QStringList existing;
        const char *expected;
    };
    // The expected name takes the lowest free number, not the count plus one: with only "Print
    // List 2" present the answer is 1, and with 2 and 1 present, in either order, it is 3.
    const DefaultCase defaults[] = {
        {{}, "Print List 1"},
        {{QStringLiteral("Print List 1"), QStringLiteral("Print List 2")}, "Print List 3"},
        {{QStringLiteral("Print List 2")}, "Print List 1"},
        {{QStringLiteral("Print List 2"), QStringLiteral("Print List 1")}, "Print List 3"},
    };
    for (const DefaultCase &c : defaults) {
        SCOPED_TRACE(c.existing.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(listsNamed(c.existing).uniqueDefaultName(), QString::fromUtf8(c.expected));
    }

    struct RenameCase {
        QStringList existing;
        const char *requested;
        // Index of the list being renamed. Its present name does not count as taken, so a list may
        // keep its own name.
        int exceptIndex;
        const char *expected;
    };
    const QString family = QStringLiteral("Family");
    const QString family2 = QStringLiteral("Family(2)");
    const QString other = QStringLiteral("Other");
    // A taken name gets a number in brackets, starting at 2 and going up until it is free. With
    // "Family" and "Family(2)" present the result is "Family(3)", whichever of the two comes
    // first.
    const RenameCase renames[] = {
        {{family, other}, "Family", 1, "Family(2)"},
        {{family, family2, other}, "Family", 2, "Family(3)"},
        {{family2, family, other}, "Family", 2, "Family(3)"},
        {{family, other}, "Family", 0, "Family"}, // its own name
        {{family, other}, "family", 1, "family"}, // case matters
    };
    for (const RenameCase &c : renames) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(listsNamed(c.existing)
                      .uniquePrintListName(QString::fromUtf8(c.requested), c.exceptIndex),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(PersonLists, InsertAndCurrentIndexRules)
{
    CAPrintListArray lists = listsNamed({QStringLiteral("A"), QStringLiteral("B")});
    // An index outside the range appends, below zero as well as past the end. From A, B the three
    // inserts give: unnamed, A, B, unnamed, unnamed. Had -5 been taken as the front, A would be at
    // 2 and not at 1.
    lists.insertPrintListAt(-5);
    lists.insertPrintListAt(lists.count() + 3);
    lists.insertPrintListAt(0);
    ASSERT_EQ(lists.count(), 5);
    EXPECT_EQ(lists.getPrintListNameAt(1), QStringLiteral("A"));
    EXPECT_EQ(lists.getPrintListNameAt(4), QString(""));
    // A new list's name is empty but not null, a difference that QString's operator== does not
    // show.
    EXPECT_FALSE(lists.getPrintListNameAt(4).isNull());
    EXPECT_EQ(lists.getPrintListSortValueAt(4), kUnsortedSortingValue);
    EXPECT_TRUE(lists.getPrintListAt(4).isEmpty());
    EXPECT_TRUE(lists.getPrintListByName(QStringLiteral("B")));
    EXPECT_FALSE(lists.getPrintListByName(QStringLiteral("b")));
    // A null name finds nothing, although three lists with an empty name are present.
    EXPECT_FALSE(lists.getPrintListByName(QString()));

    // An index outside the range selects the last list, here 4 of five, for -1 as well as for 9.
    lists.setCurrentPrintListIndex(-1);
    EXPECT_EQ(lists.currentPrintListIndex(), 4);
    lists.setCurrentPrintListIndex(9);
    EXPECT_EQ(lists.currentPrintListIndex(), 4);
    lists.setCurrentPrintListIndex(2);
    // Works on the list at the current index, which was set to 2 just before, so B gets the
    // person.
    lists.replaceCurrentPrintList({personPersonLists(QStringLiteral("Cy"), QStringLiteral("Ode"))});
    EXPECT_EQ(lists.getPrintListAt(2).size(), 1);

    // Removing lists under the current index: the current list becomes the last one left.
    lists.removePrintListAt(4);
    lists.removePrintListAt(3);
    lists.removePrintListAt(0);
    // After the three removals only A and B are left, yet the stored index is still 2. Removing
    // does not correct it; asking for the current list does. That is why this check comes before
    // the call and the check for 1 after it.
    EXPECT_EQ(lists.currentPrintListIndex(), 2);
    ASSERT_TRUE(lists.currentPrintListDict());
    EXPECT_EQ(lists.currentPrintListDict()->name(), QStringLiteral("B"));
    EXPECT_EQ(lists.currentPrintListIndex(), 1);

    CAPrintListArray empty = listsNamed({});
    // With no lists there is no last one to fall back on, so the index becomes -1 and both getters
    // answer nothing.
    empty.setCurrentPrintListIndex(0);
    EXPECT_EQ(empty.currentPrintListIndex(), -1);
    EXPECT_FALSE(empty.currentPrintList());
    EXPECT_FALSE(empty.currentPrintListDict());
}

TEST_F(PersonLists, SortingByMergeFieldKind)
{
    QList<Person> persons{
        personPersonLists(QStringLiteral("Zoe"), {}, {}),
        personPersonLists(QStringLiteral("Al"), QStringLiteral("brown")),
        personPersonLists({}, {}, QStringLiteral("Acme")),
        personPersonLists(QStringLiteral("Bea"), QStringLiteral("Adams")),
    };
    // A copy is sorted, so the original order stays available for the comparison.
    QList<Person> unsorted = persons;
    CAPrintListArray::sortPrintList(unsorted, kUnsortedSortingValue);
    EXPECT_EQ(lastNames(unsorted), lastNames(persons));
    // A negative sort value behaves like the unsorted one and leaves the order alone.
    CAPrintListArray::sortPrintList(unsorted, -1);
    EXPECT_EQ(lastNames(unsorted), lastNames(persons));

    CAPrintListArray::sortPrintList(persons, 18); // last name; others by company, then first
    // Both persons with a last name come first, Adams before brown. Those without follow, Acme by
    // its company and Zoe by her first name.
    EXPECT_EQ(lastNames(persons),
              (QStringList{QStringLiteral("Adams/Bea/"), QStringLiteral("brown/Al/"),
                           QStringLiteral("//Acme"), QStringLiteral("/Zoe/")}));
}

TEST_F(PersonLists, DefaultSenderIndex)
{
    struct Case {
        // The stored number counts from 1 while the answer counts from 0.
        std::optional<qint64> stored; // "Default Sender Index"
        int senders;
        int expected;
    };
    // With three senders, stored 1 gives 0 and stored 3 gives 2. Unset, zero, negative and too
    // large values all give the first sender, and without senders the answer is -1 whatever is
    // stored. The two extremes matter because one cannot be subtracted from the smallest 64-bit
    // number and the largest does not fit in an int.
    const Case cases[] = {
        {std::nullopt, 3, 0},  {0, 3, 0}, {1, 3, 0}, {3, 3, 2}, {4, 3, 0}, {-7, 3, 0}, {2, 0, -1},
        {std::nullopt, 0, -1},
        // The settings file is outside input: the 64-bit ends.
        {std::numeric_limits<qint64>::min(), 3, 0}, {std::numeric_limits<qint64>::max(), 3, 0},
    };
    for (const Case &c : cases) {
        // The -100 only labels an unset value in the failure message; it is not stored.
        SCOPED_TRACE(testing::Message() << c.stored.value_or(-100) << " of " << c.senders);
        UserDefaults::shared().setObject(
            kDefaultSenderIndexKey, c.stored ? PropertyList::integer(*c.stored) : PropertyList());
        CASenderList senders(QDir::homePath() + QStringLiteral("/senders.plist"));
        QList<Person> list;
        // The last name is the person's own position, so the check below can tell which sender was
        // returned.
        for (int i = 0; i < c.senders; ++i) {
            list << personPersonLists(QStringLiteral("S"), QString::number(i));
        }
        senders.personListDict()->replacePersonList(list);
        EXPECT_EQ(senders.getDefaultPersonIndex(), c.expected);
        // With no senders there is no default person to dereference, so the name is checked only
        // for an index of 0 or more.
        if (c.expected >= 0) {
            EXPECT_EQ(senders.defaultPerson()->stringValue(kABLastNameProperty),
                      QString::number(c.expected));
        }
    }
    CASenderList::storeDefaultPersonIndex(-1);
    // Storing adds one, so -1 becomes 0. The fallback 99 shows that the 0 was really written and
    // is not the answer for a missing key.
    EXPECT_EQ(UserDefaults::shared().integer(kDefaultSenderIndexKey, 99), 0);
    CASenderList::storeDefaultPersonIndex(2);
    EXPECT_EQ(UserDefaults::shared().integer(kDefaultSenderIndexKey), 3);
}

TEST_F(PersonLists, FirstRunWithoutFilesWritesNothing)
{
    // With neither store files nor a sibling file, each load has to end with an empty store and
    // its default sort value.
    CAPrintListArray lists;
    lists.load();
    CASenderList senders;
    senders.load();
    CALocalContactBase recipients;
    recipients.load();
    EXPECT_EQ(lists.count(), 0);
    EXPECT_TRUE(recipients.personListDict()->personList().isEmpty());
    EXPECT_EQ(recipients.personListDict()->sortingValue(), 18);
    // Loading alone must not create a file, or a later take-over from a sibling file would find
    // the store already present.
    for (const QString &path : {lists.path(), senders.path(), recipients.path()}) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
}

TEST_F(PersonLists, TakeOverWritesThreeFilesThatPlistlibReads)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not available";
    }
    Person withCustom = personPersonLists(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // A value in a custom field serves as a marker that can be followed through the take-over,
    // here and in the Python script.
    withCustom.setValue(QStringLiteral("c3"), QStringLiteral("Custom3"));
    // One stored print list: a dictionary with a name, a sort value and the encoded persons.
    PropertyList element = PropertyList::dictionary();
    element.insert(kPersonListNameKey, PropertyList::string(QStringLiteral("Family")));
    element.insert(kPersonListSortKey, PropertyList::integer(2));
    element.insert(kPersonListPersonsKey,
                   CAPersonListDictionary::storedPersons(
                       {withCustom, personPersonLists(QStringLiteral("Bo"), QStringLiteral("Ek"))}));
    // The sibling file holds print lists and senders under one root and has no recipients, so the
    // recipients store has nothing to take over.
    PropertyList sibling = PropertyList::dictionary();
    sibling.insert(kPrintListArrayKey, PropertyList::array({element}));
    sibling.insert(kSenderListKey, CAPersonListDictionary::storedPersons({withCustom}));
    sibling.insert(kSenderListSortingValueKey, PropertyList::integer(17)); // not read
    writeFile(m_sibling, sibling.toXml());

    // Each load takes its own part of the sibling file and writes its own file. All three must be
    // done before the script runs, since it opens all three paths.
    CAPrintListArray lists;
    lists.load();
    CASenderList senders;
    senders.load();
    CALocalContactBase recipients;
    recipients.load();
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.getPrintListNameAt(0), QStringLiteral("Family"));
    EXPECT_EQ(lists.getPrintListSortValueAt(0), 2);
    ASSERT_EQ(lists.getPrintListAt(0).size(), 2);
    EXPECT_EQ(lists.getPrintListAt(0).at(0).stringValue(QStringLiteral("Custom3")),
              QStringLiteral("c3"));
    // The sibling file says 17, but the senders start with the default 18.
    EXPECT_EQ(senders.personListDict()->sortingValue(), 18);

    // The paths arrive in the order lists, senders, recipients and become p[0], p[1] and p[2]. For
    // each print list the script prints the name, sort value, number of persons, the position of
    // the marker in the persons that have it, and whether the person data are bytes.
    const QString script = QStringLiteral(
        "import plistlib, sys\n"
        "p = [plistlib.load(open(f, 'rb')) for f in sys.argv[1:]]\n"
        "for l in p[0]['PrintListArray']:\n"
        "    print(l['Name'], l['Sort'], len(l['Persons']),\n"
        "          [x['additionalPersonData'].index('c3') for x in l['Persons'] if 'c3' in "
        "x['additionalPersonData']],\n"
        "          all(isinstance(x['personData'], bytes) for x in l['Persons']))\n"
        "print(len(p[1]['SenderList']), p[1]['SenderListSortingValue'])\n"
        "print(len(p[2]['LocalContactBase']), p[2]['LocalContactBaseSortingValue'])\n");
    const lwtest::ProcessResult result =
        lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, lists.path(),
                                                senders.path(), recipients.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // "Family" has sort value 2 and two persons; the marker of Custom3 is at index 2, the third
    // place, in Ann's data only. Then follow one sender with 18 and no recipients with 18: the
    // recipients file is written even though nothing was taken over.
    EXPECT_EQ(result.out, QByteArray("Family 2 2 [2] True\n1 18\n0 18\n"));

    // The take-over happens once: the sibling file is no longer consulted.
    QFile::remove(m_sibling);
    // A new object with the sibling gone can get its list only from the file written by the first
    // load.
    CAPrintListArray again;
    again.load();
    EXPECT_EQ(again.count(), 1);
}

TEST_F(PersonLists, StoreKeepsOtherRootKeys)
{
    // A root key the store does not know, such as one written by another program, has to survive a
    // load, change and store.
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("Someone Else"), PropertyList::string(QStringLiteral("kept")));
    writeFile(CAEnvironment::userRecipientsPath(), root.toXml());
    CALocalContactBase recipients;
    recipients.load();
    recipients.personListDict()->replacePersonList(
        {personPersonLists(QStringLiteral("A"), QStringLiteral("B"))});
    ASSERT_TRUE(recipients.store());
    // The file is parsed afresh, because the object in memory would not show what was written.
    const std::optional<PropertyList> written =
        PropertyList::fromFile(CAEnvironment::userRecipientsPath());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value(QStringLiteral("Someone Else")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(written->value(kLocalContactBaseKey).size(), 1);
}

TEST_F(PersonLists, DamagedFileIsMovedAsideNotOverwritten)
{
    // The XML breaks off inside a key, so it cannot be parsed as a property list.
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>PrintListArray";
    const QString path = CAEnvironment::userPrintListsPath();
    writeFile(path, damaged);
    // The first name for a file set aside is taken on purpose. The store has to go on to
    // ".damaged-2" instead of replacing the earlier copy.
    writeFile(path + QStringLiteral(".damaged"), "an earlier one");

    CAPrintListArray lists;
    lists.load(); // no sibling file: nothing taken over, nothing written
    EXPECT_EQ(lists.count(), 0);
    // Loading leaves the damaged file where it is; it is moved only when a store needs the path.
    QFile untouched(path);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), damaged);
    // Closed before the store moves the file, since some platforms refuse to rename an open one.
    untouched.close();

    lists.insertPrintListAt(0);
    lists.renamePrintListAt(0, QStringLiteral("New"));
    // The damaged file is moved aside and the new one takes its path, so both contents exist
    // afterwards.
    ASSERT_TRUE(lists.store());
    QFile aside(path + QStringLiteral(".damaged-2"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    // Read back by a new object, which shows that the file now at the original path is whole.
    CAPrintListArray reread;
    reread.load();
    ASSERT_EQ(reread.count(), 1);
    EXPECT_EQ(reread.getPrintListNameAt(0), QStringLiteral("New"));
}

} // namespace
