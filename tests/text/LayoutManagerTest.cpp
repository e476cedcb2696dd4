// The layout engine: lines broken at the container's width, alignment and spacing read from the
// laid-out line fragments, text flowing through a chain of containers, the container numbering,
// the typesetter that ignores the space after a paragraph for the width, the highlighted
// merge field, and resized containers (kept lines or a new layout, as a fresh layout gives).
#include "CCATSTypesetter.h"
#include "CCLayoutManager.h"
#include "TextContainer.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using lw::AttributedString;
using lw::CCLayoutManager;
using lw::ParagraphStyle;
using lw::TextContainer;
using lw::TextStorage;
using Range = AttributedString::Range;

namespace {

constexpr double kEps = 1e-6;
// Qt places glyphs in 1/64 units; a few roundings add up.
constexpr double kQtLayoutManager = 1.0 / 32.0;

QFont mono()
{
    return lwtest::dejaVu(10.0, QStringLiteral("DejaVu Sans Mono"));
}

// A storage, a layout manager and one container of the given size.
struct Laid {
    explicit Laid(const AttributedString &text, QSizeF size = {1.0e6, 1.0e6}, double padding = 0.0)
        : storage(text), container(std::make_shared<TextContainer>(size))
    {
        container->setLineFragmentPadding(padding);
        manager.addTextContainer(container);
        manager.setTextStorage(&storage);
    }
    // The characters of each laid-out line.
    QStringList lines()
    {
        QStringList out;
        for (const CCLayoutManager::LineFragment &f : manager.lineFragments()) {
            out << storage.string().mid(f.glyphRange.location, f.glyphRange.length);
        }
        return out;
    }
    TextStorage storage;
    std::shared_ptr<TextContainer> container;
    CCLayoutManager manager;
};

AttributedString monoText(const QString &text, int alignment = ParagraphStyle::Natural)
{
    ParagraphStyle style;
    style.alignment = alignment;
    return AttributedString(text, lwtest::paragraphAttributes(style, mono()));
}

// Lays `laid`'s storage out again in a fresh manager and expects the same lines as `laid`'s.
void expectLinesAsFresh(Laid &laid, QSizeF size, const QString &step)
{
    Laid fresh(laid.storage.attributedString(), size);
    const auto &got = laid.manager.lineFragments();
    const auto &want = fresh.manager.lineFragments();
    ASSERT_EQ(got.size(), want.size()) << step.toStdString();
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].usedRect, want[k].usedRect) << step.toStdString() << " line " << k;
        EXPECT_EQ(got[k].rect, want[k].rect) << step.toStdString() << " line " << k;
        EXPECT_EQ(got[k].baseline, want[k].baseline) << step.toStdString() << " line " << k;
        EXPECT_EQ(got[k].glyphRange, want[k].glyphRange) << step.toStdString() << " line " << k;
    }
}

} // namespace

TEST(LayoutManagerTest, LinesBreakAtTheContainerWidth)
{
    const double c = lwtest::width72(QStringLiteral("a"), mono());
    struct Case {
        double columns; // the line's width in character advances
        QStringList lines;
    };
    const QList<Case> cases = {
        {30.0, {QStringLiteral("aaaa bbbb cccc dddd")}},
        {14.5, {QStringLiteral("aaaa bbbb cccc "), QStringLiteral("dddd")}},
        {9.5, {QStringLiteral("aaaa bbbb "), QStringLiteral("cccc dddd")}},
        {4.5,
         {QStringLiteral("aaaa "), QStringLiteral("bbbb "), QStringLiteral("cccc "),
          QStringLiteral("dddd")}},
        // A word longer than the line breaks between characters.
        {2.5,
         {QStringLiteral("aa"), QStringLiteral("aa "), QStringLiteral("bb"), QStringLiteral("bb "),
          QStringLiteral("cc"), QStringLiteral("cc "), QStringLiteral("dd"), QStringLiteral("dd")}},
    };
    for (const Case &k : cases) {
        // The padding of 2 at both ends is not part of the line.
        Laid s(monoText(QStringLiteral("aaaa bbbb cccc dddd")), {k.columns * c + 4.0, 1.0e6}, 2.0);
        EXPECT_EQ(s.lines(), k.lines) << k.columns;
        for (const CCLayoutManager::LineFragment &f : s.manager.lineFragments()) {
            EXPECT_NEAR(f.rect.width(), k.columns * c + 4.0, kEps);
            EXPECT_LE(f.usedRect.right(), f.rect.right() + kEps) << k.columns;
            EXPECT_NEAR(f.usedRect.left(), 0.0, kEps);
        }
    }
}

