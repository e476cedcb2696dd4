// The map browser as a user drives it: Insert > Google Maps on a document whose sender has an
// address, the map page loaded from the resources with its service on 127.0.0.1 (a small
// server in this test: place search, tiles and static pictures), then OK. The service gets the
// sender's address as one search text, whatever quotes or backslashes it holds; OK places the
// static picture at the page centre with its address; without a usable service the connection
// alert comes and nothing is placed.
#include "CCEnvironment.h"
#include "CFTPicture.h"
#include "CGoogleMapsBrowserController.h"
#include "CommandsTestSupport.h"
#include "MapBrowser.h"
#include "MapBrowserCommands.h"
#include "ModalPresenter.h"
#include "Person.h"
#include "PersonFieldAccess.h"
#include "PictureCommands.h"
#include "PropertyList.h"
#include "TextCategory.h"
#include "UserDefaults.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

#include <unistd.h>

using namespace lw;
using commandstest::CommandsFixture;

// Under AddressSanitizer (tools/run-sanitizers) the web engine's own uninstrumented code frees
// some of its objects with a smaller size than it made them with: that check is off in this
// program only (the objects it keeps to the end are listed in tools/lsan.supp).
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

namespace {

// The web engine reads its settings from the environment when the first map browser loads
// it: no GPU offscreen, and no sandbox when run as root.
const bool g_webEngineReady = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-dev-shm-usage");
    }
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    return true;
}();

QByteArray png(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The map service: a place for every search, grey tiles, green static pictures.
class MapService : public QTcpServer
{
public:
    MapService()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    QStringList searches; // the search texts, decoded
    QList<QUrl> pictures; // the static pictures asked for
    bool tiles = true;    // false: every tile is missing, as from a service that went away

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        const QList<QByteArray> line = request.left(request.indexOf('\r')).split(' ');
        if (line.size() < 2) {
            socket->disconnectFromHost();
            return;
        }
        const QUrl url(QStringLiteral("http://127.0.0.1") + QString::fromLatin1(line.at(1)));
        QByteArray body;
        QByteArray type = "image/png";
        if (url.path() == QLatin1String("/search")) {
            searches << QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            // Each search finds a place a little further north.
            body = QStringLiteral(R"([{"lat": "%1", "lon": "2.294481"}])")
                       .arg(48.84837 + 0.01 * searches.size(), 0, 'f', 6)
                       .toLatin1();
            type = "application/json";
        } else if (url.path().startsWith(QLatin1String("/tile/"))) {
            if (tiles) {
                body = png(256, 256, QColor(200, 200, 200));
            }
        } else if (url.path() == QLatin1String("/staticmap")) {
            pictures << url;
            body = png(500, 300, QColor(30, 160, 60));
        }
        const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                      "\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
};

// Sheets are shown without a modal loop; alerts are counted.
class ShowingPresenter : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request.message;
        if (done) {
            done(AlertAnswer());
        }
    }
    void presentSheet(QDialog *dialog, SheetDone) override { dialog->show(); }
    QStringList alerts;
};

class MapBrowserTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        ModalPresenter::setCurrent(&presenter);
        CCEnvironment::setUrlOpener([](const QUrl &) { return true; });
        UserDefaults::shared().setObject(MapBrowser::kServiceHostKey,
                                         PropertyList::string(service.address()));
    }
    void TearDown() override
    {
        CommandsFixture::TearDown();
        ModalPresenter::setCurrent(nullptr);
        CCEnvironment::setUrlOpener({});
        UserDefaults::shared().remove(MapBrowser::kServiceHostKey);
    }
    void setSender(const QString &street, const QString &city)
    {
        Person person;
        const auto kind = addressType(CCEnvironment::preferredDefaultAddressSource());
        setStringForPersonCategory(&person, street, kind, textCategoryStreet);
        setStringForPersonCategory(&person, city, kind, textCategoryCity);
        document->setCurrentPerson(person, false, false, false);
    }
    CGoogleMapsBrowserController *browser() const
    {
        return window->commandSet<MapBrowserCommands>()->googleMapsBrowser();
    }
    // The centre of the static map the page would give now ("" before a place was found).
    static std::string shownCentre(CGoogleMapsBrowserController *sheet)
    {
        // The answer may come after the wait has given up (a loaded machine): it is written
        // into memory the callback holds, not into this function's frame.
        struct Answer {
            QString text;
            bool answered = false;
        };
        const auto answer = std::make_shared<Answer>();
        sheet->mapView()->runJavaScript(QStringLiteral("String(getStaticMapURL())"),
                                        [answer](const QVariant &value) {
                                            answer->text = value.toString();
                                            answer->answered = true;
                                        });
        if (!QTest::qWaitFor([&] { return answer->answered; }, 5000)) {
            return {};
        }
        return QUrlQuery(QUrl(answer->text)).queryItemValue(QStringLiteral("center")).toStdString();
    }
    std::vector<CFTPicture *> pictures() const
    {
        std::vector<CFTPicture *> found;
        for (CFTComponent *object : list()) {
            if (auto *picture = dynamic_cast<CFTPicture *>(object)) {
                found.push_back(picture);
            }
        }
        return found;
    }

    MapService service;
    ShowingPresenter presenter;
};

