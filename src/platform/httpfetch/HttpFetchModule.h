#pragma once
// What the network module (http-fetch.so) and its loader, HttpFetch, share: one C entry point
// that fills a table of plain functions. Every call into Qt Network is in the module, so that
// Qt Network, libproxy and the Kerberos stack stay out of every start that downloads nothing.
// Only Qt's value types, QObject and opaque handles cross, which both sides take from the same
// Qt; nothing of our own libraries is in the module.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>

class QObject;

extern "C" {

// Raised whenever a function's meaning or the table's layout changes.
#define LW_HTTP_FETCH_MODULE_VERSION 1
#define LW_HTTP_FETCH_ENTRY "lw_http_fetch_module"

struct LwHttpFetchOptions {
    qint64 maxBytes;
    int timeoutMs;
    int maxRedirects;
};

struct LwHttpFetchResult {
    bool ok;
    QByteArray data;
    QString error; // empty when ok
    int httpStatus;
    QString contentType;
    QUrl url; // the address that answered, after redirects
};

struct LwHttpFetchTable {
    // A transfer object living on `owner`'s thread (a child of `owner`), idle until started.
    void *(*create)(QObject *owner);
    // Aborts a running transfer without calling back and frees the object.
    void (*destroy)(void *transfer);
    // GETs `url` (an http or https address); `done` is called once, on the owner's thread,
    // unless the transfer is cancelled or destroyed first. `done` is the transfer's last act,
    // so it may destroy the transfer. False (and no call) while a transfer runs.
    bool (*start)(void *transfer, const QUrl &url, const LwHttpFetchOptions *options,
                  void (*done)(void *context, const LwHttpFetchResult *result), void *context);
    // Aborts a running transfer without calling back.
    void (*cancel)(void *transfer);
    // `host` (as QUrl::host() gives it) is a literal address of this machine's loopback.
    bool (*isLoopbackHost)(const QString &host);
};

// Fills `table` when `size` is the size of the table it knows; answers its version either way.
typedef int (*LwHttpFetchEntry)(LwHttpFetchTable *table, std::size_t size);

} // extern "C"

// The addresses a transfer may start at or be redirected to: absolute http or https with a
// host. Shared, so that HttpFetch and the module judge every hop alike.
inline bool lwIsFetchableUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
