// The shared field editor without its widget: what the keys that end editing do in address and
// table-cell editors, editing the attached text's own storage, the colour panel rule, and the
// notices it passes on to the document side.
#include "CCFieldEditor.h"
#include "CCLayoutManager.h"
#include "CDDText.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

using lw::CCFieldEditor;
using Range = lw::AttributedString::Range;
using KeyAction = CCFieldEditor::KeyAction;

namespace {

// Clears the process-wide hooks after each case.
struct HookScope {
    ~HookScope() { CCFieldEditor::hooks() = {}; }
};

} // namespace

TEST(FieldEditorTest, KeysThatEndEditing)
{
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
        CCFieldEditor editor;
        editor.setAddressFieldEditor(k.address);
        editor.setTableCellFieldEditor(k.tableCell);
        EXPECT_EQ(editor.keyAction(k.key, k.shift), k.action)
            << k.address << k.tableCell << k.key.size() << k.shift;
        EXPECT_EQ(editor.handleKey(k.key, k.shift), k.action != KeyAction::Interpret);
    }
    EXPECT_EQ(movements, (QList<int>{0, 17, 18, 18, 17, 18}));
}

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

    editor.setSelectedRange({6, 100});
    EXPECT_EQ(editor.selectedRange(), (Range{6, 5})) << "cut to the text";
    editor.setTypingAttributes(lwtest::fontAttributes(lwtest::dejaVu(30)));
    editor.insertText(QStringLiteral("there"));
    EXPECT_EQ(text.getString().getData(), QStringLiteral("Hello there"));
    EXPECT_EQ(editor.selectedRange(), (Range{11, 0}));
    EXPECT_EQ(text.getAttributedString().attribute(lw::TextAttribute::Font, 8).value<QFont>(),
              lwtest::dejaVu(30));
    editor.selectAll();
    EXPECT_EQ(editor.selectedRange(), (Range{0, 11}));
    editor.deleteSelection();
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(changes, 2);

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

    bool serving = true;
    CCFieldEditor::hooks().colourPanelServesObjectColour = [&serving] { return serving; };
    EXPECT_FALSE(editor.changeColor(Qt::red));
    EXPECT_FALSE(
        text.getAttributedString().attribute(lw::TextAttribute::ForegroundColor, 0).isValid());

    serving = false;
    EXPECT_TRUE(editor.changeColor(Qt::red));
    EXPECT_EQ(
        text.getAttributedString().attribute(lw::TextAttribute::ForegroundColor, 2).value<QColor>(),
        QColor(Qt::red));
    EXPECT_FALSE(
        text.getAttributedString().attribute(lw::TextAttribute::ForegroundColor, 3).isValid());
    // With a caret the colour is for what is typed next.
    editor.setSelectedRange({4, 0});
    EXPECT_TRUE(editor.changeColor(Qt::blue));
    EXPECT_EQ(editor.typingAttributes().value(lw::TextAttribute::ForegroundColor).value<QColor>(),
              QColor(Qt::blue));
    editor.setTextContainer(nullptr);
}
