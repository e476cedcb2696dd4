#pragma once
// Process-wide broadcast of named notices. An observer registers a callback for a name (or all
// names, with an empty name) and optionally one sender (nullptr: any sender); `post` calls the
// matching callbacks at once, in registration order, on the calling thread. Observers are
// removed by the token `addObserver` answers; removing one during delivery is safe.
// Main thread only (debug builds assert); a post from another thread is handed to the main
// thread in release builds rather than run there.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace lw {

struct Notification {
    QString name;
    const void *sender = nullptr; // identity only, never dereferenced
    QVariant object;              // an optional value that goes with the notice
    QVariantMap userInfo;
};

class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification &)>;
    using Token = quint64;

    static NotificationCenter &shared();

    // While one lives on a thread other than the main one, that thread keeps to itself: its
    // posts reach, at once, only the observers added on it (and posts from elsewhere never
    // reach those). Threads that work on objects of their own (print workers with their
    // document copies) hold one, so nothing of theirs reaches the main thread's observers.
    class ThreadScope
    {
    public:
        ThreadScope();
        ~ThreadScope();
        ThreadScope(const ThreadScope &) = delete;
        ThreadScope &operator=(const ThreadScope &) = delete;

    private:
        bool m_outer;
    };
    // Whether the calling thread holds a ThreadScope.
    static bool isThreadScoped();

    Token addObserver(const QString &name, const void *sender, Callback callback);
    void removeObserver(Token token);
    // Removes every observation registered with this owner tag (see addObserver overload).
    void removeObserversOwnedBy(const void *owner);
    Token addObserver(const void *owner, const QString &name, const void *sender, Callback callback);

    void post(const Notification &n);
    void post(const QString &name, const void *sender = nullptr, const QVariant &object = {},
              const QVariantMap &userInfo = {});

private:
    struct Private;
    Private *d = nullptr;
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;
};

} // namespace lw
