// The Text sheet of the properties panel on a real document window: barcode values typed live
// (refused keystrokes leave the document alone), the barcode kind pop-up with undo, the groups
// shown for the selection, and the text format controls for mixed selections.
#include "CommandsTestSupport.h"

#include "AttributedString.h"
#include "Barcode.h"
#include "CADocView.h"
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CComponent.h"
#include "CDDText.h"
#include "CFTAddressText.h"
#include "CFTBarCode.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "CCTextView.h"
#include "TextFormats.h"
#include "TextStorage.h"
#include "InspectorController.h"
#include "PanelControls.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>

#include <algorithm>
#include <functional>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

// The fixture opens a properties panel on its Text sheet over the document window that
// CommandsFixture supplies, and the tests drive the panel's controls as a user would, then read
// the result back from the document objects, the controls and the undo stack. A typical test adds
// objects, selects them, works a control, calls endStep() to close the undo step and settle() to
// let the panel catch up, and only then checks. The order matters: a control read before settle()
// may still show the previous state.
class InspectorTextSheetTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the window and the undo manager handed to the
        // panel below come from it.
        CommandsFixture::SetUp();
        panel = std::make_unique<InspectorController>();
        // Asking for the panel's window before a main window is attached makes the controls exist
        // first, so the attachment and the sheet change below act on real widgets.
        panel->window();
        panel->setMainWindowController(window.get(), &undo());
        panel->changeSheet(QStringLiteral("text"));
        settle();
    }
    void TearDown() override
    {
        // The panel holds on to the window and undo manager of the base fixture, so it goes before
        // the base tears those down.
        panel.reset();
        CommandsFixture::TearDown();
    }
    // Runs the event loop three times, so that work queued while an earlier pass was handled also
    // gets its turn. It doesn't wait: a timer that isn't due yet will not have fired when this
    // returns.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // Hides the base version to add two things: the canvas is told of the change, which is how the
    // panel hears of it, and the events are run, so a test can check the controls on its next
    // line.
    void selectOnly(const commandstest::List &objects)
    {
        CommandsFixture::selectOnly(objects);
        window->docView()->selectionChanged();
        settle();
    }
    // Adds a barcode of the given kind. The value is set on the object before it joins the
    // document, and an empty value leaves whatever the constructor chose. Adding it this way
    // leaves no undo step, which the tests that compare undoCount() with 0 or 1 depend on.
    CFTBarCode *barcode(int type, const QByteArray &value = {})
    {
        auto *b = new CFTBarCode(type, 20, 20);
        if (!value.isEmpty()) {
            b->getBarcode()->setDataValue(value);
        }
        doc()->AddObject(b, 0, false, false);
        return b;
    }
    // Adds a text box with the given alignment number: 0 is left, 1 centre and 2 right, the same
    // order as the sheet's three alignment buttons. Like barcode(), it leaves the undo count
    // alone.
    CFTText *text(int alignment)
    {
        auto *t = new CFTText(20, 120, 100, 30, &doc()->mDefComponentText, false);
        t->SetAlignment(lw::textAlignment(alignment));
        doc()->AddObject(t, 0, false, false);
        return t;
    }
    const InspectorController::TextOutlets &o() { return panel->outlets().text; }

    std::unique_ptr<InspectorController> panel;
};

} // namespace

namespace {

// Frames edit in the window's text view while it lives, as the application sets it up.
struct WindowTextView {
    // The provider and the shared text view are global state, so the object installs both for its
    // scope and the destructor takes them away even when an ASSERT leaves the test early. The
    // destructor clears them instead of restoring earlier values, so two of these must not
    // overlap; for the same reason copying is disabled.
    explicit WindowTextView(CCFieldEditorWidget *view)
    {
        CFTTextExt::setEditorProvider([](CFTTextExt *) -> TextView * { return CCTextView::shared(); });
        CCTextView::shared()->setView(view);
    }
    ~WindowTextView()
    {
        CFTTextExt::setEditorProvider({});
        CCTextView::shared()->setView(nullptr);
    }
    WindowTextView(const WindowTextView &) = delete;
    WindowTextView &operator=(const WindowTextView &) = delete;
};

} // namespace

