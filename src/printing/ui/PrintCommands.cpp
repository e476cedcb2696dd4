/*
 * Links a window's print commands to a PrintRoad, which does the printing and calls back through a
 * table of services for the windows it needs. The constructor fills that table and builds the road
 * if the window has a document. A print passes from printDocument(), which asks about objects that
 * would print as nothing, to continuePrinting(), and PrintAction then leads to the road's print
 * panel. From there the road's callbacks open the sheet, choose a destination and report pages to
 * runProgress(). Answers arrive in callbacks, so state is checked again when a step resumes.
 */
#include "PrintCommands.h"

#include "ActionTarget.h"
#include "CACalibrationController.h"
#include "CADocument.h"
#include "CAPrintMultipleController.h"
#include "CAPrintViewController.h"
#include "CCMainWindowController.h"
#include "CCatalogTabView.h"
#include "CalibrationDialog.h"
#include "DocumentWindow.h"
#include "MissingPictures.h"
#include "ModalPresenter.h"
#include "PageCommands.h"
#include "PrintAction.h"
#include "PrintRoad.h"
#include "PrintSheetWindow.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStandardPaths>

#include <algorithm>

namespace lw {

namespace {

const QString kPrintDocument = QStringLiteral("printDocument:");
const QString kOpenPrintMultiple = QStringLiteral("openPrintMultipleDialog:");
const QString kCalibratePrinter = QStringLiteral("calibratePrinter:");

// In milliseconds, and shared by the print commands of all windows, because it belongs to the file
// and not to an object.
int progressDelay = 500;

// Pairs of printer name and make and model, in the order the system lists them. The constructor
// hands them to the road.
QList<std::pair<QString, QString>> systemPrinters()
{
    QList<std::pair<QString, QString>> printers;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        printers.append({info.printerName(), info.makeAndModel()});
    }
    return printers;
}

// Where a PDF of the document goes unless the user picks another file: beside a saved
// document, else in the documents folder.
QString defaultPdfPath(const CADocument &document, const QString &displayName)
{
    const QString base = displayName.isEmpty() ? QStringLiteral("Untitled") : displayName;
    QString folder;
    if (!document.filePath().isEmpty()) {
        folder = QFileInfo(document.filePath()).absolutePath();
    } else {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The system may name no documents folder, or one that does not exist on disk; the home
        // folder takes its place then.
        if (folder.isEmpty() || !QDir(folder).exists()) {
            folder = QDir::homePath();
        }
    }
    // completeBaseName() cuts at the last dot, so "Cards.v2.xyz" becomes "Cards.v2.pdf".
    return QDir(folder).filePath(QFileInfo(base).completeBaseName() + QStringLiteral(".pdf"));
}

} // namespace

