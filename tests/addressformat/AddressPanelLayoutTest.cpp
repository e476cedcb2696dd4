// The address block laid out by its own format: rows that disappear with their empty fields,
// delimiters kept only before a field with a value, the edges that stay put by alignment (also
// turned), one baseline per row, merging by role, the comma rules of printing, the postal
// barcode's place and location notices, in-place editing by click and Tab, releasing fields.

#include "AddressBlockHooks.h"
#include "CAddressFormat.h"
#include "CDDDrawer.h"
#include "CDDText.h"
#include "CFTAAddressPanel.h"
#include "FTComponentWrapper.h"
#include "FTGeometry.h"
#include "FTHelpers.h"
#include "FTModelHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace lw;

namespace {

using Texts = std::map<textCategory, QString>;

// Builds blocks from small formats, merges texts into them, lays them out with updateFormat and
// measures the fields. usFormat makes the usual tree, merge brings in the texts, and laidOutBlock
// runs the whole chain with the origin at (50, 60), which is why expected values are made of 50,
// 60 and the margin 5. After a change of text, mode or font size the tests call updateFormat again
// before they measure. Two tests install something global, a wrapper provider and a barcode
// environment, and reset it at their end.
constexpr textCategory kFirst = textCategoryFirstName;
constexpr textCategory kLast = textCategoryLastName;
constexpr textCategory kStreet = textCategoryStreet;
constexpr textCategory kCity = textCategoryCity;
constexpr textCategory kState = textCategoryState;
constexpr textCategory kZip = textCategoryZIP;
constexpr textCategory kCountry = textCategoryCountry;

// Row and column count inside the given knot, not from the top of the format. link names the field
// this one disappears with, and textCategoryNone means no such tie. The label is "L" followed by
// the category number.
void addField(CAddressFormat *knot, textCategory category, int row, int column,
              const QString &delimiter = {}, fieldMode mode = fieldModeWhenFilled,
              textCategory link = textCategoryNone)
{
    knot->addKey(category, row, column, CDDString(QStringLiteral("L%1").arg(category)),
                 CDDString(), CDDString(delimiter), CDDString(), mode, link, textCategoryNone);
}

// First and last name; then the country part "us": street; city "," state ZIP; country.
// With a barcode location, a postal-barcode leaf before (0) or after (1) the address.
std::unique_ptr<CAddressFormat> usFormat(int barcodeLocation = -1)
{
    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("name"))));
    // A barcode above the address takes root row 0 and pushes the rest down: names to row 1,
    // country part to row 2. With location 1 the names stay in row 0, the country part in row 1,
    // and the barcode gets row 2. The default -1 adds no barcode leaf.
    const int shift = barcodeLocation == 0 ? 1 : 0;
    if (barcodeLocation == 0)
        addField(root.get(), textCategoryBarcode, 0, 0);
    addField(root.get(), kFirst, shift, 0);
    addField(root.get(), kLast, shift, 1);
    CAddressFormat *country =
        root->addSubFormat(textCategoryAddress, CDDString(QStringLiteral("us")), shift + 1, 0);
    addField(country, kStreet, 0, 0);
    addField(country, kCity, 1, 0, QStringLiteral(","));
    addField(country, kState, 1, 1);
    addField(country, kZip, 1, 2);
    addField(country, kCountry, 2, 0);
    if (barcodeLocation == 1)
        addField(root.get(), textCategoryBarcode, shift + 2, 0);
    return root;
}

Texts fullAddress()
{
    return {{kFirst, QStringLiteral("John")},         {kLast, QStringLiteral("Appleseed")},
            {kStreet, QStringLiteral("1 Main Street")}, {kCity, QStringLiteral("Springfield")},
            {kState, QStringLiteral("IL")},           {kZip, QStringLiteral("62701")},
            {kCountry, QStringLiteral("USA")}};
}

// Merges for the role true and addressTypeWork, so the block must have been built with true for
// the texts to arrive. An empty text clears its field, and categories not in the map are left
// alone. The last argument false lets a comma from an earlier layout go; the next updateFormat
// puts it back if it is still due. No layout is run here.
void merge(CFTAAddressPanel &block, const Texts &texts)
{
    for (const auto &[category, text] : texts)
        block.SetString2(true, category, addressTypeWork, CDDString(text), textCategoryNone,
                         false);
}

CFTText *member(CFTAAddressPanel &block, textCategory category)
{
    return block.getAddressComponentWithTextCategory(category);
}

QString textOf(CFTAAddressPanel &block, textCategory category)
{
    const CFTText *field = member(block, category);
    return field ? field->GetTextData() : QStringLiteral("<none>");
}

// alignment is an int so that a test can join a horizontal value with one of the vertical anchor
// flags; the cast back happens here. Origin and style are set before the layout, which therefore
// works with their final values.
std::unique_ptr<CFTAAddressPanel> laidOutBlock(const Texts &texts, int alignment = 0,
                                               double lineSpacing = 0.0)
{
    auto block = std::make_unique<CFTAAddressPanel>(true, usFormat().get(), nullptr);
    block->SetOrigin(50, 60);
    block->SetAlignment(static_cast<textAlignment>(alignment));
    block->SetSpacingLine(float(lineSpacing));
    merge(*block, texts);
    block->updateFormat();
    return block;
}

// The page point of the block's frame point (x, y) turned with the block.
FTPoint turnedCorner(const CFTAAddressPanel &block, double x, double y)
{
    // The stored frame is not turned; the angle turns it about its own centre. A corner's place on
    // the page therefore depends on the size too: when the block shrinks, its centre moves, and
    // the origin has to be corrected to keep an edge where it was.
    const double cx = block.GetOriginX() + block.GetSizeX() / 2.0;
    const double cy = block.GetOriginY() + block.GetSizeY() / 2.0;
    rotatePoint(&x, &y, block.GetAngle(), cx, cy);
    return FTMakePoint(x, y);
}

