// Design-object behaviour of the base: selection dots on the turned frame at screen size, the
// shadow drawn from an unturned rendering of the object, colour changes renewing the shadow,
// fill and gradient colours settling (empty colours too), rubber-band intersection, bleeds,
// cursor rectangles and snapping of turned objects.
#include "CDDDrawer.h"
#include "CFTComponent.h"
#include "FTCoreViewState.h"
#include "UserDefaults.h"

#include "ComponentTestSupport.h"
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <vector>

using lw::CDDColor;
using lw::CDDDrawer;
using lw::CFTComponent;
using lw::kFTPi;

namespace {

// A base object that draws a filled rectangle of its frame and records how it was drawn.
class ProbeBehaviour : public CFTComponent
{
public:
    // A snapshot taken inside Draw. DrawShadow puts the turn and the flips back before it returns,
    // so reading them from the object afterwards could not show what they were during the
    // rendering.
    struct Drawing {
        double angle;
        bool flipX;
        bool flipY;
        bool shadowImage;
    };

    ProbeBehaviour(double x = 10, double y = 10, double w = 40, double h = 20) : CFTComponent(x, y, w, h) {}
    // The entry is recorded before the painter is asked for, so a call on a drawer without a
    // painter counts too. The frame is filled as it stands, without applying the angle or the
    // flips.
    void Draw(const CDDDrawer *drawer, bool, bool, bool) override
    {
        drawings.push_back({GetAngle(), IsFlipX(), IsFlipY(), drawer->mbShadowImage});
        if (QPainter *p = drawer->painter()) {
            p->fillRect(QRectF(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY()), Qt::black);
        }
    }
    // Sets the flag without rendering anything, so a test can tell whether a later setter clears
    // it.
    void markShadowCached() { m_shadow.mIsCacheValid = true; }
    void markPathValid() { m_lastPathValid = true; }

    std::vector<Drawing> drawings;
};

// Counts the calls of the two colour setters that call each other.
class CountingProbe : public ProbeBehaviour
{
public:
    // Both overrides count and then hand on to the base. When the base setter calls its partner,
    // the virtual call lands in this class again, so nested calls are counted as well as the outer
    // one.
    void SetFillColor(const CDDColor *color) override
    {
        ++calls;
        CFTComponent::SetFillColor(color);
    }
    void SetFirstGradientFillColor(const CDDColor *color) override
    {
        ++calls;
        CFTComponent::SetFirstGradientFillColor(color);
    }
    // Calls of both setters together, nested ones included. A test sets it back to 0 once its
    // starting colours are in place.
    int calls = 0;
};

// Installs a view-state reader for a stand-in view while it lives.
class ScopedView
{
public:
    // The reader ignores which view it is asked about and answers with the two captured values.
    // Both are captured by value because the reader outlives the constructor's parameters.
    ScopedView(double zoom, bool crop)
    {
        lw::FTCoreViewStateReader::install([zoom, crop](const lw::CFTCoreView *) {
            return lw::FTCoreViewState{zoom, crop};
        });
    }
    // Puts an empty reader in place, not the one that was there before, so two of these objects
    // must not be nested: the inner one would leave the outer without its reader.
    ~ScopedView() { lw::FTCoreViewStateReader::install({}); }
    ScopedView(const ScopedView &) = delete;
    ScopedView &operator=(const ScopedView &) = delete;

    // The address of a private int serves as a view pointer that is not null. There is no view
    // behind it, so it may be passed along and compared but must not be dereferenced.
    const lw::CFTCoreView *view() const
    {
        return reinterpret_cast<const lw::CFTCoreView *>(&m_tag);
    }

private:
    int m_tag = 0;
};

bool isWhite(const QColor &c)
{
    return lwtest::nearColor(c, Qt::white, 30);
}

// Turns (x, y) by the angle about (cx, cy), computed here independently of the object under test.
// A quarter turn takes (50, 0) about (50, 25) to (75, 25): the offset (0, -25) becomes (25, 0).
QPointF turnedBehaviour(double x, double y, double angle, double cx, double cy)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {cx + c * (x - cx) - s * (y - cy), cy + s * (x - cx) + c * (y - cy)};
}

} // namespace

