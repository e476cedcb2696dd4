// The address-format controller: template trees with the country part and the postal barcode
// above or below, custom formats from the settings, the template name table, and the
// fallbacks for unknown countries and templates.

#include "CAddressFormatController.h"
#include "CKnot.h"
#include "PlatformException.h"
#include "UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using namespace lw;

namespace {

using PlaceAddressFormatController = std::tuple<textCategory, int, int>; // category, row, column

PropertyList dict(std::initializer_list<std::pair<const char *, PropertyList>> entries)
{
    PropertyList d = PropertyList::dictionary();
    for (const auto &[key, value] : entries)
        d.insert(QString::fromLatin1(key), value);
    return d;
}

// Position entry for dictionaries in which the field's name is the key: the countries and the
// custom formats.
PropertyList placeAddressFormatController(int row, int column)
{
    return dict({{"Row", PropertyList::integer(row)}, {"Column", PropertyList::integer(column)}});
}

// Templates are arrays, which have no keys, so the field's name goes into the entry itself.
PropertyList fieldAddressFormatController(const char *name, int row, int column)
{
    return dict({{"Name", PropertyList::string(QString::fromLatin1(name))},
                 {"Row", PropertyList::integer(row)},
                 {"Column", PropertyList::integer(column)}});
}

// Returns the two lookups the controller needs, key to category and category to label. "Street",
// "State", "ZIP" and "Address" are left out on purpose of this map, yet the tests expect 5, 14, 15
// and 104 for them, so the controller has to know those keys without the vocabulary.
CAddressFormatController::Vocabulary vocabulary()
{
    // Static, so the lambda can use the map without a capture and the map outlives the returned
    // functions.
    static const std::map<QString, textCategory> keys = {
        {QStringLiteral("First Name"), 17}, {QStringLiteral("Last Name"), 18},
        {QStringLiteral("Company"), 2},     {QStringLiteral("City"), 13},
        {QStringLiteral("Department"), 20}, {QStringLiteral("Text"), 128},
    };
    return {[](const QString &key) {
                const auto it = keys.find(key);
                // Reached by "Not A Key" in the custom format test, which must then be missing
                // from the tree.
                return it == keys.end() ? textCategoryNone : it->second;
            },
            [](textCategory category) { return QStringLiteral("L%1").arg(category); }};
}

// Lists the direct children in their stored order, so comparing two lists checks the order too. It
// does not descend: a country part shows up as one entry of category 104. A format that is not a
// CKnot gives an empty list.
std::vector<PlaceAddressFormatController> children(const CAddressFormat *format)
{
    std::vector<PlaceAddressFormatController> places;
    const auto *knot = dynamic_cast<const CKnot *>(format);
    if (!knot)
        return places;
    for (int i = 0; i < knot->childCount(); ++i) {
        const CAddressFormat *child = knot->childAt(i);
        places.emplace_back(child->getTextCategory(), child->getRow(), child->getColumn());
    }
    return places;
}

// Resources of our own: one country ("us": street, then city/state/ZIP on one row), a template
// with fields at rows 0, 1 and 2 (the country part at row 2), a linear one, and a separator.
class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PropertyList us = dict({{"CountryName", PropertyList::string(QStringLiteral("USA"))},
                                {"Street", placeAddressFormatController(0, 0)},
                                {"City", placeAddressFormatController(1, 0)},
                                {"State", placeAddressFormatController(1, 1)},
                                {"ZIP", placeAddressFormatController(1, 2)}});
        // Written in lower case for the country list test: by character code "USA" would come
        // before "canada", so that test notices a case-sensitive sort.
        PropertyList ca = dict({{"CountryName", PropertyList::string(QStringLiteral("canada"))},
                                {"City", placeAddressFormatController(0, 0)}});
        countriesPath = write(QStringLiteral("AddressFormat.xml"), dict({{"us", us}, {"ca", ca}}));

