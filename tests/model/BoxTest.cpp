// The box and shape field: style and type defaults, the outline of every shape type, hit tests
// of shapes and lines, handle drags that mirror, constrained drags, line snapping and cursor
// rectangles, the record with outside values clamped, and the drawn page of every shape type
// against its golden image.
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CFTBoxField.h"
#include "CFTDefComponentBox.h"
#include "CFTFilledBasicShape.h"
#include "FTComponentFactory.h"
#include "FTCoreViewState.h"
#include "UserDefaults.h"

#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using lw::CDDArchive;
using lw::CDDBezierPath;
using lw::CDDColor;
using lw::CDDDrawer;
using lw::CFTBoxField;
using lw::CFTComponent;
using lw::kFTPi;

namespace {

// A missing colour counts as different, so a null pointer gives a failed expectation and not a
// crash.
bool sameColorBox(const CDDColor *a, const CDDColor &b)
{
    return a && a->sameAs(b);
}

// Writes the component into an archive opened for writing and returns the record as XML, so that
// two components can be compared by their text. The expectation is not fatal: after a failed write
// the text is still returned.
QByteArray recordTextBox(CFTComponent &c)
{
    CDDArchive archive(true, lw::kPackageTypeInline, lw::CDDString());
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    return archive.Dettach().toXml();
}

// Parses XML text into an archive opened for reading. A parse error is reported with its message,
// but the archive is returned all the same, so the caller's own check of Serialize still runs.
CDDArchive readerOf(const QByteArray &xml)
{
    CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
    QString error;
    EXPECT_TRUE(reader.fromXml(xml, &error)) << error.toStdString();
    return reader;
}

// Attaches a record built in memory without going through XML. Tests use it for values that a box
// would not write itself, such as a side count of a thousand million.
CDDArchive readerOf(const lw::PropertyList &record)
{
    CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
    reader.Attach(record);
    return reader;
}

// The smallest record used here: the name of class 1 and a 10 by 10 frame. Whatever a test does
// not add stays missing, which shows what the reader does without the key.
lw::PropertyList boxRecordBox()
{
    lw::PropertyList r = lw::PropertyList::dictionary();
    r.insert(QStringLiteral("Class ID"), lw::PropertyList::string(CDDArchive::className(1)));
    r.insert(QStringLiteral("Bounds"),
             lw::PropertyList::string(QStringLiteral("{{0, 0}, {10, 10}}")));
    return r;
}

// The point (x, y) turned by `angle` about (cx, cy).
QPointF turned(double x, double y, double angle, double cx, double cy)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {cx + c * (x - cx) - s * (y - cy), cy + s * (x - cx) + c * (y - cy)};
}

} // namespace

TEST(BoxTest, NewBoxesTakeTheBoxDefaultsOrTheirStyleSource)
{
    // Without a style source the box falls back on its built-in defaults: stroked in black, not
    // filled, and with an empty frame at the origin.
    CFTBoxField plain(nullptr);
    EXPECT_EQ(plain.getClassID(), 1);
    EXPECT_EQ(plain.getType(), 1);
    EXPECT_EQ(plain.GetCurveRadius(), 0.5);
    EXPECT_EQ(plain.GetSideCount(), 5.0);
    EXPECT_TRUE(plain.IsStroked());
    EXPECT_TRUE(sameColorBox(plain.GetStrokeColor(), CDDColor(0, 0, 0, 1)));
    EXPECT_TRUE(sameColorBox(plain.GetFirstGradientFillColor(), CDDColor(0, 0, 0, 1)));
    EXPECT_TRUE(sameColorBox(plain.GetSecondGradientFillColor(), CDDColor(1, 1, 1, 1)));
    EXPECT_FALSE(plain.IsFilled());
    EXPECT_FALSE(plain.IsFlipX());
    EXPECT_EQ(plain.GetMenuAllowMask(), 64);
    EXPECT_EQ(plain.GetNSBoundRect(), QRectF());

    // Each value set on the style differs from what the plain box above shows or, for the shadow
    // and the flip, is switched on outright, so the checks below can tell a copied value from a
    // default.
    lw::CFTDefComponentBox style;
    const CDDColor blue(0, 0, 1, 1);
    style.SetStrokeColor(&blue);
    const CDDColor red(1, 0, 0, 0.25f);
    style.SetFillColor(&red);
    style.SetLineWidth(4);
    style.SetHasShadow(true);
    style.SetShadowBlurRadius(7);
    style.setFlipY(true);
    CFTBoxField styled(1, 2, 30, 40, &style);
    EXPECT_EQ(styled.GetNSBoundRect(), QRectF(1, 2, 30, 40));
    EXPECT_TRUE(styled.IsFilled());
    EXPECT_TRUE(sameColorBox(styled.GetFillColor(), red));
    EXPECT_TRUE(sameColorBox(styled.GetStrokeColor(), blue));
    // The width set as line width on the style is read back here as stroke width.
    EXPECT_EQ(styled.GetStrokeWidth(), 4.0f);
    EXPECT_TRUE(styled.HasShadow());
    EXPECT_DOUBLE_EQ(styled.GetShadowBlurRadius(), 7);
    EXPECT_TRUE(styled.IsFlipY());
    // The style source changes the look but not the type: the box is still a type 1.
    EXPECT_EQ(styled.getType(), 1);
}

namespace {

// A box whose cached shadow image can be marked valid.
class TestBox : public CFTBoxField
{
public:
    TestBox(double x = 0, double y = 0, double w = 100, double h = 50)
        : CFTBoxField(x, y, w, h, nullptr)
    {
    }
    // Lets a test see that setType drops the cached shadow without having to render one first.
    void markShadowCached() { m_shadow.mIsCacheValid = true; }
};

} // namespace

