// The window's text-style, colour and spelling commands: style writes on selected objects as
// one undo step and on the selected characters of the edited text, the colour panel following
// a single selection, and Check Spelling with the spelling panel over the system dictionary.
#include "CCEnvironment.h"
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CDDColor.h"
#include "CDDText.h"
#include "CFTAddressText.h"
#include "CFTTextExt.h"
#include "CommandsTestSupport.h"
#include "FormatCommands.h"
#include "FormatPanels.h"
#include "NotificationQueue.h"
#include "Paths.h"
#include "SpellChecker.h"
#include "SpellingCommands.h"
#include "SpellingPanel.h"
#include "SpellingSetup.h"
#include "TextStorage.h"

#include <QMenu>
#include <QColorDialog>
#include <QDir>
#include <QFile>

using namespace commandstest;
using lw::AttributedString;
using lw::CDDText;
using lw::CFTAddressText;
using lw::CFTComponent;
using lw::CFTTextExt;
namespace TextAttribute = lw::TextAttribute;

namespace {

// Neither bold nor italic, so a trait found later was put there by the command under test.
QFont plainFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(14.0);
    return font;
}

// Connects the window of the base fixture with the shared field editor, its hooks, the spelling
// and the beep. These are reached through statics, so each one set here is undone in TearDown.
class FormatSpellingTest : public CommandsFixture
{
protected:
    // The base comes first, because it makes the window whose editing widget is handed to the
    // shared editor. The beep is replaced by a counter, which lets the tests check how a spelling
    // run ended.
    void SetUp() override
    {
        CommandsFixture::SetUp();
        CDDText::sharedEditor()->setView(window->fieldEditorWidget());
        lw::installDefaultSpellChecking();
        // Editing sessions become undo steps of the document, as the application sets it up.
        lw::CCFieldEditor::hooks().undoManager = [this] { return &undo(); };
        lw::SpellingCommands::beep() = [this] { ++beeps; };
    }
    // Open edits end first, while the editor still has its view and the undo hook still answers.
    // The hooks that capture this fixture are emptied next, and the base, which takes the window
    // down, comes last.
    void TearDown() override
    {
        for (CFTComponent *object : list()) {
            object->endEditText();
        }
        lw::SpellingCommands::beep() = {};
        lw::CCFieldEditor::hooks().misspelling = {};
        lw::CCFieldEditor::hooks().misspellings = {};
        lw::CCFieldEditor::hooks().continueSpellCheck = {};
        lw::CCFieldEditor::hooks().undoManager = {};
        CDDText::sharedEditor()->setView(nullptr);
        lw::FormatPanels::shared().colourPanel()->hide();
        lw::SpellingPanel::shared().hide();
        CommandsFixture::TearDown();
    }

    // Adds a one-style text to the document at x 10 and the given y. Tests with several texts give
    // different heights so that the frames do not overlap.
    CFTAddressText *text(const QString &string, double y)
    {
        auto *t = new CFTAddressText(200.0, 24.0, 128, &doc()->mDefComponentText);
        t->SetOrigin(10.0, y);
        t->SetAttributedString(AttributedString(string, {{TextAttribute::Font, plainFont()}}));
        doc()->AddObject(t, 0, false, false);
        return t;
    }
    // If there is no font at the position, the variant is empty and a default QFont comes back, so
    // a missing font reads as not bold.
    static QFont fontAt(const CFTComponent *object, qsizetype pos)
    {
        return object->GetAttributedString()->attributesAt(pos).value(TextAttribute::Font)
            .value<QFont>();
    }
    lw::FormatCommands *format() const { return window->commandSet<lw::FormatCommands>(); }
    lw::SpellingCommands *spelling() const { return window->commandSet<lw::SpellingCommands>(); }
    // Runs the queued spelling steps as the idle event loop would.
    void runSteps()
    {
        // A step may queue the next one while it runs, so one flush is not enough. The limit of 20
        // rounds lets a run that never stops queueing fail a check instead of hanging the test.
        for (int i = 0; i < 20 && lw::NotificationQueue::shared().pendingCount() > 0; ++i) {
            lw::NotificationQueue::shared().flush();
        }
    }
    // Reads the selection of the field editor and gives an empty string when no text is being
    // edited.
    QString editedWord() const
    {
        const lw::CCFieldEditor *editor = CDDText::sharedEditor();
        const auto range = editor->selectedRange();
        return editor->textStorage()
                   ? editor->textStorage()->string().mid(range.location, range.length)
                   : QString();
    }

