// The window's text editors: the smart-field sheet (new page and date fields from Insert >
// Date & Time placed by the position pop-up, an existing field's format changed as one undo
// step) behind a fake sheet presenter, and the circular-text window (its controls change the
// object as undo steps, it follows the canvas's selection, its zoom steps).
#include "CCDCircleTextEditor.h"
#include "CCFieldEditorWidget.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTTextExt.h"
#include "CFTAddressText.h"
#include "TextStorage.h"
#include "CCHelpButton.h"
#include "CCSmartFieldEditor.h"
#include "CFTCircleText.h"
#include "CFTSmartField.h"
#include "CommandsTestSupport.h"
#include "ModalPresenter.h"
#include "TextEditorCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTest>
#include <QTimeZone>

using namespace lw;
using namespace commandstest;

namespace {

// Tells whether a window key answers with the marker for "does not apply". The tests read it from
// the keys that open an editor, which give it unless the selection is one object the editor can
// edit.
bool isNotApplicableMarkerTextEditors(const QVariant &value)
{
    return keyValueMarker(value) == KeyValueMarker::NotApplicable;
}

// Stands in for the real presenter so that no alert or sheet blocks a test. Alerts are answered at
// once, and sheets are only recorded, so a test plays the user by calling the sheet's own methods.
class FakePresenterTextEditors : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &, AlertDone done) override
    {
        // The callback may be empty, and calling an empty std::function throws. A given one gets a
        // default-constructed answer before presentAlert returns.
        if (done) {
            done({});
        }
    }
    // The dialog is neither shown nor run, and its SheetDone callback is dropped. A test that
    // needs real geometry must show the sheet itself.
    void presentSheet(QDialog *dialog, SheetDone) override { sheets << dialog; }
    QList<QDialog *> sheets;
};

// Fixture for the smart-field sheet: the command fixture's window and document with the recording
// presenter installed. The circular-text tests derive from it and share its helpers.
class TextEditorsTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        ModalPresenter::setCurrent(&presenter);
    }
    void TearDown() override
    {
        // The current presenter points at a member of this fixture, so it is unset before the base
        // tears down the window and before the member is destroyed.
        ModalPresenter::setCurrent(nullptr);
        CommandsFixture::TearDown();
    }
    TextEditorCommands *editors() const { return window->commandSet<TextEditorCommands>(); }
    // Gives the sheet presented last, or null when none was presented or the last dialog is of
    // another type. The list is not emptied when a sheet closes, so after OK or Cancel this still
    // returns that sheet.
    CCSmartFieldEditor *sheet() const
    {
        return presenter.sheets.isEmpty() ? nullptr
                                          : qobject_cast<CCSmartFieldEditor *>(presenter.sheets.last());
    }
    // The only smart field on page 0.
    CFTSmartField *onlyField() const
    {
        CFTSmartField *found = nullptr;
        for (CFTComponent *object : list()) {
            if (auto *field = dynamic_cast<CFTSmartField *>(object)) {
                // A second smart field fails the test here, but the loop runs on and the last one
                // found is returned. Null means the page has none, which the tests use to check an
                // undo.
                EXPECT_EQ(found, nullptr);
                found = field;
            }
        }
        return found;
    }
    void choosePosition(const char *title)
    {
        QComboBox *popUp = sheet()->positionPopUp();
        // findText matches the whole title with its case. A title that is not in the list gives
        // index -1, which leaves the pop-up with no choice.
        popUp->setCurrentIndex(popUp->findText(QString::fromLatin1(title)));
    }
    // Selects the row by its format string, so tests do not depend on the order of the offered
    // formats. The column argument has no effect.
    void selectRow(QTableWidget *table, const QString &format, int column = 1)
    {
        // Each table has its own format list, and a row number is only meaningful in the list that
        // belongs to the table. Any table other than the pages table is looked up among the date
        // formats.
        const QList<SmartFieldFormat> &formats = table == sheet()->pagesTable()
                                                     ? sheet()->pageFormats()
                                                     : sheet()->dateTimeFormats();
        const int row = SmartFieldFormats::rowOfFormat(formats, format);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // old row still selected.
        ASSERT_GE(row, 0) << format.toStdString();
        table->selectRow(row);
        (void)column;
    }

    FakePresenterTextEditors presenter;
};

