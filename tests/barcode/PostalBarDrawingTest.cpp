// The postal bars as drawn: each kind is rendered through the production routines at 25 pixels
// per point, its bars measured back from the image, and their sizes checked against the
// carriers' published ranges (USPS-B-3200, the USPS POSTNET and FIM rules, Royal Mail's
// 4-state customer code) and their shapes against the encoded sequence.
#include "Barcode_OneCode.h"
#include "CEncodeBars.h"
#include "CanadaPostAddressInfo.h"
#include "PostalBarDrawer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace lw;

namespace {

constexpr double kScale = 25; // pixels per point
constexpr double kSlack = 1.5 / kScale;

// Lengths of the published ranges, in points.
double inches(double value)
{
    return value * 72;
}

double millimetres(double value)
{
    return value / 25.4 * 72;
}

struct MeasuredBar {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    double centre() const { return (left + right) / 2; }
};

QImage render(double widthPt, double heightPt, const std::function<void(QPainter &)> &paint)
{
    QImage image(int(widthPt * kScale), int(heightPt * kScale), QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    paint(painter);
    painter.end();
    return image;
}

// Runs of dark columns, each with the extent of its dark pixels, in points.
std::vector<MeasuredBar> measureBars(const QImage &image)
{
    std::vector<MeasuredBar> bars;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.constScanLine(y)[x] < 128) {
                if (top < 0) {
                    top = y;
                }
                bottom = y;
            }
        }
        if (top < 0) {
            inBar = false;
            continue;
        }
        if (!inBar) {
            bars.push_back({x / kScale, 0, top / kScale, 0});
            inBar = true;
        }
        MeasuredBar &bar = bars.back();
        bar.right = (x + 1) / kScale;
        bar.top = std::min(bar.top, top / kScale);
        bar.bottom = std::max(bar.bottom, (bottom + 1) / kScale);
    }
    return bars;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= kSlack;
}

// A measured length (points) against a published range (points), within a pixel and a half.
void expectWithin(double points, double low, double high, const char *what)
{
    EXPECT_GE(points, low - kSlack) << what;
    EXPECT_LE(points, high + kSlack) << what;
}

// The mean pitch of a row of bars, checked against 20 to 24 bars per inch.
void expectBarsPerInch20To24(const std::vector<MeasuredBar> &bars)
{
    const double pitch = (bars.back().left - bars.front().left) / double(bars.size() - 1);
    const double slack = kSlack / double(bars.size() - 1);
    EXPECT_GE(pitch, inches(1.0 / 24) - slack);
    EXPECT_LE(pitch, inches(1.0 / 20) + slack);
}

} // namespace

TEST(PostalBarDrawing, IntelligentMailWithinUspsB3200)
{
    const std::string letters = Barcode_OneCode::OneCodeBars("0123456709498765432101234567891");
    ASSERT_EQ(letters.size(), 65u);
    const double x = 2;
    const double y = 5;
    int answered = 0;
    const QImage image = render(220, 20, [&](QPainter &p) {
        answered = PostalBarDrawer::Draw_OneCode_Barcode(p, x, y, letters, 65);
    });
    EXPECT_EQ(answered, 65);
    const std::vector<MeasuredBar> bars = measureBars(image);
    ASSERT_EQ(bars.size(), 65u);
    EXPECT_TRUE(near(bars.front().left, x + PostalBarDrawer::kOneCodeBarWidth));

    const double full = PostalBarDrawer::kOneCodeFullHeight;
    std::string drawn;
    for (const MeasuredBar &bar : bars) {
        expectWithin(bar.width(), inches(0.015), inches(0.025), "bar width");
        const bool ascender = near(bar.top, y);
        const bool descender = near(bar.bottom, y + full);
        drawn.push_back(ascender ? (descender ? 'F' : 'A') : (descender ? 'D' : 'T'));
        if (ascender && descender) {
            expectWithin(bar.height(), inches(0.125), inches(0.165), "full bar");
        } else if (!ascender && !descender) {
            expectWithin(bar.height(), inches(0.039), inches(0.057), "tracker");
            // The tracker sits in the middle of the full bar.
            EXPECT_TRUE(near(bar.top - y, y + full - bar.bottom));
        }
    }
    EXPECT_EQ(drawn, letters);
    expectBarsPerInch20To24(bars);
}

