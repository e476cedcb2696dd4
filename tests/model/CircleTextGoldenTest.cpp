// Golden images of circular text: along a circle and along an ellipse, in both directions,
// drawn through the object's own paint routine.

#include "CFTCircleText.h"
#include "CFTDefComponentText.h"
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QFont>

using lw::CDDString;
using lw::CFTCircleText;

namespace {

struct CircleCase {
    const char *name;
    double width;
    double height;
    bool right;
};

class CircleTextGoldenTest : public ::testing::TestWithParam<CircleCase>
{
};

TEST_P(CircleTextGoldenTest, MatchesGoldenImage)
{
    const CircleCase &c = GetParam();
    lw::CFTDefComponentText style;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(14.0);
    style.SetFont(font);

    CFTCircleText text(10.0, 10.0, c.width, c.height, &style);
    text.SetRightTextDirection(c.right);
    EXPECT_EQ(bool(int(text.GetAlignment()) & CFTCircleText::kRightDirection), c.right);
    EXPECT_EQ(bool(int(text.GetAlignment()) & CFTCircleText::kLeftDirection), !c.right);
    text.SetString(CDDString(QStringLiteral("Labelwright circular text")));

    lwtest::Page page(c.width + 20.0, c.height + 20.0, 2.0);
    text.Draw(&page.drawer(), false, false, true);
    // Every glyph starts on the ellipse inscribed in the frame.
    ASSERT_FALSE(text.glyphLocations().empty());
    const double cx = 10.0 + c.width / 2.0;
    const double cy = 10.0 + c.height / 2.0;
    for (const lw::FTAGlyphLocation &glyph : text.glyphLocations()) {
        const double u = (glyph.x - cx) / (c.width / 2.0);
        const double v = (glyph.y - cy) / (c.height / 2.0);
        EXPECT_LE(u * u + v * v, 1.0 + 1e-6);
    }

    const QImage &image = page.image();
    // Something was drawn, and the empty centre of the ring stays white.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200);
    EXPECT_TRUE(
        lwtest::nearColor(page.pixelAt(10.0 + c.width / 2.0, 10.0 + c.height / 2.0), Qt::white));

    EXPECT_TRUE(lwtest::matchesGolden(
        image, QStringLiteral("model/circle_text_%1.png").arg(QLatin1String(c.name)), 32, 0.003));
}

INSTANTIATE_TEST_SUITE_P(Shapes, CircleTextGoldenTest,
                         ::testing::Values(CircleCase{"circle_right", 200.0, 200.0, true},
                                           CircleCase{"circle_left", 200.0, 200.0, false},
                                           CircleCase{"ellipse_right", 260.0, 140.0, true},
                                           CircleCase{"ellipse_left", 260.0, 140.0, false}),
                         [](const ::testing::TestParamInfo<CircleCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
