// Sizes, radii and scales read from a document are outside input: each is clamped as it is read
// to what the properties panel allows (with a generous upper end where the panel has none), so a
// damaged document can neither freeze nor crash drawing. Records are written from real objects,
// one value is damaged, and the object read back must hold the clamped value and draw.
#include "CDDArchive.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "FTValueLimits.h"

#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTComponent;
using lw::CFTFilledBasicShape;
using lw::CFTPicture;
using lw::PropertyList;
namespace limits = lw::FTValueLimits;

namespace {

constexpr int kRectangle = 1;

QImage checker(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixelColor(x, y, Qt::yellow);
    image.setDotsPerMeterX(2835); // 72 dpi: a pixel is a point
    image.setDotsPerMeterY(2835);
    return image;
}

PropertyList recordOfStoredValueLimits(CFTComponent &c)
{
    CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    return archive.Dettach();
}

std::unique_ptr<CFTComponent> readBackStoredValueLimits(const PropertyList &record)
{
    CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    reader.Attach(record);
    return std::unique_ptr<CFTComponent>(
        CFTComponent::SerializeFromArchive(reader, nullptr, nullptr));
}

// A stroked rectangle with a shadow and a radial gradient: every style value is in its record.
std::unique_ptr<CFTFilledBasicShape> styledRectangle()
{
    auto shape = std::make_unique<CFTFilledBasicShape>(10, 10, 60, 40, nullptr);
    shape->setType(kRectangle);
    shape->SetFilled(true);
    shape->SetFillingType(lw::fillTypeRadialGradient);
    shape->SetGradientRadius(0.5);
    shape->SetLineWidth(2.0);
    shape->SetHasShadow(true);
    return shape;
}

// A tiled picture element.
std::unique_ptr<CFTPicture> tiledPicture()
{
    auto picture = std::make_unique<CFTPicture>();
    picture->setPictureImage(lw::CDDPictureImage::fromImage(checker(40, 20)));
    picture->SetOrigin(0, 0);
    picture->SetSize(400, 300);
    picture->SetDataPlacing(1);
    return picture;
}

// A shape filled with a tiled picture: the tile scale sits in the record of its picture.
std::unique_ptr<CFTFilledBasicShape> tiledFill()
{
    auto shape = std::make_unique<CFTFilledBasicShape>(0, 0, 400, 300, nullptr);
    shape->setType(kRectangle);
    shape->SetFilled(true);
    shape->SetFillingType(lw::fillTypeImage);
    CFTPicture element;
    element.setPictureImage(lw::CDDPictureImage::fromImage(checker(40, 20)));
    element.SetDataPlacing(1);
    shape->SetFTFillingPicture(&element);
    return shape;
}

const QString kFTPicture = QStringLiteral("FT Picture");

} // namespace