    // Starts at 0 for each test, since every test gets its own fixture object.
    int beeps = 0;
};

// The command writes to both texts but must leave a single step, so that one undo clears both and
// one redo sets both again.
TEST_F(FormatSpellingTest, BoldOnTwoSelectedTextsIsOneUndoStep)
{
    CFTAddressText *a = text(QStringLiteral("first"), 10.0);
    CFTAddressText *b = text(QStringLiteral("second"), 60.0);
    selectOnly({a, b});
    // The selector is shared by several items and the tag tells them apart; with tag 2 it is the
    // bold one. The item is validated before it is triggered, as a disabled action would ignore
    // the trigger and the checks after it would mislead.
    QAction *bold = item(QStringLiteral("addFontTrait:"), 2);
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(window->router()->validate(bold));
    bold->trigger();
    EXPECT_TRUE(fontAt(a, 0).bold());
    EXPECT_TRUE(fontAt(b, 0).bold());
    EXPECT_EQ(stepName(), lw::Strings::cc(QStringLiteral("Bold")));
    EXPECT_EQ(undo().undoCount(), 1);
    undoStep();
    EXPECT_FALSE(fontAt(a, 0).bold());
    EXPECT_FALSE(fontAt(b, 0).bold());
    redoStep();
    EXPECT_TRUE(fontAt(a, 0).bold());
    EXPECT_TRUE(fontAt(b, 0).bold());

    // Items with a rule are off without a text in the selection.
    view()->deselectAll();
    EXPECT_FALSE(enabled(QStringLiteral("underline:")));
    selectOnly({box(0, 0, 10, 10)});
    EXPECT_FALSE(enabled(QStringLiteral("loosenKerning:")));
    selectOnly({a});
    EXPECT_TRUE(enabled(QStringLiteral("loosenKerning:")));
}

// While a text is edited the commands apply to the selected characters and not to the whole
// object. "wrld" is the range {5, 4}, so position 5 must change and position 0 must not.
TEST_F(FormatSpellingTest, WhileEditingAWordBecomesBoldAndRedAlone)
{
    CFTAddressText *t = text(QStringLiteral("Helo wrld"), 10.0);
    selectOnly({t});
    t->startEditText(nullptr);
    ASSERT_TRUE(format()->isEditingText());
    CDDText::sharedEditor()->setSelectedRange({5, 4});
    QAction *boldItem = item(QStringLiteral("addFontTrait:"), 2);
    ASSERT_TRUE(window->router()->validate(boldItem));
    boldItem->trigger();
    format()->changeColor(QColor(Qt::red));
    // The attributes are read from the object after the session has ended, which also shows that
    // they were kept and not only displayed by the editor.
    t->endEditText();
    EXPECT_TRUE(fontAt(t, 5).bold());
    EXPECT_FALSE(fontAt(t, 0).bold());
    // Without a colour attribute this gives an invalid QColor, which differs from red, so the
    // check on the first word holds whether or not a colour is stored there.
    const auto colourAt = [t](qsizetype pos) {
        return t->GetAttributedString()->attributesAt(pos).value(TextAttribute::ForegroundColor)
            .value<QColor>();
    };
    EXPECT_EQ(colourAt(6), QColor(Qt::red));
    EXPECT_NE(colourAt(1), QColor(Qt::red));
}

