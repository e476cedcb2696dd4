/*
 * Runs a paged image search and collects its results as items. feachNextTuples requests one page;
 * pageFinished turns the answer into items, starts their thumbnails and requests the next page if
 * this one was full. Thumbnails arrive independently and reach the owner through
 * thumbnailDidFinishLoading. m_current is both the number of results taken and the start index of
 * the next page, and m_inUse keeps page requests from overlapping.
 */
#include "CCGoogleSearch.h"

#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lw {

namespace {

const QString kHostKey = QStringLiteral("ImageSearchHost");

HttpFetch::Options options(qint64 maxBytes)
{
    HttpFetch::Options o;
    o.maxBytes = maxBytes;
    o.timeoutMs = CCGoogleSearch::kTimeoutMs;
    return o;
}

// Text that does not parse strictly becomes an empty address, the same as no address at all.
QUrl addressOf(const QString &text)
{
    if (text.isEmpty()) {
        return {};
    }
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

} // namespace

// ---- CCGoogleSearchItem

CCGoogleSearchItem::CCGoogleSearchItem(const QString &thumbnail, const QString &image,
                                       const QString &webSite, const QString &content,
                                       const QString &title, QObject *parent)
    : QObject(parent), m_urlThumbnail(addressOf(thumbnail)), m_urlImage(addressOf(image)),
      m_strWebSite(webSite), _content(content), _title(title)
{
}

void CCGoogleSearchItem::startLoading()
{
    if (!CCGoogleSearch::isAllowedAddress(m_urlThumbnail)) {
        return;
    }
    m_receivedData.clear();
    m_fetch.start(
        m_urlThumbnail,
        [this](const HttpFetch::Result &result) {
            // A redirect may not lead to an address the first one could not have been.
            if (!result.ok || !CCGoogleSearch::isAllowedAddress(result.url)) {
                return;
            }
            // Stored before the delegate is told, because the owner reads it through getData. A
            // failed fetch leaves the data empty and tells nobody.
            m_receivedData = result.data;
            if (m_delegate) {
                m_delegate->thumbnailDidFinishLoading(this);
            }
        },
        options(CCGoogleSearch::kMaxThumbnailBytes));
}

void CCGoogleSearchItem::stopLoading()
{
    m_fetch.cancel();
}

// ---- CCGoogleSearch

CCGoogleSearch::CCGoogleSearch(QObject *parent) : QObject(parent), m_host(searchHost())
{
}

CCGoogleSearch::~CCGoogleSearch() = default;

QUrl CCGoogleSearch::searchHost()
{
    // The constructor reads this once, so a later change of the setting does not reach an existing
    // client.
    const QString text = UserDefaults::shared().object(kHostKey).toString().trimmed();
    if (text.isEmpty()) {
        return {};
    }
    // Without a scheme in front, a host followed by a port would have its name parsed as the
    // scheme.
    const QUrl url = text.contains(QStringLiteral("://"))
                         ? QUrl(text, QUrl::StrictMode)
                         : QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
    return isAllowedAddress(url) ? url : QUrl();
}

bool CCGoogleSearch::isAllowedAddress(const QUrl &url)
{
    // Plain http only to this machine (local test servers): nothing leaves it unencrypted.
    return HttpFetch::isHttpsOrLoopbackHttp(url);
}

QUrl CCGoogleSearch::pageUrl(const QUrl &host, const QString &words, int start)
{
    QUrl url = host;
    url.setPath(QStringLiteral("/ajax/services/search/images"));
    // The words go in last: their escapes, such as the %20 of a space, would look like place
    // markers to a further arg call. Escaping & and = keeps them from adding parameters.
    const QString query = QStringLiteral("v=1.0&rsz=%1&start=%2&q=%3")
                              .arg(kResultsPerPage)
                              .arg(start)
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(words)));
    url.setQuery(query, QUrl::StrictMode);
    url.setFragment({});
    return url;
}

void CCGoogleSearch::setSearchString(const QString &words)
{
    // A null string compares equal to an empty one, so the second test lets null force a reset
    // even when no words are set.
    if (words == _searchString && !words.isNull()) {
        return;
    }
    _searchString = words;
    m_parsedHTML.clear();
    m_current = 0;
}

QList<CCGoogleSearchItem *> CCGoogleSearch::parsedItems() const
{
    QList<CCGoogleSearchItem *> items;
    for (const auto &item : m_parsedHTML) {
        items.append(item.get());
    }
    return items;
}

bool CCGoogleSearch::feachNextTuples()
{
    if (m_inUse || m_current >= unsigned(kMaxResults) || !isAllowedAddress(m_host)) {
        return false;
    }
    // The previous page's fetch may be the one calling back now: it goes when the event loop
    // is next free.
    if (m_URLConnection) {
        m_URLConnection.release()->deleteLater();
    }
    m_URLConnection = std::make_unique<HttpFetch>();
    m_inUse = m_URLConnection->start(
        pageUrl(m_host, _searchString, int(m_current)),
        [this](const HttpFetch::Result &result) { pageFinished(result); },
        options(kMaxPageBytes));
    return m_inUse;
}

void CCGoogleSearch::stop()
{
    if (!m_inUse) {
        return;
    }
    if (m_URLConnection) {
        m_URLConnection->cancel();
    }
    for (const auto &item : m_parsedHTML) {
        item->stopLoading();
    }
    m_inUse = false;
}

void CCGoogleSearch::thumbnailDidFinishLoading(CCGoogleSearchItem *item)
{
    // The target is not called itself. It is a guarded pointer that turns null when the owner is
    // destroyed, which stops the action from running.
    if (m_addAction && m_target) {
        m_addAction(this, item);
    }
}

void CCGoogleSearch::pageFinished(const HttpFetch::Result &result)
{
    QJsonArray results;
    if (result.ok && isAllowedAddress(result.url)) {
        const QJsonDocument answer = QJsonDocument::fromJson(result.data);
        // A missing or mistyped key gives an empty value at each step, so a malformed answer ends
        // the search like a failed one, with no results taken.
        results = answer.object()
                      .value(QStringLiteral("responseData"))
                      .toObject()
                      .value(QStringLiteral("results"))
                      .toArray();
    }
    // No more than the page asked for, and never past the cap of the search.
    int taken = 0;
    for (const QJsonValue &value : results) {
        if (taken == kResultsPerPage || m_current >= unsigned(kMaxResults)) {
            break;
        }
        ++taken;
        const QJsonObject r = value.toObject();
        auto item = std::make_unique<CCGoogleSearchItem>(
            r.value(QStringLiteral("tbUrl")).toString(), r.value(QStringLiteral("url")).toString(),
            r.value(QStringLiteral("originalContextUrl")).toString(),
            r.value(QStringLiteral("contentNoFormatting")).toString(),
            r.value(QStringLiteral("titleNoFormatting")).toString());
        item->setDelegate(this);
        CCGoogleSearchItem *started = item.get();
        // The list owns the item before its fetch starts; the raw pointer is taken first because
        // the move empties item.
        m_parsedHTML.push_back(std::move(item));
        ++m_current;
        started->startLoading();
    }
    // Must be cleared first, since feachNextTuples refuses while it is set. Full pages start at 0,
    // 8 and so on up to 56; after that one m_current is 64 and the search ends.
    m_inUse = false;
    if (m_current <= unsigned(kMaxResults - 1) && taken > kResultsPerPage - 1) {
        feachNextTuples();
    }
}

} // namespace lw
