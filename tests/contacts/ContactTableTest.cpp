// Contact tables: the search and sort rules, row titles, the stored sorting key per source,
// rows dragged out, the address-book source following its folder, and the contacts pane's
// pop-up items and the view a selected address block asks for.
#include "AddressBook.h"
#include "ContactSources.h"
#include "ContactTableModel.h"
#include "ContactsPaneRules.h"
#include "Pasteboard.h"
#include "ReadGate.h"
#include "PersonFieldAccess.h"
#include "PropertyList.h"
#include "Strings.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;

namespace {

// A null name or company leaves its property unset, which differs from setting an empty string;
// the sorting and title tests need persons that really lack a field. The city goes into the work
// address.
Person person(const QString &first, const QString &last, const QString &company = {},
              const QString &city = {})
{
    Person p;
    if (!first.isNull()) {
        p.setValue(first, kABFirstNameProperty);
    }
    if (!last.isNull()) {
        p.setValue(last, kABLastNameProperty);
    }
    if (!company.isNull()) {
        p.setValue(company, kABOrganizationProperty);
    }
    if (!city.isEmpty()) {
        setStringForPersonCategory(&p, city, addressTypeWork, textCategoryCity);
    }
    return p;
}

// Reads the rows through the display role in model order, so the result reflects filter, sorting
// and title rules together.
QStringList titles(const ContactTableModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out.append(model.data(model.index(row), Qt::DisplayRole).toString());
    }
    return out;
}

// Gives each test a temporary folder with its own defaults file, so a sorting key or group stored
// by one test can't reach another.
class ContactTableTest : public ::testing::Test
{
protected:
    // Has to be declared before the defaults: members are initialised in this order, and the path
    // of the defaults file is taken from this folder. Destruction runs the other way, so the
    // folder outlives the defaults.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.path() + QStringLiteral("/Defaults.plist")};

    // The six persons cover the cases by position: "smi" occurs in a last name, within a company
    // and in a first name, one person has no fields at all, and the last one is in lower case with
    // both a name and a company. Tests pick rows by these positions, so new persons belong at the
    // end, and the expected lists change with them.
    QList<Person> sample() const
    {
        return {person(QStringLiteral("John"), QStringLiteral("Smith"), {}, QStringLiteral("York")),
                person({}, {}, QStringLiteral("Blacksmith Inc."), QStringLiteral("Austin")),
                person(QStringLiteral("Ann"), QStringLiteral("Baker")),
                person(QStringLiteral("Smitty"), QStringLiteral("Jones"), {},
                       QStringLiteral("boston")),
                person({}, {}, {}),
                person(QStringLiteral("zoe"), QStringLiteral("adams"), QStringLiteral("Acme"))};
    }
};

} // namespace

TEST_F(ContactTableTest, SearchKeepsPartsOfLastFirstOrCompanyInContentOrder)
{
    const QString noName = Strings::vm(QStringLiteral("No Name"));
    const struct {
        QString search;
        QStringList expected;
    } cases[] = {
        {QString(), {QStringLiteral("John Smith"), QStringLiteral("Blacksmith Inc."),
                     QStringLiteral("Ann Baker"), QStringLiteral("Smitty Jones"), noName,
                     QStringLiteral("zoe adams")}},
        {QStringLiteral("smi"), {QStringLiteral("John Smith"), QStringLiteral("Blacksmith Inc."),
                                 QStringLiteral("Smitty Jones")}},
        {QStringLiteral("SMITH"), {QStringLiteral("John Smith"), QStringLiteral("Blacksmith Inc.")}},
        {QStringLiteral("acm"), {QStringLiteral("zoe adams")}},   // the company of a named person
        {QStringLiteral("york"), {}},                            // cities are not searched
        {QStringLiteral("zzz"), {}},
    };
    // Unsorted, so that the expected lists can follow the order of the sample.
    ContactTableModel model(QString(), ContactTableModel::kUnsorted, true, &m_defaults);
    model.setContent(sample());
    for (const auto &c : cases) {
        // The same model is used for all searches, so each filter must start again from the whole
        // content: "acm" finds zoe adams although the search before it had dropped that row.
        model.setFilter(c.search);
        EXPECT_EQ(titles(model), c.expected) << c.search.toStdString();
    }
}