// The expected dots are the nine points of a 3 by 3 grid over the frame, less the middle one, each
// turned about the frame's centre (30, 30). With the quarter turn the top left handle (10, 20) is
// looked for at (40, 10).
TEST(BehaviourTest, SelectionDotsSitOnTheTurnedFrameAtScreenSize)
{
    struct Case {
        const char *what;
        double angle;
        bool crop;
        QColor colour;
    };
    const Case cases[] = {
        {"plain", 0, false, CDDDrawer::handleGrey()},
        {"crop mode", 0, true, CDDDrawer::cropRed()},
        {"turned", kFTPi / 2, false, CDDDrawer::handleGrey()},
    };
    for (const Case &k : cases) {
        ScopedView view(2, k.crop);
        lwtest::Page page(60, 60, 2);
        ProbeBehaviour object(10, 20, 40, 20);
        object.SetAngle(k.angle);
        // The object itself is not drawn, so whatever is not white on the page comes from the
        // selection.
        object.DrawSelection(&page.drawer(), view.view());
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const QPointF p = turnedBehaviour(10 + i * 20, 20 + j * 10, k.angle, 30, 30);
                const QColor actual = page.pixelAt(p.x(), p.y());
                // The centre of the grid is also the centre of the turn, so it stays at (30, 30)
                // in every case and must stay white.
                if (i == 1 && j == 1) {
                    EXPECT_TRUE(isWhite(actual)) << k.what << ": no dot in the centre";
                } else {
                    EXPECT_TRUE(lwtest::nearColor(actual, k.colour, 12))
                        << k.what << " at " << p.x() << "," << p.y() << ": "
                        << actual.name().toStdString();
                }
            }
        }
    }

    // The dots are 4.5 / zoom points wide: at zoom 1 a point 2 points up and left of a handle
    // is covered, at zoom 2 it is not.
    for (const double zoom : {1.0, 2.0}) {
        // The page keeps its scale of 2 in both rounds, so just the view's zoom differs. Half a
        // dot is 2.25 points at zoom 1 and 1.125 at zoom 2, and the probe lies 1.9 points out on
        // both axes.
        ScopedView view(zoom, false);
        lwtest::Page page(60, 60, 2);
        ProbeBehaviour object(10, 20, 40, 20);
        object.DrawSelection(&page.drawer(), view.view());
        EXPECT_EQ(isWhite(page.pixelAt(10 - 1.9, 20 - 1.9)), zoom == 2.0) << zoom;
    }

    // Nothing without a view.
    lwtest::Page page(60, 60, 1);
    ProbeBehaviour object(10, 20, 40, 20);
    object.DrawSelection(&page.drawer(), nullptr);
    // Built with the page's own size and format, so the comparison of whole images below turns on
    // the pixels, and a single stray one fails it.
    QImage white(page.image().size(), page.image().format());
    white.fill(Qt::white);
    EXPECT_EQ(page.image(), white);
}

