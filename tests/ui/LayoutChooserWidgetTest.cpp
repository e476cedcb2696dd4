// The layout chooser pane and the "Change Layout" sheet: a product picked with the mouse in
// the table is drawn and described under the preview; the sheet moves a document to another
// sheet of labels as one undo step (undo gives back the layout and the objects' frames); a
// custom layout made through an editor is stored under a unique name and applied.
#include "CALayoutControllerWithPreview.h"
#include "CASheetController.h"
#include "CATemplateFormat.h"
#include "CADocView.h"
#include "CCDocScrollView.h"
#include "CCMainWindowController.h"
#include "CommandsTestSupport.h"
#include "LayoutEditorPane.h"
#include "LayoutSheetCommands.h"
#include "ModalPresenter.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

namespace {

using namespace lw;
using Tab = LayoutChooser::Tab;

struct SheetPresenter : ModalPresenter {
    void presentAlert(QWidget *, const AlertRequest &, AlertDone done) override { done({}); }
    void presentSheet(QDialog *dialog, SheetDone) override
    {
        sheets << dialog;
        dialog->show();
    }
    QList<QDialog *> sheets;
};

// An editor that gives its layout a new label size (points) when OK is pressed.
struct SizeEditor : LayoutEditorPane {
    SizeEditor(float w, float h) : width(w), height(h) {}
    QWidget *view() override
    {
        if (!widget) {
            widget = new QLabel(QStringLiteral("editor"));
        }
        return widget;
    }
    void setFormat(std::shared_ptr<CATemplateFormat> layout, bool createNew) override
    {
        edited = std::move(layout);
        isNew = createNew;
    }
    std::shared_ptr<CATemplateFormat> getFormat() const override { return edited; }
    void pressOK()
    {
        edited->setWidth(width);
        edited->setHeight(height);
        edited->setColumns(2);
        edited->setRows(9);
        onOK(isNew);
    }

    float width, height;
    QLabel *widget = nullptr;
    std::shared_ptr<CATemplateFormat> edited;
    bool isNew = false;
};

void resetStores()
{
    CATemplateFormat::forgetLoadedStores();
    QFile::remove(CATemplateFormat::customLayoutsFile());
    for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
        UserDefaults::shared().remove(CATemplateFormat::recentPrefKey(type));
    }
    UserDefaults::shared().remove(LayoutChooser::kLabelManufacturerKey);
    UserDefaults::shared().remove(LayoutChooser::kLabelPaperSizeKey);
}

void clickRow(QTableView *table, int row)
{
    const QModelIndex index = table->model()->index(row, 0);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

int rowOfId(QTableView *table, const QString &id)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data().toString() == id) {
            return row;
        }
    }
    return -1;
}