TEST_F(MapBrowserTest, SenderAddressIsSearchedAndOkPlacesTheStaticMapAtThePageCentre)
{
    const QString street = QStringLiteral("12 \"Old\" Mill\\Lane\nBack door");
    setSender(street, QStringLiteral("Springfield"));
    ASSERT_TRUE(enabled(QStringLiteral("openGoogleMapsBrowser")));
    choose(QStringLiteral("openGoogleMapsBrowser"));
    CGoogleMapsBrowserController *sheet = browser();
    ASSERT_TRUE(sheet->isVisible());
    // One search text: the line break became a space, quotes and backslash arrived as typed.
    const QString expected = QStringLiteral("12 \"Old\" Mill\\Lane Back door Springfield");
    EXPECT_EQ(sheet->addressField()->text(), expected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCentre(sheet) == "48.858370,2.294481"; }, 30000));
    EXPECT_EQ(service.searches, QStringList{expected});
    EXPECT_TRUE(sheet->isMapLoaded());

    // A typed place and Return search again.
    sheet->addressField()->setFocus();
    sheet->addressField()->selectAll();
    QTest::keyClicks(sheet->addressField(), QStringLiteral("Champ de Mars, Paris"));
    QTest::keyClick(sheet->addressField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.searches.size() == 2; }, 10000));
    EXPECT_EQ(service.searches.last(), QStringLiteral("Champ de Mars, Paris"));

    // OK once the map shows the place found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCentre(sheet) == "48.868370,2.294481"; }, 10000));
    QTest::mouseClick(sheet->catchButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pictures().empty(); }, 10000));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(presenter.alerts.isEmpty()) << presenter.alerts.join(u'|').toStdString();
    ASSERT_EQ(service.pictures.size(), 1);
    const QUrlQuery asked(service.pictures.first());
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("center")), QStringLiteral("48.868370,2.294481"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("size")), QStringLiteral("500x300"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("zoom")), QStringLiteral("13"));

    ASSERT_EQ(pictures().size(), 1u);
    CFTPicture *picture = pictures().front();
    EXPECT_TRUE(picture->getURL().startsWith(service.address() + QStringLiteral("/staticmap?")))
        << picture->getURL().toStdString();
    const QRectF frame(picture->GetOriginX(), picture->GetOriginY(), picture->GetSizeX(),
                       picture->GetSizeY());
    EXPECT_NEAR(frame.center().x(), 150.0, 0.5);
    EXPECT_NEAR(frame.center().y(), 100.0, 0.5);
    EXPECT_EQ(stepName(), QStringLiteral("Insert"));

    // The same sheet again; the contact did not change, so the map is not searched again.
    choose(QStringLiteral("openGoogleMapsBrowser"));
    EXPECT_EQ(browser(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    QTest::qWait(300);
    EXPECT_EQ(service.searches.size(), 2);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(pictures().size(), 1u);
}

TEST_F(MapBrowserTest, WithoutAServiceTheConnectionAlertComesAndNothingIsPlaced)
{
    // Plain http to another machine is refused: the page has no service to show.
    UserDefaults::shared().setObject(MapBrowser::kServiceHostKey,
                                     PropertyList::string(QStringLiteral("http://192.0.2.10:8080")));
    choose(QStringLiteral("openGoogleMapsBrowser"));
    CGoogleMapsBrowserController *sheet = browser();
    // No sender: the default address.
    EXPECT_EQ(sheet->addressField()->text(), MapBrowser::kDefaultAddress);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.alerts.isEmpty(); }, 30000));
    EXPECT_EQ(presenter.alerts.first(),
              QStringLiteral("Unable to connect to the Google Maps server."));
    QTest::mouseClick(sheet->catchButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.alerts.size() == 2; }, 10000));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(pictures().empty());
    EXPECT_TRUE(service.searches.isEmpty());
}

