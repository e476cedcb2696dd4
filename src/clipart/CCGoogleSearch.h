#pragma once
// CCGoogleSearch: the web image-search client. It asks the search service for pictures that
// match the search words, a page of 8 results at a time (start 0, 8, 16, ...), reads the JSON
// answer ({"responseData": {"results": [...]}}) and makes one CCGoogleSearchItem per result;
// each item fetches its thumbnail at once and, when it has arrived, the client hands the item to
// its owner's add action. A search ends after 64 results or at the first page with fewer than 8;
// a failed page ends it with the results so far. No errors are shown.
//
// The service is the setting "ImageSearchHost" (none by default: then the owner sends searches
// to the user's browser instead). Only https is spoken; plain http only to the loopback address
// (local test servers). Every address an answer names is held to the same rule, also after
// redirects. Answers are capped in size, pages at 8 results, the search at 64.
// Main thread only; transfers run on the event loop (HttpFetch).

#include "HttpFetch.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace lw {

class CCGoogleSearch;

class CCGoogleSearchItem : public QObject
{
public:
    // Addresses are made from the first two strings when they are given.
    CCGoogleSearchItem(const QString &thumbnail, const QString &image, const QString &webSite,
                       const QString &content, const QString &title, QObject *parent = nullptr);

    // Fetches the thumbnail; a missing or refused address is never fetched (nor reported).
    void startLoading();
    void stopLoading();
    bool isLoading() const { return m_fetch.isRunning(); }

    QUrl urlThumbnail() const { return m_urlThumbnail; }
    QUrl urlImage() const { return m_urlImage; }
    QString getWebSite() const { return m_strWebSite; }
    QString content() const { return _content; }
    QString title() const { return _title; }
    QByteArray getData() const { return m_receivedData; }
    CCGoogleSearch *delegate() const { return m_delegate; }
    void setDelegate(CCGoogleSearch *delegate) { m_delegate = delegate; }

private:
    QUrl m_urlThumbnail;
    QUrl m_urlImage;
    QString m_strWebSite;
    QPointer<CCGoogleSearch> m_delegate;
    QString _content;
    QString _title;
    HttpFetch m_fetch;
    QByteArray m_receivedData;
};

class CCGoogleSearch : public QObject
{
public:
    using Action = std::function<void(CCGoogleSearch *, CCGoogleSearchItem *)>;

    static constexpr int kResultsPerPage = 8;
    static constexpr int kMaxResults = 64;
    static constexpr qint64 kMaxPageBytes = 1024 * 1024;
    static constexpr qint64 kMaxThumbnailBytes = 4 * 1024 * 1024;
    static constexpr int kTimeoutMs = 60000;

    explicit CCGoogleSearch(QObject *parent = nullptr);
    ~CCGoogleSearch() override;

    // The service's address from the setting "ImageSearchHost" ("host[:port]" means https, or a
    // full "https://host" address); empty when unset or not allowed.
    static QUrl searchHost();
    // https with a host, or http to the loopback address.
    static bool isAllowedAddress(const QUrl &url);
    // The page request: "/ajax/services/search/images?v=1.0&rsz=8&start=N&q=WORDS" on `host`,
    // the words percent-escaped as UTF-8 so that they always stay the one value of "q".
    static QUrl pageUrl(const QUrl &host, const QString &words, int start);

    // The service this client asks; defaults to searchHost().
    void setHost(const QUrl &host) { m_host = host; }
    QUrl host() const { return m_host; }

    void setTarget(QObject *target) { m_target = target; }
    void setAddAction(Action action) { m_addAction = std::move(action); }
    // Recorded for the owner; the client performs neither.
    void setClearAction(Action action) { m_clearAction = std::move(action); }
    void setStopAction(Action action) { m_stopAction = std::move(action); }

    QString searchString() const { return _searchString; }
    // A different text drops the results and starts again at index 0; a running page request
    // goes on.
    void setSearchString(const QString &words);

    // Starts the next page request unless one runs, 64 results are held or no allowed service
    // is set. True when a request started.
    bool feachNextTuples();
    // Only while a page request runs: cancels it and every thumbnail still loading.
    void stop();

    int itemCount() const { return int(m_parsedHTML.size()); }
    unsigned current() const { return m_current; }
    bool inUse() const { return m_inUse; }
    QList<CCGoogleSearchItem *> parsedItems() const;

    // An item's thumbnail arrived: the owner's add action gets it.
    void thumbnailDidFinishLoading(CCGoogleSearchItem *item);

private:
    void pageFinished(const HttpFetch::Result &result);

    std::vector<std::unique_ptr<CCGoogleSearchItem>> m_parsedHTML;
    unsigned m_current = 0;
    Action m_clearAction;
    Action m_addAction;
    Action m_stopAction;
    QPointer<QObject> m_target;
    bool m_inUse = false;
    std::unique_ptr<HttpFetch> m_URLConnection;
    QString _searchString;
    QUrl m_host;
};

} // namespace lw
