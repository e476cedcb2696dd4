// The web image-search client against a small HTTP server on the loopback address that each
// case starts and stops: pages of 8, the end of a search, the cap of 64 results, escaping of the
// words, answers that are not what was asked for, thumbnails and the address rule.

#include "CCGoogleSearch.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace lw;

namespace {

// Answers every GET with what `answer` gives for its path and query; keeps the request targets.
class SearchServer : public QObject
{
public:
    // read() works out the Content-Length from the body, so a case gives only the bytes and, for a
    // failure, a status other than 200.
    struct Reply {
        int status = 200;
        QByteArray body;
    };
    // Called once for each complete request from inside read(). While it is unset the server
    // answers 404 with an empty body.
    std::function<Reply(const QString &path, const QUrlQuery &query)> answer;
    QStringList requests; // "path?query" as sent

    // No port is given to listen(), so the system picks a free one and test runs do not collide.
    // base() reads the chosen port back, so it has a usable address only once listening has begun.
    SearchServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // the queue is empty.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                // deleteLater() puts off the deletion until control is back in the event loop, so
                // a socket that disconnects while read() is still working with it stays valid
                // there.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl base() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    // The start values of the page requests in order of arrival, kept as text. Thumbnail requests
    // are left out by the path prefix, since they mix with the pages in no fixed order.
    QStringList pageStarts() const
    {
        QStringList starts;
        for (const QString &r : requests) {
            if (r.startsWith(QLatin1String("/ajax/"))) {
                starts << QUrlQuery(r.section(QLatin1Char('?'), 1)).queryItemValue("start");
            }
        }
        return starts;
    }

private:
    // A request can arrive in several pieces, so the bytes gather per socket and nothing is
    // answered before the blank line that ends the headers. Each connection then gets one reply
    // and is closed.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        // The request line reads like "GET /thumb/0.png HTTP/1.1", so the second piece between
        // blanks is the target. value() gives an empty array instead of failing when there is no
        // such piece.
        const QByteArray target = buffer.split(' ').value(1);
        requests << QString::fromLatin1(target);
        const QUrl url(QString::fromLatin1(target));
        // The query is passed on still encoded, so that an escaped & or = inside a value is not
        // taken for a separator when QUrlQuery splits it.
        const Reply reply = answer ? answer(url.path(), QUrlQuery(url.query(QUrl::FullyEncoded)))
                                   : Reply{404, {}};
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: " +
                      QByteArray::number(reply.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + reply.body);
        // Bytes still waiting to be written are sent before the connection closes, so the reply is
        // not cut short.
        socket->disconnectFromHost();
        // Without this, a later socket allocated at the same address would start with the old
        // request's bytes. `buffer` refers to this entry and must not be used from here on.
        m_buffers.erase(socket);
    }

    QTcpServer m_server;
    std::map<QTcpSocket *, QByteArray> m_buffers;
};

// Results are numbered across the whole search, not within the page: start 8 and count 2 give
// "title 8" and "title 9". A test can therefore tell from an item which page it came from.
QByteArray page(const QUrl &base, int start, int count, bool withThumbnails = true)
{
    QJsonArray results;
    for (int i = 0; i < count; ++i) {
        QJsonObject r;
        const int n = start + i;
        if (withThumbnails) {
            // Thumbnails point back to the test server so they can really be fetched; the other
            // addresses are only compared as text.
            r["tbUrl"] = base.toString() + QStringLiteral("/thumb/%1.png").arg(n);
        }
        r["url"] = QStringLiteral("https://pictures.example/full/%1.jpg").arg(n);
        r["originalContextUrl"] = QStringLiteral("https://pictures.example/page/%1").arg(n);
        r["contentNoFormatting"] = QStringLiteral("picture %1").arg(n);
        r["titleNoFormatting"] = QStringLiteral("title %1").arg(n);
        results.append(r);
    }
    return QJsonDocument(QJsonObject{{"responseData", QJsonObject{{"results", results}}}})
        .toJson(QJsonDocument::Compact);
}

// A client on the server with an owner counting the thumbnails handed to it.
struct Search {
    explicit Search(SearchServer &server, const QString &words = QStringLiteral("tree"))
    {
        client.setHost(server.base());
        client.setTarget(&owner);
        client.setAddAction([this](CCGoogleSearch *, CCGoogleSearchItem *item) { added << item; });
        client.setSearchString(words);
    }
    // Starts the search and turns the event loop until the client is idle. One call covers all the
    // pages, but thumbnails may still be on their way afterwards, so cases that need them wait on
    // `added` as well. False means that the client refused to start or that the wait gave up.
    bool run()
    {
        if (!client.feachNextTuples()) {
            return false;
        }
        return lwtest::spinUntil([this] { return !client.inUse(); });
    }
    // Declared before the client and so destroyed after it, which keeps the target pointer valid
    // for the client's whole life.
    QObject owner;
    CCGoogleSearch client;
    QList<CCGoogleSearchItem *> added;
};