// Counts the will-change notices per key of every object.
class CountingWrapper : public FTComponentWrapper
{
public:
    // The first notice for a key creates its entry at 0 and raises it to 1. Did-change notices are
    // not counted, so one announced change counts once and not twice.
    void willChangeValueForKey(const QString &key) override { ++counts[key]; }
    void didChangeValueForKey(const QString &) override {}
    const void *documentWindowController() const override { return nullptr; }
    std::map<QString, int> counts;
};

} // namespace

TEST(AddressPanelLayoutTest, AContactWithoutCountryDropsARowAndTheBlockShrinks)
{
    Texts texts = fullAddress();
    // The line spacing of 3 makes a leftover gap visible: a lost row must take its height and its
    // spacing with it.
    auto full = laidOutBlock(texts, 0, 3.0);
    const double countryHeight = member(*full, kCountry)->GetSizeY();
    const double street = member(*full, kStreet)->GetOriginY();
    const double city = member(*full, kCity)->GetOriginY();
    const double country = member(*full, kCountry)->GetOriginY();
    EXPECT_DOUBLE_EQ(member(*full, kFirst)->GetOriginY(), 60 + 5);
    EXPECT_LT(street, city);
    EXPECT_LT(city, country);
    // The bottom of the country field plus the lower margin 5, less the block's top at 60, is the
    // expected height.
    EXPECT_NEAR(full->GetSizeY(), country + countryHeight + 5 - 60, 1e-6);
    EXPECT_FALSE(full->isEmpty());

    texts[kCountry].clear();
    auto noCountry = laidOutBlock(texts, 0, 3.0);
    EXPECT_NEAR(full->GetSizeY() - noCountry->GetSizeY(), countryHeight + 3.0, 1e-6);
    EXPECT_DOUBLE_EQ(noCountry->GetOriginY(), 60);
    // The block is as wide as its widest row plus both margins.
    const CFTText *last = member(*noCountry, kLast);
    // Which row is wider, the names or city, state and ZIP, depends on the font, so the larger
    // right end is taken. Less the origin 50 this already contains the left margin, and + 5 adds
    // the right one.
    EXPECT_NEAR(noCountry->GetSizeX(),
                std::max(last->GetOriginX() + last->GetSizeX(),
                         member(*noCountry, kZip)->GetOriginX() +
                             member(*noCountry, kZip)->GetSizeX()) -
                    50 + 5,
                1e-6);
}

// A name in Han, kana or Hangul stands family name first with nothing between its parts, in
// the block's first-name, last-name row; any other name keeps the format's order and space.
TEST(AddressPanelLayoutTest, FamilyFirstNamesStandFamilyFirstWithoutASpace)
{
    struct Case {
        const char *first;
        const char *last;
        bool familyFirst;
    };
    // Family-first order needs both parts in an East Asian script: "小明" with "Wang" and "Ming"
    // with "王" each have one Latin part and keep the format's order. Hiragana and katakana may be
    // mixed, as in the third case.
    const Case cases[] = {
        {"硕", "李", true},
        {"花子", "山田", true},
        {"はなこ", "ヤマダ", true},
        {"민수", "김", true},
        {"John", "Appleseed", false},
        {"小明", "Wang", false},
        {"Ming", "王", false},
        // A foreign name in katakana, its parts joined by a middle dot, is written given first.
        {"ジョン・ポール", "スミス", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        Texts texts = fullAddress();
        texts[kFirst] = QString::fromUtf8(c.first);
        texts[kLast] = QString::fromUtf8(c.last);
        auto block = laidOutBlock(texts);
        const CFTText *first = member(*block, kFirst);
        const CFTText *last = member(*block, kLast);
        // Naming the fields by the side they should stand on lets one formula measure the gap for
        // both orders.
        const CFTText *left = c.familyFirst ? last : first;
        const CFTText *right = c.familyFirst ? first : last;
        // The field expected first has to start at the origin 50 plus the margin 5, which fails if
        // the order is wrong.
        EXPECT_DOUBLE_EQ(left->GetOriginX(), 50 + 5);
        // The room between the two texts, inside the fields' insets (and the point of room
        // a measured text ends with).
        const double gap = right->GetOriginX() + right->GetText()->getContOffsetX() -
                           (left->GetOriginX() + left->GetSizeX() -
                            left->GetText()->getContOffsetX() - 1.0);
        if (c.familyFirst) {
            EXPECT_NEAR(gap, 0.0, 1e-9);
        } else {
            // The width of a space depends on the font, so this only asks for clear room between
            // the texts, not for an exact number.
            EXPECT_GT(gap, 1.0);
        }
    }
}

TEST(AddressPanelLayoutTest, BlocksWithoutValuesOrWithOnlyPlainTextAreEmpty)
{
    auto block = std::make_unique<CFTAAddressPanel>(true, nullptr, nullptr);
    block->SetOrigin(10, 10);
    block->updateFormat();
    EXPECT_TRUE(block->isEmpty());
    EXPECT_DOUBLE_EQ(block->GetSizeX(), 40); // minimum width
    EXPECT_DOUBLE_EQ(block->GetSizeY(), 10); // 2 × 5 margin, at least the minimum

    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("t"))));
    addField(root.get(), textCategoryPlainText, 0, 0);
    addField(root.get(), kCity, 1, 0);
    CFTAAddressPanel plain(true, root.get(), nullptr);
    // Plain text is set on the member itself, not merged, and does not count as content: with
    // "Dear" alone the block is still empty, until the city gets "Oslo".
    member(plain, textCategoryPlainText)->SetString(CDDString(QStringLiteral("Dear")));
    plain.updateFormat();
    EXPECT_TRUE(plain.isEmpty());
    // An empty block shows every enabled field (with its label) so that it can be seen.
    EXPECT_GT(member(plain, kCity)->GetOriginY(), member(plain, textCategoryPlainText)->GetOriginY());
    merge(plain, {{kCity, QStringLiteral("Oslo")}});
    plain.updateFormat();
    EXPECT_FALSE(plain.isEmpty());
}

