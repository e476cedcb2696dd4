// Delimited text mapped to persons: the registry keys and where each lands, the pilcrow
// line breaks, the address list and its primary entry, and the dialog and panel around it.
#include "CADataSourceContainer.h"
#include "CADelimitedText.h"
#include "PersonFieldAccess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

using namespace lw;
using RegistryTextFileImport = QMap<QString, int>;

// A person flattened to "property=value" and "property[label]=value" lines for comparison;
// addresses as "Address[label]=Street|City|State|ZIP|Country" with "*" on the primary one.
QStringList flatten(const Person &person)
{
    QStringList lines;
    for (const QString &property : person.propertiesWithValues()) {
        // The identifier and the two dates do not come from a record, so they are left out; the
        // expected lists name only what the mapping set.
        if (property == kABUIDProperty || property == kABCreationDateProperty ||
            property == kABModificationDateProperty) {
            continue;
        }
        const QVariant value = person.valueForProperty(property);
        // A property holds either one plain value, which gives one line, or a MultiValue, which
        // gives one line for each entry with its label.
        if (value.userType() != qMetaTypeId<MultiValue>()) {
            lines.append(property + QLatin1Char('=') + value.toString());
            continue;
        }
        const MultiValue values = value.value<MultiValue>();
        for (int i = 0; i < values.count(); ++i) {
            QString text;
            const QVariant v = values.valueAtIndex(i);
            // An entry that is a map is an address; phones, e-mails and URLs are plain text and
            // take the other branch.
            if (v.typeId() == QMetaType::QVariantMap) {
                const QVariantMap a = v.toMap();
                // All five parts are joined even when empty, so each keeps its place: a city alone
                // gives "|Paris|||".
                text = QStringList{a.value(kABAddressStreetKey).toString(),
                                   a.value(kABAddressCityKey).toString(),
                                   a.value(kABAddressStateKey).toString(),
                                   a.value(kABAddressZIPKey).toString(),
                                   a.value(kABAddressCountryKey).toString()}
                           .join(QLatin1Char('|'));
                // The star is added for addresses only. A primary phone or e-mail does not show in
                // the flattened text, so these tests say nothing about it.
                if (values.primaryIndex() == i) {
                    text += QLatin1Char('*');
                }
            } else {
                text = v.toString();
            }
            // Nothing is sorted here. Lines follow the order of the person's properties and then
            // of the entries, and the expected lists are compared in that same order.
            lines.append(property + QLatin1Char('[') + values.labelAtIndex(i) +
                         QStringLiteral("]=") + text);
        }
    }
    return lines;
}