// Several callbacks reach the road through m_road, which is still null while they are being built.
// The calls that set the road up therefore come after the assignment at the end.
PrintCommands::PrintCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
    PrintRoad::Services services;
    services.systemPrinters = systemPrinters();
    services.openSheet = [this](CAPrintViewController &) { openSheet(); };
    services.chooseDestination = [this](const CAPrintInfo &info,
                                        std::function<void(std::optional<PrintDestination>)> done) {
        chooseDestination(info, std::move(done));
    };
    // The road gets true for button 0, Continue, and false for another answer.
    services.askBackSide = [this](std::function<void(bool)> done) {
        AlertRequest request;
        request.style = AlertRequest::Style::Informational;
        request.message = Strings::vm(QStringLiteral("Proceed with printing the back side?"));
        request.informativeText = Strings::vm(QStringLiteral("Printing Back Side Info"));
        request.buttons = {Strings::vm(QStringLiteral("Continue")),
                           Strings::vm(QStringLiteral("Cancel"))};
        request.cancelButton = 1;
        ModalPresenter::current().presentAlert(
            this->window().window(), request,
            [done](const AlertAnswer &answer) { done(answer.button == 0); });
    };
    services.askAboutCutLabels = [this](const QString &message, const QString &details,
                                        const QStringList &buttons,
                                        std::function<void(int)> answer) {
        AlertRequest request;
        request.style = AlertRequest::Style::Warning;
        request.message = message;
        request.informativeText = details;
        request.buttons = buttons;
        ModalPresenter::current().presentAlert(
            this->window().window(), request,
            [answer](const AlertAnswer &reply) { answer(reply.button); });
    };
    // Here the road itself asks for the print-list window. The action gets true and tag 0, where
    // continuePrinting() passes false and the tag of the menu item, and it goes without the two
    // services that read the selection in the catalogue.
    services.openPrintMultiple = [this] {
        CADocument *document = this->window().document();
        if (!document) {
            return;
        }
        PrintAction::Services action;
        action.printShowingPrintPanel = [this](bool, bool useList, bool custom) {
            const std::optional<int> side =
                this->window().commandSet<PageCommands>()
                    ? this->window().commandSet<PageCommands>()->currentSide()
                    : std::nullopt;
            // Side 0 is used when the window has no page commands or these report no current side.
            m_road->printShowingPrintPanel(useList, custom, side.value_or(0));
        };
        action.runPrintMultiple = [this](std::function<void(int)> done) {
            runPrintMultiple(std::move(done));
        };
        PrintAction::openPrintMultipleDialog(*document, {true, 0}, action);
    };
    services.openCalibration = [this](CACalibrationController &controller) {
        auto *dialog = new CalibrationDialog(controller, this->window().window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_calibration = dialog;
        // The end handler passes the dialog's code to the road, which decides what follows.
        ModalPresenter::current().presentSheet(
            dialog, [this](int result) { m_road->calibrationSheetDidEnd(result); });
    };
    services.reportError = [this](const QString &error) {
        AlertRequest request;
        request.style = AlertRequest::Style::Warning;
        request.message = Strings::vm(QStringLiteral("The document could not be printed."));
        request.informativeText = error;
        ModalPresenter::current().presentAlert(this->window().window(), request, {});
    };
    // Told beside the print, which goes on: nothing waits for the alert's answer.
    services.reportWarning = [this](const QString &warning) {
        AlertRequest request;
        request.style = AlertRequest::Style::Warning;
        request.message = warning;
        ModalPresenter::current().presentAlert(this->window().window(), request, {});
    };
    services.tellCancelled = [this](const QString &what) {
        AlertRequest request;
        request.style = AlertRequest::Style::Informational;
        request.message = what;
        ModalPresenter::current().presentAlert(this->window().window(), request, {});
    };
    services.progress = [this](int done, int total) { return runProgress(done, total); };
    // The answer is yes whatever the number is. The user's choice not to see the alert again is
    // left to showSuppressibleAlert(), which gets the key for it below.
    services.printingAlertWanted = [](int) { return true; };
    services.showPrintingAlert = [this](const QString &text, const QString &helpPage) {
        AlertRequest request;
        request.style = AlertRequest::Style::Informational;
        request.message = text;
        request.helpPage = helpPage;
        request.showsSuppression = true;
        request.suppressionTitle = Strings::vm(QStringLiteral("don't show next time"));
        showSuppressibleAlert(this->window().window(), request,
                              QStringLiteral("VMShowPrintingAlertDialogBothAtStartUp"), {});
    };
    // Like the system's print settings, the print info starts on the default printer; with
    // none set up, on the PDF file.
    m_printInfo.printerName = QPrinterInfo::defaultPrinterName();
    if (m_printInfo.printerName.isEmpty()) {
        m_printInfo.printerName = PrintRoad::pdfPrinterName();
    }
    // Without a document there is no road, and respondsToAction() then answers false for the three
    // selectors. The printer name has to be in m_printInfo by now, since the road is made with it.
    if (CADocument *document = window.document()) {
        m_road = std::make_unique<PrintRoad>(*document, m_printInfo, std::move(services));
        m_road->autoSelectPrinter();
        m_road->setupPrintInfo(false);
    }
}

