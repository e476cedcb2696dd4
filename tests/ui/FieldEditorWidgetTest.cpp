// The in-place text editor on the canvas, driven by real key, mouse and input-method events:
// placement by the zoom, typing, selection, the keys that end editing, the text's look, one
// undo step per editing session, and merge fields that keep their identity.
#include "CCEnvironment.h"
#include "CCFieldEditor.h"
#include "ui/CCFieldEditorWidget.h"
#include "CDDText.h"
#include "CFTText.h"
#include "ParagraphStyle.h"
#include "UndoManager.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using lw::AttributedString;
using lw::CCFieldEditor;
using lw::CCFieldEditorWidget;
using lw::CDDText;
using Range = AttributedString::Range;

namespace {

// Builds a set holding the font and nothing else. The tests compare whole attribute sets with ==,
// so a further attribute added here would have to turn up in the edited text as well.
AttributedString::Attributes style(double size = 20.0)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return {{lw::TextAttribute::Font, font}};
}

// Replaces the characters and gives them all one style. The style goes in by pointer, so it is
// kept in a named local that lives until the call returns.
void setText(CDDText &text, const QString &characters, double size = 20.0)
{
    const AttributedString::Attributes attributes = style(size);
    text.setString(lw::CDDString(characters), &attributes);
}

// Puts one editing widget on an 800 by 600 view. The field editor behind it and its hooks are
// reached through statics and outlive a test, so whatever a test changes on them has to be put
// back in TearDown.
class FieldEditorWidgetTest : public ::testing::Test
{
protected:
    // A document point (x, y) lands on view pixel (2x + 10, 2y + 20). The geometry expected in the
    // first test rests on these numbers.
    void SetUp() override
    {
        m_view.resize(800, 600);
        m_widget = std::make_unique<CCFieldEditorWidget>(&m_view);
        // Zoom 2, scrolled by (10, 20).
        m_widget->setDocumentTransform(QTransform(2.0, 0.0, 0.0, 2.0, 10.0, 20.0));
        m_view.show();
    }
    // The hooks set by the tests capture local variables of the test body by reference, and those
    // are gone by now. Emptying the hooks keeps a later test from calling into them. The shared
    // editor's frame goes back to a fixed 100 by 100, so no test depends on the one before it.
    void TearDown() override
    {
        m_widget.reset();
        CCFieldEditor::hooks() = {};
        CDDText::sharedEditor()->setFrame(QRectF(0.0, 0.0, 100.0, 100.0));
    }

    // Starts editing in a frame at (100, 50), 300 wide and 40 high, in document units. Tests that
    // call it twice get the same frame again, so a position measured in one session still fits the
    // next. The address and tableCell flags decide which keys end editing, and the event, if
    // given, is the click that places the caret.
    void start(const CDDText &text, bool address = false, bool tableCell = false,
               const QInputEvent *event = nullptr)
    {
        text.startEditing(100.0, 50.0, 300.0, 40.0, lw::textAlignmentLeft, event, address, 0.0,
                          tableCell, false, false);
    }
    CCFieldEditor *editor() const { return m_widget->editor(); }
    // Takes the middle of the caret's rectangle in the editor's coordinates and turns it into
    // widget pixels. It asks the editor for the position, so the mouse tests hold no pixel numbers
    // that would depend on the font's metrics. The editor must be editing, since the caret belongs
    // to the current layout.
    QPoint pointOfCaret(qsizetype index) const
    {
        return m_widget->widgetPoint(editor()->caretRect(index).center()).toPoint();
    }

    // Declared before the widget, so it is destroyed after it. The widget is a child of this view
    // but owned by the unique_ptr; if the view went first it would delete the child, and the
    // pointer would delete it again.
    QWidget m_view;
    std::unique_ptr<CCFieldEditorWidget> m_widget;
};

} // namespace

