// The address field: whether it takes part in its row by mode, text and editing; the gap after
// it by country and role; merged texts that only reach the field of the same role, kind and
// address type; its record (round trip, older records); hit tests of an empty turned field;
// the edited-by-hand flag.

#include "AddressBlockHooks.h"
#include "CAddressFormat.h"
#include "CDDArchive.h"
#include "CFTAddressText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace lw;

namespace {

// The record is returned as XML bytes, so that two records can be compared whole with one equality
// check. The archive opened with true is the writing side, and Dettach hands over the property
// list it gathered.
QByteArray recordOfAddressText(CFTComponent &c)
{
    CDDArchive archive(true, kPackageTypeInline, CDDString());
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    return archive.Dettach().toXml();
}

// The reading counterpart of recordOfAddressText: the archive is opened with false and must have
// its record attached before Serialize is called on it.
CDDArchive readerOf(const PropertyList &record)
{
    CDDArchive reader(false, kPackageTypeInline, CDDString());
    reader.Attach(record);
    return reader;
}

PropertyList parsed(const QByteArray &xml)
{
    std::optional<PropertyList> record = PropertyList::fromXml(xml);
    EXPECT_TRUE(record.has_value());
    // Text that does not parse has already failed the test above. The empty dictionary lets the
    // helper return normally instead of taking a value out of an empty optional.
    return record.value_or(PropertyList::dictionary());
}

// A format whose country part is named `code`.
std::unique_ptr<CAddressFormat> formatFor(const QString &code)
{
    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("name"))));
    CAddressFormat *country = root->addSubFormat(textCategoryAddress, CDDString(code), 0, 0);
    // The one key is a city, whatever kind of field a test later gives this format to. The
    // expected gaps therefore follow the name of the country part and the field's own category,
    // not a matching key in the format.
    country->addKey(textCategoryCity, 0, 0, CDDString(), CDDString(), CDDString(), CDDString(),
                    fieldModeWhenFilled, textCategoryNone, textCategoryNone);
    return root;
}

class AddressTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The label carries the category number, so a test can tell from "Label 13" which category
        // the field asked for. It must be set before a field is built, because the tests read
        // labels straight after construction.
        AddressBlockHooks::setLabelProvider(
            [](textCategory category) { return QStringLiteral("Label %1").arg(category); });
    }
    // The provider is set through a static call and outlives the fixture object. An empty function
    // takes it out again, so that later tests do not inherit these labels.
    void TearDown() override { AddressBlockHooks::setLabelProvider({}); }
};

} // namespace

TEST_F(AddressTextTest, TakesPartInItsRowByModeTextAndEditing)
{
    struct Case {
        fieldMode mode;
        bool hasText;
        bool showAll;
        bool editing;
        bool enabled;
    };
    // Hidden wins over text, showAll and editing together, and Always needs none of them. The
    // modes in between need at least one of the three: with all three false the field is out of
    // its row, and the rows after that switch on one at a time.
    const Case cases[] = {
        {fieldModeHidden, true, true, true, false},
        {fieldModeAlways, false, false, false, true},
        {fieldModeWhenFilled, false, false, false, false},
        {fieldModeWhenFilled, true, false, false, true},
        {fieldModeWhenFilled, false, true, false, true},
        {fieldModeWhenFilled, false, false, true, true},
        {7, false, false, false, false}, // any other mode behaves like 2
        {7, true, false, false, true},
    };
    for (const Case &c : cases) {
        // A new field for each row keeps the text and the editing state of one case from deciding
        // the next.
        CFTAddressText field(true, textCategoryZIP, addressTypeWork, nullptr);
        field.setMode(c.mode);
        if (c.hasText)
            field.SetString(CDDString(QStringLiteral("10115")));
        if (c.editing)
            field.startEditTextInPanel(nullptr);
        EXPECT_EQ(field.isEnabled(c.showAll), c.enabled)
            << "mode " << c.mode << " text " << c.hasText << " showAll " << c.showAll
            << " editing " << c.editing;
        if (c.editing)
            field.endEditText();
    }
}