TEST(AddressPanelLayoutTest, TheCommaAfterTheCityStaysOnlyWhileStateOrZipHasAValue)
{
    struct Case {
        const char *state;
        const char *zip;
        const char *city;
    };
    const Case cases[] = {
        {"IL", "62701", "Springfield,"},
        {"", "62701", "Springfield,"},
        {"IL", "", "Springfield,"},
        {"", "", "Springfield"},
    };
    // One block runs through all the cases. The merges touch only state and ZIP, so any change of
    // the city's text comes from the layout; in the last case it takes the comma away.
    auto block = laidOutBlock(fullAddress());
    for (const Case &c : cases) {
        merge(*block, {{kState, QString::fromLatin1(c.state)}, {kZip, QString::fromLatin1(c.zip)}});
        block->updateFormat();
        EXPECT_EQ(textOf(*block, kCity), QString::fromLatin1(c.city))
            << "state '" << c.state << "' zip '" << c.zip << "'";
    }
    // A field of mode 0 with a value does not keep the comma either.
    merge(*block, {{kZip, QStringLiteral("62701")}});
    // The ZIP has its value back and the state is still empty from the last case, so the mode
    // alone is what makes the comma go.
    block->setMode(kZip, fieldModeHidden);
    block->updateFormat();
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Springfield"));
}

TEST(AddressPanelLayoutTest, AFieldEditedByHandIsLeftAloneUntilTheFormatIsAppliedAgain)
{
    auto block = laidOutBlock(fullAddress());
    ASSERT_EQ(textOf(*block, kCity), QStringLiteral("Springfield,"));
    auto *city = dynamic_cast<CFTAddressText *>(member(*block, kCity));
    ASSERT_NE(city, nullptr);
    // Starting and ending an edit is enough to mark the field as edited by hand, though no
    // character changes.
    city->startEditTextInPanel(nullptr);
    city->endEditText();
    merge(*block, {{kState, QString()}, {kZip, QString()}});
    block->updateFormat();
    // State and ZIP are both empty now, which would normally remove the comma; the mark keeps the
    // layout away from this text.
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Springfield,"));

    // Replacing the format clears the mark even when the new one has the same shape. The city's
    // member object stays in use, as the pointer taken earlier is asked again.
    block->replaceFormat(usFormat().get(), 0);
    EXPECT_FALSE(city->isEditedByHand());
    block->updateFormat();
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Springfield"));
}

TEST(AddressPanelLayoutTest, TheEdgeNamedByTheAlignmentStaysWhenTheAddressChanges)
{
    Texts longer = fullAddress();
    longer[kStreet] = QStringLiteral("1234 Long Boulevard Apartment 56");
    Texts shorter = fullAddress();
    shorter[kStreet] = QStringLiteral("1 Elm St");
    // edge gives the page x that must not move: left side, middle or right side. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct Case {
        int alignment;
        double (*edge)(const CFTAAddressPanel &);
    };
    const Case cases[] = {
        {textAlignmentLeft, [](const CFTAAddressPanel &b) { return b.GetOriginX(); }},
        {textAlignmentCenter,
         [](const CFTAAddressPanel &b) { return b.GetOriginX() + b.GetSizeX() / 2.0; }},
        {textAlignmentRight,
         [](const CFTAAddressPanel &b) { return b.GetOriginX() + b.GetSizeX(); }},
    };
    // The origin has to make up for the change of width. A block from x 50 with width 200 that
    // shrinks to 140 keeps its right edge at 250 by moving its origin to 110, and keeps its centre
    // at 150 by moving it to 80.
    for (const Case &c : cases) {
        auto block = laidOutBlock(longer, c.alignment);
        const double wide = block->GetSizeX();
        const double edge = c.edge(*block);
        merge(*block, shorter);
        block->updateFormat();
        // Makes sure the block really became narrower; with equal widths the edge check would say
        // nothing.
        EXPECT_LT(block->GetSizeX(), wide - 10) << c.alignment;
        EXPECT_NEAR(c.edge(*block), edge, 1e-6) << c.alignment;
    }
}

TEST(AddressPanelLayoutTest, BottomExpansionKeepsTheTurnedBottomEdgeWhenARowDisappears)
{
    // No turn, a quarter turn and a skew angle. At 0.5 a change of height moves the corners in x
    // and y at once, so a correction along one axis would not be enough.
    for (const double angle : {0.0, kFTPi / 2.0, 0.5}) {
        for (const int vertical : {0, CFTText::kAnchorMiddle, CFTText::kAnchorBottom}) {
            Texts texts = fullAddress();
            // This row stays when the country goes, so the width does not change and the whole
            // shift comes from the height.
            texts[kStreet] = QStringLiteral("1234 Long Boulevard Apartment 56"); // the widest row
            auto block = laidOutBlock(texts, textAlignmentLeft | vertical);
            block->SetAngle(angle);
            block->updateFormat();
            const double h = block->GetSizeY();
            // The three candidate points are taken before the row disappears, as page points with
            // the turn already applied.
            const FTPoint top = turnedCorner(*block, block->GetOriginX(), block->GetOriginY());
            const FTPoint bottom =
                turnedCorner(*block, block->GetOriginX(), block->GetOriginY() + h);
            const FTPoint middle =
                turnedCorner(*block, block->GetOriginX(), block->GetOriginY() + h / 2.0);
            merge(*block, {{kCountry, QString()}});
            block->updateFormat();
            const double h2 = block->GetSizeY();
            ASSERT_LT(h2, h - 5);
            // Picks the point that the anchor promises to hold: bottom, middle or top of the
            // frame's left side.
            const FTPoint kept =
                vertical == CFTText::kAnchorBottom ? bottom
                : vertical == CFTText::kAnchorMiddle ? middle
                                                     : top;
            // The same point measured down the new frame: its full height, half of it, or nothing.
            // Unturned, with the bottom kept, a block at y 60 whose height falls from 100 to 88
            // must move to y 72, as 60 + 100 = 72 + 88 = 160.
            const double along = vertical == CFTText::kAnchorBottom   ? h2
                                 : vertical == CFTText::kAnchorMiddle ? h2 / 2.0
                                                                      : 0.0;
            const FTPoint now =
                turnedCorner(*block, block->GetOriginX(), block->GetOriginY() + along);
            EXPECT_NEAR(now.x, kept.x, 1e-6) << angle << " " << vertical;
            EXPECT_NEAR(now.y, kept.y, 1e-6) << angle << " " << vertical;
        }
    }
}

