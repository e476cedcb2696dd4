#pragma once
// What the desktop-books module (desktop-books.so) and its loader, DesktopAddressBooks, share:
// one C entry point that fills a table of plain functions. Only Qt's value types cross, which
// both sides take from the same Qt; nothing of our own libraries is in the module.

#include <QByteArray>
#include <QString>

#include <cstddef>

extern "C" {

// Raised whenever a function's meaning or the table's layout changes.
#define LW_DESKTOP_BOOKS_MODULE_VERSION 1
#define LW_DESKTOP_BOOKS_ENTRY "lw_desktop_books_module"

struct LwDesktopBooksTable {
    // The registry owns its name on the session bus.
    bool (*available)();
    // Each enabled book in turn through `book`; `stop` is asked before each.
    void (*read)(void *context, bool (*stop)(void *context),
                 void (*book)(void *context, const QString &uid, const QString &name,
                              const QByteArray &cards));
    // The contact replaced in its book; false with `*error` set when not.
    bool (*save)(const QString &bookUid, const QString &contactUid, const QByteArray &card,
                 QString *error);
    // Follows the books on a thread of its own until `unwatch`, calling `changed` there.
    // Null when there is nothing to follow.
    void *(*watch)(void (*changed)(void *context), void *context);
    void (*unwatch)(void *watcher);
};

// Fills `table` when `size` is the size of the table it knows; answers its version either way.
typedef int (*LwDesktopBooksEntry)(LwDesktopBooksTable *table, std::size_t size);

} // extern "C"
