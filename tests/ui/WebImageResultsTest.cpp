// Web image-search results in the clip-art pane, against a small HTTP server on the loopback
// address that each case starts and stops: thumbnails fill the grid page by page (never a ninth
// page), a short last page trims the grid, and a double click or a drop downloads the full
// picture onto the label; refused addresses and failed downloads say so and change nothing.

#include "ClipboardTestSupport.h"
#include "MouseGestures.h"

#include "CAEnvironment.h"
#include "CCGoogleSearch.h"
#include "CCPictBrowserView.h"
#include "CCPictCatalog.h"
#include "CCSearchField.h"
#include "CCDocScrollView.h"
#include "CCInternetView.h"
#include "CCatalogTabView.h"
#include "CFTPicture.h"
#include "Pasteboard.h"
#include "PictureCommands.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <map>

using namespace lw;
using cliptest::ClipboardFixture;

namespace {

QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers every GET: search pages of `perPage(start)` results, thumbnails and full pictures
// (green 30 x 20 PNGs), anything under /bad/ with a status or bytes from `bad`.
class PictureServer : public QObject
{
public:
    std::function<int(int start)> perPage = [](int) { return 8; };
    QStringList requests;

    PictureServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int pageRequests() const
    {
        return int(std::count_if(requests.begin(), requests.end(), [](const QString &r) {
            return r.startsWith(QLatin1String("/ajax/"));
        }));
    }

private:
    QByteArray page(int start) const
    {
        QJsonArray results;
        for (int i = 0; i < perPage(start); ++i) {
            const int n = start + i;
            results.append(QJsonObject{
                {"tbUrl", base() + QStringLiteral("/thumb/%1.png").arg(n)},
                {"url", base() + QStringLiteral("/full/%1.png").arg(n)},
                {"originalContextUrl", QStringLiteral("https://pictures.example/page %1").arg(n)},
                {"contentNoFormatting", QStringLiteral("picture %1").arg(n)},
                {"titleNoFormatting", QStringLiteral("title %1").arg(n)}});
        }
        return QJsonDocument(QJsonObject{{"responseData", QJsonObject{{"results", results}}}})
            .toJson(QJsonDocument::Compact);
    }
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        const QString target = QString::fromLatin1(buffer.split(' ').value(1));
        requests << target;
        const QUrl url(target);
        int status = 200;
        QByteArray body;
        if (url.path().startsWith(QLatin1String("/ajax/"))) {
            body = page(QUrlQuery(url.query()).queryItemValue("start").toInt());
        } else if (url.path().startsWith(QLatin1String("/thumb/"))) {
            body = png({12, 8}, Qt::red);
        } else if (url.path().startsWith(QLatin1String("/full/"))) {
            body = png({30, 20}, Qt::green);
        } else if (url.path() == QLatin1String("/bad/text.png")) {
            body = "<html>not a picture</html>";
        } else {
            status = 404;
        }
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        m_buffers.erase(socket);
    }

    QTcpServer m_server;
    std::map<QTcpSocket *, QByteArray> m_buffers;
};

class WebResults : public ClipboardFixture
{
protected:
    void SetUp() override
    {
        ClipboardFixture::SetUp();
        UserDefaults::shared().setString(QStringLiteral("ImageSearchHost"), server.base());
        CAEnvironment::setClipartViewItemId(QStringLiteral("clipart"));
        window->catalogTabView()->selectTabViewWithIdentifier(QStringLiteral("clipart"));
        pane = window->catalogTabView()->findChild<CCPictBrowserView *>();
        ASSERT_NE(pane, nullptr);
        pane->resize(260, 400);
    }
    void TearDown() override
    {
        UserDefaults::shared().remove(QStringLiteral("ImageSearchHost"));
        ClipboardFixture::TearDown();
    }
    // Searches the web for the words and waits until every result's thumbnail is in the grid.
    void search(const QString &words, int expected)
    {
        CCSearchField *field = pane->searchField();
        field->setText(words);
        if (field->mode() == CCSearchField::Mode::Internet) {
            field->performClick();
        } else {
            field->switchToInternet(); // switching searches at once
        }
        CCPictCatalog *grid = pane->pictCatalog();
        ASSERT_TRUE(lwtest::spinUntil([&] {
            int shown = 0;
            for (int i = 0; i < grid->imagesCount(); ++i) {
                shown += grid->isThumbnailLoaded(i) ? 1 : 0;
            }
            return pane->googleSearch() && !pane->googleSearch()->inUse() && shown == expected;
        })) << words.toStdString();
    }
    int resultAt(int index) const
    {
        return pane->pictCatalog()->picture(index).hint.section(QLatin1Char(' '), 1).toInt();
    }
    size_t waitForObjects(size_t count)
    {
        lwtest::spinUntil([&] {
            return objects().size() == count || !prompts.refusals.isEmpty();
        });
        undo().closeOpenGroups();
        return objects().size();
    }

    PictureServer server;
    CCPictBrowserView *pane = nullptr;
};

