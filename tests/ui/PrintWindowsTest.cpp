// Printing from the document window: File > Print opens the print sheet, whose preview follows
// the chosen list, start label and cut lines (pixels probed in the grabbed pane); Next leads to
// the system print dialog, whose PDF file poppler judges; the calibration dialog's offset
// reaches the next print. Sheets and dialogs go to a fake presenter; no modal loop runs.

#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "CACalibrationController.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CAPrintListArray.h"
#include "CAPrintViewController.h"
#include "CAScrollView.h"
#include "CATemplateFormat.h"
#include "ContactTableModel.h"
#include "CalibrationDialog.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "Barcode.h"
#include "CFTBarCode.h"
#include "CCHelpButton.h"
#include "ModalPresenter.h"
#include "Person.h"
#include "PrintCommands.h"
#include "PrintMultipleWindow.h"
#include "PrintRoad.h"
#include "PrintSheetWindow.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QMessageBox>
#include <QTextBrowser>

using namespace lw;

namespace {

class FakePresenterPrintWindows : public ModalPresenter
{
public:
    void presentAlert(QWidget *window, const AlertRequest &request, AlertDone done) override
    {
        alerts << request.message;
        texts << request.informativeText;
        helpPages << request.helpPage;
        if (realAlerts) {
            ModalPresenter::windows().presentAlert(window, request, std::move(done));
            return;
        }
        if (done) {
            AlertAnswer answer;
            answer.button = button;
            answer.suppressed = suppress;
            done(answer);
        }
    }
    bool suppress = false;
    int button = 0;
    bool realAlerts = false; // alerts shown as the program shows them
    QStringList texts;
    QStringList helpPages;
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << dialog;
        ends << done;
    }
    // Answers the last sheet as its window would.
    void finishLast(int result)
    {
        SheetDone done = ends.takeLast();
        sheets.takeLast();
        done(result);
    }
    QList<QDialog *> sheets;
    QList<SheetDone> ends;
    QStringList alerts;
};

// A copy of a document: one file, or a package folder of an earlier version.
bool copyFolderPrintWindows(const QString &from, const QString &to)
{
    if (QFileInfo(from).isFile()) {
        return QFile::copy(from, to);
    }
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (!QFile::copy(it.filePath(), QDir(to).filePath(it.fileName()))) {
            return false;
        }
    }
    return true;
}

QStringList tenNames()
{
    return {QStringLiteral("Abbott"), QStringLiteral("Baxter"), QStringLiteral("Carver"),
            QStringLiteral("Dalton"), QStringLiteral("Ellison"), QStringLiteral("Fenwick"),
            QStringLiteral("Garner"), QStringLiteral("Hollis"), QStringLiteral("Ingram"),
            QStringLiteral("Jarvis")};
}

// Dark pixels in a rectangle of the image.
int inkIn(const QImage &image, const QRect &rect)
{
    int dark = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++dark;
            }
        }
    }
    return dark;
}

class PrintWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ApplicationServices::install();
        ModalPresenter::setCurrent(&presenter);
        ASSERT_TRUE(dir.isValid());
        CAPrintListArray &lists = CAPrintListArray::getShared();
        while (lists.count() > 0) {
            lists.removePrintListAt(0);
        }
        lists.insertPrintListAt(0);
        lists.renamePrintListAt(0, QStringLiteral("Friends"));
        QList<Person> persons;
        for (const QString &name : tenNames()) {
            Person person;
            person.setValue(QStringLiteral("Pat"), kABFirstNameProperty);
            person.setValue(name, kABLastNameProperty);
            persons << person;
        }
        lists.replacePrintListAt(0, persons);
        lists.setCurrentPrintListIndex(0);
        UserDefaults::shared().remove(CACalibrationController::kCalibrationKey);
        openExample(QStringLiteral("address-labels-5163"));
    }

    // A copy of an example document in a shown window (replacing the one open).
    void openExample(const QString &name)
    {
        window.reset();
        const QString copy = dir.filePath(name + QStringLiteral(".lwdoc"));
        ASSERT_TRUE(copyFolderPrintWindows(QStringLiteral(LW_TEST_DATA_DIR "/../../examples/") + name +
                                   QStringLiteral(".lwdoc"),
                               copy));
        document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
        QString error;
        ASSERT_TRUE(document->readFromPath(copy, &error)) << error.toStdString();
        document->undoManager().removeAllActions();
        window = std::make_unique<CAMainWindowController>(document.get());
        window->window()->resize(900, 600);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    }
    void TearDown() override
    {
        window.reset();
        document.reset();
        ModalPresenter::setCurrent(nullptr);
        CAPrintListArray &lists = CAPrintListArray::getShared();
        while (lists.count() > 0) {
            lists.removePrintListAt(0);
        }
        UserDefaults::shared().remove(CACalibrationController::kCalibrationKey);
    }

    PrintCommands *commands() const { return window->commandSet<PrintCommands>(); }

    // Chooses a menu item as the menu does (validated first).
    void choose(const QString &selector, int tag)
    {
        QAction *action = window->mainMenu()->action(selector, tag);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(window->router()->validate(action));
        action->trigger();
    }

    PrintSheetWindow *openSheet(int tag)
    {
        choose(QStringLiteral("printDocument:"), tag);
        auto *sheet = presenter.sheets.isEmpty()
                          ? nullptr
                          : qobject_cast<PrintSheetWindow *>(presenter.sheets.last());
        if (sheet) {
            sheet->resize(900, 640);
            sheet->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        }
        return sheet;
    }

    // Answers the print dialog with a PDF file.
    void printToPdf(const QString &path)
    {
        auto *dialog = presenter.sheets.isEmpty()
                           ? nullptr
                           : qobject_cast<QPrintDialog *>(presenter.sheets.last());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->printer()->outputFormat(), QPrinter::PdfFormat)
            << "with no printer the dialog offers a PDF file";
        dialog->printer()->setOutputFileName(path);
        presenter.finishLast(QDialog::Accepted);
    }

    // The sheet's label cell (0-based) in pane pixels, inset so that the outline stays out.
    QRect cellInPane(PrintSheetWindow &sheet, int cell) const
    {
        const std::shared_ptr<CATemplateFormat> layout = document->layoutFromDocument();
        const QRectF frame = sheet.previewPane()->contentFrame();
        const double k = frame.width() / 612.0;
        const int column = cell % layout->getColumns();
        const int row = cell / layout->getColumns();
        const QRectF label(layout->getLeftMargin() + column * (layout->getWidth() + layout->getHSpace()),
                           layout->getTopMargin() + row * (layout->getHeight() + layout->getVSpace()),
                           layout->getWidth(), layout->getHeight());
        return QRectF(frame.x() + label.x() * k, frame.y() + label.y() * k, label.width() * k,
                      label.height() * k)
            .adjusted(4, 4, -4, -4)
            .toRect();
    }

    QImage grabPane(PrintSheetWindow &sheet) const
    {
        return sheet.previewPane()->grab().toImage();
    }

    FakePresenterPrintWindows presenter;
    QTemporaryDir dir;
    std::unique_ptr<CADocument> document;
    std::unique_ptr<CAMainWindowController> window;
};

} // namespace

