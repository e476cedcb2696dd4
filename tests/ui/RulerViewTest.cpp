// The ruler: units, the mapping of page points, the marks it chooses and its marker list.

#include "CCRulerView.h"
#include "MeasurementUnits.h"

#include <QImage>

#include <gtest/gtest.h>

using lw::CCRulerView;
using Units = lw::CCRulerView::Units;

namespace {

// Each row is traced from points, 72 to the inch: 36 gives 0.5 in or 3 pc, and 72 gives 25.4 mm.
// The last row lies before the paper edge, where the value must keep its minus sign.
TEST(RulerView, UnitsConvertFromThePaperEdge)
{
    CCRulerView ruler(Qt::Horizontal);
    ruler.setMapping(30.0, 2.0); // page 0 at ruler x 30, two screen points per point
    const struct {
        Units units;
        double page;
        double value;
        const char *name;
    } cases[] = {{Units::Points, 36, 36, "pt"},          {Units::Inches, 36, 0.5, "in"},
                 {Units::Millimeters, 72, 25.4, "mm"},   {Units::Centimeters, 72, 2.54, "cm"},
                 {Units::Picas, 36, 3, "pc"},            {Units::Millimeters, -72, -25.4, "mm"}};
    for (const auto &c : cases) {
        ruler.setUnits(c.units);
        EXPECT_NEAR(ruler.valueInUnits(c.page), c.value, 1e-9) << c.name;
        EXPECT_EQ(CCRulerView::shortName(c.units), QString::fromLatin1(c.name));
    }
    // The mapping puts page 10 at 30 + 10 * 2 = 50, and pageLocation() has to undo it: (50 - 30) /
    // 2 = 10.
    EXPECT_DOUBLE_EQ(ruler.rulerPosition(10.0), 50.0);
    EXPECT_DOUBLE_EQ(ruler.pageLocation(50.0), 10.0);
    // A bad mapping is refused.
    ruler.setMapping(std::nan(""), 2.0);
    // A zero scale would put every page point on one spot, so no way back from ruler to page would
    // exist. After both refused calls the first mapping still answers 50.
    ruler.setMapping(5.0, 0.0);
    EXPECT_DOUBLE_EQ(ruler.rulerPosition(10.0), 50.0);

    // The last row shows the fallback: a number that is none of the card units, here 42, is read
    // as points.
    const struct {
        int cardUnit;
        Units units;
    } settings[] = {{lw::cardUnitsMillimeters, Units::Millimeters},
                    {lw::cardUnitsInches, Units::Inches},
                    {lw::cardUnitsPoints, Units::Points},
                    {lw::cardUnitsPointsWithoutName, Units::Points},
                    {lw::cardUnitsCentimeters, Units::Centimeters},
                    {42, Units::Points}};
    for (const auto &s : settings) {
        EXPECT_EQ(CCRulerView::unitsForMeasurementUnit(s.cardUnit), s.units) << s.cardUnit;
    }
}

TEST(RulerView, MarksStayReadableAtEveryZoom)
{
    for (const Units units : {Units::Points, Units::Inches, Units::Centimeters,
                              Units::Millimeters, Units::Picas}) {
        for (const double scale : {0.25, 0.5, 1.0, 2.0, 4.0, 14.0}) {
            const auto steps = CCRulerView::hashStepsFor(units, scale);
            // The distance between two labelled marks on the screen. Millimetres at scale 2 with a
            // step of 10 give 10 * 72 / 25.4 * 2, about 56.7, inside the bounds of 40 and 104; a
            // step of 5 would be too tight at 28.3.
            const double perLabel = steps.labelStep * CCRulerView::pointsPerUnit(units) * scale;
            EXPECT_GE(perLabel, 40.0) << int(units) << " at " << scale;
            EXPECT_GE(perLabel / steps.subdivisions, 4.0) << int(units) << " at " << scale;
            // The smallest label step that is far enough apart is chosen.
            EXPECT_LT(perLabel, 40.0 * 2.6) << int(units) << " at " << scale;
        }
    }
    // Inches are cut in eighths when there is room.
    EXPECT_EQ(CCRulerView::hashStepsFor(Units::Inches, 1.0).subdivisions, 8);
    EXPECT_EQ(CCRulerView::hashStepsFor(Units::Millimeters, 2.0).labelStep, 10.0);
}

TEST(RulerView, EchoAndMarkersAreDrawn)
{
    CCRulerView ruler(Qt::Horizontal);
    ruler.resize(300, CCRulerView::kThickness);
    ruler.setMapping(10.0, 1.0);
    // The widget is drawn anew at each call, so a probe sees the state left by the setter just
    // before it.
    const auto darkAt = [&](int x, int y) {
        return ruler.grab().toImage().pixelColor(x, y).lightness() < 100;
    };
    EXPECT_FALSE(darkAt(133, 1));
    // With the origin at 10 and scale 1, page 123 lands on x 133, the column probed before and
    // after.
    ruler.setPointerLocation(123.0);
    EXPECT_TRUE(darkAt(133, 1));
    ruler.setPointerLocation(std::nullopt);
    EXPECT_FALSE(darkAt(133, 1));

    // Lines of a moving rectangle: left, middle, right.
    ruler.setRulerLines({100.0, 150.0, 200.0});
    // The middle line, page 150, is at x 160. Its dark pixels are counted over the whole
    // thickness, so the line need not be unbroken.
    int dark = 0;
    for (int y = 0; y < CCRulerView::kThickness; ++y) {
        dark += darkAt(160, y) ? 1 : 0;
    }
    EXPECT_GT(dark, 3);
    ruler.setRulerLines({});
    EXPECT_TRUE(ruler.rulerLines().isEmpty());

    CCRulerView::Marker tab;
    tab.location = 57.0;
    tab.kind = 1;
    tab.represented = 57.0;
    ruler.addMarker(tab);
    ASSERT_EQ(ruler.markers().size(), 1);
    // The marker at page 57 is drawn around x 67; the probe is near the bottom edge of the ruler.
    EXPECT_TRUE(darkAt(67, CCRulerView::kThickness - 4));
    ruler.removeMarker(3); // out of range: nothing
    ruler.removeMarker(0);
    EXPECT_TRUE(ruler.markers().isEmpty());
}

} // namespace
