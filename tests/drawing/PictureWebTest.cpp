// Web pictures: a "PREFIX_URL_NEED_LOAD" placeholder is downloaded from a local HTTP server only
// once it is drawn on screen; the downloaded image replaces it (its crop following the new
// size), a failed or non-image download keeps it, and every end of loading is announced.
#include "../platform/LocalHttpServer.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "DrawingTestSupport.h"
#include "NotificationCenter.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

// Fetches pictures from a server that the whole suite shares, whose folder holds a red 200 by 200
// image and an HTML page. A test names a small grey image after a server address, hands it to a
// CDDPicture and draws that picture, since drawing is what starts the transfer. It then spins the
// event loop until isLoading turns false and looks at the image, its name and its crop. An
// observer added in SetUp collects the announced addresses in m_announced, so a test can also
// count how often an end of loading was reported.
class PictureWebTest : public lwtest::LocalHttpServerTest
{
protected:
    static void SetUpTestSuite()
    {
        // The ASSERT macros leave only the lambda they stand in, and they compile there because it
        // returns nothing.
        serveFolder([](const QTemporaryDir &folder) {
            QImage photo(200, 200, QImage::Format_RGB32);
            photo.fill(Qt::red);
            ASSERT_TRUE(photo.save(folder.filePath(QStringLiteral("photo.png"))));
            QFile page(folder.filePath(QStringLiteral("page.html")));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write("<html><body>not an image</body></html>");
        });
    }
    void SetUp() override
    {
        LocalHttpServerTest::SetUp();
        // A fatal failure in the base SetUp merely returns from that function, so it has to be
        // tested for here. On this path no observer is added and m_token stays 0, which TearDown
        // then hands to removeObserver, because googletest runs TearDown even after a failed
        // SetUp.
        if (HasFatalFailure()) {
            return;
        }
        // The callback captures this fixture, so it must be removed in TearDown, before the
        // fixture is destroyed.
        m_token = NotificationCenter::shared().addObserver(
            CDDPicture::kImageHasLoadedNotification, nullptr,
            [this](const Notification &n) { m_announced.append(n.object.toString()); });
    }
    void TearDown() override { NotificationCenter::shared().removeObserver(m_token); }

    // A 100 by 100 grey placeholder named for the image at `path` of the server.
    static CDDPictureImagePtr placeholder(const QString &path)
    {
        QImage grey(100, 100, QImage::Format_RGB32);
        grey.fill(Qt::gray);
        CDDPictureImagePtr image = CDDPictureImage::fromImage(grey);
        // The name has three parts parted by spaces: prefix, image address, page address. Passing
        // all three to one arg call fills them in a single pass, so a percent sign inside an
        // address is not taken for a place marker.
        image->setName(QStringLiteral("%1 %2 %3")
                           .arg(CDDPicture::kPrefixUrlNeedLoad, url(path),
                                url(QStringLiteral("/index.html"))));
        return image;
    }

    static QString url(const QString &path) { return s_server->url(path).toString(); }

    static void showOnScreen(CDDPicture &picture)
    {
        drawingtest::render(50, 50, 1, [&picture](CDDDrawer &drawer) {
            picture.draw(0, 0, 50, 50, false, nullptr, false, nullptr, 1.0f, &drawer, 0, 0, false,
                         false, 1.0f, nullptr, 0, 0, nullptr, nullptr, false, 0, 0, 0, 0, nullptr,
                         nullptr, 0);
        });
    }

    NotificationCenter::Token m_token = 0;
    QStringList m_announced;
};

} // namespace