// Ctrl+P on the label sheet: the preview follows the list, the start label and the cut lines;
// Next leads to the print dialog, and the PDF holds one page with every name.
TEST_F(PrintWindowsTest, SheetPreviewFollowsAndPrintsToPdf)
{
    PrintSheetWindow *sheet = openSheet(1);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), window->displayName());
    ASSERT_NE(sheet->startField(), nullptr);
    EXPECT_EQ(sheet->personListPopUp()->currentText(), QStringLiteral("Friends"));
    EXPECT_TRUE(sheet->mergePrintingRadio()->isChecked());
    EXPECT_EQ(sheet->personTable()->count(), 10);
    EXPECT_EQ(sheet->copiesField()->value(), 10);
    EXPECT_EQ(sheet->pageCountLabel()->text(), QStringLiteral("1"));

    const QImage first = grabPane(*sheet);
    const int cells = document->layoutFromDocument()->getColumns() *
                      document->layoutFromDocument()->getRows();
    ASSERT_EQ(cells, 10);
    EXPECT_GT(inkIn(first, cellInPane(*sheet, 0)), 20) << "label 1 shows the first person";

    sheet->startField()->setValue(7);
    const QImage started = grabPane(*sheet);
    EXPECT_EQ(inkIn(started, cellInPane(*sheet, 0)), 0) << "labels 1 to 6 stay empty";
    EXPECT_GT(inkIn(started, cellInPane(*sheet, 6)), 20) << "label 7 shows the first person";
    EXPECT_EQ(sheet->pageCountLabel()->text(), QStringLiteral("2"));

    sheet->pageField()->setValue(2);
    const QImage second = grabPane(*sheet);
    EXPECT_GT(inkIn(second, cellInPane(*sheet, 0)), 20) << "page 2 goes on with person 5";
    EXPECT_EQ(inkIn(second, cellInPane(*sheet, 6)), 0) << "and ends with person 10 at label 6";
    sheet->pageField()->setValue(1);

    // Cut lines: marks appear in the margin outside the labels.
    const QImage before = grabPane(*sheet);
    sheet->cutLinesCheck()->setChecked(true);
    const QImage marked = grabPane(*sheet);
    EXPECT_NE(before, marked);
    EXPECT_TRUE(commands()->printInfo().boolValue(QStringLiteral("CutLines")));

    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), CAPrintViewController::kReturnPrint);
    presenter.finishLast(sheet->result());
    const QString pdf = dir.filePath(QStringLiteral("friends.pdf"));
    printToPdf(pdf);
    EXPECT_FALSE(commands()->road().isRunning());
    EXPECT_TRUE(commands()->road().lastRunSucceeded()) << presenter.alerts.join(u'\n').toStdString();

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString &name : tenNames()) {
        EXPECT_TRUE(words.contains(name)) << name.toStdString();
    }
}

// Cancel and Escape end the sheet without a print dialog; the print command works again after.
// A barcode whose value is not complete is named, with its page, before the print sheet;
// Cancel prints nothing, Print Anyway goes on to the sheet.
TEST_F(PrintWindowsTest, IncompleteBarcodeIsNamedBeforePrinting)
{
    auto *code = new CFTBarCode(CFTBarCode::kEAN13, 20, 20);
    code->getBarcode()->setDataValue("123");
    ASSERT_TRUE(document->ftDocument()->AddObject(code, 0, false, false));
    for (const int button : {0, 1}) {
        presenter.alerts.clear();
        presenter.texts.clear();
        presenter.button = button;
        const qsizetype sheets = presenter.sheets.size();
        choose(QStringLiteral("printDocument:"), 0);
        ASSERT_EQ(presenter.alerts.size(), 1) << button;
        EXPECT_EQ(presenter.alerts.first(), QStringLiteral("Some objects would print as nothing."));
        EXPECT_TRUE(presenter.texts.first().contains(
            QStringLiteral("Barcode (page 1, object ")))
            << presenter.texts.first().toStdString();
        EXPECT_TRUE(presenter.texts.first().contains(QStringLiteral("\"123\" is not complete")));
        EXPECT_EQ(presenter.sheets.size(), sheets + button) << button;
        if (button == 1) {
            presenter.finishLast(QDialog::Rejected);
        }
    }
    // Completed, it prints without a word.
    code->getBarcode()->setDataValue("400638133393");
    presenter.alerts.clear();
    presenter.button = 0;
    PrintSheetWindow *sheet = openSheet(0);
    EXPECT_NE(sheet, nullptr);
    EXPECT_TRUE(presenter.alerts.isEmpty());
    if (sheet) {
        presenter.finishLast(QDialog::Rejected);
    }
}