TEST(PostalBarDrawing, PostnetWithinUspsRanges)
{
    const QString zip = QStringLiteral("12345-6789");
    const double y = 12;
    int answered = 0;
    const QImage image = render(
        180, 15, [&](QPainter &p) { answered = PostalBarDrawer::DrawBarcode(p, 2, y, zip); });
    EXPECT_EQ(answered, 52);
    const std::vector<MeasuredBar> bars = measureBars(image);
    ASSERT_EQ(bars.size(), 52u);
    const std::vector<bool> tall = PostalBarDrawer::postnetBars(zip);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(bars[i].bottom, y));
        expectWithin(bars[i].width(), inches(0.015), inches(0.025), "bar width");
        if (tall[i]) {
            expectWithin(bars[i].height(), inches(0.115), inches(0.135), "tall bar");
        } else {
            expectWithin(bars[i].height(), inches(0.040), inches(0.060), "short bar");
        }
    }
    expectBarsPerInch20To24(bars);

    // Nothing to draw without digits.
    const QImage empty = render(20, 15, [&](QPainter &p) {
        answered = PostalBarDrawer::DrawBarcode(p, 2, y, QStringLiteral("no zip"));
    });
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(measureBars(empty).empty());
}

TEST(PostalBarDrawing, Rm4sccWithinRoyalMailRanges)
{
    const double y = 16;
    int answered = 0;
    const QImage image = render(110, 18, [&](QPainter &p) {
        answered = PostalBarDrawer::Draw_RM4SCC_Barcode(p, 2, y, QStringLiteral("sw1a 1aa"));
    });
    EXPECT_EQ(answered, 34);
    const std::vector<MeasuredBar> bars = measureBars(image);
    ASSERT_EQ(bars.size(), 34u);
    const std::vector<int> kinds = PostalBarDrawer::rm4sccBars(QStringLiteral("SW1A1AA"));
    const double trackBottom = y - PostalBarDrawer::kRm4sccDescender;
    const double trackTop = trackBottom - PostalBarDrawer::kRm4sccTrack;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        const MeasuredBar &bar = bars[i];
        expectWithin(bar.width(), millimetres(0.38), millimetres(0.63), "bar width");
        const bool ascender = bar.top < trackTop - kSlack;
        const bool descender = bar.bottom > trackBottom + kSlack;
        EXPECT_EQ((ascender ? 1 : 0) | (descender ? 2 : 0), kinds[i]);
        if (!ascender && !descender) {
            expectWithin(bar.height(), millimetres(1.02), millimetres(1.52), "tracker");
        }
        if (ascender) {
            expectWithin(trackTop - bar.top, millimetres(1.60), millimetres(2.16), "ascender");
        }
        if (descender) {
            expectWithin(bar.bottom - trackBottom, millimetres(1.60), millimetres(2.16),
                         "descender");
        }
    }
    expectBarsPerInch20To24(bars);
}

TEST(PostalBarDrawing, CanadaPostBarsAsEncoded)
{
    CEncodeBars encoder;
    ASSERT_EQ(encoder.InitEncoder(16, 12, 6), 1);
    ASSERT_EQ(encoder.Encode4State(recognizeAddressInfo(1, "K1A 0B1", "24 Sussex Drive")), 1);
    const std::vector<std::uint8_t> values = encoder.bars();
    ASSERT_EQ(values.size(), 52u);
    const double y = 12;
    int answered = 0;
    const QImage image = render(140, 14, [&](QPainter &p) {
        answered = PostalBarDrawer::Draw_CPC_Barcode(p, 2, y, QString(), values.data(),
                                                     int(values.size()));
    });
    EXPECT_EQ(answered, 52);
    const std::vector<MeasuredBar> bars = measureBars(image);
    ASSERT_EQ(bars.size(), 52u);
    const double trackBottom = y - PostalBarDrawer::kCpcDescender;
    const double trackTop = trackBottom - PostalBarDrawer::kCpcTrack;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        const bool ascender = bars[i].top < trackTop - kSlack;
        const bool descender = bars[i].bottom > trackBottom + kSlack;
        const int value = ascender ? (descender ? 0 : 1) : (descender ? 2 : 3);
        EXPECT_EQ(value, values[i]);
        EXPECT_TRUE(near(bars[i].width(), PostalBarDrawer::kCpcLineWidth));
        EXPECT_TRUE(near(bars[i].centre(), 2 + double(i) * PostalBarDrawer::kCpcPitch));
    }

    // A count of -1 stops at the first 0 byte; a null array draws nothing.
    const std::uint8_t bytes[] = {1, 3, 2, 0, 1};
    render(20, 14, [&](QPainter &p) {
        answered = PostalBarDrawer::Draw_CPC_Barcode(p, 2, y, QString(), bytes, -1);
    });
    EXPECT_EQ(answered, 3);
    render(20, 14, [&](QPainter &p) {
        answered = PostalBarDrawer::Draw_CPC_Barcode(p, 2, y, QString(), nullptr, 5);
    });
    EXPECT_EQ(answered, 0);
}

