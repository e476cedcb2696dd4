// The shared field editor without its widget: what the keys that end editing do in address and
// table-cell editors, editing the attached text's own storage, the colour panel rule, and the
// notices it passes on to the document side.
#include "CCFieldEditor.h"
#include "CCLayoutManager.h"
#include "CDDText.h"
#include "TextStorage.h"
#include "TextTestSupport.h"
#include "UndoManager.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

using lw::CCFieldEditor;
using RangeFieldEditor = lw::AttributedString::Range;
using KeyAction = CCFieldEditor::KeyAction;

namespace {

// Clears the process-wide hooks after each case and puts the shared editor's frame back.
struct HookScope {
    // Each test declares its scope ahead of the locals that the hooks capture by reference, so
    // this runs after those locals and any text under test are gone. Keep that order when adding a
    // case.
    ~HookScope()
    {
        CCFieldEditor::hooks() = {};
        // The shared editor outlives every test and takes its frame from each text it edits, so
        // without this one case would hand its frame on to the next.
        lw::CDDText::sharedEditor()->setFrame(QRectF(0.0, 0.0, 100.0, 100.0));
    }
};

// Holds nothing but the font, so tests can compare a whole attribute set with style(24.0) rather
// than pick out the font.
lw::AttributedString::Attributes style(double size = 20.0)
{
    return lwtest::fontAttributes(lwtest::dejaVu(size));
}

// Gives the whole string one style. A text filled this way no longer counts as new, so a later
// startEditing keeps these characters.
void setText(lw::CDDText &text, const QString &characters, double size = 20.0)
{
    const lw::AttributedString::Attributes attributes = style(size);
    text.setString(lw::CDDString(characters), &attributes);
}

// The frame is the same for every caller; only what decides the first caret position varies. With
// no event the caret goes to the start, or to the end with caretAtEnd; a key event is typed and a
// mouse press places the caret.
void startEditing(const lw::CDDText &text, const QInputEvent *event = nullptr,
                  bool address = false, bool caretAtEnd = false)
{
    text.startEditing(10.0, 20.0, 300.0, 100.0, lw::textAlignmentLeft, event, address, 0.0,
                      false, caretAtEnd, false);
}

// Keys that only move or delete need no characters; keys that insert must pass them, as the editor
// gets the text to insert from the event. The event is built directly in the caller's storage, so
// no QKeyEvent is copied.
QKeyEvent key(int code, const QString &characters = QString(),
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, code, modifiers, characters);
}

} // namespace

// Checks the decision and its effect separately: keyAction only classifies a key, while handleKey
// acts on the answer and reports the end of editing through the hook. No text is attached, so the
// hook is the only trace of it.
TEST(FieldEditorTest, KeysThatEndEditing)
{
    // These are the characters a key delivers, not Qt key codes. Backtab has its own character,
    // yet Tab with Shift must lead to the same action, so the table holds both forms.
    const QString enter(QChar(0x0003));
    const QString tab(QChar(0x0009));
    const QString backtab(QChar(0x0019));
    const QString letter = QStringLiteral("a");
    struct Case {
        bool address;
        bool tableCell;
        QString key;
        bool shift;
        KeyAction action;
    };
    // The order of the rows matters: the movements checked after the loop are collected row by
    // row.
    const QList<Case> cases = {
        {true, false, enter, false, KeyAction::EndEditing},
        {true, false, tab, false, KeyAction::EndEditingWithTab},
        {true, false, tab, true, KeyAction::EndEditingWithBacktab},
        {true, false, backtab, true, KeyAction::EndEditingWithBacktab},
        {false, true, tab, false, KeyAction::EndEditingWithTab},
        {false, true, backtab, true, KeyAction::EndEditingWithBacktab},
        {false, true, enter, false, KeyAction::Interpret}, // Enter ends only address editing
        {true, false, letter, false, KeyAction::Interpret},
        {true, false, QString(), false, KeyAction::Interpret},
        // In any other text Tab is a tab character.
        {false, false, tab, false, KeyAction::Interpret},
        {false, false, enter, false, KeyAction::Interpret},
    };
    HookScope scope;
    QList<int> movements;
    CCFieldEditor::hooks().textDidEndEditing = [&movements](int m) { movements.append(m); };
    for (const Case &k : cases) {
        // A fresh editor for each row keeps the address and table-cell flags of one row from
        // leaking into the next.
        CCFieldEditor editor;
        editor.setAddressFieldEditor(k.address);
        editor.setTableCellFieldEditor(k.tableCell);
        EXPECT_EQ(editor.keyAction(k.key, k.shift), k.action)
            << k.address << k.tableCell << k.key.size() << k.shift;
        EXPECT_EQ(editor.handleKey(k.key, k.shift), k.action != KeyAction::Interpret);
    }
    // One entry for each of the six rows that end editing, in table order: 0 for Enter, 17 for Tab
    // and 18 for backtab. The Interpret rows add nothing, so a stray notice would lengthen the
    // list.
    EXPECT_EQ(movements, (QList<int>{0, 17, 18, 18, 17, 18}));
}

