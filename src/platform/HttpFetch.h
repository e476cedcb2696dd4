#pragma once
// HttpFetch: one HTTP(S) GET whose answer arrives through a callback on the thread that
// started it (the main thread's event loop). Only http and https addresses are fetched, also
// after redirects; the body is capped in size, the whole transfer is bounded in time and the
// number of redirects is bounded. A status other than 2xx is a failure.
//
// Ownership: the fetch owns its transfer. Destroying the fetch or calling cancel() aborts a
// running transfer without calling back. The callback is the last thing a fetch does, so the
// callback may destroy the fetch.
//
// Qt Network is not linked into the program: the transfers run in our module http-fetch.so
// (httpfetch/), loaded at the first start() of the run. Without a usable module every started
// fetch fails, from the event loop as a network failure does, with a message saying so.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QTimer;
struct LwHttpFetchResult;
struct LwHttpFetchTable;

namespace lw {

class HttpFetch : public QObject
{
public:
    struct Options {
        qint64 maxBytes = 32LL * 1024 * 1024;
        int timeoutMs = 60000;
        int maxRedirects = 5;
    };

    struct Result {
        bool ok = false;
        QByteArray data;
        QString error; // empty when ok
        int httpStatus = 0;
        QString contentType;
        QUrl url; // the address that answered, after redirects
    };

    using Callback = std::function<void(const Result &)>;

    explicit HttpFetch(QObject *parent = nullptr);
    ~HttpFetch() override;

    // Starts the transfer; false (and no callback) for an address that is not http or https,
    // or while another transfer of this fetch runs.
    bool start(const QUrl &url, Callback callback, const Options &options);
    bool start(const QUrl &url, Callback callback) { return start(url, std::move(callback), {}); }
    void cancel();
    bool isRunning() const { return m_running; }

    // An absolute http or https address with a host.
    static bool isFetchable(const QUrl &url);
    // A fetchable address whose transfer is encrypted (https) or stays on this machine (http
    // to a loopback address literal such as 127.0.0.1 or [::1]; a name like localhost is not).
    static bool isHttpsOrLoopbackHttp(const QUrl &url);

private:
    static void transferDone(void *context, const LwHttpFetchResult *result);
    void complete(Result result);

    Callback m_callback;
    const LwHttpFetchTable *m_module = nullptr; // the table m_transfer came from
    void *m_transfer = nullptr;
    QTimer *m_failure = nullptr; // without a module: the failure, from the event loop
    QUrl m_url;
    bool m_running = false;
};

} // namespace lw