TEST_F(AddressTextTest, NewFieldsHaveTheirDefaultsAndLabel)
{
    // The constructor without role, category and address type has to fill in all three itself, so
    // each one is checked here.
    CFTAddressText plain(nullptr);
    EXPECT_EQ(plain.GetTextCategory(), textCategoryPlainText);
    EXPECT_EQ(plain.getMode(), fieldModeWhenFilled);
    EXPECT_TRUE(plain.GetToFrom());
    EXPECT_TRUE(plain.IsPreferredAddress());
    EXPECT_EQ(plain.GetAddressType(), 1); // the preferred default address source
    EXPECT_EQ(plain.getClassID(), 9);
    EXPECT_EQ(plain.getType(), 5);
    EXPECT_EQ(plain.GetMenuAllowMask(), 16);
    EXPECT_EQ(plain.getLabel()->getString().getData(), QStringLiteral("Label 128"));

    CFTAddressText sender(false, textCategoryCity, addressTypeHome, nullptr);
    EXPECT_FALSE(sender.GetToFrom());
    EXPECT_EQ(sender.GetAddressType(), addressTypeHome);
    EXPECT_EQ(sender.getLabel()->getString().getData(), QStringLiteral("Label 13"));
    // The field answers with itself for its own category and with null for another one, so a
    // caller can search by category and must be ready for null.
    EXPECT_EQ(sender.GetObjectForTextCategory(textCategoryCity), &sender);
    EXPECT_EQ(sender.GetObjectForTextCategory(textCategoryZIP), nullptr);

    // The array has room for two but the field has one category, so the result is the number
    // written, not the capacity. A null array or a capacity of 0 gives 0.
    textCategory out[2] = {0, 0};
    EXPECT_EQ(sender.GetContainTextCategories(out, 2), 1);
    EXPECT_EQ(out[0], textCategoryCity);
    EXPECT_EQ(sender.GetContainTextCategories(nullptr, 2), 0);
    EXPECT_EQ(sender.GetContainTextCategories(out, 0), 0);
}

TEST_F(AddressTextTest, GapAfterTheFieldFollowsTheCountryOfARecipientFormat)
{
    struct Case {
        const char *country;
        bool toFrom;
        textCategory category;
        int spacing;
        const char *gap; // "def": the default text's spacing, else the spaces measured
    };
    // The spacing number and the measured gap are separate results. For a Canadian recipient the
    // number is 2 for all three categories, yet the city still gets a single space and only state
    // and ZIP get two. For "us" the number is 0, but the street gets one space where city and ZIP
    // take the default spacing. With toFrom false both countries fall back to 1 and one space.
    const Case cases[] = {
        {"us", true, textCategoryCity, 0, "def"},   {"us", true, textCategoryZIP, 0, "def"},
        {"us", true, textCategoryStreet, 0, " "},   {"ca", true, textCategoryState, 2, "  "},
        {"ca", true, textCategoryZIP, 2, "  "},     {"ca", true, textCategoryCity, 2, " "},
        {"ca", false, textCategoryZIP, 1, " "},     {"de", true, textCategoryZIP, 1, " "},
        {"us", false, textCategoryCity, 1, " "},
    };
    for (const Case &c : cases) {
        CFTAddressText field(c.toFrom, c.category, addressTypeWork, nullptr);
        field.SetString(CDDString(QStringLiteral("Text")));
        const auto format = formatFor(QString::fromLatin1(c.country));
        field.setFormat(format.get(), 0);
        EXPECT_EQ(field.countrySpacing(), c.spacing) << c.country << " " << c.category;
        const CDDText *text = field.GetText();
        // The expected width is measured with the field's own text object, so the check holds for
        // whatever font the field uses and needs no fixed numbers.
        const double expected = QString::fromLatin1(c.gap) == QLatin1String("def")
                                    ? text->getDefXSpacing()
                                    : text->getSpaceXSpacing(QString::fromLatin1(c.gap));
        // The padding is the gap less twice the text's content offset. Code that changes either
        // part has to keep this sum.
        EXPECT_DOUBLE_EQ(field.GetPaddedRightSizeX(), expected - 2.0 * text->getContOffsetX())
            << c.country << " " << c.category;
        // Equality alone would also hold if both sides were zero or negative, so the gap is
        // checked to be a real one.
        EXPECT_GT(field.GetPaddedRightSizeX(), 0.0);
    }
    // Two spaces are wider than one.
    CFTAddressText canadian(true, textCategoryZIP, addressTypeWork, nullptr);
    CFTAddressText other(true, textCategoryZIP, addressTypeWork, nullptr);
    canadian.setFormat(formatFor(QStringLiteral("ca")).get(), 0);
    other.setFormat(formatFor(QStringLiteral("fr")).get(), 0);
    // The margin of 1.0 keeps a mere rounding difference from passing as a wider gap.
    EXPECT_GT(canadian.GetPaddedRightSizeX(), other.GetPaddedRightSizeX() + 1.0);

    // A format without a country part gives the ordinary gap.
    std::unique_ptr<CAddressFormat> bare(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("x"))));
    // The same field had the Canadian format before, so a result of 1 also shows that a new format
    // replaces the old spacing and does not leave it standing.
    canadian.setFormat(bare.get(), 0);
    EXPECT_EQ(canadian.countrySpacing(), 1);
}

