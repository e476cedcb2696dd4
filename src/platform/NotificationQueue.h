#pragma once
// Deferred posting to a NotificationCenter: now, as soon as possible (next pass of the event
// loop) or when idle (after pending events). Queued notices may be coalesced with ones already
// waiting that have the same name and/or the same sender. Driven by the Qt event loop; `flush()`
// delivers everything queued, for headless callers and tests. Lives on the main thread, like the
// centre; a notice enqueued while the queue delivers goes out in a later pass.

#include "NotificationCenter.h"

#include <QObject>

namespace lw {

class NotificationQueue : public QObject
{
    Q_OBJECT
public:
    enum class PostingStyle { Now, ASAP, WhenIdle };
    enum Coalescing { NoCoalescing = 0, CoalesceOnName = 1, CoalesceOnSender = 2 };

    explicit NotificationQueue(NotificationCenter &center = NotificationCenter::shared(),
                               QObject *parent = nullptr);
    ~NotificationQueue() override;

    static NotificationQueue &shared(); // the default queue on the shared centre

    // A coalesced notice is dropped when a matching one is already waiting (the waiting one
    // keeps its place). With style Now the waiting matches are removed and this one is posted.
    void enqueue(const Notification &n, PostingStyle style,
                 int coalesce = CoalesceOnName | CoalesceOnSender);
    // Removes waiting notices matching `n` by the given coalescing mask.
    void dequeueMatching(const Notification &n, int coalesce);

    void flush();
    int pendingCount() const;

protected:
    bool event(QEvent *e) override;

private:
    struct Private;
    Private *d;
};

} // namespace lw