TEST(LayoutChooserWidget, AProductPickedInTheTableIsDrawnAndDescribed)
{
    resetStores();
    CALayoutControllerWithPreview chooser;
    chooser.resize(900, 560);
    chooser.setupFromAssistant(documentTypeLabel);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));

    // Narrow to one maker with the pop-up, then pick a product with the mouse.
    QComboBox *makers = chooser.manufacturerPopup();
    const int igepa = makers->findText(QStringLiteral("Igepa"));
    ASSERT_GT(igepa, 0);
    makers->setCurrentIndex(igepa);
    emit makers->activated(igepa);
    QTableView *table = chooser.tableView(Tab::PredefinedTab);
    const int row = rowOfId(table, QStringLiteral("EA-700x423"));
    ASSERT_GE(row, 0);
    clickRow(table, row);
    const auto picked = chooser.getSelectedFormat();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->ID(), QStringLiteral("EA-700x423"));
    EXPECT_EQ(chooser.paperSizeText(), QStringLiteral("Page Size: A4"));
    EXPECT_TRUE(chooser.button(QStringLiteral("Create Custom"))->isEnabled());

    // The preview: an A4 page (taller than wide) framed in black, 3 by 7 labels on it.
    const QImage shown = chooser.imageView()->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_NEAR(double(shown.height()) / shown.width(), 297.0 / 210.0, 0.02);
    EXPECT_EQ(QColor(shown.pixel(0, shown.height() / 2)), QColor(Qt::black));
    // Count label outlines crossed along a line through the first column's labels.
    const int x = shown.width() / 6;
    int edges = 0;
    bool dark = false;
    for (int y = 2; y < shown.height() - 2; ++y) {
        const bool now = qGray(shown.pixel(x, y)) < 128;
        edges += now && !dark;
        dark = now;
    }
    EXPECT_EQ(edges,
              6); // touching labels: the lines between 7 rows (the outer ones meet the frame)

    // What a user sees: the grabbed pane shows the selected row highlighted and the preview.
    const QImage grabbed = chooser.grab().toImage();
    const QRect rowRect = table->visualRect(table->model()->index(row, 0));
    const QPoint inRow =
        table->viewport()->mapTo(&chooser, rowRect.center() - QPoint(rowRect.width() / 2 - 3, 0));
    const QColor highlight = table->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor rowColour(grabbed.pixel(inRow));
    EXPECT_NEAR(rowColour.red(), highlight.red(), 3);
    EXPECT_NEAR(rowColour.green(), highlight.green(), 3);
    EXPECT_NEAR(rowColour.blue(), highlight.blue(), 3);
    const QPoint preview =
        chooser.imageView()->mapTo(&chooser, chooser.imageView()->rect().center());
    EXPECT_EQ(QColor(grabbed.pixel(preview)), QColor(Qt::white));

    // Typing in the search field narrows the list and selects the first match.
    makers->setCurrentIndex(0);
    emit makers->activated(0);
    chooser.searchField()->clear();
    QTest::keyClicks(chooser.searchField(), QStringLiteral("5160"));
    ASSERT_NE(chooser.getSelectedFormat(), nullptr);
    EXPECT_TRUE(chooser.getSelectedFormat()->ID().startsWith(QStringLiteral("5160")));
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(),
              chooser.chooser().selectedRow(Tab::PredefinedTab));
}

TEST(LayoutChooserWidget, TheModelListTakesItsStoredHeightOrAThird)
{
    resetStores();
    UserDefaults::shared().remove(QStringLiteral("CVPaperSplitterPosition"));
    CALayoutControllerWithPreview chooser;
    chooser.resize(900, 600);
    chooser.setupFromAssistant(documentTypeLabel);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto *split = chooser.findChild<QSplitter *>();
    ASSERT_NE(split, nullptr);

    // Products with model names (ABP-236 and ABP-237) and one without (ABP-238).
    struct Case {
        const char *search;
        std::optional<double> stored;
        int expected; // model list height; -1: a third of the split view
    } cases[] = {
        {"ABP-236", std::nullopt, -1},
        {"ABP-238", std::nullopt, 0},
        {"ABP-236", 10.0, 20},
        {"ABP-237", 90.0, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        if (c.stored) {
            UserDefaults::shared().setReal(QStringLiteral("CVPaperSplitterPosition"), *c.stored);
        }
        chooser.searchField()->setText(QString::fromLatin1(c.search));
        ASSERT_EQ(chooser.getSelectedFormat()->ID(), QString::fromLatin1(c.search));
        const QList<int> sizes = split->sizes();
        const int total = sizes[0] + sizes[1];
        EXPECT_NEAR(sizes[1], c.expected < 0 ? total / 3 : c.expected, 2);
    }
    EXPECT_EQ(chooser.modelsTextView()->toPlainText(), QStringLiteral("ABP-236\nABP-237\n"));
}

TEST(LayoutChooserWidget, BackgroundPicturesComeOnlyFromTheBackgroundsFolder)
{
    for (const char *name : {"../secret.png", "/etc/passwd", "sub/dir.png", "", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            CALayoutControllerWithPreview::layoutBackground(QString::fromLatin1(name)).isNull());
    }
}

class ChangeLayoutSheet : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        resetStores();
        CommandsFixture::SetUp();
        ModalPresenter::setCurrent(&presenter);
    }
    void TearDown() override
    {
        CASheetController::setEditorFactory(nullptr);
        ModalPresenter::setCurrent(nullptr);
        CommandsFixture::TearDown();
    }

    // File > Change Layout…, as the user chooses it.
    CASheetController *openSheet()
    {
        QAction *changeLayout = nullptr;
        for (QAction *action : window->mainMenu()->menuBar()->findChildren<QAction *>()) {
            if (action->text() == QStringLiteral("Change Layout…")) {
                changeLayout = action;
            }
        }
        EXPECT_NE(changeLayout, nullptr);
        if (!changeLayout) {
            return nullptr;
        }
        window->mainMenu()->validateAll(); // as when the menu opens
        EXPECT_TRUE(changeLayout->isEnabled());
        presenter.sheets.clear();
        changeLayout->trigger();
        CASheetController *sheet = window->commandSet<LayoutSheetCommands>()->sheetController();
        EXPECT_NE(sheet, nullptr);
        EXPECT_EQ(presenter.sheets.size(), 1);
        return sheet;
    }
    QList<QRectF> frames() const
    {
        QList<QRectF> result;
        for (CFTComponent *object : list()) {
            result << object->GetNSBoundRect();
        }
        return result;
    }
    QString layoutId() const { return doc()->GetID().getData(); }

    SheetPresenter presenter;
};