// Checks the widget's place for two transforms, the second set while editing is under way, and the
// signals that go with the start and the end.
TEST_F(FieldEditorWidgetTest, LiesOverTheFrameByTheZoom)
{
    QSignalSpy started(m_widget.get(), &CCFieldEditorWidget::editingStarted);
    QSignalSpy ended(m_widget.get(), &CCFieldEditorWidget::editingEnded);
    CDDText text;
    setText(text, QStringLiteral("Hello"));
    text.SetInsetOffset(2.0);
    // isVisibleTo() asks whether the widget would show if its parent did, so the answer does not
    // depend on the window really being on the screen.
    EXPECT_FALSE(m_widget->isVisibleTo(&m_view));
    text.startEditing(100.0, 50.0, 80.0, 30.0, lw::textAlignmentLeft, nullptr, false, 0.0, false,
                      false, false);
    EXPECT_EQ(editor()->view(), m_widget.get());
    EXPECT_TRUE(m_widget->isVisibleTo(&m_view));
    EXPECT_EQ(started.count(), 1);
    // The frame inset by 2 points, times 2, moved by (10, 20), with 2 pixels for the caret.
    EXPECT_EQ(m_widget->geometry(), QRect(212, 122, 156, 56));
    // The text's origin lies inside the widget by the 2 pixels left for the caret; they are pixels
    // and do not grow with the zoom.
    EXPECT_EQ(m_widget->widgetPoint({0.0, 0.0}), QPointF(2.0, 2.0));

    // With no zoom the inset of 2 points and the margin of 2 pixels cancel out, so the widget
    // covers exactly the frame passed to startEditing(). The new transform has to move the widget
    // at once, without a restart of the session.
    m_widget->setDocumentTransform(QTransform(1.0, 0.0, 0.0, 1.0, 0.0, 0.0));
    EXPECT_EQ(m_widget->geometry(), QRect(100, 50, 80, 30));
    text.endEditing();
    EXPECT_FALSE(m_widget->isVisibleTo(&m_view));
    EXPECT_EQ(ended.count(), 1);
}

// Follows one session from an empty text through typing, selecting and replacing back to an empty
// text, with each step building on the one before.
TEST_F(FieldEditorWidgetTest, TypingAndSelectingWithKeys)
{
    CDDText text;
    // The text has no characters whose style the typing could take over, so the style must be set
    // on the text itself before editing starts.
    text.SetFontAttr(style(18.0), false);
    start(text);
    QTest::keyClicks(m_widget.get(), QStringLiteral("Hi there"));
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Hi there"));
    EXPECT_EQ(text.getAttributedString().attributesAt(3), style(18.0))
        << "a new text types in its default style";
    // Leaves "Hi ther" with the caret at 7. Two steps left with Shift select "er", which is the
    // range {5, 2}, and typing "ose" over it gives "Hi those".
    QTest::keyClick(m_widget.get(), Qt::Key_Backspace);
    QTest::keyClick(m_widget.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(m_widget.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor()->selectedRange(), (Range{5, 2}));
    QTest::keyClicks(m_widget.get(), QStringLiteral("ose"));
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Hi those"));
    QTest::keyClick(m_widget.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor()->selectedRange(), (Range{0, 8}));
    QTest::keyClick(m_widget.get(), Qt::Key_Delete);
    EXPECT_TRUE(text.isEmpty());
    text.endEditing();
    EXPECT_EQ(text.GetFontAttr(), style(18.0)) << "an emptied text keeps its style";
}

// The words of "one two, three" start at 0, 4 and 9, and the text ends at 14. The comma and the
// space after it belong to no stop of their own, so going left from 9 leads straight to 4.
TEST_F(FieldEditorWidgetTest, ControlArrowsMoveByWords)
{
    CDDText text;
    text.SetFontAttr(style(18.0), false);
    start(text);
    QTest::keyClicks(m_widget.get(), QStringLiteral("one two, three"));
    struct Step {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        Range selection;
    };
    // The steps run on from each other, starting with the caret at 14 after the typing. Left at 0
    // stays at 0. Going right stops at the start of the next word, or at the end of the text after
    // the last one. With Shift the anchor stays at 4 while the moving end goes to 9 and then 14,
    // and the last step without Shift drops the selection.
    const Step steps[] = {
        {Qt::ControlModifier, Qt::Key_Left, {9, 0}},
        {Qt::ControlModifier, Qt::Key_Left, {4, 0}},
        {Qt::ControlModifier, Qt::Key_Left, {0, 0}},
        {Qt::ControlModifier, Qt::Key_Left, {0, 0}},
        {Qt::ControlModifier, Qt::Key_Right, {4, 0}},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right, {4, 5}},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right, {4, 10}},
        {Qt::ControlModifier, Qt::Key_Right, {14, 0}},
    };
    int i = 0;
    for (const Step &step : steps) {
        QTest::keyClick(m_widget.get(), step.key, step.modifiers);
        EXPECT_EQ(editor()->selectedRange(), step.selection) << "step " << i;
        ++i;
    }
    // Moving and selecting must leave the characters as they were.
    EXPECT_EQ(text.getString().getData(), QStringLiteral("one two, three"));
    text.endEditing();
}