TEST_F(TextEditorsTest, InsertDateAndTimeMakesAPageFieldAtTheChosenPlace)
{
    ASSERT_TRUE(enabled(QStringLiteral("openSmartFieldEditorForDateTime")));
    choose(QStringLiteral("openSmartFieldEditorForDateTime"));
    ASSERT_NE(sheet(), nullptr);
    // The category goes with the tab: the sheet opens on tab 0 with 129, and the field made
    // further down, after the switch to tab 1, has 133.
    EXPECT_EQ(sheet()->compTextCategory(), 129);
    EXPECT_EQ(sheet()->tabView()->currentIndex(), 0);
    EXPECT_EQ(sheet()->positionPopUp()->currentText(), QStringLiteral("Top Centered"));
    EXPECT_TRUE(sheet()->positionPopUp()->isEnabled());
    EXPECT_EQ(sheet()->positionFieldOnPage(), 17);
    // Row 0 of each table is selected and its format stands in the field.
    EXPECT_EQ(sheet()->dateTimeFormatField()->text(), sheet()->dateTimeFormats().first().format);
    EXPECT_EQ(sheet()->pagesFormatField()->text(), QStringLiteral("#P of #C"));
    // The page table previews the current page.
    const QString firstOfAll = QStringLiteral("1 of %1").arg(doc()->getSidesCount(false));
    // The preview is the default format filled in for the current page: "#P of #C" on the first
    // page of a document with 4 sides would read "1 of 4".
    EXPECT_EQ(sheet()->pagesTable()->item(0, 0)->text(), firstOfAll);

    // The position is chosen before the tab is switched, so this also checks that the choice
    // survives the switch.
    choosePosition("Bottom Right");
    EXPECT_EQ(sheet()->positionFieldOnPage(), 36);
    sheet()->tabView()->setCurrentIndex(1);
    sheet()->okButton()->click();

    CFTSmartField *field = onlyField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetTextCategory(), 133);
    EXPECT_EQ(field->GetDataFormat().getData(), QStringLiteral("#P of #C"));
    EXPECT_EQ(field->GetTextData(), firstOfAll);
    // A field of no size could still pass the two edge checks that follow, so its width is checked
    // first.
    EXPECT_GT(field->GetSizeX(), 0.0);
    // The field is pinned by its right and bottom edges, so its origin depends on its measured
    // size: a field 60 wide must start at x = 240 to end at 300. The tolerance covers rounding in
    // that sum.
    EXPECT_NEAR(field->GetOriginX() + field->GetSizeX(), 300.0, 1e-6);
    EXPECT_NEAR(field->GetOriginY() + field->GetSizeY(), 200.0, 1e-6);
    EXPECT_EQ(field->GetAlignment(), textAlignmentRight);
    EXPECT_EQ(view()->selection(), List{field});
    // One undo must take the field away again, so its insertion with format, place and alignment
    // is a single step.
    undoStep();
    EXPECT_EQ(onlyField(), nullptr);
}

// "Full Time Format" clicked in the sheet puts a 24-hour clock on the label: at 18:37 it
// reads "18:37", not "06:37".
TEST_F(TextEditorsTest, FullTimeFormatShowsTheEveningHour)
{
    choose(QStringLiteral("openSmartFieldEditorForDateTime"));
    ASSERT_NE(sheet(), nullptr);
    // The recording presenter does not show the sheet, but the click below needs a visible table
    // with laid-out rows.
    sheet()->show();
    QTableWidget *table = sheet()->dateTimeTable();
    const QList<QTableWidgetItem *> rows =
        table->findItems(QStringLiteral("Full Time Format"), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    // The row may lie below the visible part of the table. Scrolling first makes its rectangle
    // fall inside the viewport, where the click is sent.
    table->scrollToItem(rows.first());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(rows.first()).center());
    sheet()->dialogOK();
    CFTSmartField *field = onlyField();
    ASSERT_NE(field, nullptr);
    // A fixed time after noon tells the two clocks apart: 18:37 reads "18:37" with 24 hours and
    // "06:37" with 12. Formatting it directly keeps the test independent of the time it runs at.
    const QDateTime evening(QDate(2026, 3, 5), QTime(18, 37), QTimeZone::utc());
    const QString shown =
        CFTSmartField::FormatValue(CDDVariant{QVariant(evening)}, field->GetDataFormat()).getData();
    // Only the start is compared, which leaves open what the format puts after the minutes.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("18:37"))) << shown.toStdString();
}

