#include "HttpFetch.h"
#include "HttpFetchPrivate.h"

#include "OwnModules.h"
#include "httpfetch/HttpFetchModule.h"

#include <QLoggingCategory>
#include <QTimer>

namespace lw {

namespace {

Q_LOGGING_CATEGORY(lcHttpFetch, "lw.http")

OwnModules::Module<LwHttpFetchTable> &fetchModule()
{
    static OwnModules::Module<LwHttpFetchTable> module(
        "http-fetch.so", LW_HTTP_FETCH_ENTRY, LW_HTTP_FETCH_MODULE_VERSION,
        [](const QString &reason) { qCWarning(lcHttpFetch).noquote() << "no downloads:" << reason; });
    return module;
}

// Every table loaded stays (OwnModules::Module), so that a fetch always goes back to the
// functions that made its transfer.
const LwHttpFetchTable *fetchModuleTable()
{
    return fetchModule().table();
}

} // namespace

void setHttpFetchModuleForTesting(const QString &path)
{
    fetchModule().setPathForTesting(path);
}

HttpFetch::HttpFetch(QObject *parent) : QObject(parent)
{
    m_failure = new QTimer(this);
    m_failure->setSingleShot(true);
    connect(m_failure, &QTimer::timeout, this, [this] {
        m_running = false;
        Result result;
        result.error = QStringLiteral("Nothing can be downloaded: the program's network module "
                                      "(%1) is missing or belongs to another version.")
                           .arg(fetchModule().fileName());
        result.url = m_url;
        complete(std::move(result));
    });
}

HttpFetch::~HttpFetch()
{
    m_callback = nullptr;
    if (m_transfer) {
        m_module->destroy(m_transfer);
    }
}

bool HttpFetch::isFetchable(const QUrl &url)
{
    return lwIsFetchableUrl(url);
}

bool HttpFetch::isHttpsOrLoopbackHttp(const QUrl &url)
{
    if (!isFetchable(url)) {
        return false;
    }
    if (url.scheme().toLower() == QLatin1String("https")) {
        return true;
    }
    // Only an http address asks the module: without one nothing goes out unencrypted.
    const LwHttpFetchTable *module = fetchModuleTable();
    return module && module->isLoopbackHost(url.host());
}

bool HttpFetch::start(const QUrl &url, Callback callback, const Options &options)
{
    if (m_running || !isFetchable(url)) {
        return false;
    }
    m_url = url;
    const LwHttpFetchTable *module = fetchModuleTable();
    if (!module) {
        // Failed as a transfer fails, never inside start(): callers set their state after it.
        m_callback = std::move(callback);
        m_running = true;
        m_failure->start(0);
        return true;
    }
    if (m_transfer && m_module != module) {
        m_module->destroy(m_transfer);
        m_transfer = nullptr;
    }
    if (!m_transfer) {
        m_module = module;
        m_transfer = module->create(this);
    }
    const LwHttpFetchOptions transferOptions{options.maxBytes, options.timeoutMs,
                                             options.maxRedirects};
    m_callback = std::move(callback);
    if (!module->start(m_transfer, url, &transferOptions, &HttpFetch::transferDone, this)) {
        m_callback = nullptr;
        return false;
    }
    m_running = true;
    return true;
}

void HttpFetch::cancel()
{
    m_callback = nullptr;
    m_failure->stop();
    if (m_transfer) {
        m_module->cancel(m_transfer);
    }
    m_running = false;
}

void HttpFetch::transferDone(void *context, const LwHttpFetchResult *result)
{
    auto *self = static_cast<HttpFetch *>(context);
    self->m_running = false;
    Result r;
    r.ok = result->ok;
    r.data = result->data;
    r.error = result->error;
    r.httpStatus = result->httpStatus;
    r.contentType = result->contentType;
    r.url = result->url;
    self->complete(std::move(r));
}

void HttpFetch::complete(Result result)
{
    const Callback callback = std::move(m_callback);
    m_callback = nullptr;
    // Last statement: the callback may destroy this fetch.
    if (callback) {
        callback(result);
    }
}

} // namespace lw