TEST(BoxTest, SetTypeAppliesTheTypesDefaultsAndCapabilities)
{
    struct Case {
        int type;
        // No case expects the 0.3 set beforehand, so setType has to write a radius for every type
        // listed.
        double radius;
        // The count depends on the type and not on the kind of outline: 16, 18 and 19 are all
        // polygons but start with 6, 4 and 5 sides. Type 99, which has no entry of its own, ends
        // up with the same values as type 1.
        double sides; // 7 when kept
        bool curved;
        bool sideCount;
        bool fills;
    };
    const Case cases[] = {
        {1, 0.5, 5, false, false, true},   {16, 0, 6, false, true, true},
        {17, 0, 7, true, false, true},     {18, 0, 4, false, true, true},
        {19, 0, 5, false, true, true},     {20, 0.5, 5, false, false, true},
        {22, 0.5, 7, true, false, true},   {23, 1, 7, true, false, true},
        {27, 0.5, 7, true, false, true},   {28, 0.5, 7, true, false, true},
        {29, 0.5, 7, true, false, true},   {30, 0.5, 5, true, true, true},
        {31, 0.5, 8, true, true, true},    {32, 0.5, 32, true, true, true},
        {35, 0.5, 5, false, false, true},  {36, 0.5, 5, false, false, false},
        {37, 0.5, 5, false, false, false}, {38, 0.5, 5, false, false, false},
        {39, 0.5, 5, false, false, false}, {45, 0.5, 4, true, true, true},
        {99, 0.5, 5, false, false, true},
    };
    for (const Case &k : cases) {
        TestBox box;
        // Starting values that setType must replace. A side count of 7 that survives shows a type
        // that leaves the count alone, since no type in the table has 7 as its default.
        box.SetCurveRadius(0.3);
        box.SetSideCount(7);
        box.SetStroked(false);
        box.markShadowCached();
        box.setType(k.type);
        EXPECT_EQ(box.getType(), k.type);
        EXPECT_EQ(box.GetCurveRadius(), k.radius) << k.type;
        EXPECT_EQ(box.GetSideCount(), k.sides) << k.type;
        EXPECT_FALSE(box.isShadowCacheValid()) << k.type;
        EXPECT_EQ(box.canCurved(), k.curved) << k.type;
        EXPECT_EQ(box.canChangeSideCount(), k.sideCount) << k.type;
        EXPECT_EQ(box.canFill(), k.fills) << k.type;
        EXPECT_EQ(box.supportedFillingType().size(), k.fills ? 4u : 0u) << k.type;
        // The box was set to unstroked before the type was chosen. Types 36 to 39 switch the
        // stroke on again, as they cannot be filled and would otherwise show nothing; the other
        // types leave it off.
        EXPECT_EQ(box.IsStroked(), !k.fills) << "lines are always stroked: " << k.type;
        EXPECT_TRUE(box.canRotate() && box.canFlipX() && box.canFlipY() && box.CanHaveShadow() &&
                    box.canStrok() && box.canSetShape());
    }

    // The text colour of a box is its fill colour.
    TestBox box;
    const CDDColor green(0, 1, 0, 1);
    // There is no text in a box to colour, so the value has to come back through the fill colour
    // getter.
    box.SetTextColor(&green);
    EXPECT_TRUE(sameColorBox(box.GetFillColor(), green));
}

TEST(BoxTest, EveryShapeTypeTakesItsOutlineFromTheDrawer)
{
    // The expected outlines come from this drawer's own path functions, so the test checks which
    // function a type chooses and which arguments it passes, not the shape of the curves.
    const CDDDrawer d(false);
    constexpr double x = 3, y = 4, w = 60, h = 40, k = 0.3;
    using Maker = std::function<CDDBezierPath()>;
    struct Case {
        int type;
        Maker path;
    };
    const Case cases[] = {
        {1, [&] { return d.PathRect(x, y, w, h); }},
        {8, [&] { return d.PathTriangle(x, y, w, h, 0, 1); }},
        {9, [&] { return d.PathTriangle(x, y, w, h, 3, 1); }},
        {10, [&] { return d.PathTriangle(x, y, w, h, 2, 1); }},
        {11, [&] { return d.PathTriangle(x, y, w, h, 1, 1); }},
        {12, [&] { return d.PathTriangle(x, y, w, h, 2, 0); }},
        {13, [&] { return d.PathTriangle(x, y, w, h, 3, 0); }},
        {14, [&] { return d.PathTriangle(x, y, w, h, 0, 0); }},
        {15, [&] { return d.PathTriangle(x, y, w, h, 1, 0); }},
        {16, [&] { return d.PathPolygon(x, y, w, h, k, 7); }},
        {17, [&] { return d.PathCircle(x, y, w, h, k); }},
        {18, [&] { return d.PathPolygon(x, y, w, h, k, 7); }},
        {19, [&] { return d.PathPolygon(x, y, w, h, k, 7); }},
        {20, [&] { return d.PathHexagon(x, y, w, h); }},
        {21, [&] { return d.PathOctagon(x, y, w, h); }},
        {22, [&] { return d.PathRoundedRectangle(x, y, w, h, k); }},
        {23, [&] { return d.PathRoundedRectangle(x, y, w, h, k); }},
        {24, [&] { return d.PathCross(x, y, w, h); }},
        {25, [&] { return d.PathArrow(x, y, w, h); }},
        {26, [&] { return d.PathTwoWayArrow(x, y, w, h); }},
        {27, [&] { return d.PathCircle(x, y, w, h, k); }},
        {28, [&] { return d.PathTrapezoid(x, y, w, h, k); }},
        {29, [&] { return d.PathMoon(x, y, w, h, k); }},
        {30, [&] { return d.PathStar(x, y, w, h, k, 7); }},
        {31, [&] { return d.PathStar(x, y, w, h, k, 7); }},
        {32, [&] { return d.PathStar(x, y, w, h, k, 7); }},
        {33, [&] { return d.PathCloud(x, y, w, h); }},
        {34, [&] { return d.PathCallout(x, y, w, h); }},
        {35, [&] { return d.PathWave(x, y, w, h); }},
        {36, [&] { return d.PathRect(x, y, w, h); }},
        {37, [&] { return d.PathRect(x, y, w, h); }},
        {38, [&] { return d.PathLine(x, y, w, h); }},
        {39, [&] { return d.PathLine(x, y, w, h); }},
        {45, [&] { return d.PathCircleSector(x, y, w, h, k, 7); }},
        {2, [&] { return d.PathRect(x, y, w, h); }},
        {44, [&] { return d.PathRect(x, y, w, h); }},
    };
    for (const Case &c : cases) {
        TestBox box(x, y, w, h);
        // The type has to come first: setType writes its own radius and side count and would
        // overwrite the two values set below.
        box.setType(c.type);
        box.SetCurveRadius(k);
        // With 7.9 cut off to 7 the outline matches the makers above. Rounding would give 8 sides
        // and a different path.
        box.SetSideCount(7.9); // truncated
        const QPainterPath expected = c.path().qpath();
        EXPECT_EQ(box.GetPath(), expected) << c.type;
        EXPECT_EQ(box.GetPath().fillRule(), expected.fillRule()) << c.type;
        EXPECT_EQ(box.GetFigurePath().windingRule(), c.path().windingRule()) << c.type;
    }
}

