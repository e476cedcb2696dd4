#include "NotificationQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <vector>

namespace lw {

namespace {

// One event type per lane: the as-soon-as-possible lane is posted with normal priority, the
// idle lane with low priority, so Qt hands the idle event over after every pending ordinary
// event (ASAP notices included).
const QEvent::Type kAsapEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kIdleEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

bool coalesces(const Notification &a, const Notification &b, int mask)
{
    if ((mask & (NotificationQueue::CoalesceOnName | NotificationQueue::CoalesceOnSender)) == 0) {
        return false;
    }
    if ((mask & NotificationQueue::CoalesceOnName) && a.name != b.name) {
        return false;
    }
    if ((mask & NotificationQueue::CoalesceOnSender) && a.sender != b.sender) {
        return false;
    }
    return true;
}

struct Entry {
    Notification notification;
    NotificationQueue::PostingStyle style;
    quint64 seq; // enqueue order; a delivery pass takes only what was waiting when it began
};

} // namespace

struct NotificationQueue::Private {
    NotificationCenter &center;
    std::vector<Entry> pending; // enqueue order
    quint64 lastSeq = 0;
    bool asapScheduled = false;
    bool idleScheduled = false;

    explicit Private(NotificationCenter &c) : center(c) {}

    // Posts the waiting notices of one lane, one at a time, so that an observer may dequeue
    // or enqueue while it runs; notices enqueued meanwhile wait for a later pass.
    void deliver(PostingStyle style, quint64 limit)
    {
        for (;;) {
            auto it = std::find_if(pending.begin(), pending.end(), [&](const Entry &e) {
                return e.style == style && e.seq <= limit;
            });
            if (it == pending.end()) {
                return;
            }
            Notification n = std::move(it->notification);
            pending.erase(it);
            center.post(n);
        }
    }
};

NotificationQueue::NotificationQueue(NotificationCenter &center, QObject *parent)
    : QObject(parent), d(new Private(center))
{
}

NotificationQueue::~NotificationQueue()
{
    delete d;
}

NotificationQueue &NotificationQueue::shared()
{
    static NotificationQueue *queue = [] {
        auto *q = new NotificationQueue(NotificationCenter::shared());
        // Delivery belongs to the main thread even when the first caller is another thread.
        if (auto *app = QCoreApplication::instance(); app && q->thread() != app->thread()) {
            q->moveToThread(app->thread());
        }
        return q;
    }();
    return *queue;
}

void NotificationQueue::enqueue(const Notification &n, PostingStyle style, int coalesce)
{
    if (NotificationCenter::isThreadScoped()) {
        // A scoped thread runs no event loop: what would wait for one is dropped.
        if (style == PostingStyle::Now) {
            d->center.post(n);
        }
        return;
    }
    if (QThread::currentThread() != thread()) {
        Q_ASSERT_X(false, "NotificationQueue::enqueue", "main thread only");
        QMetaObject::invokeMethod(
            this, [this, n, style, coalesce] { enqueue(n, style, coalesce); },
            Qt::QueuedConnection);
        return;
    }

    if (style == PostingStyle::Now) {
        dequeueMatching(n, coalesce);
        d->center.post(n);
        return;
    }
    for (const Entry &e : d->pending) {
        if (coalesces(e.notification, n, coalesce)) {
            return; // the waiting one absorbs this one and keeps its place
        }
    }
    d->pending.push_back(Entry{n, style, ++d->lastSeq});

    if (!QCoreApplication::instance()) {
        return; // no event loop: only flush() delivers
    }
    if (style == PostingStyle::ASAP && !d->asapScheduled) {
        d->asapScheduled = true;
        QCoreApplication::postEvent(this, new QEvent(kAsapEvent), Qt::NormalEventPriority);
    } else if (style == PostingStyle::WhenIdle && !d->idleScheduled) {
        d->idleScheduled = true;
        QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority);
    }
}

void NotificationQueue::dequeueMatching(const Notification &n, int coalesce)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "NotificationQueue::dequeueMatching",
               "main thread only");
    std::erase_if(d->pending,
                  [&](const Entry &e) { return coalesces(e.notification, n, coalesce); });
}

void NotificationQueue::flush()
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "NotificationQueue::flush",
               "main thread only");
    const quint64 limit = d->lastSeq;
    d->deliver(PostingStyle::ASAP, limit);
    d->deliver(PostingStyle::WhenIdle, limit);
}

int NotificationQueue::pendingCount() const
{
    return int(d->pending.size());
}

bool NotificationQueue::event(QEvent *e)
{
    if (e->type() == kAsapEvent) {
        // Cleared first, so that a notice enqueued during delivery schedules a new pass.
        d->asapScheduled = false;
        d->deliver(PostingStyle::ASAP, d->lastSeq);
        return true;
    }
    if (e->type() == kIdleEvent) {
        d->idleScheduled = false;
        d->deliver(PostingStyle::WhenIdle, d->lastSeq);
        return true;
    }
    return QObject::event(e);
}

} // namespace lw