// Selecting a row copies its format into the field, and text typed there afterwards wins. The row
// stays on "EE MMM d yyyy" while the field says "yyyy", and the new object must get "yyyy".
TEST_F(TextEditorsTest, OkTakesTheFormatFieldNotTheSelectedRow)
{
    choose(QStringLiteral("openSmartFieldEditorForDateTime"));
    ASSERT_NE(sheet(), nullptr);
    selectRow(sheet()->dateTimeTable(), QStringLiteral("EE MMM d yyyy"));
    EXPECT_EQ(sheet()->dateTimeFormatField()->text(), QStringLiteral("EE MMM d yyyy"));
    sheet()->dateTimeFormatField()->setText(QStringLiteral("yyyy"));
    choosePosition("Top Left");
    sheet()->dialogOK();
    CFTSmartField *field = onlyField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetTextCategory(), 129);
    EXPECT_EQ(field->GetDataFormat().getData(), QStringLiteral("yyyy"));
    EXPECT_EQ(field->GetTextData(), QString::number(QDate::currentDate().year()));
    EXPECT_DOUBLE_EQ(field->GetOriginX(), 0.0);
    EXPECT_DOUBLE_EQ(field->GetOriginY(), 0.0);

    // With a focus widget that takes no fields, OK inserts nothing.
    choose(QStringLiteral("openSmartFieldEditorForDateTime"));
    // A plain line edit in the same window takes the focus before OK. The count of 1 checked
    // afterwards is the field inserted by the first part of the test.
    auto *elsewhere = new QLineEdit(window->window());
    elsewhere->show();
    elsewhere->setFocus(Qt::OtherFocusReason);
    sheet()->dialogOK();
    EXPECT_EQ(list().size(), 1u);
    // Deleted at once so that it no longer holds the focus when the next sheet is opened.
    delete elsewhere;

    // Cancel changes nothing.
    choose(QStringLiteral("openSmartFieldEditorForDateTime"));
    // Counted after the sheet is open, so the comparison measures Cancel alone.
    const int steps = undo().undoCount();
    sheet()->cancelButton()->click();
    EXPECT_EQ(list().size(), 1u);
    EXPECT_EQ(undo().undoCount(), steps);
}

