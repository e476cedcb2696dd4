// File > Export as a user meets it: the Export dialog's format pop-up, the options window's
// parts and stored values per format (and what the exporter then reads from them), the export
// behind the progress window (tiffinfo judges a CMYK TIFF), Cancel leaving no file, a failed
// export shown; and the View menu's FIM and postal-guideline toggles.
// Dialogs go to a fake presenter and fake prompts; no modal loop runs.
#include "ActionTarget.h"
#include "CAEnvironment.h"
#include "CCEnvironment.h"
#include "CCExportAccViewController.h"
#include "CCPDFExportProgressController.h"
#include "CFTADocument.h"
#include "CFTAView.h"
#include "CommandsTestSupport.h"
#include "DocumentExporter.h"
#include "DocumentPrompts.h"
#include "ExportCommands.h"
#include "ExportOptionsForm.h"
#include "ModalPresenter.h"
#include "PropertyList.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

using Format = DocumentExporter::Format;
using Section = ExportOptionsForm::Section;

// Carries the export from the menu command to the written file without a modal loop. The presenter
// records each sheet with its callback, and a test plays the user by working the controls and then
// calling that callback with Accepted, which runs the whole export before it returns. The prompts
// supply the file name and collect the errors. Whatever must happen during an export, such as
// looking at the progress window or clicking Cancel, therefore has to be set up beforehand as a
// timer or an event filter.
class FakePresenterExportDialog : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        if (done) {
            done({});
        }
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        // The dialog and its callback are appended together, so the same index finds both. Nothing
        // ends a sheet until a test calls its callback.
        sheets << dialog;
        dones << done;
    }
    QList<AlertRequest> alerts;
    QList<QDialog *> sheets;
    QList<SheetDone> dones;
};

class FakePromptsExportDialog : public DocumentPrompts
{
public:
    // Left empty, this answers like a cancelled file panel.
    QString exportPath;
    QStringList asked;
    QStringList errors;
    QString askExportPath(QWidget *, const QString &, const QString &suggested,
                          const QString &title, const QString &extension) override
    {
        // The three parts are joined into one string, so a test can check title and extension by
        // its end without knowing the suggested name.
        asked << suggested + QLatin1Char('|') + title + QLatin1Char('|') + extension;
        return exportPath;
    }
    void showError(QWidget *, const QString &message, const QString &reason) override
    {
        // Message and reason are joined with a space, so a test can match the message alone as the
        // start.
        errors << message + QLatin1Char(' ') + reason;
    }
};

// The full set of keys in a stored options dictionary. The test sorts a copy before comparing, so
// the order here does not matter.
const QStringList kOptionKeys = {
    "BleedsSize",         "PrintCutMarks", "UseBleeds",     "Resolution",    "CompressionFactor",
    "UseTIFFCompression", "ColorModel",    "PDFFilterName", "PDFFilterPath", "ConvertTextToCurves"};