TEST_F(ChangeLayoutSheet, ChangeLayoutIsOneStepThatUndoGivesBack)
{
    box(20, 30, 100, 40);
    box(150, 90, 60, 60);
    const QList<QRectF> before = frames();
    const QString oldId = layoutId();
    const double oldWidth = doc()->getDocumentSizeX(0, false);

    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->window()->isVisible());
    // The fixture's 300 by 200 point label matches no product: it joined the custom layouts.
    EXPECT_EQ(sheet->tabView()->currentIndex(), int(Tab::CustomTab));
    EXPECT_EQ(sheet->chooser().layouts(Tab::CustomTab).size(), 1);
    sheet->tabView()->setCurrentIndex(int(Tab::PredefinedTab));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("EA-700x423"));
    ASSERT_NE(sheet->getSelectedFormat(), nullptr);
    EXPECT_EQ(sheet->getSelectedFormat()->ID(), QStringLiteral("EA-700x423"));
    QTest::mouseClick(sheet->button(QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_FALSE(sheet->window()->isVisible());

    EXPECT_EQ(layoutId(), QStringLiteral("EA-700x423"));
    EXPECT_EQ(doc()->mColumns, 3);
    EXPECT_EQ(doc()->mRows, 7);
    EXPECT_NEAR(doc()->getDocumentSizeX(0, false), 70.0 * 72 / 25.4, 0.01);
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("Change Layout")));
    const QList<QRectF> after = frames();

    undoStep();
    EXPECT_EQ(layoutId(), oldId);
    EXPECT_DOUBLE_EQ(doc()->getDocumentSizeX(0, false), oldWidth);
    EXPECT_EQ(frames(), before);
    EXPECT_FALSE(undo().canUndo());
    redoStep();
    EXPECT_EQ(layoutId(), QStringLiteral("EA-700x423"));
    EXPECT_EQ(frames(), after);

    // The chosen product leads the recent list; a second opening keeps the search text.
    ASSERT_NE(CATemplateFormat::sharedRecentLayouts(documentTypeLabel), nullptr);
    EXPECT_EQ(CATemplateFormat::sharedRecentLayouts(documentTypeLabel)->first()->ID(),
              QStringLiteral("EA-700x423"));
    EXPECT_EQ(openSheet(), sheet);
    EXPECT_EQ(sheet->searchField()->text(), QStringLiteral("EA-700x423"));
}

