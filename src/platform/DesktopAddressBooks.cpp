#include "DesktopAddressBooks.h"
#include "DesktopAddressBooksPrivate.h"

#include <QLoggingCategory>

#if LW_HAVE_EBOOK
#include "OwnModules.h"
#include "desktopbooks/DesktopBooksModule.h"

#include <mutex>
#include <optional>
#endif

namespace lw {

#if LW_HAVE_EBOOK

namespace {

Q_LOGGING_CATEGORY(lcDesktopBooks, "lw.addressbook.desktop")

// The module is loaded once (OwnModules: never unloaded, its threads and GLib's types outlive
// any single caller).
struct BooksModule {
    std::mutex mutex;
    bool tried = false;
    QString pathForTesting;
    std::optional<LwDesktopBooksTable> table;
};

BooksModule &booksModule()
{
    static BooksModule m;
    return m;
}

std::optional<LwDesktopBooksTable> loadBooksModule(const QString &path)
{
    QString reason;
    const auto entry = reinterpret_cast<LwDesktopBooksEntry>(
        OwnModules::entryAt(path, LW_DESKTOP_BOOKS_ENTRY, &reason));
    if (!entry) {
        qCWarning(lcDesktopBooks).noquote() << "no desktop address books:" << reason;
        return std::nullopt;
    }
    LwDesktopBooksTable table{};
    const int version = entry(&table, sizeof table);
    if (version != LW_DESKTOP_BOOKS_MODULE_VERSION) {
        qCWarning(lcDesktopBooks).noquote()
            << "no desktop address books:" << path << "is of version" << version << "instead of"
            << LW_DESKTOP_BOOKS_MODULE_VERSION;
        return std::nullopt;
    }
    if (!table.available || !table.read || !table.save || !table.watch || !table.unwatch) {
        qCWarning(lcDesktopBooks).noquote() << "no desktop address books:" << path
                                            << "lacks some of its functions";
        return std::nullopt;
    }
    return table;
}

// Every book is behind the session bus: without one (a headless run, a command-line merge)
// there is nothing the module could read or follow, and its libraries are not loaded for it.
bool hasSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

std::optional<LwDesktopBooksTable> booksModuleTable()
{
    BooksModule &m = booksModule();
    const std::lock_guard lock(m.mutex);
    if (!m.tried) {
        m.tried = true;
        m.table = loadBooksModule(m.pathForTesting.isEmpty()
                                      ? OwnModules::path(QStringLiteral("desktop-books.so"))
                                      : m.pathForTesting);
    }
    return m.table;
}

} // namespace

void setDesktopBooksModuleForTesting(const QString &path)
{
    BooksModule &m = booksModule();
    const std::lock_guard lock(m.mutex);
    m.pathForTesting = path;
    m.tried = false;
    m.table.reset();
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
    d->changed = std::move(changed);
    if (!hasSessionBus()) {
        return;
    }
    if (const auto table = booksModuleTable()) {
        d->unwatch = table->unwatch;
        d->watcher = table->watch([](void *p) { static_cast<Private *>(p)->changed(); }, d.get());
    }
}

DesktopAddressBooks::Watcher::~Watcher()
{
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

struct DesktopAddressBooks::Watcher::Private {};

DesktopAddressBooks::Watcher::Watcher(std::function<void()>) : d(new Private) {}

DesktopAddressBooks::Watcher::~Watcher() = default;

#endif

} // namespace lw