void PrintCommands::setProgressDelay(int milliseconds)
{
    progressDelay = milliseconds;
}

// Makes the sheet on the first call that finds the delay over. With a delay of 500 ms, calls at
// 200 and 450 ms show nothing and a call at 620 ms creates it. Later calls move its bar and look
// for a press on Cancel.
bool PrintCommands::runProgress(int done, int total)
{
    // chooseDestination() starts the clock when its dialog is accepted. For a run that comes here
    // without a running clock, the delay counts from this first call.
    if (!m_progressClock.isValid()) {
        m_progressClock.start();
    }
    if (!m_progressSheet && m_progressClock.elapsed() >= progressDelay) {
        auto *sheet = new QProgressDialog(Strings::vm(QStringLiteral("Printing")) + QChar(0x2026),
                                          Strings::vm(QStringLiteral("Cancel")), 0, total,
                                          window().window());
        sheet->setObjectName(QStringLiteral("printProgress"));
        sheet->setWindowTitle(window().displayName());
        // By default a QProgressDialog resets and hides itself when its value reaches the maximum.
        // Both are turned off, so the sheet stays until endProgress() takes it down.
        sheet->setAutoClose(false);
        sheet->setAutoReset(false);
        // The delay has already been waited out here, so the dialog must not add its own.
        sheet->setMinimumDuration(0);
        m_progressSheet = sheet;
        ModalPresenter::current().presentSheet(sheet, {});
    }
    if (m_progressSheet) {
        // The total may differ from the one the sheet was made with, so the range is set before
        // the value.
        m_progressSheet->setMaximum(total);
        m_progressSheet->setValue(done);
    }
    // The window paints; until the sheet covers it, nothing the user does reaches it.
    QCoreApplication::processEvents(m_progressSheet ? QEventLoop::AllEvents
                                                    : QEventLoop::ExcludeUserInputEvents);
    // Events have run since the sheet was last used and may have taken it away, so the pointer is
    // tested again. Without a sheet there is no Cancel to press, and the run goes on.
    return !(m_progressSheet && m_progressSheet->wasCanceled());
}

// Ends the timing and takes the sheet down if one was shown. The clock is made invalid so that the
// next run does not count its delay from the start of this one.
void PrintCommands::endProgress()
{
    m_progressClock.invalidate();
    if (QProgressDialog *sheet = m_progressSheet) {
        // Cleared first, so that a call to runProgress() or progressSheet() no longer finds a
        // sheet on its way out. deleteLater() leaves the object alive until control is back in an
        // event loop, so calls on it that are still under way can finish.
        m_progressSheet = nullptr;
        sheet->hide();
        sheet->deleteLater();
    }
}

// Members are destroyed after this body, so the windows have to be deleted by hand before the road
// goes. A QPointer whose window has closed gives null, and deleting null does nothing.
PrintCommands::~PrintCommands()
{
    // Their controllers and printer go with the road.
    delete m_sheet.data();
    delete m_calibration.data();
    delete m_printMultiple.data();
    delete m_printDialog.data();
}

bool PrintCommands::respondsToAction(const QString &selector) const
{
    return m_road && (selector == kPrintDocument || selector == kOpenPrintMultiple ||
                      selector == kCalibratePrinter);
}

// A command needs a document with content and a road that is idle. Calibration also needs a
// document that allows it, and it is off while the road holds a calibration controller, so a
// second calibration does not start beside the first.
bool PrintCommands::validateAction(const QString &selector, QAction *)
{
    CADocument *document = window().document();
    if (!document || !document->ftDocument() || m_road->isRunning()) {
        return false;
    }
    if (selector == kCalibratePrinter) {
        return document->canCalibratePrinter() && !m_road->calibrationController();
    }
    return true;
}

// Both printing selectors end in printDocument(). What tells them apart there is the tag of the
// action; a call without an action counts as tag 0.
void PrintCommands::performAction(const QString &selector, QAction *action)
{
    if (selector == kCalibratePrinter) {
        calibratePrinter();
    } else {
        printDocument(action ? actionTag(action) : 0);
    }
}