TEST(PostalBarDrawing, FimWithinUspsRanges)
{
    for (FIMType type : {FIM_A, FIM_B, FIM_C, FIM_D}) {
        SCOPED_TRACE(int(type));
        const double x = 3;
        const double y = 46;
        int answered = 0;
        const QImage image = render(45, 48, [&](QPainter &p) {
            answered = PostalBarDrawer::DrawFIMBarcode(p, x, y, type);
        });
        EXPECT_EQ(answered, 9);
        const std::vector<MeasuredBar> bars = measureBars(image);
        std::vector<int> positions;
        for (const MeasuredBar &bar : bars) {
            const double slot = (bar.centre() - x) / PostalBarDrawer::kFimPitch;
            positions.push_back(int(std::lround(slot)));
            EXPECT_TRUE(near(slot * PostalBarDrawer::kFimPitch,
                             std::lround(slot) * PostalBarDrawer::kFimPitch));
            expectWithin(bar.width(), inches(0.031 - 0.008), inches(0.031 + 0.008), "bar width");
            expectWithin(bar.height(), inches(0.625 - 0.125), inches(0.625 + 0.125), "bar height");
            EXPECT_TRUE(near(bar.bottom, y));
        }
        EXPECT_EQ(positions, PostalBarDrawer::fimPositions(type));
        expectWithin(PostalBarDrawer::kFimPitch, inches(0.0625 - 0.008), inches(0.0625 + 0.008),
                     "pitch");
    }
    int answered = -1;
    render(10, 10,
           [&](QPainter &p) { answered = PostalBarDrawer::DrawFIMBarcode(p, 0, 0, FIMType(9)); });
    EXPECT_EQ(answered, 0);
}

TEST(PostalBarDrawing, IntelligentMailOddInput)
{
    int answered = -1;
    QImage image = render(20, 20, [&](QPainter &p) {
        answered = PostalBarDrawer::Draw_OneCode_Barcode(p, 0, 2, "FADT", 0);
    });
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(measureBars(image).empty());

    // An unknown letter is drawn as a full bar; the answer is 65 whatever the count.
    image = render(20, 20, [&](QPainter &p) {
        answered = PostalBarDrawer::Draw_OneCode_Barcode(p, 0, 2, "X", 1);
    });
    EXPECT_EQ(answered, 65);
    const std::vector<MeasuredBar> bars = measureBars(image);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_TRUE(near(bars[0].height(), PostalBarDrawer::kOneCodeFullHeight));
}

TEST(PostalBarDrawing, BarDimensionsAddUp)
{
    using D = PostalBarDrawer;
    EXPECT_DOUBLE_EQ(D::kRm4sccAscender + D::kRm4sccTrack + D::kRm4sccDescender, D::kRm4sccHeight);
    EXPECT_DOUBLE_EQ(D::kCpcAscender + D::kCpcTrack + D::kCpcDescender, D::kCpcHeight);
    // The Intelligent Mail ascender and descender include the tracker.
    EXPECT_DOUBLE_EQ(D::kOneCodeAscender + D::kOneCodeDescender - D::kOneCodeTracker,
                     D::kOneCodeFullHeight);
    EXPECT_DOUBLE_EQ(D::kFimPitch, 2 * D::kFimLineWidth); // a FIM space equals its bar
}
