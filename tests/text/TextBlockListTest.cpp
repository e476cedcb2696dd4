// The rich-text block's lists: markers of each list type, the list tab stops (the paragraph's
// own stops move once), retyping a list from any of its items, paragraphs typed inside a list,
// the marker after a final line break, removing a marker-only paragraph, and the editor's
// delegate being left as it was.
#include "CDDTextBlock.h"
#include "ParagraphStyle.h"
#include "TextContainer.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

using lw::AttributedString;
using lw::CDDTextBlock;
using lw::ParagraphStyle;
using lw::TextListValue;
namespace A = lw::TextAttribute;
using RangeTextBlockList = AttributedString::Range;
using lwtest::FakeEditor;

namespace {

// Applies list types through SetListType and reads the result back from the block's text,
// attributes and paragraph styles. Markers are real characters: item "a" becomes tab, "1.", tab,
// "a", so offsets in later selections must count them. With no editor attached the call works on
// the whole text; between startEditing and endEditing it starts from the fake editor's selection,
// which has to be set first. The delegate here counts edit notifications, to show that list
// changes raise none.
struct RecordingDelegate : lw::TextStorageDelegate {
    int calls = 0;
    void textStorageDidProcessEditing(lw::TextStorage &) override { ++calls; }
};

// Without a style the text carries the plain font attributes, and no list attribute in either
// case.
AttributedString plain(const QString &text, const ParagraphStyle *style = nullptr)
{
    return AttributedString(text, style ? lwtest::paragraphAttributes(*style)
                                        : lwtest::fontAttributes());
}

// Where no paragraph style is set, the variant converts to a default ParagraphStyle, so callers
// check the number of tab stops before indexing them.
ParagraphStyle styleAt(const CDDTextBlock &block, qsizetype pos)
{
    return block.textStorage()->attribute(A::Paragraph, pos).value<ParagraphStyle>();
}

// A stop without the option reads as false, which tells the paragraph's own stops from those added
// for a list.
bool isListTab(const ParagraphStyle::TabStop &tab)
{
    return tab.options.value(A::TextListTabOption).toBool();
}

QString text(const CDDTextBlock &block)
{
    return block.getString().getData();
}

// The expected string is the complete text after listing the three paragraphs a, b and c.
struct MarkerCase {
    int type;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MarkerCase.
void PrintTo(const MarkerCase &c, std::ostream *os)
{
    *os << "list type " << c.type;
}

class TextBlockListMarkers : public ::testing::TestWithParam<MarkerCase>
{
};

TEST_P(TextBlockListMarkers, EveryParagraphGetsItsMarkerWithListTabsAndIndent)
{
    CDDTextBlock block(200, 200);
    const AttributedString source = plain(QStringLiteral("a\nb\nc"));
    block.setAttributedString(&source);
    block.SetListType(GetParam().type);

    EXPECT_EQ(text(block), GetParam().expected);
    EXPECT_EQ(block.GetListType(), GetParam().type);
    const QList<lw::TextStorage::Paragraph> paragraphs =
        lw::TextStorage::paragraphs(text(block));
    ASSERT_EQ(paragraphs.size(), 3);
    for (const lw::TextStorage::Paragraph &p : paragraphs) {
        // The whole marker carries the list; the item's letter does not.
        RangeTextBlockList marker;
        // The last argument receives the range over which the attribute runs, here the extent of
        // one marker.
        ASSERT_TRUE(block.textStorage()->attribute(A::TextList, p.start, &marker).isValid());
        EXPECT_EQ(marker.location, p.start);
        // The content length leaves out the line break: for type 1 an item has 5 characters and
        // its marker the first 4.
        EXPECT_EQ(marker.length, p.contentLength - 1);
        const ParagraphStyle style = styleAt(block, p.start + p.contentLength - 1);
        ASSERT_GE(style.tabStops.size(), 2);
        EXPECT_EQ(style.tabStops[0].location, 10.0);
        EXPECT_EQ(style.tabStops[1].location, 35.0);
        EXPECT_TRUE(isListTab(style.tabStops[0]));
        EXPECT_TRUE(isListTab(style.tabStops[1]));
        // The marker sits at stop 10 and the item's text at stop 35, so wrapped lines indented to
        // 35 line up with the text.
        EXPECT_EQ(style.headIndent, 35.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, TextBlockListMarkers,
    ::testing::Values(MarkerCase{1, QStringLiteral("\t1.\ta\n\t2.\tb\n\t3.\tc")},
                      MarkerCase{2, QStringLiteral("\tA.\ta\n\tB.\tb\n\tC.\tc")},
                      MarkerCase{3, QStringLiteral("\t\u2022\ta\n\t\u2022\tb\n\t\u2022\tc")},
                      MarkerCase{4, QStringLiteral("\t-\ta\n\t-\tb\n\t-\tc")}));

TEST(TextBlockList, WhileEditingOnlyTheSelectedParagraphsBecomeItems)
{
    CDDTextBlock block(200, 200);
    const AttributedString source = plain(QStringLiteral("a\nb\n\nc"));
    block.setAttributedString(&source);
    FakeEditor editor;
    block.startEditing(&editor);
    // Offsets 3 to 5 hold the break after "b", the break of the empty line and "c". Touching only
    // a paragraph's line break is enough to make it an item.
    editor.selection = {3, 3}; // from "b" into "c", over an empty line
    block.SetListType(1);

    // "a" stays as it was; the empty line is an item too.
    EXPECT_EQ(text(block), QStringLiteral("a\n\t1.\tb\n\t2.\t\n\t3.\tc"));
    // The text now has 18 characters, so the caret stands at 18 with nothing selected.
    EXPECT_EQ(editor.selection, (RangeTextBlockList{text(block).size(), 0})) << "the caret follows the items";
    EXPECT_EQ(block.GetListType(), 1);
    block.endEditing();
}

TEST(TextBlockList, OwnTabStopsMoveOnceWhateverHowOftenAListIsApplied)
{
    ParagraphStyle style;
    style.tabStops = {{100.0, ParagraphStyle::TabStop::LeftTab, {}}};
    CDDTextBlock block(200, 200);
    const AttributedString source = plain(QStringLiteral("item"), &style);
    block.setAttributedString(&source);

    block.SetListType(1);
    ParagraphStyle listed = styleAt(block, 0);
    ASSERT_EQ(listed.tabStops.size(), 3);
    // The two list stops come first and the paragraph's own stop third, moved by 45 from 100 to
    // 145.
    EXPECT_EQ(listed.tabStops[2].location, 145.0);

    block.SetListType(0);
    EXPECT_EQ(text(block), QStringLiteral("item"));
    EXPECT_EQ(block.GetListType(), 0);

    block.SetListType(1);
    EXPECT_EQ(text(block), QStringLiteral("\t1.\titem"));
    listed = styleAt(block, 0);
    ASSERT_EQ(listed.tabStops.size(), 3) << "the list tab stops are not added twice";
    // A second shift would give 190.
    EXPECT_EQ(listed.tabStops[2].location, 145.0);
}

TEST(TextBlockList, RetypingFromOneItemChangesEveryMarkerOfTheList)
{
    CDDTextBlock block(200, 200);
    const AttributedString source = plain(QStringLiteral("a\nb\nc"));
    block.setAttributedString(&source);
    block.SetListType(1);

    FakeEditor editor;
    block.startEditing(&editor);
    // Item 1 with its line break takes offsets 0 to 5, so 7 lies in the marker of item 2. Items 1
    // and 3 are outside the selection and must change as well.
    editor.selection = {7, 0}; // inside item 2
    block.SetListType(3);
    block.endEditing();

    EXPECT_EQ(text(block), QStringLiteral("\t\u2022\ta\n\t\u2022\tb\n\t\u2022\tc"));
    EXPECT_EQ(block.GetListType(), 3);
}

TEST(TextBlockList, RetypingWithAParagraphOfNoListSelectedKeepsItsText)
{
    CDDTextBlock block(200, 200);
    const AttributedString intro = plain(QStringLiteral("intro\n"));
    const AttributedString items = plain(QStringLiteral("a\nb"));
    block.setAttributedString(&items);
    block.SetListType(1);
    // The intro goes in after the list is made, so it carries no list attribute.
    block.textStorage()->replaceCharacters({0, 0}, intro);
    ASSERT_EQ(text(block), QStringLiteral("intro\n\t1.\ta\n\t2.\tb"));

    FakeEditor editor;
    block.startEditing(&editor);
    // Covers offsets 2 to 9, and item 1 starts at 6. Since the selection reaches an existing list,
    // that list is retyped and the intro is not turned into an item.
    editor.selection = {2, 8}; // from "intro" into item 1
    block.SetListType(2);
    block.endEditing();

    EXPECT_EQ(text(block), QStringLiteral("intro\n\tA.\ta\n\tB.\tb"));
}

TEST(TextBlockList, AParagraphTypedInsideTheListBecomesAnItem)
{
    CDDTextBlock block(200, 200);
    const AttributedString items = plain(QStringLiteral("a\nb"));
    block.setAttributedString(&items);
    block.SetListType(1);
    // "new" typed as its own paragraph between items 1 and 2.
    block.textStorage()->replaceCharacters({6, 0}, plain(QStringLiteral("new\n")));

    FakeEditor editor;
    block.startEditing(&editor);
    editor.selection = {1, 0};
    // Applying the same type again renumbers: the new paragraph takes 2 and "b" moves from 2 to 3.
    block.SetListType(1);
    block.endEditing();

    EXPECT_EQ(text(block), QStringLiteral("\t1.\ta\n\t2.\tnew\n\t3.\tb"));
}

TEST(TextBlockList, FinalLineBreakShowsTheNextMarkerWhichTypeNoneRemoves)
{
    CDDTextBlock block(200, 200);
    const AttributedString items = plain(QStringLiteral("a\nb\n"));
    block.setAttributedString(&items);
    block.SetListType(1);
    // Without an editor the empty paragraph after the final break gets no marker; the same call
    // made while editing adds one.
    ASSERT_EQ(text(block), QStringLiteral("\t1.\ta\n\t2.\tb\n"));

    FakeEditor editor;
    block.startEditing(&editor);
    editor.selection = {0, 0};
    block.SetListType(1); // renumbers
    EXPECT_EQ(text(block), QStringLiteral("\t1.\ta\n\t2.\tb\n\t3.\t"));

    // The last paragraph is nothing but a marker of the list: type 0 deletes it.
    editor.selection = {text(block).size(), 0};
    block.SetListType(0);
    block.endEditing();
    // Only the marker "3." goes. The break before it stays, and so do the markers of the other two
    // items.
    EXPECT_EQ(text(block), QStringLiteral("\t1.\ta\n\t2.\tb\n"));
}

TEST(TextBlockList, TheStorageDelegateIsPutBackOnEveryPath)
{
    CDDTextBlock block(200, 200);
    RecordingDelegate delegate;
    block.textStorage()->setDelegate(&delegate);
    const AttributedString source = plain(QStringLiteral("a\nb"));
    block.setAttributedString(&source);
    // Taken after the text is set, so notifications from that step are not counted against the
    // list edits.
    const int before = delegate.calls;

    // Four paths in turn: nothing to remove, a new list, a retyped list and a removed one.
    for (const int type : {0, 1, 3, 0}) {
        block.SetListType(type);
        EXPECT_EQ(block.textStorage()->delegate(), &delegate) << type;
    }
    EXPECT_EQ(delegate.calls, before) << "the list edits are not reported to the editor";
    // The delegate is declared after the block and destroyed before it, so the storage must not
    // keep pointing at it.
    block.textStorage()->setDelegate(nullptr);
}

TEST(TextBlockList, ParagraphRangesOfCaretsAndEmptyText)
{
    CDDTextBlock block(200, 200);
    // Empty text still yields one range, of length zero, rather than an empty list.
    EXPECT_EQ(block.paragraphsRangeForRange({0, 0}), (QList<RangeTextBlockList>{{0, 0}}));
    const AttributedString source = plain(QStringLiteral("ab\ncd"));
    block.setAttributedString(&source);
    // A paragraph's range includes its line break, so "ab" gives length 3.
    EXPECT_EQ(block.paragraphsRangeForRange({1, 0}), (QList<RangeTextBlockList>{{0, 3}}));
    // Offsets 2 and 3 are the first line's break and "c", so both paragraphs come back whole, each
    // as its own range.
    EXPECT_EQ(block.paragraphsRangeForRange({2, 2}), (QList<RangeTextBlockList>{{0, 3}, {3, 2}}));
    // The caret at the very end: the last paragraph.
    EXPECT_EQ(block.paragraphsRangeForRange({5, 0}), (QList<RangeTextBlockList>{{3, 2}}));
}

} // namespace