// Uses an editor of its own instead of the shared one, attached by hand through the text's
// container. The editor keeps no copy of the text: its storage and layout manager are the text's
// own, so edits show in the text at once.
TEST(FieldEditorTest, TheEditorEditsTheAttachedTextInPlace)
{
    HookScope scope;
    int changes = 0;
    CCFieldEditor::hooks().textDidChange = [&changes] { ++changes; };

    lw::CDDText text;
    const lw::AttributedString::Attributes style = lwtest::fontAttributes(lwtest::dejaVu(15));
    text.setString(lw::CDDString(QStringLiteral("Hello world")), &style);
    CCFieldEditor editor;
    EXPECT_EQ(editor.textStorage(), nullptr);
    editor.insertText(QStringLiteral("ignored")); // nothing attached: nothing happens

    editor.setTextContainer(text.getContainer());
    EXPECT_EQ(text.getContainer()->textView(), &editor);
    EXPECT_EQ(editor.layoutManager(), text.layoutManager());
    EXPECT_EQ(editor.textStorage(), text.textStorage());

    // The text has 11 characters, so a range from 6 can hold at most 5 of them.
    editor.setSelectedRange({6, 100});
    EXPECT_EQ(editor.selectedRange(), (RangeFieldEditor{6, 5})) << "cut to the text";
    // Must follow setSelectedRange: placing the caret takes the typing style from the text again,
    // which would undo a style set earlier.
    editor.setTypingAttributes(lwtest::fontAttributes(lwtest::dejaVu(30)));
    editor.insertText(QStringLiteral("there"));
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Hello there"));
    // The caret lands behind the inserted text: start 6 plus 5 characters.
    EXPECT_EQ(editor.selectedRange(), (RangeFieldEditor{11, 0}));
    EXPECT_EQ(text.getAttributedString().attribute(lw::TextAttribute::Font, 8).value<QFont>(),
              lwtest::dejaVu(30));
    editor.selectAll();
    EXPECT_EQ(editor.selectedRange(), (RangeFieldEditor{0, 11}));
    editor.deleteSelection();
    EXPECT_TRUE(text.isEmpty());
    // One notice for the replacement and one for the deletion. The insert before attaching, the
    // selections and the typing style must not count as changes.
    EXPECT_EQ(changes, 2);

    // Detaching also clears the container's pointer back to the editor, so neither side is left
    // pointing at the other.
    editor.setTextContainer(nullptr);
    EXPECT_EQ(text.getContainer()->textView(), nullptr);
}

