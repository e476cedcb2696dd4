// The rich text view editing a chain of linked frames: typing flows from frame to frame and the
// view follows the caret, a highlighted merge field is deleted whole as one named undo step and
// takes the field-wise commands, the remembered selection covers list paragraphs and anchor
// runs, Shift-Return breaks the line, moving up from hidden text, pasting drops field and list
// attributes, and tab stops set for the ruler (decimal stops align on the point).
#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CFTTextExt.h"
#include "ComponentTestSupport.h"
#include "TextFormats.h"
#include "TextStorage.h"
#include "TextTagValue.h"
#include "TextListValue.h"
#include "UndoManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using lw::AttributedString;
using lw::CCTextView;
using lw::CFTTextExt;
using Range = AttributedString::Range;
namespace A = lw::TextAttribute;

namespace {

QFont font12()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.0);
    return font;
}

AttributedString::Attributes plain()
{
    return {{A::Font, font12()}};
}

// A merge field is ordinary text that carries a tag attribute. Runs with the same tag belong to
// the same field, wherever they stand in the text.
AttributedString::Attributes field(int tag)
{
    AttributedString::Attributes attributes = plain();
    attributes.insert(A::TextTag, QVariant::fromValue(lw::TextTagValue(tag)));
    return attributes;
}

// Three linked frames edited through the shared text view, with an undo manager of their own.
class TextView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No event loop runs between the steps of a test, so undo groups must not depend on one.
        // They close when the view closes them.
        undo.setGroupsByEvent(false);
        savedUndo = lw::CCFieldEditor::hooks().undoManager;
        // The hooks are shared by the whole process. The previous one is kept, because this one
        // refers to the fixture and must not outlive it.
        lw::CCFieldEditor::hooks().undoManager = [this] { return &undo; };
        CFTTextExt::setEditorProvider([](CFTTextExt *) { return CCTextView::shared(); });
        // Links the frames in the order f1, f2, f3. They share one text, which is why the helpers
        // below set and read it through f1 alone.
        f2->linkTo(f1.get(), true);
        f3->linkTo(f2.get(), true);
    }
    void TearDown() override
    {
        // Editing ends first, while the hook still leads to this fixture's undo manager. Restoring
        // the hook earlier would send the end of the session to another one.
        f1->endEditText();
        CFTTextExt::setEditorProvider({});
        lw::CCFieldEditor::hooks().undoManager = savedUndo;
    }

    void edit(const AttributedString &text, CFTTextExt *frame = nullptr)
    {
        f1->SetAttributedString(text);
        (frame ? frame : f1.get())->startEditText(nullptr);
        // Puts the caret at the start without changing the frame being edited: a session begun in
        // f3 stays there, although position 0 lies in f1.
        view->setSelectedRange({0, 0});
    }
    lw::TextStorage &storage() { return *f1->textStorage(); }
    Range partOf(const CFTTextExt &frame)
    {
        // The glyph range is used as a character range throughout, so these tests rely on glyph
        // and character positions being the same.
        return frame.layoutManager()->glyphRangeForTextContainer(frame.textBlock().textContainer());
    }
    const lw::TextContainer *containerOf(const CFTTextExt &frame)
    {
        return frame.textBlock().textContainer();
    }
    void key(Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers modifiers = {})
    {
        // The event is handed straight to the view, so neither focus nor an event loop is needed.
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        view->keyDown(event);
    }
    void type(const QString &text)
    {
        for (const QChar c : text) {
            // The view inserts the text of the event, not its key code, so Key_A can stand for any
            // printable character. Control characters need a call of key with their own code.
            key(c == u' ' ? Qt::Key_Space : Qt::Key_A, QString(c));
        }
    }
    // The highlighted field, set as the block does it.
    void highlight(int tag) { f1->layoutManager()->setHighlightedDataField(tag); }

    // Declared before the frames and therefore destroyed after them.
    lw::UndoManager undo;
    std::function<lw::UndoManager *()> savedUndo;
    CCTextView *view = CCTextView::shared();
    std::unique_ptr<CFTTextExt> f1 = std::make_unique<CFTTextExt>(10, 10, 100, 50);
    std::unique_ptr<CFTTextExt> f2 = std::make_unique<CFTTextExt>(150, 10, 100, 50);
    std::unique_ptr<CFTTextExt> f3 = std::make_unique<CFTTextExt>(10, 100, 100, 50);
};