TEST(BoxTest, ShapesAreHitInsideTheirOutlineAndLinesAlongTheirSegment)
{
    struct Case {
        const char *what;
        int type;
        bool filled;
        // The radius changes what can be hit. At (95, 25) a moon with 0.5 is missed, because the
        // point lies outside the crescent, but one with 0.8 is hit there through its bounds.
        double curve;
        // Half the pen adds to the reach of a line. The line of type 36 runs at y = 25, so a point
        // at y = 29 is 4 away: too far for a pen of 1 with tolerance 2, but within half of a pen
        // of 10.
        double pen;
        // The point is turned back about the centre (50, 25) before testing. For the line turned a
        // quarter, (50, 60) becomes (85, 25), which is on it. For the triangle turned by half,
        // (10, 45) becomes (90, 5), beside the tip, and (10, 5) becomes (90, 45), inside near the
        // base.
        double angle;
        double px;
        double py;
        // Whether the box is selected beforehand. A selected box also answers at its handles, so
        // the corner of an ellipse's frame, outside the ellipse itself, is a hit with action 3.
        bool selected;
        bool hit;
        int action; // 0: left as it was (42)
    };
    // Bounds (0, 0, 100, 50); tolerance 2.
    const Case cases[] = {
        {"hollow rectangle inside", 1, false, 0.5, 1, 0, 50, 25, false, false, 0},
        {"hollow rectangle frame", 1, false, 0.5, 1, 0, 1, 25, false, true, 6},
        {"filled rectangle inside", 1, true, 0.5, 1, 0, 50, 25, false, true, 6},
        {"ellipse inside", 17, false, 0, 1, 0, 50, 25, false, true, 6},
        {"ellipse corner", 17, false, 0, 1, 0, 1, 1, false, false, 0},
        {"ellipse corner selected", 17, false, 0, 1, 0, 1, 1, true, true, 3},
        {"donut hole", 27, false, 0.5, 1, 0, 50, 25, false, false, 0},
        {"thin moon in its bounds", 29, false, 0.8, 1, 0, 95, 25, false, true, 6},
        {"moon outside its crescent", 29, false, 0.5, 1, 0, 95, 25, false, false, 0},
        {"turned triangle", 14, false, 0.5, 1, kFTPi, 10, 45, false, false, 0},
        {"turned triangle's base", 14, false, 0.5, 1, kFTPi, 10, 5, false, true, 6},
        {"horizontal line", 36, false, 0.5, 1, 0, 50, 26.5, false, true, 42},
        {"beside the line", 36, false, 0.5, 1, 0, 50, 29, false, false, 0},
        {"beside a wide line", 36, false, 0.5, 10, 0, 50, 29, false, true, 42},
        {"past the line's end", 36, false, 0.5, 1, 0, 104, 25, false, false, 0},
        {"diagonal line", 38, false, 0.5, 1, 0, 50, 25, false, true, 42},
        {"other diagonal", 39, false, 0.5, 1, 0, 10, 5, false, false, 0},
        {"turned line", 36, false, 0.5, 1, kFTPi / 2, 50, 60, false, true, 42},
    };
    for (const Case &k : cases) {
        TestBox box;
        // Set before the radius and the fill, because choosing a type puts the radius back to that
        // type's default.
        box.setType(k.type);
        box.SetCurveRadius(k.curve);
        box.SetFilled(k.filled);
        box.SetLineWidth(k.pen);
        box.SetAngle(k.angle);
        bool selected = k.selected;
        // The starting value differs from the 3 and 6 reported for shapes, so it shows whether
        // PickMe wrote to the action. A hit on a line leaves it as it was.
        lw::actionType action = 42;
        CFTComponent *picked = box.PickMe(k.px, k.py, selected, 2, action, 0);
        EXPECT_EQ(picked == &box, k.hit) << k.what;
        // After a miss the action is not looked at, so nothing is promised about it here.
        if (k.hit) {
            EXPECT_EQ(action, k.action == 0 ? 42 : k.action) << k.what;
        }
    }

    // TestMe has no frame-only rule: the inside of a hollow rectangle is the rectangle.
    TestBox hollow;
    bool selected = false;
    // The same point on the same hollow rectangle is a miss for PickMe in the first case above.
    EXPECT_EQ(hollow.TestMe(50, 25, selected, 2), &hollow);
    EXPECT_EQ(hollow.TestMe(150, 25, selected, 2), nullptr);
}

TEST(BoxTest, LinesAnswerOnlyTheirTwoEndHandles)
{
    struct Case {
        const char *what;
        int type;
        bool flipX;
        bool flipY;
        QRectF bounds;
        double px;
        double py;
        int handle;
    };
    const QRectF wide(0, 0, 100, 20);
    const QRectF square(0, 0, 100, 100);
    const Case cases[] = {
        {"right end", 36, false, false, wide, 100, 10, 14},
        {"left end", 36, false, false, wide, 0, 10, 6},
        {"a corner is no end", 36, false, false, wide, 0, 0, 0},
        {"a middle is no end", 36, false, false, wide, 50, 0, 0},
        {"short line: right end wins", 36, false, false, QRectF(0, 0, 2, 20), 1, 10, 14},
        {"top end", 37, false, false, QRectF(0, 0, 20, 100), 10, 0, 9},
        {"bottom end", 37, false, false, QRectF(0, 0, 20, 100), 10, 100, 11},
        {"38 start", 38, false, false, square, 0, 0, 5},
        {"38 end", 38, false, false, square, 100, 100, 15},
        {"38 other corner", 38, false, false, square, 100, 0, 0},
        {"38 flipped", 38, true, false, square, 100, 0, 13},
        {"38 flipped end", 38, true, false, square, 0, 100, 7},
        {"38 flipped twice", 38, true, true, square, 0, 0, 5},
        {"39", 39, false, false, square, 100, 0, 13},
        {"39 flipped", 39, false, true, square, 100, 100, 15},
        {"rectangle corner", 1, false, false, square, 100, 0, 13},
    };
    for (const Case &k : cases) {
        TestBox box(k.bounds.x(), k.bounds.y(), k.bounds.width(), k.bounds.height());
        box.setType(k.type);
        // One flip moves a diagonal to the other pair of corners: type 38 then starts at 13 and
        // ends at 7. A second flip on the other axis brings it back to 5 and 15. Type 39 starts
        // out on the other diagonal, so one flip gives it an end at 15.
        box.setFlipX(k.flipX);
        box.setFlipY(k.flipY);
        EXPECT_EQ(box.PickMyDot(k.px, k.py, 3), k.handle) << k.what;
    }

    // On a turned line the point is turned back first.
    TestBox turnedLine(0, 0, 100, 20);
    turnedLine.setType(36);
    turnedLine.SetAngle(kFTPi / 2);
    // The right end (100, 10) turned a quarter about (50, 10) is at (50, 60) on the page. The
    // unturned position must then find nothing, as the last check says.
    const QPointF end = turned(100, 10, kFTPi / 2, 50, 10);
    EXPECT_EQ(turnedLine.PickMyDot(end.x(), end.y(), 3), 14);
    EXPECT_EQ(turnedLine.PickMyDot(100, 10, 3), 0);
}

