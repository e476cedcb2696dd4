/*
 * Checks how contact fields are read and written through a text category and an address kind from
 * 0 to 3. Small builders make address dictionaries, labelled lists and one sample contact; the
 * tests call the read and write functions on such contacts and compare the text, the kind that was
 * used and the stored entries. Larger sets of inputs stand in tables that one loop walks through.
 * The default locale, the linear address provider and the related names switch outlive a test, so
 * a test that changes one puts it back before it ends.
 */
#include "PersonFieldAccess.h"

#include <QLocale>

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace lw;

namespace {

// Fills six keys even when a part is missing, the country code with a null string, so that the
// result can also be compared as a whole with an entry that the write functions made.
QVariantMap address(const QString &street, const QString &city, const QString &state,
                    const QString &zip, const QString &country)
{
    return {{kABAddressStreetKey, street},   {kABAddressCityKey, city},
            {kABAddressStateKey, state},     {kABAddressZIPKey, zip},
            {kABAddressCountryKey, country}, {kABAddressCountryCodeKey, QString()}};
}

// Builds a labelled list in the order of the entries, duplicates of a label included. The primary
// index counts from 0; with 0 the list keeps the primary entry it has by itself.
MultiValue values(std::initializer_list<std::pair<QVariant, QString>> entries, int primary = 0)
{
    MultiValue mv;
    for (const auto &[value, label] : entries) {
        mv.addValue(value, label);
    }
    // The identifier exists only once its entry has been added, so the primary entry is chosen
    // after the loop.
    if (primary > 0) {
        mv.setPrimaryIdentifier(mv.identifierAtIndex(primary));
    }
    return mv;
}

// A contact with a work and a primary home address, phones, e-mails and a few single values.
Person sampleContact()
{
    Person p;
    p.setValue(QStringLiteral("Ada"), kABFirstNameProperty);
    p.setValue(QStringLiteral("Lovelace"), kABLastNameProperty);
    p.setValue(QStringLiteral("Analytical Engines"), kABOrganizationProperty);
    p.setValue(QStringLiteral("Research"), kABDepartmentProperty);
    p.setValue(QStringLiteral("c7"), QStringLiteral("Custom7"));
    p.setValue(QDate(1815, 12, 10), kABBirthdayProperty);
    // The two addresses differ where the tests need it: the work street ends in a line break, the
    // home entry has no country, and index 1 makes the home entry primary although it comes
    // second.
    p.setValue(QVariant::fromValue(
                   values({{address(QStringLiteral("1 Work Rd\n"), QStringLiteral("London"), {},
                                    QStringLiteral("EC1A 1BB"), QStringLiteral("UK")),
                            kABAddressWorkLabel},
                           {address(QStringLiteral("2 Home St"), QStringLiteral("Bath"), {},
                                    QStringLiteral("BA1 1AA"), {}),
                            kABAddressHomeLabel}},
                          1)),
               kABAddressProperty);
    // There is no entry with the main label, so a read for kind 0 without fallback has nothing to
    // find. The fax number comes last and is not the primary entry.
    p.setValue(QVariant::fromValue(values({{QStringLiteral("111"), kABPhoneWorkLabel},
                                           {QStringLiteral("222"), kABPhoneHomeLabel},
                                           {QStringLiteral("333"), kABPhoneMobileLabel},
                                           {QStringLiteral("444"), kABPhoneWorkFAXLabel}})),
               kABPhoneProperty);
    // No work e-mail on purpose: a read for kind 1 must either stay empty or fall back to the home
    // entry.
    p.setValue(QVariant::fromValue(values({{QStringLiteral("ada@home"), kABEmailHomeLabel},
                                           {QStringLiteral("ada@other"), kABOtherLabel}})),
               kABEmailProperty);
    p.setValue(QVariant::fromValue(values({{QStringLiteral("Byron"), kABFatherLabel}})),
               kABRelatedNamesProperty);
    // The only date carries the anniversary label, so a read of textCategoryOtherDate must not
    // pick it up just because it is in the same list.
    p.setValue(QVariant::fromValue(values({{QDate(1835, 7, 8), kABAnniversaryLabel}})),
               kABOtherDatesProperty);
    return p;
}

// One row of the read table: the three inputs, then the text and the address kind that the call
// must report.
struct ReadCase {
    addressType kind;
    textCategory category;
    bool fallback;
    QString expected; // null: no value
    addressType used; // -1: left unchanged
};

TEST(FieldAccess, ReadsByKindAndAddressTypeWithFallback)
{
    const Person p = sampleContact();
    // The rows with the fallback flag show what it changes. Kind 3 has no address, so its city is
    // empty without the flag; with it the city is London from the work entry and the kind reported
    // is 1, not 3. Kind 2 for the fax goes the same way to 444. The row with textCategoryCustom4 +
    // 3 reads Custom7 and so relies on the custom categories being numbered without gaps.
    const ReadCase cases[] = {
        {0, textCategoryFullName, false, QStringLiteral("Ada Lovelace"), -1},
        {0, textCategoryCompany, false, QStringLiteral("Analytical Engines"), -1},
        {0, textCategoryDepartment, false, QStringLiteral("Research"), -1},
        {0, textCategoryCustom4 + 3, false, QStringLiteral("c7"), -1},
        {0, textCategoryJobTitle, false, QString(), -1},
        // Addresses: the primary one is the home entry; a trailing line break is cut.
        {0, textCategoryStreet, false, QStringLiteral("2 Home St"), 2},
        {1, textCategoryStreet, false, QStringLiteral("1 Work Rd"), 1},
        {2, textCategoryCity, false, QStringLiteral("Bath"), 2},
        {3, textCategoryCity, false, QString(), -1},
        {3, textCategoryCity, true, QStringLiteral("London"), 1},
        {2, textCategoryCountry, false, QString(), 2}, // the entry has no country
        // The place line prefers the work address whatever the kind.
        {2, textCategoryPlaceLine, false, QStringLiteral("London EC1A 1BB UK"), -1},
        // Phones: kind 0 looks for "main" first, then home with the fallback.
        {0, textCategoryPhone, false, QString(), -1},
        {0, textCategoryPhone, true, QStringLiteral("222"), 2},
        {1, textCategoryPhone, false, QStringLiteral("111"), 1},
        {3, textCategoryPhone, false, QStringLiteral("333"), 3},
        {1, textCategoryFax, false, QStringLiteral("444"), 1},
        // Kind 0: the primary phone entry, whose label is no fax label.
        {0, textCategoryFax, false, QStringLiteral("111"), 3},
        {2, textCategoryFax, true, QStringLiteral("444"), 1},
        {0, textCategoryMobile, false, QStringLiteral("333"), -1},
        {0, textCategoryPager, true, QString(), -1},
        {1, textCategoryEmail, false, QString(), -1},
        {1, textCategoryEmail, true, QStringLiteral("ada@home"), 2},
        {3, textCategoryEmail, false, QStringLiteral("ada@other"), 3},
        {0, textCategoryFatherName, false, QStringLiteral("Byron"), -1},
        {0, textCategoryMotherName, true, QString(), -1},
        {0, textCategoryBirthday, false, QStringLiteral("Dec 10 1815"), -1},
        {0, textCategoryAnniversary, false, QStringLiteral("Jul 08 1835"), -1},
        {0, textCategoryOtherDate, false, QString(), -1},
        // Kinds without a contact field.
        {0, textCategoryCounter, true, QString(), -1},
        {0, textCategoryBarcode, true, QString(), -1},
        {0, textCategoryPlainText, true, QString(), -1},
        {0, textCategoryNone, true, QString(), -1},
    };
    for (const ReadCase &c : cases) {
        // Set back for each row; a kind left over from the row before would otherwise hide that
        // the call did not touch the variable.
        addressType used = -1;
        // QString compares null and empty as equal, so a row with QString() passes for either of
        // them.
        EXPECT_EQ(stringForPersonCategory(&p, c.kind, c.category, c.fallback, &used), c.expected)
            << "category " << c.category << " kind " << c.kind << " fallback " << c.fallback;
        EXPECT_EQ(used, c.used) << "category " << c.category << " kind " << c.kind;
    }
    // Without a contact the result is a null string, even with the fallback on.
    EXPECT_TRUE(stringForPersonCategory(nullptr, 0, textCategoryFirstName, true).isNull());
}

// The list holds a work, a home and a home page entry. Kinds 0 and 2 both take the home page label
// and not the plain home label, so "h" is not returned in this test.
TEST(FieldAccess, HomePageFromTheSinglePropertyOrTheUrlList)
{
    Person p;
    p.setValue(QVariant::fromValue(values({{QStringLiteral("w"), kABWorkLabel},
                                           {QStringLiteral("h"), kABHomeLabel},
                                           {QStringLiteral("hp"), kABHomePageLabel}})),
               kABURLsProperty);
    EXPECT_EQ(stringForPersonCategory(&p, 0, textCategoryHomePage, false), "hp");
    EXPECT_EQ(stringForPersonCategory(&p, 1, textCategoryHomePage, false), "w");
    EXPECT_EQ(stringForPersonCategory(&p, 2, textCategoryHomePage, false), "hp");
    EXPECT_EQ(stringForPersonCategory(&p, 3, textCategoryHomePage, false), "w"); // no match
    // Once the single property has a value it wins over the list: kind 1 returned "w" above and
    // returns "single" now.
    p.setValue(QStringLiteral("single"), kABHomePageProperty);
    EXPECT_EQ(stringForPersonCategory(&p, 1, textCategoryHomePage, false), "single");
}

TEST(FieldAccess, FullNameAndPlaceLineFollowTheLanguage)
{
    // A default-constructed QLocale is a copy of the current default, which has to be taken before
    // the first setDefault below.
    const QLocale saved;
    // With one name missing, null or empty, the other stands alone, with no blank before or after
    // it.
    EXPECT_EQ(composeNameConsideringCountry(QString(), QStringLiteral("Smith")), "Smith");
    EXPECT_EQ(composeNameConsideringCountry(QStringLiteral(""), QStringLiteral("Smith")), "Smith");
    EXPECT_EQ(composeNameConsideringCountry(QStringLiteral("Ann"), QString()), "Ann");
    Person onlyLast;
    onlyLast.setValue(QStringLiteral("Smith"), kABLastNameProperty);
    EXPECT_EQ(stringForPersonCategory(&onlyLast, 0, textCategoryFullName, false), "Smith");
    Person nameless;
    // isNull is stricter than a comparison with an empty string: a contact without names must give
    // no value at all.
    EXPECT_TRUE(stringForPersonCategory(&nameless, 0, textCategoryFullName, false).isNull());

    // Still runs under the locale the process started with, where the city comes before the ZIP.
    // The null state leaves no double blank.
    EXPECT_EQ(composeAddressConsideringCountry(QStringLiteral("Berlin"), QString(),
                                               QStringLiteral("10115"), QStringLiteral("Germany")),
              "Berlin 10115 Germany");
    // In German the ZIP moves in front of the city, while the country stays last.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(composeAddressConsideringCountry(QStringLiteral("Berlin"), QString(),
                                               QStringLiteral("10115"), QStringLiteral("Germany")),
              "10115 Berlin Germany");
    // Japanese turns the whole line round: country, ZIP, state, city. The same locale also puts
    // the last name first in the checks that follow.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(composeAddressConsideringCountry(QStringLiteral("Shibuya"), QStringLiteral("Tokyo"),
                                               QStringLiteral("150-0002"), QStringLiteral("Japan")),
              "Japan 150-0002 Tokyo Shibuya");
    EXPECT_EQ(composeNameConsideringCountry(QStringLiteral("Taro"), QStringLiteral("Yamada")),
              "Yamada Taro");
    EXPECT_EQ(composeNameConsideringCountry(QStringLiteral("Taro"), QString()), "Taro");
    // The default locale belongs to the process, so later tests would otherwise compose names in
    // Japanese order. The checks above are EXPECTs, which do not leave the test when they fail, so
    // this line is still reached.
    QLocale::setDefault(saved);
}

