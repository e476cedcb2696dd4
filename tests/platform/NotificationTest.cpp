// Notification centre and queue: who receives what, removal during delivery, the queue's
// lanes, coalescing, flush and delivery driven by the event loop.
#include "NotificationCenter.h"
#include "NotificationQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using lw::Notification;
using lw::NotificationCenter;
using lw::NotificationQueue;
using Style = NotificationQueue::PostingStyle;

namespace {

using lwtest::spinUntil;

// ASSERT_TRUE returns only from the function it stands in, so a failed pass marks the test as
// failed but the calling test body still goes on.
void runOnePass()
{
    ASSERT_TRUE(lwtest::runOnePass());
}

// Leaves userInfo empty. With only a name given, the sender is null and the object is an invalid
// QVariant, which Recorder leaves out of its log entry.
Notification note(const QString &name, const void *sender = nullptr, const QVariant &object = {})
{
    return Notification{name, sender, object, {}};
}

// Only the addresses count: the two ints are never read or written, they just give two distinct
// non-null senders.
int senderA = 0;
int senderB = 0;

} // namespace

TEST(NotificationCenter, DeliversByNameAndSenderInRegistrationOrder)
{
    NotificationCenter center;
    QStringList log;
    // The tag is captured by value because the callback outlives this call and the QString passed
    // in. The log is captured by reference so that all callbacks append to the same list.
    auto observe = [&](const QString &tag, const QString &name, const void *sender) {
        center.addObserver(name, sender, [&log, tag](const Notification &) { log << tag; });
    };
    // The order of these calls is part of the test, since the expected lists below follow it. A
    // notice "Y" gives all before nameY only because the observer for every name is added first.
    observe(QStringLiteral("nameX"), QStringLiteral("X"), nullptr);
    observe(QStringLiteral("nameX-A"), QStringLiteral("X"), &senderA);
    observe(QStringLiteral("all"), QString(), nullptr);
    observe(QStringLiteral("all-B"), QString(), &senderB);
    observe(QStringLiteral("nameY"), QStringLiteral("Y"), nullptr);

    struct Case {
        QString name;
        const void *sender;
        QStringList expected;
    };
    // An empty name or a null sender in the registration matches everything, but a null sender in
    // the post matches only observers that asked for no particular one. For "X" from senderB,
    // nameX-A drops out because its sender differs and all-B joins, which leaves nameX, all,
    // all-B.
    const Case cases[] = {
        {QStringLiteral("X"), &senderA, {"nameX", "nameX-A", "all"}},
        {QStringLiteral("X"), &senderB, {"nameX", "all", "all-B"}},
        {QStringLiteral("X"), nullptr, {"nameX", "all"}},
        {QStringLiteral("Y"), nullptr, {"all", "nameY"}},
        {QStringLiteral("Z"), &senderB, {"all", "all-B"}},
        {QStringLiteral("x"), &senderA, {"all"}}, // names compare case-sensitively
    };
    for (const Case &c : cases) {
        log.clear();
        center.post(c.name, c.sender);
        EXPECT_EQ(log, c.expected) << c.name.toStdString();
    }
}

TEST(NotificationCenter, PassesTheNoticeThrough)
{
    NotificationCenter center;
    Notification seen;
    // Keeps a copy of the notice, so the checks can look at it after post() has returned.
    center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &n) { seen = n; });
    center.post(QStringLiteral("N"), &senderA, QVariant(42),
                QVariantMap{{QStringLiteral("checked"), QStringLiteral("yes")}});
    EXPECT_EQ(seen.name, QStringLiteral("N"));
    EXPECT_EQ(seen.sender, &senderA);
    EXPECT_EQ(seen.object.toInt(), 42);
    EXPECT_EQ(seen.userInfo.value(QStringLiteral("checked")).toString(), QStringLiteral("yes"));
}