TEST_F(ChangeLayoutSheet, TheNewPageIsShownInTheMiddleOfTheCanvas)
{
    box(20, 30, 100, 40);
    CCDocScrollView *scroll = window->scrollView();
    scroll->setZoomByValue(800);
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    // Where in the viewport the middle of the page is drawn.
    const auto pageMiddleOnScreen = [&] {
        const QPointF middle(doc()->getDocumentSizeX(0, false) / 2.0,
                             doc()->getDocumentSizeY(0, false) / 2.0);
        return scroll->docView()->geometryInfo().toCanvas(middle) -
               QPointF(scroll->horizontalScrollBar()->value(),
                       scroll->verticalScrollBar()->value());
    };
    const QPointF viewportMiddle(scroll->viewport()->width() / 2.0,
                                 scroll->viewport()->height() / 2.0);
    ASSERT_GT((pageMiddleOnScreen() - viewportMiddle).manhattanLength(), 100.0);

    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->tabView()->setCurrentIndex(int(Tab::PredefinedTab));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("EA-700x423"));
    QTest::mouseClick(sheet->button(QStringLiteral("OK")), Qt::LeftButton);
    ASSERT_EQ(layoutId(), QStringLiteral("EA-700x423"));
    EXPECT_LT((pageMiddleOnScreen() - viewportMiddle).manhattanLength(), 2.0);

    // Undo is a layout change too: the old page comes back in the middle.
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    undoStep();
    EXPECT_LT((pageMiddleOnScreen() - viewportMiddle).manhattanLength(), 2.0);
}