// The street has an inner and a trailing line break, which are treated differently depending on
// the provider.
TEST(FieldAccess, LinearAddressesTurnLineBreaksIntoBlanks)
{
    Person p;
    p.setValue(
        QVariant::fromValue(values(
            {{address(QStringLiteral("Flat 2\nHigh St\n"), {}, {}, {}, {}), kABAddressWorkLabel}})),
        kABAddressProperty);
    // Without a provider the trailing break is cut and the inner one is kept.
    EXPECT_EQ(stringForPersonCategory(&p, 1, textCategoryStreet, false), "Flat 2\nHigh St");
    setLinearAddressProvider([] { return true; });
    // With a provider that answers true both breaks become blanks. The last one is not cut, so the
    // text ends in a blank.
    EXPECT_EQ(stringForPersonCategory(&p, 1, textCategoryStreet, false), "Flat 2 High St ");
    // An empty function takes the provider out again, so that other tests read streets with their
    // line breaks.
    setLinearAddressProvider({});
}

TEST(FieldAccess, WritingPrimaryAddressPartsChangesOneEntry)
{
    Person p;
    // A contact without addresses gets its first entry from this write. The two writes after it go
    // into the same entry, and "Lyon" replaces "Paris" there, so one entry remains.
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("Paris"), 0, textCategoryCity));
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("1 rue X"), 0, textCategoryStreet));
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("Lyon"), 0, textCategoryCity));
    MultiValue addresses = p.multiValue(kABAddressProperty);
    // Stops the test on a wrong count, because the checks below read the entry at index 0.
    ASSERT_EQ(addresses.count(), 1);
    EXPECT_EQ(addresses.labelAtIndex(0), kABAddressWorkLabel);
    // Compares the whole dictionary, so the new entry has to carry the same six keys as address()
    // does, with empty text for the parts that were not written.
    EXPECT_EQ(addresses.valueAtIndex(0).toMap(),
              address(QStringLiteral("1 rue X"), QStringLiteral("Lyon"), QStringLiteral(""),
                      QStringLiteral(""), QStringLiteral("")));

    // With a primary home entry, kind 0 writes that entry; kind 3 adds an "other" one.
    Person c = sampleContact();
    // Index 1 is the primary home entry, so the ZIP has to appear there and not in the work entry
    // at index 0.
    EXPECT_TRUE(setStringForPersonCategory(&c, QStringLiteral("BA2 2BB"), 0, textCategoryZIP));
    EXPECT_TRUE(setStringForPersonCategory(&c, QStringLiteral("Oslo"), 3, textCategoryCity));
    addresses = c.multiValue(kABAddressProperty);
    // Two sample entries and the one added for kind 3 make three; the new one goes to the end.
    ASSERT_EQ(addresses.count(), 3);
    EXPECT_EQ(addresses.valueAtIndex(1).toMap().value(kABAddressZIPKey), "BA2 2BB");
    EXPECT_EQ(addresses.labelAtIndex(2), "other");
    EXPECT_EQ(stringForPersonCategory(&c, 3, textCategoryCity, false), "Oslo");

    // An empty part for a kind without an entry makes no empty entry.
    Person empty;
    // The write reports success although there is nothing to store, so the return value alone does
    // not tell that an entry exists.
    EXPECT_TRUE(setStringForPersonCategory(&empty, QString(), 2, textCategoryStreet));
    EXPECT_TRUE(empty.multiValue(kABAddressProperty).isEmpty());
}