        PropertyList threeRows =
            PropertyList::array({fieldAddressFormatController("First Name", 0, 0), fieldAddressFormatController("Last Name", 0, 1),
                                 fieldAddressFormatController("Company", 1, 0), fieldAddressFormatController("Address", 2, 0)});
        PropertyList linear = PropertyList::array({dict(
            {{"Name", PropertyList::string("Address")}, {"Linear", PropertyList::boolean(true)}})});
        // The empty string between the two dictionaries is the separator entry of the template
        // list.
        PropertyList list = PropertyList::array({dict({{"ID", PropertyList::string("three")},
                                                       {"Name", PropertyList::string("Three Rows")},
                                                       {"Fields", threeRows}}),
                                                 PropertyList::string(QString()),
                                                 dict({{"ID", PropertyList::string("linear")},
                                                       {"Name", PropertyList::string("One Line")},
                                                       {"Fields", linear}})});
        templatesPath = write(QStringLiteral("TemplateFormat.xml"), list);
        // No such file exists yet, so a test starts without custom formats.
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("Defaults.plist")));
    }

    QString write(const QString &name, const PropertyList &content)
    {
        QFile file(dir.filePath(name));
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a QString. The file is closed, and its data flushed, when `file` goes out of scope.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toXml());
        return file.fileName();
    }

    // Hands over a plain pointer to `defaults`, so a test that replaces `defaults` has to make its
    // controller afterwards.
    std::unique_ptr<CAddressFormatController> controller()
    {
        return std::make_unique<CAddressFormatController>(vocabulary(), countriesPath,
                                                          templatesPath, defaults.get());
    }

    // Declared first and so destroyed last: the directory is removed after the settings object is
    // gone.
    QTemporaryDir dir;
    QString countriesPath;
    QString templatesPath;
    std::unique_ptr<UserDefaults> defaults;
};

} // namespace

TEST_F(ControllerTest, TemplateTreePlacesTheBarcodeAboveOrBelow)
{
    const auto c = controller();
    // The "us" part as written in SetUp: street (5) on row 0, then city, state and ZIP (13, 14,
    // 15) side by side on row 1.
    const std::vector<PlaceAddressFormatController> country = {{5, 0, 0}, {13, 1, 0}, {14, 1, 1}, {15, 1, 2}};
    struct Case {
        bool barCode;
        int location;
        std::vector<PlaceAddressFormatController> expected;
    };
    // The template itself uses rows 0 to 2. At location 0 the barcode (106) takes row 0 and the
    // others move down by one, so Company goes from 1 to 2 and the country part (104) from 2 to 3.
    // At location 1 the rows stay and the barcode gets row 3, one past the last. Location 2 gives
    // the same tree as no barcode at all.
    const Case cases[] = {
        {true, 0, {{106, 0, 0}, {17, 1, 0}, {18, 1, 1}, {2, 2, 0}, {104, 3, 0}}},
        {true, 1, {{17, 0, 0}, {18, 0, 1}, {2, 1, 0}, {104, 2, 0}, {106, 3, 0}}},
        {false, 0, {{17, 0, 0}, {18, 0, 1}, {2, 1, 0}, {104, 2, 0}}},
        {true, 2, {{17, 0, 0}, {18, 0, 1}, {2, 1, 0}, {104, 2, 0}}}, // no such location
    };
    for (const Case &test : cases) {
        // All cases share the checks below, so a failure needs the flag and the location to tell
        // which case it was.
        SCOPED_TRACE(testing::Message() << test.barCode << " at " << test.location);
        const auto tree = c->formatWithTemplate(QStringLiteral("three"), QStringLiteral("us"),
                                                test.barCode, test.location);
        // Ends the test on a null tree, since the following lines dereference it.
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->getTextCategory(), textCategoryFormatRoot);
        EXPECT_EQ(tree->name()->getData(), QStringLiteral("three"));
        EXPECT_EQ(children(tree.get()), test.expected);
        const CAddressFormat *part = tree->getFormatWithKey(textCategoryAddress);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->name()->getData(), QStringLiteral("us"));
        EXPECT_EQ(children(part), country); // the country part's own rows are unchanged
        // "L13" comes from the label function of the test vocabulary, which shows that the country
        // part takes its labels from there.
        EXPECT_EQ(part->labelForKey(textCategoryCity)->getData(), QStringLiteral("L13"));
        EXPECT_FALSE(tree->isCustom());
    }
}