TEST_F(ChangeLayoutSheet, ACustomLayoutMadeInTheEditorIsStoredAppliedAndUndone)
{
    SizeEditor *editor = nullptr;
    CASheetController::setEditorFactory([&editor](documentType) {
        auto pane = std::make_unique<SizeEditor>(60 * 72 / 25.4f, 30 * 72 / 25.4f);
        editor = pane.get();
        return pane;
    });
    box(10, 10, 50, 20);
    const QList<QRectF> before = frames();
    const QString oldId = layoutId();

    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(editor, nullptr);
    sheet->tabView()->setCurrentIndex(int(Tab::PredefinedTab));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("EA-700x423"));
    QTest::mouseClick(sheet->button(QStringLiteral("Create Custom")), Qt::LeftButton);
    ASSERT_TRUE(sheet->isEditorShown());
    ASSERT_NE(editor->edited, nullptr);
    EXPECT_TRUE(editor->isNew);

    // Cancel in the editor stores nothing and returns to the chooser.
    editor->onCancel();
    EXPECT_FALSE(sheet->isEditorShown());
    EXPECT_EQ(sheet->chooser().layouts(Tab::CustomTab).size(), 1); // the document's own

    QTest::mouseClick(sheet->button(QStringLiteral("Create Custom")), Qt::LeftButton);
    editor->pressOK();
    EXPECT_FALSE(sheet->isEditorShown());
    EXPECT_EQ(sheet->tabView()->currentIndex(), int(Tab::CustomTab));
    const auto stored = sheet->chooser().selectedLayout(Tab::CustomTab);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ID(), QStringLiteral("EA-700x423 Copy"));
    EXPECT_FALSE(stored->isPredef());
    EXPECT_EQ(sheet->tableView(Tab::CustomTab)->selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_TRUE(sheet->button(QStringLiteral("Duplicate"))->isEnabled());

    QTest::mouseClick(sheet->button(QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_EQ(layoutId(), QStringLiteral("EA-700x423 Copy"));
    EXPECT_NEAR(doc()->getDocumentSizeX(0, false), 60 * 72 / 25.4, 0.01);
    EXPECT_NEAR(doc()->getDocumentSizeY(0, false), 30 * 72 / 25.4, 0.01);
    // The custom layout was saved with OK and is read back in the next run.
    CATemplateFormat::forgetLoadedStores();
    CATemplateFormat::customLayouts(documentTypeLabel);
    ASSERT_NE(
        CATemplateFormat::findCustomLayout(documentTypeLabel, QStringLiteral("EA-700x423 Copy")),
        nullptr);

    undoStep();
    EXPECT_EQ(layoutId(), oldId);
    EXPECT_EQ(frames(), before);
}

TEST_F(ChangeLayoutSheet, TheLabelEditorMakesA60By30MillimetreLayoutThatTheDocumentTakes)
{
    box(10, 10, 50, 20);
    const QList<QRectF> before = frames();
    const QString oldId = layoutId();
    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->tabView()->setCurrentIndex(int(Tab::PredefinedTab));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("EA-700x423"));
    QTest::mouseClick(sheet->button(QStringLiteral("Create Custom")), Qt::LeftButton);
    ASSERT_TRUE(sheet->isEditorShown());
    QWidget *editor = sheet->editorController()->view();
    ASSERT_TRUE(editor->isVisible());
    for (const auto &[name, text] : {std::pair("width", "60"), std::pair("height", "30")}) {
        auto *field = editor->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
        QTest::keyClick(field, Qt::Key_Return);
    }
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    ASSERT_FALSE(sheet->isEditorShown());
    EXPECT_EQ(sheet->tabView()->currentIndex(), int(Tab::CustomTab));
    const auto stored = sheet->chooser().selectedLayout(Tab::CustomTab);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ID(), QStringLiteral("EA-700x423 Copy"));
    EXPECT_NEAR(stored->getWidth(), 60 * 72 / 25.4, 0.01);

    QTest::mouseClick(sheet->button(QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_EQ(layoutId(), QStringLiteral("EA-700x423 Copy"));
    EXPECT_NEAR(doc()->getDocumentSizeX(0, false), 60 * 72 / 25.4, 0.01);
    EXPECT_NEAR(doc()->getDocumentSizeY(0, false), 30 * 72 / 25.4, 0.01);
    undoStep();
    EXPECT_EQ(layoutId(), oldId);
    EXPECT_EQ(frames(), before);
}

// Lengths typed with their unit's name are taken whatever unit the editor shows; text that is
// no length is still refused and said.
TEST_F(ChangeLayoutSheet, TheLabelEditorTakesLengthsTypedWithTheirUnit)
{
    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->tabView()->setCurrentIndex(int(Tab::PredefinedTab));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("5160"));
    QTest::mouseClick(sheet->button(QStringLiteral("Create Custom")), Qt::LeftButton);
    ASSERT_TRUE(sheet->isEditorShown());
    QWidget *editor = sheet->editorController()->view();
    auto *units = editor->findChild<QComboBox *>(QStringLiteral("units"));
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->currentIndex(), 1) << "the product is in inches";
    auto *width = editor->findChild<QLineEdit *>(QStringLiteral("width"));
    auto *height = editor->findChild<QLineEdit *>(QStringLiteral("height"));
    ASSERT_TRUE(width && height);
    const auto type = [](QLineEdit *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    type(width, QStringLiteral("60 mm"));
    EXPECT_EQ(width->text(), QStringLiteral("2.3622"));
    type(height, QStringLiteral("72 pt"));
    EXPECT_EQ(height->text(), QStringLiteral("1.0000"));
    type(height, QStringLiteral("3 cm"));
    EXPECT_EQ(height->text(), QStringLiteral("1.1811"));
    type(height, QStringLiteral("abc mm"));
    EXPECT_EQ(height->text(), QStringLiteral("abc mm")) << "refused text stays to be mended";
    EXPECT_FALSE(height->toolTip().isEmpty()) << "and the refusal is said";
    type(height, QStringLiteral("30 mm"));
    // Ten rows of 30 mm run off the Letter sheet; eight fit.
    type(editor->findChild<QLineEdit *>(QStringLiteral("rows")), QStringLiteral("8"));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    ASSERT_FALSE(sheet->isEditorShown());
    const auto stored = sheet->chooser().selectedLayout(Tab::CustomTab);
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getWidth(), 60 * 72 / 25.4, 0.01);
    EXPECT_NEAR(stored->getHeight(), 30 * 72 / 25.4, 0.01);
    presenter.sheets.clear();
}