TEST(LayoutManagerTest, AlignmentMovesTheLinesInsideTheirFragments)
{
    const double c = lwtest::width72(QStringLiteral("a"), mono());
    const double width = 12.5 * c + 10.0; // padding 5 at both ends
    const QString text = QStringLiteral("aaaa bbbb cccc dddd");
    // First line "aaaa bbbb " (9 characters inked), last line "cccc dddd".
    struct Case {
        int alignment;
        double firstLeft; // x of the first glyph of each line
        double secondLeft;
        double firstUsedWidth;
    };
    const double free = 12.5 * c - 9.0 * c;
    const QList<Case> cases = {
        {ParagraphStyle::Left, 5.0, 5.0, 9.0 * c + 10.0},
        {ParagraphStyle::Natural, 5.0, 5.0, 9.0 * c + 10.0},
        {ParagraphStyle::Right, 5.0 + free, 5.0 + free, 9.0 * c + 10.0},
        {ParagraphStyle::Center, 5.0 + free / 2, 5.0 + free / 2, 9.0 * c + 10.0},
        // Justified lines fill the fragment; the last line of the paragraph stays left.
        {ParagraphStyle::Justified, 5.0, 5.0, width},
    };
    for (const Case &k : cases) {
        Laid s(monoText(text, k.alignment), {width, 1.0e6}, 5.0);
        ASSERT_EQ(s.lines(),
                  (QStringList{QStringLiteral("aaaa bbbb "), QStringLiteral("cccc dddd")}))
            << k.alignment;
        EXPECT_NEAR(s.manager.locationForGlyphAtIndex(0).x(), k.firstLeft, kQtLayoutManager) << k.alignment;
        EXPECT_NEAR(s.manager.locationForGlyphAtIndex(10).x(), k.secondLeft, kQtLayoutManager) << k.alignment;
        const QRectF used = s.manager.lineFragmentUsedRectForGlyphAtIndex(0);
        EXPECT_NEAR(used.width(), k.firstUsedWidth, kQtLayoutManager) << k.alignment;
        EXPECT_NEAR(used.left(), k.firstLeft - 5.0, kQtLayoutManager) << k.alignment;
        if (k.alignment == ParagraphStyle::Justified) {
            // The gap between the words took the free space.
            EXPECT_NEAR(s.manager.locationForGlyphAtIndex(5).x(), 5.0 + 5.0 * c + free, kQtLayoutManager);
            EXPECT_NEAR(s.manager.lineFragmentUsedRectForGlyphAtIndex(10).width(), 9.0 * c + 10.0,
                        kQtLayoutManager);
        }
    }
}

TEST(LayoutManagerTest, ParagraphAndLineSpacingShapeTheFragments)
{
    const QFont font = lwtest::dejaVu(12.0);
    const double h = lwtest::lineHeight72(font);
    const double ascent = lwtest::metrics72(font).ascent();
    ParagraphStyle style;
    style.paragraphSpacingBefore = 10.0;
    style.paragraphSpacing = 6.0;
    style.lineSpacing = 3.0;
    const double oneColumn = lwtest::width72(QStringLiteral("two"), font) + 1.0;

    // Paragraph 1 is one line; paragraph 2 breaks into three lines ("two ", "two ", "two").
    Laid s(AttributedString(QStringLiteral("one\ntwo two two"),
                            lwtest::paragraphAttributes(style, font)),
           {oneColumn, 1.0e6});
    const auto &f = s.manager.lineFragments();
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].glyphRange, (Range{0, 4})) << "the terminator belongs to the last line";
    struct Expected {
        double top;
        double height;
        double baseline;
    };
    const Expected expected[] = {
        {0.0, 10.0 + h + 3.0 + 6.0, 10.0 + ascent},             // first and last line
        {19.0 + h, 10.0 + h + 3.0, 10.0 + ascent},              // first line only
        {19.0 + h + 13.0 + h, h + 3.0, ascent},                 // middle line
        {19.0 + h + 13.0 + h + h + 3.0, h + 3.0 + 6.0, ascent}, // last line
    };
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(f[i].rect.top(), expected[i].top, 1e-3) << i;
        EXPECT_NEAR(f[i].rect.height(), expected[i].height, 1e-3) << i;
        EXPECT_NEAR(s.manager.locationForGlyphAtIndex(f[i].glyphRange.location).y(),
                    expected[i].baseline, 1e-3)
            << i;
        // The used part leaves out the paragraph spacing.
        EXPECT_NEAR(f[i].usedRect.height(), h + 3.0, 1e-3) << i;
    }
    const QRectF bounds =
        s.manager.boundingRectForGlyphRange({0, s.storage.length()}, s.container.get());
    EXPECT_NEAR(bounds.height(), f[3].rect.bottom(), 1e-3);

    // Line height multiple and limits put the extra height above the glyphs.
    ParagraphStyle tall;
    tall.lineHeightMultiple = 2.0;
    Laid t(AttributedString(QStringLiteral("x"), lwtest::paragraphAttributes(tall, font)));
    ASSERT_EQ(t.manager.lineFragments().size(), 1u);
    EXPECT_NEAR(t.manager.lineFragments()[0].rect.height(), 2.0 * h, 1e-3);
    EXPECT_NEAR(t.manager.locationForGlyphAtIndex(0).y(), h + ascent, 1e-3);
    tall.maximumLineHeight = 1.5 * h;
    Laid m(AttributedString(QStringLiteral("x"), lwtest::paragraphAttributes(tall, font)));
    EXPECT_NEAR(m.manager.lineFragments()[0].rect.height(), 1.5 * h, 1e-3);
}