TEST(FieldAccess, WritingLabelledAndSingleValues)
{
    Person p;
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("555"), 1, textCategoryPhone));
    const Person before = p;
    // Writing the value that is already there returns false and leaves the contact equal to the
    // copy taken before.
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("555"), 1, textCategoryPhone));
    EXPECT_EQ(p, before);
    // Kind 0 for phones means the main label. The list has only the work number, so a second entry
    // is added and 555 stays as it is.
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("556"), 0, textCategoryPhone));
    EXPECT_EQ(p.multiValue(kABPhoneProperty).labelAtIndex(1), kABPhoneMainLabel);
    EXPECT_EQ(stringForPersonCategory(&p, 0, textCategoryPhone, false), "556");

    // As with addresses, empty text for a kind without an entry succeeds and adds nothing.
    EXPECT_TRUE(setStringForPersonCategory(&p, QString(), 2, textCategoryEmail));
    EXPECT_TRUE(p.multiValue(kABEmailProperty).isEmpty());

    // Two entries share the work label. The write below changes the second one, b@w, and leaves
    // a@w alone.
    p.setValue(QVariant::fromValue(values({{QStringLiteral("a@w"), kABEmailWorkLabel},
                                           {QStringLiteral("b@w"), kABEmailWorkLabel}})),
               kABEmailProperty);
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("c@w"), 1, textCategoryEmail));
    const MultiValue mails = p.multiValue(kABEmailProperty);
    EXPECT_EQ(mails.valueAtIndex(0).toString(), "a@w");
    EXPECT_EQ(mails.valueAtIndex(1).toString(), "c@w");

    // These four categories refuse a write and return false, even though the mobile number and the
    // full name can be read.
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("1"), 0, textCategoryMobile));
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("1"), 0, textCategoryPager));
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("x"), 0, textCategoryFullName));
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("x"), 0, textCategoryCounter));

    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("ACME"), 0, textCategoryCompany));
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("Ops"), 0, textCategoryDepartment));
    // Custom fields are stored under a property named after their number, here "Custom2".
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("c2"), 0, textCategoryCustom2));
    EXPECT_EQ(p.stringValue(kABOrganizationProperty), "ACME");
    EXPECT_EQ(p.stringValue(kABDepartmentProperty), "Ops");
    EXPECT_EQ(p.stringValue(QStringLiteral("Custom2")), "c2");

    // A related name is added under its own label and can be read back while related names are
    // available.
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("Ann"), 0, textCategorySisterName));
    EXPECT_EQ(stringForPersonCategory(&p, 0, textCategorySisterName, false), "Ann");
    // With the switch off the stored name is hidden from reading, and a write is refused instead
    // of being stored unseen.
    setRelatedNamesAvailable(false);
    EXPECT_TRUE(stringForPersonCategory(&p, 0, textCategorySisterName, false).isNull());
    EXPECT_FALSE(setStringForPersonCategory(&p, QStringLiteral("Bo"), 0, textCategorySisterName));
    // The switch is not part of the contact, so it has to be turned on again for the tests that
    // read related names.
    setRelatedNamesAvailable(true);
}