TEST_F(ChangeLayoutSheet, AfterAnEditTheSheetHasTheChoosersSizeAndTabAgain)
{
    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QDialog *window = sheet->window();
    window->setGeometry(100, 80, 900, 560);
    const QRect chooserFrame = window->geometry();
    // The document's own layout waits on the Custom tab; Edit, then Cancel.
    ASSERT_EQ(sheet->tabView()->currentIndex(), int(Tab::CustomTab));
    const auto custom = sheet->chooser().selectedLayout(Tab::CustomTab);
    ASSERT_NE(custom, nullptr);
    const QString id = custom->ID();
    QTest::mouseClick(sheet->button(QStringLiteral("Edit")), Qt::LeftButton);
    ASSERT_TRUE(sheet->isEditorShown());
    const QRect editorFrame = window->geometry();
    EXPECT_EQ(editorFrame.top(), chooserFrame.top());
    EXPECT_NEAR(editorFrame.center().x(), chooserFrame.center().x(), 1);
    auto *name = sheet->editorController()->view()->findChild<QLineEdit *>(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("changed"));
    QTest::mouseClick(
        sheet->editorController()->view()->findChild<QPushButton *>(QStringLiteral("btnCancel")),
        Qt::LeftButton);
    EXPECT_FALSE(sheet->isEditorShown());
    EXPECT_EQ(window->geometry(), chooserFrame);
    EXPECT_EQ(sheet->tabView()->currentIndex(), int(Tab::CustomTab));
    EXPECT_EQ(sheet->chooser().selectedLayout(Tab::CustomTab), custom);
    EXPECT_EQ(custom->ID(), id);
}

// Labels that run off their paper are refused and said, as other wrong values are: three
// 62 mm labels across an A5 sheet; two fit and are taken.
TEST_F(ChangeLayoutSheet, TheLabelEditorRefusesLabelsThatDoNotFitTheirPaper)
{
    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->tabView()->setCurrentIndex(int(Tab::PredefinedTab));
    QTest::keyClicks(sheet->searchField(), QStringLiteral("EA-700x423"));
    QTest::mouseClick(sheet->button(QStringLiteral("Create Custom")), Qt::LeftButton);
    ASSERT_TRUE(sheet->isEditorShown());
    QWidget *editor = sheet->editorController()->view();
    auto *paper = editor->findChild<QComboBox *>(QStringLiteral("pageSize"));
    ASSERT_NE(paper, nullptr);
    const int a5 = paper->findText(QStringLiteral("A5"));
    ASSERT_GE(a5, 0);
    paper->setCurrentIndex(a5);
    emit paper->activated(a5);
    const auto type = [editor](const char *name, const QString &text) {
        auto *field = editor->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    type("width", QStringLiteral("62 mm"));
    type("height", QStringLiteral("20 mm"));
    type("leftMargin", QStringLiteral("5 mm"));
    type("horSpace", QStringLiteral("0 mm"));
    type("columns", QStringLiteral("3"));
    type("rows", QStringLiteral("2"));
    auto *ok = editor->findChild<QPushButton *>(QStringLiteral("btnOk"));
    auto *message = editor->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_TRUE(ok && message);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(sheet->isEditorShown()) << "refused";
    EXPECT_TRUE(message->text().contains(QStringLiteral("do not fit"))) << message->text().toStdString();
    EXPECT_TRUE(message->text().contains(QStringLiteral("191.00 mm"))) << message->text().toStdString();
    type("columns", QStringLiteral("2"));
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_FALSE(sheet->isEditorShown());
    const auto stored = sheet->chooser().selectedLayout(Tab::CustomTab);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getColumns(), 2);
    EXPECT_EQ(stored->PageSize(), QStringLiteral("A5"));
}

// Escape goes back one level as Cancel does: in the editor to the chooser (the sheet stays),
// on the chooser out of the sheet, the document's layout unchanged.
TEST_F(ChangeLayoutSheet, EscapeInTheEditorGoesBackToTheChooser)
{
    const QString oldId = layoutId();
    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QDialog *window = sheet->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(sheet->button(QStringLiteral("Edit")), Qt::LeftButton);
    ASSERT_TRUE(sheet->isEditorShown());
    // The sheet's keys go to its focus widget: the editor's.
    QWidget *focused = window->focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(sheet->editorController()->view()->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isEditorShown());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(layoutId(), oldId);
}

