/*
 * Shows how far a background run has come and lets the user abort it. The runner's signals drive
 * the sheet: progress updates the bar, and the end of the script closes and deletes the sheet. The
 * runner is held by reference and must outlive it.
 */
#include "CALaunchScriptSheet.h"

#include "CALaunchScriptController.h"
#include "ModalPresenter.h"
#include "Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lw {

CALaunchScriptSheet::CALaunchScriptSheet(CALaunchScriptController &runner, QWidget *window)
    : QDialog(window), m_runner(runner)
{
    setWindowTitle(Strings::vm(QStringLiteral("Importing")));
    m_importingTitle =
        new QLabel(Strings::vm(QStringLiteral("Importing")) + QChar(0x2026), this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_abortButton = new QPushButton(Strings::vm(QStringLiteral("Abort")), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_abortButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_importingTitle);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(m_abortButton, &QPushButton::clicked, this, [this] {
        m_runner.abort();
        // Abort is asked for once; the sheet stays up until the runner reports scriptDone.
        m_abortButton->setEnabled(false);
    });
    connect(&m_runner, &CALaunchScriptController::progressChanged, this,
            &CALaunchScriptSheet::updateProgress);
    connect(&m_runner, &CALaunchScriptController::scriptDone, this, [this] {
        done(QDialog::Accepted);
        // Deletion waits for the event loop, because the sheet's own slot is still running here.
        deleteLater();
    });
    // Progress made before the connections is picked up here.
    updateProgress(m_runner.progressIndex(), m_runner.progressCount());
}

CALaunchScriptSheet *CALaunchScriptSheet::showForRun(CALaunchScriptController &runner,
                                                     QWidget *window)
{
    auto *sheet = new CALaunchScriptSheet(runner, window);
    ModalPresenter::current().presentSheet(sheet, {});
    return sheet;
}

void CALaunchScriptSheet::updateProgress(quint32 index, quint32 count)
{
    // The signal is queued: take the latest values, not the ones it carried.
    Q_UNUSED(index);
    Q_UNUSED(count);
    const quint32 max = m_runner.progressCount();
    // A range of 0 to 0 makes QProgressBar show a busy indicator.
    if (max == 0) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, int(qMin<quint32>(max, INT_MAX)));
    // An index beyond the count shows a full bar: 12 of 10 is set as 10.
    m_progress->setValue(int(qMin(m_runner.progressIndex(), max)));
}

} // namespace lw