TEST_F(MapBrowserTest, WithoutItsMapViewModuleTheSheetSaysSoAndPlacesNothing)
{
    // The program installed without the module, or with a damaged one.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged module" : "no module");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        if (damaged) {
            QFile module(folder.filePath(QStringLiteral("mapview.so")));
            ASSERT_TRUE(module.open(QIODevice::WriteOnly));
            module.write("not a library");
        }
        CGoogleMapsBrowserController::setModuleFoldersForTesting({folder.path()});
        auto restore = qScopeGuard([] { CGoogleMapsBrowserController::setModuleFoldersForTesting({}); });
        presenter.alerts.clear();
        setSender(QStringLiteral("12 Mill Lane"), QStringLiteral("Springfield"));
        auto *sheet = new CGoogleMapsBrowserController(window.get(), window->window());
        sheet->startGoogleMapsBrowser();
        EXPECT_EQ(sheet->mapView(), nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->addressField()->text(), QStringLiteral("12 Mill Lane Springfield"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.alerts.isEmpty(); }, 10000));
        EXPECT_EQ(presenter.alerts.first(), QStringLiteral("The map cannot be shown."));
        // The buttons do nothing harmful; OK says it again.
        QTest::mouseClick(sheet->markerButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->clearButton(), Qt::LeftButton);
        QTest::keyClick(sheet->addressField(), Qt::Key_Return);
        QTest::mouseClick(sheet->catchButton(), Qt::LeftButton);
        EXPECT_EQ(presenter.alerts.size(), 2);
        EXPECT_TRUE(pictures().empty());
        EXPECT_TRUE(service.searches.isEmpty());
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        delete sheet;
    }
}

// A service that finds the place but sends no tiles: the sheet says so as the tiles fail, before
// OK, and only once.
TEST_F(MapBrowserTest, TilesThatDoNotComeAreSaidAtOnce)
{
    service.tiles = false;
    setSender(QStringLiteral("12 Mill Lane"), QStringLiteral("Springfield"));
    choose(QStringLiteral("openGoogleMapsBrowser"));
    CGoogleMapsBrowserController *sheet = browser();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.alerts.isEmpty(); }, 30000));
    EXPECT_EQ(presenter.alerts, QStringList{QStringLiteral("Unable to connect to the Google Maps server.")});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(pictures().empty());
    QTest::qWait(500);
    EXPECT_EQ(presenter.alerts.size(), 1) << "said once";
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
}

// For the system administrator the web engine would end the program (it refuses to start
// without its sandbox): the sheet says why instead, and the document goes on unchanged.
TEST_F(MapBrowserTest, AsRootWithTheSandboxTheSheetSaysWhyAndTheDocumentStays)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs to run as root";
    }
    const QByteArray kept = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    auto restore = qScopeGuard([kept] { qputenv("QTWEBENGINE_DISABLE_SANDBOX", kept); });
    box(10, 10, 40, 20);
    const qsizetype objects = list().size();
    auto *sheet = new CGoogleMapsBrowserController(window.get(), window->window());
    sheet->startGoogleMapsBrowser();
    EXPECT_EQ(sheet->mapView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(presenter.alerts.first(), QStringLiteral("The map cannot be shown."));
    QTest::mouseClick(sheet->catchButton(), Qt::LeftButton);
    EXPECT_EQ(qsizetype(list().size()), objects);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    delete sheet;
}

} // namespace