TEST(TextFileImport, RegistryKeysLandInTheirProperties)
{
    struct Case {
        const char *name;
        // Maps a field key to the column it is read from, counted from 0.
        RegistryTextFileImport registry;
        QStringList record;
        QStringList expected;
    };
    const QString work = kABWorkLabel;
    const QString home = kABHomeLabel;
    // Address columns with the same label gather in one entry: workstreet 1 Work St and workzip
    // 12345 give "1 Work St|||12345|". Home comes before work and other whatever the column order,
    // and the first address is primary unless primaryaddress names one that exists. That match is
    // case-sensitive: "work" moves the star to the work address, "Work" leaves it on home, and
    // "home" with only a work address leaves it there. Empty fields, columns past the end of the
    // record (homecity at 5) and column -1 set nothing.
    const QList<Case> cases{
        {"names and organisation",
         {{"firstname", 0},
          {"lastname", 1},
          {"prefix", 2},
          {"suffix", 3},
          {"middlename", 4},
          {"nickname", 5},
          {"maidenname", 6},
          {"title", 7},
          {"companyname", 8},
          {"department", 9}},
         {"Ada", "Lovelace", "Lady", "Jr.", "Augusta", "Ada", "Byron", "Analyst", "Engines Ltd",
          "R&D"},
         {"ABDepartment=R&D", "First=Ada", "JobTitle=Analyst", "Last=Lovelace", "MaidenName=Byron",
          "Middle=Augusta", "Nickname=Ada", "Organization=Engines Ltd", "Suffix=Jr.",
          "Title=Lady"}},
        {"custom fields",
         {{"custom1", 0}, {"custom3", 1}, {"custom9", 2}},
         {"one", "three", "nine"},
         {"Custom1=one", "Custom3=three", "Custom9=nine"}},
        {"phones with their labels",
         {{"faxhome", 0},
          {"faxother", 1},
          {"faxwork", 2},
          {"mobile", 3},
          {"pager", 4},
          {"phonehome", 5},
          {"phoneother", 6},
          {"phonework", 7}},
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         {"Phone[" + kABPhoneHomeFAXLabel + "]=1", "Phone[other]=2",
          "Phone[" + kABPhoneWorkFAXLabel + "]=3", "Phone[" + kABPhoneMobileLabel + "]=4",
          "Phone[" + kABPhonePagerLabel + "]=5", "Phone[" + home + "]=6", "Phone[other]=7",
          "Phone[" + work + "]=8"}},
        {"home city only", {{"homecity", 0}}, {"Paris"}, {"Address[" + home + "]=|Paris|||*"}},
        {"work and home streets give home first",
         {{"workstreet", 0}, {"homestreet", 1}, {"workzip", 2}, {"othercountry", 3}},
         {"1 Work St", "2 Home Rd", "12345", "France"},
         {"Address[" + home + "]=2 Home Rd||||*", "Address[" + work + "]=1 Work St|||12345|",
          "Address[other]=||||France"}},
        {"primaryaddress work",
         {{"workstreet", 0}, {"homestreet", 1}, {"primaryaddress", 2}},
         {"1 Work St", "2 Home Rd", "work"},
         {"Address[" + home + "]=2 Home Rd||||", "Address[" + work + "]=1 Work St||||*"}},
        {"primaryaddress Work chooses nothing",
         {{"workstreet", 0}, {"homestreet", 1}, {"primaryaddress", 2}},
         {"1 Work St", "2 Home Rd", "Work"},
         {"Address[" + home + "]=2 Home Rd||||*", "Address[" + work + "]=1 Work St||||"}},
        {"primaryaddress home without a home address",
         {{"workcity", 0}, {"primaryaddress", 1}},
         {"Berlin", "home"},
         {"Address[" + work + "]=|Berlin|||*"}},
        {"homepage and e-mails",
         {{"homepage", 0}, {"emailwork", 1}, {"emailhome", 2}, {"emailother", 3}},
         {"https://example.org", "ada@work.example", "ada@home.example", "ada@other.example"},
         {"Email[" + home + "]=ada@home.example", "Email[other]=ada@other.example",
          "Email[" + work + "]=ada@work.example",
          "URLs[" + kABHomePageLabel + "]=https://example.org"}},
        {"short record and empty fields set nothing",
         {{"firstname", 0}, {"lastname", 1}, {"homecity", 5}, {"phonework", 2}},
         {"", "Turing"},
         {"Last=Turing"}},
        {"unknown keys and bad columns set nothing",
         {{"favouritecolour", 0}, {"firstname", -1}},
         {"blue"},
         {}},
        {"no registry", {}, {"Ada", "Lovelace"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called without a container object, so the result rests on the record and the registry
        // alone and no case can influence the next.
        const Person person = CADataSourceContainer::parsePerson(c.record, c.registry);
        // Whole lists are compared, so a property set by mistake fails the case just as a missing
        // one does.
        EXPECT_EQ(flatten(person), c.expected);
    }
}

TEST(TextFileImport, MapsParsedTextToPersons)
{
    // The container is shared by the whole process, so whatever an earlier test left in it has to
    // be reset before this one relies on it.
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    container.reset();
    // The pilcrow is encoded as UTF-8, two bytes. The escape takes exactly four hex digits, so the
    // F of "Flat" stays text.
    const QByteArray csv =
        QStringLiteral("First Name,Last Name,Home City,Home Street,Email\n"
                       "Ada,Lovelace,London,12 St James\u00B6Flat 2,ada@example.org\n"
                       "Alan,Turing\n")
            .toUtf8();
    const std::optional<QList<Person>> persons =
        container.peopleFromData(csv, false, false, false, false, nullptr);
    ASSERT_TRUE(persons);
    // Three lines give two persons: the first is recognised as the header, and its names assign
    // the columns.
    ASSERT_EQ(persons->size(), 2);
    const Person &ada = (*persons)[0];
    EXPECT_EQ(ada.stringValue(kABFirstNameProperty), QStringLiteral("Ada"));
    const MultiValue addresses = ada.multiValue(kABAddressProperty);
    // Home City and Home Street are separate columns but must meet in a single home address.
    ASSERT_EQ(addresses.count(), 1);
    EXPECT_EQ(addresses.labelAtIndex(0), kABHomeLabel);
    // The pilcrow stands for a line break within a field and comes out as a newline in the street.
    EXPECT_EQ(addresses.valueAtIndex(0).toMap().value(kABAddressStreetKey).toString(),
              QStringLiteral("12 St James\nFlat 2"));
    EXPECT_EQ(addresses.valueAtIndex(0).toMap().value(kABAddressCityKey).toString(),
              QStringLiteral("London"));
    EXPECT_EQ(ada.multiValue(kABEmailProperty).count(), 1) << "the e-mail column is not dropped";
    // With just one address, that address is the primary one although the text has no column
    // naming it.
    EXPECT_EQ(getPrimaryAddressLabel(ada), kABHomeLabel);

    const Person &alan = (*persons)[1];
    // This row has two fields for five columns. The missing ones must not leave an empty address
    // or e-mail entry behind.
    EXPECT_EQ(flatten(alan), (QStringList{"First=Alan", "Last=Turing"}));
}

TEST(TextFileImport, DialogAndPanelDecideWhatIsImported)
{
    QTemporaryDir dir;
    // Uses EXPECT because gtest's ASSERT macros return without a value, which a lambda returning a
    // path cannot do. The file closes when the lambda ends, so its bytes are on disk before the
    // path is used.
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString first = write("first.csv", "First Name,Last Name\nAda,Lovelace\n");
    const QString second =
        write("second.txt", "First Name\tLast Name\nAlan\tTuring\nGrace\tHopper\n");

    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    container.reset();
    // The panel's answer, captured by reference: assigning it later changes what the same handler
    // returns. No value stands for a cancelled panel. As the container is shared, the handlers may
    // be called only while these locals live.
    std::optional<QStringList> chosen;
    container.setOpenPanel([&chosen](QObject *, const CADataSourceContainer::OpenPanelRequest &r) {
        EXPECT_TRUE(r.multipleSelection);
        EXPECT_TRUE(r.fileTypes.isEmpty());
        return chosen;
    });
    int dialogs = 0;
    container.setTextImportDialog(
        [&dialogs](CADelimitedText &table, bool delimiter, bool encoding, bool header, QObject *) {
            EXPECT_TRUE(delimiter);
            EXPECT_TRUE(encoding);
            EXPECT_FALSE(header);
            // The header row has already been found when the dialog opens, so the dialog receives
            // a table that knows its column names.
            EXPECT_TRUE(table.hasHeader());
            // 0 accepts the table and 1 cancels it. The count is compared before it goes up, so
            // the first call gives 1 and later calls give 0.
            return dialogs++ == 0 ? 1 : 0; // cancel the first file only
        });

    EXPECT_FALSE(container.importDataFromTextFileSource(nullptr)) << "panel cancelled";

    chosen = QStringList{first, second};
    // The comma file is cancelled and the tab file accepted. Cancelling one file must not end the
    // import: both people of the second file still arrive, and Ada does not.
    std::optional<QList<Person>> persons = container.importDataFromTextFileSource(nullptr);
    ASSERT_TRUE(persons);
    ASSERT_EQ(persons->size(), 2);
    EXPECT_EQ((*persons)[0].stringValue(kABFirstNameProperty), QStringLiteral("Alan"));
    EXPECT_EQ((*persons)[1].stringValue(kABLastNameProperty), QStringLiteral("Hopper"));

    chosen = QStringList{first};
    // Starts the count again, so the next dialog is a first one and cancels the only file chosen.
    dialogs = 0;
    // When every file was cancelled the result has no value, which differs from a list with no
    // people in it.
    EXPECT_FALSE(container.importDataFromTextFileSource(nullptr)) << "no file gave an answer";

    // The dialog's column assignments decide the mapping.
    container.setTextImportDialog([](CADelimitedText &table, bool, bool, bool, QObject *) {
        // Only column 1 is assigned, so "Engines Ltd" becomes the organisation and "Ada" in column
        // 0 is ignored. The table is passed by reference, so this assignment is the one used for
        // the mapping after the dialog accepts.
        table.setRegistry({{QStringLiteral("companyname"), 1}});
        return 0;
    });
    // The text has no header row, so its one line is a record and must give one person instead of
    // being used up as column names.
    CADelimitedText table(QByteArrayLiteral("Ada,Engines Ltd\n"));
    persons = container.peopleFromDelimitedText(table, true, false, false, false, nullptr);
    ASSERT_TRUE(persons);
    ASSERT_EQ(persons->size(), 1);
    EXPECT_EQ(flatten(persons->first()), QStringList{QStringLiteral("Organization=Engines Ltd")});
    // Leaves no handlers or state of this test in the shared container for the tests that run
    // after it.
    container.reset();
}

TEST(TextFileImport, FieldKeysOfferEveryMappedColumn)
{
    const QStringList keys = CADataSourceContainer::textFileFieldKeys();
    // A sample across the kinds of field, not the full list: the last custom number, the "other"
    // labels and the primary address choice are the ones most easily left out.
    for (const char *key : {"firstname", "custom9", "phoneother", "homepage", "emailwork",
                            "emailhome", "emailother", "othercountry", "primaryaddress"}) {
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    }
    // A set drops repeats, so equal sizes prove that each key occurs once.
    EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size()) << "no key twice";
}

} // namespace