void PrintCommands::printDocument(int tag)
{
    CADocument *document = window().document();
    // Once the progress sheet is up, a run lets the window's events through, so a print command
    // can arrive in the middle of one. It is dropped here.
    if (!document || !m_road || m_road->isRunning()) {
        return;
    }
    // Objects that would print as nothing are named before anything is printed.
    const QStringList problems = MissingPictures::find(*document->ftDocument());
    if (!problems.isEmpty()) {
        AlertRequest request;
        request.style = AlertRequest::Style::Warning;
        request.message = Strings::vm(QStringLiteral("Some objects would print as nothing."));
        QStringList lines;
        for (const QString &problem : problems) {
            // Turns a phrase into a sentence: "picture is missing" becomes "Picture is missing."
            lines << problem.left(1).toUpper() + problem.mid(1) + QLatin1Char('.');
        }
        request.informativeText = lines.join(QLatin1Char('\n'));
        request.buttons = {Strings::vm(QStringLiteral("Cancel")),
                           Strings::vm(QStringLiteral("Print Anyway"))};
        // Cancel is button 0 here and Print Anyway is button 1, the reverse of the back-side
        // question in the constructor. The callback's test for 1 depends on this order.
        request.cancelButton = 0;
        // The answer may come after the window has gone, so the callback looks at this pointer
        // before it touches `this`.
        QPointer<QWidget> alive = window().window();
        ModalPresenter::current().presentAlert(
            window().window(), request, [this, alive, tag](const AlertAnswer &answer) {
                if (alive && answer.button == 1) {
                    continuePrinting(tag);
                }
            });
        // The callback takes over from here; falling through would print without waiting for the
        // answer.
        return;
    }
    continuePrinting(tag);
}

// The checks of printDocument() are made again, because the alert may have been up for a while and
// the document may have gone or another run begun since.
void PrintCommands::continuePrinting(int tag)
{
    CADocument *document = window().document();
    if (!document || !m_road || m_road->isRunning()) {
        return;
    }
    // The layout may have changed since the window opened: the paper follows it.
    m_road->setupPrintInfo(false);
    PrintAction::Services services;
    CCatalogTabView *catalog = window().catalogTabView();
    // The catalogue view may be null. The two services then report no multiple selection and no
    // people.
    services.multipleContactsSelected = [catalog] {
        return catalog && catalog->isMultipleSelection();
    };
    services.selectedPeople = [catalog]() -> std::optional<QList<Person>> {
        return catalog ? catalog->selectedPeople() : std::nullopt;
    };
    services.printShowingPrintPanel = [this](bool, bool useList, bool custom) {
        const std::optional<int> side = window().commandSet<PageCommands>()
                                            ? window().commandSet<PageCommands>()->currentSide()
                                            : std::nullopt;
        m_road->printShowingPrintPanel(useList, custom, side.value_or(0));
    };
    services.runPrintMultiple = [this](std::function<void(int)> done) {
        runPrintMultiple(std::move(done));
    };
    PrintAction::openPrintMultipleDialog(*document, {false, tag}, services);
}

// runSheet() returns null when the window cannot be prepared, and its end callback is not called
// in that case. `done` then gets the cancel code from here, so the caller gets an answer either
// way. The person index that the window reports as its second value is not used for print lists.
void PrintCommands::runPrintMultiple(std::function<void(int)> done)
{
    m_printMultiple = PrintMultipleWindow::runSheet(
        window().window(), CAPrintMultipleController::kPrintLists, -1,
        [done](int answer, int) { done(answer); });
    if (!m_printMultiple) {
        done(CAPrintMultipleController::kCancel);
    }
}

// The print info is set up from the layout before the road starts, as in continuePrinting().
void PrintCommands::calibratePrinter()
{
    if (m_road) {
        m_road->setupPrintInfo(false);
        m_road->calibratePrinter();
    }
}