// In the "us" resource city, state and ZIP sit on row 1. The Linear flag of the template's Address
// field must bring them to row 0 along with the street; columns are not checked here.
TEST_F(ControllerTest, LinearAddressFieldPutsTheCountryPartOnOneRow)
{
    const auto tree =
        controller()->formatWithTemplate(QStringLiteral("linear"), QStringLiteral("us"), false, 0);
    ASSERT_TRUE(tree);
    const CAddressFormat *part = tree->getFormatWithKey(textCategoryAddress);
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->isLinearFormat());
    for (const auto &[category, row, column] : children(part))
        EXPECT_EQ(row, 0) << category;
}

TEST_F(ControllerTest, UnknownCountryOrTemplateFallsBack)
{
    const auto c = controller();
    // Unknown or no country: the template's "Address" field stays a plain field of 104.
    for (const QString &code : {QStringLiteral("zz"), QString()}) {
        // "zz" is in no resource and the second code is a null string; both must lead to the same
        // tree.
        const auto tree = c->formatWithTemplate(QStringLiteral("three"), code, false, 0);
        ASSERT_TRUE(tree);
        EXPECT_EQ(children(tree.get()),
                  (std::vector<PlaceAddressFormatController>{{17, 0, 0}, {18, 0, 1}, {2, 1, 0}, {104, 2, 0}}));
        EXPECT_FALSE(dynamic_cast<const CKnot *>(tree->getFormatWithKey(textCategoryAddress)));
    }
    // No or unknown template: the country part alone, or nothing.
    for (const QString &id : {QString(), QStringLiteral("nope")}) {
        // The barcode is asked for, but without a known template it must not appear, as the
        // containKey check below confirms.
        const auto part = c->formatWithTemplate(id, QStringLiteral("us"), true, 0);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->getTextCategory(), textCategoryAddress);
        EXPECT_EQ(part->name()->getData(), QStringLiteral("us"));
        EXPECT_FALSE(part->containKey(textCategoryBarcode));
        // With neither a known template nor a known country there is nothing to build, and the
        // result is null.
        EXPECT_FALSE(c->formatWithTemplate(id, QStringLiteral("zz"), true, 0));
    }
}

// Replaces one of the two resource paths per round and keeps the other one valid, so the exception
// can be traced to a single file.
TEST_F(ControllerTest, MissingResourcesRaiseTheirNames)
{
    for (const QString &name :
         {QStringLiteral("AddressFormat.xml"), QStringLiteral("TemplateFormat.xml")}) {
        const QString missing = dir.filePath(QStringLiteral("missing.xml"));
        const bool countries = name.startsWith(QStringLiteral("Address"));
        try {
            // Builds a temporary just for its constructor, which has to throw; ADD_FAILURE is
            // reached when it does not.
            CAddressFormatController(vocabulary(), countries ? missing : countriesPath,
                                     countries ? templatesPath : missing, defaults.get());
            ADD_FAILURE() << "no exception for " << name.toStdString();
        } catch (const PlatformException &e) {
            // The exception names the resource the controller looks for, not the path it was
            // given, so "missing.xml" does not appear in it.
            EXPECT_EQ(e.name(), name + QStringLiteral(" not found"));
            EXPECT_EQ(e.reason(), e.name());
        }
    }
}

