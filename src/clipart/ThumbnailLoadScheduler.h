#pragma once
// ThumbnailLoadScheduler: which picture cells of a grid load their thumbnails now. A cell asks
// when it is drawn; at most `cap` loads run at once (the rest wait in asking order), a cell
// runs one load at a time, and a cell scrolled out of view is dropped from the queue and its
// running load is cancelled (its flag set, its result ignored; it still holds its slot until
// it ends, so the cap counts every thread). The loads themselves run elsewhere: the starter
// is called on the scheduler's thread with the cell, a ticket and the cancel flag, and the
// owner reports the end with finished(). Headless; one thread (the GUI's).

#include <QHash>
#include <QSet>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace lw {

class ThumbnailLoadScheduler
{
public:
    static constexpr int kDefaultCap = 8;
    using CancelFlag = std::shared_ptr<std::atomic_bool>;
    using Starter = std::function<void(int cell, quint64 ticket, const CancelFlag &cancel)>;

    explicit ThumbnailLoadScheduler(int cap = kDefaultCap);

    void setStarter(Starter starter) { m_starter = std::move(starter); }
    int cap() const { return m_cap; }

    // A cell in view needs its picture: started now, or queued behind the running loads.
    // Asking again while it waits or loads changes nothing.
    void request(int cell);
    // The cells now in view; waiting cells outside are dropped, running ones cancelled.
    void setVisible(const QSet<int> &cells);
    // A load ended. True when its result is still wanted (not cancelled, not replaced).
    // Frees the slot and starts the next waiting cell.
    bool finished(quint64 ticket);
    // New content: every waiting cell dropped, every running load cancelled.
    void reset();

    int running() const { return int(m_running.size()); }
    int waiting() const { return int(m_queue.size()); }
    bool isLoading(int cell) const;

private:
    struct Load {
        int cell;
        CancelFlag cancel;
    };
    void startWaiting();

    int m_cap;
    Starter m_starter;
    quint64 m_nextTicket = 1;
    QHash<quint64, Load> m_running;  // by ticket, cancelled ones included
    std::deque<int> m_queue;
    QSet<int> m_waiting;
    bool m_visibleKnown = false;
    QSet<int> m_visible;
};

} // namespace lw