TEST_F(WebResults, ThumbnailsFillTheGridUpToEightPages)
{
    search(QStringLiteral("red tree"), 64);
    CCPictCatalog *grid = pane->pictCatalog();
    EXPECT_EQ(grid->imagesCount(), 64);
    EXPECT_EQ(server.pageRequests(), 8) << "never a ninth page";
    EXPECT_EQ(pane->getCategoryPopup()->currentIndex(), pane->getCategoryPopup()->count() - 1);
    EXPECT_EQ(pane->searchField()->mode(), CCSearchField::Mode::Internet);
    // Each result sits at its place in the search, whatever order the thumbnails came in.
    for (int i : {0, 9, 63}) {
        EXPECT_EQ(resultAt(i), i);
        EXPECT_TRUE(grid->picture(i).reference.startsWith(
            QStringLiteral("PREFIX_URL_NEED_LOAD %1/full/%2.png ").arg(server.base()).arg(i)));
    }

    // A short page ends the search; the cells that would never fill go.
    server.perPage = [](int start) { return start == 0 ? 8 : 5; };
    server.requests.clear();
    search(QStringLiteral("oak"), 13);
    EXPECT_EQ(grid->imagesCount(), 13);
    EXPECT_EQ(server.pageRequests(), 2);

    // Choosing a category ends the web page.
    pane->selectCategoryPopupWithIdentifier(QStringLiteral("clipart"));
    EXPECT_FALSE(grid->isWebPage());
}

TEST_F(WebResults, DoubleClickAndDropPlaceTheFullPicture)
{
    search(QStringLiteral("leaf"), 64);
    CCPictCatalog *grid = pane->pictCatalog();

    // A click only selects a web result; a double click downloads and inserts it.
    const QPoint cell = grid->viewportRect(2).center().toPoint();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QCoreApplication::processEvents();
    EXPECT_TRUE(objects().empty());
    lwtest::doubleClick(grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(waitForObjects(1), 1u);
    auto *picture = dynamic_cast<CFTPicture *>(objects().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pictureImage()->bitmap().size(), QSize(30, 20)) << "the full picture";
    EXPECT_TRUE(server.requests.contains(QStringLiteral("/full/2.png")));
    // The strip below the canvas names the page the picture came from, as a link.
    CCDocScrollView *scroll = window->scrollView();
    ASSERT_TRUE(scroll->showsGoogleImageSearchWarningPanel());
    EXPECT_TRUE(scroll->internetView()->isVisible());
    EXPECT_EQ(scroll->internetView()->shownAddress(),
              QStringLiteral("https://pictures.example/page%202"));
    EXPECT_TRUE(scroll->internetView()->urlField()->text().contains(
        QStringLiteral("href=\"https://pictures.example/page%202\"")));

    // A drop downloads it too and centres it on the drop point.
    std::unique_ptr<QMimeData> data(grid->dragData(5));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasUrls());
    const QPoint at = window->docView()->widgetPointForPagePoint({200, 150}).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->docView(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->docView(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(waitForObjects(2), 2u);
    const QRectF frame = objects().back()->GetNSBoundRect();
    EXPECT_NEAR(frame.center().x(), 200, 1.0);
    EXPECT_NEAR(frame.center().y(), 150, 1.0);
    EXPECT_TRUE(prompts.refusals.isEmpty());

    // A picture of the collection placed by a click (into the selected picture) takes the
    // strip away.
    EXPECT_EQ(objects().back()->getWebSiteURL(), QStringLiteral("https://pictures.example/page%205"));
    pane->searchField()->switchToCollection();
    pane->searchText(QStringLiteral("bird"));
    ASSERT_GT(grid->imagesCount(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->viewportRect(0).center().toPoint());
    EXPECT_EQ(objects().size(), 2u);
    EXPECT_NE(objects().back()->getWebSiteURL(), QStringLiteral("https://pictures.example/page%205"));
    EXPECT_FALSE(scroll->showsGoogleImageSearchWarningPanel());
    EXPECT_FALSE(scroll->internetView()->isVisible());
}

TEST_F(WebResults, RefusedAndFailedDownloadsSaySoAndChangeNothing)
{
    auto *pictures = window->commandSet<PictureCommands>();
    ASSERT_NE(pictures, nullptr);
    const struct {
        QString address;
        bool starts;
    } cases[] = {
        {server.base() + "/bad/missing.png", true},            // 404
        {server.base() + "/bad/text.png", true},               // not a picture
        {"http://pictures.example/full/1.png", false},         // plain http off this machine
        {"file:///etc/passwd", false},                         // not a web address
    };
    for (const auto &c : cases) {
        prompts.refusals.clear();
        EXPECT_EQ(pictures->placeWebPicture("PREFIX_URL_NEED_LOAD " + c.address + " page",
                                            {100, 100}, false),
                  c.starts)
            << c.address.toStdString();
        lwtest::spinUntil([&] { return !prompts.refusals.isEmpty(); });
        EXPECT_EQ(prompts.refusals, QStringList{"The picture could not be downloaded."})
            << c.address.toStdString();
        EXPECT_TRUE(objects().empty());
    }
    EXPECT_EQ(pictures->runningDownloads(), 0);
}

} // namespace