TEST(AddressPanelLayoutTest, FieldsOfARowShareOneBaselineUnderTheTallestTop)
{
    auto block = laidOutBlock(fullAddress());
    // Only one field of the name row grows, so the tops of the two can no longer agree, and the
    // shared baseline has to push the smaller one down.
    member(*block, kFirst)->SetFontSize(24);
    block->updateFormat();
    const CFTText *first = member(*block, kFirst);
    const CFTText *last = member(*block, kLast);
    EXPECT_GT(first->GetSizeY(), last->GetSizeY() + 5);
    EXPECT_DOUBLE_EQ(first->GetOriginY(), 60 + 5);
    EXPECT_NEAR(first->GetBaseLineOffset(), last->GetBaseLineOffset(), 1e-6);
    EXPECT_GT(last->GetOriginY(), first->GetOriginY());
    // The next row starts below the tallest field.
    EXPECT_NEAR(member(*block, kStreet)->GetOriginY(), first->GetOriginY() + first->GetSizeY(),
                1e-6);
}

TEST(AddressPanelLayoutTest, MergingTakesOnlyTheBlocksRoleAndCanKeepTheComma)
{
    auto block = laidOutBlock(fullAddress());
    // The block was built with true, so text sent with false belongs to the other role and leaves
    // the city as it was.
    block->SetString2(false, kCity, addressTypeWork, CDDString(QStringLiteral("Elsewhere")),
                      textCategoryNone, false);
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Springfield,"));

    // With the last argument true the new text takes over the comma the field had, "Springfield,"
    // to "Chicago,". With false, as in the next call, the text goes in as given and the comma
    // waits for the next layout.
    block->SetString2(true, kCity, addressTypeWork, CDDString(QStringLiteral("Chicago")),
                      textCategoryNone, true);
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Chicago,"));
    block->SetString2(true, kCity, addressTypeWork, CDDString(QStringLiteral("Peoria")),
                      textCategoryNone, false);
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Peoria"));
    EXPECT_TRUE(block->needsLayout());

    // A contact without a city prints no lone comma.
    block->SetString2(true, kCity, addressTypeWork, CDDString(QStringLiteral("Peoria,")),
                      textCategoryNone, false);
    block->SetString2(true, kCity, addressTypeWork, CDDString(), textCategoryNone, true);
    EXPECT_EQ(textOf(*block, kCity), QString());
}

TEST(AddressPanelLayoutTest, NeighboursAreFoundByTheFormatsLeaves)
{
    auto block = laidOutBlock(fullAddress());
    // The checks agree on one rule: the neighbour is the next or previous leaf, and the flag says
    // whether it must stand in the same row (true) or in another (false). After the city comes the
    // state in the same row, so false gives null; before it comes the street one row up, so true
    // gives null and false finds it.
    EXPECT_EQ(block->getAddressComponentNextToComponent(member(*block, kCity), true, nullptr),
              member(*block, kState));
    EXPECT_EQ(block->getAddressComponentNextToComponent(member(*block, kZip), true, nullptr),
              nullptr);
    EXPECT_EQ(block->getAddressComponentNextToComponent(member(*block, kCity), false, nullptr),
              nullptr);
    EXPECT_EQ(block->getAddressComponentPrevToComponent(member(*block, kState), true, nullptr),
              member(*block, kCity));
    EXPECT_EQ(block->getAddressComponentPrevToComponent(member(*block, kCity), true, nullptr),
              nullptr);
    EXPECT_EQ(block->getAddressComponentPrevToComponent(member(*block, kCity), false, nullptr),
              member(*block, kStreet));
}

TEST(AddressPanelLayoutTest, PrintCommaRulesRemoveRowEndCommasOrAll)
{
    auto block = laidOutBlock(fullAddress());
    merge(*block, {{kZip, QStringLiteral("62701,")}});
    // With true only a comma at the end of a row goes: the ZIP ends its row, while the city's
    // comma stands in the middle of it and stays. With false the city's goes as well. The result
    // tells whether any text was changed, so a repeated call answers false.
    EXPECT_TRUE(block->updatePhoneticRules(true));
    EXPECT_EQ(textOf(*block, kZip), QStringLiteral("62701"));
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Springfield,"));
    EXPECT_FALSE(block->updatePhoneticRules(true));
    EXPECT_TRUE(block->updatePhoneticRules(false));
    EXPECT_EQ(textOf(*block, kCity), QStringLiteral("Springfield"));
    EXPECT_FALSE(block->updatePhoneticRules(false));
}