// Gives each test a document with one box, no stored export options and the two fakes in place of
// the dialogs.
class ExportDialogTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        ModalPresenter::setCurrent(&presenter);
        DocumentPrompts::setShared(&prompts);
        // Options left in the user defaults by another test would replace the built-in ones that
        // the tests expect, so each format's entry is removed.
        for (const Format format : ExportOptionsForm::formats()) {
            UserDefaults::shared().remove(DocumentExporter::optionsKey(format));
        }
        UserDefaults::shared().remove(QStringLiteral("FTExportOptions"));
        // With points as the unit, a size typed in the options window is also the stored number:
        // 12.0 stays 12.0.
        UserDefaults::shared().setInteger(QStringLiteral("FTMeasurementUnits"), cardUnitsPoints);
        CAEnvironment::setRecentExportSaveType(0);
        // The progress window shows at once: the exports here are short.
        CCPDFExportProgressController::setProgressDelay(0);
        box(20, 20, 100, 60);
    }
    void TearDown() override
    {
        // The delay is static and would otherwise carry over into tests that run later in the same
        // process. The fakes are members, so they are unregistered here too.
        CCPDFExportProgressController::setProgressDelay(500);
        DocumentPrompts::setShared(nullptr);
        ModalPresenter::setCurrent(nullptr);
        CommandsFixture::TearDown();
    }
    ExportCommands *exports() const { return window->commandSet<ExportCommands>(); }
    // To be used only after the Export dialog has been opened; openExportDialog checks that it is
    // there.
    CCExportAccViewController *accessory() const { return exports()->accessory(); }

    // File > Export, then the format chosen in the dialog's pop-up as a user does.
    void openExportDialog(Format format)
    {
        choose(QStringLiteral("saveDocumentTo:"));
        ASSERT_NE(accessory(), nullptr);
        ASSERT_FALSE(presenter.sheets.isEmpty());
        ASSERT_EQ(presenter.sheets.last(), accessory()->exportDialog());
        accessory()->savePopup()->setCurrentIndex(ExportOptionsForm::indexOf(format));
        // QComboBox does not emit activated when its index is set from code, so the signal is sent
        // by hand as a user's choice would send it.
        emit accessory()->savePopup()->activated(ExportOptionsForm::indexOf(format));
    }
    // Needs the Export dialog open. The options window arrives as a further sheet, so it must be
    // the last one recorded.
    void openOptions()
    {
        accessory()->saveOptions()->click();
        ASSERT_EQ(presenter.sheets.last(), accessory()->optionsWindow());
    }
    // Gives an empty map when nothing has been stored for the format, which the tests use to show
    // that a cancelled or refused entry left no trace.
    QVariantMap stored(Format format) const
    {
        return UserDefaults::shared()
            .dictionary(DocumentExporter::optionsKey(format))
            .toVariant()
            .toMap();
    }
    // Ends the Export dialog with "Export"; the prompts answer the file name.
    void acceptExportDialog()
    {
        // The export sheet is looked up by its dialog, because the options window may have been
        // recorded after it and the last callback would then be the wrong one.
        presenter.dones.at(presenter.sheets.indexOf(accessory()->exportDialog()))(
            QDialog::Accepted);
    }

    FakePresenterExportDialog presenter;
    FakePromptsExportDialog prompts;
};