// Follows the colour in both directions: from a selected shape into the panel, and from the panel
// into the selection. The default colour well decides whether a selection of several shapes is
// reached.
TEST_F(FormatSpellingTest, ColourPanelFollowsASingleObjectAndFeedsTheSelection)
{
    lw::FormatPanels &panels = lw::FormatPanels::shared();
    auto *a = box(10, 10, 20, 20);
    auto *b = box(40, 10, 20, 20);
    auto *c = box(70, 10, 20, 20);
    const lw::CDDColor green(QColor(0, 128, 0));
    a->SetFilled(true);
    a->SetFillColor(&green);
    window->window()->activateWindow();
    // The panel is shared, so it must be told which command set gets its colours before it is
    // shown.
    panels.setTarget(format());
    panels.showColourPanel();
    selectOnly({a});
    // The selection's notice brings the panel in step.
    lw::NotificationQueue::shared().flush();
    // A single filled shape hands its fill colour to the panel and makes the well active.
    EXPECT_EQ(panels.colour(), QColor(0, 128, 0));
    EXPECT_TRUE(format()->isDefaultColorWellActive());

    // The panel's colour becomes the shape's main colour, one step "Change Default Color".
    panels.colourPanel()->setCurrentColor(QColor(0, 0, 255));
    EXPECT_EQ(lw::FormatCommands::mainColourOf(a), QColor(0, 0, 255));
    EXPECT_EQ(stepName(), lw::Strings::cc(QStringLiteral("Change Default Color")));

    // Three objects while the well is still active: nothing; with it let go: all three.
    selectOnly({a, b, c});
    // Makes the well active again by hand, since the change of selection may already have let it
    // go. In that state red must not reach the three shapes, so the first keeps the blue from the
    // step before.
    panels.setActiveColourWell(format());
    format()->changeColor(QColor(255, 0, 0));
    EXPECT_EQ(lw::FormatCommands::mainColourOf(a), QColor(0, 0, 255));
    // With three shapes selected this update releases the well, and the same changeColor() call as
    // before now reaches all of them.
    format()->updateColorPanel();
    EXPECT_FALSE(format()->isDefaultColorWellActive());
    format()->changeColor(QColor(255, 0, 0));
    for (CFTComponent *object : List{a, b, c}) {
        EXPECT_EQ(lw::FormatCommands::mainColourOf(object), QColor(255, 0, 0));
    }
}

// A new default font must count for texts made afterwards and leave existing ones alone. The old
// font is kept in a copy to compare with later.
TEST_F(FormatSpellingTest, NewTextsTakeTheDefaultFontAfterItChanges)
{
    CFTAddressText *before = text(QStringLiteral("old"), 10.0);
    const QFont oldFont = fontAt(before, 0);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(22.0);
    lw::CCEnvironment::setDefaultFont(chosen);
    // Storing the font in the environment is followed by this call, which brings the window's
    // commands in line with it before the new text is made.
    format()->updateDefaultFont();
    lw::CFTComponent *made = objects()->insertTextField();
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(made->GetFont(nullptr)->pointSizeF(), 22.0);
    EXPECT_EQ(fontAt(before, 0), oldFont);
}

