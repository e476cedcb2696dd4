/*
 * Checks how free-form postal address text becomes a keyed record and how that record becomes a
 * contact. A table of whole addresses runs through parseServiceText, and expectRecord compares
 * each result with a short list of the non-empty fields. The other tests call single steps
 * directly: dropping and trimming lines, finding the postcode word, choosing a country tag, and
 * splitting street, name and company lines. The line parsers write into a record supplied by the
 * caller, so those tests start each one from emptyRecord(). The last test carries a parsed record
 * on into a Person and reads it back.
 */
#include "AddressRecognizer.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace lw;

namespace {

// One row of the table. The name ends up inside the generated test name, so GoogleTest needs it to
// be unique, non-empty and made only of letters, digits and underscores.
struct RecognitionCase {
    const char *name;
    // Address lines are separated by \n or \r\n, and the table uses both. A null string is a valid
    // input too.
    QString text;
    // Only the keys that must be non-empty; every other key must be "".
    AddressRecord expected;
};

// Keys that are not listed stay absent from the result instead of being set to "". That is enough
// for the expected side, because expectRecord fills the gaps, but it does not give a record with
// the full key set.
AddressRecord record(std::initializer_list<std::pair<QString, QString>> fields)
{
    AddressRecord r;
    for (const auto &[key, value] : fields) {
        r.insert(key, value);
    }
    return r;
}

void expectRecord(const AddressRecord &actual, const AddressRecord &expected)
{
    // Comparing the whole key list makes a missing or an extra key fail, even if its value is
    // empty. The value checks below could not show this, since value() on an absent key also gives
    // an empty string.
    EXPECT_EQ(actual.keys(), AddressRecognizer::emptyRecord().keys());
    // Only the keys from recordKeys() are looked up, so the keys in expected must be spelled
    // exactly as they are there. EXPECT_EQ does not stop the test, so one run reports every field
    // that differs, each with its key.
    for (const QString &key : AddressRecognizer::recordKeys()) {
        EXPECT_EQ(actual.value(key), expected.value(key, QStringLiteral("")))
            << "key " << qPrintable(key);
    }
}

// Needs no state of its own. It ties the parameter type to a suite name, which TEST_P and
// INSTANTIATE_TEST_SUITE_P must both use.
class RecognitionTable : public ::testing::TestWithParam<RecognitionCase>
{
};

TEST_P(RecognitionTable, FreeTextGivesTheRecord)
{
    const RecognitionCase &c = GetParam();
    expectRecord(AddressRecognizer::parseServiceText(c.text), c.expected);
}

// Several rows pin down choices that are easy to break. "Mr." and "Jr." lose their dot, while
// "Herr" is no prefix and stays in the first name. "Beispiel AG. Einkauf" splits after the legal
// form into company and department. In the Globex row the line with "Dr." becomes the name
// although it comes second, and the first line becomes the company. Without digits, four lines are
// read by position as name, company, city with state, and country. Phone, fax and mail lines leave
// no trace, and a text made only of such lines gives the same empty record as no text.
const RecognitionCase kCases[] = {
    {"UnitedStates",
     QStringLiteral("John Smith\nAcme Corporation\n123 Main Street\nSpringfield, IL 62701\nUSA"),
     record({{QStringLiteral("First Name"), QStringLiteral("John")},
             {QStringLiteral("Last Name"), QStringLiteral("Smith")},
             {QStringLiteral("Company"), QStringLiteral("Acme Corporation")},
             {QStringLiteral("Street"), QStringLiteral("123 Main Street")},
             {QStringLiteral("City"), QStringLiteral("Springfield")},
             {QStringLiteral("State"), QStringLiteral("IL")},
             {QStringLiteral("Zip"), QStringLiteral("62701")},
             {QStringLiteral("Country"), QStringLiteral("USA")}})},
    {"UnitedStatesZipPlusFourWithPhoneAndMail",
     QStringLiteral("Mr. Robert Brown Jr.\r\n500 Fifth Avenue\r\nNew York NY 10110-0002\r\n"
                    "(212) 555-1234 99\r\nbob@example.com"),
     record({{QStringLiteral("Prefix"), QStringLiteral("Mr")},
             {QStringLiteral("First Name"), QStringLiteral("Robert")},
             {QStringLiteral("Last Name"), QStringLiteral("Brown")},
             {QStringLiteral("Suffix"), QStringLiteral("Jr")},
             {QStringLiteral("Street"), QStringLiteral("500 Fifth Avenue")},
             {QStringLiteral("City"), QStringLiteral("New York")},
             {QStringLiteral("State"), QStringLiteral("NY")},
             {QStringLiteral("Zip"), QStringLiteral("10110-0002")}})},
    {"UnitedKingdomTwoWordPostcodeWithCityLine",
     QStringLiteral("Jane Doe\n10 Downing Street\nLondon\nSW1A 2AA\nUnited Kingdom"),
     record({{QStringLiteral("First Name"), QStringLiteral("Jane")},
             {QStringLiteral("Last Name"), QStringLiteral("Doe")},
             {QStringLiteral("Street"), QStringLiteral("10 Downing Street")},
             {QStringLiteral("City"), QStringLiteral("London")},
             {QStringLiteral("Zip"), QStringLiteral("SW1A 2AA")},
             {QStringLiteral("Country"), QStringLiteral("United Kingdom")}})},
    {"UnitedKingdomPostcodeFollowedByCountry",
     QStringLiteral("Jane Doe\n221B Baker Street\nLondon NW1 6XE United Kingdom"),
     record({{QStringLiteral("First Name"), QStringLiteral("Jane")},
             {QStringLiteral("Last Name"), QStringLiteral("Doe")},
             {QStringLiteral("Street"), QStringLiteral("221B Baker Street")},
             {QStringLiteral("City"), QStringLiteral("London")},
             {QStringLiteral("Zip"), QStringLiteral("NW1 6XE")},
             {QStringLiteral("Country"), QStringLiteral("United Kingdom")}})},
    {"UnitedKingdomOneWordPostcode", QStringLiteral("Jane Doe\n1 High Street\nCambridge CB2-1TN"),
     record({{QStringLiteral("First Name"), QStringLiteral("Jane")},
             {QStringLiteral("Last Name"), QStringLiteral("Doe")},
             {QStringLiteral("Street"), QStringLiteral("1 High Street")},
             {QStringLiteral("City"), QStringLiteral("Cambridge")},
             {QStringLiteral("Zip"), QStringLiteral("CB2-1TN")}})},
    {"Germany",
     QStringLiteral("Herr Max Mustermann\nMusterfirma GmbH\nHauptstraße 5\n10115 Berlin\n"
                    "Deutschland"),
     record({{QStringLiteral("First Name"), QStringLiteral("Herr Max")},
             {QStringLiteral("Last Name"), QStringLiteral("Mustermann")},
             {QStringLiteral("Company"), QStringLiteral("Musterfirma GmbH")},
             {QStringLiteral("Street"), QStringLiteral("Hauptstraße 5")},
             {QStringLiteral("City"), QStringLiteral("Berlin")},
             {QStringLiteral("Zip"), QStringLiteral("10115")},
             {QStringLiteral("Country"), QStringLiteral("Deutschland")}})},
    {"GermanyCompanyWithDepartmentAndNoiseLines",
     QStringLiteral("Erika Musterfrau\nBeispiel AG. Einkauf\nTel.: 030 1234567\n"
                    "Fax: 030 7654321\nAm Markt 1\n80331 München"),
     record({{QStringLiteral("First Name"), QStringLiteral("Erika")},
             {QStringLiteral("Last Name"), QStringLiteral("Musterfrau")},
             {QStringLiteral("Company"), QStringLiteral("Beispiel AG.")},
             {QStringLiteral("Department"), QStringLiteral("Einkauf")},
             {QStringLiteral("Street"), QStringLiteral("Am Markt 1")},
             {QStringLiteral("City"), QStringLiteral("München")},
             {QStringLiteral("Zip"), QStringLiteral("80331")}})},
    {"Canada", QStringLiteral("Marie Tremblay\n100 Queen St W\nToronto ON M5H 2N2\nCanada"),
     record({{QStringLiteral("First Name"), QStringLiteral("Marie")},
             {QStringLiteral("Last Name"), QStringLiteral("Tremblay")},
             {QStringLiteral("Street"), QStringLiteral("100 Queen St W")},
             {QStringLiteral("City"), QStringLiteral("Toronto")},
             {QStringLiteral("State"), QStringLiteral("ON")},
             {QStringLiteral("Zip"), QStringLiteral("M5H 2N2")},
             {QStringLiteral("Country"), QStringLiteral("Canada")}})},
    {"France", QStringLiteral("Mme Claire Dupont\n12 rue de la Paix\n75002 Paris\nFrance"),
     record({{QStringLiteral("Prefix"), QStringLiteral("Mme")},
             {QStringLiteral("First Name"), QStringLiteral("Claire")},
             {QStringLiteral("Last Name"), QStringLiteral("Dupont")},
             {QStringLiteral("Street"), QStringLiteral("12 rue de la Paix")},
             {QStringLiteral("City"), QStringLiteral("Paris")},
             {QStringLiteral("Zip"), QStringLiteral("75002")},
             {QStringLiteral("Country"), QStringLiteral("France")}})},
    {"FranceCedexOtherCountryPostcode",
     // Four digits only: the catch-all finds it, with the hint "fr" the line is a German one.
     QStringLiteral("Paul Martin\n3 avenue Foch\n0600 Nice\nFrance"),
     record({{QStringLiteral("First Name"), QStringLiteral("Paul")},
             {QStringLiteral("Last Name"), QStringLiteral("Martin")},
             {QStringLiteral("Street"), QStringLiteral("3 avenue Foch")},
             {QStringLiteral("City"), QStringLiteral("Nice")},
             {QStringLiteral("Zip"), QStringLiteral("0600")},
             {QStringLiteral("Country"), QStringLiteral("France")}})},
    {"TitledLineBelowTheFirstBecomesTheName",
     QStringLiteral("Globex Inc.\nDr. Hank Scorpio\n1 Volcano Road\nCypress Creek OR 97000"),
     record({{QStringLiteral("Prefix"), QStringLiteral("Dr")},
             {QStringLiteral("First Name"), QStringLiteral("Hank")},
             {QStringLiteral("Last Name"), QStringLiteral("Scorpio")},
             {QStringLiteral("Company"), QStringLiteral("Globex Inc.")},
             {QStringLiteral("Street"), QStringLiteral("1 Volcano Road")},
             {QStringLiteral("City"), QStringLiteral("Cypress Creek")},
             {QStringLiteral("State"), QStringLiteral("OR")},
             {QStringLiteral("Zip"), QStringLiteral("97000")}})},
    {"NoDigitLinesFollowTheLineCount", QStringLiteral("Dr\nSomewhere\nNowhere Land\nAtlantis"),
     record({{QStringLiteral("First Name"), QStringLiteral("Dr")},
             {QStringLiteral("Company"), QStringLiteral("Somewhere")},
             {QStringLiteral("City"), QStringLiteral("Nowhere")},
             {QStringLiteral("State"), QStringLiteral("Land")},
             {QStringLiteral("Country"), QStringLiteral("Atlantis")}})},
    {"NineDigitRunStays", QStringLiteral("Ann Lee\n123456789 Road\nSeattle WA 98101"),
     record({{QStringLiteral("First Name"), QStringLiteral("Ann")},
             {QStringLiteral("Last Name"), QStringLiteral("Lee")},
             {QStringLiteral("Street"), QStringLiteral("123456789 Road")},
             {QStringLiteral("City"), QStringLiteral("Seattle")},
             {QStringLiteral("State"), QStringLiteral("WA")},
             {QStringLiteral("Zip"), QStringLiteral("98101")}})},
    {"EmptyText", QString(), AddressRecord()},
    {"OnlyNoise", QStringLiteral("  \n\t\nmail@example.com\n+49 (30) 123-456-789\n"),
     AddressRecord()},
};

// The lambda replaces GoogleTest's running index with the row's name, so a failure reads
// Addresses/RecognitionTable.FreeTextGivesTheRecord/Germany and can be filtered by that name.
INSTANTIATE_TEST_SUITE_P(Addresses, RecognitionTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AddressRecognition, DropsMailAndLongDigitRunsButKeepsNineDigits)
{
    // The two number lines hold 11 and 10 digits, counted across hyphens, blanks, brackets and
    // slashes, and both go. "Box 123 456 789" has nine and stays. "Phone: 5" has a single digit,
    // so it is dropped for its label and not for its length.
    const QStringList lines{QStringLiteral("Ann Lee"),         QStringLiteral("ann@example.org"),
                            QStringLiteral("555-123-4567 0"),  QStringLiteral("(555) 123/4567"),
                            QStringLiteral("Box 123 456 789"), QStringLiteral("Phone: 5")};
    EXPECT_EQ(AddressRecognizer::deleteUnneededLine(lines),
              (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Box 123 456 789")}));
}

// A comma alone stays as an empty word, so "x , y" keeps two blanks.
TEST(AddressRecognition, TrimmingDropsBlankWordsAndOneTrailingComma)
{
    // In "a,,  b," the double blank yields an empty word that is dropped, and each remaining word
    // loses one comma: "a,," becomes "a," and "b," becomes "b", giving "a, b".
    const QStringList lines{QStringLiteral("a,,  b,"), QStringLiteral(" , "),
                            QStringLiteral("x , y")};
    // Three lines go in and two come out: " , " has nothing left after trimming, so the line
    // itself disappears and later lines move up.
    EXPECT_EQ(AddressRecognizer::arrayByTrimmingCharacters(lines),
              (QStringList{QStringLiteral("a, b"), QStringLiteral("x  y")}));
}

// The numbers are the results expected from the four finders for the same line: the zero-based
// index of the word where the postcode starts, or -1 if that finder sees none. For a postcode of
// two words it is the index of the first, so "London SW1A 2AA" gives 1.
struct FinderCase {
    QString line;
    int us, uk, ger, can;
};

TEST(AddressRecognition, PostcodeFindersByShape)
{
    // Position separates the two five-digit forms: 10115 as word 0 is German only, while the same
    // number as word 2 of "Hauptstr 5 10115 Berlin" is found by the US finder only. The UK form
    // may be joined by a hyphen, as in LS1-4AP, but M5H2N2 without its blank is found by none of
    // the four.
    const FinderCase cases[] = {
        {QStringLiteral("Springfield IL 62701"), 2, -1, -1, -1},
        {QStringLiteral("10115 Berlin"), -1, -1, 0, -1},
        {QStringLiteral("Hauptstr 5 10115 Berlin"), 2, -1, -1, -1},
        {QStringLiteral("Miami FL 33101 1234"), 2, -1, -1, -1}, // ZIP+4 needs the hyphen
        {QStringLiteral("London SW1A 2AA"), -1, 1, -1, -1},
        {QStringLiteral("Leeds LS1-4AP x"), -1, 1, -1, -1},
        {QStringLiteral("Toronto ON M5H 2N2"), -1, -1, -1, 2},
        {QStringLiteral("Toronto ON M5H2N2"), -1, -1, -1, -1},
    };
    for (const FinderCase &c : cases) {
        // Every finder takes the flag as an output argument, but its value is not checked here;
        // the country test below looks at it.
        bool flag = true;
        EXPECT_EQ(AddressRecognizer::findZipUSA(c.line, &flag), c.us) << qPrintable(c.line);
        EXPECT_EQ(AddressRecognizer::findZipUK(c.line, &flag), c.uk) << qPrintable(c.line);
        EXPECT_EQ(AddressRecognizer::findZipGermany(c.line, &flag), c.ger) << qPrintable(c.line);
        EXPECT_EQ(AddressRecognizer::findZipCanada(c.line, &flag), c.can) << qPrintable(c.line);
    }
}

TEST(AddressRecognition, CountryTagAndFlag)
{
    // Both variables are reused by all the calls below, so each check on them must follow directly
    // after the call it belongs to. Position starts at 0 so that the first expected -1 proves that
    // the call wrote it.
    bool flag = false;
    int position = 0;
    EXPECT_EQ(AddressRecognizer::countryWithZip(QString(), &flag, &position, QString()), "us");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(AddressRecognizer::countryWithZip(QStringLiteral("12 Elm St Boston MA 02118"), &flag,
                                                &position, QString()),
              "us");
    // Counting from zero, the words are 12, Elm, St, Boston, MA and 02118, so the postcode is word
    // 5.
    EXPECT_EQ(position, 5);
    EXPECT_TRUE(flag);
    // Unknown shape: the hint decides.
    EXPECT_EQ(AddressRecognizer::countryWithZip(QStringLiteral("1000 Bruxelles"), &flag, &position,
                                                QStringLiteral("be")),
              "ger");
    EXPECT_EQ(position, 0);
    // Same line as in the call before, but with a null hint: the tag falls back to "us" and no
    // position is reported, although the line does contain a number.
    EXPECT_EQ(AddressRecognizer::countryWithZip(QStringLiteral("1000 Bruxelles"), &flag, &position,
                                                QString()),
              "us");
    EXPECT_EQ(position, -1);
    // The hint is returned as the tag, and the position points at 1000, which is word 1, not at
    // the single digit after it.
    EXPECT_EQ(AddressRecognizer::countryWithZip(QStringLiteral("Bruxelles 1000 2"), &flag,
                                                &position, QStringLiteral("uk")),
              "uk");
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(flag);
}

// The line is read backwards from the postcode. In the first address 97477 is word 5, so word 4 is
// the state, word 3 the city, and words 0 to 2 form the street. The city is a single word here,
// unlike on a line without a house number, where "Cypress Creek" is kept whole.
TEST(AddressRecognition, StreetAndPostcodeOnOneLine)
{
    // The postcode line holds a house number too: the street-and-postcode line.
    expectRecord(
        AddressRecognizer::parseServiceText(QStringLiteral("Bob Stone\n742 Evergreen Terrace "
                                                           "Springfield OR 97477")),
        record({{QStringLiteral("First Name"), QStringLiteral("Bob")},
                {QStringLiteral("Last Name"), QStringLiteral("Stone")},
                {QStringLiteral("Street"), QStringLiteral("742 Evergreen Terrace")},
                {QStringLiteral("City"), QStringLiteral("Springfield")},
                {QStringLiteral("State"), QStringLiteral("OR")},
                {QStringLiteral("Zip"), QStringLiteral("97477")}}));
    // Too few words before the postcode leave the missing fields empty.
    AddressRecord r = AddressRecognizer::emptyRecord();
    // The second argument is the word index of the postcode. With 97477 at index 1, the word
    // before it, "7", is taken as the state, and nothing is left for city and street.
    AddressRecognizer::parseStreetZipLineUSA(QStringLiteral("7 97477"), 1, r);
    EXPECT_EQ(r.value(QStringLiteral("Zip")), "97477");
    EXPECT_EQ(r.value(QStringLiteral("State")), "7");
    EXPECT_EQ(r.value(QStringLiteral("City")), "");
    EXPECT_EQ(r.value(QStringLiteral("Street")), "");
}

TEST(AddressRecognition, NameAndCompanyLines)
{
    // Fields given as {} are null strings. Qt treats a null and an empty QString as equal, so they
    // match the "" of a field that was never filled.
    struct NameCase {
        QString line;
        QString prefix, first, last, suffix;
    };
    // A title standing alone is kept as the first name, dot included. Of two titles only the first
    // becomes the prefix, and the second stays in front of the first name with its dot. Middle
    // names join the first name. A suffix loses only its final dot, so "Ph.D." becomes "Ph.D".
    const NameCase names[] = {
        {QStringLiteral("Dr."), {}, QStringLiteral("Dr."), {}, {}},
        {QStringLiteral("Prof. Dr. Anna Maria Schmidt"),
         QStringLiteral("Prof"),
         QStringLiteral("Dr. Anna Maria"),
         QStringLiteral("Schmidt"),
         {}},
        {QStringLiteral("Carl Sagan Ph.D."),
         {},
         QStringLiteral("Carl"),
         QStringLiteral("Sagan"),
         QStringLiteral("Ph.D")},
    };
    for (const NameCase &c : names) {
        // A fresh record for each case keeps a prefix or suffix from one name from showing up in
        // the next.
        AddressRecord r = AddressRecognizer::emptyRecord();
        AddressRecognizer::parseNameLine(c.line, r);
        EXPECT_EQ(r.value(QStringLiteral("Prefix")), c.prefix) << qPrintable(c.line);
        EXPECT_EQ(r.value(QStringLiteral("First Name")), c.first) << qPrintable(c.line);
        EXPECT_EQ(r.value(QStringLiteral("Last Name")), c.last) << qPrintable(c.line);
        EXPECT_EQ(r.value(QStringLiteral("Suffix")), c.suffix) << qPrintable(c.line);
    }
    struct CompanyCase {
        QString line, company, department;
    };
    // With several commas the split falls at the last one, and that comma is dropped: "Acme,
    // Sales, West" gives "Acme, Sales" and "West". "Acme Inc." has nothing after the legal form,
    // so the department stays empty.
    const CompanyCase companies[] = {
        {QStringLiteral("Acme Inc."), QStringLiteral("Acme Inc."), QString()},
        {QStringLiteral("Acme"), QStringLiteral("Acme"), QString()},
        {QStringLiteral("Acme, Sales, West"), QStringLiteral("Acme, Sales"),
         QStringLiteral("West")},
    };
    for (const CompanyCase &c : companies) {
        AddressRecord r = AddressRecognizer::emptyRecord();
        AddressRecognizer::parseCompanyLine(c.line, r);
        EXPECT_EQ(r.value(QStringLiteral("Company")), c.company) << qPrintable(c.line);
        EXPECT_EQ(r.value(QStringLiteral("Department")), c.department) << qPrintable(c.line);
    }
}

TEST(AddressRecognition, RecordBecomesAContactWithOneWorkAddress)
{
    // The record comes from the parser and not from record(), so it has the full key set, as in
    // real use.
    const AddressRecord r = AddressRecognizer::parseServiceText(
        QStringLiteral("John Smith\nAcme Corporation\n123 Main Street\nSpringfield, IL 62701"));
    const Person p = AddressRecognizer::initABPersonWithDictionary(r);
    EXPECT_EQ(p.stringValue(kABFirstNameProperty), "John");
    EXPECT_EQ(p.stringValue(kABOrganizationProperty), "Acme Corporation");
    const MultiValue addresses = p.multiValue(kABAddressProperty);
    // ASSERT_EQ ends the test on a wrong count, so that the reads at index 0 below do not run on
    // an empty list.
    ASSERT_EQ(addresses.count(), 1);
    EXPECT_EQ(addresses.labelAtIndex(0), kABAddressWorkLabel);
    const QVariantMap a = addresses.valueAtIndex(0).toMap();
    EXPECT_EQ(a.value(kABAddressZIPKey).toString(), "62701");
    // The text has no country line. The check holds whether the key is absent or stored empty,
    // because an invalid QVariant also converts to an empty string.
    EXPECT_EQ(a.value(kABAddressCountryKey).toString(), "");
}

} // namespace
