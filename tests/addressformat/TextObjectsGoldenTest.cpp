// A text object, an address field, a page smart field and a counter drawn for output through the
// production paint path (each object's Draw on a CDDDrawer over a QPainter), against a golden
// image; plus the texts they show and where their ink lies.

#include "CDDColor.h"
#include "CDDDrawer.h"
#include "CDDVariant.h"
#include "CFTAddressText.h"
#include "CFTCounterField.h"
#include "CFTDefComponentText.h"
#include "CFTSmartField.h"
#include "CFTText.h"
#include "GoldenImage.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace lw;

namespace {

// Four objects built on one shared style are drawn into a white image at two pixels to the point
// and checked from coarse to fine: the strings they resolve to, the dark pixels inside each frame,
// stray ink outside the frames, and last the whole picture against the golden image. Object frames
// stay in points; the painter's scale and the pixel loops do the conversion.
constexpr double kScale = 2.0;
constexpr double kPageWidth = 300;
constexpr double kPageHeight = 130;

// Dark pixels of the image inside a rectangle given in points.
int inkIn(const QImage &image, const QRectF &points)
{
    // Rounding outwards counts partly covered edge pixels, and the intersection keeps pixel()
    // within the image. A rectangle wholly outside becomes empty, so the loops do not run and the
    // result is 0.
    const QRect pixels = QRectF(points.topLeft() * kScale, points.size() * kScale)
                             .toAlignedRect()
                             .intersected(image.rect());
    int dark = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            // The blue text counts as dark too: its grey value is about 62, well under 160.
            dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        }
    }
    return dark;
}

QRectF frameOf(const CFTComponent &object)
{
    return {object.GetOriginX(), object.GetOriginY(), object.GetSizeX(), object.GetSizeY()};
}

} // namespace

TEST(TextObjectsGoldenTest, TextAddressSmartAndCounterFieldsDrawForOutput)
{
    // Declared before the objects that take its address, so it is destroyed after them.
    CFTDefComponentText style;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(16.0);
    style.SetFont(font);

    CFTText text(10.0, 10.0, &style, false);
    text.SetString(CDDString(QStringLiteral("Labelwright text")));
    const CDDColor blue(0.1, 0.2, 0.7, 1.0);
    text.SetTextColor(&blue);

    CFTAddressText city(true, textCategoryCity, addressTypeWork, &style);
    city.SetOrigin(10.0, 50.0);
    city.SetString(CDDString(QStringLiteral("Cupertino")));

    CFTSmartField pages(10.0, 90.0, &style, CFTSmartField::kPagesCategory);
    pages.SetDataFormat(CDDString(QStringLiteral("#P of #C")));
    CDDVariant value;
    // The first number fills #P and the second #C, which gives "3 of 10".
    value.SetIntValues(3, 10);
    pages.SetValue2(value);

    CFTCounterField counter(&style);
    counter.SetOrigin(190.0, 90.0);
    counter.setCounterStart(12);
    counter.setCounterQtyDigits(3);
    // Value 1 shows the start number itself, 12, padded to three digits as "012".
    counter.SetValue(1);

    const std::array<CFTComponent *, 4> objects{&text, &city, &pages, &counter};
    EXPECT_EQ(text.GetText()->getString().getData(), QStringLiteral("Labelwright text"));
    EXPECT_EQ(city.GetText()->getString().getData(), QStringLiteral("Cupertino"));
    EXPECT_EQ(pages.GetText()->getString().getData(), QStringLiteral("3 of 10"));
    EXPECT_EQ(counter.GetText()->getString().getData(), QStringLiteral("012"));

    QImage image(int(std::ceil(kPageWidth * kScale)), int(std::ceil(kPageHeight * kScale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before any pixel of the image is read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kScale, kScale);
        CDDDrawer drawer(&painter, false);
        drawer.mdScale = kScale;
        for (CFTComponent *object : objects) {
            object->Draw(&drawer, false, false, true);
        }
    }

    // Each object's ink lies in its frame, and the text object's ink is its colour.
    int blueInk = 0;
    for (const CFTComponent *object : objects) {
        const QRectF frame = frameOf(*object);
        EXPECT_GT(frame.width(), 20.0);
        EXPECT_GT(inkIn(image, frame), 100);
    }
    const QRectF textFrame = frameOf(text);
    for (int y = int(textFrame.top() * kScale); y < int(textFrame.bottom() * kScale); ++y) {
        for (int x = int(textFrame.left() * kScale); x < int(textFrame.right() * kScale); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Full text colour is about red 26, blue 178. White fails on red and black on blue, so
            // only clearly blue pixels count.
            blueInk += (c.blue() > 120 && c.red() < 80) ? 1 : 0;
        }
    }
    EXPECT_GT(blueInk, 100);
    // Nothing outside the four frames.
    const int total = inkIn(image, QRectF(0, 0, kPageWidth, kPageHeight));
    int inFrames = 0;
    for (const CFTComponent *object : objects) {
        inFrames += inkIn(image, frameOf(*object).adjusted(-1, -1, 1, 1));
    }
    // The equality also needs frames that stay apart when widened by a point, since a dark pixel
    // in two of them would count twice.
    EXPECT_EQ(total, inFrames);

    EXPECT_TRUE(
        lwtest::matchesGolden(image, QStringLiteral("addressformat/text_objects.png"), 24, 0.002));
}