// One run goes over two texts. The first has no mistake and must be passed by without staying in
// editing; the second stops the run at each of its two wrong words.
TEST_F(FormatSpellingTest, CheckSpellingCorrectsFromThePanelAndEndsWithABeep)
{
    if (!lw::SpellChecker::shared().hasDictionary()) {
        GTEST_SKIP() << "no hunspell dictionary";
    }
    CFTAddressText *clean = text(QStringLiteral("Good morning"), 10.0);
    CFTAddressText *wrong = text(QStringLiteral("Helo wrld"), 60.0);
    // Only starts the run. The steps that go from text to text are queued, so runSteps() is needed
    // before anything can be checked.
    choose(QStringLiteral("checkSpelling:"));
    runSteps();
    // The clean text passed; the other is edited with its first misspelt word selected.
    EXPECT_FALSE(clean->isEditing());
    ASSERT_TRUE(wrong->isEditing());
    EXPECT_EQ(editedWord(), QStringLiteral("Helo"));
    EXPECT_EQ(view()->selection(), List{wrong});
    lw::SpellingPanel &panel = lw::SpellingPanel::shared();
    EXPECT_EQ(panel.word(), QStringLiteral("Helo"));
    EXPECT_TRUE(panel.guesses().contains(QStringLiteral("Hello")));

    panel.setReplacement(QStringLiteral("Hello"));
    // Replaces the selected word and goes straight on to the next mistake in the same text, so no
    // queued step has to run before "wrld" is selected.
    panel.change();
    EXPECT_EQ(editedWord(), QStringLiteral("wrld"));
    panel.setReplacement(QStringLiteral("world"));
    panel.change();
    // After the last mistake the run has to leave this text, which again happens through the
    // queue. At its end nothing is edited or selected, and there is exactly one beep.
    runSteps();
    EXPECT_FALSE(wrong->isEditing());
    EXPECT_EQ(wrong->GetTextData(), QStringLiteral("Hello world"));
    EXPECT_TRUE(view()->selection().empty());
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(spelling()->walk().isRunning());
    // The corrections are undoable.
    undoStep();
    EXPECT_EQ(wrong->GetTextData(), QStringLiteral("Helo wrld"));
}

// The two words are letter strings that no dictionary is expected to hold. Ignoring one and
// learning the other must both move the run on and leave the text unchanged.
TEST_F(FormatSpellingTest, IgnoreAndLearnGoOnAndLearnWritesOnlyUnderTheTestHome)
{
    if (!lw::SpellChecker::shared().hasDictionary()) {
        GTEST_SKIP() << "no hunspell dictionary";
    }
    CFTAddressText *t = text(QStringLiteral("Vbnmqz and Qwpxjk"), 10.0);
    spelling()->checkSpelling();
    runSteps();
    ASSERT_TRUE(t->isEditing());
    lw::SpellingPanel &panel = lw::SpellingPanel::shared();
    ASSERT_EQ(panel.word(), QStringLiteral("Vbnmqz"));
    // Goes on to the next word in the same text at once, as a correction does.
    panel.ignore();
    EXPECT_EQ(panel.word(), QStringLiteral("Qwpxjk"));
    panel.learn();
    runSteps();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(t->isEditing());
    EXPECT_EQ(t->GetTextData(), QStringLiteral("Vbnmqz and Qwpxjk"));

    const QString words = QDir(lw::Paths::dataDir()).filePath(QStringLiteral("LearnedWords.txt"));
    // Learning writes to disk, so the test makes sure that the file lies below the home directory
    // in use before it reads it.
    EXPECT_TRUE(words.startsWith(QDir::homePath()));
    QFile file(words);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Split into lines and compared as a whole line, so a longer word that merely contains the
    // learned one would not pass.
    EXPECT_TRUE(file.readAll().split('\n').contains(QByteArray("Qwpxjk")));
    // The ignored word also counts as correct from now on, although it was never learned.
    EXPECT_TRUE(lw::SpellChecker::shared().isCorrect(QStringLiteral("Vbnmqz")));
}

// The beep marks the end of a run. With a box as the only object no run starts, so there must be
// no beep either.
TEST_F(FormatSpellingTest, CheckWithoutTextsDoesNothingNotEvenABeep)
{
    box(0, 0, 10, 10);
    spelling()->checkSpelling();
    runSteps();
    EXPECT_EQ(beeps, 0);
    EXPECT_FALSE(spelling()->walk().isRunning());
}