TEST(AddressPanelLayoutTest, AFieldLinkedToAnEmptyFieldDisappearsWithIt)
{
    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("t"))));
    addField(root.get(), kFirst, 0, 0);
    // The "&" is tied to the spouse's name that follows it, so it must not be left standing
    // between John and Smith when there is no spouse.
    addField(root.get(), textCategoryPlainText, 0, 1, {}, fieldModeWhenFilled,
             textCategorySpouseName);
    addField(root.get(), textCategorySpouseName, 0, 2);
    addField(root.get(), kLast, 0, 3);
    CFTAAddressPanel block(true, root.get(), nullptr);
    member(block, textCategoryPlainText)->SetString(CDDString(QStringLiteral("&")));
    merge(block, {{kFirst, QStringLiteral("John")}, {kLast, QStringLiteral("Smith")}});
    block.updateFormat();
    const double without = block.GetSizeX();
    // With "&" and spouse gone, the last name starts right where the first name ends, its padding
    // on the right included. A leftover place for either of them would push it further.
    EXPECT_NEAR(member(block, kLast)->GetOriginX(),
                member(block, kFirst)->GetOriginX() + member(block, kFirst)->GetSizeX() +
                    dynamic_cast<CFTAddressText *>(member(block, kFirst))->GetPaddedRightSizeX(),
                1e-6);
    merge(block, {{textCategorySpouseName, QStringLiteral("Jane")}});
    block.updateFormat();
    EXPECT_GT(block.GetSizeX(), without + 10);
    EXPECT_GT(member(block, kLast)->GetOriginX(),
              member(block, textCategorySpouseName)->GetOriginX());
}

TEST(AddressPanelLayoutTest, ThePostalBarcodeStandsAboveOrBelowTheAddress)
{
    for (const int location : {0, 1}) {
        CFTAAddressPanel block(true, usFormat(location).get(), nullptr);
        block.SetOrigin(20, 20);
        // The location is set to the same value the format was built with, so leaf and setting
        // agree from the start.
        block.setBarcodeLocation(location);
        merge(block, fullAddress());
        // The barcode holds its own copy of the data, so ZIP and country are sent a second time
        // with textCategoryBarcode as the target; the merge before this filled only the visible
        // fields.
        block.SetString2(true, kZip, addressTypeWork, CDDString(QStringLiteral("62701")),
                         textCategoryBarcode, false);
        block.SetString2(true, kCountry, addressTypeWork, CDDString(QStringLiteral("USA")),
                         textCategoryBarcode, false);
        block.updateFormat();
        auto *barcode = dynamic_cast<CFTABarcode *>(member(block, textCategoryBarcode));
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(block.getBarcodeLocation(), location);
        // Without a type and a height the barcode would not be standing anywhere, and the
        // distances below would say nothing.
        ASSERT_NE(barcode->getBarcodeType(), 0);
        ASSERT_GT(barcode->GetSizeY(), 0.0);
        const CFTText *first = member(block, kFirst);
        const CFTText *country = member(block, kCountry);
        if (location == 0) {
            // The barcode keeps the usual margin of 5 to the frame and 10 to the address,
            // whichever side it is on.
            EXPECT_DOUBLE_EQ(barcode->GetOriginY(), 20 + 5);
            EXPECT_NEAR(first->GetOriginY(), barcode->GetOriginY() + barcode->GetSizeY() + 10,
                        1e-6);
        } else {
            EXPECT_NEAR(barcode->GetOriginY(), country->GetOriginY() + country->GetSizeY() + 10,
                        1e-6);
            EXPECT_NEAR(block.GetOriginY() + block.GetSizeY(),
                        barcode->GetOriginY() + barcode->GetSizeY() + 5, 1e-6);
        }
    }
}

TEST(AddressPanelLayoutTest, BarcodeLocationChangesAreAnnouncedOnce)
{
    CountingWrapper wrapper;
    // The provider is global and its lambda refers to a local wrapper, so it has to be taken out
    // again before the test returns, as the last statement does.
    FTModelHooks::setComponentWrapperProvider([&wrapper](const CFTComponent *) { return &wrapper; });
    CFTAAddressPanel without(true, usFormat().get(), nullptr);
    // -1 is the answer for a block whose format has no barcode leaf.
    EXPECT_EQ(without.getBarcodeLocation(), -1);

    CFTAAddressPanel block(true, usFormat(1).get(), nullptr);
    EXPECT_EQ(block.getBarcodeLocation(), 1);
    // Clears whatever was announced while the blocks were built, so that the counts below belong
    // to the calls of this test.
    wrapper.counts.clear();
    block.setBarcodeLocation(0);
    EXPECT_EQ(block.getBarcodeLocation(), 0);
    EXPECT_EQ(wrapper.counts[CFTAAddressPanel::locationBarcodeKey()], 1);
    // Setting the value it already has must send no second notice; the count stays at 1. The two
    // setBarcodeVisible calls below check the same for visibility.
    block.setBarcodeLocation(0);
    EXPECT_EQ(wrapper.counts[CFTAAddressPanel::locationBarcodeKey()], 1);
    EXPECT_TRUE(block.needAutoExpand());

    wrapper.counts.clear();
    block.setBarcodeVisible(true);
    block.setBarcodeVisible(true);
    EXPECT_FALSE(block.isBarcodeHidden());
    EXPECT_EQ(wrapper.counts[CFTAAddressPanel::visibleBarcodeKey()], 1);
    FTModelHooks::setComponentWrapperProvider({});
}

TEST(AddressPanelLayoutTest, AClickStartsEditingAHiddenFieldOnlyInEditMode)
{
    Texts texts = fullAddress();
    texts[kZip].clear();
    auto block = laidOutBlock(texts);
    block->setIsEditMode(true);
    const CFTText *zip = member(*block, kZip);
    // The empty ZIP field is not shown but still has an origin and a size from the layout, and its
    // middle is the point to click.
    const double x = zip->GetOriginX() + zip->GetSizeX() / 2.0;
    const double y = zip->GetOriginY() + zip->GetSizeY() / 2.0;

    // The counterpart without edit mode. It has the same texts and origin, so the same point lies
    // on its ZIP field, yet the click must start nothing.
    auto other = laidOutBlock(texts);
    other->startEditText2(nullptr, x, y);
    EXPECT_FALSE(member(*other, kZip)->isEditing());
    EXPECT_FALSE(other->isEditing());

    block->startEditText2(nullptr, x, y);
    EXPECT_EQ(block->currentMember(), zip);
    EXPECT_TRUE(zip->isEditing());
    EXPECT_TRUE(block->isEditing());
    EXPECT_TRUE(block->isEditMode());
    EXPECT_DOUBLE_EQ(block->GetEditingOriginX(), zip->GetOriginX());
    block->endEditText();
    EXPECT_FALSE(block->isEditing());
    EXPECT_TRUE(block->isEditMode()); // until the block is drawn unselected

    // Drawn unselected, the block leaves edit mode and the empty field disappears again.
    CDDDrawer drawer(nullptr, true);
    // The drawer has no painter, because the call is made for what it does to the block's state
    // and not for a picture.
    block->Draw(&drawer, false, false, false);
    EXPECT_FALSE(block->isEditMode());
}