TEST(LayoutManagerTest, MixedFontsMakeTheLineAsTallAsItsTallestRun)
{
    const QFont small = lwtest::dejaVu(10.0);
    const QFont big = lwtest::dejaVu(30.0, QStringLiteral("DejaVu Serif"));
    AttributedString text(QStringLiteral("small "), lwtest::fontAttributes(small));
    text.append(QStringLiteral("BIG"), lwtest::fontAttributes(big));
    Laid s(text);
    ASSERT_EQ(s.manager.lineFragments().size(), 1u);
    const double bigAscent = lwtest::metrics72(big).ascent();
    EXPECT_NEAR(s.manager.locationForGlyphAtIndex(0).y(), bigAscent, 1e-3);
    EXPECT_NEAR(s.manager.locationForGlyphAtIndex(6).x(),
                lwtest::width72(QStringLiteral("small "), small), 1e-3);
    EXPECT_GE(s.manager.lineFragments()[0].rect.height(),
              bigAscent + lwtest::metrics72(big).descent() - 1e-3);
}

TEST(LayoutManagerTest, EditsOfTheStorageLayTheTextOutAgain)
{
    Laid s(monoText(QStringLiteral("one")));
    ASSERT_EQ(s.lines(), QStringList{QStringLiteral("one")});
    EXPECT_TRUE(s.manager.extraLineFragmentRect().isNull());

    s.storage.replaceCharacters({3, 0}, QStringLiteral("\ntwo\n"));
    EXPECT_EQ(s.lines(), (QStringList{QStringLiteral("one\n"), QStringLiteral("two\n")}));
    // After a final line break the caret has a line of its own below the text.
    const QRectF extra = s.manager.extraLineFragmentRect();
    EXPECT_FALSE(extra.isNull());
    EXPECT_NEAR(extra.top(), s.manager.lineFragments().back().rect.bottom(), kEps);

    // Changes inside one batch are laid out once, with all of them.
    s.storage.beginEditing();
    s.storage.replaceCharacters({0, 3}, QStringLiteral("ONE"));
    s.storage.replaceCharacters({4, 3}, QStringLiteral("TWO"));
    s.storage.endEditing();
    EXPECT_EQ(s.lines(), (QStringList{QStringLiteral("ONE\n"), QStringLiteral("TWO\n")}));
    EXPECT_EQ(s.storage.editedRange(), (Range{0, 7}));
    EXPECT_EQ(s.storage.changeInLength(), 0);

    // An empty storage has no lines, only the caret's line.
    s.storage.setAttributedString(AttributedString());
    EXPECT_TRUE(s.manager.lineFragments().empty());
    EXPECT_NEAR(s.manager.extraLineFragmentRect().top(), 0.0, kEps);
}

TEST(LayoutManagerTest, ANewTextLaysOutAsInAFreshManager)
{
    // A merge gives the same manager one text after another, in other fonts and styles; each
    // must come out as a manager that never saw the earlier ones lays it out. Past 300 texts
    // the kept Qt layouts are also retired and made anew.
    ParagraphStyle right;
    right.alignment = ParagraphStyle::Right;
    const QList<AttributedString> texts = {
        monoText(QStringLiteral("Jane Doe")),
        AttributedString(QStringLiteral("1234 Long Street Name"),
                         lwtest::paragraphAttributes(ParagraphStyle(), lwtest::dejaVu(20.0))),
        AttributedString(QStringLiteral("Springfield\nIL 62704"),
                         lwtest::paragraphAttributes(right, lwtest::dejaVu(8.0))),
        // No attributes at all.
        AttributedString(QStringLiteral("plain words")),
        monoText(QStringLiteral("")),
    };
    Laid reused(texts.front(), {200.0, 1.0e6});
    for (int i = 0; i < 300; ++i) {
        const AttributedString &text = texts[i % texts.size()];
        reused.storage.setAttributedString(text);
        expectLinesAsFresh(reused, {200.0, 1.0e6}, QStringLiteral("text %1").arg(i));
        ASSERT_FALSE(HasFailure()) << "text " << i;
    }
}