// The same keys either end the session or type a character, depending on the address and tableCell
// flags. A key that ends it must report its movement number once and leave the text alone.
TEST_F(FieldEditorWidgetTest, KeysThatEndEditing)
{
    struct Case {
        bool address;
        bool tableCell;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int movement;  // -1: the key is typed
        QString typed; // the text after the key
    };
    // The caret stands at 0 when editing starts without an event, so a typed character comes
    // before "ab". Tab ends editing in an address and in a table cell but is typed in a plain
    // text. Enter ends it only in the address case; in the table cell it makes a new line. Backtab
    // carries Shift, as Qt reports Shift+Tab.
    const Case cases[] = {
        {true, false, Qt::Key_Enter, Qt::KeypadModifier, 0, QStringLiteral("ab")},
        {true, false, Qt::Key_Tab, Qt::NoModifier, 17, QStringLiteral("ab")},
        {true, false, Qt::Key_Backtab, Qt::ShiftModifier, 18, QStringLiteral("ab")},
        {false, true, Qt::Key_Tab, Qt::NoModifier, 17, QStringLiteral("ab")},
        {false, true, Qt::Key_Backtab, Qt::ShiftModifier, 18, QStringLiteral("ab")},
        {false, true, Qt::Key_Enter, Qt::KeypadModifier, -1, QStringLiteral("\nab")},
        {false, false, Qt::Key_Tab, Qt::NoModifier, -1, QStringLiteral("\tab")},
        {false, false, Qt::Key_Return, Qt::NoModifier, -1, QStringLiteral("\nab")},
    };
    QList<int> movements;
    CCFieldEditor::hooks().textDidEndEditing = [&movements](int m) { movements.append(m); };
    for (const Case &c : cases) {
        // Drops what the endEditing() at the bottom of the previous round may have reported, so
        // the check below sees only this case's key.
        movements.clear();
        CDDText text;
        setText(text, QStringLiteral("ab"));
        start(text, c.address, c.tableCell);
        QTest::keyClick(m_widget.get(), c.key, c.modifiers);
        // As vectors: comparing an empty QList hands memcmp a null pointer.
        EXPECT_EQ(std::vector<int>(movements.begin(), movements.end()),
                  c.movement < 0 ? std::vector<int>() : std::vector<int>{c.movement})
            << c.address << c.tableCell << c.key;
        EXPECT_EQ(text.getString().getData(), c.typed) << c.key;
        // Where the key was typed the session is still open. It has to end before the text goes
        // out of scope and before the next case starts on the same shared editor.
        text.endEditing();
    }
}

