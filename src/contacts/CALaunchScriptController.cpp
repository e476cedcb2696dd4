#include "CALaunchScriptController.h"

#include "CADataSourceContainer.h"
#include "CAEnvironment.h"

#include <QThread>

namespace lw {

CALaunchScriptController::CALaunchScriptController(QObject *parent) : QObject(parent) {}

CALaunchScriptController::~CALaunchScriptController()
{
    // A run still under way at exit is stopped and waited for: the thread must not outlive us.
    if (m_thread) {
        abort();
        m_thread->wait();
        delete m_thread;
    }
}

CALaunchScriptController &CALaunchScriptController::sharedLaunchScriptController()
{
    static CALaunchScriptController runner;
    return runner;
}

bool CALaunchScriptController::launchScript(const QString &sourceName, Work work, Done done)
{
    if (m_running || !work) {
        return false;
    }
    m_running = true;
    m_sourceName = sourceName;
    m_done = std::move(done);
    m_count = 0;
    m_index = 0;
    CADataSourceContainer::sharedDataSourceContainer().setAllowUpdateCache(false, sourceName);
    // Cleared here, before the thread exists, so an Abort pressed at once is not lost.
    CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(false);
    m_thread = QThread::create([this, work = std::move(work)] { work(*this); });
    connect(m_thread, &QThread::finished, this, &CALaunchScriptController::finishRun,
            Qt::QueuedConnection);
    emit launched(sourceName);
    m_thread->start();
    return true;
}

void CALaunchScriptController::finishRun()
{
    if (m_thread) {
        m_thread->wait();
        m_thread->deleteLater();
        m_thread = nullptr;
    }
    const bool stopped = shouldStop();
    const QString name = m_sourceName;
    Done done = std::move(m_done);
    m_done = {};
    m_running = false;
    if (done) {
        done(stopped);
    }
    // Refreshes are allowed again here rather than left to observers: without one (a headless
    // run) every source would stay locked for the rest of the run.
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    container.setAllowUpdateCache(true, name);
    container.updateCacheForSource(name);
    emit scriptDone(name, stopped);
}

void CALaunchScriptController::setProgressCount(quint32 count)
{
    m_count = count;
    m_index = 0;
    emit progressChanged(0, count);
}

void CALaunchScriptController::setProgressIndex(quint32 index)
{
    m_index = index;
    // A few hundred updates are enough for a bar; one per record would flood the GUI queue.
    const quint32 count = m_count;
    const quint32 step = qMax<quint32>(1, count / 200);
    if (index % step == 0 || index >= count) {
        emit progressChanged(index, count);
    }
}

void CALaunchScriptController::abort()
{
    if (m_running) {
        CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(true);
    }
}

bool CALaunchScriptController::shouldStop() const
{
    return CAEnvironment::sharedEnvironment().isTerminateScriptExecutionFlag();
}

} // namespace lw