TEST(FieldAccess, DatesAreParsedFromAFixedListOfForms)
{
    struct DateCase {
        QString text;
        QDate expected;
    };
    // The readable forms all give 4 March 1990, which shows how the order is chosen: with dots the
    // day comes first, as in 4.3.1990, with slashes and the year last the month does, as in
    // 3/4/1990. Other text and empty text give an invalid date.
    const DateCase cases[] = {
        {QStringLiteral("1990-03-04"), QDate(1990, 3, 4)},
        {QStringLiteral("1990/03/04"), QDate(1990, 3, 4)},
        {QStringLiteral("Mar 04 1990"), QDate(1990, 3, 4)},
        {QStringLiteral("March 4, 1990"), QDate(1990, 3, 4)},
        {QStringLiteral("4 March 1990"), QDate(1990, 3, 4)},
        {QStringLiteral("4.3.1990"), QDate(1990, 3, 4)},
        {QStringLiteral("3/4/1990"), QDate(1990, 3, 4)},
        {QStringLiteral("next tuesday"), QDate()},
        {QStringLiteral(""), QDate()},
    };
    for (const DateCase &c : cases) {
        EXPECT_EQ(parseDateText(c.text), c.expected) << qPrintable(c.text);
    }
    Person p;
    // Text that is no date still returns true on a contact without a birthday, but leaves no valid
    // date behind.
    EXPECT_TRUE(setStringForPersonCategory(&p, QStringLiteral("soon"), 0, textCategoryBirthday));
    EXPECT_FALSE(p.valueForProperty(kABBirthdayProperty).isValid());
    EXPECT_TRUE(
        setStringForPersonCategory(&p, QStringLiteral("1990-03-04"), 0, textCategoryBirthday));
    EXPECT_EQ(stringForPersonCategory(&p, 0, textCategoryBirthday, false), "Mar 04 1990");
    // The text differs from the one written before but names the same day, so nothing changes and
    // the result is false.
    EXPECT_FALSE(
        setStringForPersonCategory(&p, QStringLiteral("Mar 04 1990"), 0, textCategoryBirthday));
    // Other dates live in a labelled list and not in a single property; the write makes the entry
    // that the read then finds.
    EXPECT_TRUE(
        setStringForPersonCategory(&p, QStringLiteral("2001-01-02"), 0, textCategoryOtherDate));
    EXPECT_EQ(stringForPersonCategory(&p, 0, textCategoryOtherDate, false), "Jan 02 2001");
}