// Uses carets 4, 9, 7 and 1 in turn, so each gesture must give a range that the one before it
// could not have left behind.
TEST_F(FieldEditorWidgetTest, ClicksPlaceTheCaretAndDragsSelect)
{
    CDDText text;
    setText(text, QStringLiteral("Hello world"));
    start(text);
    QTest::mouseClick(m_widget.get(), Qt::LeftButton, {}, pointOfCaret(4));
    EXPECT_EQ(editor()->selectedRange(), (Range{4, 0}));
    // Shift keeps the anchor at 4 from the first click and moves the other end to 9, so the range
    // is {4, 5}.
    QTest::mouseClick(m_widget.get(), Qt::LeftButton, Qt::ShiftModifier, pointOfCaret(9));
    EXPECT_EQ(editor()->selectedRange(), (Range{4, 5}));
    // The press at 7 falls inside the current selection and must start a new one. The drag runs
    // backwards to 1, and the range is still given from its lower end, as {1, 6}.
    QTest::mousePress(m_widget.get(), Qt::LeftButton, {}, pointOfCaret(7));
    QTest::mouseMove(m_widget.get(), pointOfCaret(1));
    QTest::mouseRelease(m_widget.get(), Qt::LeftButton, {}, pointOfCaret(1));
    EXPECT_EQ(editor()->selectedRange(), (Range{1, 6}));
    // Has to be taken while the widget is still placed for this session. The event that starts
    // editing comes from the canvas, so its position is in the view's coordinates and not in the
    // widget's.
    const QPoint inView = m_widget->mapToParent(pointOfCaret(6));
    text.endEditing();

    // The click on the canvas that starts editing places the caret too.
    const QMouseEvent click(QEvent::MouseButtonPress, QPointF(inView), QPointF(inView),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    start(text, false, false, &click);
    EXPECT_EQ(editor()->selectedRange(), (Range{6, 0}));
    text.endEditing();
}

// Text being composed is kept as marked text beside the stored characters. It enters the text when
// the input method commits, or when the session ends with the composition still open.
TEST_F(FieldEditorWidgetTest, InputMethodTextIsTypedWhenCommittedOrWhenEditingEnds)
{
    CDDText text;
    setText(text, QStringLiteral("ab"));
    start(text);
    // An event with a preedit string and no commit string: the editor shows "e", but the text
    // stays "ab".
    QInputMethodEvent composing(QStringLiteral("e"), {});
    QApplication::sendEvent(m_widget.get(), &composing);
    EXPECT_EQ(editor()->markedText(), QStringLiteral("e"));
    EXPECT_EQ(text.getString().getData(), QStringLiteral("ab"));
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(m_widget.get(), &committed);
    EXPECT_EQ(text.getString().getData(), QStringLiteral("\u00e9ab"));
    // A second composition, at the caret after the first character. No commit follows, so
    // endEditing() itself must store the marked "e", which lands at index 1.
    QApplication::sendEvent(m_widget.get(), &composing);
    text.endEditing();
    EXPECT_EQ(text.getString().getData(), QStringLiteral("\u00e9eab"));
}

// Six typed characters and one deletion have to come back with a single undo, since the caret does
// not move between them.
TEST_F(FieldEditorWidgetTest, AnEditingSessionIsOneUndoStep)
{
    lw::UndoManager undo;
    CCFieldEditor::hooks().undoManager = [&undo] { return &undo; };
    CDDText text;
    setText(text, QStringLiteral("Hello"));
    const AttributedString before = text.getAttributedString();
    start(text);
    // Editing starts with the caret at 0. The move to the end comes before the first change, so it
    // splits nothing.
    QTest::keyClick(m_widget.get(), Qt::Key_End);
    QTest::keyClicks(m_widget.get(), QStringLiteral(" world"));
    QTest::keyClick(m_widget.get(), Qt::Key_Backspace);
    text.endEditing();
    // Closes the group the session may have left open, so that the count below is of finished
    // steps.
    undo.closeOpenGroups();
    const AttributedString after = text.getAttributedString();
    ASSERT_EQ(after.text(), QStringLiteral("Hello worl"));
    EXPECT_EQ(undo.undoCount(), 1);
    undo.undo();
    EXPECT_EQ(text.getAttributedString(), before);
    // Redo must register its own way back as well, which the second undo below proves. Whole
    // attributed strings are compared, so a lost style would fail the test as surely as a lost
    // letter.
    undo.redo();
    EXPECT_EQ(text.getAttributedString(), after);
    undo.undo();
    EXPECT_EQ(text.getAttributedString(), before);
}

// The text is "To NAMECITY", with two fields side by side and no plain character between them. If
// the editor compared fields by tag alone, the two runs would melt into one.
TEST_F(FieldEditorWidgetTest, MergeFieldsKeepTheirIdentityThroughAnEdit)
{
    const lw::TextTagValue name(7);
    const lw::TextTagValue city(7); // the same tag, another field
    AttributedString::Attributes nameStyle = style();
    nameStyle.insert(lw::TextAttribute::TextTag, QVariant::fromValue(name));
    AttributedString::Attributes cityStyle = style();
    cityStyle.insert(lw::TextAttribute::TextTag, QVariant::fromValue(city));
    AttributedString contents(QStringLiteral("To "), style());
    contents.append(QStringLiteral("NAME"), nameStyle);
    contents.append(QStringLiteral("CITY"), cityStyle);
    CDDText text;
    text.setAttributedString(contents);

    lw::UndoManager undo;
    CCFieldEditor::hooks().undoManager = [&undo] { return &undo; };
    start(text);
    // Selects "To " from the caret at 0. The five characters of "Dear " replace these three, so
    // NAME moves from 3 to 5 and CITY from 7 to 9.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(m_widget.get(), Qt::Key_Right, Qt::ShiftModifier);
    }
    QTest::keyClicks(m_widget.get(), QStringLiteral("Dear "));
    QTest::keyClick(m_widget.get(), Qt::Key_End);
    QTest::keyClick(m_widget.get(), Qt::Key_Backspace); // shortens the second field only
    text.endEditing();
    undo.closeOpenGroups();

    const AttributedString edited = text.getAttributedString();
    ASSERT_EQ(edited.text(), QStringLiteral("Dear NAMECIT"));
    Range run;
    // The run returned beside the value shows where the field ends: {5, 4} for the untouched NAME
    // and {9, 3} for CITY after it lost its last letter.
    EXPECT_EQ(edited.attribute(lw::TextAttribute::TextTag, 5, &run).value<lw::TextTagValue>(), name);
    EXPECT_EQ(run, (Range{5, 4}));
    EXPECT_EQ(edited.attribute(lw::TextAttribute::TextTag, 9, &run).value<lw::TextTagValue>(), city);
    EXPECT_EQ(run, (Range{9, 3}));
    // The typing and the deletion after the caret moved are two steps.
    EXPECT_EQ(undo.undoCount(), 2);
    undo.undo();
    undo.undo();
    EXPECT_EQ(text.getAttributedString(), contents) << "the same field objects come back";
}