TEST(FieldEditorTest, TheColourPanelMayServeAnObjectColourInstead)
{
    HookScope scope;
    lw::CDDText text;
    const lw::AttributedString::Attributes style = lwtest::fontAttributes();
    text.setString(lw::CDDString(QStringLiteral("colour")), &style);
    CCFieldEditor editor;
    editor.setTextContainer(text.getContainer());
    editor.setSelectedRange({0, 3});

    // The hook reads this variable by reference, so changing it later switches the rule without
    // installing a new hook.
    bool serving = true;
    CCFieldEditor::hooks().colourPanelServesObjectColour = [&serving] { return serving; };
    // False means the editor left the colour alone because the panel is serving an object; the
    // text must stay without a colour attribute.
    EXPECT_FALSE(editor.changeColor(Qt::red));
    EXPECT_FALSE(
        text.getAttributedString().attribute(lw::TextAttribute::ForegroundColor, 0).isValid());

    serving = false;
    EXPECT_TRUE(editor.changeColor(Qt::red));
    EXPECT_EQ(
        text.getAttributedString().attribute(lw::TextAttribute::ForegroundColor, 2).value<QColor>(),
        QColor(Qt::red));
    // The selection {0, 3} covers characters 0 to 2, so 2 is the last one coloured and 3 the first
    // one untouched.
    EXPECT_FALSE(
        text.getAttributedString().attribute(lw::TextAttribute::ForegroundColor, 3).isValid());
    // With a caret the colour is for what is typed next.
    editor.setSelectedRange({4, 0});
    EXPECT_TRUE(editor.changeColor(Qt::blue));
    EXPECT_EQ(editor.typingAttributes().value(lw::TextAttribute::ForegroundColor).value<QColor>(),
              QColor(Qt::blue));
    editor.setTextContainer(nullptr);
}