TEST_F(ControllerTest, CustomFormatsRoundTripThroughTheSettings)
{
    EXPECT_TRUE(controller()->customTemplates().isEmpty()); // no setting yet

    // Mixes real fields with entries that must not become fields: the format's name, a date and an
    // unknown key. City is listed before First Name although its row is lower down, so the tree's
    // order cannot simply be the order written here.
    const PropertyList first =
        dict({{"FormatName", PropertyList::string("Mine")},
              {"Date", PropertyList::date(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC))},
              {"City", placeAddressFormatController(1, 0)},
              {"First Name", placeAddressFormatController(0, 0)},
              {"Not A Key", placeAddressFormatController(2, 0)}});
    const PropertyList second =
        dict({{"FormatName", PropertyList::string("Other")}, {"Company", placeAddressFormatController(0, 0)}});
    defaults->setObject(QStringLiteral("CustomAddressFormat"),
                        PropertyList::array({first, second}));
    // Saving and then reading into a new UserDefaults sends the formats through the file, so the
    // comparisons below cover what was stored and not what is still in memory. The new object is
    // built before the old one is released, which keeps the filePath argument valid.
    ASSERT_TRUE(defaults->save());
    defaults = std::make_unique<UserDefaults>(defaults->filePath());

    const auto c = controller();
    // Stops here on a wrong size, because at() must not be called with an index past the end.
    ASSERT_EQ(c->customTemplates().size(), 2);
    EXPECT_EQ(c->customTemplates().at(0), first);
    EXPECT_EQ(c->customTemplates().at(1), second);

    QHash<QString, QString> names;
    // The identifiers are "_custom" plus the index in the settings array, so they change when an
    // earlier format is removed.
    c->getCustomFormatsList(names);
    EXPECT_EQ(names,
              (QHash<QString, QString>{{QStringLiteral("_custom0"), QStringLiteral("Mine")},
                                       {QStringLiteral("_custom1"), QStringLiteral("Other")}}));

    const auto tree = c->formatWithDesc(c->customTemplates().at(0), QStringLiteral("Mine"));
    EXPECT_EQ(tree->getTextCategory(), textCategoryFormatRoot);
    EXPECT_EQ(tree->name()->getData(), QStringLiteral("Mine"));
    EXPECT_TRUE(tree->isCustom());
    // First Name (17) on row 0 and City (13) on row 1 are what remains of the five entries of
    // `first`.
    EXPECT_EQ(children(tree.get()), (std::vector<PlaceAddressFormatController>{{17, 0, 0}, {13, 1, 0}}));

    // The template list ends with the custom formats (tag 100) and "Customize…".
    const auto entries = c->templateMenuEntries();
    using Kind = CAddressFormatController::MenuEntry::Kind;
    // The eight entries are Three Rows, a separator, One Line, a separator, Mine, Other, a
    // separator and the item that opens the editor. Entry 1 is the empty string from the template
    // file.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].representedObject.toString(), QStringLiteral("three"));
    EXPECT_EQ(entries[1].kind, Kind::Separator);
    EXPECT_EQ(entries[2].title, QStringLiteral("One Line"));
    EXPECT_EQ(entries[3].kind, Kind::Separator);
    EXPECT_EQ(entries[5].tag, CAddressFormatController::kCustomTag);
    EXPECT_EQ(entries[5].title, QStringLiteral("Other"));
    // The index points into customTemplates, where "Other" is the second format, and not into this
    // menu, where it is entry 5.
    EXPECT_EQ(entries[5].representedObject.toMap().value(QStringLiteral("index")).toInt(), 1);
    EXPECT_EQ(entries[6].kind, Kind::Separator);
    EXPECT_TRUE(entries[7].opensEditor);
    EXPECT_TRUE(entries[7].title.endsWith(QChar(0x2026)));

    // The editor stores a change and asks for a reload.
    int notified = 0;
    // The counter shows that one reload calls the handler exactly once.
    c->setCustomFormatsChangedHandler([&] { ++notified; });
    // No save() is needed before the reload: the controller works on this same UserDefaults
    // object, not on the file.
    defaults->remove(QStringLiteral("CustomAddressFormat"));
    c->reloadCustomFormats();
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(c->customTemplates().isEmpty());
}

TEST_F(ControllerTest, CountryListIsSortedByNameAfterAuto)
{
    const auto entries = controller()->countryMenuEntries();
    // Two fixed entries, automatic and a separator, come before the two countries of SetUp.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].representedObject.toString(), QStringLiteral("VMCountryAutoFormatKey"));
    EXPECT_EQ(entries[1].kind, CAddressFormatController::MenuEntry::Kind::Separator);
    // The code is kept as the represented object while the sort goes by the country's name, and it
    // has to ignore case.
    EXPECT_EQ(entries[2].representedObject.toString(), QStringLiteral("ca")); // "canada" < "USA"
    EXPECT_EQ(entries[3].title, QStringLiteral("USA"));
}

