// The application's core view: its snap targets inside the edges and fold lines, and the
// postal guide areas of envelopes and postcards.

#include "CCEnvironment.h"
#include "CDDDrawer.h"
#include "CFTADocument.h"
#include "CFTAView.h"
#include "CFTCoreDoc.h"
#include "CFTCoreViewHost.h"
#include "FTDocumentTypes.h"
#include "SizeGroups.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A view is joined to a document through a small host, the document is given a size and type, and
// the view is then asked for snap targets, guide areas, colours or a painted image. At scale 1 a
// point is a pixel, so the same numbers serve for geometry and for looking up pixels. Painting
// tests lend the view's drawer a painter and take it back before the painter ends.
class Host : public lw::CFTCoreViewHost
{
public:
    // The method is const but has to return a changeable document. The hosts in these tests are
    // not const objects, so writing through the result is allowed.
    lw::CFTCoreDoc *ftDocument() const override { return const_cast<lw::CFTCoreDoc *>(&doc); }
    lw::CFTCoreDoc doc;
};

class AppViewTest : public ::testing::Test
{
protected:
    AppViewTest() : view(&host) { view.setScale(1.0); }

    // The side on show is `width` by `height` points, unturned.
    void setPiece(double width, double height, lw::documentType type)
    {
        host.doc.setDocumentType(type);
        host.doc.SetLabelSizeX(width);
        host.doc.SetLabelSizeY(height);
        // Sets page 0 unturned explicitly, because a turned page swaps the sides: 800 by 400 would
        // read as 400 wide.
        host.doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
    }

    // The order of the values is kept, so the comparisons check order as well as content.
    std::vector<float> targets(bool xAxis) const
    {
        const QList<float> values = xAxis ? view.getXSnapArrayTo() : view.getYSnapArrayTo();
        return std::vector<float>(values.begin(), values.end());
    }

    // Must stay above the view, which is constructed with its address and has to be destroyed
    // first.
    Host host;
    lw::CFTAView view;
};

TEST_F(AppViewTest, SnapTargetsInsideTheEdgesOnLargerPieces)
{
    setPiece(200, 20, lw::documentTypeLabel);
    // Size groups below 7 get no targets; the assertion makes sure this piece really is in one.
    ASSERT_LT(lw::getSizeGroupType(200, 20, lw::documentTypeLabel), 7);
    EXPECT_TRUE(view.getXSnapArrayTo().isEmpty());
    EXPECT_TRUE(view.getYSnapArrayTo().isEmpty());

    setPiece(200, 150, lw::documentTypeLabel);
    ASSERT_GE(lw::getSizeGroupType(200, 150, lw::documentTypeLabel), 7);
    // A vertical fold adds a target on x alone and a horizontal one on y alone. They follow the
    // two edge targets, 9 and 200 - 9 = 191 across, 9 and 150 - 9 = 141 down.
    host.doc.mFoldLines.push_back({100.0, 0.0, 100.0, 150.0});
    host.doc.mFoldLines.push_back({0.0, 75.0, 200.0, 75.0});
    EXPECT_EQ(targets(true), (std::vector<float>{9, 191, 100}));
    EXPECT_EQ(targets(false), (std::vector<float>{9, 141, 75}));
    EXPECT_TRUE(view.getXSnapArrayFrom().isEmpty());
    EXPECT_TRUE(view.getYSnapArrayFrom().isEmpty());
    EXPECT_EQ(view.getMinSnapXTo(), 9.0f);
    EXPECT_EQ(view.getMaxSnapXTo(), 191.0f);
    EXPECT_EQ(view.getMinSnapYFrom(), 0.0f);
    EXPECT_EQ(view.getMaxSnapYFrom(), 141.0f);

    // The view takes part in the snap tables with these targets.
    view.FillSnapArrays(true);
    // The tables are static, so they are not tied to this view; an entry names the object it came
    // from.
    const lw::CFTCoreView::SnapTables &t = lw::CFTCoreView::snapTables();
    EXPECT_EQ(t.xFilledCountTo, 3);
    EXPECT_EQ(t.xObjectSnapsTo[0].object, &view);
}