TEST(FieldEditorTest, EditingKeysMoveTheCaretAndChangeTheText)
{
    HookScope scope;
    lw::CDDText text;
    // Positions count UTF-16 units: a 0, b 1, the smiley 2 and 3, c 4, the newline 5 and def 6 to
    // 8. The caret may never stop at 3, inside the pair.
    setText(text, QStringLiteral("ab\U0001F600c\ndef"));
    startEditing(text);
    CCFieldEditor *editor = lw::CDDText::sharedEditor();
    ASSERT_EQ(editor->textStorage(), text.textStorage());
    // An empty text means that the step does not check the text, not that the text should be
    // empty.
    struct Step {
        QKeyEvent event;
        QString text;
        RangeFieldEditor selection;
    };
    const QString smiley = QStringLiteral("\U0001F600");
    // Each step starts from the state the previous one left, so inserting or moving a row changes
    // all later expectations. For example, X replaces the selected def and leaves the caret at 7,
    // one character into its line; Up then goes one character into the first line, to 1. Return
    // arrives as a carriage return but is stored as a newline.
    const Step steps[] = {
        {key(Qt::Key_Right), QStringLiteral("ab") + smiley + QStringLiteral("c\ndef"), {1, 0}},
        {key(Qt::Key_Right, {}, Qt::ShiftModifier), QString(), {1, 1}},
        {key(Qt::Key_Right, {}, Qt::ShiftModifier), QString(), {1, 3}}, // over the pair
        {key(Qt::Key_Left, {}, Qt::ShiftModifier), QString(), {1, 1}},
        {key(Qt::Key_Left), QString(), {1, 0}}, // a selection collapses to its start
        {key(Qt::Key_End), QString(), {5, 0}},  // before the paragraph end
        {key(Qt::Key_Down), QString(), {9, 0}}, // the second line is shorter
        {key(Qt::Key_Home, {}, Qt::ShiftModifier), QString(), {6, 3}},
        {key(Qt::Key_X, QStringLiteral("X")), QStringLiteral("ab") + smiley + QStringLiteral("c\nX"),
         {7, 0}},
        {key(Qt::Key_Up), QString(), {1, 0}},
        {key(Qt::Key_Right), QString(), {2, 0}},
        {key(Qt::Key_Delete), QStringLiteral("abc\nX"), {2, 0}}, // the pair goes as one
        {key(Qt::Key_Backspace), QStringLiteral("ac\nX"), {1, 0}},
        {key(Qt::Key_Return, QStringLiteral("\r")), QStringLiteral("a\nc\nX"), {2, 0}},
        {key(Qt::Key_Tab, QStringLiteral("\t")), QStringLiteral("a\n\tc\nX"), {3, 0}},
        {key(Qt::Key_Home, {}, Qt::ControlModifier | Qt::ShiftModifier), QString(), {0, 3}},
        {key(Qt::Key_End, {}, Qt::ControlModifier), QString(), {6, 0}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_TRUE(editor->keyDown(steps[i].event)) << i;
        if (!steps[i].text.isEmpty()) {
            EXPECT_EQ(text.getString().getData(), steps[i].text) << i;
        }
        EXPECT_EQ(editor->selectedRange(), steps[i].selection) << i;
    }
    // Keys with Control that the editor does not know are left to the window.
    EXPECT_FALSE(editor->keyDown(key(Qt::Key_Q, QStringLiteral("q"), Qt::ControlModifier)));
    text.endEditing();
    EXPECT_EQ(editor->textStorage(), nullptr);
}

TEST(FieldEditorTest, ClicksFindTheCaretPositionUnderThePoint)
{
    HookScope scope;
    lw::CDDText text;
    setText(text, QStringLiteral("Hello\nWorld wide"));
    startEditing(text);
    CCFieldEditor *editor = lw::CDDText::sharedEditor();
    const qsizetype n = text.getString().getData().size();
    // Every caret position is found again at its own caret.
    double lastX = -1.0;
    // Runs up to and including n, since a text of n characters has n + 1 caret positions, the last
    // one behind the final character.
    for (qsizetype i = 0; i <= n; ++i) {
        const QRectF caret = editor->caretRect(i);
        EXPECT_EQ(editor->characterIndexForInsertionAtPoint(caret.center()), i) << i;
        // Position 6 begins the second line, where x jumps back to the left, so carets can be
        // compared with their predecessor only from 7 on.
        if (i > 6) {
            EXPECT_GT(caret.x(), lastX) << i;
        }
        lastX = caret.x();
    }
    EXPECT_GT(editor->caretRect(6).top(), editor->caretRect(5).top());
    // Far right of a line: its end, not the next line.
    EXPECT_EQ(editor->characterIndexForInsertionAtPoint({1000.0, editor->caretRect(0).center().y()}),
              5);
    editor->mouseDown(editor->caretRect(2).center(), false);
    editor->mouseDragged(editor->caretRect(9).center());
    EXPECT_EQ(editor->selectedRange(), (RangeFieldEditor{2, 7}));
    // Dragging back past the press at 2 flips the selection: it now runs from 1 to 2, giving {1,
    // 1}, instead of growing from the old start.
    editor->mouseDragged(editor->caretRect(1).center());
    EXPECT_EQ(editor->selectedRange(), (RangeFieldEditor{1, 1})) << "the press stays the anchor";
    EXPECT_EQ(editor->selectionRects().size(), 1);
    editor->selectAll();
    EXPECT_EQ(editor->selectionRects().size(), 2);
    text.endEditing();
}

TEST(FieldEditorTest, TypingTakesTheStyleBeforeTheCaret)
{
    HookScope scope;
    lw::CDDText text;
    lw::AttributedString contents(QStringLiteral("ab"), style(10.0));
    contents.append(QStringLiteral("cd"), style(30.0));
    text.setAttributedString(contents);
    startEditing(text);
    CCFieldEditor *editor = lw::CDDText::sharedEditor();
    const auto sizeAt = [&text](qsizetype i) {
        return text.getAttributedString().attribute(lw::TextAttribute::Font, i).value<QFont>().pointSizeF();
    };
    // Inserting from back to front keeps the earlier positions valid: abcd becomes abcxd, then
    // abycxd, then zabycxd. The y goes in where the sizes meet and takes 10 from the b before it,
    // not 30 from the c after it.
    editor->setSelectedRange({3, 0});
    editor->insertText(QStringLiteral("x"));
    editor->setSelectedRange({2, 0});
    editor->insertText(QStringLiteral("y"));
    editor->setSelectedRange({0, 0});
    editor->insertText(QStringLiteral("z"));
    EXPECT_EQ(text.getString().getData(), QStringLiteral("zabycxd"));
    EXPECT_EQ(sizeAt(0), 10.0) << "at the start: the first character's style";
    EXPECT_EQ(sizeAt(3), 10.0);
    EXPECT_EQ(sizeAt(5), 30.0);
    text.endEditing();
}

TEST(FieldEditorTest, StartAndEndOfEditing)
{
    HookScope scope;
    CCFieldEditor *editor = lw::CDDText::sharedEditor();

    // A new text starts empty in its default style and ends not new, still empty.
    {
        lw::CDDText text;
        text.SetFontAttr(style(24.0), false);
        text.SetInsetOffset(2.0);
        text.startEditing(10.1, 20.2, 300.0, 100.0, lw::textAlignmentLeft, nullptr, true, 0.5,
                          false, false, false);
        EXPECT_TRUE(text.isEditing());
        EXPECT_TRUE(editor->isAddressFieldEditor());
        EXPECT_EQ(editor->editedText(), &text);
        EXPECT_EQ(editor->typingAttributes(), style(24.0));
        // The origin passes through float, so the expected value repeats the same narrowing; a
        // plain 12.1 would not compare equal. The inset of 2 is taken off both sides, so 300 by
        // 100 becomes 296 by 96.
        EXPECT_EQ(text.editorFrame(), QRectF(double(float(double(10.1f) + 2.0)),
                                             double(float(double(20.2f) + 2.0)), 296.0, 96.0));
        EXPECT_EQ(editor->frame(), text.editorFrame());
        EXPECT_EQ(editor->minSize(), QSizeF(3.0, text.minSizeY()));
        text.endEditing();
        EXPECT_FALSE(text.isEditing());
        // A finished session clears the new state even when nothing was typed.
        EXPECT_FALSE(text.isNewText());
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(editor->textContainer(), nullptr);
        EXPECT_EQ(editor->editedText(), nullptr);
    }
    // Emptying a text keeps its last style for the next editing.
    {
        lw::CDDText text;
        setText(text, QStringLiteral("styled"), 30.0);
        startEditing(text);
        EXPECT_EQ(text.getString().getData(), QStringLiteral("styled")) << "not new: kept";
        editor->selectAll();
        editor->deleteSelection();
        text.endEditing();
        EXPECT_EQ(text.GetFontAttr(), style(30.0));
        startEditing(text);
        EXPECT_EQ(editor->typingAttributes(), style(30.0));
        text.endEditing();
    }
    // Ending or selecting all of a text that is not being edited changes nothing.
    {
        lw::CDDText text;
        setText(text, QStringLiteral("abc"));
        lw::CDDText other;
        text.endEditing();
        startEditing(other);
        text.selectAll();
        EXPECT_EQ(editor->selectedRange(), (RangeFieldEditor{0, 0}));
        other.endEditing();
        // In contrast to the first block, no session was started here, so endEditing must leave
        // the text new.
        lw::CDDText fresh;
        fresh.endEditing();
        EXPECT_TRUE(fresh.isNewText());
    }
    // Without an event the caret is before the first character; caret-at-end puts it last;
    // a key event is typed, a click places the caret.
    {
        lw::CDDText text;
        setText(text, QStringLiteral("abc"));
        startEditing(text);
        EXPECT_EQ(editor->selectedRange(), (RangeFieldEditor{0, 0}));
        text.endEditing();
        startEditing(text, nullptr, false, true);
        EXPECT_EQ(editor->selectedRange(), (RangeFieldEditor{3, 0}));
        text.endEditing();
        const QKeyEvent typed = key(Qt::Key_Z, QStringLiteral("z"));
        startEditing(text, &typed);
        EXPECT_EQ(text.getString().getData(), QStringLiteral("zabc"));
        text.endEditing();
        // This session only measures: caret rectangles need the text attached. They are relative
        // to the editor, while the click is given in the coordinates of the frame, hence the added
        // top-left corner.
        startEditing(text);
        const QPointF at = editor->caretRect(3).center() + editor->frame().topLeft();
        text.endEditing();
        const QMouseEvent click(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        startEditing(text, &click);
        EXPECT_EQ(editor->selectedRange(), (RangeFieldEditor{3, 0}));
        text.endEditing();
    }
    // Starting another text ends the first, which keeps its edit.
    {
        lw::CDDText first;
        lw::CDDText second;
        startEditing(first);
        editor->insertText(QStringLiteral("one"));
        startEditing(second);
        EXPECT_FALSE(first.isEditing());
        EXPECT_EQ(first.getString().getData(), QStringLiteral("one"));
        EXPECT_EQ(editor->textStorage(), second.textStorage());
        second.endEditing();
    }
}

TEST(FieldEditorTest, AnEditingSessionIsOneUndoStep)
{
    HookScope scope;
    // Declared before the text so that it outlives it: a text that is destroyed still has to take
    // its steps out of the manager.
    lw::UndoManager undo;
    CCFieldEditor::hooks().undoManager = [&undo] { return &undo; };
    CCFieldEditor *editor = lw::CDDText::sharedEditor();

    lw::CDDText text;
    setText(text, QStringLiteral("Hello"));
    const lw::AttributedString before = text.getAttributedString();
    startEditing(text);
    text.endEditing();
    EXPECT_FALSE(undo.canUndo()) << "nothing changed, nothing to undo";

    startEditing(text, nullptr, false, true);
    editor->insertText(QStringLiteral(" world"));
    editor->deleteBackward();
    // Ending the session commits the composed D. The text goes from Hello world to Hello worl by
    // the deletion, then to Hello worlD.
    editor->setMarkedText(QStringLiteral("D")); // still being composed when editing ends
    text.endEditing();
    undo.closeOpenGroups();
    const lw::AttributedString after = text.getAttributedString();
    EXPECT_EQ(after.text(), QStringLiteral("Hello worlD"));
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));
    // The second pass shows that undo and redo restore characters and attributes exactly each
    // time, with no drift after the first round.
    for (int pass = 0; pass < 2; ++pass) {
        undo.undo();
        EXPECT_EQ(text.getAttributedString(), before);
        undo.redo();
        EXPECT_EQ(text.getAttributedString(), after);
    }

    // A text that goes away takes its steps with it.
    auto doomed = std::make_unique<lw::CDDText>();
    startEditing(*doomed);
    editor->insertText(QStringLiteral("gone"));
    // Destroyed in the middle of its session, without endEditing. The text must detach the shared
    // editor itself, and the one step left belongs to the earlier text.
    doomed.reset();
    undo.closeOpenGroups();
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(editor->textContainer(), nullptr);
}