TEST_F(TextEditorsTest, ChangingAnExistingFieldsFormatIsOneUndoStep)
{
    const QString key = QStringLiteral("openSmartFieldEditor");
    // Nothing is selected yet, so there is no field to edit. Below, a field together with a box
    // does not apply either; only the field alone does.
    EXPECT_TRUE(isNotApplicableMarkerTextEditors(window->value(key)));
    auto *field = new CFTSmartField(20.0, 30.0, &doc()->mDefComponentText, 129);
    // This format is not among the offered ones. The sheet must therefore show it in the text
    // field and leave the table without a selected row.
    field->SetDataFormat(CDDString(QStringLiteral("dd/MM")));
    doc()->AddObject(field, 0, false, false);
    auto *other = box(100, 100, 20, 20);
    selectOnly({field, other});
    EXPECT_TRUE(isNotApplicableMarkerTextEditors(window->value(key)));
    selectOnly({field});
    EXPECT_FALSE(isNotApplicableMarkerTextEditors(window->value(key)));

    // Setting the key is what opens the sheet on the selected field, as the menu command would.
    window->setValue(key, true);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->editedObject(), field);
    EXPECT_EQ(sheet()->dateTimeFormatField()->text(), QStringLiteral("dd/MM"));
    EXPECT_TRUE(sheet()->dateTimeTable()->selectedItems().isEmpty());
    EXPECT_FALSE(sheet()->positionPopUp()->isEnabled());
    // The field keeps its category: the page tab is out of reach.
    EXPECT_FALSE(sheet()->tabView()->isTabEnabled(1));

    sheet()->dateTimeFormatField()->setText(QStringLiteral("yyyy"));
    // The position is remembered because changing the format must leave the field where it stands,
    // even though its text changes.
    const double x = field->GetOriginX();
    sheet()->dialogOK();
    EXPECT_EQ(field->GetDataFormat().getData(), QStringLiteral("yyyy"));
    EXPECT_DOUBLE_EQ(field->GetOriginX(), x);
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Set Data Format")));
    undoStep();
    EXPECT_EQ(field->GetDataFormat().getData(), QStringLiteral("dd/MM"));
    redoStep();
    EXPECT_EQ(field->GetDataFormat().getData(), QStringLiteral("yyyy"));

    // An offered format is found in its table when the sheet opens again.
    window->setValue(key, true);
    // The format is changed while the sheet already holds the old one, so the next opening must
    // read the object afresh to find the right row.
    field->SetDataFormat(CDDString(QStringLiteral("EE MMM d yyyy")));
    window->setValue(key, true);
    const QList<QTableWidgetItem *> rows = sheet()->dateTimeTable()->selectedItems();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first()->row(),
              SmartFieldFormats::rowOfFormat(sheet()->dateTimeFormats(),
                                             QStringLiteral("EE MMM d yyyy")));
    // A new field afterwards forgets the edited one.
    choose(QStringLiteral("openSmartFieldEditorForDateTime"));
    EXPECT_EQ(sheet()->editedObject(), nullptr);
    EXPECT_TRUE(sheet()->tabView()->isTabEnabled(1));
}

TEST_F(TextEditorsTest, ANewFieldGoesIntoTheLinkedFrameTextBeingEdited)
{
    CCTextView *textView = CCTextView::shared();
    textView->setView(window->textViewWidget());
    // Linked frames ask this provider for their text view, so it must be set before startEditText
    // is called below.
    CFTTextExt::setEditorProvider([](CFTTextExt *) -> TextView * { return CCTextView::shared(); });
    // Undoes the global setup when the test's scope ends. A destructor is used because a failed
    // ASSERT returns early, and later tests would otherwise find the provider and the view still
    // set.
    struct Reset {
        ~Reset()
        {
            CFTTextExt::setEditorProvider({});
            CCTextView::shared()->setView(nullptr);
        }
    } reset;
    auto *first = new CFTTextExt(10.0, 10.0, 200.0, 40.0);
    auto *second = new CFTTextExt(10.0, 80.0, 200.0, 40.0);
    doc()->AddObject(first, 0, false, false);
    doc()->AddObject(second, 0, false, false);
    second->linkTo(first, true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.0);
    // The two spaces matter. Position 5 lies between them, so typing "1" there turns "Page  here"
    // into "Page 1 here" and moves the caret to 6.
    first->SetAttributedString(AttributedString(QStringLiteral("Page  here"), {{TextAttribute::Font, font}}));
    view()->selectOnly(first);
    first->startEditText(nullptr);
    // Where OK puts the field depends on the focus widget, so the test is only meaningful if the
    // text view really has the focus.
    ASSERT_EQ(window->window()->focusWidget(), window->textViewWidget());
    textView->setSelectedRange({5, 0});

    // The sheet started without moving the focus (as for page fields): OK types the field's
    // text at the caret, and no object joins the page.
    TextEditorCommands *commands = editors();
    ASSERT_NE(commands, nullptr);
    commands->smartFieldEditor()->startSmartFieldEditorForPages();
    ASSERT_NE(sheet(), nullptr);
    // Its help button opens the program's page on date, time and page fields.
    if (auto *help = sheet()->findChild<CCHelpButton *>(QStringLiteral("help"))) {
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_TRUE(CCHelpWindow::shared().browser()->source().toString().endsWith(
            QStringLiteral("dynamic_date_time.html")));
        // The help window is shared by the whole program, so it is put away before the test goes
        // on with the sheet.
        CCHelpWindow::shared().hide();
    } else {
        ADD_FAILURE() << "the smart-field sheet has no help button";
    }
    sheet()->pagesFormatField()->setText(QStringLiteral("#P"));
    // Both frames are on the page already. An equal count after OK shows that the field became
    // text and not an object.
    const size_t before = list().size();
    sheet()->dialogOK();
    EXPECT_EQ(first->textStorage()->string(), QStringLiteral("Page 1 here"));
    EXPECT_EQ(textView->selectedRange().location, 6);
    EXPECT_EQ(list().size(), before);
    EXPECT_EQ(onlyField(), nullptr);
    first->endEditText();

    // The field editor of a single text takes no field: nothing is inserted anywhere.
    auto *plain = new CFTAddressText(100.0, 24.0, 128, &doc()->mDefComponentText);
    plain->SetAttributedString(AttributedString(QStringLiteral("plain"), {{TextAttribute::Font, font}}));
    doc()->AddObject(plain, 0, false, false);
    // A single text is edited through another shared editor, which needs a widget of this window
    // before editing starts. It is detached again after editing ends, so that it does not keep a
    // widget of a window that goes away.
    CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    view()->selectOnly(plain);
    plain->startEditText(nullptr);
    commands->smartFieldEditor()->startSmartFieldEditorForPages();
    sheet()->dialogOK();
    plain->endEditText();
    CDDText::sharedEditor()->setView(nullptr);
    EXPECT_EQ(plain->GetTextData(), QStringLiteral("plain"));
    // The one extra object is the plain text added above, not a smart field.
    EXPECT_EQ(list().size(), before + 1);
}