TEST_F(TextView, TypingFlowsThroughTheChainAndTheCaretFollowsIntoEachFrame)
{
    edit(AttributedString(QString(), plain()));
    ASSERT_EQ(view->textContainer(), containerOf(*f1));
    EXPECT_EQ(view->frame().topLeft(), QPointF(10, 10));
    EXPECT_FALSE(view->drawsText()) << "the canvas draws the chain's text";

    std::vector<const lw::TextContainer *> visited{view->textContainer()};
    // The limit only keeps a view that never moves on from looping forever. If it is reached, the
    // count of visited frames below fails.
    for (int i = 0; i < 60 && view->textContainer() != containerOf(*f3); ++i) {
        type(QStringLiteral("word "));
        if (view->textContainer() != visited.back()) {
            visited.push_back(view->textContainer());
            // The caret lies in the part of the frame now edited.
            const Range part = view->containerCharacterRange();
            // The caret may also stand at the very end of the part, right after its last
            // character, so the upper bound is included.
            const qsizetype caret = view->selectedRange().location;
            EXPECT_GE(caret, part.location);
            EXPECT_LE(caret, part.end());
        }
    }
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[1], containerOf(*f2));
    EXPECT_EQ(visited[2], containerOf(*f3));
    EXPECT_EQ(view->frame().topLeft(), QPointF(10, 100));
    // The text flows frame by frame, without gaps.
    EXPECT_GT(partOf(*f1).length, 0);
    EXPECT_EQ(partOf(*f2).location, partOf(*f1).end());
    EXPECT_EQ(partOf(*f3).location, partOf(*f2).end());
    EXPECT_TRUE(f2->isEditing());
    EXPECT_TRUE(f3->isEditing());

    // Moving left from the start of the last frame's part goes back into the frame before.
    view->setSelectedRange({partOf(*f3).location, 0});
    key(Qt::Key_Left);
    EXPECT_EQ(view->textContainer(), containerOf(*f2));

    // The session is one undo step that empties the chain again.
    const QString typed = storage().string();
    // Ending through f1 closes the session for the whole chain, although the view is in another
    // frame by now. Only then is the typing complete as one step to undo.
    f1->endEditText();
    EXPECT_EQ(view->textContainer(), nullptr);
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));
    undo.undo();
    EXPECT_TRUE(storage().string().isEmpty());
    undo.redo();
    EXPECT_EQ(storage().string(), typed);
}

TEST_F(TextView, AFrameGoingAwayWhileEditedLeavesTheViewOnTheOthers)
{
    edit(lwtest::numberedWords(40), f3.get());
    ASSERT_EQ(view->textContainer(), containerOf(*f3));
    // The frame under the view is destroyed. The caret was at 0, in the part of f1, and the view
    // goes there and not to f2, the nearer frame in the chain.
    f3.reset();
    EXPECT_EQ(view->textContainer(), containerOf(*f1));
    type(QStringLiteral("x"));
    EXPECT_TRUE(storage().string().startsWith(QStringLiteral("x"))) << "the caret came to frame 1";
    f2.reset();
    f1.reset();
    EXPECT_EQ(view->textContainer(), nullptr);
    EXPECT_EQ(CCTextView::activeEditor(), nullptr);
    f1 = std::make_unique<CFTTextExt>(10, 10, 100, 50); // for the tear-down
}

TEST_F(TextView, DeletingWithAHighlightedFieldRemovesEveryRunOfThatFieldAsOneStep)
{
    for (const bool forward : {false, true}) {
        SCOPED_TRACE(forward ? "forward delete" : "delete");
        AttributedString text(QStringLiteral("Dear "), plain());
        text.append(QStringLiteral("Name"), field(5));
        text.append(QStringLiteral(" and "), plain());
        text.append(QStringLiteral("City"), field(7));
        text.append(QStringLiteral(", "), plain());
        text.append(QStringLiteral("Name"), field(5));
        edit(text);
        // The caret stands inside "Dear", away from either run of field 5. With a field
        // highlighted the key acts on the field, so "Dear" must stay whole.
        view->setSelectedRange({2, 0});
        highlight(5);
        EXPECT_FALSE(view->shouldDrawInsertionPoint());

        key(forward ? Qt::Key_Delete : Qt::Key_Backspace);
        EXPECT_EQ(storage().string(), QStringLiteral("Dear  and City, "));
        // "Dear " and " and " make ten characters, so after the deletion "City" starts at 10.
        EXPECT_EQ(storage().attribute(A::TextTag, 10).value<lw::TextTagValue>().tag(), 7) << "other fields stay";
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Field"));
        EXPECT_TRUE(view->shouldDrawInsertionPoint());

        undo.undo();
        // Compares the attributes as well as the characters, so the tags have to come back with
        // the names.
        EXPECT_EQ(storage().attributedString(), text);
        f1->endEditText();
        // Empties the stack, so that the second pass finds only the step it made itself.
        undo.removeAllActions();
    }
}