TEST(FieldEditorTest, FieldsKeepTheirIdentityThroughAnEdit)
{
    HookScope scope;
    lw::CDDText text;
    const lw::TextTagValue first(3);
    const lw::TextTagValue second(3); // equal tag, another field
    lw::AttributedString::Attributes a = style();
    lw::AttributedString::Attributes b = style();
    // Both fields have the same characters, font and tag number, so only the identity of the tag
    // value can keep the adjoining runs from merging.
    a.insert(lw::TextAttribute::TextTag, QVariant::fromValue(first));
    b.insert(lw::TextAttribute::TextTag, QVariant::fromValue(second));
    lw::AttributedString contents(QStringLiteral("Dear "), style());
    contents.append(QStringLiteral("Name"), a);
    contents.append(QStringLiteral("Name"), b);
    contents.append(QStringLiteral(","), style());
    text.setAttributedString(contents);
    startEditing(text, nullptr, false, true);
    CCFieldEditor *editor = lw::CDDText::sharedEditor();
    editor->insertText(QStringLiteral(" hi"));
    // Replacing the 4 characters of Dear by the 5 of Hello moves both fields one place on: the
    // first from 5 to 6, the second from 9 to 10. Indexes 7 and 11 below therefore fall inside the
    // first and the second.
    editor->setSelectedRange({0, 4});
    editor->insertText(QStringLiteral("Hello"));
    text.endEditing();
    const lw::AttributedString edited = text.getAttributedString();
    EXPECT_EQ(edited.text(), QStringLiteral("Hello NameName, hi"));
    lw::AttributedString::Range run;
    const QVariant tag = edited.attribute(lw::TextAttribute::TextTag, 7, &run);
    EXPECT_EQ(run, (RangeFieldEditor{6, 4})) << "the two fields stay apart";
    EXPECT_EQ(tag.value<lw::TextTagValue>(), first);
    EXPECT_EQ(edited.attribute(lw::TextAttribute::TextTag, 11).value<lw::TextTagValue>(), second);
}