// Draws the same three letters once plainly and once with each attribute, and compares the ink of
// the two pictures. Comparing with a picture made in the same run avoids stored images that would
// depend on the font rendering.
TEST_F(FieldEditorWidgetTest, ShowsTheTextsAttributes)
{
    // Without zoom a point is a pixel, so the attribute values can be compared directly with
    // distances in the picture.
    m_widget->setDocumentTransform(QTransform());
    const auto render = [this](const AttributedString::Attributes &attributes) {
        CDDText text;
        text.setAttributedString(AttributedString(QStringLiteral("MWM"), attributes));
        start(text);
        editor()->selectAll(); // no caret in the picture
        QImage image(m_widget->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Passing DrawChildren alone leaves out the window background that render() paints by
        // default, so the white fill stays behind the text. The picture must be taken before
        // endEditing(), which hides the widget.
        m_widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        text.endEditing();
        return image;
    };
    struct Ink {
        QRect bounds;
        int dark = 0;
        int red = 0;
        QImage image;
    };
    const auto inkOf = [](const QImage &image) {
        Ink ink;
        ink.image = image;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                    ++ink.red;
                }
                // Pure red has a grey value of 87, so red letters count as dark too and get bounds
                // like black ones.
                if (qGray(c.rgb()) < 160) {
                    ++ink.dark;
                    // Uniting with the empty rectangle of a new Ink gives just the pixel, so the
                    // first dark pixel needs no special case.
                    ink.bounds |= QRect(x, y, 1, 1);
                }
            }
        }
        return ink;
    };

    const AttributedString::Attributes plainStyle = style(60.0);
    const Ink plain = inkOf(render(plainStyle));
    // Without ink in the plain picture the comparisons below would mean nothing, so the test stops
    // here. No red in it means that red found later comes from the colour attribute.
    ASSERT_GT(plain.dark, 100);
    EXPECT_EQ(plain.red, 0);

    lw::ParagraphStyle right;
    right.alignment = lw::ParagraphStyle::Right;
    struct Case {
        const char *name;
        QString attribute;
        QVariant value;
        std::function<bool(const Ink &)> holds;
    };
    // Each limit leaves room for rounding and smoothing. A spacing of 6 adds 12 pixels over the
    // two gaps of "MWM" and 10 are asked for; an offset of 8 must raise the top by at least 6.
    const Case cases[] = {
        {"colour", lw::TextAttribute::ForegroundColor, QColor(Qt::red),
         [](const Ink &ink) { return ink.red > 100; }},
        {"alignment", lw::TextAttribute::Paragraph, QVariant::fromValue(right),
         [&plain](const Ink &ink) { return ink.bounds.left() > plain.bounds.left() + 50; }},
        {"letter spacing", lw::TextAttribute::Kern, 6.0,
         [&plain](const Ink &ink) { return ink.bounds.width() >= plain.bounds.width() + 10; }},
        {"baseline offset", lw::TextAttribute::BaselineOffset, 8.0,
         [&plain](const Ink &ink) { return ink.bounds.top() <= plain.bounds.top() - 6; }},
        {"outline", lw::TextAttribute::StrokeWidth, 3.0,
         [&plain](const Ink &ink) {
             // Strokes are drawn around the glyphs, which stay hollow inside.
             int hollow = 0;
             for (int y = 0; y < plain.image.height(); ++y) {
                 for (int x = 0; x < plain.image.width(); ++x) {
                     // Counts pixels that are dark in the plain letters and nearly white in the
                     // outlined ones, which is the inside of the strokes.
                     hollow += qGray(plain.image.pixel(x, y)) < 100 &&
                               qGray(ink.image.pixel(x, y)) > 200;
                 }
             }
             return ink.dark > 0 && ink.image.size() == plain.image.size() &&
                    hollow > plain.dark / 10;
         }},
    };
    for (const Case &c : cases) {
        // Starts from the plain style each time, so exactly one attribute differs from the
        // reference picture.
        AttributedString::Attributes attributes = plainStyle;
        attributes.insert(c.attribute, c.value);
        const Ink ink = inkOf(render(attributes));
        EXPECT_TRUE(c.holds(ink)) << c.name << ": ink " << ink.dark << " at " << ink.bounds.x()
                                  << ',' << ink.bounds.y() << ' ' << ink.bounds.width() << 'x'
                                  << ink.bounds.height() << ", plain " << plain.dark << " at "
                                  << plain.bounds.x() << ',' << plain.bounds.y() << ' '
                                  << plain.bounds.width();
    }
}