TEST(LayoutManagerTest, AStyleChangedInPlaceIsLaidOutInTheNewStyle)
{
    // The window changes a text's font or alignment in its storage; a merge gives the next
    // person's text in the style of the one before. Each comes out as a fresh manager's.
    ParagraphStyle right;
    right.alignment = ParagraphStyle::Right;
    Laid s(monoText(QStringLiteral("Jane Doe")), {200.0, 1.0e6});
    const auto expectAsFresh = [&](const char *step) {
        expectLinesAsFresh(s, {200.0, 1.0e6}, QString::fromLatin1(step));
    };
    expectAsFresh("first");
    const auto whole = [&] { return Range{0, s.storage.string().size()}; };
    s.storage.setAttributes(whole(), lwtest::paragraphAttributes(right, lwtest::dejaVu(20.0)));
    expectAsFresh("font and alignment");
    s.storage.replaceCharacters(whole(), QStringLiteral("John Roe"));
    expectAsFresh("next text, same style");
    s.storage.setAttributes(whole(), lwtest::paragraphAttributes(right, lwtest::dejaVu(8.0)));
    expectAsFresh("smaller font");
    s.storage.setAttributes(whole(), lwtest::paragraphAttributes(ParagraphStyle(), mono()));
    expectAsFresh("back to the first style");
}

namespace {

// Counts the calls of the canvas-redraw hook for the test's lifetime.
struct RedrawCounter {
    RedrawCounter()
    {
        CCLayoutManager::setCanvasRedrawHook([this] { ++count; });
    }
    ~RedrawCounter() { CCLayoutManager::setCanvasRedrawHook({}); }
    int count = 0;
};

// Keeps the index its layout manager gives it.
class NumberedContainer : public TextContainer
{
public:
    using TextContainer::TextContainer;
    void setIndex(int i) override { index = i; }
    int index = -1;
};

} // namespace

TEST(LayoutManagerTest, TextFlowsThroughTheChainOfContainers)
{
    RedrawCounter redraws;
    const double h = lwtest::lineHeight72(mono());
    const double c = lwtest::width72(QStringLiteral("a"), mono());
    // Two lines of room in each container, one word per line.
    TextStorage storage(monoText(QStringLiteral("aaaa bbbb cccc dddd eeee")));
    CCLayoutManager manager;
    auto first = std::make_shared<TextContainer>(QSizeF(4.5 * c, 2.5 * h));
    auto second = std::make_shared<TextContainer>(QSizeF(4.5 * c, 2.5 * h));
    first->setLineFragmentPadding(0.0);
    second->setLineFragmentPadding(0.0);
    manager.addTextContainer(first);
    manager.addTextContainer(second);
    manager.setTextStorage(&storage);

    EXPECT_EQ(manager.glyphRangeForTextContainer(first.get()), (Range{0, 10}));
    EXPECT_EQ(manager.characterRangeForTextContainer(second.get()), (Range{10, 10}));
    EXPECT_FALSE(manager.enoughContainers());
    EXPECT_EQ(redraws.count, 1);
    // Text that found no room is not laid out.
    EXPECT_EQ(manager.textContainerForGlyphAtIndex(20), nullptr);
    EXPECT_TRUE(manager.lineFragmentRectForGlyphAtIndex(22).isNull());
    Range effective;
    EXPECT_EQ(manager.textContainerForGlyphAtIndex(12, &effective), second.get());
    EXPECT_EQ(effective, (Range{10, 10}));
    // Each container lays its lines out from its own top.
    EXPECT_NEAR(manager.lineFragmentRectForGlyphAtIndex(10).top(), 0.0, kEps);

    // A third container takes the rest; the flag and one more redraw follow.
    auto third = std::make_shared<TextContainer>(QSizeF(4.5 * c, 2.5 * h));
    third->setLineFragmentPadding(0.0);
    manager.addTextContainer(third);
    EXPECT_EQ(manager.glyphRangeForTextContainer(third.get()), (Range{20, 4}));
    EXPECT_TRUE(manager.enoughContainers());
    EXPECT_EQ(redraws.count, 2);
    manager.ensureLayout();
    EXPECT_EQ(redraws.count, 2) << "an unchanged outcome redraws nothing";

    // A container that grows takes text from the next.
    first->setSize(QSizeF(4.5 * c, 3.5 * h));
    EXPECT_EQ(manager.glyphRangeForTextContainer(first.get()), (Range{0, 15}));
    EXPECT_EQ(manager.glyphRangeForTextContainer(third.get()), (Range{24, 0}));
}

TEST(LayoutManagerTest, ContainersAreNumberedFromWhereTheChainChanged)
{
    CCLayoutManager manager;
    std::vector<std::shared_ptr<NumberedContainer>> chain;
    for (int i = 0; i < 3; ++i) {
        chain.push_back(std::make_shared<NumberedContainer>());
        manager.addTextContainer(chain.back());
    }
    auto inserted = std::make_shared<NumberedContainer>();
    manager.insertTextContainer(inserted, 0);
    EXPECT_EQ(inserted->index, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chain[i]->index, i + 1);
        EXPECT_EQ(chain[i]->layoutManager(), &manager);
    }
    const std::shared_ptr<TextContainer> removed = manager.removeTextContainerAtIndex(0);
    EXPECT_EQ(removed.get(), inserted.get());
    EXPECT_EQ(removed->layoutManager(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chain[i]->index, i);
    }
    EXPECT_EQ(manager.removeTextContainerAtIndex(7), nullptr);
    EXPECT_EQ(manager.textContainers().size(), 3);

    // A container joining another manager leaves its first one.
    CCLayoutManager other;
    other.addTextContainer(chain[1]);
    EXPECT_EQ(manager.textContainers().size(), 2);
    EXPECT_EQ(chain[2]->index, 1);
    EXPECT_EQ(chain[1]->index, 0);
}