TEST_F(AddressTextTest, MergedTextsReachOnlyTheFieldOfTheSameRoleKindAndAddressType)
{
    struct Case {
        bool toFrom;
        textCategory category;
        addressType type;
        bool taken;
    };
    // The first row matches the field in full. Each other row differs in exactly one of role,
    // category and address type, so a comparison left out of SetString2 makes one particular row
    // fail.
    const Case cases[] = {
        {true, textCategoryCity, addressTypeHome, true},
        {false, textCategoryCity, addressTypeHome, false},
        {true, textCategoryZIP, addressTypeHome, false},
        {true, textCategoryCity, addressTypeWork, false},
    };
    for (const Case &c : cases) {
        CFTAddressText field(true, textCategoryCity, addressTypeHome, nullptr);
        // With a text already in place, a refused merge shows as "Old" kept, which differs from a
        // field that was emptied.
        field.SetString(CDDString(QStringLiteral("Old")));
        field.SetString2(c.toFrom, c.category, c.type, CDDString(QStringLiteral("Berlin")), -1,
                         false);
        EXPECT_EQ(field.GetTextData(), c.taken ? QStringLiteral("Berlin") : QStringLiteral("Old"));
    }
}

TEST_F(AddressTextTest, RecordRoundTripsAndOlderRecordsReadMode2)
{
    // Category, mode, role and the preferred flag all differ from what the plain constructor sets.
    // A value that Serialize failed to read would show up as the default in the checks below.
    CFTAddressText field(false, textCategoryState, addressTypeHome, nullptr);
    field.SetOrigin(12, 30);
    field.SetString(CDDString(QStringLiteral("Bayern")));
    field.setMode(fieldModeAlways);
    field.SetPreferredAddress(false);
    const QByteArray first = recordOfAddressText(field);

    CFTAddressText read(nullptr);
    ASSERT_TRUE(read.Serialize(readerOf(parsed(first)), nullptr));
    EXPECT_EQ(read.GetTextCategory(), textCategoryState);
    EXPECT_EQ(read.getMode(), fieldModeAlways);
    EXPECT_FALSE(read.GetToFrom());
    EXPECT_EQ(read.GetAddressType(), addressTypeHome);
    EXPECT_FALSE(read.IsPreferredAddress());
    EXPECT_EQ(read.GetTextData(), QStringLiteral("Bayern"));
    // The reading field was built with the plain-text category and so began as "Label 128". "Label
    // 14" shows that its label is made anew from the category in the record.
    EXPECT_EQ(read.getLabel()->getString().getData(), QStringLiteral("Label 14"));
    // Writing the copy again and comparing all bytes also covers values that have no check of
    // their own above, such as the origin.
    EXPECT_EQ(recordOfAddressText(read), first);

    // "Enabled" (whatever its value) means an older record: mode 2 even with "Field Mode" 1.
    PropertyList older = parsed(first);
    older.insert(QStringLiteral("Enabled"), PropertyList::string(QStringLiteral("NO")));
    CFTAddressText fromOlder(nullptr);
    fromOlder.Serialize(readerOf(older), nullptr);
    EXPECT_EQ(fromOlder.getMode(), fieldModeWhenFilled);

    // No "Field Mode": mode 2. A category of -1 keeps the field's own.
    PropertyList noMode = parsed(first);
    noMode.remove(QStringLiteral("Field Mode"));
    noMode.insert(QStringLiteral("Text Category"), PropertyList::string(QStringLiteral("-1")));
    CFTAddressText fromNoMode(true, textCategoryCountry, addressTypeWork, nullptr);
    // A new field already has mode 2, which would hide a mode that was never touched. Starting
    // from hidden proves that reading sets it.
    fromNoMode.setMode(fieldModeHidden);
    fromNoMode.Serialize(readerOf(noMode), nullptr);
    EXPECT_EQ(fromNoMode.getMode(), fieldModeWhenFilled);
    EXPECT_EQ(fromNoMode.GetTextCategory(), textCategoryCountry);
}

