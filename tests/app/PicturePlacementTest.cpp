// The placing rule of new pictures (half the page's area for larger images, centred on the
// point) and the file an image name refers to.
#include "PicturePlacement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lw;

TEST(PicturePlacementTest, LargerPicturesTakeHalfThePageAreaWithTheirProportions)
{
    struct Case {
        const char *name;
        QSizeF image;
        QSizeF page;
        QSizeF expected;
    };
    const double h = std::sqrt(600.0 * 400.0 * 0.5 / 1.5);
    const Case cases[] = {
        {"3000 x 2000 on 600 x 400", {3000, 2000}, {600, 400}, {1.5 * h, h}},
        {"smaller keeps its size", {300, 200}, {600, 400}, {300, 200}},
        {"the page's own area keeps its size", {600, 400}, {600, 400}, {600, 400}},
        {"tall and thin", {100, 5000}, {600, 400},
         {0.02 * std::sqrt(120000.0 / 0.02), std::sqrt(120000.0 / 0.02)}},
        {"no area", {0, 2000}, {600, 400}, {0, 2000}},
        {"a page without area", {3000, 2000}, {0, 400}, {3000, 2000}},
    };
    for (const Case &c : cases) {
        const QSizeF fitted = PicturePlacement::fittedSize(c.image, c.page);
        EXPECT_NEAR(fitted.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(fitted.height(), c.expected.height(), 1e-9) << c.name;
    }
    const QRectF placed = PicturePlacement::placedRect({3000, 2000}, {600, 400}, {300, 200});
    EXPECT_NEAR(placed.width(), 424.264, 1e-3);
    EXPECT_NEAR(placed.height(), 282.843, 1e-3);
    EXPECT_NEAR(placed.center().x(), 300.0, 1e-9);
    EXPECT_NEAR(placed.center().y(), 200.0, 1e-9);
}

TEST(PicturePlacementTest, ImageNamesReferToTheirFiles)
{
    struct Case {
        QString name;
        QString path;
        bool webWithPage;
    };
    const Case cases[] = {
        {QStringLiteral("PREFIX_FILE/home/u/a b.png"), QStringLiteral("/home/u/a b.png"), false},
        {QStringLiteral("PREFIX_MASK/masks/m.png"), QStringLiteral("/masks/m.png"), false},
        {QStringLiteral("FULLSIZE_cat.png"), QStringLiteral("/clip/cat.png"), false},
        {QStringLiteral("FULLSIZE_"), QString(), false},
        {QStringLiteral("PREFIX_URL_NEED_LOAD http://e.org/a.png http://e.org/"), QString(),
         false},
        {QStringLiteral("PREFIX_URL_LOADED http://e.org/a.png http://e.org/"), QString(), true},
        {QStringLiteral("PREFIX_URL_LOADED http://e.org/a.png"), QString(), false},
        {QStringLiteral("/plain/path.png"), QStringLiteral("/plain/path.png"), false},
        {QString(), QString(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PicturePlacement::referencedPath(c.name, QStringLiteral("/clip")), c.path)
            << c.name.toStdString();
        EXPECT_EQ(PicturePlacement::isWebPictureWithPage(c.name), c.webWithPage)
            << c.name.toStdString();
    }
}