namespace {

// An object below y = `objectTop` covers the right half of the container.
class ObjectBelowContainer : public TextContainer
{
public:
    ObjectBelowContainer(QSizeF size, double objectTop) : TextContainer(size), m_top(objectTop)
    {
        setLineFragmentPadding(0.0);
    }
    QRectF lineFragmentRect(const QRectF &proposed, SweepDirection sweep,
                            MovementDirection movement, QRectF *remaining) const override
    {
        QRectF rect = TextContainer::lineFragmentRect(proposed, sweep, movement, remaining);
        if (!rect.isNull() && rect.bottom() > m_top) {
            rect.setWidth(rect.width() / 2.0);
        }
        return rect;
    }

private:
    double m_top;
};

} // namespace

TEST(LayoutManagerTest, TheRichTextTypesetterIgnoresTheSpaceAfterForTheWidth)
{
    const QFont font = lwtest::dejaVu(12.0);
    const double h = lwtest::lineHeight72(font);
    ParagraphStyle style;
    style.paragraphSpacing = 20.0;
    const AttributedString text(QStringLiteral("x"), lwtest::paragraphAttributes(style, font));
    for (const bool rich : {false, true}) {
        TextStorage storage(text);
        CCLayoutManager manager;
        if (rich) {
            manager.setTypesetter(std::make_unique<lw::CCATSTypesetter>());
        }
        // The object starts below the glyphs but above the space after them.
        manager.addTextContainer(std::make_shared<ObjectBelowContainer>(QSizeF(200, 1000), h + 5));
        manager.setTextStorage(&storage);
        const QRectF rect = manager.lineFragmentRectForGlyphAtIndex(0);
        EXPECT_NEAR(rect.height(), h + 20.0, 1e-3) << rich;
        EXPECT_NEAR(rect.width(), rich ? 200.0 : 100.0, 1e-3) << rich;
        EXPECT_NEAR(manager.lineFragmentUsedRectForGlyphAtIndex(0).height(), h, 1e-3);
    }
    // Without space after, both lay the line out alike.
    TextStorage storage(AttributedString(QStringLiteral("x"), lwtest::fontAttributes(font)));
    CCLayoutManager manager;
    manager.setTypesetter(std::make_unique<lw::CCATSTypesetter>());
    manager.addTextContainer(std::make_shared<ObjectBelowContainer>(QSizeF(200, 1000), h - 1));
    manager.setTextStorage(&storage);
    EXPECT_NEAR(manager.lineFragmentRectForGlyphAtIndex(0).width(), 100.0, 1e-3);
}

namespace {

class FakeView : public lw::TextView
{
public:
    Range selectedRange() const override { return selection; }
    void setSelectedRange(Range r) override
    {
        selection = r;
        ++selectionChanges;
    }
    void setNeedsDisplay() override { ++redraws; }
    Range selection;
    int selectionChanges = 0;
    int redraws = 0;
};

} // namespace

TEST(LayoutManagerTest, HighlightingAFieldRedrawsOrCollapsesTheSelection)
{
    TextStorage storage(monoText(QStringLiteral("Dear NAME,")));
    CCLayoutManager manager;
    FakeView views[2];
    for (FakeView &view : views) {
        auto container = std::make_shared<TextContainer>();
        container->setTextView(&view);
        manager.addTextContainer(container);
        view.selection = {5, 4};
    }
    manager.setTextStorage(&storage);

    manager.setHighlightedDataField(0); // the tag already highlighted: nothing
    EXPECT_EQ(views[0].selectionChanges + views[0].redraws, 0);

    // None was highlighted: the selection becomes a caret at its start.
    manager.setHighlightedDataField(3);
    EXPECT_EQ(manager.getHighlightedDataField(), 3);
    EXPECT_EQ(views[0].selection, (Range{5, 0}));
    EXPECT_EQ(views[0].redraws, 0);

    manager.setHighlightedDataField(3);
    EXPECT_EQ(views[0].selectionChanges, 1);

    // Changing or clearing a highlight redraws every view.
    manager.setHighlightedDataField(4);
    manager.setHighlightedDataField(0);
    EXPECT_EQ(views[0].redraws, 2);
    EXPECT_EQ(views[1].redraws, 2);
    EXPECT_EQ(views[0].selectionChanges, 1);
    EXPECT_EQ(manager.getHighlightedDataField(), 0);

    EXPECT_TRUE(manager.enoughContainers());
    EXPECT_EQ(manager.lastSelectedRange(), (Range{0, 0}));
    EXPECT_EQ(manager.lastSelectedAffinity(), CCLayoutManager::AffinityDownstream);
}