TEST(NotificationCenter, RemovesByTokenAndByOwner)
{
    NotificationCenter center;
    int owned = 0, plain = 0, other = 0;
    int owner = 0, otherOwner = 0;
    center.addObserver(&owner, QStringLiteral("N"), nullptr,
                       [&](const Notification &) { ++owned; });
    // A second observer under the same owner, this time for every name. Both match "N", so one
    // post raises owned by 2, and one removal by owner has to take away both.
    center.addObserver(&owner, QString(), nullptr, [&](const Notification &) { ++owned; });
    center.addObserver(&otherOwner, QStringLiteral("N"), nullptr,
                       [&](const Notification &) { ++other; });
    const auto token =
        center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &) { ++plain; });
    // Token 0 is reserved for "no observer", so a real registration must never return it.
    EXPECT_NE(token, 0u);

    center.removeObserver(0);               // no such token
    center.removeObserversOwnedBy(nullptr); // does not mean "every unowned observer"
    center.post(QStringLiteral("N"));
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(plain, 1);

    // From here only otherOwner's observer is left. Its count reaches 2, one for each post, while
    // owned and plain keep their values from the first post.
    center.removeObserversOwnedBy(&owner);
    center.removeObserver(token);
    center.removeObserver(token); // twice is harmless
    center.post(QStringLiteral("N"));
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(other, 2);
}

TEST(NotificationCenter, ChangesDuringDeliveryAreSafe)
{
    NotificationCenter center;
    QStringList log;
    // Both tokens exist before the callbacks and are captured by reference, so the first callback
    // reads the values assigned after its own registration, not the zeros.
    NotificationCenter::Token second = 0, first = 0;
    int owner = 0;
    first = center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &) {
        log << QStringLiteral("first");
        // The callback goes on using its captures after this call, so the centre has to keep a
        // running callback alive even when its registration is gone.
        center.removeObserver(first);  // itself
        center.removeObserver(second); // one still to come in this post
        center.removeObserversOwnedBy(&owner);
        center.addObserver(QStringLiteral("N"), nullptr,
                           [&](const Notification &) { log << QStringLiteral("added"); });
    });
    second = center.addObserver(QStringLiteral("N"), nullptr,
                                [&](const Notification &) { log << QStringLiteral("second"); });
    center.addObserver(&owner, QStringLiteral("N"), nullptr,
                       [&](const Notification &) { log << QStringLiteral("owned"); });
    center.addObserver(QStringLiteral("N"), nullptr,
                       [&](const Notification &) { log << QStringLiteral("last"); });

    // Four observers are registered when the post starts. The first removes itself, "second" and
    // "owned" before their turn, so they are skipped. "last" still gets its call, and "added" is
    // too new to take part in this post.
    center.post(QStringLiteral("N"));
    EXPECT_EQ(log, (QStringList{"first", "last"}));
    log.clear();
    // "added" shows up once, after "last", because it was registered later. The first observer is
    // gone, so no further one is added.
    center.post(QStringLiteral("N"));
    EXPECT_EQ(log, (QStringList{"last", "added"}));
}

TEST(NotificationCenter, PostFromInsideDelivery)
{
    NotificationCenter center;
    QStringList log;
    center.addObserver(QStringLiteral("outer"), nullptr, [&](const Notification &) {
        log << QStringLiteral("outer");
        // Delivery is synchronous even when nested: the inner observers run to their end before
        // this call returns, which puts "inner" between the two outer entries.
        center.post(QStringLiteral("inner"));
        log << QStringLiteral("outer-end");
    });
    center.addObserver(QStringLiteral("inner"), nullptr,
                       [&](const Notification &) { log << QStringLiteral("inner"); });
    center.post(QStringLiteral("outer"));
    EXPECT_EQ(log, (QStringList{"outer", "inner", "outer-end"}));
}