TEST_F(TextView, DeletingWithoutAHighlightedFieldDeletesOneCharacter)
{
    AttributedString text(QStringLiteral("ab"), plain());
    text.append(QStringLiteral("Name"), field(5));
    edit(text);
    // The caret is just before the field. Without a highlight the key takes only the "b" and the
    // field stays as it is.
    view->setSelectedRange({2, 0});
    key(Qt::Key_Backspace);
    EXPECT_EQ(storage().string(), QStringLiteral("aName"));
}

TEST_F(TextView, FieldCommandsChangeOnlyTheHighlightedFieldsRuns)
{
    struct Case {
        const char *name;
        std::function<bool(CCTextView *)> command;
        QString attribute;
        QVariant expected;
    };
    const QFont bigger = [] {
        QFont f = font12();
        f.setPointSizeF(20.0);
        return f;
    }();
    // The expected kerning goes through float because the step is a single precision number:
    // widened to double it is about 0.1000000015, which is not equal to 0.1.
    const std::vector<Case> cases = {
        {"Use Standard Field Ligatures", &CCTextView::useStandardLigatures, A::Ligature, 1},
        {"Use All Field Ligatures", &CCTextView::useAllLigatures, A::Ligature, 2},
        {"Turn Off Field Ligatures", &CCTextView::turnOffLigatures, A::Ligature, 0},
        {"Turn Off Field Kerning", &CCTextView::turnOffKerning, A::Kern, 0.0},
        {"Loosen Field Kerning", &CCTextView::loosenKerning, A::Kern, double(float(0.1))},
        {"Tighten Field Kerning", &CCTextView::tightenKerning, A::Kern, double(float(-0.1))},
        {"Field Font",
         [bigger](CCTextView *v) { return v->changeFieldFont([bigger](const QFont &) { return bigger; }); },
         A::Font, bigger},
        {"Field Attributes",
         [](CCTextView *v) {
             return v->changeFieldAttributes([](const AttributedString::Attributes &a) {
                 // Changes a copy of the run's attributes, so that the font and the field's tag
                 // are kept.
                 auto changed = a;
                 changed.insert(A::Underline, 1);
                 return changed;
             });
         },
         A::Underline, 1},
        {"Field Color",
         [](CCTextView *v) {
             // The test in front gives the false that is expected without a highlight and keeps
             // changeColor from being called then.
             return v->highlightedField() != 0 && v->changeColor(QColor(Qt::red));
         },
         A::ForegroundColor, QColor(Qt::red)},
    };
    // The field covers positions 1 to 4 and 8 to 11, with " y " between them. Below, 1 and 9 check
    // one character in each run, and 6 is the plain "y".
    AttributedString text(QStringLiteral("x"), plain());
    text.append(QStringLiteral("Name"), field(5));
    text.append(QStringLiteral(" y "), plain());
    text.append(QStringLiteral("Name"), field(5));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(text);
        EXPECT_FALSE(c.command(view)) << "without a highlighted field the caller acts";
        highlight(5);
        ASSERT_TRUE(c.command(view));
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(c.name));
        for (const qsizetype at : {1, 9}) {
            EXPECT_EQ(storage().attribute(c.attribute, at), c.expected) << at;
        }
        EXPECT_EQ(storage().attribute(c.attribute, 6), text.attribute(c.attribute, 6))
            << "plain text unchanged";
        undo.undo();
        EXPECT_EQ(storage().attributedString(), text);
        f1->endEditText();
        undo.removeAllActions();
    }
}

TEST_F(TextView, KerningStepsAddUpOnTheField)
{
    AttributedString text(QStringLiteral("x"), plain());
    text.append(QStringLiteral("Name"), field(5));
    edit(text);
    highlight(5);
    view->loosenKerning();
    // The highlight is set again before every command, so each one acts on the field whatever the
    // command before it left highlighted. The steps add up: 0.1 + 0.1 gives 0.2, and tightening
    // takes it back to 0.1.
    highlight(5);
    view->loosenKerning();
    EXPECT_NEAR(storage().attribute(A::Kern, 2).toDouble(), 0.2, 1e-6);
    highlight(5);
    view->tightenKerning();
    view->setSelectedRange({0, 0});
    EXPECT_NEAR(storage().attribute(A::Kern, 2).toDouble(), 0.1, 1e-6);
}

