#pragma once
// PrintCommands: a document window's print commands: File > Print (Ctrl+P, tag 0), Merge
// Printing (tag 1), the toolbar's Print ("printDocument:" and "openPrintMultipleDialog:") and
// File > Calibrate Printer ("calibratePrinter:", label sheets only). It keeps the window's
// print info (paper from the layout, a label printer matching the layout's maker), runs the
// print action (PrintAction) and the print road (PrintRoad) with its windows: the print sheet
// with its live preview, the system print dialog (a PDF file stands among the printers, so
// printing works with no printer set up), the back-side question, the two-sided alert and the
// calibration dialog, each through ModalPresenter. A run that lasts longer than about half a
// second shows a progress sheet with Cancel; the window keeps painting meanwhile, and a
// cancelled run leaves no file behind. Main thread only.

#include "CAPrintInfo.h"
#include "CalibrationDialog.h"
#include "PrintMultipleWindow.h"
#include "PrintSheetWindow.h"
#include "WindowCommandSet.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPointer>

#include <memory>
#include <optional>

class QDialog;
class QPrinter;


namespace lw {

class PrintRoad;
struct PrintDestination;

class PrintCommands : public WindowCommandSet
{
public:
    explicit PrintCommands(CCMainWindowController &window);
    ~PrintCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // The print command as a menu item with `tag` sends it.
    void printDocument(int tag);
    // The print itself, once the user was told of objects that print as nothing.
    void continuePrinting(int tag);
    void calibratePrinter();

    CAPrintInfo &printInfo() { return m_printInfo; }
    PrintRoad &road() const { return *m_road; }
    // The windows shown last (null once closed and replaced).
    PrintSheetWindow *sheetWindow() const { return m_sheet; }
    CalibrationDialog *calibrationDialog() const { return m_calibration; }
    PrintMultipleWindow *printMultipleWindow() const { return m_printMultiple; }
    // The progress sheet of the run under way; null otherwise.
    QProgressDialog *progressSheet() const { return m_progressSheet; }
    // How long a run goes before its progress sheet shows (milliseconds; 500 by default).
    static void setProgressDelay(int milliseconds);

private:
    void openSheet();
    // The print-lists window (print-list mode); `done` gets 2 (OK) or 0 (Cancel).
    void runPrintMultiple(std::function<void(int)> done);
    void chooseDestination(const CAPrintInfo &printInfo,
                           std::function<void(std::optional<PrintDestination>)> done);
    // After each page: the sheet once the run is long, its bar, the events of the window;
    // false once Cancel was pressed.
    bool runProgress(int done, int total);
    void endProgress();

    CAPrintInfo m_printInfo;
    std::unique_ptr<PrintRoad> m_road;
    QPointer<PrintSheetWindow> m_sheet;
    QPointer<CalibrationDialog> m_calibration;
    QPointer<PrintMultipleWindow> m_printMultiple;
    QPointer<QDialog> m_printDialog;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QProgressDialog> m_progressSheet;
    QElapsedTimer m_progressClock;
};

} // namespace lw