TEST_F(InspectorTextSheetTest, BarcodeValueIsCheckedAsTyped)
{
    CFTBarCode *ean = barcode(CFTBarCode::kEAN13);
    selectOnly({ean});
    ASSERT_TRUE(o().barcodeValueView->isVisible());
    QLineEdit *field = o().barcodeData;
    const QByteArray before = ean->barcode()->dataValue();
    const QString shown = field->text();
    EXPECT_EQ(shown, QString::fromLatin1(before));

    // Letters are refused keystroke by keystroke: no change, no step.
    field->setFocus();
    // With the whole value selected, an accepted letter would replace all of it, so an unchanged
    // field proves that each key was turned away before it touched the selection.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("ABC"));
    endStep();
    settle();
    EXPECT_EQ(field->text(), shown);
    EXPECT_EQ(ean->barcode()->dataValue(), before);
    EXPECT_EQ(undo().undoCount(), 0);

    // Every accepted keystroke changes the barcode at once.
    field->selectAll();
    // The first digit replaces the selected value and the next eleven extend it to 400638133393;
    // the final 1 finds twelve digits already there and is dropped.
    QTest::keyClicks(field, QStringLiteral("4006381333931"));
    settle();
    // The thirteenth digit is the check digit the barcode adds itself: refused.
    EXPECT_EQ(ean->barcode()->dataValue(), QByteArray("400638133393"));
    EXPECT_EQ(field->text(), QStringLiteral("400638133393"));
    endStep();
    // Only a lower bound, since this test is about the value and the step's name; how keystrokes
    // merge into one step is checked in TypedBarcodeValueIsOneUndoStep.
    EXPECT_GE(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Barcode Value"));
}

// A refused keystroke is said under the sheets, and stays said when the focus moves on; the
// next accepted keystroke takes the message away.
TEST_F(InspectorTextSheetTest, RefusedKeystrokesAreSaid)
{
    CFTBarCode *ean = barcode(CFTBarCode::kEAN13);
    selectOnly({ean});
    QLineEdit *field = o().barcodeData;
    QWidget *said = panel->outlets().refusalView;
    QLabel *message = panel->outlets().refusal;
    EXPECT_FALSE(said->isVisible());
    // Each row gives the keys sent and what the field must hold afterwards: in "12a" the two
    // digits stay and only the letter is lost, so a refusal doesn't undo the keys before it.
    const struct {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"12a", "12"},                       // a letter
        {"4006381333931", "400638133393"}, // a thirteenth digit
    };
    for (const auto &c : cases) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        settle();
        EXPECT_EQ(field->text(), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_TRUE(said->isVisible()) << c.typed;
        // Both rows expect the same sentence, because the message states the rule for the kind of
        // barcode and not which key broke it.
        EXPECT_EQ(message->text(), QStringLiteral("EAN 13 takes digits only, 12 of them."));
        // The focus goes back to the document: the message stays.
        window->window()->activateWindow();
        window->docView()->setFocus();
        settle();
        EXPECT_TRUE(said->isVisible()) << c.typed;
        // Shown in full inside the panel.
        EXPECT_GE(message->height(), message->heightForWidth(message->width())) << c.typed;
        endStep();
        // The key event goes straight to the field, so it arrives although the focus was just
        // moved to the canvas. Deleting a digit is an accepted edit (12 becomes 1), and that is
        // what has to clear the message.
        QTest::keyClick(field, Qt::Key_Backspace);
        settle();
        EXPECT_FALSE(said->isVisible()) << c.typed;
        endStep();
    }
}