TEST(LayoutManagerTest, AResizedContainerGivesTheLayoutOfItsNewSize)
{
    // Measuring grows a container and shrinks it back; whether the lines are kept or broken
    // again, the layout must be the one a fresh layout at the new size gives. A text put back
    // into its old frame before it takes the frame that fits it passes a size in between that
    // its lines do not fit, with no query there.
    const double c = lwtest::width72(QStringLiteral("a"), mono());
    struct Case {
        const char *name;
        QString text;
        int alignment;
        QSizeF before;
        QSizeF after;
        double padding = 0.0;
        double newPadding = -1.0; // a padding change instead of (or with) the new size
        QSizeF between = QSizeF(); // a size passed on the way, when valid
    };
    const QSizeF huge(1.0e6, 1.0e6);
    const QList<Case> cases = {
        {"fits, left", QStringLiteral("aaaa bbbb"), ParagraphStyle::Left, huge, {12.0 * c, 50.0}},
        {"fits, natural, two paragraphs", QStringLiteral("aaaa\nbbbb cccc"),
         ParagraphStyle::Natural, huge, {11.0 * c + 4.0, 60.0}, 2.0},
        {"grows", QStringLiteral("aaaa bbbb"), ParagraphStyle::Left, {10.0 * c, 50.0}, huge},
        {"too narrow: breaks", QStringLiteral("aaaa bbbb cccc"), ParagraphStyle::Left, huge,
         {6.0 * c, 200.0}},
        {"right aligned", QStringLiteral("aaaa bbbb"), ParagraphStyle::Right, huge,
         {12.0 * c, 50.0}},
        {"centred", QStringLiteral("aaaa"), ParagraphStyle::Center, huge, {12.0 * c, 50.0}},
        {"too low for the second paragraph", QStringLiteral("aaaa\nbbbb"), ParagraphStyle::Left,
         huge, {12.0 * c, 15.0}},
        {"empty last line", QStringLiteral("aaaa\n"), ParagraphStyle::Left, huge,
         {12.0 * c, 50.0}},
        {"padding changes", QStringLiteral("aaaa bbbb"), ParagraphStyle::Left, {20.0 * c, 50.0},
         {20.0 * c, 50.0}, 0.0, 3.0},
        {"through a size too narrow", QStringLiteral("aaaa bbbb"), ParagraphStyle::Left, huge,
         {12.0 * c, 50.0}, 0.0, -1.0, {3.0 * c, 50.0}},
        {"through a size too narrow to one that breaks", QStringLiteral("aaaa bbbb cccc"),
         ParagraphStyle::Left, huge, {6.0 * c, 200.0}, 0.0, -1.0, {3.0 * c, 50.0}},
        {"through a size too low", QStringLiteral("aaaa\nbbbb"), ParagraphStyle::Left, huge,
         {12.0 * c, 50.0}, 0.0, -1.0, {12.0 * c, 5.0}},
        {"through a size too narrow, then a padding change", QStringLiteral("aaaa bbbb"),
         ParagraphStyle::Left, huge, {12.0 * c, 50.0}, 0.0, 3.0, {3.0 * c, 50.0}},
        {"through a size too narrow to a right-aligned one", QStringLiteral("aaaa"),
         ParagraphStyle::Right, huge, {12.0 * c, 50.0}, 0.0, -1.0, {2.0 * c, 50.0}},
    };
    for (const Case &k : cases) {
        const double padding = k.newPadding >= 0.0 ? k.newPadding : k.padding;
        Laid resized(monoText(k.text, k.alignment), k.before, k.padding);
        resized.manager.lineFragments(); // lays out at the old size
        if (k.between.isValid()) {
            resized.container->setSize(k.between);
        }
        resized.container->setSize(k.after);
        resized.container->setLineFragmentPadding(padding);
        Laid fresh(monoText(k.text, k.alignment), k.after, padding);

        EXPECT_EQ(resized.lines(), fresh.lines()) << k.name;
        const auto a = resized.manager.lineFragments();
        const auto b = fresh.manager.lineFragments();
        ASSERT_EQ(a.size(), b.size()) << k.name;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].rect, b[i].rect) << k.name << " line " << i;
            EXPECT_EQ(a[i].usedRect, b[i].usedRect) << k.name << " line " << i;
            EXPECT_EQ(a[i].baseline, b[i].baseline) << k.name << " line " << i;
            EXPECT_EQ(a[i].glyphRange.location, b[i].glyphRange.location) << k.name;
            EXPECT_EQ(a[i].glyphRange.length, b[i].glyphRange.length) << k.name;
        }
        for (qsizetype g = 0; g < k.text.size(); ++g) {
            EXPECT_EQ(resized.manager.locationForGlyphAtIndex(g),
                      fresh.manager.locationForGlyphAtIndex(g))
                << k.name << " glyph " << g;
        }
        const Range ra = resized.manager.glyphRangeForTextContainer(resized.container.get());
        const Range rb = fresh.manager.glyphRangeForTextContainer(fresh.container.get());
        EXPECT_EQ(ra.location, rb.location) << k.name;
        EXPECT_EQ(ra.length, rb.length) << k.name;
        EXPECT_EQ(resized.manager.extraLineFragmentRect(), fresh.manager.extraLineFragmentRect())
            << k.name;

        // An edit after the resize is laid out anew, not kept.
        resized.storage.replaceCharacters({0, 1}, QStringLiteral("x"));
        fresh.storage.replaceCharacters({0, 1}, QStringLiteral("x"));
        EXPECT_EQ(resized.lines(), fresh.lines()) << k.name;
    }
}