// Per format: the parts the options window shows, the controls set there, the stored
// dictionary (always the ten keys) and the options the exporter reads back from it.
TEST_F(ExportDialogTest, OptionsWindowShowsAndStoresEachFormatsOptions)
{
    struct Case {
        Format format;
        Section own;
        QVariantMap expected; // stored values beyond the shared ones
        DocumentExporter::Options exporter;
    };
    // Builds what the exporter should read. The bleed of 12, the marks and the bleed switch are
    // the same in every row; the parameters carry what differs.
    const auto opts = [](int resolution, double quality, bool lzw, int model, bool curves) {
        DocumentExporter::Options o;
        o.bleedsSize = 12.0;
        o.useBleeds = true;
        o.printCutMarks = true;
        o.resolution = resolution;
        o.compressionFactor = quality;
        o.useTIFFCompression = lzw;
        o.colorModel = model;
        o.convertTextToCurves = curves;
        return o;
    };
    // Each format gets its own resolution, so a value stored under the wrong format would show.
    // Only JPEG has a compression factor other than 0.
    const QList<Case> cases = {
        {Format::PDF,
         Section::Pdf,
         {{"Resolution", 600},
          {"CompressionFactor", 0.0},
          {"ColorModel", 0},
          {"ConvertTextToCurves", true},
          {"UseTIFFCompression", true}},
         opts(600, 0.0, true, 0, true)},
        {Format::TIFF,
         Section::Tiff,
         {{"Resolution", 300},
          {"CompressionFactor", 0.0},
          {"ColorModel", 1},
          {"ConvertTextToCurves", false},
          {"UseTIFFCompression", true}},
         opts(300, 0.0, true, 1, false)},
        {Format::JPEG,
         Section::Jpeg,
         {{"Resolution", 200},
          {"CompressionFactor", 4.5},
          {"ColorModel", 1},
          {"ConvertTextToCurves", false},
          {"UseTIFFCompression", true}},
         opts(200, 4.5, true, 1, false)},
        {Format::EPS,
         Section::Eps,
         {{"Resolution", 1200},
          {"CompressionFactor", 0.0},
          {"ColorModel", 0},
          {"ConvertTextToCurves", true},
          {"UseTIFFCompression", true}},
         opts(1200, 0.0, true, 0, true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(ExportOptionsForm::title(c.format).toStdString());
        openExportDialog(c.format);
        openOptions();
        CCExportAccViewController *acc = accessory();
        // The parts are listed from the bottom up, with the format's own part between the two
        // shared ones.
        const QList<Section> shown = {Section::Bottom, c.own, Section::Top};
        EXPECT_EQ(acc->shownSections(), shown);
        for (const Section s : {Section::Bottom, Section::Pdf, Section::Tiff, Section::Jpeg,
                                Section::Eps, Section::Top}) {
            // The fake presenter never shows the window, so isVisible() would be false for all
            // parts. isVisibleTo() tells whether a part would appear if the window did.
            EXPECT_EQ(acc->sectionView(s)->isVisibleTo(acc->optionsWindow()), shown.contains(s));
        }
        // The bleeds box comes first because the size and the marks are disabled until it is on.
        acc->optionsBleeds()->setChecked(true);
        acc->optionsSize()->setValue(12.0);
        acc->optionsMarks()->setChecked(true);
        acc->optionsTIFFUseCompression()->setChecked(true);
        // These getters may give null, and the control is then left alone. The expected row must
        // in that case hold the value that is stored without it.
        if (QSpinBox *resolution = acc->resolutionField(c.format)) {
            resolution->setValue(c.expected.value("Resolution").toInt());
        }
        if (QComboBox *model = acc->colorModelPopUp(c.format)) {
            // The model is looked up by the number kept with the entry, not by its position in the
            // pop-up.
            model->setCurrentIndex(model->findData(c.expected.value("ColorModel")));
        }
        if (QCheckBox *curves = acc->convertTextToCurves(c.format)) {
            curves->setChecked(c.expected.value("ConvertTextToCurves").toBool());
        }
        // The control works in tenths: a factor of 4.5 is set as 45.
        acc->optionsCompressionFactor()->setValue(
            int(c.expected.value("CompressionFactor").toDouble() * 10));
        // The click stores the dictionary before it returns, so it can be read right below.
        acc->exportOKButton()->click();
        EXPECT_EQ(acc->optionsWindow()->result(), QDialog::Accepted);

        const QVariantMap dictionary = stored(c.format);
        QStringList keys = dictionary.keys();
        keys.sort();
        QStringList expectedKeys = kOptionKeys;
        expectedKeys.sort();
        // Equal sorted lists mean that no key is missing and none is extra, whatever the format.
        EXPECT_EQ(keys, expectedKeys);
        EXPECT_DOUBLE_EQ(dictionary.value("BleedsSize").toDouble(), 12.0);
        EXPECT_TRUE(dictionary.value("UseBleeds").toBool());
        EXPECT_TRUE(dictionary.value("PrintCutMarks").toBool());
        EXPECT_EQ(dictionary.value("PDFFilterPath").toString(), QString());
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            // Everything is compared as a double, so whole numbers, fractions and switches go
            // through one check; true counts as 1.
            EXPECT_EQ(dictionary.value(it.key()).toDouble(), it.value().toDouble())
                << it.key().toStdString();
        }
        // The same dictionary is read the way the exporter reads it, so a key or type the two
        // sides disagree on would show here.
        const DocumentExporter::Options read =
            DocumentExporter::Options::fromDictionary(dictionary);
        EXPECT_DOUBLE_EQ(read.bleed(), c.exporter.bleed());
        EXPECT_EQ(read.printCutMarks, c.exporter.printCutMarks);
        EXPECT_EQ(read.resolution, c.exporter.resolution);
        EXPECT_DOUBLE_EQ(read.compressionFactor, c.exporter.compressionFactor);
        EXPECT_EQ(read.useTIFFCompression, c.exporter.useTIFFCompression);
        EXPECT_EQ(read.colorModel, c.exporter.colorModel);
        EXPECT_EQ(read.convertTextToCurves, c.exporter.convertTextToCurves);

        // Reopened, the window shows what was stored.
        openOptions();
        // The window's values are compared with a fresh load of the stored dictionary; Cancel then
        // closes it with nothing changed.
        EXPECT_EQ(acc->values(), ExportOptionsForm::load(c.format, dictionary));
        acc->exportCancelButton()->click();
        EXPECT_EQ(acc->optionsWindow()->result(), QDialog::Rejected);
    }
    // The last format chosen is preselected at the next export of this run.
    choose(QStringLiteral("saveDocumentTo:"));
    // EPS is the last row of the table above.
    EXPECT_EQ(accessory()->selectedFormat(), Format::EPS);
}

TEST_F(ExportDialogTest, BleedsBoxEnablesMarksAndSizeAndCancelStoresNothing)
{
    openExportDialog(Format::TIFF);
    openOptions();
    CCExportAccViewController *acc = accessory();
    // Nothing stored for TIFF: no bleed, 600 dpi, RGB.
    EXPECT_FALSE(acc->optionsBleeds()->isChecked());
    EXPECT_FALSE(acc->optionsMarks()->isEnabled());
    EXPECT_FALSE(acc->optionsSize()->isEnabled());
    EXPECT_EQ(acc->resolutionField(Format::TIFF)->value(), 600);
    EXPECT_EQ(acc->colorModelPopUp(Format::TIFF)->currentData().toInt(), 0);
    // Nothing is stored for TIFF, so the box starts off and one click turns it on, enabling the
    // two controls that depend on it.
    acc->optionsBleeds()->click();
    EXPECT_TRUE(acc->optionsMarks()->isEnabled());
    EXPECT_TRUE(acc->optionsSize()->isEnabled());
    // The bleed stays within 72 points.
    acc->optionsSize()->setValue(500.0);
    // The 500 set above is held to the upper limit of 72.
    EXPECT_DOUBLE_EQ(acc->values().bleedsSize, 72.0);
    acc->exportCancelButton()->click();
    EXPECT_TRUE(stored(Format::TIFF).isEmpty());
    // The JPEG and general defaults are written before the dialog shows.
    EXPECT_EQ(stored(Format::JPEG).value("Resolution").toInt(), 150);
    // SetUp removed this dictionary, so finding it shows that opening the dialog wrote it. TIFF's
    // own entry stays empty because its window was cancelled.
    EXPECT_EQ(UserDefaults::shared()
                  .dictionary(QStringLiteral("FTExportOptions"))
                  .toVariant()
                  .toMap()
                  .value("UseBleeds")
                  .toBool(),
              true);
}

// A resolution of 0 typed, then OK: the window says what it takes and
// stays with the field; a value it takes is stored.
TEST_F(ExportDialogTest, ARefusedResolutionIsSaidAndKeepsTheOptionsOpen)
{
    openExportDialog(Format::TIFF);
    openOptions();
    CCExportAccViewController *acc = accessory();
    QSpinBox *resolution = acc->resolutionField(Format::TIFF);
    ASSERT_NE(resolution, nullptr);
    // Selects the old number, types over it and presses OK. The text is compared before OK to show
    // that the field let the value be typed, so it is the button that judges it.
    const auto typeAndOK = [&](const QString &typed) {
        resolution->setFocus();
        QTest::keyClick(resolution, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(resolution, typed);
        EXPECT_EQ(resolution->text(), typed);
        acc->exportOKButton()->click();
    };
    // The count is taken first, so the checks below look only at alerts raised by the typing.
    const int alerts = int(presenter.alerts.size());
    typeAndOK(QStringLiteral("0"));
    ASSERT_EQ(presenter.alerts.size(), alerts + 1);
    EXPECT_EQ(presenter.alerts.last().message, "\"0\" cannot be used.");
    EXPECT_EQ(presenter.alerts.last().informativeText, "Type a value from 1 to 4800.");
    EXPECT_TRUE(stored(Format::TIFF).isEmpty()) << "nothing kept from the refused value";

    // The same field takes the second value without the window being opened again, and no further
    // alert comes.
    typeAndOK(QStringLiteral("300"));
    EXPECT_EQ(presenter.alerts.size(), alerts + 1);
    EXPECT_EQ(stored(Format::TIFF).value("Resolution").toInt(), 300);
}

// The user's way through: TIFF, CMYK in the options, Export, a file name; the progress window
// shows while the page is written and closes; tiffinfo reads a four-sample separated image.
TEST_F(ExportDialogTest, ExportsCmykTiffBehindTheProgressWindow)
{
    if (!lwtest::hasProgram(QStringLiteral("tiffinfo"))) {
        GTEST_SKIP() << "tiffinfo missing";
    }
    QTemporaryDir folder;
    // Given without an extension; the file is expected under the name with ".tiff" added.
    prompts.exportPath = folder.filePath(QStringLiteral("page"));
    openExportDialog(Format::TIFF);
    openOptions();
    // At 72 dots per inch one pixel is one point, so the 300 by 200 point page comes out as 300 by
    // 200 pixels.
    accessory()->resolutionField(Format::TIFF)->setValue(72);
    accessory()->colorModelPopUp(Format::TIFF)->setCurrentIndex(1);
    accessory()->exportOKButton()->click();

    bool shownDuringExport = false;
    QString pageText;
    // The timer is set before the export starts, because accepting the dialog returns only when
    // the export is over. It fires while the export lets events through, and copies the label
    // texts since the window is gone afterwards.
    QTimer::singleShot(0, [&] {
        // Should the timer fire when no export is running, there is no window, shownDuringExport
        // stays false and the check below fails.
        if (CCPDFExportProgressController *progress = exports()->progressWindow()) {
            shownDuringExport = progress->isVisible();
            pageText = progress->pageLabel()->text() + QLatin1Char(' ') +
                       progress->pageNumberLabel()->text();
        }
    });
    acceptExportDialog();
    EXPECT_TRUE(shownDuringExport);
    EXPECT_EQ(pageText, QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(exports()->progressWindow(), nullptr);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(prompts.asked.first().endsWith(QStringLiteral(".tiff|TIFF|tiff")));

    const QString path = prompts.exportPath + QStringLiteral(".tiff");
    ASSERT_TRUE(QFile::exists(path));
    const lwtest::ProcessResult info = lwtest::run(QStringLiteral("tiffinfo"), {path});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    const QString text = QString::fromUtf8(info.out);
    // TIFF calls a CMYK image "separated"; the four samples per pixel are its four inks.
    EXPECT_TRUE(text.contains(QStringLiteral("Photometric Interpretation: separated")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Samples/Pixel: 4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Image Width: 300 Image Length: 200")))
        << text.toStdString();
}

// Cancel in the progress window stops the export: no file, not even a temporary one, and no
// error. Cancelling the file panel exports nothing.
TEST_F(ExportDialogTest, CancelLeavesNoFile)
{
    struct Case {
        const char *name;
        Format format;
        bool cancelInProgress;
        QString answer;
    };
    // One folder serves all the cases, so a file left by an earlier case would fail the later ones
    // too.
    QTemporaryDir folder;
    const QList<Case> cases = {
        {"progress cancel, TIFF", Format::TIFF, true, folder.filePath("a.tiff")},
        {"progress cancel, PDF", Format::PDF, true, folder.filePath("b.pdf")},
        {"progress cancel, JPEG", Format::JPEG, true, folder.filePath("c.jpg")},
        {"file panel cancelled", Format::TIFF, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty answer in the last case makes the file panel count as cancelled, so no progress
        // window is needed there.
        prompts.exportPath = c.answer;
        openExportDialog(c.format);
        bool clicked = false;
        if (c.cancelInProgress) {
            // Set before the export for the same reason as any step inside it: the call below does
            // not return until the export has ended.
            QTimer::singleShot(0, [&] {
                if (CCPDFExportProgressController *progress = exports()->progressWindow()) {
                    progress->cancelButton()->click();
                    clicked = true;
                }
            });
        }
        acceptExportDialog();
        // Makes sure Cancel was really pressed in the progress cases; without it an empty folder
        // would not show what emptied it.
        EXPECT_EQ(clicked, c.cancelInProgress);
        EXPECT_TRUE(prompts.errors.isEmpty());
        // Hidden files are listed as well, so a temporary file whose name starts with a dot would
        // be found.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
        EXPECT_EQ(exports()->progressWindow(), nullptr);
    }
}

// A PDF of nine pages (seven added through the menu): an export that goes on past the delay shows
// its progress window while the document window keeps painting; Cancel on the third page
// leaves no file. A short one finishes before the window would show, and writes every page.
TEST_F(ExportDialogTest, ManyPagesShowProgressAndCancelLeavesNoFile)
{
    // Every page goes into the PDF, as the stored preference asks.
    CCEnvironment::setRenderCurrentPageOnly(false);
    // "Add Page" of the pages preview's menu, seven times.
    QAction addPage;
    // A bare action carrying the selector goes through the window's router as the menu item would,
    // validated before each use. Seven pages on top of the two already there make nine.
    setActionSelector(&addPage, QStringLiteral("addPage:"));
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(window->router()->validate(&addPage));
        window->router()->perform(&addPage);
    }
    struct Case {
        const char *name;
        int delay;
        bool cancel;
    };
    // A delay of 0 shows the window at once. One of 60000 milliseconds is far longer than the
    // export takes, so the window never appears.
    const Case cases[] = {
        {"cancelled on the third page", 0, true},
        {"shorter than the delay", 60000, false},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CCPDFExportProgressController::setProgressDelay(c.delay);
        prompts.exportPath = folder.filePath(QStringLiteral("many.pdf"));
        openExportDialog(Format::PDF);
        // Watches the events as they come: the progress window's showing, painting and page,
        // and the document window's painting while the export runs.
        struct Watcher : QObject {
            // A local struct cannot use the test's variables, so these are filled in by hand
            // before the filter is installed.
            ExportCommands *exports;
            QWidget *documentWindow;
            bool cancel;
            // Stays 0 when the window is never shown, which the second case relies on.
            int shownAt = 0;
            int highest = 0;
            int paints = 0;
            bool eventFilter(QObject *target, QEvent *event) override
            {
                auto *widget = qobject_cast<QWidget *>(target);
                // Looked up at every event because the window exists only during the export;
                // events outside it are passed over.
                CCPDFExportProgressController *progress = exports->progressWindow();
                if (!widget || !progress) {
                    return false;
                }
                if (widget == progress && event->type() == QEvent::Show) {
                    // Notes which page was being written when the window appeared, then asks for a
                    // repaint of the document window. If the export lets events through, that
                    // paint arrives and is counted below.
                    shownAt = progress->currentPageNumber();
                    documentWindow->update();
                }
                // Comparing the top-level window counts the painting of its child widgets too.
                if (widget->window() == documentWindow && event->type() == QEvent::Paint) {
                    ++paints;
                }
                if (widget->window() == progress) {
                    highest = progress->highPageNumber();
                    // Clicks only from the third page on, and only while the button is enabled, so
                    // a button that has been disabled is not clicked again.
                    if (cancel && progress->isVisible() && progress->currentPageNumber() >= 3 &&
                        progress->cancelButton()->isEnabled()) {
                        progress->cancelButton()->click();
                    }
                }
                // Returns false so that the event still goes to its target; the filter only
                // watches.
                return false;
            }
        } watcher;
        watcher.exports = exports();
        watcher.documentWindow = window->window();
        watcher.cancel = c.cancel;
        // The document window has to be on screen, since a hidden window gets no paint events to
        // count.
        window->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        // The filter sees the events of the whole application, so it is in place only around the
        // export and removed while the watcher still exists.
        qApp->installEventFilter(&watcher);
        acceptExportDialog();
        qApp->removeEventFilter(&watcher);
        const int shownAt = watcher.shownAt;
        const int highest = watcher.highest;
        const int paints = watcher.paints;

        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
        EXPECT_EQ(exports()->progressWindow(), nullptr);
        if (c.cancel) {
            // The window knows the full number of pages even though the export stops early.
            EXPECT_EQ(highest, 9);
            EXPECT_EQ(shownAt, 1) << "shown from the first page";
            EXPECT_GT(paints, 0) << "the document window painted during the export";
            EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << QDir(folder.path())
                       .entryList(QDir::Files | QDir::Hidden)
                       .join(' ')
                       .toStdString();
        } else {
            EXPECT_EQ(shownAt, 0) << "never shown";
            const lwtest::ProcessResult info =
                lwtest::run(QStringLiteral("pdfinfo"), {prompts.exportPath});
            ASSERT_EQ(info.exitCode, 0) << info.err.constData();
            // The line end after the 9 keeps a number such as 90 from matching.
            EXPECT_TRUE(QString::fromUtf8(info.out).contains(
                QRegularExpression(QStringLiteral("Pages:\\s+9\\n"))))
                << info.out.constData();
        }
    }
    // The setting is static, so it is turned back on for the tests that follow.
    CCEnvironment::setRenderCurrentPageOnly(true);
}

TEST_F(ExportDialogTest, FailedExportIsShownAndKeepsNoFile)
{
    QTemporaryDir folder;
    // The folders "missing/sub" do not exist, so the file cannot be created there.
    prompts.exportPath = folder.filePath(QStringLiteral("missing/sub/page.tiff"));
    openExportDialog(Format::TIFF);
    // The options window is not opened, so the export runs with whatever applies when nothing is
    // stored for TIFF.
    acceptExportDialog();
    // The failure comes through the document prompts and exactly once.
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(
        prompts.errors.first().startsWith(QStringLiteral("The document could not be exported.")));
    EXPECT_FALSE(QFile::exists(prompts.exportPath));
}

} // namespace