// A value typed key by key, each keystroke in its own pass of the event loop as a user types,
// is one undo step; undo gives the old value back, redo the whole typed one.
TEST_F(InspectorTextSheetTest, TypedBarcodeValueIsOneUndoStep)
{
    CFTBarCode *ean = barcode(CFTBarCode::kEAN13, "111");
    selectOnly({ean});
    QLineEdit *field = o().barcodeData;
    field->setFocus();
    field->selectAll();
    // Counted before the first key, so the check below measures this typing alone.
    const int steps = undo().undoCount();
    // Ending the step after every key would give eight steps if each keystroke stood for itself.
    // The count of steps + 1 therefore shows that the edits are merged across steps, and not
    // merely grouped because they happened in one pass of the event loop.
    for (const QChar key : QStringLiteral("40063813")) {
        QTest::keyClicks(field, QString(key));
        settle();
        endStep();
    }
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    endStep();
    EXPECT_EQ(ean->barcode()->dataValue(), QByteArray("40063813"));
    EXPECT_EQ(undo().undoCount(), steps + 1);
    CommandsFixture::undoStep();
    settle();
    EXPECT_EQ(ean->barcode()->dataValue(), QByteArray("111"));
    EXPECT_EQ(field->text(), QStringLiteral("111"));
    CommandsFixture::redoStep();
    settle();
    EXPECT_EQ(ean->barcode()->dataValue(), QByteArray("40063813"));
    // After undo, typing again is a step of its own.
    CommandsFixture::undoStep();
    settle();
    field->setFocus();
    // Moves the cursor to the end without selecting, so the two digits are appended to 111 and
    // give 11122 instead of replacing it.
    field->end(false);
    for (const QChar key : QStringLiteral("22")) {
        QTest::keyClicks(field, QString(key));
        settle();
        endStep();
    }
    EXPECT_EQ(ean->barcode()->dataValue(), QByteArray("11122"));
    // The undo brought the count back to its starting value and the new typing adds one step. Had
    // it been merged into the undone step, the last undo could not return to 111.
    EXPECT_EQ(undo().undoCount(), steps + 1);
    CommandsFixture::undoStep();
    EXPECT_EQ(ean->barcode()->dataValue(), QByteArray("111"));
}

TEST_F(InspectorTextSheetTest, KindPopUpWithUndo)
{
    CFTBarCode *b = barcode(CFTBarCode::kCode128, "ABC");
    selectOnly({b});
    QComboBox *kinds = o().barcodeType;
    ASSERT_EQ(kinds->count(), 11);
    EXPECT_EQ(kinds->currentText(), QStringLiteral("Code 128"));
    const int qr = kinds->findText(QStringLiteral("QR Code"));
    ASSERT_GE(qr, 0);
    // setCurrentIndex() alone doesn't emit activated(), which QComboBox sends only for a user's
    // choice, so the test sends it by hand after moving the index.
    kinds->setCurrentIndex(qr);
    emit kinds->activated(qr);
    endStep();
    settle();
    // The pop-up's "QR Code" entry stands for the Kanji variant. The value ABC is valid in both
    // kinds and has to survive the change, as well as the undo back to Code 128.
    EXPECT_EQ(b->typeOfBarcode(), CFTBarCode::kQRCodeKanji);
    EXPECT_EQ(o().barcodeData->text(), QStringLiteral("ABC"));
    EXPECT_FALSE(o().checksum->isEnabled()) << "QR Code has no checksum to switch";

    undoStep();
    settle();
    EXPECT_EQ(b->typeOfBarcode(), CFTBarCode::kCode128);
    EXPECT_EQ(kinds->currentText(), QStringLiteral("Code 128"));
    EXPECT_EQ(o().barcodeData->text(), QStringLiteral("ABC"));

    // An 8-bit QR Code matches no entry.
    CFTBarCode *eightBit = barcode(CFTBarCode::kQRCodeEightBit);
    selectOnly({eightBit});
    // Index -1 is a combo box with no current entry, so the pop-up doesn't claim a kind that the
    // barcode doesn't have.
    EXPECT_EQ(kinds->currentIndex(), -1);
}