TEST(BoxTest, DraggingAHandleAcrossTheOtherMirrorsAndTurnedBoxesKeepTheOppositeHandle)
{
    // A flipped type-38 line runs from handle 13 to 7; dragging 13 past the left edge makes it
    // run from 5 to 15 with the far end staying put.
    TestBox line(0, 0, 100, 100);
    line.setType(38);
    line.setFlipX(true);
    ASSERT_EQ(line.lineEndHandles(), std::make_pair(13, 7));
    int handle = 13;
    // The right edge goes from 100 to -50 while the left edge stays at 0. The frame now spans -50
    // to 0, so the dragged corner is its left one: handle 13 becomes 5, and the flip is toggled
    // off. The handle is passed as a variable because the call renumbers it for the drag steps to
    // come.
    line.MoveDot(handle, -150, 0, nullptr);
    EXPECT_EQ(handle, 5);
    EXPECT_FALSE(line.IsFlipX());
    EXPECT_EQ(line.lineEndHandles(), std::make_pair(5, 15));
    EXPECT_EQ(line.GetNSBoundRect(), QRectF(-50, 0, 50, 100));
    double x = 0, y = 0;
    // Handle 15 is now the corner (0, 100), the same page point that was handle 7 before the drag.
    line.GetDotCoord(15, &x, &y);
    EXPECT_EQ(QPointF(x, y), QPointF(0, 100)) << "the old end 7";

    // Downwards past the top as well: both flips toggle.
    TestBox shape(0, 0, 100, 50);
    handle = 15;
    // The corner (100, 50) moves to (-30, -30), past the opposite corner at the origin on both
    // axes. That corner stays, so the frame runs from (-30, -30) to (0, 0), and the dragged handle
    // is now the top left one.
    shape.MoveDot(handle, -130, -80, nullptr);
    EXPECT_EQ(handle, 5);
    EXPECT_TRUE(shape.IsFlipX());
    EXPECT_TRUE(shape.IsFlipY());
    EXPECT_EQ(shape.GetNSBoundRect(), QRectF(-30, -30, 30, 30));

    // A turned box: the drag vector is turned into the box's frame, and the opposite handle
    // stays where it was on the page.
    TestBox box(0, 0, 100, 50);
    box.SetAngle(kFTPi / 2);
    double x5 = 0, y5 = 0, x15 = 0, y15 = 0;
    // Positions on the page before the drag. Resizing moves the centre the box is turned about, so
    // the origin has to be corrected as well, or handle 5 would drift away from (75, -25).
    box.GetDotCoord(5, &x5, &y5);
    box.GetDotCoord(15, &x15, &y15);
    // The vector (10, 20) in the box's own frame, expressed on the page, where it is (-20, 10).
    // Turned back by MoveDot it has to add 10 to the width and 20 to the height.
    const QPointF drag = turned(10, 20, kFTPi / 2, 0, 0);
    handle = 15;
    box.MoveDot(handle, drag.x(), drag.y(), nullptr);
    EXPECT_EQ(handle, 15);
    EXPECT_NEAR(box.GetSizeX(), 110, 1e-9);
    EXPECT_NEAR(box.GetSizeY(), 70, 1e-9);
    double nx = 0, ny = 0;
    box.GetDotCoord(5, &nx, &ny);
    EXPECT_NEAR(nx, x5, 1e-9);
    EXPECT_NEAR(ny, y5, 1e-9);
    box.GetDotCoord(15, &nx, &ny);
    // The dragged corner must follow the mouse by exactly the page vector, from (25, 75) to (5,
    // 85).
    EXPECT_NEAR(nx, x15 + drag.x(), 1e-9);
    EXPECT_NEAR(ny, y15 + drag.y(), 1e-9);
}

TEST(BoxTest, ConstrainedDragsKeepProportionsOrSnapLinesToHorizontalVerticalOr45Degrees)
{
    constexpr int kShift = 0x20000;
    struct Case {
        const char *what;
        int type;
        QRectF bounds;
        int handle;
        // The flag works in opposite directions. For a box and for type 39 it lifts the constraint
        // that otherwise applies; for type 38 it switches the snapping on.
        int flags;
        QPointF vector;
        QPointF expected;
    };
    const QRectF wide(0, 0, 100, 50);
    const QRectF tall(0, 0, 50, 100);
    const QRectF square(0, 0, 100, 100);
    const Case cases[] = {
        {"corner of a wide box", 1, wide, 15, 0, {20, 3}, {20, 10}},
        {"left-bottom corner", 1, wide, 7, 0, {-20, 0}, {-20, 10}},
        {"right-top corner", 17, wide, 13, 0, {20, 0}, {20, -10}},
        {"corner of a tall box", 1, tall, 15, 0, {3, 20}, {10, 20}},
        {"side handle", 1, wide, 14, 0, {20, 3}, {20, 3}},
        {"with the line flag", 1, wide, 15, kShift, {20, 3}, {20, 3}},
        {"39 near horizontal", 39, square, 13, 0, {10, 90}, {10, 100}},
        {"39 near vertical", 39, square, 13, 0, {-95, 10}, {-100, 10}},
        {"39 near 45 degrees", 39, square, 13, 0, {20, 0}, {20, -20}},
        {"39 with the line flag", 39, square, 13, kShift, {10, 90}, {10, 90}},
        {"38 with the line flag", 38, square, 15, kShift, {3, -90}, {3, -100}},
        {"38 without it", 38, square, 15, 0, {3, -90}, {3, -90}},
        {"horizontal line", 36, wide, 14, 0, {20, 3}, {20, 3}},
    };
    for (const Case &k : cases) {
        TestBox box(k.bounds.x(), k.bounds.y(), k.bounds.width(), k.bounds.height());
        box.setType(k.type);
        // The resize has to be started first. It records where the handle is, which the next check
        // compares with GetDotCoord, and without it the vector is left unchanged, as the idle box
        // at the end shows.
        box.StartOperation(3, nullptr, 0, k.handle);
        double hx = 0, hy = 0;
        box.GetDotCoord(k.handle, &hx, &hy);
        EXPECT_EQ(QPointF(box.operationHandleX(), box.operationHandleY()), QPointF(hx, hy));
        double dx = k.vector.x();
        double dy = k.vector.y();
        box.ModifyVectorForConstrain(k.handle, &dx, &dy, k.flags);
        EXPECT_NEAR(dx, k.expected.x(), 1e-9) << k.what;
        EXPECT_NEAR(dy, k.expected.y(), 1e-9) << k.what;
        // The stored position takes the unconstrained vector. For the wide box's corner it goes
        // from (100, 50) to (120, 53), although the vector handed back is (20, 10).
        EXPECT_EQ(QPointF(box.operationHandleX(), box.operationHandleY()),
                  QPointF(hx + k.vector.x(), hy + k.vector.y()))
            << "the handle position follows the mouse: " << k.what;
    }

    // Without a resize under way there is nothing to keep.
    TestBox idle(0, 0, 100, 50);
    double dx = 20, dy = 3;
    idle.ModifyVectorForConstrain(15, &dx, &dy, 0);
    EXPECT_EQ(QPointF(dx, dy), QPointF(20, 3));
}

