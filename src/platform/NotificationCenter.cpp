#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace lw {

namespace {

thread_local bool t_scoped = false;

struct Observer {
    NotificationCenter::Token token = 0;
    const void *owner = nullptr;
    QString name;                 // empty: every name
    const void *sender = nullptr; // nullptr: any sender
    NotificationCenter::Callback callback;
    // The scoped thread the observer was added on; null for the main thread's.
    QThread *thread = nullptr;
    // Cleared on removal, so that a delivery already under way skips the observer.
    std::atomic<bool> alive{true};

    bool matches(const Notification &n) const
    {
        return (name.isEmpty() || name == n.name) && (!sender || sender == n.sender);
    }
};

} // namespace

// The centre is meant for the main thread. The observer table is still guarded by a mutex, so
// that a stray call from another thread cannot corrupt it; such a post is handed to the main
// thread in release builds (and asserts in debug builds).
struct NotificationCenter::Private {
    QMutex mutex;
    std::vector<std::shared_ptr<Observer>> observers; // registration order
    Token lastToken = 0;
    QThread *home = QThread::currentThread(); // used only while no application object exists
    // Lets posts forwarded from other threads notice that the centre is gone.
    std::shared_ptr<int> lifeline = std::make_shared<int>(0);

    QThread *homeThread() const
    {
        auto *app = QCoreApplication::instance();
        return app ? app->thread() : home;
    }
    bool onHomeThread() const { return QThread::currentThread() == homeThread(); }

    void removeIf(const std::function<bool(const Observer &)> &pred)
    {
        QMutexLocker lock(&mutex);
        std::erase_if(observers, [&](const std::shared_ptr<Observer> &o) {
            if (!pred(*o)) {
                return false;
            }
            o->alive = false;
            return true;
        });
    }
};

NotificationCenter::NotificationCenter() : d(new Private) {}

NotificationCenter::~NotificationCenter()
{
    delete d;
}

NotificationCenter &NotificationCenter::shared()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const void *sender,
                                                          Callback callback)
{
    return addObserver(nullptr, name, sender, std::move(callback));
}

NotificationCenter::Token NotificationCenter::addObserver(const void *owner, const QString &name,
                                                          const void *sender, Callback callback)
{
    Q_ASSERT_X(t_scoped || d->onHomeThread(), "NotificationCenter::addObserver",
               "main thread only");
    if (!callback) {
        return 0;
    }
    auto o = std::make_shared<Observer>();
    o->thread = t_scoped ? QThread::currentThread() : nullptr;
    o->owner = owner;
    o->name = name;
    o->sender = sender;
    o->callback = std::move(callback);
    QMutexLocker lock(&d->mutex);
    o->token = ++d->lastToken;
    d->observers.push_back(o);
    return o->token;
}

void NotificationCenter::removeObserver(Token token)
{
    Q_ASSERT_X(t_scoped || d->onHomeThread(), "NotificationCenter::removeObserver",
               "main thread only");
    if (token == 0) {
        return;
    }
    d->removeIf([token](const Observer &o) { return o.token == token; });
}

void NotificationCenter::removeObserversOwnedBy(const void *owner)
{
    Q_ASSERT_X(t_scoped || d->onHomeThread(), "NotificationCenter::removeObserversOwnedBy",
               "main thread only");
    if (!owner) {
        return; // observers added without an owner are removed by token only
    }
    d->removeIf([owner](const Observer &o) { return o.owner == owner; });
}

NotificationCenter::ThreadScope::ThreadScope() : m_outer(t_scoped)
{
    t_scoped = !shared().d->onHomeThread();
}

NotificationCenter::ThreadScope::~ThreadScope()
{
    if (t_scoped && !m_outer) {
        QThread *self = QThread::currentThread();
        shared().d->removeIf([self](const Observer &o) { return o.thread == self; });
    }
    t_scoped = m_outer;
}

bool NotificationCenter::isThreadScoped()
{
    return t_scoped;
}

void NotificationCenter::post(const Notification &n)
{
    QThread *const scope = t_scoped ? QThread::currentThread() : nullptr;
    if (!scope && !d->onHomeThread()) {
        Q_ASSERT_X(false, "NotificationCenter::post", "main thread only");
        if (auto *app = QCoreApplication::instance()) {
            std::weak_ptr<int> guard = d->lifeline;
            QMetaObject::invokeMethod(
                app,
                [this, guard, n] {
                    if (!guard.expired()) {
                        post(n);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
    }

    // Take the matching observers first: observers added during delivery wait for the next
    // post, and removed ones are skipped through their `alive` flag.
    std::vector<std::shared_ptr<Observer>> matching;
    {
        QMutexLocker lock(&d->mutex);
        for (const auto &o : d->observers) {
            if (o->thread == scope && o->matches(n)) {
                matching.push_back(o);
            }
        }
    }
    for (const auto &o : matching) {
        if (o->alive) {
            o->callback(n);
        }
    }
}

void NotificationCenter::post(const QString &name, const void *sender, const QVariant &object,
                              const QVariantMap &userInfo)
{
    post(Notification{name, sender, object, userInfo});
}

} // namespace lw