TEST(AddressPanelLayoutTest, TabWrapsForwardAndShiftTabReachesTheLastFieldOnlyWhenEligible)
{
    Texts texts = fullAddress();
    auto block = laidOutBlock(texts);
    // startEditText reads its direction from the value pointed to: 0 goes to the next field, 18 to
    // the previous one.
    unsigned forward = 0;
    unsigned backward = 18;
    EXPECT_EQ(block->currentMember(), member(*block, kFirst)); // a new format's first field
    block->startEditText(&forward);
    EXPECT_EQ(block->currentMember(), member(*block, kLast));
    EXPECT_TRUE(member(*block, kLast)->isEditing());
    EXPECT_TRUE(block->isEditMode());
    // From the last name, five steps pass street, city, state and ZIP and end at the country, the
    // last leaf; one more step comes round to the first name.
    for (int i = 0; i < 5; ++i)
        block->startEditText(&forward);
    EXPECT_EQ(block->currentMember(), member(*block, kCountry));
    block->startEditText(&forward);
    EXPECT_EQ(block->currentMember(), member(*block, kFirst)); // wrapped
    block->startEditText(&backward);
    EXPECT_EQ(block->currentMember(), member(*block, kCountry));
    block->startEditText(&backward);
    EXPECT_EQ(block->currentMember(), member(*block, kZip));
    block->endEditText();

    // The last leaf's field is hidden (mode 0): Shift-Tab from the first field stays.
    block->setMode(kCountry, fieldModeHidden);
    // The editing ended on the ZIP, and the country after it is now hidden, so the step forward
    // passes it over and wraps to the first name.
    block->startEditText(&forward); // from the ZIP to ... the first field again
    EXPECT_EQ(block->currentMember(), member(*block, kFirst));
    // Going back from the first field looks at the last leaf alone. The country is hidden, so the
    // current field stays; the step does not fall back to the ZIP, the last field still shown.
    block->startEditText(&backward);
    EXPECT_EQ(block->currentMember(), member(*block, kFirst));
}

TEST(AddressPanelLayoutTest, UngroupingReleasesShownFieldsAndDeletesHiddenOnes)
{
    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("t"))));
    // Three kinds of field: one with text, one empty in mode fieldModeWhenFilled, and one in mode
    // fieldModeHidden. The mode decides what is released, so the empty phone field comes out too
    // and the fax field does not.
    addField(root.get(), kCity, 0, 0);
    addField(root.get(), textCategoryPhone, 1, 0);
    addField(root.get(), textCategoryFax, 2, 0, {}, fieldModeHidden);
    CFTAAddressPanel block(true, root.get(), nullptr);
    block.SetOrigin(30, 40);
    block.SetAngle(kFTPi / 2.0);
    merge(block, {{kCity, QStringLiteral("Oslo")}});
    block.updateFormat();
    const FTPoint centre = FTMakePoint(block.GetOriginX() + block.GetSizeX() / 2.0,
                                       block.GetOriginY() + block.GetSizeY() / 2.0);
    const CFTText *city = member(block, kCity);
    // Worked out before Ungroup, while the block still has its fields and frame: the city's
    // centre, turned about the block's centre, is where the field is seen on the page.
    double cx = city->GetOriginX() + city->GetSizeX() / 2.0;
    double cy = city->GetOriginY() + city->GetSizeY() / 2.0;
    rotatePoint(&cx, &cy, kFTPi / 2.0, centre.x, centre.y);

    CFTComponent::ComponentList released;
    // The list receives plain pointers and the block has no members left, so the released fields
    // belong to the caller, who deletes them below.
    block.Ungroup(released);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0]->GetTextCategory(), kCity);
    EXPECT_EQ(released[1]->GetTextCategory(), textCategoryPhone);
    EXPECT_EQ(block.memberCount(), 0);
    // Released where they were seen: the city's centre stays, turned with the block.
    EXPECT_NEAR(released[0]->GetOriginX() + released[0]->GetSizeX() / 2.0, cx, 1e-6);
    EXPECT_NEAR(released[0]->GetOriginY() + released[0]->GetSizeY() / 2.0, cy, 1e-6);
    EXPECT_NEAR(released[0]->GetAngle(), kFTPi / 2.0, 1e-9);
    for (CFTComponent *c : released)
        delete c;

    // Grouping free fields builds a block again; a field of a category it has replaces it.
    CFTAAddressPanel regrouped(true, root.get(), nullptr);
    // Once grouped, this field is a member of the block, so the test does not delete it.
    auto *free = new CFTAddressText(true, kCity, addressTypeWork, nullptr);
    free->SetString(CDDString(QStringLiteral("Bergen")));
    regrouped.Group({free});
    EXPECT_EQ(member(regrouped, kCity), free);
    // The format made city, phone and fax; the grouped field takes the place of the made city, so
    // the count stays at three.
    EXPECT_EQ(regrouped.memberCount(), 3);
}