// Two linked frames edited in the window's rich text view: "Good day" shows in the first,
// the paragraph after it in the second.
class LinkedFrameCommandsTest : public FormatSpellingTest
{
protected:
    // The provider gives every frame the same shared text view, so one editor serves both frames
    // and moves between them. It must be set before a frame starts editing.
    void SetUp() override
    {
        FormatSpellingTest::SetUp();
        textView()->setView(window->textViewWidget());
        CFTTextExt::setEditorProvider([](CFTTextExt *) -> lw::TextView * {
            return lw::CCTextView::shared();
        });
        // At a height of 22 a frame has room for one line of the 14 point font, which is what
        // sends the second paragraph into the next frame.
        for (const double y : {10.0, 80.0}) {
            frames.push_back(new CFTTextExt(10.0, y, 200.0, 22.0));
            doc()->AddObject(frames.back(), 0, false, false);
        }
        // Makes the second frame continue the text of the first. From here on both show parts of
        // one storage, and the tests read it through frames[0].
        frames[1]->linkTo(frames[0], true);
    }
    // Editing ends while the provider and the view are still in place. The base's TearDown ends
    // edits too, but by then both are gone, so this cannot be left to it.
    void TearDown() override
    {
        frames[0]->endEditText();
        CFTTextExt::setEditorProvider({});
        textView()->setView(nullptr);
        FormatSpellingTest::TearDown();
    }
    static lw::CCTextView *textView() { return lw::CCTextView::shared(); }
    // Sets the text on the first frame and checks that the layout breaks where the tests expect
    // it: the second frame's part has to begin just after the newline, at 9 for "Good day\n". The
    // function returns void because ASSERT_EQ needs that, and a failure leaves this helper only,
    // not the calling test.
    void setText(const AttributedString &text)
    {
        frames[0]->SetAttributedString(text);
        const auto part = frames[1]->layoutManager()->characterRangeForTextContainer(
            frames[1]->textBlock().textContainer());
        ASSERT_EQ(part.location, text.text().indexOf(u'\n') + 1)
            << "the second paragraph flows into the second frame";
    }
    // Positions count through the whole linked text and not within a frame, so 9 is the first
    // character shown by the second frame.
    AttributedString::Attributes attributesAt(qsizetype pos) const
    {
        return frames[0]->textStorage()->attributedString().attributesAt(pos);
    }
    // The selection's range also counts from the start of the linked text, so it can be cut from
    // the full string whichever frame is edited.
    QString selectedWord() const
    {
        const auto range = textView()->selectedRange();
        return textView()->textStorage()->string().mid(range.location, range.length);
    }

    std::vector<CFTTextExt *> frames;
};