TEST_F(TextView, TheRememberedSelectionCoversListParagraphsAndAnchorRuns)
{
    // The paragraph "intro" with its break covers 0 to 5, the list paragraph 6 to 16, the anchor
    // run 17 to 24 and the tail 25 to 29. A remembered selection inside the list paragraph or the
    // anchor run is widened to the whole of it.
    AttributedString text(QStringLiteral("intro\n"), plain());
    auto list = plain();
    list.insert(A::TextList, QVariant::fromValue(lw::TextListValue()));
    text.append(QStringLiteral("\u2022\titem one\n"), list);
    auto anchor = plain();
    anchor.insert(A::AnchorText, true);
    text.append(QStringLiteral("anchored"), anchor);
    text.append(QStringLiteral(" tail"), plain());
    edit(text);
    lw::CCLayoutManager *manager = f1->layoutManager();

    view->setSelectedRange({9, 0});
    EXPECT_EQ(manager->lastSelectedRange(), (Range{6, 11}));
    EXPECT_EQ(view->selectedRange(), (Range{9, 0})) << "the selection itself stays";
    view->setSelectedRange({19, 2});
    EXPECT_EQ(manager->lastSelectedRange(), (Range{17, 8}));
    view->setSelectedRange({2, 1});
    EXPECT_EQ(manager->lastSelectedRange(), (Range{2, 1}));
    // A selection reaching the end of the text is kept as it is.
    view->setSelectedRange({20, storage().length() - 20});
    // Position 20 lies in the anchor run, so without this exception the range would be widened to
    // start at 17.
    EXPECT_EQ(manager->lastSelectedRange(), (Range{20, storage().length() - 20}));
}