// Adds helpers for the circular-text window, which is reached through the same command set as the
// smart-field sheet.
class CircleTextEditorTest : public TextEditorsTest
{
protected:
    CFTCircleText *circle(double x, double y)
    {
        auto *text = new CFTCircleText(x, y, 120.0, 120.0, &doc()->mDefComponentText);
        text->SetString(CDDString(QStringLiteral("Round")));
        doc()->AddObject(text, 0, false, false);
        return text;
    }
    // Selects the text first, because the key acts on the selection, then opens the window through
    // it. The editor belongs to the command set, so callers must not delete it.
    CCDCircleTextEditor *open(CFTCircleText *text)
    {
        selectOnly({text});
        window->setValue(QStringLiteral("openCircleTextEditor"), true);
        return editors()->circleTextEditor();
    }
};

TEST_F(CircleTextEditorTest, TextAndStyleEditsReachTheObjectAsUndoSteps)
{
    CFTCircleText *text = circle(40, 40);
    text->SetRightTextDirection(false);
    // The two low bits of the alignment hold left, centre or right, and the rest is kept apart
    // here as the direction. A value of 6 splits into 2 and 4, for example. The alignment buttons
    // may change only the low part.
    const int direction = int(text->GetAlignment()) & ~3;
    CCDCircleTextEditor *editor = open(text);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->component(), text);
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("Round"));

    editor->textView()->setPlainText(QStringLiteral("Round the world"));
    EXPECT_EQ(text->GetTextData(), QStringLiteral("Round the world"));
    // Closes the undo step. Without these calls between the edits, the one-by-one undo below could
    // not be relied on to take back a single edit each time.
    endStep();

    editor->alignmentButton(textAlignmentCenter)->click();
    EXPECT_EQ(int(text->GetAlignment()) & 3, int(textAlignmentCenter));
    EXPECT_EQ(int(text->GetAlignment()) & ~3, direction);
    EXPECT_TRUE(editor->alignmentButton(textAlignmentCenter)->isChecked());
    endStep();

    // GetFont takes a pointer for reporting mixed fonts. The test does not look at the answer.
    bool mixed = false;
    const double size = text->GetFont(&mixed)->pointSizeF();
    editor->incSizeButton()->click();
    EXPECT_DOUBLE_EQ(text->GetFont(&mixed)->pointSizeF(), size + 1.0);
    endStep();

    editor->setTextColor(QColor(200, 0, 0));
    EXPECT_EQ(text->GetTextColor()->getData().red(), 200);
    endStep();

    // Four edits were made, so four undos take them back in reverse order: colour, size,
    // alignment, text. Each check looks at the value its own undo should have restored.
    undoStep();
    EXPECT_NE(text->GetTextColor()->getData().red(), 200);
    undoStep();
    EXPECT_DOUBLE_EQ(text->GetFont(&mixed)->pointSizeF(), size);
    undoStep();
    EXPECT_EQ(int(text->GetAlignment()), direction | int(textAlignmentLeft));
    undoStep();
    EXPECT_EQ(text->GetTextData(), QStringLiteral("Round"));
    // The view follows the undone text.
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("Round"));
    // After four undos a single redo brings back only the oldest edit, the text.
    redoStep();
    EXPECT_EQ(text->GetTextData(), QStringLiteral("Round the world"));
}

