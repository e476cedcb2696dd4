#pragma once
// CCPDFExportProgressController: the progress window of an export: "Page" with the page being
// written of the range, a bar and "Cancel". `run` runs the export on this (the main) thread and
// lets events through at every progress step, so the windows paint and Cancel is heard between
// pages; once the export has gone on for the progress delay, the window shows, modal to the
// application, and closes when the export ends. Closing the window or Escape cancels like the
// button.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lw {

class CCPDFExportProgressController : public QDialog
{
    Q_OBJECT
public:
    // Called before each page (current of low..high); answers false once cancelled.
    using Progress = std::function<bool(int current, int low, int high)>;

    explicit CCPDFExportProgressController(QWidget *parent = nullptr);
    ~CCPDFExportProgressController() override;

    // Runs `work` with this window's progress; answers `work`'s result (true: the export
    // ended, even when Cancel came too late to stop it). The window shows
    // while `work` runs and is hidden afterwards.
    bool run(const std::function<bool(const Progress &)> &work);

    int lowPageNumber() const { return m_low; }
    int highPageNumber() const { return m_high; }
    int currentPageNumber() const { return m_current; }
    void setPageNumbers(int current, int low, int high);
    bool operationCanceled() const { return m_canceled; }
    void cancel();

    QLabel *pageLabel() const { return m_pageLabel; }
    QLabel *pageNumberLabel() const { return m_pageNumber; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void reject() override;

    // How long an export goes before the window shows (milliseconds; 500 by default).
    static void setProgressDelay(int milliseconds);

private:
    QLabel *m_pageLabel = nullptr;
    QLabel *m_pageNumber = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    int m_low = 1;
    int m_high = 1;
    int m_current = 1;
    bool m_canceled = false;
    bool m_running = false;
};

} // namespace lw