TEST(StoredValueLimitsTest, DamagedValuesAreClampedAsTheyAreRead)
{
    using Getter = std::function<double(const CFTComponent &)>;
    const Getter penWidth = [](const CFTComponent &c) { return c.GetStrokeWidth(); };
    const Getter blur = [](const CFTComponent &c) { return c.GetShadowBlurRadius(); };
    const Getter distance = [](const CFTComponent &c) { return c.GetShadowOffsetDistance(); };
    const Getter radius = [](const CFTComponent &c) { return c.GetGradientRadius(); };
    const Getter radialOffset = [](const CFTComponent &c) {
        return c.GetGradientRadialOffset();
    };
    const Getter tileScale = [](const CFTComponent &c) { return c.GetTileScale(); };
    const Getter fillTileScale = [](const CFTComponent &c) {
        return c.GetFTFillingPicture() ? c.GetFTFillingPicture()->GetTileScale() : -1.0;
    };
    const Getter imageOpacity = [](const CFTComponent &c) { return c.GetImageOpacity(); };
    const QString huge = QString::asprintf("%.3f", 1e200); // as the archive writes numbers
    const QString missing; // the key is removed

    enum Object { Shape, Picture, Fill };
    const struct {
        const char *what;
        Object object;
        const char *key;
        QString value;
        Getter get;
        double expected;
    } cases[] = {
        {"pen width 1e6", Shape, "Pen Width", QStringLiteral("1000000.00,0"), penWidth,
         limits::kMaxPenWidth},
        {"pen width 0", Shape, "Pen Width", QStringLiteral("0,3"), penWidth,
         limits::kMinPenWidth},
        {"pen width negative", Shape, "Pen Width", QStringLiteral("-4,0"), penWidth,
         limits::kMinPenWidth},
        {"pen width kept", Shape, "Pen Width", QStringLiteral("12.50,2"), penWidth, 12.5},
        {"shadow blur 5000", Shape, "Shadow Blur Radius", QStringLiteral("5000"), blur,
         limits::kMaxShadowBlur},
        {"shadow blur negative", Shape, "Shadow Blur Radius", QStringLiteral("-3"), blur, 0.0},
        {"shadow blur kept", Shape, "Shadow Blur Radius", QStringLiteral("7.5"), blur, 7.5},
        {"shadow offset 1e200", Shape, "Shadow Horizontal Offset", huge, distance,
         limits::kMaxShadowDistance},
        {"gradient radius 1e200", Shape, "Gradient Radius", huge, radius,
         limits::kMaxGradientRadius / 100.0},
        {"gradient radius in exponent form", Shape, "Gradient Radius", QStringLiteral("1e200"),
         radius, limits::kMaxGradientRadius / 100.0},
        {"gradient radius negative", Shape, "Gradient Radius", QStringLiteral("-50"), radius, 0.0},
        {"gradient radius kept", Shape, "Gradient Radius", QStringLiteral("150"), radius, 1.5},
        {"radial offset 1e200", Shape, "Gradient Radial Offset", huge, radialOffset,
         limits::kMaxGradientOffset},
        {"tile scale 0.0001", Picture, "Tile Scale", QStringLiteral("0.0001"), tileScale,
         limits::kMinTileScale},
        {"tile scale 1e30", Picture, "Tile Scale", QStringLiteral("1e30"), tileScale,
         limits::kMaxTileScale},
        {"tile scale kept", Picture, "Tile Scale", QStringLiteral("7621"), tileScale, 7621.0},
        {"no tile scale: the picture's own area", Picture, "Tile Scale", missing, tileScale,
         40.0 * 20.0},
        {"image opacity 7", Picture, "Opacity", QStringLiteral("7"), imageOpacity, 1.0},
        {"fill tile scale 0.0001", Fill, "Tile Scale", QStringLiteral("0.0001"), fillTileScale,
         limits::kMinTileScale},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CFTComponent> original;
        switch (c.object) {
        case Shape:
            original = styledRectangle();
            break;
        case Picture:
            original = tiledPicture();
            break;
        case Fill:
            original = tiledFill();
            break;
        }
        PropertyList record = recordOfStoredValueLimits(*original);
        PropertyList *target = &record;
        PropertyList child;
        if (c.object == Fill) {
            child = record.value(kFTPicture);
            ASSERT_TRUE(child.isDictionary());
            target = &child;
        }
        const QString key = QString::fromUtf8(c.key);
        ASSERT_TRUE(target->contains(key)) << "the record holds the key";
        if (c.value.isNull())
            target->remove(key);
        else
            target->insert(key, PropertyList::string(c.value));
        if (c.object == Fill)
            record.insert(kFTPicture, child);

        std::unique_ptr<CFTComponent> read = readBackStoredValueLimits(record);
        ASSERT_NE(read, nullptr);
        EXPECT_NEAR(c.get(*read), c.expected, 1e-3 * std::max(1.0, c.expected));

        // And it draws, on screen and for print.
        for (const bool screen : {true, false}) {
            lwtest::Page page(420, 320, 2.0, screen);
            read->Draw(&page.drawer(), false, false, !screen);
        }
    }
}

// Tiles stay countable whatever the scale and the frame: at least kMinTileShare of the frame's
// larger side each way, the picture's proportions kept.
TEST(StoredValueLimitsTest, TilesPerFrameAreBounded)
{
    const double share = lw::CDDPicture::kMinTileShare;
    const struct {
        const char *what;
        QSizeF picture;
        float scale;
        QSizeF frame;
        QSizeF expected; // empty: nothing tiled
    } cases[] = {
        {"ordinary", {40, 20}, 800.0f, {400, 300}, {40, 20}},
        {"tiny scale", {40, 20}, 1e-6f, {400, 300}, {400 * share * 2, 400 * share}},
        {"very wide picture", {1000, 1}, 1000.0f, {400, 300}, {400 * share * 1000, 400 * share}},
        {"huge frame", {10, 10}, 100.0f, {1e12, 10}, {1e12 * share, 1e12 * share}},
        {"zero scale", {10, 10}, 0.0f, {100, 100}, {}},
        {"not a number", {10, 10}, std::nanf(""), {100, 100}, {}},
        {"empty picture", {0, 10}, 100.0f, {100, 100}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QSizeF tile = lw::CDDPicture::tileSizeFor(c.picture, c.scale, c.frame);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(tile.isEmpty());
            continue;
        }
        EXPECT_NEAR(tile.width(), c.expected.width(), 1e-6 * c.expected.width());
        EXPECT_NEAR(tile.height(), c.expected.height(), 1e-6 * c.expected.height());
        const double tiles = std::ceil(c.frame.width() / tile.width()) *
                             std::ceil(c.frame.height() / tile.height());
        EXPECT_LE(tiles, (1.0 / share) * (1.0 / share));
    }
}

// A tiled picture far from the origin, where adding a tile's width no longer changes a
// coordinate, still finishes drawing.
TEST(StoredValueLimitsTest, TilingFarFromTheOriginFinishes)
{
    std::unique_ptr<CFTPicture> picture = tiledPicture();
    picture->SetOrigin(1e17, 1e17);
    // Tinted, it goes through an intermediate image; untinted, straight to the page.
    for (const bool tinted : {false, true}) {
        picture->setTintedImage(tinted);
        lwtest::Page page(100, 100, 1.0, false);
        picture->Draw(&page.drawer(), false, false, true);
    }
    SUCCEED();
}