TEST_F(ContactTableTest, SortByKindIgnoresCaseAndPutsPersonsWithTheFieldFirst)
{
    const QString noName = Strings::vm(QStringLiteral("No Name"));
    // Key -1 keeps the content order, 18 sorts by last name and 13 by city.
    const struct {
        int key;
        QStringList expected;
    } cases[] = {
        {-1, {QStringLiteral("John Smith"), QStringLiteral("Blacksmith Inc."),
              QStringLiteral("Ann Baker"), QStringLiteral("Smitty Jones"), noName,
              QStringLiteral("zoe adams")}},
        // Last name: adams before Baker; persons without one after them, by name or company.
        {18, {QStringLiteral("zoe adams"), QStringLiteral("Ann Baker"),
              QStringLiteral("Smitty Jones"), QStringLiteral("John Smith"),
              QStringLiteral("Blacksmith Inc."), noName}},
        // City: Austin, boston, York, then those without a city.
        {13, {QStringLiteral("Blacksmith Inc."), QStringLiteral("Smitty Jones"),
              QStringLiteral("John Smith"), QStringLiteral("Ann Baker"), noName,
              QStringLiteral("zoe adams")}},
    };
    ContactTableModel model(QString(), ContactTableModel::kUnsorted, true, &m_defaults);
    for (const auto &c : cases) {
        // Here the key is set before the content, so filling the model has to sort it. Further
        // down the key changes while the content is already in place, which covers the other
        // order.
        model.setSortingKey(c.key);
        model.setContent(sample());
        QStringList got = titles(model);
        // Persons with neither text nor name have no guaranteed place among themselves.
        EXPECT_EQ(got.size(), c.expected.size());
        // Bounded by the shorter list, so a wrong row count shows up as a failed expectation and
        // not as an access past the end.
        for (int i = 0; i < std::min(got.size(), c.expected.size()); ++i) {
            // Only three persons have a city; with key 13 the rows from index 3 on are therefore
            // not compared.
            if (c.key != 13 || i < 3) {
                EXPECT_EQ(got.at(i), c.expected.at(i)) << c.key << " row " << i;
            }
        }
    }
    // Sorting applies to the filtered rows too.
    model.setSortingKey(18);
    model.setFilter(QStringLiteral("smi"));
    // Jones comes before Smith by last name, and Blacksmith Inc., which has none, goes last
    // although it would be first by its title.
    EXPECT_EQ(titles(model), QStringList({QStringLiteral("Smitty Jones"),
                                          QStringLiteral("John Smith"),
                                          QStringLiteral("Blacksmith Inc.")}));
}

TEST_F(ContactTableTest, RowTitlesFromNamesOrCompany)
{
    const QString noName = Strings::vm(QStringLiteral("No Name"));
    // Without the flag the company is used only when there is no name. With the flag it comes
    // first, but a person without a company still falls back to the name, so "Ann" stays "Ann".
    // Family name first without a space applies when both parts are Chinese; with the Latin "Wang"
    // the usual order and the space remain.
    const struct {
        QString first, last, company;
        bool company_flag;
        QString expected;
    } cases[] = {
        {QStringLiteral("Ann"), {}, {}, false, QStringLiteral("Ann")},
        {{}, QStringLiteral("Baker"), {}, false, QStringLiteral("Baker")},
        {QStringLiteral("Ann"), QStringLiteral("Baker"), QStringLiteral("Acme"), false,
         QStringLiteral("Ann Baker")},
        {{}, {}, QStringLiteral("Acme"), false, QStringLiteral("Acme")},
        {{}, {}, {}, false, noName},
        {QStringLiteral("Ann"), {}, QStringLiteral("Acme"), true, QStringLiteral("Acme")},
        {QStringLiteral("Ann"), {}, {}, true, QStringLiteral("Ann")},
        {{}, {}, {}, true, noName},
        // Names written family first stand so, without a space.
        {QString::fromUtf8("硕"), QString::fromUtf8("李"), {}, false, QString::fromUtf8("李硕")},
        {QString::fromUtf8("小明"), QStringLiteral("Wang"), {}, false,
         QString::fromUtf8("小明 Wang")},
    };
    for (const auto &c : cases) {
        Person p = person(c.first, c.last, c.company);
        p.setShowsAsCompany(c.company_flag);
        EXPECT_EQ(ContactTableModel::personTitle(p), c.expected) << c.expected.toStdString();
    }
}

