#pragma once
// The desktop's own address books: those of Evolution Data Server, which GNOME's programs keep
// their contacts in, read through libebook. They count only while the server's registry runs
// on the session bus (it is never started from here), and only when the program was built with
// libebook; otherwise there are none and nothing else changes.
//
// Every call blocks on the server and may come from any thread; AddressBook calls them on its
// reading thread.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace lw {

class DesktopAddressBooks
{
public:
    struct Book {
        QString uid;      // the server's id of the book
        QString name;     // its display name
        QByteArray cards; // its contacts as vCard 3.0 texts, one after the other
    };

    // Built with libebook and the registry owns its name on the session bus.
    static bool available();
    // Every enabled address book with its contacts; none when not available.
    static QList<Book> read(const std::stop_token &stop = {});
    // Replaces the contact `contactUid` of book `bookUid` by `card` (one vCard). False, with a
    // message, when the book is gone or refuses it.
    static bool save(const QString &bookUid, const QString &contactUid, const QByteArray &card,
                     QString *errorMessage);

    // Follows the books and the list of books while it lives: `changed` runs on a thread of
    // the watcher's own after any contact or book was added, changed or removed. Does nothing
    // when not available at its start.
    class Watcher
    {
    public:
        explicit Watcher(std::function<void()> changed);
        ~Watcher();
        Watcher(const Watcher &) = delete;
        Watcher &operator=(const Watcher &) = delete;

    private:
        struct Private;
        std::unique_ptr<Private> d;
    };
};

} // namespace lw