TEST_F(InspectorTextSheetTest, GroupsFollowTheSelection)
{
    CFTBarCode *b = barcode(CFTBarCode::kCode39, "HELLO");
    CFTComponent *plain = box(150, 20, 40, 30);
    // An input of -1 means the row leaves the input type alone, as the plain box has none. The
    // other rows reuse one barcode and switch its input type; the head group stays shown while
    // exactly one of value, file and counter is visible.
    const struct {
        commandstest::List selection;
        int input;
        bool head, value, file, counter;
    } cases[] = {
        {{plain}, -1, false, false, false, false},
        {{b}, Barcode::InputValue, true, true, false, false},
        {{b}, Barcode::InputFile, true, false, true, false},
        {{b}, Barcode::InputCounter, true, false, false, true},
    };
    for (const auto &c : cases) {
        selectOnly(c.selection);
        if (c.input >= 0) {
            // The input type is changed through the component's key-value interface and not
            // through the panel, so the groups must follow a change made elsewhere, without a new
            // selection.
            CComponent::componentWithFTComponent(b)->setValue(QStringLiteral("barcodeInputType"),
                                                              c.input);
            settle();
        }
        EXPECT_EQ(o().barcodeHeadView->isVisible(), c.head) << c.input;
        EXPECT_EQ(o().barcodeValueView->isVisible(), c.value) << c.input;
        EXPECT_EQ(o().barcodeFileView->isVisible(), c.file) << c.input;
        EXPECT_EQ(o().barcodeCounterView->isVisible(), c.counter) << c.input;
    }
}

TEST_F(InspectorTextSheetTest, AlignmentButtonsForMixedAndSingleSelections)
{
    CFTText *left = text(0);
    CFTText *right = text(2);
    selectOnly({left, right});
    for (QPushButton *b : o().alignment) {
        EXPECT_FALSE(b->isChecked()) << "left and right: no alignment shown";
    }
    selectOnly({right});
    // The application's objects list three: left, centre, right.
    ASSERT_EQ(o().alignment.size(), 3);
    EXPECT_EQ(o().alignment[2]->toolTip(), QStringLiteral("Align text to the right"));
    EXPECT_TRUE(o().alignment[2]->isChecked());

    // A click centres both texts in one step.
    selectOnly({left, right});
    o().alignment[1]->click();
    endStep();
    settle();
    // The alignment number sits in the low three bits, so the mask compares just that part and
    // ignores other bits in the value.
    EXPECT_EQ(int(left->GetAlignment()) & 7, 1);
    EXPECT_EQ(int(right->GetAlignment()) & 7, 1);
    // Neither text() nor the selection changes added a step, so a count of 1 means both texts were
    // changed together and a single undo brings both back.
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_TRUE(o().alignment[1]->isChecked());
    undoStep();
    EXPECT_EQ(int(right->GetAlignment()) & 7, 2);
}