// The alert as the program shows it: Return, Escape and the window's close button all end it
// without printing; only a click on "Print Anyway" opens the print sheet.
TEST_F(PrintWindowsTest, IncompleteBarcodeAlertKeysPrintNothing)
{
    auto *code = new CFTBarCode(CFTBarCode::kEAN13, 20, 20);
    code->getBarcode()->setDataValue("123");
    ASSERT_TRUE(document->ftDocument()->AddObject(code, 0, false, false));
    presenter.realAlerts = true;
    const auto shownAlert = [this]() -> QMessageBox * {
        for (QMessageBox *box : window->window()->findChildren<QMessageBox *>()) {
            if (box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    };
    enum class End { Return, Escape, Close, PrintAnyway };
    const struct {
        const char *what;
        End end;
        qsizetype sheets;
    } cases[] = {
        {"Return", End::Return, 0},
        {"Escape", End::Escape, 0},
        {"close button", End::Close, 0},
        {"Print Anyway", End::PrintAnyway, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype sheets = presenter.sheets.size();
        choose(QStringLiteral("printDocument:"), 0);
        QMessageBox *box = shownAlert();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QStringList titles;
        for (QAbstractButton *b : box->buttons()) {
            titles << b->text();
        }
        EXPECT_TRUE(titles.contains(QStringLiteral("Print Anyway"))) << titles.join(u',').toStdString();
        switch (c.end) {
        case End::Return:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case End::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case End::Close:
            box->close();
            break;
        case End::PrintAnyway:
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == QStringLiteral("Print Anyway")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            }
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_EQ(presenter.sheets.size(), sheets + c.sheets);
        if (presenter.sheets.size() > sheets) {
            presenter.finishLast(QDialog::Rejected);
        }
        EXPECT_FALSE(commands()->road().isRunning());
    }
}

// The print sheet's help button opens the program's help on printing labels.
TEST_F(PrintWindowsTest, HelpButtonOpensThePrintingPage)
{
    PrintSheetWindow *sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    auto *help = sheet->findChild<CCHelpButton *>(QStringLiteral("help"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton);
    CCHelpWindow &window = CCHelpWindow::shared();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.browser()->source().toString().endsWith(QStringLiteral("printing_labels.html")))
        << window.browser()->source().toString().toStdString();
    EXPECT_FALSE(window.browser()->toPlainText().contains(QStringLiteral("not found")));
    window.hide();
    presenter.finishLast(QDialog::Rejected);
}

// A postcard's print sheet opens the page on printing postcards.
TEST_F(PrintWindowsTest, PostcardHelpButtonOpensThePostcardPage)
{
    openExample(QStringLiteral("postcard"));
    PrintSheetWindow *sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    auto *help = sheet->findChild<CCHelpButton *>(QStringLiteral("help"));
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    CCHelpWindow &window = CCHelpWindow::shared();
    EXPECT_TRUE(window.browser()->source().toString().endsWith(QStringLiteral("printing_postcards.html")))
        << window.browser()->source().toString().toStdString();
    window.hide();
    presenter.finishLast(QDialog::Rejected);
}

// An alert that names a help page, as the window shows it: the "?" opens the page and leaves
// the alert up; Return then closes it with its default button.
TEST(AlertHelpButton, OpensThePageAndReturnCloses)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    AlertRequest request;
    request.message = QStringLiteral("Attention: A double-sided document will be printed.");
    request.helpPage = QStringLiteral("printing_envelopes.html");
    int answered = -1;
    ModalPresenter::current().presentAlert(&owner, request,
                                           [&](const AlertAnswer &a) { answered = a.button; });
    auto *box = owner.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    auto *help = box->findChild<CCHelpButton *>(QStringLiteral("alertHelpButton"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(box->rect().contains(help->geometry()));
    QTest::mouseClick(help, Qt::LeftButton);
    CCHelpWindow &window = CCHelpWindow::shared();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.browser()->source().toString().endsWith(QStringLiteral("printing_envelopes.html")));
    EXPECT_TRUE(box->isVisible()) << "the help leaves the alert up";
    EXPECT_EQ(answered, -1);
    window.hide();
    box->activateWindow();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(answered, 0);

    // Without a page, no "?".
    request.helpPage.clear();
    ModalPresenter::current().presentAlert(&owner, request, {});
    QMessageBox *plain = nullptr;
    for (QMessageBox *b : owner.findChildren<QMessageBox *>()) {
        if (b->isVisible()) {
            plain = b;
        }
    }
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->findChild<CCHelpButton *>(), nullptr);
    plain->done(0);
}

TEST_F(PrintWindowsTest, CancelEndsTheSheet)
{
    for (const bool escape : {false, true}) {
        PrintSheetWindow *sheet = openSheet(0);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->onePersonRadio()->isChecked()) << "Print starts without the list";
        const qsizetype shown = presenter.sheets.size();
        if (escape) {
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else {
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        }
        presenter.finishLast(sheet->result());
        EXPECT_EQ(presenter.sheets.size(), shown - 1) << "no print dialog";
        EXPECT_FALSE(commands()->road().isRunning());
    }
}

// The calibration dialog: 1.5 mm to the right for the PDF file, OK; the next print moves.
TEST_F(PrintWindowsTest, CalibrationMovesTheNextPrint)
{
    auto abbottX = [this](const QString &name) -> double {
        PrintSheetWindow *sheet = openSheet(1);
        if (!sheet) {
            return -1;
        }
        QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
        presenter.finishLast(sheet->result());
        const QString pdf = dir.filePath(name);
        printToPdf(pdf);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>Abbott<"));
        const QRegularExpressionMatch match = word.match(out);
        return match.hasMatch() ? match.captured(1).toDouble() : -1;
    };
    const double before = abbottX(QStringLiteral("before.pdf"));
    ASSERT_GT(before, 0);

    choose(QStringLiteral("calibratePrinter:"), -1);
    auto *dialog = qobject_cast<CalibrationDialog *>(presenter.sheets.last());
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    EXPECT_EQ(dialog->printerPopUp()->currentText(), PrintRoad::pdfPrinterName());
    EXPECT_TRUE(dialog->scaleCheck()->isEnabled()) << "five rows have a scale";
    // Typed as a user types it: the field keeps each keystroke.
    QDoubleSpinBox *horizontal = dialog->horizontalField();
    horizontal->setFocus();
    horizontal->selectAll();
    QTest::keyClicks(horizontal, QStringLiteral("1.5"));
    EXPECT_TRUE(horizontal->text().startsWith(QStringLiteral("1.5"))) << horizontal->text().toStdString();
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    presenter.finishLast(dialog->result());
    EXPECT_EQ(commands()->road().calibrationController(), nullptr);

    const double after = abbottX(QStringLiteral("after.pdf"));
    EXPECT_NEAR(after - before, 1.5 * 72.0 / 25.4, 0.3);
}

// The preview pane: a page smaller than the pane stays centred; a zoomed page moves by drags
// only as far as its edges reach the pane's edges.
TEST_F(PrintWindowsTest, PreviewPaneClampsDrags)
{
    struct Clamp {
        double origin, extent, pane, expected;
    };
    for (const Clamp &c : {Clamp{-30, 200, 300, 50}, Clamp{40, 200, 300, 50}, Clamp{20, 500, 300, 0},
                           Clamp{-250, 500, 300, -200}, Clamp{-100, 500, 300, -100}}) {
        EXPECT_DOUBLE_EQ(CAScrollView::clampedOrigin(c.origin, c.extent, c.pane), c.expected)
            << c.origin << " " << c.extent;
    }

    double zoom = 100;
    QList<double> steps;
    for (int i = 0; i < 5; ++i) {
        steps << (zoom = CAScrollView::zoomedIn(zoom, 400));
    }
    EXPECT_EQ(steps, (QList<double>{150, 225, 337.5, 400, 400}));
    EXPECT_DOUBLE_EQ(CAScrollView::zoomedOut(30, 25), 25);

    PrintSheetWindow *sheet = openSheet(1);
    ASSERT_NE(sheet, nullptr);
    CAScrollView *pane = sheet->previewPane();
    const QRectF fitted = pane->contentFrame();
    ASSERT_FALSE(fitted.isEmpty());
    EXPECT_LE(fitted.width(), pane->width() + 0.5);
    EXPECT_LE(fitted.height(), pane->height() + 0.5);
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(pane, QPoint(160, 100));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(160, 100));
    EXPECT_EQ(pane->contentFrame(), fitted) << "a fitting page snaps back";

    sheet->zoomSlider()->setValue(300);
    EXPECT_DOUBLE_EQ(pane->contentFrame().width(), fitted.width() * 3);
    pane->dragBy(QPointF(-10000, -10000));
    EXPECT_DOUBLE_EQ(pane->contentFrame().right(), pane->width());
    EXPECT_DOUBLE_EQ(pane->contentFrame().bottom(), pane->height());
    pane->dragBy(QPointF(10000, 10000));
    EXPECT_DOUBLE_EQ(pane->contentFrame().left(), 0);
    EXPECT_DOUBLE_EQ(pane->contentFrame().top(), 0);
    presenter.finishLast(QDialog::Rejected);
}

// Calibration is for label sheets: an envelope's window leaves the item disabled.
TEST_F(PrintWindowsTest, CalibrationOnlyForLabels)
{
    QAction *item = window->mainMenu()->action(QStringLiteral("calibratePrinter:"), -1);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(window->router()->validate(item));
    auto envelope = std::make_unique<CADocument>(documentType(1));
    auto other = std::make_unique<CAMainWindowController>(envelope.get());
    QAction *otherItem = other->mainMenu()->action(QStringLiteral("calibratePrinter:"), -1);
    ASSERT_NE(otherItem, nullptr);
    EXPECT_FALSE(other->router()->validate(otherItem));
    EXPECT_TRUE(other->router()->validate(
        other->mainMenu()->action(QStringLiteral("printDocument:"), 0)));
}

// The envelope's sheet: no start field or cut lines, but the tray and the rotate buttons; a
// quarter turn shows in the preview and reaches the print settings.
TEST_F(PrintWindowsTest, EnvelopeSheetTurnsThePreview)
{
    openExample(QStringLiteral("envelope-10"));
    PrintSheetWindow *sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->startField(), nullptr);
    EXPECT_EQ(sheet->cutLinesCheck(), nullptr);
    ASSERT_NE(sheet->trayCheck(), nullptr);
    ASSERT_NE(sheet->rotateRightButton(), nullptr);
    const QImage before = grabPane(*sheet);
    const int rotation = sheet->controller().envelopeRotation();
    QTest::mouseClick(sheet->rotateRightButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->controller().envelopeRotation(), (rotation + 90) % 360);
    EXPECT_EQ(commands()->printInfo().intValue(QStringLiteral("EnvelopRotation"), -1),
              (rotation + 90) % 360);
    EXPECT_NE(grabPane(*sheet), before);
    presenter.finishLast(QDialog::Rejected);
}