TEST_F(TextView, ShiftReturnBreaksTheLineAndReturnTheParagraph)
{
    edit(AttributedString(QStringLiteral("ab"), plain()));
    view->setSelectedRange({1, 0});
    // The event carries a carriage return both times, but the view inserts a line separator with
    // Shift and a newline without it. The second key also shows that the caret went past the
    // separator.
    key(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    EXPECT_EQ(storage().string(), QStringLiteral("a\u2028b"));
    key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(storage().string(), QStringLiteral("a\u2028\nb"));
}

TEST_F(TextView, MovingUpFromHiddenTextLandsAtTheEndOfTheLastFrame)
{
    edit(lwtest::numberedWords(150));
    const qsizetype n = storage().length();
    ASSERT_LT(partOf(*f3).end(), n) << "the text overflows the chain";
    view->setSelectedRange({n, 0});
    key(Qt::Key_Up);
    // The hidden text has no line to move up from, so the caret goes to the last position that is
    // still laid out, and the view changes from the first frame to the last.
    EXPECT_EQ(view->selectedRange(), (Range{partOf(*f3).end(), 0}));
    EXPECT_EQ(view->textContainer(), containerOf(*f3));

    view->setSelectedRange({n - 3, 2});
    view->moveUp(true);
    // The selection ended at n - 1, and that end stays fixed. Extending it upwards goes to the
    // start of the last frame's part, not to its end as the plain move does.
    EXPECT_EQ(view->selectedRange(), (Range{partOf(*f3).location, n - 1 - partOf(*f3).location}));
}

TEST_F(TextView, PastingDropsFieldAndListAttributesOfTheText)
{
    AttributedString text(QStringLiteral("a"), plain());
    text.append(QStringLiteral("Name"), field(5));
    auto list = plain();
    list.insert(A::TextList, QVariant::fromValue(lw::TextListValue()));
    text.append(QStringLiteral("\n\u2022\tx"), list);
    edit(text);
    QGuiApplication::clipboard()->setText(QStringLiteral("Z"));
    view->setSelectedRange({0, 0});
    view->paste();
    EXPECT_EQ(storage().string(), QStringLiteral("ZaName\n\u2022\tx"));
    // Every position is checked, because the paste clears these attributes from the whole text and
    // not just from the pasted "Z". The bullet and its tab stay as plain characters.
    for (qsizetype i = 0; i < storage().length(); ++i) {
        EXPECT_FALSE(storage().attribute(A::TextTag, i).isValid()) << i;
        EXPECT_FALSE(storage().attribute(A::TextList, i).isValid()) << i;
    }
}

TEST_F(TextView, SpellCheckingStaysInTheFramesPartAndThenMovesOn)
{
    auto &hooks = lw::CCFieldEditor::hooks();
    const auto savedFind = hooks.misspelling;
    const auto savedMoveOn = hooks.continueSpellCheck;
    int movedOn = 0;
    // Stands in for the spelling service: it reports the first "zzz" at or after the given
    // position, over the whole text. Keeping to the frame's part is therefore left to the view.
    hooks.misspelling = [](const QString &text, qsizetype from) -> std::optional<Range> {
        const qsizetype at = text.indexOf(QStringLiteral("zzz"), from);
        return at < 0 ? std::nullopt : std::optional<Range>(Range{at, 3});
    };
    hooks.continueSpellCheck = [&movedOn] { ++movedOn; };
    AttributedString text = lwtest::numberedWords(40);
    edit(text);
    // Known only once the text is laid out, hence the first call of edit. The changed text is then
    // set in a second session.
    const qsizetype inSecond = partOf(*f2).location + 2;
    text.replace({inSecond, 0}, AttributedString(QStringLiteral("zzz "), plain()));
    f1->endEditText();
    edit(text);

    EXPECT_FALSE(view->checkSpelling()) << "the word lies in the next frame";
    EXPECT_EQ(movedOn, 1);
    // The selection alone does not change the frame, so the view is moved to the second one before
    // the caret is set in it.
    view->makeCurrentContainer(f2->textBlock().textContainer());
    view->setSelectedRange({partOf(*f2).location, 0});
    EXPECT_TRUE(view->checkSpelling());
    EXPECT_EQ(view->selectedRange(), (Range{inSecond, 3}));
    hooks.misspelling = savedFind;
    hooks.continueSpellCheck = savedMoveOn;
}

TEST_F(TextView, DecimalTabStopsAlignTheNumbersOnTheirPoint)
{
    lw::ParagraphStyle noStops;
    // Removes the stops a paragraph style starts with, so that the stop added below is the only
    // one the tabs can go to.
    noStops.tabStops.clear();
    auto attributes = plain();
    attributes.insert(A::Paragraph, QVariant::fromValue(noStops));
    edit(AttributedString(QStringLiteral("\t1.25\n\t100.5\n\t7.125"), attributes));
    // All three paragraphs are selected, since the stop has to reach each of them for their points
    // to line up.
    view->setSelectedRange({0, storage().length()});
    lw::ParagraphStyle::TabStop decimal;
    decimal.location = 60.0;
    decimal.type = lw::ParagraphStyle::TabStop::DecimalTab;
    ASSERT_TRUE(view->addTabStop(decimal));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Tab Stops"));
    EXPECT_TRUE(view->rulerTabStops().contains(decimal));

    lw::CCLayoutManager *manager = f1->layoutManager();
    // A glyph's location is relative to its line, so the line's left edge is added to get
    // positions that can be compared between lines.
    const auto pointX = [&](qsizetype index) {
        const QRectF line = manager->lineFragmentRectForGlyphAtIndex(index);
        return line.left() + manager->locationForGlyphAtIndex(index).x();
    };
    const QString &s = storage().string();
    const double first = pointX(s.indexOf(u'.'));
    // The first line ends with its break at 5, so a search from 6 finds the point in "100.5".
    EXPECT_NEAR(pointX(s.indexOf(u'.', 6)), first, 0.5);
    EXPECT_NEAR(pointX(s.lastIndexOf(u'.')), first, 0.5);
    // The stop's location is measured from where the line's text starts.
    const double padding = f1->textBlock().textContainer()->lineFragmentPadding();
    EXPECT_NEAR(first, padding + 60.0, 1.0);

    // Moved, then removed.
    ASSERT_TRUE(view->moveTabStop(decimal, 70.0));
    EXPECT_NEAR(pointX(s.indexOf(u'.')), padding + 70.0, 1.0);
    // Stops are matched by their values, so the local copy has to follow the move before it can
    // name the stop to remove.
    decimal.location = 70.0;
    ASSERT_TRUE(view->removeTabStop(decimal));
    EXPECT_FALSE(view->rulerTabStops().contains(decimal));
    EXPECT_FALSE(view->removeTabStop(decimal)) << "nothing left to remove";
    undo.undo();
    // One undo brings the stop back at 70, so the removal that found nothing has left no step of
    // its own on the stack.
    EXPECT_TRUE(view->rulerTabStops().contains(decimal));
}

} // namespace