TEST_F(InspectorTextSheetTest, SizeWhileEditingGoesToTheSelectedWordsAlone)
{
    CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(14.0);
    auto *t = new CFTAddressText(200.0, 24.0, 128, &doc()->mDefComponentText);
    t->SetOrigin(10.0, 120.0);
    t->SetAttributedString(
        AttributedString(QStringLiteral("Hello world"), {{TextAttribute::Font, plain}}));
    doc()->AddObject(t, 0, false, false);
    selectOnly({t});
    t->startEditText(nullptr);
    // In "Hello world" the word "world" starts at position 6 and is 5 characters long. Position 8
    // is later read as inside the selection and position 1 as outside it.
    CDDText::sharedEditor()->setSelectedRange({6, 5});
    const int before = undo().undoCount();

    QLineEdit *size = o().size.field;
    // The focus moves to the panel while the text is still being edited. The selection made in the
    // editor has to outlive that, or the size would have no words to apply to.
    size->setFocus();
    size->setText(QStringLiteral("30"));
    // setText() resets the line edit's modified flag and emits no editingFinished(), so both are
    // supplied here to make the text count as typed and finished.
    size->setModified(true);
    emit size->editingFinished();
    settle();
    // The editing session is closed before the fonts are read, so the checks see the string the
    // object keeps and not the editor's working state.
    t->endEditText();
    endStep();
    const auto fontAt = [t](qsizetype pos) {
        return t->GetAttributedString()
            ->attributesAt(pos)
            .value(TextAttribute::Font)
            .value<QFont>();
    };
    EXPECT_DOUBLE_EQ(fontAt(8).pointSizeF(), 30.0) << "the selected word";
    EXPECT_DOUBLE_EQ(fontAt(1).pointSizeF(), 14.0) << "the rest keeps its size";
    EXPECT_LE(undo().undoCount(), before + 1) << "at most the editing session's own step";
    CDDText::sharedEditor()->setView(nullptr);
}

TEST_F(InspectorTextSheetTest, SizeWithOnlyACaretGoesToWhatIsTypedNext)
{
    CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(14.0);
    auto *t = new CFTAddressText(200.0, 24.0, 128, &doc()->mDefComponentText);
    t->SetOrigin(10.0, 120.0);
    t->SetAttributedString(
        AttributedString(QStringLiteral("Hello"), {{TextAttribute::Font, plain}}));
    doc()->AddObject(t, 0, false, false);
    selectOnly({t});
    t->startEditText(nullptr);
    // Position 5 with length 0 is a caret behind the last letter of "Hello": no character is there
    // to take the size, so it can only apply to later typing.
    CDDText::sharedEditor()->setSelectedRange({5, 0});

    QLineEdit *size = o().size.field;
    size->setFocus();
    size->setText(QStringLiteral("30"));
    size->setModified(true);
    emit size->editingFinished();
    settle();
    // The field may show a unit after the number, so only the part before the first space is
    // converted.
    EXPECT_EQ(size->text().section(QLatin1Char(' '), 0, 0).toDouble(), 30.0)
        << "the panel shows the size typing goes on in: " << size->text().toStdString();
    QTest::keyClicks(window->fieldEditorWidget(), QStringLiteral("!"));
    settle();
    t->endEditText();
    endStep();
    // "Hello" fills positions 0 to 4, so position 5 is the exclamation mark typed after the size
    // was chosen.
    const QFont typed =
        t->GetAttributedString()->attributesAt(5).value(TextAttribute::Font).value<QFont>();
    EXPECT_DOUBLE_EQ(typed.pointSizeF(), 30.0) << "what is typed next takes the size";
    CDDText::sharedEditor()->setView(nullptr);
}

TEST_F(InspectorTextSheetTest, OptionsFollowTheKindAndScaleKeepsToTheStandard)
{
    const struct {
        int type;
    } kinds[] = {{CFTBarCode::kCode128},
                 {CFTBarCode::kInterleaved2of5},
                 {CFTBarCode::kEAN13},
                 {CFTBarCode::kQRCodeKanji}};
    for (const auto &k : kinds) {
        CFTBarCode *b = barcode(k.type);
        selectOnly({b});
        const Barcode *code = b->barcode();
        // The expected states are asked of each barcode instead of being listed here, so the test
        // holds the sheet to the model's own rules for the kind.
        EXPECT_EQ(o().checksum->isEnabled(), code->canChangeHaveChecksum()) << k.type;
        EXPECT_EQ(o().bearerBar->isEnabled(), code->canChangeHaveBearerBar()) << k.type;
        EXPECT_EQ(o().humanReadable->isEnabled(), code->canChangeHaveHumanReadableText()) << k.type;
    }

    // With the standard kept, the scale stepper stops at the symbology's module limits.
    CFTBarCode *b = barcode(CFTBarCode::kEAN13, "590123412345");
    selectOnly({b});
    // The box is clicked only when the standard isn't kept yet. That fixes the starting state, so
    // the later click is sure to switch it off.
    if (!b->barcode()->constrainStandard()) {
        o().constrain->click();
        endStep();
        settle();
    }
    ASSERT_TRUE(b->barcode()->constrainStandard());
    const Barcode *code = b->barcode();
    // The scale is a factor of the nominal module width, so the limits are the smallest and
    // largest module widths divided by the nominal one; a scale of 1 is the nominal size.
    EXPECT_EQ(o().scale.stepper->minimum(), code->minModuleWidth() / code->moduleWidthNominal());
    EXPECT_EQ(o().scale.stepper->maximum(), code->maxModuleWidth() / code->moduleWidthNominal());
    EXPECT_GT(o().scale.stepper->minimum(), 0.0);
    // Off again: no upper limit.
    o().constrain->click();
    endStep();
    settle();
    EXPECT_TRUE(std::isinf(o().scale.stepper->maximum()));
}

