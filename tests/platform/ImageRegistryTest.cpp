#include "ImageRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using lw::ImageRegistry;

namespace {

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Each test starts from an empty registry whose resources folder is a temporary one.
class ImageRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedResources = qgetenv("LABELWRIGHT_RESOURCES");
        m_hadResources = qEnvironmentVariableIsSet("LABELWRIGHT_RESOURCES");
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/images/sub")));
        qputenv("LABELWRIGHT_RESOURCES", m_dir.path().toUtf8());
        ImageRegistry::reset();
    }

    void TearDown() override
    {
        if (m_hadResources) {
            qputenv("LABELWRIGHT_RESOURCES", m_savedResources);
        } else {
            qunsetenv("LABELWRIGHT_RESOURCES");
        }
        ImageRegistry::reset();
    }

    QString imagePath(const QString &relative) const
    {
        return m_dir.path() + QStringLiteral("/images/") + relative;
    }

    QTemporaryDir m_dir;
    QByteArray m_savedResources;
    bool m_hadResources = false;
};

} // namespace

TEST_F(ImageRegistryTest, SetLookUpReplaceAndRemove)
{
    const QImage red = filled(4, 3, qRgb(255, 0, 0));
    const QImage blue = filled(2, 2, qRgb(0, 0, 255));
    const QString name = QStringLiteral("PREFIX_FILE/home/user/photo.jpg");

    EXPECT_TRUE(ImageRegistry::image(name).isNull());
    EXPECT_FALSE(ImageRegistry::contains(name));

    ImageRegistry::setImage(name, red);
    EXPECT_TRUE(ImageRegistry::contains(name));
    EXPECT_EQ(ImageRegistry::image(name), red);
    EXPECT_TRUE(ImageRegistry::image(name.toLower()).isNull()); // names are case-sensitive

    ImageRegistry::setImage(name, blue);
    EXPECT_EQ(ImageRegistry::image(name), blue);

    ImageRegistry::setImage(QStringLiteral("FULLSIZE_Cat.pdf"), red);
    EXPECT_EQ(ImageRegistry::names(), QStringList({QStringLiteral("FULLSIZE_Cat.pdf"), name}));

    ImageRegistry::setImage(name, QImage()); // a null image unregisters
    EXPECT_FALSE(ImageRegistry::contains(name));
    ImageRegistry::remove(QStringLiteral("FULLSIZE_Cat.pdf"));
    ImageRegistry::remove(QStringLiteral("never registered"));
    EXPECT_TRUE(ImageRegistry::names().isEmpty());

    ImageRegistry::setImage(QString(), red); // no name, nothing registered
    EXPECT_TRUE(ImageRegistry::names().isEmpty());
    EXPECT_TRUE(ImageRegistry::image(QString()).isNull());
}

TEST_F(ImageRegistryTest, ResourceImagesAreFoundByFileNameOnFirstLookup)
{
    const QImage green = filled(5, 4, qRgb(0, 255, 0));
    ASSERT_TRUE(green.save(imagePath(QStringLiteral("Arrow.png"))));
    ASSERT_TRUE(filled(3, 3, qRgb(0, 0, 0)).save(imagePath(QStringLiteral("sub/Corner.bmp"))));
    QFile broken(imagePath(QStringLiteral("Broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QFile text(imagePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();

    EXPECT_TRUE(ImageRegistry::names().isEmpty()); // nothing is loaded ahead of time
    EXPECT_TRUE(ImageRegistry::contains(QStringLiteral("Arrow")));
    EXPECT_TRUE(ImageRegistry::names().isEmpty());

    const QImage arrow = ImageRegistry::image(QStringLiteral("Arrow"));
    ASSERT_FALSE(arrow.isNull());
    EXPECT_EQ(arrow.size(), QSize(5, 4));
    EXPECT_EQ(arrow.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(ImageRegistry::names(), QStringList{QStringLiteral("Arrow")});
    EXPECT_EQ(ImageRegistry::image(QStringLiteral("Arrow.png")).size(), QSize(5, 4));
    EXPECT_EQ(ImageRegistry::image(QStringLiteral("Corner")).size(), QSize(3, 3));

    EXPECT_TRUE(ImageRegistry::image(QStringLiteral("Broken")).isNull());
    EXPECT_TRUE(ImageRegistry::image(QStringLiteral("readme")).isNull());
    EXPECT_FALSE(ImageRegistry::contains(QStringLiteral("readme")));

    // A registered image stands in front of the file; removing it brings the file back.
    ImageRegistry::setImage(QStringLiteral("Arrow"), filled(1, 1, qRgb(9, 9, 9)));
    EXPECT_EQ(ImageRegistry::image(QStringLiteral("Arrow")).size(), QSize(1, 1));
    ImageRegistry::remove(QStringLiteral("Arrow"));
    EXPECT_EQ(ImageRegistry::image(QStringLiteral("Arrow")).size(), QSize(5, 4));

    // Files added later are seen after reset().
    ASSERT_TRUE(green.save(imagePath(QStringLiteral("Late.png"))));
    EXPECT_TRUE(ImageRegistry::image(QStringLiteral("Late")).isNull());
    ImageRegistry::reset();
    EXPECT_FALSE(ImageRegistry::image(QStringLiteral("Late")).isNull());
}

TEST_F(ImageRegistryTest, ConcurrentSetGetAndRemove)
{
    // Thread t registers images t + 1 pixels wide whose colour encodes the width, so a torn
    // or mixed-up image shows as a width that does not match its colour.
    ASSERT_TRUE(filled(7, 7, qRgb(7, 0, 0)).save(imagePath(QStringLiteral("Shared.png"))));
    constexpr int threadCount = 8;
    constexpr int rounds = 2000;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &mismatches] {
            const QImage own = filled(t + 1, 2, qRgb(t + 1, 0, 0));
            for (int i = 0; i < rounds; ++i) {
                const QString name = QStringLiteral("slot-%1").arg(i % 16);
                switch ((i + t) % 5) {
                case 0:
                case 1:
                    ImageRegistry::setImage(name, own);
                    break;
                case 2:
                    ImageRegistry::remove(name);
                    break;
                case 3:
                    ImageRegistry::names();
                    ImageRegistry::contains(QStringLiteral("Shared"));
                    break;
                default:
                    break;
                }
                for (const QString &n : {name, QStringLiteral("Shared")}) {
                    const QImage seen = ImageRegistry::image(n);
                    if (!seen.isNull() && qRed(seen.pixel(0, 0)) != seen.width()) {
                        ++mismatches;
                    }
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(ImageRegistry::image(QStringLiteral("Shared")).width(), 7);
    for (const QString &name : ImageRegistry::names()) {
        const QImage image = ImageRegistry::image(name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(qRed(image.pixel(0, 0)), image.width());
    }
}