TEST(LayoutSheetOpening, EachDocumentTypeOpensOnItsOwnLayout)
{
    resetStores();
    struct Case {
        documentType type;
        const char *sheetName;
    } cases[] = {{documentTypeLabel, "LabelProps"},
                 {documentTypeEnvelope, "EnvelopeProps"},
                 {documentTypePostcard, "PostcardProps"}};
    QWidget documentWindow;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheetName);
        CADocument document(c.type);
        const QString id = document.layoutFromDocument()->ID();
        CASheetController *sheet = CASheetController::create(&document, &documentWindow);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->window()->objectName(), QString::fromLatin1(c.sheetName));
        EXPECT_EQ(sheet->window()->parentWidget(), &documentWindow);
        EXPECT_EQ(sheet->tabView()->currentIndex(), int(Tab::PredefinedTab));
        ASSERT_NE(sheet->getSelectedFormat(), nullptr);
        EXPECT_EQ(sheet->getSelectedFormat()->ID(), id);
        EXPECT_EQ(sheet->useWindowCheckBox()->isVisibleTo(sheet), c.type == documentTypeEnvelope);
        delete sheet->window();
    }
    // Another kind of document has no sheet.
    CADocument other(documentTypeLabel);
    other.ftDocument()->setDocumentType(documentTypeUnknown);
    EXPECT_EQ(CASheetController::create(&other, &documentWindow), nullptr);
    EXPECT_EQ(CASheetController::create(nullptr, &documentWindow), nullptr);
}

TEST(LayoutChooserWidget, UseWindowRedrawsTheEnvelopeWithItsWindow)
{
    resetStores();
    CALayoutControllerWithPreview chooser;
    chooser.resize(900, 560);
    chooser.setupFromAssistant(documentTypeEnvelope);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    LayoutChooser &rules = chooser.chooser();
    const LayoutList &listed = rules.layouts(Tab::PredefinedTab);
    // An envelope with a window in its lower left part.
    const auto envelope = listed.first();
    envelope->setHasWindow(true);
    envelope->setWinWidth(envelope->getWidth() / 2);
    envelope->setWinHeight(envelope->getHeight() / 3);
    envelope->setWinLeftOffset(envelope->getWidth() / 10);
    envelope->setWinBottomOffset(envelope->getHeight() / 10);
    clickRow(chooser.tableView(Tab::PredefinedTab), 0);
    QCheckBox *useWindow = chooser.useWindowCheckBox();
    ASSERT_TRUE(useWindow->isEnabled());
    ASSERT_FALSE(useWindow->isChecked());
    const auto windowCentre = [&](const QImage &image) {
        const double k = image.width() / double(envelope->getWidth());
        return QPoint(int(k * (envelope->getWidth() / 10 + envelope->getWidth() / 4)),
                      int(k * (envelope->getHeight() * (1 - 0.1 - 1.0 / 6))));
    };
    QImage shown = chooser.imageView()->pixmap().toImage();
    EXPECT_EQ(QColor(shown.pixel(windowCentre(shown))), QColor(Qt::white));
    QTest::mouseClick(useWindow, Qt::LeftButton);
    EXPECT_TRUE(rules.useWindow());
    shown = chooser.imageView()->pixmap().toImage();
    EXPECT_EQ(QColor(shown.pixel(windowCentre(shown))), QColor(230, 240, 255));
}

TEST_F(ChangeLayoutSheet, ADocumentWithAnUnknownLayoutOpensOnTheCustomTab)
{
    doc()->SetID(CDDString(QStringLiteral("Made elsewhere")));
    doc()->mPredefinedLayout = false;
    CASheetController *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tabView()->currentIndex(), int(Tab::CustomTab));
    ASSERT_NE(sheet->getSelectedFormat(), nullptr);
    EXPECT_EQ(sheet->getSelectedFormat()->ID(), QStringLiteral("Made elsewhere"));
    EXPECT_FALSE(sheet->button(QStringLiteral("Create Custom"))->isEnabled());
    // Cancel keeps it among the custom layouts and leaves the document alone.
    QTest::mouseClick(sheet->button(QStringLiteral("Cancel")), Qt::LeftButton);
    EXPECT_FALSE(sheet->window()->isVisible());
    EXPECT_FALSE(undo().canUndo());
    CATemplateFormat::forgetLoadedStores();
    CATemplateFormat::customLayouts(documentTypeLabel);
    EXPECT_NE(
        CATemplateFormat::findCustomLayout(documentTypeLabel, QStringLiteral("Made elsewhere")),
        nullptr);
}

} // namespace
