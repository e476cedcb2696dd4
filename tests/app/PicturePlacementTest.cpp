// The placing rule of new pictures (half the page's area for larger images, no wider or taller
// than the page, centred on the point and kept inside the page) and the file an image name
// refers to.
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
    // Half the page's area is 120000. With width 1.5 times the height, 1.5 * h * h = 120000 gives
    // h of about 282.843 and a width of about 424.264.
    const double h = std::sqrt(600.0 * 400.0 * 0.5 / 1.5);
    // Only an image with more area than the page is reduced; an equal area stays. The tall image
    // becomes about 49 x 2449, still taller than the page, because fittedSize does not limit the
    // sides. A zero area on either side leaves the size alone.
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
    // At 424 x 283 the picture already fits the page, so placedRect neither shrinks it further nor
    // moves its centre.
    const QRectF placed = PicturePlacement::placedRect({3000, 2000}, {600, 400}, {300, 200});
    EXPECT_NEAR(placed.width(), 424.264, 1e-3);
    EXPECT_NEAR(placed.height(), 282.843, 1e-3);
    EXPECT_NEAR(placed.center().x(), 300.0, 1e-9);
    EXPECT_NEAR(placed.center().y(), 200.0, 1e-9);
}

TEST(PicturePlacementTest, NewPicturesLieWithinThePage)
{
    struct Case {
        const char *name;
        QSizeF image;
        QPointF centre;
        QRectF expected; // on a 600 x 400 page
    };
    // 1000 x 100 has less area than the page, so only its width limits it: scaled by 0.6 to 600 x
    // 60, with y at 200 - 30 = 170. The tall image is cut to height 400 and width 8, so x is 300 -
    // 4 = 296. At the lower right corner, x would be 540 and the right edge 640, so it moves to
    // 500.
    const Case cases[] = {
        {"fits: centred on the point", {100, 50}, {300, 200}, {250, 175, 100, 50}},
        {"near the lower right corner: moved in", {100, 50}, {590, 395}, {500, 350, 100, 50}},
        {"past the upper left corner: moved in", {100, 50}, {-40, -10}, {0, 0, 100, 50}},
        {"wider than the page, half its area", {1000, 100}, {300, 200}, {0, 170, 600, 60}},
        {"tall and thin beyond half the area", {100, 5000}, {300, 200}, {296, 0, 8, 400}},
        {"3000 x 2000: half the area already fits",
         {3000, 2000},
         {300, 200},
         {300 - 424.264 / 2, 200 - 282.843 / 2, 424.264, 282.843}},
    };
    for (const Case &c : cases) {
        const QRectF r = PicturePlacement::placedRect(c.image, {600, 400}, c.centre);
        // The tolerance is wider than in the test above because some expected values are rounded
        // to three decimals.
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-3) << c.name;
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-3) << c.name;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-3) << c.name;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-3) << c.name;
    }
}

TEST(PicturePlacementTest, ImageNamesReferToTheirFiles)
{
    struct Case {
        QString name;
        QString path;
        // True only for a loaded web picture whose name also carries a second address, that of its
        // page.
        bool webWithPage;
    };
    // PREFIX_FILE and PREFIX_MASK leave the rest of the name as the path, spaces included.
    // FULLSIZE_ needs a file name after it, and web pictures have no path, loaded or not.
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
        // The folder is put before FULLSIZE_ names only. A null QString equals an empty one, so
        // either passes for "no path".
        EXPECT_EQ(PicturePlacement::referencedPath(c.name, QStringLiteral("/clip")), c.path)
            << c.name.toStdString();
        EXPECT_EQ(PicturePlacement::isWebPictureWithPage(c.name), c.webWithPage)
            << c.name.toStdString();
    }
}
