// The document scroll view: zoom commands and the zoom pop-up, rulers that follow the pointer
// in the chosen unit, and the controls in the scroller band.

#include "CanvasTestSupport.h"

#include "BackgoundForegroundButton.h"
#include "CCRulerView.h"
#include "CCUnitsView.h"
#include "FirstSecondSideButton.h"
#include "MeasurementUnits.h"
#include "UserDefaults.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using lw::CCRulerView;
using lw::CCZoomGeometry;

namespace {

// Checks the document scroll view by driving it as a user would, through commands, menu items,
// mouse events and resizing, and reading back the zoom, the rulers and the controls. The helpers
// find zoom menu items by their text and list the ticked ones. Zoom has two states that the tests
// keep apart: a fit mode, where the scale follows the window, and a fixed percentage. Layout
// changes arrive through the event loop, so events are processed before sizes are read.
class DocScrollViewTest : public canvastest::CanvasFixture
{
protected:
    QAction *zoomItem(const QString &title) const
    {
        for (QAction *a : scroll->zoomMenu()->actions()) {
            if (a->text() == title) {
                return a;
            }
        }
        return nullptr;
    }
    QStringList checkedItems() const
    {
        QStringList on;
        for (QAction *a : scroll->zoomMenu()->actions()) {
            if (a->isChecked()) {
                on << a->text();
            }
        }
        return on;
    }
};

TEST_F(DocScrollViewTest, ZoomCommandsStepAndLeaveTheFitMode)
{
    // The view starts in a fit mode; setting 100 % has to leave it as well as change the scale.
    EXPECT_EQ(scroll->fitSizeMode(), CCZoomGeometry::FitPage);
    QSignalSpy zoomed(scroll.get(), &lw::CCDocScrollView::zoomChanged);
    scroll->setZoom100();
    EXPECT_EQ(scroll->fitSizeMode(), CCZoomGeometry::FitNone);
    EXPECT_NEAR(scroll->zoomPercent(), 100.0, 0.1);
    EXPECT_FALSE(zoomed.isEmpty());

    // The steps build on each other, each starting from the zoom the last one left, so their order
    // matters. The last entry repeats 25 because zooming out stops there.
    const struct {
        void (lw::CCDocScrollView::*command)();
        double percent;
    } steps[] = {{&lw::CCDocScrollView::zoomIn, 125},  {&lw::CCDocScrollView::zoomIn, 150},
                 {&lw::CCDocScrollView::zoomOut, 125}, {&lw::CCDocScrollView::zoomOut, 100},
                 {&lw::CCDocScrollView::zoomOut, 75},  {&lw::CCDocScrollView::zoomOut, 50},
                 {&lw::CCDocScrollView::zoomOut, 25},  {&lw::CCDocScrollView::zoomOut, 25}};
    for (const auto &s : steps) {
        (scroll.get()->*s.command)();
        EXPECT_NEAR(scroll->zoomPercent(), s.percent, 0.1);
        EXPECT_EQ(scroll->zoomPopUpButton()->text(),
                  QStringLiteral("%1%").arg(int(s.percent)));
    }
    // Twenty steps are more than enough to run from 25 % into the upper limit, where further steps
    // change nothing.
    for (int i = 0; i < 20; ++i) {
        scroll->zoomIn();
    }
    EXPECT_NEAR(scroll->zoomPercent(), 1400.0, 0.1);

    // On a screen of 144 pixels per inch, 100 % puts two screen points on a page point.
    scroll->setDisplayFactor(2.0);
    scroll->setZoom100();
    // The scale on the canvas doubles while the label still says 100 %, so the percentage is
    // measured relative to the display factor.
    EXPECT_NEAR(canvas()->convertToPoint(1.0), 2.0, 0.001);
    EXPECT_EQ(scroll->zoomPopUpButton()->text(), QStringLiteral("100%"));
}

TEST_F(DocScrollViewTest, ZoomMenuItemsAndTheirCheckMarks)
{
    // A percent item: that zoom, no fit mode, only its own mark.
    zoomItem(QStringLiteral("150%"))->trigger();
    EXPECT_EQ(scroll->fitSizeMode(), CCZoomGeometry::FitNone);
    EXPECT_NEAR(scroll->zoomPercent(), 150.0, 0.1);
    EXPECT_EQ(checkedItems(), QStringList{QStringLiteral("150%")});
    // The other items draw no empty check box beside them.
    for (QAction *a : scroll->zoomMenu()->actions()) {
        EXPECT_EQ(a->isCheckable(), a->text() == QStringLiteral("150%")) << a->text().toStdString();
    }

    // A fit item: that mode and only its mark; the page fills the width less the margins.
    zoomItem(QStringLiteral("Fit Width"))->trigger();
    EXPECT_EQ(scroll->fitSizeMode(), CCZoomGeometry::FitWidth);
    EXPECT_EQ(checkedItems(), QStringList{QStringLiteral("Fit Width")});
    const double fitted = scroll->zoomPercent();
    // The page is 600 points wide and 20 are kept free on each side. A viewport of 640 would give
    // (640 - 40) / 600, which is 100 %.
    EXPECT_NEAR(fitted, (scroll->viewport()->width() - 40.0) / 600.0 * 100.0, 0.2);

    // The checked fit item again: fit mode off, the zoom stays.
    zoomItem(QStringLiteral("Fit Width"))->trigger();
    EXPECT_EQ(scroll->fitSizeMode(), CCZoomGeometry::FitNone);
    EXPECT_NEAR(scroll->zoomPercent(), fitted, 0.01);

    // While a fit mode is on the page follows the window's size.
    zoomItem(QStringLiteral("Fit Page"))->trigger();
    const double before = scroll->zoomPercent();
    scroll->resize(1000, 700);
    // The new size reaches the zoom through the event loop, so it is read only after this.
    QApplication::processEvents();
    EXPECT_GT(scroll->zoomPercent(), before + 10);
    // A fitted zoom is seldom a whole number, so the expected label is made from the actual scale
    // by the same title function.
    EXPECT_EQ(scroll->zoomPopUpButton()->text(),
              lw::CCZoomGeometry::zoomTitle(canvas()->convertToPoint(1.0), 1.0));
}

TEST_F(DocScrollViewTest, RulersFollowThePointerInMillimetres)
{
    // The rulers follow the user's display unit when it changes.
    lw::MeasurementUnits::setMeasurementUnits(lw::cardUnitsInches);
    EXPECT_EQ(scroll->horizontalRuler()->units(), CCRulerView::Units::Inches);
    lw::MeasurementUnits::setMeasurementUnits(lw::cardUnitsMillimeters);
    scroll->setZoomByValue(200);
    // Both bars go to their start so that the page points used below lie at a known place in the
    // view.
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    CCRulerView *h = scroll->horizontalRuler();
    CCRulerView *v = scroll->verticalRuler();
    EXPECT_EQ(h->units(), CCRulerView::Units::Millimeters);
    EXPECT_EQ(scroll->unitsView()->unitName(), QStringLiteral("mm"));

    // There are 72 points to an inch, so 72 is 25.4 mm, 85.0394 is 30 mm and 28.3465 is 10 mm.
    const struct {
        QPointF page;
    } moves[] = {{{72, 72}}, {{85.0394, 28.3465}}, {{150, 125}}};
    for (const auto &m : moves) {
        QTest::mouseMove(canvas(), pixelOf(m.page));
        ASSERT_TRUE(h->pointerLocation().has_value());
        ASSERT_TRUE(v->pointerLocation().has_value());
        // Within one screen pixel (half a point at 200 %).
        EXPECT_NEAR(h->valueInUnits(*h->pointerLocation()), m.page.x() / 72.0 * 25.4, 0.18);
        // Half a point is 0.5 / 72 * 25.4, or about 0.176 mm, just inside the tolerance of 0.18.
        EXPECT_NEAR(v->valueInUnits(*v->pointerLocation()), m.page.y() / 72.0 * 25.4, 0.18);
        // The mark is drawn where the ruler maps the pointer, under the canvas pixel.
        const QImage ruler = h->grab().toImage();
        const int x = int(std::floor(h->rulerPosition(*h->pointerLocation())));
        // The canvas and the ruler have different origins, so both positions are mapped to the
        // scroll view before they are compared.
        const QPoint onCanvas = canvas()->mapTo(scroll.get(), pixelOf(m.page));
        const QPoint onRuler = h->mapTo(scroll.get(), QPoint(x, 0));
        EXPECT_LE(std::abs(onCanvas.x() - onRuler.x()), 1);
        // Lightness runs from 0 to 255, so a value under 80 means a dark pixel, the mark, at that
        // column near the ruler's top.
        EXPECT_LT(ruler.pixelColor(x, 1).lightness(), 80) << "pointer mark at " << x;
    }
    // Leaving the canvas removes the marks.
    QEvent leave(QEvent::Leave);
    // sendEvent delivers before it returns, so the location can be checked right away.
    QApplication::sendEvent(canvas(), &leave);
    EXPECT_FALSE(h->pointerLocation().has_value());
}

TEST_F(DocScrollViewTest, ObjectDraggedBeyondThePageWidensTheCanvasOnBothSides)
{
    auto *box = addBox(500, 100, 50, 50, Qt::blue);
    scroll->setZoomByValue(100);
    const int before = canvas()->width();
    EXPECT_EQ(before, scroll->viewport()->width()) << "a small page fills the view";
    // The centre of the box: 500 + 25 and 100 + 25. At 100 % the drag of 150 pixels is 150 points,
    // which moves the left edge from 500 to 650.
    const QPoint start = pixelOf({525, 125});
    QTest::mousePress(canvas(), Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas(), start + QPoint(75, 0));
    QTest::mouseMove(canvas(), start + QPoint(150, 0));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, start + QPoint(150, 0));
    QApplication::processEvents();
    ASSERT_EQ(box->GetNSBoundRect(), QRectF(650, 100, 50, 50));
    // The area reaches 100 points beyond both edges, plus 20 of margin on each side.
    EXPECT_EQ(canvas()->width(), 800 + 40);
    // The page's left edge moves to 120: the margin of 20 and the 100 added on that side.
    EXPECT_NEAR(canvas()->widgetPointForPagePoint({0, 0}).x(), 120.0, 1.0);