TEST(BoxTest, SegmentTestsAndRubberBandSelectionOfLines)
{
    struct PointCase {
        // A point, the two ends of a segment and a tolerance. The point (5, 6) is about 0.71 from
        // the diagonal, so it fails with 0.5 and passes with 1. The limit itself still counts as
        // inside, the ends may come in either order, and a segment of no length acts as a point.
        double px, py, x1, y1, x2, y2, tol;
        // Past an end the straight distance is not what counts: (10.4, 10.4) is about 0.57 from
        // (10, 10) but still passes with a tolerance of 0.5, being 0.4 off on each axis. At (11,
        // 11) it fails.
        bool inside;
    };
    const PointCase points[] = {
        {5, 5, 0, 0, 10, 10, 0.1, true},       {5, 6, 0, 0, 10, 10, 0.5, false},
        {5, 6, 0, 0, 10, 10, 1, true},         {11, 11, 0, 0, 10, 10, 0.5, false},
        {10.4, 10.4, 0, 0, 10, 10, 0.5, true}, {0.5, 0.5, 0, 0, 0, 0, 1, true},
        {5, 0.5, 10, 0, 0, 0, 0.5, true},      {5, 0.6, 10, 0, 0, 0, 0.5, false},
    };
    for (const PointCase &k : points) {
        EXPECT_EQ(CFTBoxField::IsPointInRect(k.px, k.py, k.x1, k.y1, k.x2, k.y2, k.tol), k.inside)
            << k.px << "," << k.py;
    }

    struct SegmentCase {
        const char *what;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        // Touching counts as meeting, and so does overlapping along one line. The vertical cases
        // matter because such segments have no slope, and parallel ones have no single crossing
        // point, so both need an answer of their own.
        bool meet;
    };
    const SegmentCase segments[] = {
        {"crossing", 0, 0, 10, 10, 0, 10, 10, 0, true},
        {"touching at an end", 0, 0, 10, 0, 5, 0, 5, 10, true},
        {"apart", 0, 0, 10, 0, 20, -5, 20, 5, false},
        {"would cross if longer", 0, 0, 10, 0, 12, -5, 12, 5, false},
        {"first vertical", 5, -5, 5, 5, 0, 0, 10, 0, true},
        {"overlapping on one line", 0, 0, 10, 0, 5, 0, 15, 0, true},
        {"parallel", 0, 0, 10, 0, 0, 1, 10, 1, false},
        {"two vertical, overlapping", 0, 6, 0, 20, 0, 5, 0, 15, true},
        {"two vertical, apart", 0, 0, 0, 4, 0, 5, 0, 15, false},
    };
    for (const SegmentCase &k : segments) {
        EXPECT_EQ(CFTBoxField::IsLinesIntersected(k.x1, k.y1, k.x2, k.y2, k.x3, k.y3, k.x4, k.y4),
                  k.meet)
            << k.what;
    }

    struct RectCase {
        const char *what;
        int type;
        QRectF bounds;
        QRectF selection;
        // For a line the segment decides, not the frame. Type 36 in a frame 20 high runs at y =
        // 10, so a selection from y = 12 down misses it though it lies inside the frame. The
        // selection at (60, 0, 40, 30) misses diagonal 38 but meets 39, which passes through (80,
        // 20). An ellipse, by contrast, is met anywhere in its bounds.
        bool intersects;
    };
    const RectCase rects[] = {
        {"across a horizontal line", 36, QRectF(0, 0, 100, 20), QRectF(40, 5, 20, 10), true},
        {"below it, inside its bounds", 36, QRectF(0, 0, 100, 20), QRectF(40, 12, 20, 8), false},
        {"around its end", 36, QRectF(0, 0, 100, 20), QRectF(-10, 0, 15, 20), true},
        {"beside a diagonal", 38, QRectF(0, 0, 100, 100), QRectF(60, 0, 40, 30), false},
        {"on a diagonal", 38, QRectF(0, 0, 100, 100), QRectF(40, 40, 20, 5), true},
        {"beside the other diagonal", 39, QRectF(0, 0, 100, 100), QRectF(60, 0, 40, 30), true},
        {"a shape uses its bounds", 17, QRectF(0, 0, 100, 100), QRectF(60, 0, 40, 30), true},
        {"far away", 38, QRectF(0, 0, 100, 100), QRectF(200, 200, 10, 10), false},
    };
    for (const RectCase &k : rects) {
        TestBox box(k.bounds.x(), k.bounds.y(), k.bounds.width(), k.bounds.height());
        box.setType(k.type);
        // With a width of 2 the horizontal line covers y from 9 to 11, which still falls short of
        // the selection that begins at 12.
        box.SetLineWidth(2);
        const QRectF &s = k.selection;
        EXPECT_EQ(box.isIntersectRect(s.right(), s.bottom(), s.left(), s.top()), k.intersects)
            << k.what;
    }
}