// Runs as the road's openSheet service. The controller is fetched from the road and not taken from
// the callback's argument; if there is none, no sheet opens.
void PrintCommands::openSheet()
{
    CAPrintViewController *controller = m_road->sheetController();
    if (!controller) {
        return;
    }
    auto *sheet = new PrintSheetWindow(*controller, window().window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(window().displayName());
    m_sheet = sheet;
    ModalPresenter::current().presentSheet(sheet, [this](int result) {
        m_road->sheetDidEnd(result);
    });
}

// Prepares a QPrinter from the print info, lets the user change it in the system dialog and turns
// the result into a destination: a PDF path with a number of copies, or a printer name with the
// QPrinter. `done` gets no destination when the user cancels or the PDF has no file name.
void PrintCommands::chooseDestination(const CAPrintInfo &printInfo,
                                      std::function<void(std::optional<PrintDestination>)> done)
{
    // Kept as a member because the dialog, the end handler and the destination hold plain pointers
    // to it and use it after this method has returned.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter *printer = m_printer.get();
    // An empty name, the PDF entry and a name unknown to the system lead to a file. A printer that
    // was removed after it was chosen thus gives a PDF.
    const bool toPdf = printInfo.printerName.isEmpty() ||
                       printInfo.printerName == PrintRoad::pdfPrinterName() ||
                       QPrinterInfo::printerInfo(printInfo.printerName).isNull();
    if (toPdf) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(defaultPdfPath(*window().document(), window().displayName()));
    } else {
        printer->setPrinterName(printInfo.printerName);
    }
    printer->setDocName(window().displayName());
    // Deleted after the run, not on close: the run happens while the dialog is still ending,
    // and the progress sheet lets events (deferred deletions too) through.
    if (QDialog *old = m_printDialog) {
        old->deleteLater();
    }
    auto *dialog = new QPrintDialog(printer, window().window());
    if (toPdf) {
        // Making the dialog chooses the system's default printer for the QPrinter; the file
        // chosen in the sheet is put back so that the dialog opens on "Print to File (PDF)".
        const QString file = printer->outputFileName();
        // The format is set again before the name. If making the dialog has emptied the file name,
        // the default path is worked out once more.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file.isEmpty() ? defaultPdfPath(*window().document(),
                                                                   window().displayName())
                                                  : file);
    }
    // The code below passes no page range on, so the dialog does not offer one.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    m_printDialog = dialog;
    const QPointer<QDialog> ending = dialog;
    ModalPresenter::current().presentSheet(dialog, [this, printer, done, ending](int result) {
        // The destructor runs on each way out of this handler, so the dialog is queued for
        // deletion after `done` has returned, whether the user cancelled, no file was named or the
        // run took place.
        struct DeleteLater {
            QPointer<QDialog> dialog;
            ~DeleteLater()
            {
                if (dialog) {
                    dialog->deleteLater();
                }
            }
        } deleteAfter{ending};
        if (result != QDialog::Accepted) {
            done(std::nullopt);
            return;
        }
        // The run starts now; its progress sheet goes with its end.
        m_progressClock.start();
        // Local objects are destroyed in reverse order, so the progress sheet is taken down before
        // deleteAfter queues the print dialog for deletion. It also covers the early return for an
        // empty PDF path.
        struct EndProgress {
            PrintCommands *commands;
            ~EndProgress() { commands->endProgress(); }
        } end{this};
        PrintDestination destination;
        if (printer->outputFormat() == QPrinter::PdfFormat) {
            destination.pdfPath = printer->outputFileName();
            // A file takes no copies by itself: the sets are printed one after the other.
            destination.copies = std::max(1, printer->copyCount());
            if (destination.pdfPath.isEmpty()) {
                done(std::nullopt);
                return;
            }
        } else {
            // The user may have picked another printer in the dialog, so the name is read back
            // from the QPrinter and not from the print info. The number of copies stays with the
            // QPrinter.
            destination.printerName = printer->printerName();
            destination.printer = printer;
        }
        done(destination);
    });
}

} // namespace lw