TEST(FieldAccess, PropertyAndLabelLookups)
{
    struct LookupCase {
        textCategory category;
        QString property, label;
    };
    // What comes back as label depends on the category: address parts give their dictionary key,
    // phones the work label, and the birthday its own property name. Composed texts such as the
    // full name have no property, hence two null strings.
    const LookupCase lookups[] = {
        {textCategoryStreet, kABAddressProperty, kABAddressStreetKey},
        {textCategoryZIP, kABAddressProperty, kABAddressZIPKey},
        {textCategoryPhone, kABPhoneProperty, kABPhoneWorkLabel},
        {textCategoryFax, kABPhoneProperty, kABPhoneWorkFAXLabel},
        {textCategoryBirthday, kABBirthdayProperty, kABBirthdayProperty},
        {textCategoryOtherDate, kABOtherDatesProperty, kABOtherLabel},
        {textCategoryManagerName, kABRelatedNamesProperty, kABManagerLabel},
        {textCategoryYahoo, kABYahooInstantProperty, kABYahooWorkLabel},
        {textCategoryCustom1, QStringLiteral("Custom1"), QString()},
        {textCategoryCustom9, QStringLiteral("Custom9"), QString()},
        {textCategoryDepartment, kABDepartmentProperty, QString()},
        {textCategoryFullName, QString(), QString()},
        {textCategoryPlaceLine, QString(), QString()},
        {textCategoryAddress, QString(), QString()},
    };
    for (const LookupCase &c : lookups) {
        // Starts with a wrong text to prove that the call clears the label where the category has
        // none, and does not just leave it alone.
        QString label = QStringLiteral("stale");
        EXPECT_EQ(getABPropertyKeyFromTextCategory(c.category, &label), c.property) << c.category;
        EXPECT_EQ(label, c.label) << c.category;
    }
    struct LabelCase {
        textCategory category;
        addressType kind;
        QString label;
    };
    // Kind 0 means the main label for phones but no label for fax and e-mail. For the first name
    // just kind 3 gives one of the two results with text, "other", while kind 1 gives none.
    const LabelCase labels[] = {
        {textCategoryPhone, 0, kABPhoneMainLabel},
        {textCategoryPhone, 2, kABPhoneHomeLabel},
        {textCategoryFax, 0, QString()},
        {textCategoryFax, 2, kABPhoneHomeFAXLabel},
        {textCategoryEmail, 0, QString()},
        {textCategoryCity, 1, kABWorkLabel},
        {textCategoryFirstName, 3, QStringLiteral("other")},
        {textCategoryFirstName, 1, QString()},
    };
    for (const LabelCase &c : labels) {
        EXPECT_EQ(getLabelForAddressType(c.category, c.kind), c.label)
            << c.category << " kind " << c.kind;
    }
}