namespace {

// A typesetter that counts the lines it is asked for (each placed line asks at least once).
struct CountingTypesetter : lw::Typesetter {
    mutable int asked = 0;
    void getLineFragmentRect(const TextContainer &container, QRectF *lineFragmentRect,
                             QRectF *usedRect, QRectF *remainingRect, qsizetype startingGlyph,
                             const QRectF &proposed, double lineSpacing, double before,
                             double after) const override
    {
        ++asked;
        lw::Typesetter::getLineFragmentRect(container, lineFragmentRect, usedRect, remainingRect,
                                            startingGlyph, proposed, lineSpacing, before, after);
    }
};

// A chain of containers of the given sizes on a storage.
struct Chain {
    Chain(const AttributedString &text, const QList<QSizeF> &sizes) : storage(text)
    {
        for (const QSizeF &size : sizes) {
            auto container = std::make_shared<TextContainer>(size);
            container->setLineFragmentPadding(2.0);
            manager.addTextContainer(container);
            containers.append(container);
        }
        manager.setTextStorage(&storage);
    }
    TextStorage storage;
    QList<std::shared_ptr<TextContainer>> containers;
    CCLayoutManager manager;
};

// The lines of `laid` are those a fresh chain of the same containers gives its text.
void expectChainAsFresh(Chain &laid, const QString &step)
{
    QList<QSizeF> sizes;
    for (const auto &container : laid.containers) {
        sizes.append(container->size());
    }
    Chain fresh(laid.storage.attributedString(), sizes);
    const auto &got = laid.manager.lineFragments();
    const auto &want = fresh.manager.lineFragments();
    ASSERT_EQ(got.size(), want.size()) << step.toStdString();
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].container, want[k].container) << step.toStdString() << " line " << k;
        EXPECT_EQ(got[k].rect, want[k].rect) << step.toStdString() << " line " << k;
        EXPECT_EQ(got[k].usedRect, want[k].usedRect) << step.toStdString() << " line " << k;
        EXPECT_EQ(got[k].glyphRange, want[k].glyphRange) << step.toStdString() << " line " << k;
        EXPECT_EQ(got[k].baseline, want[k].baseline) << step.toStdString() << " line " << k;
        const qsizetype g = got[k].glyphRange.location;
        EXPECT_EQ(laid.manager.locationForGlyphAtIndex(g), fresh.manager.locationForGlyphAtIndex(g))
            << step.toStdString() << " line " << k;
    }
    EXPECT_EQ(laid.manager.extraLineFragmentRect(), fresh.manager.extraLineFragmentRect())
        << step.toStdString();
    EXPECT_EQ(laid.manager.enoughContainers(), fresh.manager.enoughContainers())
        << step.toStdString();
    for (qsizetype i = 0; i < laid.containers.size(); ++i) {
        EXPECT_EQ(laid.manager.glyphRangeForTextContainer(laid.containers[i].get()),
                  fresh.manager.glyphRangeForTextContainer(fresh.containers[i].get()))
            << step.toStdString() << " container " << i;
    }
}

} // namespace