TEST(BehaviourTest, TheShadowIsRenderedFromTheUnturnedObjectAndEverythingIsPutBack)
{
    lwtest::RecordingWrapper wrapper;
    lwtest::ScopedWrapper installed(wrapper);
    ProbeBehaviour object(20, 20, 40, 20);
    object.SetAngle(0.5);
    object.setFlipX(true);
    object.SetHasShadow(true);
    object.SetShadowOffsetDistance(6);
    object.markPathValid();
    // The setters above may have left entries of their own. From here on the log holds just what
    // drawing the shadow causes.
    wrapper.log.clear();

    lwtest::Page page(100, 80, 1);
    object.DrawShadow(&page.drawer());
    // Fatal on failure, because the checks that follow read the first entry.
    ASSERT_EQ(object.drawings.size(), 1u);
    EXPECT_EQ(object.drawings[0].angle, 0.0);
    EXPECT_FALSE(object.drawings[0].flipX);
    EXPECT_FALSE(object.drawings[0].flipY);
    EXPECT_TRUE(object.drawings[0].shadowImage);
    EXPECT_EQ(object.GetAngle(), 0.5);
    EXPECT_TRUE(object.IsFlipX());
    // Taking the turn and the flip off for the rendering and putting them back must not show up as
    // recorded changes.
    EXPECT_TRUE(wrapper.log.isEmpty()) << wrapper.log.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(object.isLastPathValid()) << "a shadow rendering is no geometry change";
    EXPECT_TRUE(object.isShadowCacheValid());
    // The flag was set on the drawer that Draw received, and must not be left behind on the page's
    // own drawer.
    EXPECT_FALSE(page.drawer().mbShadowImage);

    // Drawn again unchanged: from the cache.
    object.DrawShadow(&page.drawer());
    // Still one entry: the second shadow was made without calling Draw again.
    EXPECT_EQ(object.drawings.size(), 1u);

    // No shadow, or a context that is itself rendering one: nothing.
    page.drawer().mbShadowImage = true;
    // The two refusals are tried one at a time. The flag is cleared again before the shadow is
    // switched off, so that the second call can be stopped by the missing shadow alone.
    object.DrawShadow(&page.drawer());
    page.drawer().mbShadowImage = false;
    object.SetHasShadow(false);
    object.DrawShadow(&page.drawer());
    EXPECT_EQ(object.drawings.size(), 1u);
    // An offset of 6 along the diagonal is about 4.24 on each axis, so the probe sits near the
    // centre (40, 30) of the object, shifted with its shadow. The test itself never draws the
    // object on the page, so the colour found there is the shadow's.
    EXPECT_FALSE(isWhite(page.pixelAt(40 + 4.2, 30 + 4.2))) << "the shadow reached the page";

    // The geometry carries the object's real turn and flip, not the cleared ones that are in force
    // during the rendering.
    const lw::CDDShadowSubject::Geometry g = object.shadowGeometry();
    EXPECT_EQ(QRectF(g.originX, g.originY, g.sizeX, g.sizeY), QRectF(20, 20, 40, 20));
    EXPECT_EQ(g.angle, 0.5);
    EXPECT_TRUE(g.flipX);
    EXPECT_EQ(g.strokeWidth, 1.0);
    EXPECT_EQ(g.fillColor, object.GetFillColor());
    EXPECT_EQ(g.strokeColor, object.GetStrokeColor());
    EXPECT_EQ(g.opacity, 1.0f);
}

TEST(BehaviourTest, ColourChangesRenewTheShadow)
{
    const CDDColor red(1, 0, 0, 1);
    struct Case {
        const char *what;
        std::function<void(ProbeBehaviour &)> set;
        // Whether the setter must drop the cached shadow. On a fresh object, passing no fill
        // colour, passing the present stroke colour or changing the second gradient colour leaves
        // it valid.
        bool clears;
    };
    const Case cases[] = {
        {"new fill colour", [&](ProbeBehaviour &c) { c.SetFillColor(&red); }, true},
        {"new first gradient colour", [&](ProbeBehaviour &c) { c.SetFirstGradientFillColor(&red); }, true},
        {"new stroke colour", [&](ProbeBehaviour &c) { c.SetStrokeColor(&red); }, true},
        {"same stroke colour", [](ProbeBehaviour &c) { c.SetStrokeColor(c.GetStrokeColor()); }, false},
        {"no fill colour", [](ProbeBehaviour &c) { c.SetFillColor(nullptr); }, false},
        {"second gradient colour", [&](ProbeBehaviour &c) { c.SetSecondGradientFillColor(&red); }, false},
    };
    for (const Case &k : cases) {
        ProbeBehaviour c;
        // Marked after construction and directly before the setter under test, so a cleared flag
        // can be blamed on that setter.
        c.markShadowCached();
        k.set(c);
        EXPECT_EQ(c.isShadowCacheValid(), !k.clears) << k.what;
    }
    ProbeBehaviour c;
    c.SetFillColor(&red);
    c.markShadowCached();
    // A second object with the same components, at another address: the setter has to compare
    // values, not pointers, to leave the shadow alone.
    const CDDColor sameRed(1, 0, 0, 1);
    c.SetFillColor(&sameRed);
    EXPECT_TRUE(c.isShadowCacheValid()) << "an equal colour is no change";
}