// Names in several languages lead to one identifier, as with the French and English forms of
// company_dept_2. A name that is not in the table comes back unchanged, and so does one that
// differs just in case, as the lower-case French name shows.
TEST(AddressFormatController, TemplateNamesTranslateToIdentifiers)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Entreprise+Service (2)"), QStringLiteral("company_dept_2")},
        {QStringLiteral("Company+Dept (2)"), QStringLiteral("company_dept_2")},
        {QStringLiteral("Name+Titel+Firma"), QStringLiteral("name_title_company")},
        {QStringLiteral("Pr\u00e4fix+Name"), QStringLiteral("prefix_name")},
        {QStringLiteral("Direcci\u00f3n (1 l\u00ednea)"), QStringLiteral("address_one_line")},
        {QStringLiteral("Firma+zu Ha\u0308nden"), QStringLiteral("company_attention")},
        // Code units, not canonical equivalence: the precomposed form is not in the table.
        {QStringLiteral("Firma+zu H\u00e4nden"), QStringLiteral("Firma+zu H\u00e4nden")},
        {QStringLiteral("entreprise+service (2)"), QStringLiteral("entreprise+service (2)")},
        {QStringLiteral("My Format"), QStringLiteral("My Format")},
    };
    // The name is added to the message because all cases fail at the same line.
    for (const auto &[name, id] : cases)
        EXPECT_EQ(CAddressFormatController::getAddressFormatIDWithLocalizedName(name), id)
            << name.toStdString();
}

// Uses the static functions and the shared instance with the application's own resources, not the
// small files of ControllerTest.
TEST(AddressFormatController, SharedInstanceNamesTheShippedTemplates)
{
    EXPECT_EQ(CAddressFormatController::getAddressFormatLocalizedNameWithID(QString()),
              QString(""));
    EXPECT_EQ(CAddressFormatController::getAddressFormatLocalizedNameWithID(
                  QStringLiteral("company_dept_2")),
              QStringLiteral("Company+Dept (2)"));
    // An identifier without a known name, here one of a custom format, is returned as it is.
    EXPECT_EQ(
        CAddressFormatController::getAddressFormatLocalizedNameWithID(QStringLiteral("_custom3")),
        QStringLiteral("_custom3"));
    auto &shared = CAddressFormatController::sharedAddressFormatController();
    EXPECT_EQ(&shared, &CAddressFormatController::sharedAddressFormatController());
    // Every shipped template's name translates back to its identifier.
    for (auto it = shared.templatesLocalizedNames().begin();
         it != shared.templatesLocalizedNames().end(); ++it)
        EXPECT_EQ(CAddressFormatController::getAddressFormatIDWithLocalizedName(it.value()),
                  it.key());
}

TEST(AddressFormatController, BarcodeIsOfferedOnlyForPostalCountriesWithATemplate)
{
    // Stands for any chosen template; an invalid QVariant stands for none.
    const QVariant someTemplate = QStringLiteral("name");
    struct Case {
        textCategory category;
        QVariant templateObject;
        const char *country;
        bool allowed;
    };
    // Category 106 needs both a template and one of the countries ca, us or uk, so "de" or a
    // missing template refuses it. 25, 26 and -1 are refused even with a template and "us". The
    // last four cases are allowed: 17 and 104 need neither template nor country, -5 shows that not
    // all negative values are refused, and 127 passes for "de", where 106 does not.
    const Case cases[] = {
        {106, someTemplate, "ca", true}, {106, someTemplate, "us", true},
        {106, someTemplate, "uk", true}, {106, someTemplate, "de", false},
        {106, QVariant(), "us", false},  {25, someTemplate, "us", false},
        {26, someTemplate, "us", false}, {-1, someTemplate, "us", false},
        {17, QVariant(), "", true},      {104, QVariant(), "", true},
        {-5, someTemplate, "us", true},  {127, someTemplate, "de", true},
    };
    // Category and country are printed on failure, since the rows of the table share this one
    // check.
    for (const Case &test : cases)
        EXPECT_EQ(CAddressFormatController::allowCategory(test.category, test.templateObject,
                                                          QString::fromLatin1(test.country)),
                  test.allowed)
            << test.category << " " << test.country;
}