TEST(LayoutManagerTest, TypingLaysOutFromTheEditedParagraphAsAFreshLayoutWould)
{
    // Five paragraphs of words through three containers of six lines each (the last ones do
    // not fit), and the same text in one unbounded container; keys and pastes as a user types
    // them, each laid out at once and compared with a fresh layout of the text.
    const double h = lwtest::lineHeight72(mono());
    const double c = lwtest::width72(QStringLiteral("a"), mono());
    QString text;
    for (int p = 0; p < 5; ++p) {
        for (int w = 0; w < 14; ++w) {
            text += QStringLiteral("word%1%2 ").arg(p).arg(w);
        }
        text += QStringLiteral("end\n");
    }
    struct Edit {
        const char *what;
        Range range;
        QString with;
    };
    const qsizetype third = text.indexOf(QStringLiteral("word20"));
    const Edit edits[] = {
        {"a letter at the start", {0, 0}, QStringLiteral("a")},
        {"Backspace of it", {0, 1}, QString()},
        {"a word in the middle of the third paragraph", {third + 20, 0}, QStringLiteral("longer ")},
        {"Return splits a paragraph", {third + 3, 0}, QStringLiteral("\n")},
        {"Backspace joins it again", {third + 3, 1}, QString()},
        {"the end of a paragraph taken away", {third - 4, 4}, QString()},
        {"paragraphs pasted", {10, 0}, QStringLiteral("pasted one\npasted two two two two\n")},
        {"a letter at the very end", {-1, 0}, QStringLiteral("z")},
        {"a Return at the very end", {-1, 0}, QStringLiteral("\n")},
        {"text of the hidden overflow", {-40, 5}, QStringLiteral("hidden")},
        {"an empty paragraph typed", {0, 0}, QStringLiteral("\n")},
        {"a carriage return before a line feed", {third, 0}, QStringLiteral("\r")},
    };
    const QList<QList<QSizeF>> shapes = {
        {QSizeF(30.0 * c + 4.0, 6.5 * h), QSizeF(30.0 * c + 4.0, 6.5 * h),
         QSizeF(20.0 * c + 4.0, 6.5 * h)},
        {QSizeF(1.0e6, 1.0e6)},
    };
    for (const QList<QSizeF> &shape : shapes) {
        SCOPED_TRACE(shape.size() == 1 ? "one unbounded container" : "three containers");
        Chain laid(monoText(text), shape);
        expectChainAsFresh(laid, QStringLiteral("before typing"));
        for (const Edit &e : edits) {
            const qsizetype n = laid.storage.length();
            Range range = e.range;
            if (range.location < 0) {
                range.location += n + 1;
            }
            if (range.location < 0 || range.end() > n) {
                continue;
            }
            laid.storage.replaceCharacters(range, e.with);
            expectChainAsFresh(laid, QString::fromUtf8(e.what));
        }
        // A style change in place and two edits in one batch.
        QFont bold = mono();
        bold.setBold(true);
        laid.storage.addAttribute({third, 12}, lw::TextAttribute::Font, bold);
        expectChainAsFresh(laid, QStringLiteral("a word made bold"));
        laid.storage.beginEditing();
        laid.storage.replaceCharacters({5, 0}, QStringLiteral("xy"));
        laid.storage.replaceCharacters({laid.storage.length() - 30, 3}, QStringLiteral("q"));
        laid.storage.endEditing();
        expectChainAsFresh(laid, QStringLiteral("two edits in one batch"));
        // Two edits laid out together, the later one before the earlier.
        laid.storage.replaceCharacters({third + 40, 0}, QStringLiteral("later "));
        laid.storage.replaceCharacters({2, 0}, QStringLiteral("earlier "));
        expectChainAsFresh(laid, QStringLiteral("two edits before one layout"));
        // A size taken and given back while the text is stale (as measuring does).
        laid.storage.replaceCharacters({0, 0}, QStringLiteral("m"));
        const QSizeF size = laid.containers.first()->size();
        laid.containers.first()->setSize(QSizeF(1.0e6, 1.0e6));
        expectChainAsFresh(laid, QStringLiteral("measured"));
        laid.storage.replaceCharacters({0, 1}, QString());
        laid.containers.first()->setSize(QSizeF(1.0e6, 2.0e6));
        laid.containers.first()->setSize(size);
        expectChainAsFresh(laid, QStringLiteral("put back"));
    }
}

TEST(LayoutManagerTest, AKeyLaysOutOnlyTheLinesThatMove)
{
    // Twenty paragraphs of three lines; the typesetter counts the lines laid out.
    const double c = lwtest::width72(QStringLiteral("a"), mono());
    QString text;
    for (int p = 0; p < 20; ++p) {
        text += QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa %1\n").arg(p);
    }
    TextStorage storage(monoText(text));
    CCLayoutManager manager;
    auto counting = std::make_unique<CountingTypesetter>();
    CountingTypesetter *typesetter = counting.get();
    manager.setTypesetter(std::move(counting));
    auto container = std::make_shared<TextContainer>(QSizeF(25.0 * c, 1.0e6));
    container->setLineFragmentPadding(0.0);
    manager.addTextContainer(container);
    manager.setTextStorage(&storage);
    const size_t lines = manager.lineFragments().size();
    ASSERT_GE(lines, 60u);

    // A letter typed into the second paragraph: its lines are laid out, and those below it,
    // which start where they did, are not.
    const qsizetype second = text.indexOf(QLatin1Char('\n')) + 1;
    typesetter->asked = 0;
    storage.replaceCharacters({second + 6, 0}, QStringLiteral("x"));
    EXPECT_EQ(manager.lineFragments().size(), lines);
    EXPECT_GT(typesetter->asked, 0);
    EXPECT_LE(typesetter->asked, 3 * 6) << "the edited paragraph's three lines, a few tries each";
    EXPECT_EQ(manager.lineFragments()[3].glyphRange.location, second);
    EXPECT_EQ(manager.lineFragments().back().glyphRange.end(), storage.length());

    // A word that adds a line moves every line below: all of them are laid out again.
    typesetter->asked = 0;
    storage.replaceCharacters({second, 0}, QStringLiteral("a new line of words enough "));
    EXPECT_EQ(manager.lineFragments().size(), lines + 1);
    EXPECT_GE(typesetter->asked, int(lines) - 3);
}