TEST_F(InspectorTextSheetTest, TheListPopUpMakesAndRemovesAListInATextBox)
{
    auto *box = new CFTTextExt(20.0, 120.0, 200.0, 80.0);
    doc()->AddObject(box, 0, false, false);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.0);
    box->SetAttributedString(
        AttributedString(QStringLiteral("Milk\nBread"), {{TextAttribute::Font, font}}));
    selectOnly({box});
    QComboBox *list = o().list;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled()) << "a text box takes lists";
    // As with the barcode kinds, the index is set and activated() is sent by hand to stand for a
    // user's choice.
    const auto choose = [&](int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
        settle();
    };
    // In list order: none, bullet, hyphen bullet, numbers, letters.
    ASSERT_EQ(list->count(), 5);
    // Markers are real characters in the text: a tab, the marker and another tab before each item.
    // The rows run on the same box in turn, so choosing numbers must replace the bullets instead
    // of adding to them, and choosing none must give back exactly the original two lines.
    const struct {
        int index;
        QString text;
    } cases[] = {
        {1, QStringLiteral("\t\u2022\tMilk\n\t\u2022\tBread")},
        {3, QStringLiteral("\t1.\tMilk\n\t2.\tBread")},
        {0, QStringLiteral("Milk\nBread")},
    };
    for (const auto &c : cases) {
        choose(c.index);
        EXPECT_EQ(box->GetAttributedString()->text(), c.text) << c.index;
    }

    // While the box is edited only the paragraphs of the selection become items.
    const WindowTextView editing(window->textViewWidget());
    box->startEditText(nullptr);
    // The newline is at position 4 and "Bread" starts at 5, so this selects only "re". A paragraph
    // touched by part of the selection becomes an item as a whole, and "Milk" stays as it was.
    CCTextView::shared()->setSelectedRange({6, 2});
    choose(1);
    // Read from the live text storage because the box is still being edited.
    EXPECT_EQ(box->textStorage()->string(), QStringLiteral("Milk\n\t\u2022\tBread"));
    box->endEditText();
}