#ifdef QT_NO_DEBUG
// Debug builds assert instead; release builds hand the post to the main thread.
TEST(NotificationCenter, PostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    NotificationCenter center;
    QThread *deliveredOn = nullptr;
    center.addObserver(QStringLiteral("N"), nullptr,
                       [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    std::thread worker([&] { center.post(QStringLiteral("N")); });
    // The join comes before the check, so the post has surely been made. deliveredOn is still null
    // because the main thread has not yet run its event loop, which carries out the delivery.
    worker.join();
    EXPECT_EQ(deliveredOn, nullptr);
    ASSERT_TRUE(spinUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, qApp->thread());
}
#endif

// A scoped thread's posts reach at once only the observers added on it; the main thread's
// observers never hear of them, and the main thread's posts never reach the scoped ones.
TEST(NotificationCenter, ScopedThreadKeepsItsNoticesToItself)
{
    NotificationCenter center;
    int onMain = 0;
    center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &) { ++onMain; });
    int onWorker = 0;
    QThread *deliveredOn = nullptr;
    std::thread worker([&] {
        // Lives until the end of the thread's function, so the observer, the queue and all posts
        // below fall within the scope. The mark belongs to this thread alone: the main thread
        // still reads as unscoped afterwards.
        const NotificationCenter::ThreadScope scope;
        EXPECT_TRUE(NotificationCenter::isThreadScoped());
        center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &) {
            ++onWorker;
            deliveredOn = QThread::currentThread();
        });
        center.post(QStringLiteral("N"));
        EXPECT_EQ(onWorker, 1); // delivered before post returns
        NotificationQueue queue(center);
        queue.enqueue(Notification{QStringLiteral("N")}, NotificationQueue::PostingStyle::Now);
        queue.enqueue(Notification{QStringLiteral("N")}, NotificationQueue::PostingStyle::WhenIdle);
        EXPECT_EQ(onWorker, 2); // no event loop here: what waits for one is dropped
        // The third delivery: the direct post, the queue's Now notice and this post make 3, while
        // the WhenIdle notice adds nothing.
        center.post(QStringLiteral("N"));
        EXPECT_EQ(deliveredOn, QThread::currentThread());
    });
    // The counters are plain ints without a lock. Joining first makes the worker's writes visible
    // here and rules out a simultaneous access.
    worker.join();
    EXPECT_FALSE(NotificationCenter::isThreadScoped());
    EXPECT_EQ(onWorker, 3);
    center.post(QStringLiteral("N"));
    // Gives anything that might have been handed over to the main thread a chance to arrive before
    // the counts are checked. onMain must stay at 1, from the main thread's own post.
    QCoreApplication::processEvents();
    EXPECT_EQ(onWorker, 3);
    EXPECT_EQ(onMain, 1);
}

// ---- queue

namespace {

// Logs each notice its centre delivers, as "name:object" or as the bare name when there is no
// object. The callback holds this pointer, so a Recorder must stay where it was built. The tests
// declare it before the queue, so that it is destroyed after it.
struct Recorder {
    NotificationCenter center;
    QStringList log;
    Recorder()
    {
        center.addObserver(QString(), nullptr, [this](const Notification &n) {
            log << n.name +
                       (n.object.isValid() ? QLatin1Char(':') + n.object.toString() : QString());
        });
    }
};

} // namespace