// Undo and redo keys pressed during a session act on that session's typing, and afterwards the
// document's undo manager must hold the typing as one ordinary step.
TEST_F(FieldEditorWidgetTest, UndoKeysTakeBackTheSessionWhileEditing)
{
    lw::UndoManager undo;
    CCFieldEditor::hooks().undoManager = [&undo] { return &undo; };
    // The platform decides the keys. value(0) gives an empty sequence if it has none, which the
    // assertions below catch before a key is sent.
    const QKeySequence undoKey = QKeySequence::keyBindings(QKeySequence::Undo).value(0);
    const QKeySequence redoKey = QKeySequence::keyBindings(QKeySequence::Redo).value(0);
    ASSERT_FALSE(undoKey.isEmpty());
    ASSERT_FALSE(redoKey.isEmpty());
    CDDText text;
    setText(text, QStringLiteral("Hello"));
    start(text);
    EXPECT_FALSE(editor()->canUndoTyping());
    QTest::keyClick(m_widget.get(), Qt::Key_End);
    QTest::keyClicks(m_widget.get(), QStringLiteral(" world"));
    // One press takes back all six typed characters, not just the last one.
    QTest::keySequence(m_widget.get(), undoKey);
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Hello"));
    QTest::keySequence(m_widget.get(), redoKey);
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Hello world"));
    EXPECT_EQ(editor()->selectedRange(), (Range{11, 0}));
    EXPECT_FALSE(editor()->canUndoTyping()) << "the typing is the document's step again";
    // The typing is a step of the document now: the window's Undo takes it back.
    text.endEditing();
    undo.closeOpenGroups();
    undo.undo();
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Hello"));
    // The undo and redo pressed while editing must not have left steps of their own; once the
    // typing is undone, nothing remains.
    EXPECT_FALSE(undo.canUndo()) << "the session ended unchanged";
}

