#pragma once
// PrintRoad: a document's way from a print command to the end of the print run, without
// widgets. It opens the print sheet (CAPrintViewController) with the persons to merge and the
// print side, and acts on the sheet's return code: 1 asks for the destination (the system
// print dialog), prints the sheet's view there and, for a two-sided job on a printer, offers
// the back sides as a second pass; 4 hands over to the print-lists window; every end drops a
// trailing temporary print list and posts "Change PrintList Items". It also prints the
// calibration page of the calibration dialog and picks a label printer by make and model.
//
// The windows come in through Services (tests hand in fakes). A print into a PDF file prints
// the fronts and then the backs of a two-sided job into the one file: there is no paper to turn
// over, and a second run would replace the file. Main thread only.

#include "CAPrintInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPrinter;

namespace lw {

class CACalibrationController;
class CADocument;
class CAPrintListArray;
class CAPrintViewController;
class CAPrintingView;
class UserDefaults;
class UsbTransport;
class ZebraPrinterDirectory;

// Where a print run goes: a printer, or a PDF file.
struct PrintDestination {
    QString printerName; // the system printer; empty for a PDF file
    QString pdfPath;
    // The print dialog's copies of a PDF file (a printer's are `printer`'s): more labels of the
    // one run, never sets of their own.
    int copies = 1;
    // The print dialog's printer with the user's copies and two-sided settings; null: the named
    // printer as set up. Belongs to the dialog's owner and outlives the run.
    QPrinter *printer = nullptr;

    bool isPdf() const { return !pdfPath.isEmpty(); }
};

class PrintRoad
{
public:
    // The name under which a PDF file stands among the printers (pop-ups, calibration).
    static QString pdfPrinterName();

    struct Services {
        CAPrintListArray *printLists = nullptr; // null: the shared store
        UserDefaults *defaults = nullptr;       // null: the shared defaults
        // The system's printers: name and make and model, in the system's order.
        QList<std::pair<QString, QString>> systemPrinters;
        bool vectorPrinting = true;
        // Shows the sheet; its end comes back through sheetDidEnd().
        std::function<void(CAPrintViewController &)> openSheet;
        // The system print dialog over the print info's printer; nullopt when cancelled.
        std::function<void(const CAPrintInfo &,
                           std::function<void(std::optional<PrintDestination>)>)>
            chooseDestination;
        // "Proceed with printing the back side?"; true for Continue.
        std::function<void(std::function<void(bool)>)> askBackSide;
        // The sheet's "Edit List": the print-lists window, which starts the road again.
        std::function<void()> openPrintMultiple;
        // Shows the calibration dialog; its end comes back through calibrationSheetDidEnd().
        std::function<void(CACalibrationController &)> openCalibration;
        std::function<void(const QString &)> reportError;
        // Something the user can mend that does not stop the print (the label printer's
        // width command could not be sent); told while the print goes on.
        std::function<void(const QString &)> reportWarning;
        // The label printers' USB devices and the system's printers with their devices;
        // null: the machine's.
        UsbTransport *usb = nullptr;
        ZebraPrinterDirectory *zebraPrinters = nullptr;
        // Prints a view to a destination: which passes of a two-sided job (0 both, 1 fronts,
        // 2 backs); false with the reason in the string. Default: CAPrintOperation. A roll job
        // on a printer sends the Zebra width command first either way.
        std::function<bool(CAPrintingView &, const PrintDestination &, int passes, QString *)>
            printJob;
        // Tells what became of a run the user cancelled.
        std::function<void(const QString &)> tellCancelled;
        // Told after each printed page (pages done, pages in all); answering false cancels the
        // run, which then prints nothing and reports nothing. None: the run cannot be
        // cancelled.
        std::function<bool(int done, int total)> progress;
        // Before anything prints: labels whose address lines or postal bars would cross their
        // edge, told in `message` and `details`; `buttons` are the choices, whose index the
        // answer gives (the last one, Cancel, also for Escape). None: the run goes on.
        std::function<void(const QString &message, const QString &details,
                           const QStringList &buttons, std::function<void(int)> answer)>
            askAboutCutLabels;
        // The sheet's alert before two-sided printing (PrintSheetServices).
        std::function<bool(int printSide)> printingAlertWanted;
        std::function<void(const QString &text, const QString &helpPage)> showPrintingAlert;
    };

    PrintRoad(CADocument &document, CAPrintInfo &printInfo, Services services);
    ~PrintRoad();
    PrintRoad(const PrintRoad &) = delete;
    PrintRoad &operator=(const PrintRoad &) = delete;

    // The printer names the sheet and the calibration dialog offer: the system's, then the PDF
    // file.
    QStringList printerNames() const;

    // Opens the sheet. `currentSide`: the page the window shows. False (with the error
    // reported) for a document type without a sheet or while a run is under way.
    bool printShowingPrintPanel(bool usePrintList, bool customPersonList, int currentSide);
    void sheetDidEnd(int returnCode);
    // The controller of the open sheet or run; null between runs.
    CAPrintViewController *sheetController() const { return m_controller.get(); }
    bool isRunning() const { return m_controller != nullptr; }
    // Passes of printJob.
    static constexpr int kBothPasses = 0;
    static constexpr int kFrontPass = 1;
    static constexpr int kBackPass = 2;
    // The last run printed (the back pass included when it was asked for).
    bool lastRunSucceeded() const { return m_lastSuccess; }

    // Calibration: opens the dialog (nothing for documents without calibration).
    void calibratePrinter();
    void calibrationSheetDidEnd(int returnCode);
    CACalibrationController *calibrationController() const { return m_calibration.get(); }

    // The paper from the layout; then a printer matching the layout's label-printer maker.
    void setupPrintInfo(bool envelopeFeed);
    void autoSelectPrinter();
    // The first printer whose make and model contains `type` or whose name contains `name`
    // (either case); an empty text matches nothing. Empty when none.
    static QString systemPrinterNameWithType(const QList<std::pair<QString, QString>> &printers,
                                             const QString &type, const QString &name);

    // Drops a trailing temporary print list and posts "Change PrintList Items".
    void dropTemporaryPrintList();

private:
    CAPrintListArray &printLists() const;
    UserDefaults &defaults() const;
    void runPrint(CAPrintingView &view, const PrintDestination &destination, int passes);
    void documentDidRunPrint(bool success, const std::optional<PrintDestination> &destination);
    // The part of the sheet's end that prints, once the labels' edges are seen to.
    void runAfterSheet();
    void endRun();
    bool print(CAPrintingView &view, const PrintDestination &destination, int passes);
    void report(const QString &error) const;

    CADocument &m_document;
    CAPrintInfo &m_printInfo;
    Services m_services;
    std::unique_ptr<CAPrintViewController> m_controller;
    std::unique_ptr<CACalibrationController> m_calibration;
    std::unique_ptr<CAPrintingView> m_calibrationView;
    // Ended controllers and views live until the next run: their windows may still be on the
    // stack when the end arrives.
    std::unique_ptr<CAPrintViewController> m_retired;
    std::unique_ptr<CACalibrationController> m_retiredCalibration;
    bool m_lastSuccess = false;
};

} // namespace lw
