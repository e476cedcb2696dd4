/*
 * Passes requests for the desktop's address books to a module loaded at run time, through the
 * table of functions it offers. Reading, watching and the availability test look for a session bus
 * before they ask for that table, and a null table means there is no module to call. The module
 * calls back through plain functions with an untyped pointer, so read and the Watcher hand over
 * their own state and cast it back. Built without libebook, the same interface answers with empty
 * results or an error.
 */
#include "DesktopAddressBooks.h"
#include "DesktopAddressBooksPrivate.h"

#include <QLoggingCategory>

#if LW_HAVE_EBOOK
#include "OwnModules.h"
#include "desktopbooks/DesktopBooksModule.h"

#endif

namespace lw {

#if LW_HAVE_EBOOK

namespace {

Q_LOGGING_CATEGORY(lcDesktopBooks, "lw.addressbook.desktop")

// The module is loaded once (OwnModules: never unloaded, its threads and GLib's types outlive
// any single caller).
OwnModules::Module<LwDesktopBooksTable> &booksModule()
{
    // A function-local static is built at the first call, and the language makes other threads
    // wait until that is done.
    static OwnModules::Module<LwDesktopBooksTable> module(
        "desktop-books.so", LW_DESKTOP_BOOKS_ENTRY, LW_DESKTOP_BOOKS_MODULE_VERSION,
        [](const QString &reason) {
            qCWarning(lcDesktopBooks).noquote() << "no desktop address books:" << reason;
        });
    return module;
}

// Every book is behind the session bus: without one (a headless run, a command-line merge)
// there is nothing the module could read or follow, and its libraries are not loaded for it.
bool hasSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

const LwDesktopBooksTable *booksModuleTable()
{
    return booksModule().table();
}

} // namespace

void setDesktopBooksModuleForTesting(const QString &path)
{
    booksModule().setPathForTesting(path);
}

bool DesktopAddressBooks::available()
{
    if (!hasSessionBus()) {
        return false;
    }
    const auto table = booksModuleTable();
    return table && table->available();
}

QList<DesktopAddressBooks::Book> DesktopAddressBooks::read(const std::stop_token &stop)
{
    // Lambdas without captures convert to function pointers, so the stop token and the list travel
    // behind the void pointer. This lives on the stack: the pointer is good only until table->read
    // returns.
    struct Reading {
        const std::stop_token &stop;
        QList<Book> books;
    } reading{stop, {}};
    if (!hasSessionBus()) {
        return {};
    }
    if (const auto table = booksModuleTable()) {
        table->read(
            &reading,
            [](void *r) { return static_cast<Reading *>(r)->stop.stop_requested(); },
            [](void *r, const QString &uid, const QString &name, const QByteArray &cards) {
                static_cast<Reading *>(r)->books.append(Book{uid, name, cards});
            });
    }
    // Being a member of a local, the list would be copied without the move.
    return std::move(reading.books);
}

bool DesktopAddressBooks::save(const QString &bookUid, const QString &contactUid,
                               const QByteArray &card, QString *errorMessage)
{
    if (const auto table = booksModuleTable()) {
        return table->save(bookUid, contactUid, card, errorMessage);
    }
    if (errorMessage) {
        *errorMessage = QStringLiteral("the desktop's address books are not installed with the program");
    }
    return false;
}

struct DesktopAddressBooks::Watcher::Private {
    std::function<void()> changed;
    void *watcher = nullptr;
    void (*unwatch)(void *) = nullptr;
};

DesktopAddressBooks::Watcher::Watcher(std::function<void()> changed) : d(new Private)
{
    // Set before watch is called, because the callback may run on another thread as soon as
    // watching starts.
    d->changed = std::move(changed);
    if (!hasSessionBus()) {
        return;
    }
    if (const auto table = booksModuleTable()) {
        // Kept beside the handle, so the destructor can end the watch without asking for the table
        // again.
        d->unwatch = table->unwatch;
        d->watcher = table->watch([](void *p) { static_cast<Private *>(p)->changed(); }, d.get());
    }
}

DesktopAddressBooks::Watcher::~Watcher()
{
    // Null when there was no bus, no table or no handle from watch. Unwatching comes before d is
    // destroyed, since the callback's pointer is the Private itself.
    if (d->watcher) {
        d->unwatch(d->watcher);
    }
}

#else // built without libebook: no desktop books

bool DesktopAddressBooks::available()
{
    return false;
}

QList<DesktopAddressBooks::Book> DesktopAddressBooks::read(const std::stop_token &)
{
    return {};
}

bool DesktopAddressBooks::save(const QString &, const QString &, const QByteArray &,
                               QString *errorMessage)
{
    if (errorMessage) {
        *errorMessage = QStringLiteral("built without the desktop's address books");
    }
    return false;
}

void setDesktopBooksModuleForTesting(const QString &) {}

// Empty but needed: unique_ptr can only delete a complete type, so this must stand before the
// destructor.
struct DesktopAddressBooks::Watcher::Private {};

DesktopAddressBooks::Watcher::Watcher(std::function<void()>) : d(new Private) {}

DesktopAddressBooks::Watcher::~Watcher() = default;

#endif

} // namespace lw