TEST(FieldAccess, DisplayTextWithNameFallbackAndComparators)
{
    Person p;
    p.setValue(QStringLiteral("Smith"), kABLastNameProperty);
    p.setValue(QStringLiteral("Acme"), kABOrganizationProperty);
    textCategory used = -1;
    // The contact has no street, so the last name is shown in its place and used tells which
    // category the text came from. For a missing first name the company is taken instead, although
    // a last name exists.
    EXPECT_EQ(stringInfoForPersonCategory(&p, textCategoryStreet, &used), "Smith");
    EXPECT_EQ(used, textCategoryLastName);
    EXPECT_EQ(stringInfoForPersonCategory(&p, textCategoryFirstName, &used), "Acme");
    EXPECT_EQ(used, textCategoryCompany);
    Person nobody;
    // With neither names nor company there is nothing to fall back to, and the result is null.
    EXPECT_TRUE(stringInfoForPersonCategory(&nobody, textCategoryCompany, &used).isNull());

    Person a, b;
    a.setValue(QStringLiteral("adams"), kABLastNameProperty);
    b.setValue(QStringLiteral("Baker"), kABOrganizationProperty);
    // The organization stands in for the missing last name of b. Upper and lower case count as the
    // same here: by character code "Baker" would come before "adams".
    EXPECT_LT(sortByContactInfo(a, b), 0);
    EXPECT_GT(sortByContactInfo(b, a), 0);
    // sortByLastName does not use the organization as a substitute, so b counts as having no value
    // in both calls.
    EXPECT_EQ(sortByLastName(b, a), 0); // a missing first value compares as equal
    EXPECT_GT(sortByLastName(a, b), 0); // a missing second value sorts first
}