// Checks every command at three places: 10 lies in the selected "second", 2 in the first frame,
// and 17 in "frame" behind the selection. A command that applied its range within the frame
// instead of the whole text would hit the first paragraph.
TEST_F(LinkedFrameCommandsTest, FormatCommandsChangeTheSelectionInTheSecondFrame)
{
    setText(AttributedString(QStringLiteral("Good day\nsecond frame"),
                             {{TextAttribute::Font, plainFont()}}));
    selectOnly({frames[1]});
    frames[1]->startEditText(nullptr);
    // These three make sure that the shared view is the active editor, that it stands in the
    // second frame, and that the commands know a text is being edited. Otherwise the commands
    // would work on the selected object.
    ASSERT_EQ(lw::CCTextView::activeEditor(), textView());
    ASSERT_EQ(textView()->textContainer(), frames[1]->textBlock().textContainer());
    ASSERT_TRUE(format()->isEditingText());
    textView()->setSelectedRange({9, 6}); // "second"

    // Each entry looks at one property only. The commands run one after another on the same
    // selection, so the changes of earlier entries are still there and must not disturb the later
    // checks.
    const struct {
        const char *selector;
        int tag;
        std::function<bool(const AttributedString::Attributes &)> changed;
    } cases[] = {
        {"addFontTrait:", 2,
         [](const auto &a) { return a.value(TextAttribute::Font).template value<QFont>().bold(); }},
        {"addFontTrait:", 1,
         [](const auto &a) { return a.value(TextAttribute::Font).template value<QFont>().italic(); }},
        {"loosenKerning:", -1,
         [](const auto &a) { return a.value(TextAttribute::Kern).toDouble() > 0.05; }},
        {"superscript:", -1,
         [](const auto &a) { return a.value(TextAttribute::BaselineOffset).toDouble() > 0.0; }},
    };
    for (const auto &c : cases) {
        QAction *action = item(QString::fromLatin1(c.selector), c.tag);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(window->router()->validate(action)) << c.selector;
        action->trigger();
        EXPECT_TRUE(c.changed(attributesAt(10))) << c.selector;
        EXPECT_FALSE(c.changed(attributesAt(2))) << c.selector << " reached the first frame";
        EXPECT_FALSE(c.changed(attributesAt(17))) << c.selector << " reached past the selection";
    }
    format()->changeColor(QColor(Qt::red));
    EXPECT_EQ(attributesAt(12).value(TextAttribute::ForegroundColor).value<QColor>(),
              QColor(Qt::red));
    EXPECT_NE(attributesAt(17).value(TextAttribute::ForegroundColor).value<QColor>(),
              QColor(Qt::red));
    // The font is changed last. The first frame must keep its family, as the change belongs to the
    // selected characters alone.
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(20.0);
    format()->changeFont(serif);
    EXPECT_EQ(attributesAt(9).value(TextAttribute::Font).value<QFont>().family(),
              QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(attributesAt(0).value(TextAttribute::Font).value<QFont>().family(),
              QStringLiteral("DejaVu Sans"));
}

// Format > Text > Hyphenation while the caret stands in a word that the change moves into the
// next frame: the caret goes with it (the frame showing it becomes the one edited), and the
// next key types there.
TEST_F(LinkedFrameCommandsTest, HyphenationThatMovesTheCaretsWordTakesTheCaretToItsFrame)
{
    // The first word has 20 letters, so the second starts at 21 and the caret, two letters into
    // it, stands at 23.
    const QString words = QStringLiteral("Internationalization characteristically");
    frames[0]->SetAttributedString(AttributedString(words, {{TextAttribute::Font, plainFont()}}));
    frames[0]->SetHyphenation(true);
    // Gives the range of characters laid out in a frame, read anew at each call, so it can be
    // compared before and after the change.
    const auto shown = [&](int frame) {
        return frames[frame]->layoutManager()->characterRangeForTextContainer(
            frames[frame]->textBlock().textContainer());
    };
    const qsizetype caret = words.indexOf(QStringLiteral("characteristically")) + 2;
    // The hyphenated line must reach past 23, or the caret would not be in the first frame to
    // begin with and the test would prove nothing.
    ASSERT_GT(shown(0).end(), caret) << "hyphenated, the word starts in the first frame";
    selectOnly({frames[0]});
    frames[0]->startEditText(nullptr);
    textView()->setSelectedRange({caret, 0});
    ASSERT_EQ(textView()->textContainer(), frames[0]->textBlock().textContainer());

    QAction *hyphenation = boundItem(lw::Strings::cc(QStringLiteral("Hyphenation")));
    ASSERT_NE(hyphenation, nullptr);
    // Format > Text opened (its items follow the selection), then Hyphenation chosen.
    window->docView()->selectionChanged();
    // Several rounds, since handling one notice can queue another or post an event.
    for (int i = 0; i < 3; ++i) {
        lw::NotificationQueue::shared().flush();
        QApplication::processEvents();
    }
    // Items are brought up to date when their menu is about to open. No menu opens here, so the
    // signal is sent by hand to each menu that holds the action.
    for (QObject *holder : hyphenation->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(holder)) {
            emit menu->aboutToShow();
        }
    }
    ASSERT_TRUE(hyphenation->isEnabled());
    // Shown as checked because the frame was given hyphenation above; triggering it therefore
    // switches hyphenation off.
    ASSERT_TRUE(hyphenation->isChecked());
    hyphenation->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(frames[0]->IsHyphenation());
    // Without hyphenation the word no longer fits the rest of the line and moves on whole, so the
    // first frame's part ends at or before the caret.
    ASSERT_LE(shown(0).end(), caret) << "whole, the word went to the second frame";
    QApplication::processEvents();
    // The position in the text stays 23; what changes is the frame that is edited.
    EXPECT_EQ(textView()->selectedRange().location, caret);
    EXPECT_EQ(textView()->textContainer(), frames[1]->textBlock().textContainer())
        << "the caret stayed drawn in the first frame";
    // The keys go where the caret shows.
    QTest::keyClicks(window->textViewWidget(), QStringLiteral("X"));
    // The four characters from 21 on are "ch", the typed X and the "a" that followed the caret.
    // The typing must not send the caret back to the first frame.
    EXPECT_EQ(frames[0]->textStorage()->string().mid(caret - 2, 4), QStringLiteral("chXa"));
    EXPECT_EQ(textView()->textContainer(), frames[1]->textBlock().textContainer());
}