TEST_F(CircleTextEditorTest, TheCanvasShowsTheEditAndItsUndo)
{
    CFTCircleText *text = circle(60, 30);
    // A row of wide letters puts enough ink on the canvas for the colour to be counted reliably.
    text->SetString(CDDString(QStringLiteral("WWWWWWWWWWWWWW")));
    CCDCircleTextEditor *editor = open(text);
    // Red pixels of the canvas over the object's frame.
    const auto redPixels = [&] {
        CCDocView *canvas = window->docView();
        // Painted at once, so that the picture does not depend on a paint event still waiting in
        // the queue.
        canvas->repaint();
        const QImage image = canvas->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // The frame is the object's place and size, (60, 30) plus 120 each way, taken from page to
        // widget points and then to image pixels. On a display with ratio 2, widget point 100 is
        // pixel 200.
        const QRectF frame(canvas->widgetPointForPagePoint(QPointF(60, 30)) * ratio,
                           canvas->widgetPointForPagePoint(QPointF(180, 150)) * ratio);
        int count = 0;
        for (int y = int(frame.top()); y < int(frame.bottom()); ++y) {
            for (int x = int(frame.left()); x < int(frame.right()); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds 1 for each clearly red pixel. Pure red (255, 0, 0) counts, while a pale
                // edge pixel such as (255, 128, 128) does not.
                count += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        }
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    editor->setTextColor(QColor(255, 0, 0));
    // Only a lower bound is asked for, since the exact count varies with the font and its
    // smoothing.
    EXPECT_GT(redPixels(), 20);
    undoStep();
    EXPECT_EQ(redPixels(), 0);
}

TEST_F(CircleTextEditorTest, FollowsTheSelectionAndClosesWithoutACircularText)
{
    CFTCircleText *first = circle(20, 20);
    CFTCircleText *second = circle(160, 20);
    second->SetString(CDDString(QStringLiteral("Other")));
    CCDCircleTextEditor *editor = open(first);
    ASSERT_TRUE(editor->isVisible());

    selectOnly({second});
    // The canvas is told of the change by hand, and this is what makes the open editor look at the
    // selection again.
    window->docView()->selectionChanged();
    EXPECT_EQ(editor->component(), second);
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("Other"));

    auto *shape = box(10, 150, 20, 20);
    selectOnly({shape});
    window->docView()->selectionChanged();
    EXPECT_FALSE(editor->isVisible());
    // Closing must also end the editing state of the object, not just hide the window.
    EXPECT_FALSE(second->isEditing());
    // Edits after closing reach nothing.
    editor->textView()->setPlainText(QStringLiteral("gone"));
    // The editor lets go of its object when it closes, so "gone" stays in its own text view and
    // the object keeps "Other".
    EXPECT_EQ(second->GetTextData(), QStringLiteral("Other"));

    // A double click's request opens it again.
    selectOnly({first});
    // Sends the canvas's signal directly, with the name of the window's key, so that no real
    // double click is needed.
    emit window->docView()->editorRequested(QStringLiteral("openCircleTextEditor"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->component(), first);
    editor->close();
    EXPECT_FALSE(first->isEditing());

    // The window's key follows the selection.
    selectOnly({shape});
    EXPECT_TRUE(isNotApplicableMarkerTextEditors(window->value(QStringLiteral("openCircleTextEditor"))));
    selectOnly({first});
    EXPECT_FALSE(isNotApplicableMarkerTextEditors(window->value(QStringLiteral("openCircleTextEditor"))));
}

TEST_F(CircleTextEditorTest, ZoomStepsStayInsideTheSlider)
{
    CCDCircleTextEditor *editor = open(circle(20, 20));
    EXPECT_DOUBLE_EQ(editor->zoomValue(), 1.0);
    EXPECT_DOUBLE_EQ(editor->scrollView()->textViewZoomValue(), 1.0);
    editor->zoomIn();
    EXPECT_DOUBLE_EQ(editor->zoomValue(), 1.5);
    EXPECT_DOUBLE_EQ(editor->scrollView()->textViewZoomValue(), 1.5);
    // More steps than the slider has room for: the zoom must stop at the maximum instead of
    // running past it. The slider counts in percent and the zoom is a factor, hence the division
    // by 100.
    for (int i = 0; i < 10; ++i) {
        editor->zoomIn();
    }
    EXPECT_DOUBLE_EQ(editor->zoomValue(), editor->zoomSlider()->maximum() / 100.0);
    for (int i = 0; i < 20; ++i) {
        editor->zoomOut();
    }
    EXPECT_DOUBLE_EQ(editor->zoomValue(), editor->zoomSlider()->minimum() / 100.0);
    // Zero would leave text of no size, so the text view keeps a smallest factor of 0.01.
    editor->setZoom(0.0);
    EXPECT_DOUBLE_EQ(editor->scrollView()->textViewZoomValue(), 0.01);
    // The view's font follows the zoom.
    editor->zoomSlider()->setValue(200);
    bool mixed = false;
    const double base = editor->component()->GetFont(&mixed)->pointSizeF();
    // At 200 percent the view's font is twice the object's own, so 12 points show as 24. The
    // object's font is the base of the reckoning.
    EXPECT_NEAR(editor->textView()->font().pointSizeF(), 2.0 * base, 0.01);
}

} // namespace

TEST_F(CircleTextEditorTest, AMenuOfTheWindowLeavesItOpenAnotherWindowClosesIt)
{
    CFTCircleText *text = circle(20, 20);
    CCDCircleTextEditor *editor = open(text);
    ASSERT_TRUE(editor->isVisible());
    // Lets the focus changes from opening the editor settle first, so that they are not mistaken
    // for the effect of the menu.
    QCoreApplication::processEvents();

    // The Edit menu of the main window, opened as a pop-up window of its own.
    QMenu *edit = nullptr;
    // Takes the first menu with entries after the first one in the bar. Comparing the titles
    // leaves the first menu out, and the test on edit keeps later menus from replacing the one
    // found.
    for (QAction *top : window->window()->menuBar()->actions()) {
        if (top->menu() && !top->menu()->actions().isEmpty() && !edit &&
            top->text() != window->window()->menuBar()->actions().front()->text()) {
            edit = top->menu();
        }
    }
    ASSERT_NE(edit, nullptr);
    edit->popup(window->window()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    edit->windowHandle()->requestActivate();
    // The result is not checked, because some platforms never make a pop-up the focus window. The
    // wait only gives the change up to half a second to arrive.
    QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == edit->windowHandle(); }, 500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->isVisible()) << "a menu pop-up is no other window";
    edit->close();

    // Another window of the program taking the focus closes it.
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    // Here the focus change is required: without it the check below would say nothing about how
    // the editor reacts to another window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
    // Handles events still in the queue, so that a close set off by the focus change has happened
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
}
