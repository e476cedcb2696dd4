// The layout editors' previews drawn without widgets: their size in a drawing area, the sheet
// with its labels, the single piece and the envelope with its window.
#include "CAPageSizeFormats.h"
#include "CATemplateFormat.h"
#include "LayoutEditorRules.h"
#include "LayoutPreview.h"

#include <QColor>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace lw;

std::shared_ptr<CATemplateFormat> makeLayoutLayoutPreview(float width, float height, int columns, int rows)
{
    auto layout = std::make_shared<CATemplateFormat>();
    layout->addLabel(std::make_unique<CALabelFormat>());
    layout->setPageSize(QStringLiteral("Other"));
    layout->setPageWidth(600);
    layout->setPageHeight(300);
    layout->setWidth(width);
    layout->setHeight(height);
    layout->setColumns(columns);
    layout->setRows(rows);
    return layout;
}

bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 100 && qAlpha(image.pixel(x, y)) > 100;
}

bool white(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == qRgba(255, 255, 255, 255);
}

TEST(LayoutPreview, ImageSizeFitsThePageIntoTheArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QSizeF page;
        QSizeF area;
        QSize image;
    };
    const Case cases[] = {
        {{684, 297}, {300, 200}, {300, 130}},  // wide: the width decides
        {{595.28, 841.89}, {240, 300}, {212, 300}}, // A4 upright: the height decides
        {{100, 100}, {50, 80}, {50, 50}},
        {{0, 297}, {300, 200}, {0, 0}},
        {{-10, 297}, {300, 200}, {0, 0}},
        {{684, nan}, {300, 200}, {0, 0}},
        {{684, 297}, {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(previewImageSize(c.page, c.area), c.image) << c.page.width() << " "
                                                              << c.page.height();
    }
    EXPECT_DOUBLE_EQ(previewScale({684, 297}, {300, 200}), 300.0 / 684);
}

TEST(LayoutPreview, SheetShowsEveryLabelAtItsMargins)
{
    // 600 by 300 points drawn 1:1; two columns of 100-point labels, 50 from the left, 20 apart.
    auto layout = makeLayoutLayoutPreview(100, 100, 2, 2);
    layout->setLeftMargin(50);
    layout->setTopMargin(40);
    layout->setHSpace(20);
    layout->setVSpace(10);
    const QImage image = labelPreviewImage(*layout, QSize(600, 300));
    ASSERT_EQ(image.size(), QSize(600, 300));
    EXPECT_TRUE(dark(image, 0, 150)) << "paper frame";
    EXPECT_TRUE(white(image, 25, 90)) << "left margin";
    for (int x : {50, 149, 170, 269}) // labels: 50..150 and 170..270
        EXPECT_TRUE(dark(image, x, 90)) << x;
    EXPECT_TRUE(white(image, 160, 90)) << "gap between the columns";
    EXPECT_TRUE(white(image, 400, 90)) << "no third column";
    for (int y : {40, 139, 150, 249}) // rows 40..140 and 150..250
        EXPECT_TRUE(dark(image, 100, y)) << y;

    // A label printer's sheet starts at the paper's left edge whatever its left margin.
    layout->setManufacturer(QStringLiteral("Zebra"));
    const QImage zebra = labelPreviewImage(*layout, QSize(600, 300));
    EXPECT_TRUE(dark(zebra, 99, 90)) << "first column ends at 100";
    EXPECT_TRUE(white(zebra, 110, 90)) << "gap";
    EXPECT_TRUE(dark(zebra, 120, 90)) << "second column starts at 120";
}

TEST(LayoutPreview, SinglePieceIsItsOutlineOnTransparentGround)
{
    auto layout = makeLayoutLayoutPreview(200, 100, 0, 0);
    layout->setCornerRadius(30);
    const QImage image = labelPreviewImage(*layout, QSize(200, 100));
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "a rounded corner leaves the ground clear";
    EXPECT_TRUE(white(image, 100, 50));
    // All four edges inside the image.
    EXPECT_TRUE(dark(image, 100, 0));
    EXPECT_TRUE(dark(image, 100, 99));
    EXPECT_TRUE(dark(image, 0, 50));
    EXPECT_TRUE(dark(image, 199, 50));
}

TEST(LayoutPreview, FoldLinesAreDashedAcrossEachLabel)
{
    auto layout = makeLayoutLayoutPreview(200, 100, 0, 0);
    layout->setFoldLines({{100, 0, 100, 100}});
    const QImage image = labelPreviewImage(*layout, QSize(200, 100));
    int inked = 0;
    int clear = 0;
    for (int y = 5; y < 95; ++y)
        (qGray(image.pixel(100, y)) < 200 ? inked : clear)++;
    EXPECT_GT(inked, 20);
    EXPECT_GT(clear, 20) << "dashed, not solid";
}

TEST(LayoutPreview, HugeOrEmptyGridsStayDrawable)
{
    // A grid far beyond the paper draws what the image shows and returns.
    auto many = makeLayoutLayoutPreview(1, 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    EXPECT_EQ(labelPreviewImage(*many, QSize(60, 30)).size(), QSize(60, 30));
    auto negative = makeLayoutLayoutPreview(10, 10, -5, -5);
    negative->setHSpace(-10);
    EXPECT_EQ(labelPreviewImage(*negative, QSize(60, 30)).size(), QSize(60, 30));
    auto flat = makeLayoutLayoutPreview(10, 0, 0, 0);
    EXPECT_FALSE(labelPreviewImage(*flat, QSize(60, 30)).isNull());
    EXPECT_TRUE(labelPreviewImage(*flat, QSize()).isNull());
    EXPECT_TRUE(envelopePreviewImage(*flat, QSizeF(300, 200)).isNull());
}

TEST(LayoutPreview, EnvelopeWindowSitsAboveItsBottomOffset)
{
    auto envelope = makeLayoutLayoutPreview(684, 297, 0, 0);
    envelope->setHasWindow(true);
    envelope->setWinLeftOffset(300);
    envelope->setWinBottomOffset(50);
    envelope->setWinWidth(300);
    envelope->setWinHeight(100);
    const QImage image = envelopePreviewImage(*envelope, QSizeF(684, 400));
    ASSERT_EQ(image.size(), QSize(684, 297));
    const QRgb windowColour = QColor::fromRgbF(0.9019608f, 0.9411765f, 1.0f).rgb();
    // The window spans x 300..600 and y 147..247 (297 - 100 - 50).
    EXPECT_EQ(image.pixel(450, 200), windowColour);
    EXPECT_TRUE(white(image, 450, 140));
    EXPECT_TRUE(white(image, 450, 255));
    EXPECT_TRUE(white(image, 290, 200));
    EXPECT_TRUE(dark(image, 0, 100)) << "frame";

    // Too high a window is cut off at the top edge.
    envelope->setWinBottomOffset(250);
    const QImage high = envelopePreviewImage(*envelope, QSizeF(684, 400));
    EXPECT_EQ(high.pixel(450, 5), windowColour);

    envelope->setHasWindow(false);
    EXPECT_TRUE(white(envelopePreviewImage(*envelope, QSizeF(684, 400)), 450, 200));
}

} // namespace