TEST(BehaviourTest, FillAndFirstGradientColourSettleEvenWhenEmpty)
{
    const CDDColor none = CDDColor::none();
    const CDDColor red(1, 0, 0, 0.4f);
    const CDDColor blue(0, 0, 1, 1);
    struct Case {
        const char *what;
        const CDDColor *fill; // starting colours (null: left empty)
        const CDDColor *first;
        bool setFill; // else the first gradient colour is set
        const CDDColor *value;
        bool fillEmpty;
        bool firstEmpty;
        // The upper bound on setter calls, the outer one included. With both colours empty,
        // setting an empty one must end after 1 call; a real change has room for 3, such as the
        // first call, one to the partner and one back.
        int maxCalls;
    };
    const Case cases[] = {
        {"both empty, fill set empty", nullptr, nullptr, true, &none, true, true, 1},
        {"both empty, first set empty", nullptr, nullptr, false, &none, true, true, 1},
        {"both coloured, fill set empty", &red, &blue, true, &none, true, true, 3},
        {"both coloured, first set empty", &red, &blue, false, &none, true, true, 3},
        {"both empty, first set red", nullptr, nullptr, false, &red, false, false, 3},
        {"both empty, fill set red", nullptr, nullptr, true, &red, false, false, 3},
    };
    for (const Case &k : cases) {
        CountingProbe c;
        if (k.fill) {
            // The qualified call goes past the counting override, but the partner calls made
            // inside the base still arrive there, so the count is reset after both starting
            // colours are set.
            c.CFTComponent::SetFillColor(k.fill);
        }
        if (k.first) {
            c.CFTComponent::SetFirstGradientFillColor(k.first);
        }
        c.calls = 0;
        if (k.setFill) {
            c.SetFillColor(k.value);
        } else {
            c.SetFirstGradientFillColor(k.value);
        }
        // This catches a few calls too many. Setters that kept calling each other without end
        // would exhaust the stack before reaching this line.
        EXPECT_LE(c.calls, k.maxCalls) << k.what;
        EXPECT_EQ(c.GetFillColor()->isEmpty(), k.fillEmpty) << k.what;
        EXPECT_EQ(c.GetFirstGradientFillColor()->isEmpty(), k.firstEmpty) << k.what;
    }
}

TEST(BehaviourTest, ASelectionRectangleMeetsObjectsByCornersAndEdges)
{
    struct Case {
        const char *what;
        double angle;
        QRectF selection;
        // Unturned, a selection wholly inside the object meets it. Turned, it does not: the 6 by 6
        // selection around the centre reaches about 4.2 points out, while the nearest edge is 15
        // away. The selection from x = 100 to 110 does meet the turned object, because the edge
        // runs between those two sides.
        bool meets;
    };
    // The object is (100, 100, 50, 30), centre (125, 115).
    const Case cases[] = {
        {"around it", 0, QRectF(90, 90, 80, 60), true},
        {"inside it", 0, QRectF(110, 105, 10, 10), true},
        {"across its width", 0, QRectF(90, 110, 80, 2), true},
        {"across its height", 0, QRectF(120, 90, 2, 50), true},
        {"over one corner", 0, QRectF(140, 120, 20, 20), true},
        {"beside it", 0, QRectF(160, 100, 20, 20), false},
        {"turned, around it", kFTPi / 4, QRectF(80, 70, 90, 90), true},
        {"turned, inside it", kFTPi / 4, QRectF(122, 112, 6, 6), false},
        {"turned, across an edge", kFTPi / 4, QRectF(100, 112, 10, 6), true},
        {"turned, beside it", kFTPi / 4, QRectF(200, 200, 5, 5), false},
    };
    for (const Case &k : cases) {
        ProbeBehaviour object(100, 100, 50, 30);
        object.SetAngle(k.angle);
        const QRectF &s = k.selection;
        // Given from the far corner: the operation orders the corners itself.
        EXPECT_EQ(object.isIntersectRect(s.right(), s.bottom(), s.left(), s.top()), k.meets)
            << k.what;
    }
}

TEST(BehaviourTest, BleedsMoveEdgesOnOrJustInsideTheLabelOut)
{
    struct Case {
        const char *what;
        QRectF object;
        // An edge that moves out takes the size with it, and the opposite edge stays. A left edge
        // at 0.1 goes to -9 and the width grows by 9.1 to 59.1; a top edge at -5 goes to -9 and
        // the height from 20 to 24. At 0.3 inside the label an edge is left alone.
        QRectF expected;
    };
    // Label (0, 0, 200, 100), bleed 9.
    const Case cases[] = {
        {"left edge 0.1 inside", QRectF(0.1, 20, 50, 20), QRectF(-9, 20, 59.1, 20)},
        {"left edge 0.3 inside", QRectF(0.3, 20, 50, 20), QRectF(0.3, 20, 50, 20)},
        {"top edge in the bleed", QRectF(20, -5, 50, 20), QRectF(20, -9, 50, 24)},
        {"right edge on the border", QRectF(150, 20, 50, 20), QRectF(150, 20, 59, 20)},
        {"bottom edge 0.3 inside", QRectF(20, 50, 50, 49.7), QRectF(20, 50, 50, 49.7)},
        {"whole label", QRectF(0, 0, 200, 100), QRectF(-9, -9, 218, 118)},
    };
    for (const Case &k : cases) {
        ProbeBehaviour object(k.object.x(), k.object.y(), k.object.width(), k.object.height());
        // The bleed comes first, then the label's origin and size.
        object.MakeBleedCompatible(9, 0, 0, 200, 100);
        const QRectF r(object.GetOriginX(), object.GetOriginY(), object.GetSizeX(),
                       object.GetSizeY());
        EXPECT_NEAR(r.x(), k.expected.x(), 1e-9) << k.what;
        EXPECT_NEAR(r.y(), k.expected.y(), 1e-9) << k.what;
        EXPECT_NEAR(r.width(), k.expected.width(), 1e-9) << k.what;
        EXPECT_NEAR(r.height(), k.expected.height(), 1e-9) << k.what;
    }
}

