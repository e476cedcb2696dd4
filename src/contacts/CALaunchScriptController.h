#pragma once
// CALaunchScriptController: the one background runner of long contact imports. It runs one piece
// of work on a worker thread while the GUI thread keeps its event loop; the progress sheet
// (src/contacts/ui) follows its signals. Only one run at a time: a launch while a run is under
// way is refused (answers false) instead of replacing the running work. abort() raises the
// environment's stop flag, which the work polls between records through shouldStop().
//
// Around the work: refreshes of the source's cache are forbidden (on the GUI thread) before it
// starts and announced again after it ends; the stop flag is cleared before the work starts.
// The work's own result is handed to `done` on the GUI thread together with whether the run
// was stopped, so a caller can drop a partial result. Progress values are atomics: the work sets
// them from the worker thread, the sheet reads them on the GUI thread.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QThread;

namespace lw {

class CALaunchScriptController : public QObject
{
    Q_OBJECT
public:
    // Runs on the worker thread; touches no widget.
    using Work = std::function<void(CALaunchScriptController &runner)>;
    // Runs on the GUI thread once the work returned; `stopped`: Abort was pressed.
    using Done = std::function<void(bool stopped)>;

    explicit CALaunchScriptController(QObject *parent = nullptr);
    ~CALaunchScriptController() override;

    static CALaunchScriptController &sharedLaunchScriptController();

    // Starts `work` for the source; false (and nothing runs) while another run is under way.
    bool launchScript(const QString &sourceName, Work work, Done done = {});
    bool isProgressLaunching() const { return m_running; }
    QString sourceName() const { return m_sourceName; }

    // Any thread. A count of 0 means the bar is indeterminate.
    void setProgressCount(quint32 count);
    void setProgressIndex(quint32 index);
    quint32 progressCount() const { return m_count; }
    quint32 progressIndex() const { return m_index; }

    // Asks the running work to stop (the environment's stop flag).
    void abort();
    // Any thread: the stop flag is up.
    bool shouldStop() const;

signals:
    void launched(const QString &sourceName);
    // Queued to the GUI thread from the worker's progress calls.
    void progressChanged(quint32 index, quint32 count);
    void scriptDone(const QString &sourceName, bool stopped);

private:
    void finishRun();

    QThread *m_thread = nullptr;
    Done m_done;
    QString m_sourceName;
    bool m_running = false;
    std::atomic<quint32> m_count = 0;
    std::atomic<quint32> m_index = 0;
};

} // namespace lw