TEST(BoxTest, LinesSnapAndShowCursorsByTheirEnds)
{
    auto &defaults = lw::UserDefaults::shared();
    defaults.setBoolean(QStringLiteral("FTEdgeComponentsSnapping"), true);
    defaults.setBoolean(QStringLiteral("FTCenterComponentsSnapping"), true);

    TestBox line(10, 20, 100, 30);
    line.setType(36);
    // The two ends come first, then the centre. The line lies halfway down its frame at y = 35, so
    // the three y values below are the same, and the frame's own top and bottom at 20 and 50 do
    // not appear.
    EXPECT_EQ(line.getXSnapArrayFrom(), (QList<float>{10, 110, 60}));
    EXPECT_EQ(line.getYSnapArrayTo(), (QList<float>{35, 35, 35}));
    EXPECT_EQ(line.getMinSnapYFrom(), 35.0f);
    EXPECT_EQ(line.getMaxSnapYTo(), 35.0f);
    EXPECT_EQ(line.getMinSnapXFrom(), 10.0f);

    // The ends (10, 35) and (110, 35) turn about (60, 35) to (60, -15) and (60, 85).
    line.SetAngle(kFTPi / 2); // now vertical through x = 60
    const QList<float> xs = line.getXSnapArrayFrom();
    ASSERT_EQ(xs.size(), 3);
    EXPECT_NEAR(xs[0], 60, 1e-4);
    EXPECT_NEAR(xs[1], 60, 1e-4);
    EXPECT_NEAR(line.getMinSnapYFrom(), -15, 1e-4);
    EXPECT_NEAR(line.getMaxSnapYFrom(), 85, 1e-4);

    // A diagonal's extents are its bounds'.
    TestBox diagonal(10, 20, 100, 30);
    diagonal.setType(38);
    EXPECT_EQ(diagonal.getMinSnapYFrom(), 20.0f);
    EXPECT_EQ(diagonal.getMaxSnapYFrom(), 50.0f);
    defaults.setBoolean(QStringLiteral("FTCenterComponentsSnapping"), false);

    // The line is still turned at this point, and no resize type yields a cursor rectangle for it.
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_TRUE(line.getCursorRectsByType(kind, 2, 0).isEmpty()) << "axis lines: " << kind;
    }
    TestBox diag(0, 0, 100, 100);
    diag.setType(38);
    // Type 2 belongs to the diagonal from top left to bottom right, type 3 to the other one. A
    // line answers just for the diagonal it lies on, with a 4 by 4 square around each end.
    auto out = diag.getCursorRectsByType(2, 2, 0);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(QRectF(out[0].x, out[0].y, out[0].width, out[0].height), QRectF(-2, -2, 4, 4));
    EXPECT_EQ(QRectF(out[1].x, out[1].y, out[1].width, out[1].height), QRectF(98, 98, 4, 4));
    EXPECT_TRUE(diag.getCursorRectsByType(3, 2, 0).isEmpty());
    EXPECT_TRUE(diag.getCursorRectsByType(0, 2, 0).isEmpty());
    diag.SetAngle(kFTPi / 2); // on the page it now runs the other way
    EXPECT_TRUE(diag.getCursorRectsByType(2, 2, 0).isEmpty());
    out = diag.getCursorRectsByType(3, 2, 0);
    ASSERT_EQ(out.size(), 2);
    // The start (0, 0) turned a quarter about (50, 50) is at (100, 0), which is why the line now
    // belongs to type 3. Adding 2, half a side, to a rectangle's origin below gives its centre.
    const QPointF corner = turned(0, 0, kFTPi / 2, 50, 50);
    EXPECT_NEAR(out[0].x + 2, corner.x(), 1e-9);
    EXPECT_NEAR(out[0].y + 2, corner.y(), 1e-9);

    // Rotation cursors: the base's, at the corners the line's own diagonal selects.
    int total = 0;
    // The counts are compared kind by kind with the base's static function, given the same frame
    // and turn.
    for (int kind = 257; kind <= 264; ++kind) {
        const int n =
            CFTComponent::getCursorRectsByType(kind, 2, 0, 0, 100, 100, kFTPi / 2, 1).size();
        EXPECT_EQ(diag.getCursorRectsByType(kind, 2, 0).size(), n) << kind;
        total += n;
    }
    // Equal counts alone would also pass if both sides found nothing, so the sum is checked as
    // well: one rectangle for each end of the line.
    EXPECT_EQ(total, 2) << "two of the four corners";
}

TEST(BoxTest, RecordRoundTripsAndOutsideValuesAreClamped)
{
    TestBox box(12.5, 7.25, 80, 40);
    box.setType(31);
    // Set after the type, whose own default of 0.5 would replace it. The side count is left as
    // setType made it, at 8.
    box.SetCurveRadius(0.3);
    box.SetAngle(0.5);
    box.setFlipX(true);
    box.SetHasShadow(true);
    box.SetShadowBlurRadius(3);
    box.SetFilled(true);
    const CDDColor red(1, 0, 0, 0.5f);
    box.SetFillColor(&red);
    box.SetLineWidth(2);
    box.SetLineStyle(4);

    const QByteArray first = recordTextBox(box);
    // Starts from the defaults, type 1 with 5 sides and radius 0.5, so the values found after
    // reading have to come from the record.
    CFTBoxField read(nullptr);
    ASSERT_TRUE(read.Serialize(readerOf(first), nullptr));
    // Writing the copy must give the same bytes again. This cannot notice a value that is never
    // written at all, so the getters below check the important ones against what was set.
    EXPECT_EQ(recordTextBox(read), first);
    EXPECT_EQ(read.getType(), 31);
    // The 8 was read from the record: reading does not apply the type's defaults, as the first
    // case below shows with type 31 and 5 sides.
    EXPECT_DOUBLE_EQ(read.GetSideCount(), 8);
    EXPECT_DOUBLE_EQ(read.GetCurveRadius(), 0.3);
    EXPECT_TRUE(sameColorBox(read.GetFillColor(), red));
    EXPECT_EQ(read.GetLineStyle(), 4);

    // Keys read straight into the fields: no type defaults, missing keys keep InitStyles'.
    struct Case {
        const char *what;
        const char *type;
        // Null leaves the key out of the record, as it does for the radius; the box then keeps the
        // value it was created with.
        const char *sides;
        const char *radius;
        int expectedType;
        // Counts are held between 1 and the drawer's largest figure count: -4 becomes 1, and a
        // thousand million becomes the maximum. Text that is not a number leaves the 5 from
        // creation.
        double expectedSides;
        // The radius is held between 0 and 1, so 7 becomes 1 and -3 becomes 0. Unreadable text
        // keeps 0.5.
        double expectedRadius;
    };
    const Case cases[] = {
        {"type alone", "31", nullptr, nullptr, 31, 5, 0.5},
        {"huge side count", "16", "1000000000.000", "0.200", 16, CDDDrawer::kMaxFigureCount, 0.2},
        {"negative side count", "16", "-4.000", "0.200", 16, 1, 0.2},
        {"radius above 1", "22", "5.000", "7.000", 22, 5, 1},
        {"negative radius", "22", "5.000", "-3.000", 22, 5, 0},
        {"not a number", "22", "x", "y", 22, 5, 0.5},
    };
    for (const Case &k : cases) {
        lw::PropertyList r = boxRecordBox();
        r.insert(QStringLiteral("Component Type"),
                 lw::PropertyList::string(QString::fromLatin1(k.type)));
        if (k.sides) {
            r.insert(QStringLiteral("Side Count"),
                     lw::PropertyList::string(QString::fromLatin1(k.sides)));
        }
        if (k.radius) {
            r.insert(QStringLiteral("Curve Radius"),
                     lw::PropertyList::string(QString::fromLatin1(k.radius)));
        }
        CFTBoxField b(nullptr);
        ASSERT_TRUE(b.Serialize(readerOf(r), nullptr)) << k.what;
        EXPECT_EQ(b.getType(), k.expectedType) << k.what;
        EXPECT_EQ(b.GetSideCount(), k.expectedSides) << k.what;
        EXPECT_EQ(b.GetCurveRadius(), k.expectedRadius) << k.what;
        // Building the path shows that the clamped count really reaches the outline: its size
        // stays bounded however large the number in the record was.
        EXPECT_LE(b.GetPath().elementCount(), 4 * CDDDrawer::kMaxFigureCount + 8) << k.what;
    }
}