TEST_F(PictureWebTest, PlaceholderIsDownloadedWhenShownAndItsCropFollows)
{
    CDDPicture picture;
    picture.setData(placeholder(QStringLiteral("/photo.png")));
    // The crop is given in pixels of the 100 by 100 placeholder. The download is 200 by 200, twice
    // as large each way, so 10, 10, 50, 50 must become 20, 20, 100, 100.
    picture.setSrcRect(10, 10, 50, 50);
    // Taking the placeholder (as reading a document does) fetches nothing.
    lwtest::runOnePass();
    EXPECT_FALSE(picture.isLoading());
    EXPECT_EQ(picture.getURL(), url(QStringLiteral("/photo.png")).toUtf8());

    showOnScreen(picture);
    // Loading has to begin inside the draw call itself, as no event loop has run since; the end of
    // it needs the loop, hence the spin.
    ASSERT_TRUE(picture.isLoading());
    ASSERT_TRUE(lwtest::spinUntil([&picture] { return !picture.isLoading(); }));

    EXPECT_EQ(picture.getData()->pixelSize(), QSize(200, 200));
    // Only the prefix of the name changes; both addresses stay.
    EXPECT_EQ(picture.getData()->name(),
              QStringLiteral("%1 %2 %3")
                  .arg(CDDPicture::kPrefixUrlLoaded, url(QStringLiteral("/photo.png")),
                       url(QStringLiteral("/index.html"))));
    EXPECT_EQ(picture.srcRect(), QRectF(20, 20, 100, 100));
    EXPECT_EQ(QFileInfo(picture.getDataRef().getData()).fileName(), QStringLiteral("photo.png"));
    EXPECT_EQ(QFileInfo(picture.getDataRef().getData()).absolutePath(),
              QFileInfo(CDDPicture::tempPath()).absoluteFilePath());
    EXPECT_EQ(m_announced, QStringList{url(QStringLiteral("/photo.png"))});

    // Another picture of the same placeholder takes the downloaded image at once.
    CDDPicture second;
    second.setData(placeholder(QStringLiteral("/photo.png")));
    // The second picture must hold the very image of the first, and drawing it must start no new
    // transfer.
    EXPECT_EQ(second.getData(), picture.getData());
    showOnScreen(second);
    EXPECT_FALSE(second.isLoading());
}

TEST_F(PictureWebTest, FailedOrNonImageDownloadsKeepThePlaceholder)
{
    for (const char *path : {"/page.html", "/missing", "/loop"}) {
        SCOPED_TRACE(path);
        // The fixture lives through all three paths, so the list is emptied to let the count below
        // belong to one path.
        m_announced.clear();
        CDDPicture picture;
        const CDDPictureImagePtr grey = placeholder(QString::fromLatin1(path));
        picture.setData(grey);
        showOnScreen(picture);
        ASSERT_TRUE(picture.isLoading());
        ASSERT_TRUE(lwtest::spinUntil([&picture] { return !picture.isLoading(); }));
        // The picture still holds the same placeholder and has no file reference, yet the end was
        // announced once.
        EXPECT_EQ(picture.getData(), grey);
        EXPECT_TRUE(picture.getDataRef().isEmpty());
        EXPECT_EQ(m_announced.size(), 1);
    }
}

TEST_F(PictureWebTest, OnlyHttpAndHttpsPlaceholdersAreFetchedAndDeletionEndsSilently)
{
    CDDPicture local;
    QImage grey(10, 10, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    CDDPictureImagePtr image = CDDPictureImage::fromImage(grey);
    // The prefix is right but the scheme is file, so drawing must not begin a load.
    image->setName(QStringLiteral("%1 file:///etc/passwd").arg(CDDPicture::kPrefixUrlNeedLoad));
    local.setData(image);
    showOnScreen(local);
    EXPECT_FALSE(local.isLoading());

    {
        // The inner scope destroys the picture in the middle of its transfer. The loop pass after
        // it gives a late announcement the chance to arrive before the list is checked.
        auto picture = std::make_unique<CDDPicture>();
        picture->setData(placeholder(QStringLiteral("/slow")));
        showOnScreen(*picture);
        ASSERT_TRUE(picture->isLoading());
    }
    lwtest::runOnePass();
    EXPECT_TRUE(m_announced.isEmpty());

    // Replacing the image cancels the download and announces its end.
    CDDPicture replaced;
    replaced.setData(placeholder(QStringLiteral("/slow")));
    showOnScreen(replaced);
    ASSERT_TRUE(replaced.isLoading());
    // No event loop runs between this call and the checks, so setData itself must end the loading
    // and announce it. The list was empty before, so the one entry comes from here.
    replaced.setData(CDDPictureImage::fromImage(grey));
    EXPECT_FALSE(replaced.isLoading());
    EXPECT_EQ(m_announced.size(), 1);
}