TEST_F(AppViewTest, PostalGuideAreas)
{
    using Area = lw::CFTAView::GuideArea;
    // Rounds through float as the expected areas need: 0.33 * 297 has no exact value, and float
    // and double differ by more than the rectangle comparison accepts.
    const auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    struct Case {
        double width;
        double height;
        lw::documentType type;
        std::vector<Area> expected;
    };
    // On the 800 by 400 envelope the upper area is half the width and 0.33 * 400 = 132 high. The
    // lower one starts there and stops 45 above the bottom, 400 - 132 - 45 = 223 high, with its
    // right edge 36 from the side. A piece taller than wide, or a label, has a single area 9
    // inside the edges.
    const Case cases[] = {
        {800,
         400,
         lw::documentTypeEnvelope,
         {{QRectF(0, 0, 400, f(132)), false, true}, {QRectF(62, f(132), 702, f(223)), true, true}}},
        {684,
         297,
         lw::documentTypeEnvelope,
         {{QRectF(0, 0, 342, f(0.33 * 297)), false, true},
          {QRectF(36, f(0.33 * 297), 612, f(297 - (0.33 * 297 + 45))), true, true}}},
        {600,
         400,
         lw::documentTypePostcard,
         {{QRectF(0, 0, 300, f(132)), false, true}, {QRectF(36, f(132), 528, f(223)), true, true}}},
        {400, 800, lw::documentTypeEnvelope, {{QRectF(9, 9, 382, 782), true, false}}},
        {300, 200, lw::documentTypeLabel, {{QRectF(9, 9, 282, 182), true, false}}},
    };
    // One view serves all cases, so the areas have to follow the document's present size and type.
    for (const Case &c : cases) {
        setPiece(c.width, c.height, c.type);
        EXPECT_EQ(view.postalGuideAreas(), c.expected) << c.width << " x " << c.height;
    }
}

TEST_F(AppViewTest, MasterPageModeFollowsTheMasterPage)
{
    setPiece(800, 400, lw::documentTypeEnvelope);
    const int master = host.doc.addMasterPageForPage(0);
    // Only the master page is turned and page 0 is not, so a width of 400 can come from the master
    // page alone.
    host.doc.SetDocumentRotateOn90RelativeLabel(true, master, true);
    view.setMasterPageMode(true);
    view.setCurrentMasterPage(static_cast<unsigned int>(master));
    EXPECT_DOUBLE_EQ(view.getDocumentSizeX(), 400.0);
    const std::vector<lw::CFTAView::GuideArea> areas = view.postalGuideAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas.front().rect, QRectF(9, 9, 382, 782));
}

TEST_F(AppViewTest, AreasAreDrawnOnlyWhenShown)
{
    setPiece(800, 400, lw::documentTypeEnvelope);
    const auto render = [&] {
        QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.drawer()->setPainter(&painter);
        view.DrawPostalGuidelines();
        // The painter is local to the lambda; left set, the drawer would point at a destroyed
        // object.
        view.drawer()->setPainter(nullptr);
        painter.end();
        return image;
    };
    QImage blank(800, 400, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    // Has to run before the areas are switched on, as it shows that they start hidden.
    EXPECT_EQ(render(), blank);
    view.showGuidelineAreas();
    const QImage shown = render();
    EXPECT_NE(shown, blank);
    // The recipient frame's left edge runs at x 62 from y 132 down.
    bool marked = false;
    // Three columns and two rows are tried, so an edge blended across pixels or broken at one row
    // is still found.
    for (int x = 61; x <= 63; ++x) {
        marked = marked || shown.pixelColor(x, 150) != QColor(Qt::white) ||
                 shown.pixelColor(x, 152) != QColor(Qt::white);
    }
    EXPECT_TRUE(marked);
    // Left of the lower area, which starts at 62, and below the upper one, which ends at 132.
    EXPECT_EQ(shown.pixelColor(40, 150), QColor(Qt::white));
}

TEST_F(AppViewTest, GuidelinesInTheColoursOfTheSettings)
{
    EXPECT_EQ(view.layoutGuidelineColor(true), lw::CCEnvironment::lockedLayoutGuidelineColor());
    EXPECT_EQ(view.layoutGuidelineColor(false), lw::CCEnvironment::unlockedLayoutGuidelineColor());
}

// An application document that always shows the FIM mark.
class FimDocument : public lw::CFTADocument
{
public:
    bool isFIMBarcodeAllow() const override { return true; }
};

TEST(AppViewFimTest, TheViewDrawsTheFimMarkFirstAtItsPlace)
{
    struct FimHost : lw::CFTCoreViewHost {
        // The document is returned as its base class, and the virtual call still reaches the
        // override that allows the mark.
        lw::CFTCoreDoc *ftDocument() const override { return const_cast<FimDocument *>(&doc); }
        FimDocument doc;
    } host;
    host.doc.setDocumentType(lw::documentTypeEnvelope);
    host.doc.SetLabelSizeX(684.0);
    host.doc.SetLabelSizeY(297.0);
    host.doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
    lw::CFTAView view(&host);
    view.setScale(1.0);

    QImage image(684, 297, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.drawer()->setPainter(&painter);
    view.Draw();
    view.drawer()->setPainter(nullptr);
    painter.end();

    // x = 684 - 144 - 9 * 4.5 = 499.5; the bars stand on y 45 and reach up to the top edge.
    const auto darkIn = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return true;
                }
            }
        }
        return false;
    };
    // The mark is 9 * 4.5 = 40.5 wide and ends at x 540, so the range leaves about a pixel on
    // either side.
    EXPECT_TRUE(darkIn(499, 541, 10, 40));
    EXPECT_FALSE(darkIn(0, 496, 0, 296));
    EXPECT_FALSE(darkIn(0, 683, 47, 296));
}

} // namespace