// A two-sided postcard: choosing both sides shows the two-sided alert with the sheets to load,
// until "don't show next time" is ticked.
TEST_F(PrintWindowsTest, BothSidesAlertUntilSwitchedOff)
{
    const QString key = QStringLiteral("VMShowPrintingAlertDialogBothAtStartUp");
    UserDefaults::shared().remove(key);
    openExample(QStringLiteral("postcard"));
    for (const bool tick : {true, false}) {
        PrintSheetWindow *sheet = openSheet(0);
        ASSERT_NE(sheet, nullptr);
        QComboBox *side = sheet->sidePopUp();
        ASSERT_NE(side, nullptr);
        ASSERT_TRUE(side->isVisible() && side->isEnabled());
        const int both = side->findData(-1);
        ASSERT_GE(both, 0);
        presenter.alerts.clear();
        presenter.suppress = tick;
        side->setCurrentIndex(both);
        emit side->activated(both);
        EXPECT_EQ(sheet->controller().printSide(), -1);
        EXPECT_EQ(sheet->pageCountLabel()->text(), QStringLiteral("2"));
        if (tick) {
            ASSERT_EQ(presenter.alerts.size(), 1);
            EXPECT_TRUE(presenter.alerts.first().contains(QStringLiteral("Put 1 sheet(s)")))
                << presenter.alerts.first().toStdString();
            EXPECT_EQ(presenter.helpPages.first(), QStringLiteral("printing_postcards.html"));
            EXPECT_FALSE(UserDefaults::shared().boolean(key, true));
        } else {
            EXPECT_TRUE(presenter.alerts.isEmpty()) << "switched off";
        }
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        presenter.finishLast(QDialog::Rejected);
    }
    UserDefaults::shared().remove(key);
    UserDefaults::shared().remove(QStringLiteral("RecentPrintSide"));
}

