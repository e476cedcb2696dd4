/*
 * Runs an export on the calling thread and shows a modal progress window only if the work takes
 * long enough. The work calls the function it is given as it goes; each call updates the page
 * display, lets events through and answers whether to continue. Cancelling is therefore
 * cooperative: it sets a flag that the work learns of at its next report.
 */
#include "CCPDFExportProgressController.h"

#include "Strings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lw {

namespace {
// In milliseconds, shared by all of these windows.
int progressDelay = 500;
} // namespace

void CCPDFExportProgressController::setProgressDelay(int milliseconds)
{
    progressDelay = milliseconds;
}

CCPDFExportProgressController::CCPDFExportProgressController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CCPDFExportProgressController"));
    setWindowTitle(Strings::cc(QStringLiteral("Export")));
    setWindowModality(Qt::ApplicationModal);
    m_pageLabel = new QLabel(Strings::cc(QStringLiteral("Page")), this);
    m_pageNumber = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_cancelButton = new QPushButton(Strings::cc(QStringLiteral("Cancel")), this);
    connect(m_cancelButton, &QPushButton::clicked, this, &CCPDFExportProgressController::cancel);

    auto *line = new QHBoxLayout;
    line->addWidget(m_pageLabel);
    line->addWidget(m_pageNumber, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    setPageNumbers(1, 1, 1);
}

CCPDFExportProgressController::~CCPDFExportProgressController() = default;

void CCPDFExportProgressController::setPageNumbers(int current, int low, int high)
{
    m_low = low;
    // Keeps the range valid for the clamp when high is below low.
    m_high = std::max(low, high);
    m_current = std::clamp(current, m_low, m_high);
    m_pageNumber->setText(
        Strings::cc(QStringLiteral("%1 of %2")).arg(m_current - m_low + 1).arg(m_high - m_low + 1));
    // The bar counts finished pages: page 5 of 3 to 10 reads "3 of 8" with the bar at 2 of 8.
    m_bar->setRange(0, m_high - m_low + 1);
    m_bar->setValue(m_current - m_low);
}

void CCPDFExportProgressController::cancel()
{
    m_canceled = true;
    m_cancelButton->setEnabled(false);
}

void CCPDFExportProgressController::reject()
{
    // While the export runs, closing means stopping it; the window goes when it has stopped.
    if (m_running) {
        cancel();
        return;
    }
    QDialog::reject();
}

bool CCPDFExportProgressController::run(const std::function<bool(const Progress &)> &work)
{
    // Reset here so that the same window can run another export after a cancelled one.
    m_canceled = false;
    m_cancelButton->setEnabled(true);
    m_running = true;
    QElapsedTimer clock;
    clock.start();
    // Holds the local clock by reference, so the work must not keep this function after run()
    // returns.
    const Progress progress = [this, &clock](int current, int low, int high) {
        if (!m_canceled) {
            setPageNumbers(current, low, high);
        }
        // The delay is tested only when the work reports, so one long page can hold the window
        // back.
        if (!isVisible() && clock.elapsed() >= progressDelay) {
            show();
            raise();
        }
        // The windows paint; until this window shows and blocks the others by its modality,
        // nothing the user does reaches them.
        QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                                    : QEventLoop::ExcludeUserInputEvents);
        // Read after the events, so a Cancel click handled just now already counts.
        return !m_canceled;
    };
    // Missing work counts as failure; otherwise the work's own result is returned, cancelled or
    // not.
    const bool result = work ? work(progress) : false;
    m_running = false;
    hide();
    return result;
}

} // namespace lw