// The usual answer for a case: countAt gets the start offset and says how many results that page
// holds. A thumbnail's body repeats its path, such as "PNG-/thumb/0.png", so a test can see that
// an item got its own picture and not a neighbour's.
SearchServer::Reply pages(SearchServer &server, const QString &path, const QUrlQuery &query,
                          std::function<int(int)> countAt)
{
    if (path.startsWith(QLatin1String("/thumb/"))) {
        return {200, QByteArray("PNG-") + path.toLatin1()};
    }
    const int start = query.queryItemValue("start").toInt();
    return {200, page(server.base(), start, countAt(start))};
}

TEST(WebImageSearch, FetchesPagesOfEightUntilAShortPageOrSixtyFourResults)
{
    struct Case {
        const char *name;
        std::function<int(int)> countAt;
        QStringList starts;
        int results;
    };
    const QStringList eight = {"0", "8", "16", "24", "32", "40", "48", "56"};
    // Five results are fewer than eight, so the second case page is the last and 8 + 5 = 13
    // remain. Pages of 12 must still give starts 8 apart and 64 results, which means that only
    // eight of each page count.
    const Case cases[] = {
        {"short second page", [](int s) { return s == 0 ? 8 : 5; }, {"0", "8"}, 13},
        {"always full", [](int) { return 8; }, eight, 64},
        {"oversized pages", [](int) { return 12; }, eight, 64},
        {"empty first page", [](int) { return 0; }, {"0"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server is declared before the search, so the client is gone before the server it
        // talks to.
        SearchServer server;
        server.answer = [&](const QString &path, const QUrlQuery &query) {
            return pages(server, path, query, c.countAt);
        };
        Search search(server);
        ASSERT_TRUE(search.run());
        EXPECT_EQ(server.pageStarts(), c.starts);
        EXPECT_EQ(search.client.itemCount(), c.results);
        // current() follows the results taken, not the start of a page: after 8 + 5 it is 13, not
        // 8 or 16.
        EXPECT_EQ(search.client.current(), unsigned(c.results));
        // Every thumbnail arrives and is handed over, in any order.
        ASSERT_TRUE(lwtest::spinUntil([&] { return search.added.size() == c.results; }));
        // The empty search has no first item, and first() must not be called on an empty list.
        if (c.results > 0) {
            const CCGoogleSearchItem *first = search.client.parsedItems().first();
            EXPECT_EQ(first->title(), QStringLiteral("title 0"));
            EXPECT_EQ(first->content(), QStringLiteral("picture 0"));
            EXPECT_EQ(first->getWebSite(), QStringLiteral("https://pictures.example/page/0"));
            EXPECT_EQ(first->urlImage(), QUrl("https://pictures.example/full/0.jpg"));
            EXPECT_EQ(first->getData(), QByteArray("PNG-/thumb/0.png"));
        }
        // A full search asks for nothing more, also when asked again.
        if (c.results == 64) {
            EXPECT_FALSE(search.client.feachNextTuples());
            EXPECT_EQ(server.pageStarts().size(), 8);
        }
    }
}

TEST(WebImageSearch, WordsStayTheOneQueryValue)
{
    SearchServer server;
    // An object without results ends the search after one page, which is why exactly one request
    // is expected.
    server.answer = [](const QString &, const QUrlQuery &) { return SearchServer::Reply{200, "{}"}; };
    Search search(server, QStringLiteral("café & tea+x=1#top"));
    ASSERT_TRUE(search.run());
    ASSERT_EQ(server.requests.size(), 1);
    // é becomes its two UTF-8 bytes, C3 A9. A bare & would end the value of q and a bare # would
    // cut off the rest of the address, so both have to be escaped.
    EXPECT_EQ(server.requests[0],
              QStringLiteral("/ajax/services/search/images?v=1.0&rsz=8&start=0&q="
                             "caf%C3%A9%20%26%20tea%2Bx%3D1%23top"));
    const QUrlQuery sent(server.requests[0].section(QLatin1Char('?'), 1));
    EXPECT_EQ(sent.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("café & tea+x=1#top"));
}

TEST(WebImageSearch, BadAnswersEndTheSearchWithTheResultsSoFar)
{
    struct Case {
        const char *name;
        SearchServer::Reply second;
    };
    const Case cases[] = {
        {"not JSON", {200, "<html>busy</html>"}},
        {"null data", {200, R"({"responseData": null})"}},
        {"results not a list", {200, R"({"responseData": {"results": 7}})"}},
        {"results of the wrong kind", {200, R"({"responseData": {"results": [1, "x", null]}})"}},
        {"server error", {500, "oops"}},
        {"too large", {200, QByteArray(2 * 1024 * 1024, ' ')}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SearchServer server;
        // Only the second page is bad. Thumbnail requests carry no start value, so they fall
        // through to pages() along with the first page.
        server.answer = [&](const QString &path, const QUrlQuery &query) {
            if (query.queryItemValue("start") == "8") {
                return c.second;
            }
            return pages(server, path, query, [](int) { return 8; });
        };
        Search search(server);
        // A bad answer still brings the client back to idle, so run() succeeds here too and the
        // failure shows only in the item count.
        ASSERT_TRUE(search.run());
        EXPECT_EQ(server.pageStarts(), (QStringList{"0", "8"}));
        // Items of the wrong kind still count as results, without any address.
        const int expected = QByteArray(c.name) == "results of the wrong kind" ? 11 : 8;
        // The three entries 1, "x" and null add to the first eight to make 11; the other answers
        // add nothing.
        EXPECT_EQ(search.client.itemCount(), expected);
        EXPECT_FALSE(search.client.inUse());
    }
}

TEST(WebImageSearch, ThumbnailsOnlyFromAllowedAddressesAndStopEndsOnlyTheRunningPage)
{
    SearchServer server;
    server.answer = [&](const QString &path, const QUrlQuery &query) {
        // This test has to come first: a thumbnail request has no start value and would otherwise
        // be answered with the second page.
        if (path.startsWith(QLatin1String("/thumb/"))) {
            return SearchServer::Reply{200, "thumb"};
        }
        if (query.queryItemValue("start") != "0") {
            return SearchServer::Reply{200, page(server.base(), 8, 2)};
        }
        // Eight entries make a full page, so the client goes on to the second: three without an
        // allowed thumbnail address, then five on the test server. With the two results from start
        // 8 that makes 10 items and 5 + 2 = 7 thumbnails.
        QJsonArray results;
        results.append(QJsonObject{{"url", "https://pictures.example/no-thumbnail.jpg"}});
        results.append(QJsonObject{{"tbUrl", "http://pictures.example/plain.png"}});
        results.append(QJsonObject{{"tbUrl", "file:///etc/passwd"}});
        results.append(QJsonObject{{"tbUrl", server.base().toString() + "/thumb/ok.png"}});
        // These four share one address, and each is still fetched for itself, as the count of 7
        // requests below shows.
        for (int i = 0; i < 4; ++i) {
            results.append(QJsonObject{{"tbUrl", server.base().toString() + "/thumb/x.png"}});
        }
        return SearchServer::Reply{
            200, QJsonDocument(QJsonObject{{"responseData", QJsonObject{{"results", results}}}})
                     .toJson()};
    };
    Search search(server);
    ASSERT_TRUE(search.run());
    ASSERT_EQ(search.client.itemCount(), 10);
    EXPECT_TRUE(search.client.parsedItems()[0]->urlThumbnail().isEmpty());
    ASSERT_TRUE(lwtest::spinUntil([&] { return search.added.size() == 7; }));
    const QStringList thumbs = server.requests.filter(QStringLiteral("/thumb/"));
    EXPECT_EQ(thumbs.size(), 7); // nothing asked of the plain-http host or the file
    // A refused address costs an item only its thumbnail: it stays in the results, but has no data
    // and is not passed to the add action.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(search.client.parsedItems()[i]->getData().isEmpty());
        EXPECT_FALSE(search.added.contains(search.client.parsedItems()[i]));
    }

    // Same words keep the results; new words start again at 0. Asking while a page runs does
    // nothing; stop ends the running page only.
    search.client.setSearchString(QStringLiteral("tree"));
    EXPECT_EQ(search.client.itemCount(), 10);
    search.client.setSearchString(QStringLiteral("house"));
    EXPECT_EQ(search.client.itemCount(), 0);
    EXPECT_EQ(search.client.current(), 0u);
    // No event loop runs between these two calls, so the first page is sure to be still under way
    // when the second call is refused.
    ASSERT_TRUE(search.client.feachNextTuples());
    EXPECT_FALSE(search.client.feachNextTuples());
    search.client.stop();
    EXPECT_FALSE(search.client.inUse());
    search.client.stop(); // idle: nothing
}

TEST(WebImageSearch, TheServiceIsASettingAndOnlyHttpsOrLoopbackHttp)
{
    UserDefaults &defaults = UserDefaults::shared();
    // The setting is kept in the shared defaults, so a leftover value would change the first
    // checks. It is removed again at the end so that later tests do not inherit the last host.
    defaults.remove(QStringLiteral("ImageSearchHost"));
    EXPECT_TRUE(CCGoogleSearch::searchHost().isEmpty());
    CCGoogleSearch unset;
    unset.setSearchString(QStringLiteral("tree"));
    EXPECT_FALSE(unset.feachNextTuples()); // no service: nothing is sent anywhere

    // The setting and the address made from it, where empty means refused. A bare name gets https;
    // plain http passes only for the loopback host, and localhost.example.org merely begins like
    // one.
    const std::pair<const char *, const char *> hosts[] = {
        {"images.example.org", "https://images.example.org"},
        {"https://images.example.org:8443", "https://images.example.org:8443"},
        {"http://images.example.org", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://localhost.example.org", ""},
        {"ftp://images.example.org", ""},
        {"file:///etc", ""},
    };
    for (auto [setting, expected] : hosts) {
        defaults.setString(QStringLiteral("ImageSearchHost"), QString::fromLatin1(setting));
        EXPECT_EQ(CCGoogleSearch::searchHost().toString(), QString::fromLatin1(expected))
            << setting;
    }
    defaults.remove(QStringLiteral("ImageSearchHost"));
}

} // namespace