TEST(FieldAccess, PrimaryAddressHelpersAndCharacterReplacement)
{
    Person p = sampleContact();
    EXPECT_EQ(getPrimaryAddressLabel(p), kABAddressHomeLabel);
    // Chooses the primary entry by its label, not by its position.
    setPrimaryAddressIndex(&p, kABAddressWorkLabel);
    EXPECT_EQ(getPrimaryAddressLabel(p), kABAddressWorkLabel);
    // A label that no entry has leaves the primary entry as it was.
    setPrimaryAddressIndex(&p, QStringLiteral("nothing"));
    EXPECT_EQ(getPrimaryAddressLabel(p), kABAddressWorkLabel);
    Person none;
    // A contact without addresses takes the call without effect, and its label reads as null.
    setPrimaryAddressIndex(&none, kABAddressWorkLabel);
    EXPECT_TRUE(getPrimaryAddressLabel(none).isNull());

    // Only the characters listed in the second argument are replaced: the comma stays, and the
    // trailing line break becomes a blank that is not cut.
    EXPECT_EQ(stringByRaplacingCharactersWithSpace(QStringLiteral("a\nb,c\n"), "\n"), "a b,c ");
    // When blanks themselves are replaced, three in a row come out as one, and a single blank
    // stays single.
    EXPECT_EQ(stringByRaplacingCharactersWithSpace(QStringLiteral("a   b"), "  "), "a b");
    EXPECT_EQ(stringByRaplacingCharactersWithSpace(QStringLiteral("a b"), " "), "a b");
    EXPECT_TRUE(stringByRaplacingCharactersWithSpace(QString(), ",").isNull());
}

} // namespace
