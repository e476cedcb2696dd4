#pragma once
// HttpFetch: one HTTP(S) GET whose answer arrives through a callback on the thread that
// started it (the main thread's event loop). Only http and https addresses are fetched, also
// after redirects; the body is capped in size, the whole transfer is bounded in time and the
// number of redirects is bounded. A status other than 2xx is a failure.
//
// Ownership: the fetch owns its reply. Destroying the fetch or calling cancel() aborts a
// running transfer without calling back. The callback is the last thing a fetch does, so the
// callback may destroy the fetch.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QTimer;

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
    bool isRunning() const { return m_reply != nullptr; }

    // An absolute http or https address with a host.
    static bool isFetchable(const QUrl &url);

private:
    void onMetaData();
    void onReadyRead();
    void onRedirected(const QUrl &url);
    void onFinished();
    void fail(const QString &error);
    void complete(Result result);
    void dropReply();

    Options m_options;
    Callback m_callback;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_timer = nullptr;
    QByteArray m_data;
    int m_redirects = 0;
};

} // namespace lw