TEST(BoxTest, TheReadingFactoryMakesBoxesAndOldLines)
{
    lw::PropertyList r = boxRecordBox();
    r.insert(QStringLiteral("Component Type"), lw::PropertyList::string(QStringLiteral("17")));
    // Receives plain pointers to what was read. The caller owns the component, here through the
    // unique_ptr, and the list must not be used to delete it.
    std::vector<CFTComponent *> list;
    std::unique_ptr<CFTComponent> box(
        CFTComponent::SerializeFromArchive(readerOf(r), &list, nullptr));
    ASSERT_TRUE(box);
    // The factory returns the base type, so the cast checks that a record of class 1 made a box.
    ASSERT_TRUE(dynamic_cast<CFTBoxField *>(box.get()));
    EXPECT_EQ(box->getType(), 17);
    EXPECT_EQ(list, std::vector<CFTComponent *>{box.get()});

    // A line of older documents: a type-38 box outlined in the old colour, never turned.
    CDDArchive old(true, lw::kPackageTypeInline, lw::CDDString());
    old.SetData(lw::key_Color, CDDColor(0, 0.5f, 0, 1));
    old.SetData(lw::key_Angle, 1.0);
    old.SetRectData(lw::key_Bounds, lw::FTMakeRect(0, 0, 50, 50));
    lw::PropertyList oldRecord = old.Dettach();
    // The class name is put in after the record has been taken out of the archive, and it is what
    // marks the record as an old line. The angle of 1.0 written above is there to be ignored.
    oldRecord.insert(QStringLiteral("Class ID"),
                     lw::PropertyList::string(CDDArchive::className(2)));
    // The list may be null when the caller does not want one.
    std::unique_ptr<CFTComponent> line(
        CFTComponent::SerializeFromArchive(readerOf(oldRecord), nullptr, nullptr));
    ASSERT_TRUE(line);
    // The old line reports class 1, that of a box, and not the 2 it was read from.
    EXPECT_EQ(line->getClassID(), 1);
    EXPECT_EQ(line->getType(), 38);
    EXPECT_EQ(line->GetAngle(), 0.0);
    EXPECT_TRUE(line->IsStroked());
    EXPECT_TRUE(sameColorBox(line->GetStrokeColor(), CDDColor(0, 0.5f, 0, 1)));
}

TEST(BoxTest, DrawsItsFigureMirroredAndTurnedOrItsLine)
{
    const QColor white(Qt::white);
    const CDDColor red(1, 0, 0, 1);
    const CDDColor blue(0, 0, 1, 1);
    struct Probe {
        double x;
        double y;
        QColor color;
    };
    // The probes lie where a wrong turn or flip changes the colour. At y = 14 the upright triangle
    // is about 8 points wide around x = 50, so (20, 14) is white; mirrored, the base is on top and
    // the same point is red. A half turn looks like the mirrored one.
    struct Case {
        const char *what;
        int type;
        bool flipY;
        double angle;
        std::vector<Probe> probes;
    };
    // Bounds (10, 10, 80, 40), filled red, outlined blue 2 points wide.
    const Case cases[] = {
        {"ellipse", 17, false, 0, {{50, 30, Qt::red}, {12, 12, white}, {10.5, 30, Qt::blue}}},
        {"triangle up", 14, false, 0, {{50, 45, Qt::red}, {20, 14, white}, {50, 16, Qt::red}}},
        {"triangle mirrored", 14, true, 0, {{50, 15, Qt::red}, {20, 46, white}, {20, 14, Qt::red}}},
        {"triangle turned", 14, false, kFTPi, {{50, 15, Qt::red}, {20, 46, white}}},
        {"horizontal line", 36, false, 0, {{50, 30, Qt::blue}, {50, 25, white}}},
        {"vertical line", 37, false, 0, {{50, 30, Qt::blue}, {45, 30, white}}},
        {"diagonal", 38, false, 0, {{50, 30, Qt::blue}, {80, 15, white}}},
        {"other diagonal", 39, false, 0, {{50, 30, Qt::blue}, {20, 15, white}}},
    };
    for (const Case &k : cases) {
        lwtest::Page page(100, 60, 2);
        TestBox box(10, 10, 80, 40);
        box.setType(k.type);
        // Also set for the line types, which cannot be filled: their probes beside the line have
        // to stay white, not turn red.
        box.SetFilled(true);
        box.SetFillColor(&red);
        box.SetStrokeColor(&blue);
        box.SetLineWidth(2);
        box.setFlipY(k.flipY);
        box.SetAngle(k.angle);
        box.Draw(&page.drawer(), false, false, true);
        for (const Probe &p : k.probes) {
            // Probes are given in page points, whatever the page's scale. The one at x = 10.5
            // falls on the outline, which covers 9 to 11 because the 2 point pen is centred on the
            // frame's left edge.
            const QColor actual = page.pixelAt(p.x, p.y);
            EXPECT_TRUE(lwtest::nearColor(actual, p.color, 40))
                << k.what << " at " << p.x << "," << p.y << ": " << actual.name().toStdString();
        }
    }

    // Unfilled and unstroked: nothing at all.
    lwtest::Page page(100, 60, 1);
    TestBox bare(10, 10, 80, 40);
    // A new box without a style source is not filled, so switching off the stroke leaves nothing
    // to draw.
    bare.SetStroked(false);
    bare.Draw(&page.drawer(), false, false, true);
    QImage expected(page.image().size(), page.image().format());
    expected.fill(Qt::white);
    EXPECT_EQ(page.image(), expected);
}