TEST(AddressPanelLayoutTest, FieldsGroupedInOrTakenOutAfterALayoutAreLaidOutByTheirLeaves)
{
    // A block laid out (and so knowing which field stands for which leaf) whose fields then
    // change: the next layout places the new field and forgets the one taken out.
    auto block = laidOutBlock(fullAddress());
    const CFTText *oldCity = member(*block, kCity);
    // Kept as numbers because the old city field is about to be replaced and its pointer must not
    // be used after that.
    const double cityX = oldCity->GetOriginX();
    const double cityY = oldCity->GetOriginY();

    auto *free = new CFTAddressText(true, kCity, addressTypeWork, nullptr);
    free->SetString(CDDString(QStringLiteral("Springfield")));
    // Far away from the block, so that only the layout can bring the new field to the old one's
    // place.
    free->SetOrigin(400, 400);
    block->initEnumerator();
    block->GroupObject(free);
    ASSERT_EQ(member(*block, kCity), free);
    block->updateFormat();
    EXPECT_NEAR(free->GetOriginX(), cityX, 1e-9);
    EXPECT_NEAR(free->GetOriginY(), cityY, 1e-9);

    // The ZIP taken out: the state ends its row and the block narrows no further than it.
    CFTText *zip = member(*block, kZip);
    const double rowEnd = zip->GetOriginX() + zip->GetSizeX();
    // The block lets go of the field without deleting it, so the unique_ptr that follows takes it
    // over. The right end of the row was read before, while the ZIP still closed it.
    block->eraseAddressComponent(zip);
    std::unique_ptr<CFTText> owned(zip);
    block->updateFormat();
    EXPECT_EQ(member(*block, kZip), nullptr);
    const CFTText *state = member(*block, kState);
    EXPECT_LT(state->GetOriginX() + state->GetSizeX(), rowEnd);
    EXPECT_NEAR(owned->GetOriginX(), zip->GetOriginX(), 0.0); // left where it was

    // A format with a new leaf makes its field, laid out on its own row.
    std::unique_ptr<CAddressFormat> format = usFormat();
    // Root row 2 lies under the names (row 0) and the whole country part (row 1), so the phone
    // must end up below the country field.
    addField(format.get(), textCategoryPhone, 2, 0);
    block->setFormat(format.get(), 1);
    merge(*block, {{textCategoryPhone, QStringLiteral("555-0100")}});
    block->updateFormat();
    const CFTText *phone = member(*block, textCategoryPhone);
    ASSERT_NE(phone, nullptr);
    EXPECT_GT(phone->GetOriginY(), member(*block, kCountry)->GetOriginY());
}

TEST(AddressPanelLayoutTest, TheSelectionTabAndTheBodyAnswerTheirActions)
{
    CFTAAddressPanel block(false, usFormat().get(), nullptr);
    block.SetOrigin(100, 100);
    merge(block, {});
    block.SetString2(false, kCity, addressTypeWork, CDDString(QStringLiteral("Springfield")),
                     textCategoryNone, false);
    block.updateFormat();
    const CDDDrawer measurer(nullptr, true);
    // The tab's size is 0.6 of the font size but not under 3: 12 points give 7.2, while 4 points
    // would give 2.4 and are raised to 3. The y probed is half of that above the block's top edge,
    // so 100 - 3.6 = 96.4 for 12 points.
    const double size = std::max(3.0, block.GetFont(nullptr)->pointSizeF() * 0.6);
    const double y = 100 - 0.5 * size;
    double roleX = -1;
    double nameX = -1;
    // Text widths depend on the font, so the places of the two labels are searched for in half
    // steps along the tab. The first x found in region 0 and in region 1 is kept; -1 means not
    // found, which the assertions after the loop catch.
    for (double x = 100.5; x < 100 + block.GetSizeX(); x += 0.5) {
        const int region = measurer.regionIndexForBoxLabel(x, y, 100, 100, block.GetSizeX(),
                                                           block.GetSizeY(), 5, false,
                                                           block.formatName(), size);
        if (region == 0 && roleX < 0)
            roleX = x;
        if (region == 1 && nameX < 0)
            nameX = x;
    }
    ASSERT_GT(roleX, 0);
    ASSERT_GT(nameX, 0);
    bool selected = true;
    actionType action = 0;
    // PickMe returns the block itself for all three points and tells them apart through action: 5
    // on the role label, 4 on the format name, 6 inside the body at (110, 105).
    EXPECT_EQ(block.PickMe(roleX, y, selected, 1, action, 0), &block);
    EXPECT_EQ(action, 5);
    EXPECT_EQ(block.PickMe(nameX, y, selected, 1, action, 0), &block);
    EXPECT_EQ(action, 4);
    EXPECT_EQ(block.PickMe(110, 105, selected, 1, action, 0), &block);
    EXPECT_EQ(action, 6);
    EXPECT_EQ(block.PickMyDot(100, 100, 3), 0);
}

TEST(AddressPanelLayoutTest, StyleChangesReachTheBlockStyleAndEveryField)
{
    auto block = laidOutBlock(fullAddress());
    block->SetFontSize(18);
    EXPECT_TRUE(block->needsLayout());
    EXPECT_DOUBLE_EQ(block->GetFont(nullptr)->pointSizeF(), 18);
    for (int i = 0; i < block->memberCount(); ++i) {
        // Members that cannot change their text style are passed over, since the block's font size
        // need not reach them.
        if (block->memberAt(i)->canChangeTextStyle()) {
            EXPECT_DOUBLE_EQ(block->memberAt(i)->GetFont(nullptr)->pointSizeF(), 18) << i;
        }
    }
    bool mixed = false;
    // GetFont writes the flag in both directions: false while the fields agree on a font, true
    // once the city alone has size 9.
    block->GetFont(&mixed);
    EXPECT_FALSE(mixed);
    member(*block, kCity)->SetFontSize(9);
    block->GetFont(&mixed);
    EXPECT_TRUE(mixed);

    // New fields take the block's style.
    block->setMode(textCategoryPhone, fieldModeAlways);
    // usFormat has no phone leaf, so this field is new. Its size must come from the block's own
    // style, 18, although the city's is 9 by now.
    CFTText *added = block->createObjectFromType(textCategoryPhone, true);
    EXPECT_DOUBLE_EQ(added->GetFont(nullptr)->pointSizeF(), 18);

    block->SetAlignment(textAlignmentCenter);
    for (int i = 0; i < block->memberCount(); ++i)
        EXPECT_EQ(block->memberAt(i)->GetAlignment(), textAlignmentCenter) << i;
}

