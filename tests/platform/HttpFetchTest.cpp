// HttpFetch against a local HTTP server: bodies, statuses, redirects (bounded, http and https
// only), the size cap, the time-out and cancelling; without its network module, failures.
#include "HttpFetch.h"
#include "HttpFetchPrivate.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

using namespace lw;

namespace {

class HttpFetchTest : public lwtest::LocalHttpServerTest
{
protected:
    static void SetUpTestSuite()
    {
        serveFolder([](const QTemporaryDir &folder) {
            QFile file(folder.filePath(QStringLiteral("hello.txt")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("hello over http\n");
        });
    }

    // Fetches and waits for the answer.
    static HttpFetch::Result fetch(const QUrl &url, const HttpFetch::Options &options = {})
    {
        HttpFetch fetcher;
        std::optional<HttpFetch::Result> answer;
        EXPECT_TRUE(fetcher.start(
            url, [&answer](const HttpFetch::Result &result) { answer = result; }, options));
        EXPECT_TRUE(lwtest::spinUntil([&answer] { return answer.has_value(); }));
        EXPECT_FALSE(fetcher.isRunning());
        return answer.value_or(HttpFetch::Result{});
    }

    static QUrl at(const char *path) { return s_server->url(QString::fromLatin1(path)); }
};

// The lines HttpFetch logs while it lives.
class HttpFetchLog
{
public:
    HttpFetchLog() { m_previous = qInstallMessageHandler(&HttpFetchLog::handle); }
    ~HttpFetchLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines.clear();
    }
    const QStringList &lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QByteArray(context.category) == "lw.http") {
            s_lines.append(message);
        }
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST_F(HttpFetchTest, OnlyHttpAndHttpsAreFetched)
{
    struct Case {
        const char *url;
        bool fetchable;
    };
    const Case cases[] = {
        {"http://example.com/a.png", true},
        {"https://example.com/a.png", true},
        {"HTTP://example.com/a.png", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/a.png", false},
        {"/etc/passwd", false},
        {"data:image/png;base64,AA", false},
        {"http:///nohost", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(HttpFetch::isFetchable(url), c.fetchable);
        if (!c.fetchable) {
            HttpFetch fetcher;
            bool called = false;
            EXPECT_FALSE(
                fetcher.start(url, [&called](const HttpFetch::Result &) { called = true; }));
            EXPECT_FALSE(fetcher.isRunning());
            EXPECT_FALSE(called);
        }
    }
}

// Plain http only to a loopback address literal, however it is written; never to a name, nor
// to another machine of the local network.
TEST(HttpFetchAddress, HttpsOrPlainHttpToALoopbackLiteral)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://images.example.org/a", true},
        {"https://10.0.0.1/", true},
        {"http://127.0.0.1/", true},
        {"http://127.1.2.3:8080/", true},
        {"http://127.1/", true},
        {"http://0177.0.0.1/", true},
        {"http://0x7f.1/", true},
        {"http://2130706433/", true},
        {"http://[::1]:8080/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://[::1%25lo]/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://[::ffff:7f00:1]/", true},
        {"http://[::127.0.0.1]/", false},
        {"http://[::ffff:10.0.0.1]/", false},
        {"http://127.0.0.1./", false},
        {"http://localhost/", false},
        {"http://LOCALHOST/", false},
        {"http://localhost.example.org/", false},
        {"http://images.example.org/", false},
        {"http://10.0.0.1/", false},
        {"http://192.168.1.2/", false},
        {"http://169.254.1.1/", false},
        {"http://0.0.0.0/", false},
        {"http://[::]/", false},
        {"http://[fe80::1]/", false},
        {"http://[fe80::1%25lo]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/a", false},
        {"http:///nohost", false},
    };
    for (const auto &[text, allowed] : cases) {
        EXPECT_EQ(
            HttpFetch::isHttpsOrLoopbackHttp(QUrl(QString::fromLatin1(text), QUrl::StrictMode)),
            allowed)
            << text;
    }
}

TEST_F(HttpFetchTest, BodyAndFailingStatuses)
{
    const HttpFetch::Result ok = fetch(at("/hello.txt"));
    EXPECT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(ok.httpStatus, 200);
    EXPECT_EQ(ok.data, QByteArray("hello over http\n"));
    EXPECT_TRUE(ok.error.isEmpty());

    const HttpFetch::Result missing = fetch(at("/missing"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.data.isEmpty());
    EXPECT_FALSE(missing.error.isEmpty());

    // Nothing listens on the discard port of the loopback address.
    const HttpFetch::Result refused = fetch(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_FALSE(refused.ok);
}

TEST_F(HttpFetchTest, RedirectsAreFollowedUpToTheLimit)
{
    HttpFetch::Options options;
    options.maxRedirects = 3;
    const HttpFetch::Result followed = fetch(at("/redirect/3/hello.txt"), options);
    EXPECT_TRUE(followed.ok) << followed.error.toStdString();
    EXPECT_EQ(followed.data, QByteArray("hello over http\n"));
    EXPECT_EQ(followed.url.path(), QStringLiteral("/hello.txt"));

    EXPECT_FALSE(fetch(at("/redirect/4/hello.txt"), options).ok);
    EXPECT_FALSE(fetch(at("/loop"), options).ok);
    // A redirect may not leave http and https.
    const HttpFetch::Result toFile = fetch(at("/to-file"), options);
    EXPECT_FALSE(toFile.ok);
    EXPECT_TRUE(toFile.data.isEmpty());
}

TEST_F(HttpFetchTest, SizeCapStopsAnnouncedAndStreamedBodies)
{
    HttpFetch::Options options;
    options.maxBytes = 1024 * 1024;
    const HttpFetch::Result announced = fetch(at("/huge"), options);
    EXPECT_FALSE(announced.ok);
    EXPECT_TRUE(announced.data.isEmpty());
    const HttpFetch::Result streamed = fetch(at("/stream"), options);
    EXPECT_FALSE(streamed.ok);
    EXPECT_TRUE(streamed.data.isEmpty());
    // Under the cap the same body arrives whole.
    options.maxBytes = 32 * 1024 * 1024;
    const HttpFetch::Result whole = fetch(at("/stream"), options);
    EXPECT_TRUE(whole.ok) << whole.error.toStdString();
    EXPECT_EQ(whole.data.size(), 256 * 65536);
}

TEST_F(HttpFetchTest, TimeOutAndCancelEndTheTransfer)
{
    HttpFetch::Options options;
    options.timeoutMs = 200;
    const HttpFetch::Result late = fetch(at("/slow"), options);
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.error.isEmpty());

    // Cancelled or destroyed fetches never call back.
    bool called = false;
    {
        HttpFetch fetcher;
        ASSERT_TRUE(
            fetcher.start(at("/slow"), [&called](const HttpFetch::Result &) { called = true; }));
        EXPECT_TRUE(fetcher.isRunning());
        EXPECT_FALSE(fetcher.start(at("/hello.txt"), [](const HttpFetch::Result &) {}));
        fetcher.cancel();
        EXPECT_FALSE(fetcher.isRunning());
    }
    auto fetcher = std::make_unique<HttpFetch>();
    ASSERT_TRUE(
        fetcher->start(at("/slow"), [&called](const HttpFetch::Result &) { called = true; }));
    fetcher.reset();
    // A fetch that ends may be destroyed in its own callback.
    auto owned = std::make_unique<HttpFetch>();
    bool done = false;
    ASSERT_TRUE(owned->start(at("/hello.txt"), [&](const HttpFetch::Result &result) {
        done = result.ok;
        owned.reset();
    }));
    EXPECT_TRUE(lwtest::spinUntil([&done] { return done; }));
    EXPECT_FALSE(owned);
    lwtest::runOnePass();
    EXPECT_FALSE(called);
}

TEST_F(HttpFetchTest, WithoutItsModuleEveryDownloadFails)
{
    const QUrl local(QStringLiteral("http://127.0.0.1/"));
    ASSERT_TRUE(HttpFetch::isHttpsOrLoopbackHttp(local));
    ASSERT_TRUE(fetch(at("/hello.txt")).ok);
    // The program's network module was deleted, is one that another build left, or lacks a
    // function.
    QTemporaryDir empty;
    const struct {
        const char *what;
        QString module;
        const char *logged;
    } cases[] = {
        {"deleted", empty.filePath(QStringLiteral("http-fetch.so")), "No such file"},
        {"of another build", QStringLiteral(LW_TEST_OTHER_VERSION_HTTP_MODULE), "is of version"},
        {"short of a function", QStringLiteral(LW_TEST_SHORT_HTTP_MODULE),
         "lacks some of its functions"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setHttpFetchModuleForTesting(c.module);
        HttpFetchLog log;
        for (int i = 0; i < 2; ++i) {
            const HttpFetch::Result failed = fetch(at("/hello.txt"));
            EXPECT_FALSE(failed.ok);
            EXPECT_TRUE(failed.data.isEmpty());
            EXPECT_TRUE(failed.error.contains(QLatin1String("network module")))
                << failed.error.toStdString();
            EXPECT_EQ(failed.url, at("/hello.txt"));
        }
        // The failure comes from the event loop, as a refused connection's does, and a
        // cancelled fetch says nothing.
        HttpFetch fetcher;
        bool called = false;
        ASSERT_TRUE(fetcher.start(at("/hello.txt"),
                                  [&called](const HttpFetch::Result &) { called = true; }));
        EXPECT_FALSE(called);
        EXPECT_TRUE(fetcher.isRunning());
        fetcher.cancel();
        EXPECT_FALSE(fetcher.isRunning());
        lwtest::runOnePass();
        EXPECT_FALSE(called);
        // Plain http is refused even to this machine; https is still an address to try.
        EXPECT_FALSE(HttpFetch::isHttpsOrLoopbackHttp(local));
        EXPECT_TRUE(HttpFetch::isHttpsOrLoopbackHttp(QUrl(QStringLiteral("https://example.com/"))));
        // One line for the whole run, however often a download is tried.
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.lines().first().contains(QLatin1String(c.logged)))
            << log.lines().first().toStdString();
    }
    setHttpFetchModuleForTesting({});
    const HttpFetch::Result again = fetch(at("/hello.txt"));
    EXPECT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_TRUE(HttpFetch::isHttpsOrLoopbackHttp(local));
}