TEST(BoxTest, ALineShowsOnlyItsEndsAsSelectionDots)
{
    const int viewTag = 0;
    // An address used as a view that is not null. The reader installed below does not look at it,
    // and nothing may read through it.
    const auto *view = reinterpret_cast<const lw::CFTCoreView *>(&viewTag);
    // Crop mode is switched on, in which an ordinary object shows its dots in the crop colour. A
    // line is expected to keep the plain grey.
    lw::FTCoreViewStateReader::install([](const lw::CFTCoreView *) {
        return lw::FTCoreViewState{2.0, true};
    });
    lwtest::Page page(100, 60, 2);
    TestBox line(10, 10, 80, 40);
    line.setType(39); // from (90, 10) to (10, 50)
    line.DrawSelection(&page.drawer(), view);
    // The reader is shared by the whole program, so it is taken out as soon as the dots are drawn
    // and does not reach other tests.
    lw::FTCoreViewStateReader::install({});
    const QColor grey = CDDDrawer::handleGrey();
    EXPECT_TRUE(lwtest::nearColor(page.pixelAt(90, 10), grey, 10))
        << "plain dots even in crop mode";
    EXPECT_TRUE(lwtest::nearColor(page.pixelAt(10, 50), grey, 10));
    // These three places carry dots on an ordinary object: the two corners the line does not touch
    // and the middle of the top edge.
    EXPECT_EQ(page.pixelAt(10, 10), QColor(Qt::white));
    EXPECT_EQ(page.pixelAt(50, 10), QColor(Qt::white));
    EXPECT_EQ(page.pixelAt(90, 50), QColor(Qt::white));
}

TEST(BoxTest, APageOfEveryShapeTypeMatchesItsGoldenImage)
{
    // Every shape type, filled with a colour, a linear or a radial gradient in turn, outlined,
    // and each casting a shadow; drawn through the production path at 1.5 pixels per point.
    std::vector<int> types = {1};
    for (int t = 8; t <= 39; ++t) {
        types.push_back(t);
    }
    types.push_back(45);
    constexpr int kColumns = 6;
    constexpr double kCellWidth = 90;
    constexpr double kCellHeight = 80;
    const CDDColor palette[] = {
        {0.85f, 0.20f, 0.20f, 1}, {0.20f, 0.55f, 0.85f, 1}, {0.95f, 0.75f, 0.15f, 1},
        {0.30f, 0.70f, 0.35f, 1}, {0.60f, 0.30f, 0.75f, 1}, {0.95f, 0.50f, 0.20f, 0.8f},
    };
    const CDDColor ink(0.15f, 0.15f, 0.25f, 1);
    const CDDColor shadowColor(0, 0, 0, 0.5f);
    // Rounded up, so that a partly filled last row gets its space: (34 + 5) / 6 gives 6 rows, and
    // the page measures 540 by 480 points.
    const int rows = (static_cast<int>(types.size()) + kColumns - 1) / kColumns;
    lwtest::Page page(kColumns * kCellWidth, rows * kCellHeight, 1.5);
    for (std::size_t i = 0; i < types.size(); ++i) {
        // A shape of 60 by 48 in a cell of 90 by 80 leaves 14 points on the left and 16 on the
        // right, 12 above and 20 below, as room for the outline and the shadow.
        const double x = static_cast<double>(i % kColumns) * kCellWidth + 14;
        const double y = static_cast<double>(i / kColumns) * kCellHeight + 12;
        lw::CFTFilledBasicShape shape(x, y, 60, 48, nullptr);
        shape.setType(types[i]);
        shape.SetFilled(true);
        const CDDColor &first = palette[i % std::size(palette)];
        // Two places further on in a palette of six, so the two gradient colours of a shape are
        // never the same entry.
        const CDDColor &second = palette[(i + 2) % std::size(palette)];
        switch (i % 3) {
        case 0:
            shape.SetFillingType(lw::fillTypeColor);
            shape.SetFillColor(&first);
            break;
        case 1:
            shape.SetFillingType(lw::fillTypeLinearGradient);
            shape.SetFirstGradientFillColor(&first);
            shape.SetSecondGradientFillColor(&second);
            // The angle and the switch below depend on the index, so the linear cells differ:
            // index 1 has angle 0.125 with offset 50 and width 20, index 4 has angle 0 with both
            // at 0.
            shape.SetGradientAngle(0.125 * static_cast<double>(i % 4));
            shape.SetGradientOffset(i % 2 ? 50 : 0);
            shape.SetGradientWidth(i % 2 ? 20 : 0);
            break;
        default:
            shape.SetFillingType(lw::fillTypeRadialGradient);
            shape.SetFirstGradientFillColor(&first);
            shape.SetSecondGradientFillColor(&second);
            shape.SetGradientRadialAngle(0.125);
            shape.SetGradientRadialOffset(20);
            shape.SetGradientRadius(0.5);
            break;
        }
        shape.SetStrokeColor(&ink);
        // Lines get twice the width of the other outlines, having no fill to show them.
        shape.SetLineWidth(CFTBoxField::isLineType(types[i]) ? 3 : 1.5);
        if (types[i] == 38) {
            shape.SetLineStyle(2);
        }
        shape.SetHasShadow(true);
        shape.SetShadowOffsetDistance(4);
        shape.SetShadowBlurRadius(3);
        shape.SetShadowColor(&shadowColor);
        // The shadow is not drawn by a call of its own: Draw has to bring it along, as it does for
        // a shape on a real page.
        shape.Draw(&page.drawer(), false, false, true);
    }
    // The image depends on the order of the types, the palette and the cell sizes as much as on
    // the drawing code, so changing any of them means the golden image has to be renewed too.
    EXPECT_TRUE(
        lwtest::matchesGolden(page.image(), QStringLiteral("model/box_shapes.png"), 24, 0.002));
}