TEST_F(AddressTextTest, AnEmptyTurnedFieldIsHitStrictlyInsideItsBounds)
{
    CFTAddressText field(true, textCategoryCity, addressTypeWork, nullptr);
    field.SetOrigin(100, 100);
    field.SetSize(60, 20);
    // The coordinates below depend on the size staying 60 by 20, so the empty field must not fit
    // itself to its text.
    field.setNeedAutoExpand(false);
    field.SetAngle(kFTPi / 2.0);
    // The centre of the field is 100 + 60 / 2 = 130 and 100 + 20 / 2 = 110. Turning about it swaps
    // the half sizes 30 and 10.
    const double cx = 130;
    const double cy = 110;
    bool selected = false;
    actionType action = 0;
    // Turned by 90 degrees the field covers x 120..140, y 80..140 on the page.
    EXPECT_EQ(field.PickMe(cx + 5, cy - 25, selected, 0, action, 0), &field);
    EXPECT_EQ(action, 6);
    action = 0;
    // The opposite case: 155, 110 is inside the unturned bounds, x 100 to 160, but outside the
    // turned ones. The action was set back to 0 first, so the last check shows that a miss leaves
    // it alone.
    EXPECT_EQ(field.PickMe(cx + 25, cy, selected, 0, action, 0), nullptr);
    EXPECT_EQ(field.PickMe(cx + 10, cy, selected, 0, action, 0), nullptr); // on the edge
    EXPECT_EQ(action, 0);
}

TEST_F(AddressTextTest, EditingSetsTheEditedFlagThatOnlyTheBlockClears)
{
    CFTAddressText field(true, textCategoryCity, addressTypeWork, nullptr);
    field.SetString(CDDString(QStringLiteral("Paris")));
    // Text set by the program does not count as edited by hand; only an editing session raises the
    // flag.
    EXPECT_FALSE(field.isEditedByHand());
    field.startEditTextInPanel(nullptr);
    EXPECT_TRUE(field.isEditing());
    EXPECT_TRUE(field.isEditedByHand());
    field.endEditText();
    EXPECT_FALSE(field.isEditing());
    EXPECT_TRUE(field.isEditedByHand()); // unchanged text keeps the flag set at the start

    // The second session tests the other way to the flag. It is cleared again in the middle of the
    // editing, so at the end only the change from "Paris" to "Lyon" can have set it.
    field.setEditedByHand(false);
    field.startEditText(nullptr);
    field.SetString(CDDString(QStringLiteral("Lyon")));
    field.setEditedByHand(false); // as if the block re-applied its format meanwhile
    field.endEditText();
    EXPECT_TRUE(field.isEditedByHand()); // the text changed during the editing
}