TEST_F(ContactTableTest, SortingKeyIsStoredPerSourceName)
{
    {
        // A model without a source name has nothing to file its key under, so storing it must
        // leave the defaults untouched.
        ContactTableModel unnamed(QString(), ContactTableModel::kUnsorted, true, &m_defaults);
        EXPECT_EQ(unnamed.sortingKey(), -1);
        unnamed.setSortingKey(13);
        unnamed.storeSortingKey();
        EXPECT_FALSE(m_defaults.contains(ContactTableModel::kSortingKeyDefault));
    }
    ContactTableModel book(QStringLiteral("Contacts"), 18, true, &m_defaults);
    EXPECT_EQ(book.sortingKey(), 18); // nothing stored: the source's own order
    book.setSortingKey(13);
    book.storeSortingKey();
    // Stores under a second name to show that both entries live side by side in one dictionary;
    // writing only the own entry would lose the 13 of "Contacts".
    ContactTableModel file(QStringLiteral("vCard File"), -1, true, &m_defaults);
    file.setSortingKey(17);
    file.storeSortingKey();
    const PropertyList stored = m_defaults.dictionary(ContactTableModel::kSortingKeyDefault);
    EXPECT_EQ(stored.value(QStringLiteral("Contacts")).toInteger(), 13);
    EXPECT_EQ(stored.value(QStringLiteral("vCard File")).toInteger(), 17);
    // A new model of the same name takes the stored 13 over the 18 it is given, which is only the
    // fallback.
    EXPECT_EQ(ContactTableModel(QStringLiteral("Contacts"), 18, true, &m_defaults).sortingKey(), 13);
}

TEST_F(ContactTableTest, DraggedRowsAreAPropertyListOfVCards)
{
    ContactTableModel model(QString(), ContactTableModel::kUnsorted, true, &m_defaults);
    model.setContent(sample());
    // The caller owns the returned data, hence the unique_ptr. Rows 0, 2 and 5 are John Smith, Ann
    // Baker and zoe adams, so the last entry checked below must be adams.
    const std::unique_ptr<QMimeData> data(
        model.mimeData({model.index(0), model.index(2), model.index(5)}));
    ASSERT_NE(data, nullptr);
    // The first format is an XML property list with one vCard per entry, each of which can be read
    // alone.
    const std::optional<PropertyList> list =
        PropertyList::fromXml(data->data(ContactTableModel::kPersonListType));
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->size(), 3);
    const std::optional<Person> third = Person::fromVCardRepresentation(list->at(2).toData());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->stringValue(kABLastNameProperty), QStringLiteral("adams"));
    // The same drag also offers the three persons as one vCard text in a second format.
    EXPECT_EQ(VCardCodec::read(data->data(Pasteboard::kPersonsType)).size(), 3);

    // Switching dragging off has to work at both ends: the row loses its drag flag, and a direct
    // request for data gives null.
    model.setAllowDragAndDrop(false);
    EXPECT_EQ(model.mimeData({model.index(0)}), nullptr);
    EXPECT_FALSE(model.flags(model.index(0)).testFlag(Qt::ItemIsDragEnabled));
}

TEST_F(ContactTableTest, AddressBookSourceFollowsItsFolderAndGroups)
{
    const QString folder = m_dir.path() + QStringLiteral("/contacts");
    QDir().mkpath(folder);
    // Writes one card and closes the file on return, when the QFile goes out of scope. The lines
    // passed in must each end in CRLF, because END follows them directly.
    const auto write = [&](const QString &name, const QByteArray &lines) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n");
    };
    // The category is what makes the group "Friends"; the second card has none and so stays
    // outside it.
    write(QStringLiteral("a.vcf"), "N:Smith;John;;;\r\nFN:John Smith\r\nCATEGORIES:Friends\r\n");
    AddressBook book(folder, m_defaults);
    AddressBookSource source(&book, &m_defaults);
    // Waiting here makes the first check independent of how fast the folder is read.
    book.waitForLoaded();
    source.updateTableContent();
    EXPECT_EQ(titles(source.model()), QStringList{QStringLiteral("John Smith")});

    // A card that arrives while the program runs shows without a restart, sorted by last name.
    write(QStringLiteral("b.vcf"), "N:Adams;Zoe;;;\r\nFN:Zoe Adams\r\n");
    // The new file is noticed some time after it is written, so the test waits for the second row
    // instead of checking at once.
    ASSERT_TRUE(lwtest::spinUntil([&] { return source.model().rowCount() == 2; }));
    EXPECT_EQ(titles(source.model()),
              QStringList({QStringLiteral("Zoe Adams"), QStringLiteral("John Smith")}));

    ASSERT_EQ(source.groupTitles(), QStringList{QStringLiteral("Friends")});
    // Choosing a group narrows the rows and also stores its id in the defaults, as the two checks
    // after this show.
    source.changeGroup(source.groupIds().first());
    EXPECT_EQ(titles(source.model()), QStringList{QStringLiteral("John Smith")});
    EXPECT_EQ(m_defaults.string(AddressBookSource::kGroupDefault), source.groupIds().first());
    // A stored group that no longer exists shows everyone.
    source.changeGroup(QStringLiteral("gone"));
    EXPECT_EQ(source.model().rowCount(), 2);
}