// Starts editing through the object instead of the bare text, so the object's own editing state
// and size are checked along with the editor.
TEST_F(FieldEditorWidgetTest, ATextObjectIsEditedInItsFrame)
{
    lw::CFTText object(100.0, 50.0, nullptr, false);
    const double emptyWidth = object.GetSizeX();
    object.startEditText(nullptr);
    EXPECT_TRUE(object.isEditing());
    EXPECT_TRUE(object.GetText()->isEditing());
    EXPECT_TRUE(m_widget->isVisibleTo(&m_view));
    // The editor works on the text's own storage and not on a copy, which is why GetTextData()
    // below shows the typing before editing ends.
    EXPECT_EQ(editor()->textStorage(), object.GetText()->textStorage());
    EXPECT_EQ(editor()->frame().topLeft(), QPointF(100.0, 50.0));
    QTest::keyClicks(m_widget.get(), QStringLiteral("Typed in place"));
    EXPECT_EQ(object.GetTextData(), QStringLiteral("Typed in place"));
    EXPECT_EQ(object.endEditText(), &object);
    EXPECT_FALSE(object.isEditing());
    EXPECT_FALSE(object.GetText()->isEditing());
    EXPECT_FALSE(m_widget->isVisibleTo(&m_view));
    EXPECT_GT(object.GetSizeX(), emptyWidth + 50.0) << "the frame follows the typed text";
}

// The setting is shared by all editing, so a toggle in one session has to be found by the next.
// The test toggles twice and so leaves the setting on, as it found it.
TEST_F(FieldEditorWidgetTest, SpellCheckingAsYouTypeFollowsTheSetting)
{
    CDDText text;
    setText(text, QStringLiteral("abc"));
    EXPECT_TRUE(lw::CCEnvironment::checkSpellingAsYouTypeOnDefault());
    start(text);
    EXPECT_TRUE(m_widget->isContinuousSpellCheckingEnabled());
    m_widget->toggleContinuousSpellChecking();
    EXPECT_FALSE(m_widget->isContinuousSpellCheckingEnabled());
    EXPECT_FALSE(lw::CCEnvironment::checkSpellingAsYouTypeOnDefault());
    text.endEditing();
    // The widget reports checking only while a text is being edited. Here the setting is off as
    // well, so the next session must start without it.
    EXPECT_FALSE(m_widget->isContinuousSpellCheckingEnabled()) << "off outside editing";
    start(text);
    EXPECT_FALSE(m_widget->isContinuousSpellCheckingEnabled());
    m_widget->toggleContinuousSpellChecking();
    text.endEditing();
    EXPECT_TRUE(lw::CCEnvironment::checkSpellingAsYouTypeOnDefault()) << "stored when it ends";
}

// The text is held by a pointer so that it can be destroyed in the middle of a session, with no
// endEditing() before it.
TEST_F(FieldEditorWidgetTest, ATextDestroyedWhileEditedLeavesTheEditorIdle)
{
    auto text = std::make_unique<CDDText>();
    setText(*text, QStringLiteral("short-lived"));
    start(*text);
    QTest::keyClicks(m_widget.get(), QStringLiteral("x"));
    text.reset();
    EXPECT_EQ(editor()->textStorage(), nullptr);
    EXPECT_EQ(editor()->editedText(), nullptr);
    EXPECT_FALSE(m_widget->isVisibleTo(&m_view));
    // Keys and clicks that still reach the widget have no text to act on. They must be swallowed,
    // and the selection stays {0, 0}.
    QTest::keyClicks(m_widget.get(), QStringLiteral("ignored"));
    QTest::mouseClick(m_widget.get(), Qt::LeftButton);
    EXPECT_EQ(editor()->selectedRange(), (Range{0, 0}));
}