TEST(BehaviourTest, CursorRectanglesAndSnappingFollowTheTurn)
{
    // Reduces the rectangles to their centres, in the order they were returned; the comparisons
    // below depend on that order.
    const auto centres = [](const QList<lw::SRect> &out) {
        std::vector<QPointF> points;
        for (const lw::SRect &rect : out) {
            points.emplace_back(rect.x + rect.width / 2, rect.y + rect.height / 2);
        }
        return points;
    };
    ProbeBehaviour object(0, 0, 100, 50);
    // Type 0 gives the middles of the left and right edges, type 1 those of the top and bottom.
    // The 2 is half a rectangle's side, hence the 4 by 4 size checked below.
    auto out = object.getCursorRectsByType(0, 2, 0);
    EXPECT_EQ(centres(out), (std::vector<QPointF>{{0, 25}, {100, 25}}));
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(QSizeF(out[0].width, out[0].height), QSizeF(4, 4));
    EXPECT_EQ(centres(object.getCursorRectsByType(1, 2, 0)),
              (std::vector<QPointF>{{50, 0}, {50, 50}}));
    // An unknown type yields an empty list, and so does a frame without width and height.
    EXPECT_TRUE(object.getCursorRectsByType(7, 2, 0).isEmpty());
    ProbeBehaviour empty(5, 5, 0, 0);
    EXPECT_TRUE(empty.getCursorRectsByType(0, 2, 0).isEmpty());

    // A quarter turn: horizontal resizing is the frame's vertical pair, turned onto the page.
    object.SetAngle(kFTPi / 2);
    const auto turnedCentres = centres(object.getCursorRectsByType(0, 2, 0));
    ASSERT_EQ(turnedCentres.size(), 2u);
    // The middle of the top edge, (50, 0), lands at (75, 25), and that of the bottom edge at (25,
    // 25). On the page the pair again lies left and right of the centre.
    const QPointF a = turnedBehaviour(50, 0, kFTPi / 2, 50, 25);
    const QPointF b = turnedBehaviour(50, 50, kFTPi / 2, 50, 25);
    EXPECT_NEAR(turnedCentres[0].x(), a.x(), 1e-9);
    EXPECT_NEAR(turnedCentres[0].y(), a.y(), 1e-9);
    EXPECT_NEAR(turnedCentres[1].x(), b.x(), 1e-9);
    EXPECT_NEAR(turnedCentres[1].y(), b.y(), 1e-9);

    // Snapping takes the turned corners' extents and the centre.
    auto &defaults = lw::UserDefaults::shared();
    defaults.setBoolean(QStringLiteral("FTEdgeComponentsSnapping"), true);
    defaults.setBoolean(QStringLiteral("FTCenterComponentsSnapping"), true);
    // The order is smallest, largest, centre. The 100 by 50 frame turned a quarter about (50, 25)
    // covers x from 25 to 75 and y from -25 to 75.
    const QList<float> xs = object.getXSnapArrayFrom();
    ASSERT_EQ(xs.size(), 3);
    EXPECT_NEAR(xs[0], 25, 1e-4);
    EXPECT_NEAR(xs[1], 75, 1e-4);
    EXPECT_NEAR(xs[2], 50, 1e-4);
    EXPECT_NEAR(object.getMinSnapYFrom(), -25, 1e-4);
    EXPECT_NEAR(object.getMaxSnapYFrom(), 75, 1e-4);
    defaults.setBoolean(QStringLiteral("FTCenterComponentsSnapping"), false);
}