// Stops the loading halfway with a gate, compares what is shown with a model filled in one go,
// then lets the rest in and compares again.
TEST_F(ContactTableTest, AddressBookRowsComeWhileTheBookLoads)
{
    // 20 files of 25 persons, last names interleaving across files; every fifth a friend.
    const QString folder = m_dir.path() + QStringLiteral("/contacts");
    QDir().mkpath(folder);
    for (int f = 0; f < 20; ++f) {
        QList<Person> persons;
        for (int i = 0; i < 25; ++i) {
            // Numbers the persons from 0 to 499 across all files.
            const int n = f * 25 + i;
            // As 37 and 500 have no common factor, the 500 last names are all different and
            // scattered over the files: person 1 gets Name037, person 14 gets Name018, since 518 %
            // 500 is 18. Padding to three digits makes text order equal to number order.
            Person p = person(QStringLiteral("F%1").arg(n),
                              QStringLiteral("Name%1").arg((n * 37) % 500, 3, 10, QLatin1Char('0')));
            // Five persons in each file of 25, so 50 in the first ten files and 100 in the whole
            // book.
            if (n % 5 == 0) {
                p.setCategories({QStringLiteral("Friends")});
            }
            persons.append(p);
        }
        // Two digits keep the files in number order when sorted by name, so that f10 is the
        // eleventh and ten files come before it.
        QFile file(folder + QStringLiteral("/f%1.vcf").arg(f, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(VCardCodec::write(persons));
    }
    UserDefaults friendsDefaults(m_dir.path() + QStringLiteral("/Friends.plist"));
    // The group is stored before the source exists, so the source has to start with it while the
    // group's members are still arriving. The id is made from "friends" in lower case though the
    // cards say "Friends"; both must lead to the same group.
    friendsDefaults.setString(AddressBookSource::kGroupDefault,
                              AddressBook::groupUniqueId(QStringLiteral("friends")));

    // Set up before the book, so that the reading can't get past f10 before the gate is in place.
    lwtest::ReadGate gate(QStringLiteral("/f10.vcf"));
    AddressBook book(folder, m_defaults);
    AddressBookSource source(&book, &m_defaults);
    AddressBookSource friends(&book, &friendsDefaults);
    source.updateTableContent();
    friends.updateTableContent();
    ContactTableModel &model = source.model();

    // Half the book has come while the reading thread waits: shown sorted, and searchable.
    gate.waitUntilReached();
    // Ten files of 25 persons give 250 rows. The reader having reached the gate doesn't mean that
    // the rows are in the model yet, so the test waits for them.
    ASSERT_TRUE(lwtest::spinUntil([&] { return model.rowCount() == 250; }));
    EXPECT_TRUE(book.isLoading());
    EXPECT_EQ(friends.model().rowCount(), 50) << "a stored group shows its members as they come";
    EXPECT_EQ(friends.groupTitles(), QStringList{QStringLiteral("Friends")});
    // Serves as the reference: a fresh model gets all persons at once, so equal titles prove that
    // rows merged in piece by piece end up where a full sort puts them.
    const auto sortedTitles = [](QList<Person> persons, const QString &filter) {
        ContactTableModel all(QString(), AddressBookSource::kDefaultSortingKey);
        all.setContent(persons);
        all.setFilter(filter);
        return titles(all);
    };
    EXPECT_EQ(titles(model), sortedTitles(book.people(), {}));
    // The filter stays set while the rest loads, so late persons must be matched against it too.
    // It fits the last names Name100 to Name199.
    model.setFilter(QStringLiteral("name1"));
    EXPECT_EQ(titles(model), sortedTitles(book.people(), QStringLiteral("name1")));
    // A persistent index follows its row when others are inserted before it, but a model reset
    // would make it invalid. This is how the test tells that rows are added in place and the table
    // isn't rebuilt, which would cost a view its selection.
    const QPersistentModelIndex kept(model.index(7));
    const QString keptTitle = kept.data().toString();

    // The rest joins the search and the order; a row the view holds keeps its person.
    gate.open();
    ASSERT_TRUE(lwtest::spinUntil([&] { return !book.isLoading(); }));
    ASSERT_EQ(book.people().size(), 500);
    // Still filtered at this point, so the comparison covers the persons that arrived after the
    // search was set.
    EXPECT_EQ(titles(model), sortedTitles(book.people(), QStringLiteral("name1")));
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(kept.data().toString(), keptTitle);
    EXPECT_GT(kept.row(), 7) << "rows that came later sort before it";
    // Clearing the search must bring back the persons who came in while it hid them.
    model.setFilter(QString());
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_EQ(titles(friends.model()),
              sortedTitles(book.membersOfGroup(friends.selectedGroupId()), {}));
    EXPECT_EQ(friends.model().rowCount(), 100);
}

TEST(ContactsPaneRulesTest, RepeatedGroupNamesArePaddedWithBlanks)
{
    // The first occurrence keeps its name and each further one gets one more blank, counted per
    // name: the third "Friends" has two, while "B" starts again without any. Empty names follow
    // the same rule.
    const struct {
        QStringList names;
        QStringList expected;
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("Friends"), QStringLiteral("Friends"), QStringLiteral("Friends")},
         {QStringLiteral("Friends"), QStringLiteral("Friends "), QStringLiteral("Friends  ")}},
        {{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B")},
         {QStringLiteral("A"), QStringLiteral("A "), QStringLiteral("B"), QStringLiteral("B ")}},
        {{QString(), QString()}, {QString(), QStringLiteral(" ")}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AddressBookSource::paddedGroupTitles(c.names), c.expected);
    }
}

TEST(ContactsPaneRulesTest, AddressBlockSelectionChoosesTheView)
{
    using namespace contactsviews;
    // The role is empty without an address block, false for a sender and true for a recipient. An
    // empty expected value means that the view stays as it is. The remembered view counts for
    // recipient blocks only, and remembered senders are no reason to leave the recipients view.
    const struct {
        std::optional<bool> role;
        QString remembered, shown, expected;
    } cases[] = {
        {std::nullopt, kRecipients, kSenders, {}},          // no address block: nothing
        {false, kRecipients, kRecipients, kSenders},       // sender block
        {false, kPrintLists, kSenders, {}},                // already shown
        {true, kRecipients, kSenders, kRecipients},        // recipient block
        {true, kPrintLists, kSenders, kPrintLists},        // print lists remembered
        {true, kSenders, kRecipients, {}},
        {true, kPrintLists, kPrintLists, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(contactsViewForSelection(c.role, c.remembered, c.shown), c.expected)
            << c.remembered.toStdString() << " " << c.shown.toStdString();
    }
}

TEST(ContactsPaneRulesTest, PopupItemsHeadersSourcesAndPrintLists)
{
    // The position in this list is the source's tag. Slots without a title are gaps that must give
    // no item but still count, so the titles at 0, 5 and 10 keep those tags.
    QStringList sources(11);
    sources[0] = QStringLiteral("Contacts");
    sources[5] = QStringLiteral("vCard File");
    sources[10] = QStringLiteral("My Recipients");
    const QList<ContactsPopupItem> items =
        contactsPopupItems(sources, {QStringLiteral("Party"), QStringLiteral("Party 2")});
    QList<int> tags;
    QList<int> indents;
    for (const ContactsPopupItem &item : items) {
        tags.append(item.tag);
        indents.append(item.indent);
    }
    // Negative tags mark the headers, which have indent 0. Print lists are numbered on from the
    // size of the source list: with 11 slots the first is 11 and the second 12, so a tag minus
    // that size gives the index of the print list.
    EXPECT_EQ(tags, QList<int>({-1, -2, 0, 5, 10, -3, 11, 12}));
    EXPECT_EQ(indents, QList<int>({0, 0, 1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(items.at(3).title, QStringLiteral("vCard File"));
    EXPECT_EQ(items.at(7).title, QStringLiteral("Party 2"));

    // A stored index is pulled into the range from 0 to count - 1: -3 of 2 becomes 0, and 99 of 3
    // becomes 2. With no print lists there is no valid index, and the result is -1 whatever was
    // stored.
    const struct {
        qint64 stored;
        int count, expected;
    } ranges[] = {{0, 0, -1}, {5, 0, -1}, {-3, 2, 0}, {1, 2, 1}, {2, 2, 1}, {99, 3, 2}};
    for (const auto &r : ranges) {
        EXPECT_EQ(clampedPrintListIndex(r.stored, r.count), r.expected) << r.stored;
    }
}