// "Edit List" ends the sheet with 4 and opens the print-lists window: OK starts the road
// again on a new sheet with the current list, Cancel prints nothing and keeps the lists.
TEST_F(PrintWindowsTest, EditListRunsThePrintListsWindow)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        PrintSheetWindow *sheet = openSheet(1);
        ASSERT_NE(sheet, nullptr);
        QComboBox *lists = sheet->personListPopUp();
        const int edit = lists->findData(CAPrintViewController::kTagEditList);
        ASSERT_GE(edit, 0);
        lists->setCurrentIndex(edit);
        emit lists->activated(edit);
        EXPECT_EQ(sheet->result(), CAPrintViewController::kReturnChangePersonList);
        presenter.finishLast(sheet->result());
        ASSERT_FALSE(presenter.sheets.isEmpty());
        auto *window = qobject_cast<PrintMultipleWindow *>(presenter.sheets.last());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->titleLabel()->text(), QStringLiteral("Print List"));
        ASSERT_EQ(window->listsTable()->count(), 1);
        EXPECT_EQ(window->listsTable()->item(0)->text(), QStringLiteral("Friends"));
        EXPECT_EQ(window->personTable()->count(), 10);
        // Two persons removed in the window.
        window->personTable()->item(0)->setSelected(true);
        window->personTable()->item(1)->setSelected(true);
        QTest::mouseClick(window->removePersonButton(), Qt::LeftButton);
        EXPECT_EQ(window->personTable()->count(), 8);
        QTest::mouseClick(confirm ? window->okButton() : window->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(window->result(), confirm ? 2 : 0);
        presenter.finishLast(window->result());
        EXPECT_EQ(CAPrintListArray::getShared().getPrintListAt(0).size(), confirm ? 8 : 10);
        if (!confirm) {
            EXPECT_FALSE(commands()->road().isRunning());
            EXPECT_TRUE(presenter.sheets.isEmpty());
            break;
        }
        ASSERT_FALSE(presenter.sheets.isEmpty());
        auto *again = qobject_cast<PrintSheetWindow *>(presenter.sheets.last());
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(commands()->road().isRunning());
        EXPECT_EQ(document->getPrintListName(), QStringLiteral("Friends"));
        again->show();
        EXPECT_TRUE(again->mergePrintingRadio()->isChecked());
        // Ended as the real presenter ends it: hidden first, so nothing paints it once the
        // road has let its controller go.
        again->hide();
        presenter.finishLast(QDialog::Rejected);
        EXPECT_FALSE(commands()->road().isRunning());
        // Put the ten back for the Cancel round.
        CAPrintListArray::getShared().load();
        QList<Person> persons;
        for (const QString &name : tenNames()) {
            Person person;
            person.setValue(name, kABLastNameProperty);
            persons << person;
        }
        CAPrintListArray::getShared().replacePrintListAt(0, persons);
        ASSERT_TRUE(CAPrintListArray::getShared().store());
    }
}

