// The network module: HttpFetch's transfers over QNetworkAccessManager, and the one address
// question the program asks Qt Network. Loaded by HttpFetch the first time it is needed.
#include "HttpFetchModule.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Downloads one address at a time into memory and reports the outcome through a plain callback.
// start() sends the request and arms a timer; the reply's signals then collect the body and check
// its size and every redirect. Success, failure and timeout all meet in complete(), which drops
// the reply before it calls back. A null m_reply means idle, so late signals are ignored and the
// object can be started again. The functions after the class wrap it for the module's table.
class Transfer : public QObject
{
public:
    explicit Transfer(QObject *owner) : QObject(owner)
    {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this,
                [this] { fail(QStringLiteral("The server did not answer in time.")); });
    }

    // The callback is cleared first, so a transfer destroyed while running ends without a call.
    ~Transfer() override
    {
        m_done = nullptr;
        dropReply();
    }

    bool start(const QUrl &url, const LwHttpFetchOptions &options,
               void (*done)(void *, const LwHttpFetchResult *), void *context)
    {
        if (m_reply || !lwIsFetchableUrl(url)) {
            return false;
        }
        m_options = options;
        m_done = done;
        m_context = context;
        m_data.clear();
        m_redirects = 0;

        // Made on the first start and kept for later ones.
        if (!m_manager) {
            m_manager = new QNetworkAccessManager(this);
        }
        QNetworkRequest request(url);
        // Qt follows redirects within http and https (never from https down to http); every
        // hop is checked again in onRedirected.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(std::max(0, options.maxRedirects));
        m_reply = m_manager->get(request);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Transfer::onMetaData);
        connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::onReadyRead);
        connect(m_reply, &QNetworkReply::redirected, this, &Transfer::onRedirected);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::onFinished);
        // Progress and redirects do not restart it, so it limits the transfer as a whole. A
        // timeout of 0 or less becomes 1 ms.
        m_timer->start(std::max(1, options.timeoutMs));
        return true;
    }

    void cancel()
    {
        m_done = nullptr;
        dropReply();
    }

private:
    QString tooLarge() const
    {
        return QStringLiteral("The download is larger than %1 bytes.").arg(m_options.maxBytes);
    }

    // The order matters: abort() makes the reply emit finished, so the member is cleared and the
    // signals are disconnected before it. The reply may be the very sender of the signal being
    // handled, hence deleteLater.
    void dropReply()
    {
        m_timer->stop();
        if (!m_reply) {
            return;
        }
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    // Stops an oversized download by its declared length, before the body is collected. Without a
    // declared length only the counting of received bytes applies.
    void onMetaData()
    {
        if (!m_reply) {
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_options.maxBytes) {
            fail(tooLarge());
        }
    }

    void onReadyRead()
    {
        if (!m_reply) {
            return;
        }
        m_data += m_reply->readAll();
        // Exactly maxBytes still passes: with a limit of 1000, 1000 bytes are accepted and 1001
        // fail.
        if (m_data.size() > m_options.maxBytes) {
            fail(tooLarge());
        }
    }

    void onRedirected(const QUrl &url)
    {
        if (!m_reply) {
            return;
        }
        ++m_redirects;
        if (!lwIsFetchableUrl(url)) {
            fail(QStringLiteral("Redirected to an address that is not http or https."));
            return;
        }
        // With maxRedirects at 2, the third redirect fails.
        if (m_redirects > m_options.maxRedirects) {
            fail(QStringLiteral("Too many redirects."));
            return;
        }
        // What the redirecting answer sent as its body does not belong to the result.
        m_data.clear();
    }

    void onFinished()
    {
        if (!m_reply) {
            return;
        }
        if (m_reply->error() != QNetworkReply::NoError) {
            fail(m_reply->errorString());
            return;
        }
        m_data += m_reply->readAll();
        if (m_data.size() > m_options.maxBytes) {
            fail(tooLarge());
            return;
        }
        LwHttpFetchResult result{};
        result.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
        result.url = m_reply->url();
        // Qt reports 4xx and 5xx answers as errors, handled above; this catches other statuses
        // outside 200 to 299. Their body is not handed on.
        if (result.httpStatus < 200 || result.httpStatus > 299) {
            result.error = QStringLiteral("The server answered %1.").arg(result.httpStatus);
            complete(std::move(result));
            return;
        }
        result.ok = true;
        result.data = std::move(m_data);
        m_data.clear();
        complete(std::move(result));
    }

    // Status and address are read here because complete() drops the reply.
    void fail(const QString &error)
    {
        LwHttpFetchResult result{};
        result.error = error;
        if (m_reply) {
            result.httpStatus =
                m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.url = m_reply->url();
        }
        complete(std::move(result));
    }

    void complete(LwHttpFetchResult result)
    {
        dropReply();
        m_data.clear();
        // Both are taken out of the members before the call, so `done` runs at most once per start
        // and may itself start the transfer again.
        const auto done = std::exchange(m_done, nullptr);
        void *const context = std::exchange(m_context, nullptr);
        // Last statement: the caller may destroy this transfer from `done`.
        if (done) {
            done(context, &result);
        }
    }

    LwHttpFetchOptions m_options{};
    void (*m_done)(void *, const LwHttpFetchResult *) = nullptr;
    void *m_context = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_timer = nullptr;
    QByteArray m_data;
    int m_redirects = 0;
};

void *create(QObject *owner)
{
    return new Transfer(owner);
}

void destroy(void *transfer)
{
    delete static_cast<Transfer *>(transfer);
}

bool start(void *transfer, const QUrl &url, const LwHttpFetchOptions *options,
           void (*done)(void *, const LwHttpFetchResult *), void *context)
{
    return transfer && options &&
           static_cast<Transfer *>(transfer)->start(url, *options, done, context);
}

void cancel(void *transfer)
{
    if (transfer) {
        static_cast<Transfer *>(transfer)->cancel();
    }
}

bool isLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lw_http_fetch_module(
    LwHttpFetchTable *table, std::size_t size)
{
    if (table && size == sizeof(LwHttpFetchTable)) {
        *table = LwHttpFetchTable{&create, &destroy, &start, &cancel, &isLoopbackHost};
    }
    return LW_HTTP_FETCH_MODULE_VERSION;
}