TEST_F(InspectorTextSheetTest, AlignmentButtonsShowTheSideANaturalParagraphStartsAt)
{
    const WindowTextView editing(window->textViewWidget());
    ASSERT_EQ(o().alignment.size(), 3);
    // Gives the index of the first checked button, or -1 when none is, after letting the panel
    // refresh.
    const auto checked = [&] {
        settle();
        for (int i = 0; i < 3; ++i) {
            if (o().alignment[i]->isChecked()) {
                return i;
            }
        }
        return -1;
    };
    const QString arabic = QStringLiteral(u"\u0645\u0631\u062D\u0628\u0627");
    // Boxes typed into, one starting with an Arabic line, one with an English line; then a
    // line spacing typed in the sheet gives their paragraphs a style of their own.
    const struct {
        // The first line decides which button shows: an Arabic first line starts at the right (2)
        // even with English below it, and an English one at the left (0) even with Arabic below.
        QString first;
        QString second;
        int shown;
    } rows[] = {{arabic, QStringLiteral("Hi"), 2}, {QStringLiteral("Hi"), arabic, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown);
        auto *box = new CFTTextExt(20.0, 120.0, 200.0, 80.0);
        doc()->AddObject(box, 0, false, false);
        selectOnly({box});
        box->startEditText(nullptr);
        QWidget *typing = window->textViewWidget();
        for (const QString &line : {row.first, row.second}) {
            // As the keyboard of its script sends it.
            for (const QChar c : line) {
                // The letter travels as the event's text with an unknown key code, so the same
                // call serves both scripts.
                QTest::sendKeyEvent(QTest::Click, typing, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
            // Return is pressed only after the first line, so the box ends up with exactly two
            // paragraphs. The comparison works because the two strings in a row differ.
            if (line == row.first) {
                QTest::keyClick(typing, Qt::Key_Return);
            }
        }
        box->endEditText();
        selectOnly({box});
        QLineEdit *spacing = o().betweenLines.field;
        ASSERT_NE(spacing, nullptr);
        spacing->setFocus();
        spacing->setText(QStringLiteral("2"));
        spacing->setModified(true);
        emit spacing->editingFinished();
        settle();
        selectOnly({box});
        EXPECT_EQ(checked(), row.shown) << "the side the first paragraph starts at";
        if (row.shown == 2) {
            // Choosing Left puts the Arabic paragraph at the left.
            o().alignment[0]->click();
            EXPECT_EQ(checked(), 0);
            // Clicking Left stores an explicit alignment of 0 in the object, so the button shown
            // no longer follows the direction of the script.
            EXPECT_EQ(int(box->GetAlignment()) & 7, 0);
        }
    }
}

TEST_F(InspectorTextSheetTest, TheTextColorWellShowsTheTextsColourBeforeAndAfterASizeChange)
{
    // A text and a barcode drawn black without a colour of their own, each selected by itself,
    // then a size typed into the sheet and one chosen by its slider.
    CFTBarCode *code = barcode(CFTBarCode::kCode128, "12345");
    CFTText *plain = text(0);
    plain->SetString(CDDString(QStringLiteral("Black words")));
    for (CFTComponent *object :
         {static_cast<CFTComponent *>(plain), static_cast<CFTComponent *>(code)}) {
        SCOPED_TRACE(object->getClassID());
        selectOnly({object});
        // Black is confirmed before any change; without this, a well that was wrong from the start
        // would look like a fault of the size change.
        ASSERT_EQ(o().color->color(), QColor(Qt::black));
        QLineEdit *size = o().size.field;
        size->setFocus();
        size->setText(QStringLiteral("20"));
        size->setModified(true);
        emit size->editingFinished();
        settle();
        EXPECT_EQ(o().color->color(), QColor(Qt::black)) << o().color->color().name().toStdString();
        // A click without a position lands in the middle of the slider. The size it picks doesn't
        // matter here, only that a second route to a size change leaves the colour alone.
        QTest::mouseClick(o().size.slider, Qt::LeftButton);
        settle();
        EXPECT_EQ(o().color->color(), QColor(Qt::black)) << o().color->color().name().toStdString();
    }
}

// A size chosen while typing into a new text box with only a caret: the sheet shows it, and
// the letters typed next take it (the ones before keep theirs), whichever control chose it.
TEST_F(InspectorTextSheetTest, SizeChosenWithOnlyACaretInATextBoxIsShownAndTypedIn)
{
    const WindowTextView editing(window->textViewWidget());
    // Each row is one way to choose a size and the size it must lead to, starting from 12 points.
    // The buttons and menu items move by one point, hence 13 and 11, while the slider's End key
    // goes to its top value of 72.
    const struct {
        const char *how;
        std::function<void()> choose;
        double size;
    } ways[] = {
        {"typed, Return",
         [&] {
             QLineEdit *field = o().size.field;
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("30"));
             QTest::keyClick(field, Qt::Key_Return);
         },
         30.0},
        {"typed, Tab",
         [&] {
             // The keyboard in the panel, as a click into its field gives it.
             panel->window()->show();
             panel->window()->activateWindow();
             // Tab finishes the edit by moving the focus on, and Qt gives a widget the keyboard
             // focus only in an active window, so the test waits for that before typing.
             ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window()));
             QLineEdit *field = o().size.field;
             field->setFocus();
             ASSERT_TRUE(field->hasFocus());
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("20"));
             QTest::keyClick(field, Qt::Key_Tab);
         },
         20.0},
        {"slider to its end",
         [&] {
             o().size.slider->setFocus();
             QTest::keyClick(o().size.slider, Qt::Key_End);
         },
         72.0},
        {"A+", [&] { QTest::mouseClick(o().incSize, Qt::LeftButton); }, 13.0},
        {"A-", [&] { QTest::mouseClick(o().decSize, Qt::LeftButton); }, 11.0},
        {"Format > Font > Bigger", [&] { boundItem(QStringLiteral("Bigger"))->trigger(); },
         13.0},
        {"Format > Font > Smaller", [&] { boundItem(QStringLiteral("Smaller"))->trigger(); },
         11.0},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        // Clears the box of the previous round, so that the new one is the only object selected
        // when it is looked up below.
        view()->deselectAll();
        choose(QStringLiteral("insertTextExtBox:"));
        settle();
        ASSERT_EQ(view()->selection().size(), 1u);
        auto *box = dynamic_cast<CFTTextExt *>(view()->selection().front());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEditing()) << "Insert > Text Box starts the typing";
        QWidget *typing = window->textViewWidget();
        QTest::keyClicks(typing, QStringLiteral("Hi "));
        settle();
        const double before = box->textStorage()->attributesAt(0)
                                  .value(TextAttribute::Font)
                                  .value<QFont>()
                                  .pointSizeF();
        // The expected 13 and 11 hold only from a start of 12, so another default size stops the
        // test here instead of failing later in a confusing way.
        ASSERT_DOUBLE_EQ(before, 12.0);

        way.choose();
        settle();
        // Using a panel control or a menu item must not end the typing; otherwise the letters sent
        // next would not go into this box.
        EXPECT_TRUE(box->isEditing());
        EXPECT_EQ(o().size.field->text().section(QLatin1Char(' '), 0, 0).toDouble(), way.size)
            << "the sheet shows the size typing goes on in: "
            << o().size.field->text().toStdString();
        // The slider ends at 72, so a larger size would be compared with that end. The tolerance
        // leaves room for the slider's own steps.
        EXPECT_NEAR(o().size.slider->doubleValue(), std::min(way.size, 72.0), 0.1);

        QTest::keyClicks(typing, QStringLiteral("Mo"));
        settle();
        // The text is copied while the session is still open, so the checks see what the typing
        // produced, whatever ending the session does to the storage.
        const AttributedString text = box->textStorage()->attributedString();
        box->endEditText();
        endStep();
        ASSERT_EQ(text.text(), QStringLiteral("Hi Mo"));
        const auto sizeAt = [&](qsizetype at) {
            return TextFormats::fontOf(text.attributesAt(at)).pointSizeF();
        };
        // "Hi " takes positions 0 to 2, so 3 and 4 are the letters of "Mo". Checking both shows
        // that the size lasts beyond the first key typed.
        EXPECT_DOUBLE_EQ(sizeAt(3), way.size) << "the letters typed next";
        EXPECT_DOUBLE_EQ(sizeAt(4), way.size);
        EXPECT_DOUBLE_EQ(sizeAt(0), 12.0) << "the letters before keep their size";
    }
}