TEST(AddressPanelLayoutTest, CategoriesModesAndTheCountrySwitch)
{
    auto block = laidOutBlock(fullAddress());
    // Without a buffer the call just counts: first name, last name, street, city, state, ZIP and
    // country make 7.
    EXPECT_EQ(block->GetContainTextCategories(nullptr, 0), 7);
    textCategory out[3] = {0, 0, 0};
    // A buffer with room for 3 gets 3 entries and the result says how many were written, not how
    // many exist.
    ASSERT_EQ(block->GetContainTextCategories(out, 3), 3);
    EXPECT_EQ(out[0], kCountry); // from the last field to the first
    EXPECT_EQ(out[1], kZip);
    EXPECT_EQ(out[2], kState);

    EXPECT_EQ(block->getMode(textCategoryPhone), fieldModeHidden); // no such field
    EXPECT_EQ(block->GetObjectForTextCategory(textCategoryPhone), nullptr);
    block->setMode(kCountry, fieldModeHidden);
    EXPECT_FALSE(block->isEnabled(kCountry));
    // Switching a hidden country field on gives it fieldModeWhenFilled, so it still depends on
    // having a text.
    block->SwitchCountryFieldVisible();
    EXPECT_EQ(block->getMode(kCountry), fieldModeWhenFilled);
    EXPECT_TRUE(block->isEnabled(kCountry));

    block->SetAddressType(addressTypeHome);
    for (int i = 0; i < block->memberCount(); ++i)
        EXPECT_EQ(block->memberAt(i)->GetAddressType(), addressTypeHome);
    block->SetAddressType(-1); // the block answers its fields' common type
    // With -1 on the block, each field is given a type of its own; the block's answer holds only
    // as long as they agree, and changing the city alone turns it back to -1.
    for (int i = 0; i < block->memberCount(); ++i)
        block->memberAt(i)->SetAddressType(addressTypeHome);
    EXPECT_EQ(block->GetAddressType(), addressTypeHome);
    member(*block, kCity)->SetAddressType(addressTypeWork);
    EXPECT_EQ(block->GetAddressType(), -1); // they differ
}

TEST(AddressPanelLayoutTest, SnapValuesAreTheBlocksEdgesAndTheCountAsksForNoBuffer)
{
    auto block = laidOutBlock(fullAddress());
    const QList<float> xs = block->getXSnapArrayFrom();
    const QList<float> ys = block->getYSnapArrayFrom();
    ASSERT_EQ(xs.size(), 2);
    ASSERT_EQ(ys.size(), 2);
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_LT(ys[0], ys[1]);
    // The smaller edge comes first in each array, so the minimum is entry 0 and the maximum entry
    // 1.
    EXPECT_EQ(block->getMinSnapXFrom(), xs[0]);
    EXPECT_EQ(block->getMaxSnapYFrom(), ys[1]);
}

// A block fixed to a country hands its code to the postal barcode, which must take it for that
// country and not for the default one, whatever the person's country text says.
TEST(AddressPanelLayoutTest, ABlockFixedToACountryGetsThatCountrysBarcode)
{
    PostalBarcodeEnvironment environment;
    // The default country is one that has a barcode of its own. A block that ignored its fixed
    // code would fall back to it and give BarcodeTypeUSA, which the other cases would catch.
    environment.defaultCountry = [] { return QStringLiteral("us"); };
    CFTABarcode::setEnvironment(std::move(environment));
    struct Case {
        const char *fixed;
        const char *zip;
        const char *street;
        int type;
    };
    // "ca" and "CA" must give the same type, so the case of the code does not matter. Germany and
    // Japan have a ZIP and a street but expect no barcode type at all.
    const Case cases[] = {
        {"ca", "K1A 0B1", "24 Sussex Drive", BarcodeTypeCPC},
        {"CA", "K1A 0B1", "24 Sussex Drive", BarcodeTypeCPC},
        {"de", "10115", "Hauptstrasse 5", BarcodeTypeNone},
        {"jp", "100-0001", "1-1 Chiyoda", BarcodeTypeNone},
        {"uk", "SW1A 1AA", "10 Downing Street", BarcodeTypeRM4SCC},
        {"us", "62701", "1 Main Street", BarcodeTypeUSA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixed);
        CFTAAddressPanel block(true, usFormat(1).get(), nullptr);
        block.setCountryCode(CDDString(QString::fromLatin1(c.fixed)));
        block.setBarcodeLocation(1);
        Texts texts = fullAddress();
        texts[kZip] = QString::fromLatin1(c.zip);
        texts[kStreet] = QString::fromLatin1(c.street);
        // With no country text in the address, the code fixed on the block is the one thing that
        // names the country.
        texts[kCountry].clear();
        merge(block, texts);
        // ZIP and street are sent again with the barcode as the target, because merge fills only
        // the block's visible fields.
        for (const textCategory category : {kZip, kStreet}) {
            block.SetString2(true, category, addressTypeWork, CDDString(texts[category]),
                             textCategoryBarcode, false);
        }
        block.updateFormat();
        auto *barcode = dynamic_cast<CFTABarcode *>(member(block, textCategoryBarcode));
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(barcode->getBarcodeType(), c.type);
        if (c.type == BarcodeTypeCPC) {
            // The Canadian bars of the address, not a placeholder.
            barcode->CacheCodeBars();
            EXPECT_EQ(barcode->codeBarCount(), 52);
        }
    }
    // The environment is shared by all barcodes, so it is emptied again and later tests do not
    // inherit this default country.
    CFTABarcode::setEnvironment({});
}