// Merge Printing without any print list: the window starts "Print List 1"; persons dragged
// from a contact table join it; OK opens the print sheet on that list, Cancel prints nothing
// and leaves no list.
TEST_F(PrintWindowsTest, MergePrintingWithoutListsMakesOne)
{
    CAPrintListArray &lists = CAPrintListArray::getShared();
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        while (lists.count() > 0) {
            lists.removePrintListAt(0);
        }
        ASSERT_TRUE(lists.store());
        choose(QStringLiteral("printDocument:"), 1);
        ASSERT_FALSE(presenter.sheets.isEmpty());
        auto *window = qobject_cast<PrintMultipleWindow *>(presenter.sheets.last());
        ASSERT_NE(window, nullptr);
        window->resize(760, 480);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->listsPane()->isVisible());
        ASSERT_EQ(window->listsTable()->count(), 1);
        EXPECT_EQ(window->listsTable()->item(0)->text(), QStringLiteral("Print List 1"));

        // What a drag from a contact table carries.
        ContactTableModel source;
        QList<Person> three;
        for (const QString &name : {QStringLiteral("Abbott"), QStringLiteral("Baxter"),
                                    QStringLiteral("Carver")}) {
            Person person;
            person.setValue(name, kABLastNameProperty);
            three << person;
        }
        source.setContent(three);
        source.setAllowDragAndDrop(true);
        std::unique_ptr<QMimeData> drag(
            source.mimeData({source.index(0), source.index(1), source.index(2)}));
        const QList<Person> carried = PersonDropList::personsFromMimeData(drag.get());
        ASSERT_EQ(carried.size(), 3);
        emit window->personTable()->personsDropped(carried);
        emit window->personTable()->personsDropped(carried); // equal persons join once
        ASSERT_EQ(window->personTable()->count(), 3);
        EXPECT_EQ(window->personTable()->item(2)->text(), QStringLiteral("Carver"));
        QApplication::processEvents(); // the list lays its items out later
        const QImage shown = window->personTable()->viewport()->grab().toImage();
        EXPECT_GT(inkIn(shown, shown.rect()), 50);

        QTest::mouseClick(confirm ? window->okButton() : window->cancelButton(), Qt::LeftButton);
        presenter.finishLast(window->result());
        if (!confirm) {
            EXPECT_TRUE(presenter.sheets.isEmpty());
            EXPECT_EQ(lists.count(), 0);
            continue;
        }
        ASSERT_EQ(lists.count(), 1);
        EXPECT_EQ(lists.getPrintListAt(0).size(), 3);
        EXPECT_EQ(document->getPrintListName(), QStringLiteral("Print List 1"));
        ASSERT_FALSE(presenter.sheets.isEmpty());
        auto *sheet = qobject_cast<PrintSheetWindow *>(presenter.sheets.last());
        ASSERT_NE(sheet, nullptr);
        presenter.finishLast(QDialog::Rejected);
    }
}