TEST(NotificationQueue, FlushDeliversSoonBeforeIdleInEnqueueOrder)
{
    Recorder r;
    NotificationQueue queue(r.center);
    // The lanes are filled alternately, so the expected order can come neither from plain enqueue
    // order nor from a single list. The names all differ, so nothing coalesces and all four
    // notices stay pending.
    queue.enqueue(note(QStringLiteral("I1")), Style::WhenIdle);
    queue.enqueue(note(QStringLiteral("A1")), Style::ASAP);
    queue.enqueue(note(QStringLiteral("I2")), Style::WhenIdle);
    queue.enqueue(note(QStringLiteral("A2")), Style::ASAP);
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(queue.pendingCount(), 4);
    queue.flush();
    EXPECT_EQ(r.log, (QStringList{"A1", "A2", "I1", "I2"}));
    EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(NotificationQueue, CoalescesByMask)
{
    struct Case {
        int mask;
        QString name;
        const void *sender;
        bool absorbed;
    };
    const int both = NotificationQueue::CoalesceOnName | NotificationQueue::CoalesceOnSender;
    // Each case is compared with a waiting "N" from senderA. The mask picks the fields that must
    // be equal: "M" from senderA is absorbed under CoalesceOnSender, but not when the name counts
    // as well.
    const Case cases[] = {
        {both, QStringLiteral("N"), &senderA, true},
        {both, QStringLiteral("N"), &senderB, false},
        {both, QStringLiteral("M"), &senderA, false},
        {NotificationQueue::CoalesceOnName, QStringLiteral("N"), &senderB, true},
        {NotificationQueue::CoalesceOnName, QStringLiteral("M"), &senderA, false},
        {NotificationQueue::CoalesceOnSender, QStringLiteral("M"), &senderA, true},
        {NotificationQueue::CoalesceOnSender, QStringLiteral("N"), &senderB, false},
        {NotificationQueue::NoCoalescing, QStringLiteral("N"), &senderA, false},
    };
    for (const Case &c : cases) {
        for (Style style : {Style::ASAP, Style::WhenIdle}) {
            Recorder r;
            NotificationQueue queue(r.center);
            queue.enqueue(note(QStringLiteral("N"), &senderA, QStringLiteral("first")), style);
            // Matches no case by name or sender. It stands between the two notices to show that an
            // absorbed one leaves the earlier notice in its place, ahead of "O".
            queue.enqueue(note(QStringLiteral("O"), nullptr), style);
            queue.enqueue(note(c.name, c.sender, QStringLiteral("second")), style, c.mask);
            queue.flush();
            // The notice already waiting wins: its object "first" is delivered and the newcomer
            // with "second" is dropped.
            const QStringList expected =
                c.absorbed ? QStringList{"N:first", "O"}
                           : QStringList{"N:first", "O", c.name + QStringLiteral(":second")};
            EXPECT_EQ(r.log, expected) << "mask " << c.mask << " " << c.name.toStdString();
        }
    }
}

TEST(NotificationQueue, PostNowRemovesWaitingMatchesAndPostsAtOnce)
{
    Recorder r;
    NotificationQueue queue(r.center);
    queue.enqueue(note(QStringLiteral("N"), &senderA, QStringLiteral("waiting")), Style::ASAP);
    queue.enqueue(note(QStringLiteral("N"), &senderB, QStringLiteral("other")), Style::WhenIdle);
    // No mask is given, so name and sender both have to match. The waiting notice from senderA is
    // removed and this one is posted in its stead, while senderB's stays in the idle lane.
    queue.enqueue(note(QStringLiteral("N"), &senderA, QStringLiteral("now")), Style::Now);
    EXPECT_EQ(r.log, (QStringList{"N:now"}));
    EXPECT_EQ(queue.pendingCount(), 1);
    queue.flush();
    EXPECT_EQ(r.log, (QStringList{"N:now", "N:other"}));

    // Without coalescing nothing waiting is touched.
    queue.enqueue(note(QStringLiteral("N"), &senderA, QStringLiteral("w")), Style::ASAP);
    queue.enqueue(note(QStringLiteral("N"), &senderA, QStringLiteral("n")), Style::Now,
                  NotificationQueue::NoCoalescing);
    EXPECT_EQ(queue.pendingCount(), 1);
}

TEST(NotificationQueue, DequeueMatching)
{
    Recorder r;
    NotificationQueue queue(r.center);
    queue.enqueue(note(QStringLiteral("N"), &senderA), Style::ASAP);
    queue.enqueue(note(QStringLiteral("N"), &senderB), Style::WhenIdle);
    queue.enqueue(note(QStringLiteral("M"), &senderA), Style::WhenIdle);
    // An empty mask matches nothing, rather than everything, so all three notices stay.
    queue.dequeueMatching(note(QStringLiteral("N")), NotificationQueue::NoCoalescing);
    EXPECT_EQ(queue.pendingCount(), 3);
    // The pattern has a null sender, but only the name is compared, so "N" goes from both lanes
    // whichever sender it has.
    queue.dequeueMatching(note(QStringLiteral("N")), NotificationQueue::CoalesceOnName);
    EXPECT_EQ(queue.pendingCount(), 1);
    queue.flush();
    EXPECT_EQ(r.log, (QStringList{"M"}));
}

TEST(NotificationQueue, NoticeEnqueuedDuringDeliveryWaitsForALaterPass)
{
    Recorder r;
    NotificationQueue queue(r.center);
    int rounds = 0;
    r.center.addObserver(QStringLiteral("again"), nullptr, [&](const Notification &n) {
        // The third round enqueues nothing, which ends the chain.
        if (++rounds < 3) {
            // Not absorbed by the notice being delivered: that one no longer waits.
            queue.enqueue(n, Style::ASAP);
        }
    });
    queue.enqueue(note(QStringLiteral("again")), Style::ASAP);
    // One flush delivers only what was waiting when it began. Otherwise it would run through all
    // three rounds here and leave nothing pending.
    queue.flush();
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(queue.pendingCount(), 1);
    ASSERT_TRUE(spinUntil([&] { return rounds == 3; }));
    // A further pass would reveal a fourth round.
    runOnePass();
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(NotificationQueue, ObserverMayDequeueANoticeOfTheSamePass)
{
    Recorder r;
    NotificationQueue queue(r.center);
    r.center.addObserver(QStringLiteral("first"), nullptr, [&](const Notification &) {
        // Runs while flush() is under way, so the queue must check that a notice is still waiting
        // right before delivering it. Working through a list fixed at the start would still
        // deliver "second".
        queue.dequeueMatching(note(QStringLiteral("second")), NotificationQueue::CoalesceOnName);
    });
    queue.enqueue(note(QStringLiteral("first")), Style::ASAP);
    queue.enqueue(note(QStringLiteral("second")), Style::ASAP);
    queue.enqueue(note(QStringLiteral("third")), Style::ASAP);
    queue.flush();
    EXPECT_EQ(r.log, (QStringList{"first", "third"}));
}

TEST(NotificationQueue, EventLoopDeliversSoonThenIdleAfterPendingEvents)
{
    Recorder r;
    NotificationQueue queue(r.center);
    queue.enqueue(note(QStringLiteral("idle")), Style::WhenIdle);
    // Posted after the idle notice but before the ASAP one. The log must show it first all the
    // same, because events already pending go ahead of both lanes.
    QMetaObject::invokeMethod(
        qApp, [&] { r.log << QStringLiteral("event"); }, Qt::QueuedConnection);
    queue.enqueue(note(QStringLiteral("soon")), Style::ASAP);
    EXPECT_TRUE(r.log.isEmpty());
    ASSERT_TRUE(spinUntil([&] { return r.log.contains(QStringLiteral("idle")); }));
    EXPECT_EQ(r.log, (QStringList{"event", "soon", "idle"}));
    EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(NotificationQueue, TwoBoundsNoticesForOneControllerArriveOnce)
{
    Recorder r;
    NotificationQueue queue(r.center);
    int controller = 0, otherController = 0;
    const QString name = QStringLiteral("FTDocViewBoundsMayBeChanged");
    queue.enqueue(note(name, &controller), Style::ASAP);
    queue.enqueue(note(name, &controller), Style::ASAP);
    queue.enqueue(note(name, &otherController), Style::ASAP);
    // The second notice is absorbed by the first, as name and sender are equal. The third has
    // another sender and waits on its own.
    EXPECT_EQ(queue.pendingCount(), 2);
    ASSERT_TRUE(spinUntil([&] { return queue.pendingCount() == 0; }));
    EXPECT_EQ(r.log, (QStringList{name, name}));
}

TEST(NotificationQueue, SharedQueuePostsOnTheSharedCentre)
{
    int seen = 0;
    int sender = 0;
    // The shared centre outlives this test, so the observer, which refers to a local counter, is
    // removed at the end. Filtering by the address of a local sender keeps other notices out of
    // the count.
    const auto token = NotificationCenter::shared().addObserver(
        QStringLiteral("SharedQueueProbe"), &sender, [&](const Notification &) { ++seen; });
    NotificationQueue::shared().enqueue(note(QStringLiteral("SharedQueueProbe"), &sender),
                                        Style::ASAP);
    NotificationQueue::shared().enqueue(note(QStringLiteral("SharedQueueProbe"), &sender),
                                        Style::ASAP);
    ASSERT_TRUE(spinUntil([&] { return seen > 0; }));
    // Leaves time for a second delivery, so that seen == 1 proves the two notices were merged and
    // not merely that one came first.
    runOnePass();
    EXPECT_EQ(seen, 1);
    NotificationCenter::shared().removeObserver(token);
}

TEST(NotificationQueue, DestroyedWithScheduledPassesAndPendingNotices)
{
    Recorder r;
    {
        // The inner block destroys the queue while the Recorder lives on, so any late delivery
        // would still be logged.
        NotificationQueue queue(r.center);
        queue.enqueue(note(QStringLiteral("lost")), Style::ASAP);
        queue.enqueue(note(QStringLiteral("lost-too")), Style::WhenIdle);
    }
    // Runs the event loop after the queue is gone. Whatever it had scheduled must not touch it any
    // more, and its waiting notices are dropped, not delivered on destruction.
    runOnePass();
    runOnePass();
    EXPECT_TRUE(r.log.isEmpty());
}