// While a data field is highlighted, the commands apply to the field's characters and not to the
// caret's word. The text is "Good day\nName rest", so the field covers 9 to 12 and the plain text
// goes on at 13.
TEST_F(LinkedFrameCommandsTest, AHighlightedFieldTakesTheFieldWiseCommandsAlone)
{
    AttributedString text(QStringLiteral("Good day\n"), {{TextAttribute::Font, plainFont()}});
    AttributedString::Attributes fieldStyle{{TextAttribute::Font, plainFont()}};
    fieldStyle.insert(TextAttribute::TextTag, QVariant::fromValue(lw::TextTagValue(7)));
    text.append(AttributedString(QStringLiteral("Name"), fieldStyle));
    text.append(AttributedString(QStringLiteral(" rest"), {{TextAttribute::Font, plainFont()}}));
    setText(text);
    selectOnly({frames[0]});
    frames[0]->startEditText(nullptr);
    // The caret is put inside "Good" on purpose: a command that ignored the highlight would change
    // something there, and the checks at position 2 would show it.
    textView()->setSelectedRange({2, 0});
    // Highlights by tag, so 7 has to match the tag given to "Name" above.
    frames[0]->layoutManager()->setHighlightedDataField(7);
    ASSERT_EQ(textView()->highlightedField(), 7);

    // A missing attribute reads as 0, which is why the places around the field can be compared
    // with exactly 0.0.
    const auto kernAt = [this](qsizetype pos) {
        return attributesAt(pos).value(TextAttribute::Kern).toDouble();
    };
    const struct {
        const char *selector;
        int tag;
        const char *stepName;
    } cases[] = {
        {"loosenKerning:", -1, "Loosen Field Kerning"},
        {"useAllLigatures:", -1, "Use All Field Ligatures"},
        {"addFontTrait:", 2, "Field Font"},
    };
    // The undo names must be the field's own. The highlight has to survive each command, because
    // the next one relies on it to find the field.
    for (const auto &c : cases) {
        QAction *action = item(QString::fromLatin1(c.selector), c.tag);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(window->router()->validate(action)) << c.selector;
        action->trigger();
        EXPECT_EQ(stepName(), lw::Strings::cc(QString::fromLatin1(c.stepName))) << c.selector;
        ASSERT_EQ(textView()->highlightedField(), 7) << "the field stays highlighted";
    }
    // The field's four characters changed, the text around it (and the caret's word) not.
    EXPECT_NEAR(kernAt(9), 0.1, 1e-6);
    EXPECT_NEAR(kernAt(12), 0.1, 1e-6);
    EXPECT_EQ(kernAt(2), 0.0);
    EXPECT_EQ(kernAt(14), 0.0);
    EXPECT_EQ(attributesAt(10).value(TextAttribute::Ligature).toInt(), 2);
    EXPECT_FALSE(attributesAt(14).contains(TextAttribute::Ligature));
    EXPECT_TRUE(attributesAt(11).value(TextAttribute::Font).value<QFont>().bold());
    EXPECT_FALSE(attributesAt(2).value(TextAttribute::Font).value<QFont>().bold());

    format()->changeColor(QColor(Qt::blue));
    EXPECT_EQ(stepName(), lw::Strings::cc(QStringLiteral("Field Color")));
    EXPECT_EQ(attributesAt(9).value(TextAttribute::ForegroundColor).value<QColor>(),
              QColor(Qt::blue));
    EXPECT_NE(attributesAt(2).value(TextAttribute::ForegroundColor).value<QColor>(),
              QColor(Qt::blue));

    // The font panel's font, too.
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(18.0);
    format()->changeFont(serif);
    EXPECT_EQ(stepName(), lw::Strings::cc(QStringLiteral("Field Font")));
    EXPECT_EQ(attributesAt(12).value(TextAttribute::Font).value<QFont>().family(),
              QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(attributesAt(14).value(TextAttribute::Font).value<QFont>().family(),
              QStringLiteral("DejaVu Sans"));
    // Takes back the serif font, the latest step, so that the undo after it meets the colour.
    undoStep();

    // Each was one step: undoing the colour leaves the bold field.
    undoStep();
    EXPECT_NE(attributesAt(9).value(TextAttribute::ForegroundColor).value<QColor>(),
              QColor(Qt::blue));
    // The bold comes from an older step than the two undone, so it must still be there.
    EXPECT_TRUE(attributesAt(11).value(TextAttribute::Font).value<QFont>().bold());
}

// The same run as for single texts, but the mistakes are in the second frame of a linked pair, so
// the run must open the frame that shows the word and select it there.
TEST_F(LinkedFrameCommandsTest, CheckSpellingSelectsTheWordInTheFrameShowingIt)
{
    if (!lw::SpellChecker::shared().hasDictionary()) {
        GTEST_SKIP() << "no hunspell dictionary";
    }
    // "Helo" starts at 9, the first character of the second frame.
    setText(AttributedString(QStringLiteral("Good day\nHelo wrld"),
                             {{TextAttribute::Font, plainFont()}}));
    choose(QStringLiteral("checkSpelling:"));
    runSteps();
    // The first frame's part is clean; the second frame is edited with the word selected.
    ASSERT_TRUE(frames[1]->isEditing());
    EXPECT_EQ(lw::CCTextView::activeEditor(), textView());
    EXPECT_EQ(textView()->textContainer(), frames[1]->textBlock().textContainer());
    EXPECT_EQ(selectedWord(), QStringLiteral("Helo"));
    lw::SpellingPanel &panel = lw::SpellingPanel::shared();
    EXPECT_EQ(panel.word(), QStringLiteral("Helo"));
    EXPECT_TRUE(panel.guesses().contains(QStringLiteral("Hello")));

    panel.setReplacement(QStringLiteral("Hello"));
    // The correction is one letter longer than the word, so "wrld" moves from 14 to 15. The next
    // selection has to be taken from the changed text, or it would be off by one.
    panel.change();
    EXPECT_EQ(selectedWord(), QStringLiteral("wrld"));
    EXPECT_EQ(panel.word(), QStringLiteral("wrld"));
    panel.setReplacement(QStringLiteral("world"));
    panel.change();
    runSteps();
    EXPECT_FALSE(frames[0]->isEditing());
    // The corrections made in the second frame are found in the storage reached through the first.
    // The single beep shows that the run counted the linked pair once.
    EXPECT_EQ(frames[0]->textStorage()->string(), QStringLiteral("Good day\nHello world"));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(spelling()->walk().isRunning());
}

} // namespace
