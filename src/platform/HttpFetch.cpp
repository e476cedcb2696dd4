#include "HttpFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace lw {

HttpFetch::HttpFetch(QObject *parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("The server did not answer in time.")); });
}

HttpFetch::~HttpFetch()
{
    m_callback = nullptr;
    dropReply();
}

bool HttpFetch::isFetchable(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool HttpFetch::start(const QUrl &url, Callback callback, const Options &options)
{
    if (m_reply || !isFetchable(url)) {
        return false;
    }
    m_options = options;
    m_callback = std::move(callback);
    m_data.clear();
    m_redirects = 0;

    auto *manager = findChild<QNetworkAccessManager *>();
    if (!manager) {
        manager = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(url);
    // Qt follows redirects within http and https (never from https down to http); every hop is
    // checked again in onRedirected.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(std::max(0, options.maxRedirects));
    m_reply = manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpFetch::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpFetch::onRedirected);
    connect(m_reply, &QNetworkReply::finished, this, &HttpFetch::onFinished);
    m_timer->start(std::max(1, options.timeoutMs));
    return true;
}

void HttpFetch::cancel()
{
    m_callback = nullptr;
    dropReply();
}

void HttpFetch::dropReply()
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

void HttpFetch::onMetaData()
{
    if (!m_reply) {
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_options.maxBytes) {
        fail(QStringLiteral("The download is larger than %1 bytes.").arg(m_options.maxBytes));
    }
}

void HttpFetch::onReadyRead()
{
    if (!m_reply) {
        return;
    }
    m_data += m_reply->readAll();
    if (m_data.size() > m_options.maxBytes) {
        fail(QStringLiteral("The download is larger than %1 bytes.").arg(m_options.maxBytes));
    }
}

void HttpFetch::onRedirected(const QUrl &url)
{
    if (!m_reply) {
        return;
    }
    ++m_redirects;
    if (!isFetchable(url)) {
        fail(QStringLiteral("Redirected to an address that is not http or https."));
        return;
    }
    if (m_redirects > m_options.maxRedirects) {
        fail(QStringLiteral("Too many redirects."));
        return;
    }
    m_data.clear();
}

void HttpFetch::onFinished()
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
        fail(QStringLiteral("The download is larger than %1 bytes.").arg(m_options.maxBytes));
        return;
    }
    Result result;
    result.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
    result.url = m_reply->url();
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

void HttpFetch::fail(const QString &error)
{
    Result result;
    result.error = error;
    if (m_reply) {
        result.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.url = m_reply->url();
    }
    complete(std::move(result));
}

void HttpFetch::complete(Result result)
{
    dropReply();
    m_data.clear();
    const Callback callback = std::move(m_callback);
    m_callback = nullptr;
    // Last statement: the callback may destroy this fetch.
    if (callback) {
        callback(result);
    }
}

} // namespace lw