// Two copies in the print dialog are two labels of each of the ten people in one run that
// starts at label 7: labels 7 to 10 of the first sheet, then two whole sheets, each person's
// two labels side by side; no second set starting at label 7 on a sheet of its own.
TEST_F(PrintWindowsTest, CopiesGoOnFromTheStartLabelInOneRun)
{
    PrintSheetWindow *sheet = openSheet(1);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->copiesField()->value(), 10);
    sheet->startField()->setValue(7);
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    presenter.finishLast(sheet->result());
    auto *dialog = presenter.sheets.isEmpty()
                       ? nullptr
                       : qobject_cast<QPrintDialog *>(presenter.sheets.last());
    ASSERT_NE(dialog, nullptr);
    dialog->printer()->setCopyCount(2);
    const QString pdf = dir.filePath(QStringLiteral("copies.pdf"));
    printToPdf(pdf);
    EXPECT_TRUE(commands()->road().lastRunSucceeded()) << presenter.alerts.join(u'\n').toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    const QStringList names = tenNames();
    QStringList firstPage;
    for (int page = 1; page <= 3; ++page) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                 QStringLiteral("-l"), QString::number(page),
                                                 pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        int labels = 0;
        for (const QString &name : names) {
            labels += int(words.count(name));
        }
        EXPECT_EQ(labels, page == 1 ? 4 : page == 2 ? 10 : 6) << "page " << page;
        if (page == 1) {
            EXPECT_EQ(words.count(names.at(0)), 2) << "the first person's two labels first";
            EXPECT_EQ(words.count(names.at(1)), 2);
        }
    }
}