    // Any undo group left open by the drag is closed first, so that the undo acts on a finished
    // step.
    document->undoManager().closeOpenGroups();
    document->undoManager().undo();
    QApplication::processEvents();
    EXPECT_EQ(canvas()->width(), before);
}

TEST_F(DocScrollViewTest, HidingTheRulersHidesTheUnitBox)
{
    ASSERT_TRUE(scroll->rulersVisible());
    EXPECT_TRUE(scroll->unitsView()->isVisible());
    // showRuler is a toggle: this call hides the rulers and the one below brings them back. Each
    // call also stores the new state in the user defaults.
    scroll->showRuler();
    EXPECT_FALSE(scroll->rulersVisible());
    EXPECT_FALSE(scroll->unitsView()->isVisible());
    EXPECT_FALSE(scroll->horizontalRuler()->isVisible());
    EXPECT_FALSE(lw::UserDefaults::shared().object(QStringLiteral("FTRulersVisible")).toBool());
    scroll->showRuler();
    EXPECT_TRUE(scroll->unitsView()->isVisible());
    EXPECT_TRUE(lw::UserDefaults::shared().object(QStringLiteral("FTRulersVisible")).toBool());
}

TEST_F(DocScrollViewTest, LayerControlSwitchesOnlyOnTheInactiveHalf)
{
    using lw::BackgoundForegroundButton;
    const double w = BackgoundForegroundButton::kWidth; // 58: halves meet at 24
    // With the control off only 25 to 50 switches; with it on only 3 to 23 does. The meeting point
    // 24 belongs to neither half, and presses in the outer edges do nothing.
    const struct {
        double x;
        bool on;
        bool switches;
    } presses[] = {{2, false, false},  {3, false, false}, {24, false, false}, {25, false, true},
                   {50, false, true},  {51, false, false}, {56, false, false}, {3, true, true},
                   {23, true, true},   {24, true, false}, {40, true, false}};
    for (const auto &p : presses) {
        EXPECT_EQ(BackgoundForegroundButton::pressSwitches(p.x, w, p.on), p.switches)
            << p.x << (p.on ? " on" : " off");
    }
    // A real click on the background tab announces the background layer.
    QSignalSpy chosen(scroll.get(), &lw::CCDocScrollView::editBackgroundModeChosen);
    QTest::mouseClick(scroll->layerControl(), Qt::LeftButton, {}, QPoint(40, 7));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_TRUE(chosen.at(0).at(0).toBool());
    // The first click made this tab the active one, so the same spot no longer switches.
    QTest::mouseClick(scroll->layerControl(), Qt::LeftButton, {}, QPoint(40, 7));
    EXPECT_EQ(chosen.size(), 1) << "the active tab does nothing";
}

TEST_F(DocScrollViewTest, SideControlAndLabelDocuments)
{
    QSignalSpy chosen(scroll.get(), &lw::CCDocScrollView::currentSideChosen);
    auto *side = scroll->sideControl();
    EXPECT_EQ(side->count(), 2);
    side->setCurrentIndex(1);
    // Setting the index from code does not emit activated, so the signal of a user's choice is
    // sent by hand.
    emit side->activated(1);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    // Showing a side from code must not announce a choice; otherwise an update of the view would
    // look like a user's action.
    scroll->setCurrentSide(0);
    EXPECT_EQ(chosen.size(), 1) << "showing a side does not choose it";

    const int scrollerBefore = scroll->horizontalScrollBar()->width();
    scroll->removeFrontBack();
    QApplication::processEvents();
    EXPECT_EQ(side->size(), QSize(0, 0));
    // The space given up by the side control goes to the horizontal scroll bar, once the layout
    // has run.
    EXPECT_GT(scroll->horizontalScrollBar()->width(), scrollerBefore);
}

} // namespace
