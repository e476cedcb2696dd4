// The catalog grid: its column-fitting rule and geometry as tables, then the widget offscreen:
// only cells in view are painted, pixels of a grabbed grid, clicks with modifiers, the rubber
// band and a drag of cells out.
#include "CatalogGridLayout.h"
#include "CatalogGridView.h"
#include "MouseGestures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <set>

using namespace lw;
using Follow = CatalogColumnRule::Follow;

namespace {

const QColor kBackground = QColor::fromRgbF(0.95, 0.95, 0.95);

CatalogColumnRule fitted(qreal grow, qreal shrink, Follow follow, qreal inset = 0.0)
{
    CatalogColumnRule rule;
    rule.growFraction = grow;
    rule.shrinkFraction = shrink;
    rule.follow = follow;
    rule.widthInset = inset;
    return rule;
}

TEST(CatalogGridLayout, ColumnsFollowTheWidthByTheirRule)
{
    const CatalogColumnRule pictures = fitted(0.5, 0.4, Follow::WhileLive);
    const CatalogColumnRule templates = fitted(1.0 / 3, 2.0 / 3, Follow::Always);
    const CatalogColumnRule selection = fitted(1.0 / 3, 2.0 / 3, Follow::Always, 32.0);
    CatalogColumnRule fixed;
    fixed.fixedColumns = 3;
    const struct {
        const char *name;
        CatalogColumnRule rule;
        qreal pitch, width, oldWidth;
        int current;
        bool live;
        int columns;
    } cases[] = {
        // 77-point columns: more than half a column free when growing, 0.4 when shrinking.
        {"240", pictures, 77, 240, 0, 2, false, 3},
        {"265 growing", pictures, 77, 265, 200, 3, false, 3},
        {"265 shrinking", pictures, 77, 265, 300, 3, false, 4},
        {"270", pictures, 77, 270, 0, 2, false, 4},
        {"50", pictures, 77, 50, 0, 2, false, 1},
        {"live widening never drops", pictures, 77, 280, 270, 5, true, 5},
        {"live narrowing never rises", pictures, 77, 240, 300, 2, true, 2},
        {"not live: the width decides", pictures, 77, 240, 300, 2, false, 3},
        // 175-point columns: a third of a column to add one, two thirds to keep it.
        {"524 to 600", templates, 175, 600, 524, 3, true, 4},
        {"600 to 580", templates, 175, 580, 600, 4, true, 3},
        {"524 to 580", templates, 175, 580, 524, 3, true, 3},
        {"first fit keeps the starting count", templates, 175, 300, 0, 3, false, 3},
        // A 32-point margin comes off first.
        {"inset widening", selection, 166, 600, 500, 3, true, 4},
        {"inset narrowing", selection, 166, 600, 700, 4, true, 3},
        {"narrower than a column", selection, 166, 100, 200, 1, true, 1},
        {"fixed", fixed, 66, 1000, 0, 1, true, 3},
        // Nonsense widths keep the count.
        {"not a number", pictures, 77, std::nan(""), 100, 4, true, 4},
        {"no pitch", pictures, 0, 300, 100, 4, true, 4},
        {"negative", pictures, 77, -50, 100, 4, false, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CatalogGridLayout::fittedColumns(c.rule, c.pitch, c.width, c.oldWidth, c.current,
                                                   c.live),
                  c.columns)
            << c.name;
    }
}

// The picture grid's geometry: 74 x 90 cells, 3 apart, 2.5 in from the corner.
CatalogGridMetrics pictureMetrics()
{
    CatalogGridMetrics metrics;
    metrics.cellSize = QSizeF(74, 90);
    metrics.spacing = QSizeF(3, 3);
    metrics.origin = QPointF(2.5, 2.5);
    metrics.columns = fitted(0.5, 0.4, Follow::WhileLive);
    return metrics;
}

TEST(CatalogGridLayout, CellsHitTestsAndTheCellsARectangleMeets)
{
    CatalogGridLayout layout(pictureMetrics());
    layout.setColumns(3);
    layout.setCount(10);
    EXPECT_EQ(layout.rows(), 4);
    EXPECT_EQ(layout.cellRect(4), QRectF(79.5, 95.5, 74, 90));
    EXPECT_EQ(layout.contentSize(), QSizeF(2.5 + 3 * 74 + 2 * 3, 2.5 + 4 * 90 + 3 * 3));

    const struct {
        QPointF point;
        int row, column, index;
    } hits[] = {
        {{3, 3}, 0, 0, 0},     {{80, 50}, 0, 1, 1},     {{226, 370}, 3, 2, -1},
        {{40, 300}, 3, 0, 9},  {{77, 50}, -1, -1, -1},  {{40, 93}, -1, -1, -1},
        {{1, 50}, -1, -1, -1}, {{240, 50}, -1, -1, -1}, {{40, 400}, -1, -1, -1},
    };
    for (const auto &h : hits) {
        const auto cell = layout.cellAt(h.point);
        EXPECT_EQ(cell.row, h.row) << h.point.x() << "," << h.point.y();
        EXPECT_EQ(cell.column, h.column) << h.point.x() << "," << h.point.y();
        EXPECT_EQ(layout.indexAt(h.point), h.index) << h.point.x() << "," << h.point.y();
    }

    using V = std::vector<int>;
    // A strip down the middle column of rows 1 and 2; one in the gap meets nothing.
    EXPECT_EQ(layout.indexesMeeting(QRectF(100, 100, 20, 150)), (V{4, 7}));
    EXPECT_EQ(layout.indexesMeeting(QRectF(77.0, 0, 2, 400)), V{});
    EXPECT_EQ(layout.indexesMeeting(QRectF(0, 270, 400, 200)), (V{6, 7, 8, 9}));
    EXPECT_EQ(layout.indexesBetween({0, 2}, {1, 0}), (V{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(layout.indexesBetween({3, 2}, {2, 0}), (V{6, 7, 8, 9}));
    EXPECT_EQ(layout.indexesBetween({-1, -1}, {1, 0}), V{});

    // Counts out of range are clamped, so no size overflows.
    layout.setCount(-5);
    EXPECT_EQ(layout.rows(), 0);
    layout.setColumns(1);
    layout.setCount(std::numeric_limits<int>::max());
    EXPECT_EQ(layout.count(), CatalogGridLayout::kMaximumCount);
    EXPECT_LT(layout.contentSize().height(), std::numeric_limits<int>::max());
}

// Paints each cell in a colour of its own and writes down what it was asked.
class ProbeDelegate : public CatalogGridDelegate
{
public:
    std::vector<int> painted;
    std::set<int> disabled;

    static QColor colourOf(int index) { return index % 2 ? QColor(0, 0, 200) : QColor(200, 0, 0); }

    void paintCell(QPainter &painter, const Cell &cell) override
    {
        painted.push_back(cell.index);
        painter.fillRect(cell.rect, cell.selected ? QColor(0, 160, 0) : colourOf(cell.index));
    }
    bool isCellEnabled(int index) const override { return !disabled.count(index); }
    QMimeData *mimeDataForCells(const std::vector<int> &indexes) override
    {
        QStringList list;
        for (const int index : indexes) {
            list << QString::number(index);
        }
        auto *data = new QMimeData;
        data->setText(list.join(QLatin1Char(',')));
        return data;
    }
};

// Answers drags for the user: records what a drag would carry.
class TestGrid : public CatalogGridView
{
public:
    QStringList dragged;

protected:
    Qt::DropAction execDrag(QDrag *drag) override
    {
        dragged << drag->mimeData()->text();
        return Qt::CopyAction;
    }
};

class CatalogGridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CatalogGridMetrics metrics = pictureMetrics();
        metrics.initialColumns = 2;
        grid.setMetrics(metrics);
        grid.setDelegate(&delegate);
        grid.setFrameShape(QFrame::NoFrame);
        grid.resize(240 + grid.verticalScrollBar()->sizeHint().width(), 400);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QImage image()
    {
        delegate.painted.clear();
        return grid.viewport()->grab().toImage();
    }
    QPoint centre(int index) const { return grid.viewportRect(index).center().toPoint(); }
    QWidget *view() const { return grid.viewport(); }
    void setOptions(CatalogGridOptions::Selection selection, bool band = false)
    {
        CatalogGridOptions options;
        options.selection = selection;
        options.rubberBand = band;
        grid.setOptions(options);
    }

    ProbeDelegate delegate;
    TestGrid grid;
};

TEST_F(CatalogGridViewTest, OnlyCellsInViewArePainted)
{
    grid.setCount(10000);
    ASSERT_EQ(grid.columns(), 3); // 240 points wide
    image();
    const auto firstView = delegate.painted;
    // Rows 0 to 4 meet the 400-point viewport: 15 cells of 10,000.
    std::set<int> expected;
    for (int index = 0; index < 15; ++index) {
        expected.insert(index);
    }
    EXPECT_EQ(std::set<int>(firstView.begin(), firstView.end()), expected);
    EXPECT_EQ(firstView.size(), 15u);

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    image();
    ASSERT_FALSE(delegate.painted.empty());
    EXPECT_EQ(*std::max_element(delegate.painted.begin(), delegate.painted.end()), 9999);
    EXPECT_GE(*std::min_element(delegate.painted.begin(), delegate.painted.end()), 9984);
    EXPECT_LE(delegate.painted.size(), 15u);

    // A cell whose content arrived is painted again only when in view.
    grid.updateCell(5);
    grid.updateCell(9998);
    delegate.painted.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(std::count(delegate.painted.begin(), delegate.painted.end(), 5), 0);
    EXPECT_EQ(std::count(delegate.painted.begin(), delegate.painted.end(), 9998), 1);
}

TEST_F(CatalogGridViewTest, GrabbedCellsShowTheirColoursSelectionAndBackground)
{
    grid.setCount(8);
    grid.setSelectedIndexes({4});
    const QImage shot = image();
    const QColor background = kBackground;
    const struct {
        QPoint at;
        QColor colour;
    } probes[] = {
        {centre(0), ProbeDelegate::colourOf(0)},
        {centre(1), ProbeDelegate::colourOf(1)},
        {centre(4), QColor(0, 160, 0)},
        {QPoint(1, 1), background},              // the margin
        {QPoint(78, 40), background},            // the gap between columns 0 and 1
        {centre(7) + QPoint(77, 0), background}, // the empty rest of the last row
    };
    for (const auto &p : probes) {
        EXPECT_EQ(shot.pixel(p.at), p.colour.rgb()) << p.at.x() << "," << p.at.y();
    }
}

TEST_F(CatalogGridViewTest, ClicksSelectByMode)
{
    using S = CatalogGridOptions::Selection;
    using V = std::vector<int>;
    grid.setCount(10);
    delegate.disabled = {8};
    QSignalSpy clicks(&grid, &CatalogGridView::clicked);
    QSignalSpy activations(&grid, &CatalogGridView::activated);
    const struct {
        S mode;
        int index;
        Qt::KeyboardModifiers modifiers;
        V selection;
    } steps[] = {
        {S::Single, 3, {}, {3}},
        {S::Single, 5, Qt::ShiftModifier, {5}},
        {S::Multiple, 1, {}, {1}},
        // The block of rows and columns from the anchor.
        {S::Multiple, 5, Qt::ShiftModifier, {1, 2, 4, 5}},
        {S::Multiple, 4, Qt::ControlModifier, {1, 2, 5}},
        {S::Multiple, 9, Qt::ControlModifier, {1, 2, 5, 9}},
        // A disabled cell is not selected.
        {S::Multiple, 8, {}, {1, 2, 5, 9}},
        {S::External, 0, {}, {1, 2, 5, 9}},
    };
    int expectedClicks = 0;
    for (const auto &s : steps) {
        setOptions(s.mode);
        QTest::mouseClick(view(), Qt::LeftButton, s.modifiers, centre(s.index));
        EXPECT_EQ(grid.selectedIndexes(), s.selection) << s.index;
        expectedClicks += s.index == 8 ? 0 : 1;
    }
    EXPECT_EQ(clicks.count(), expectedClicks);
    EXPECT_EQ(clicks.last().at(0).toInt(), 0);
    // Where in the cell the press was: centre(0) rounds (39.5, 47.5) to (40, 48).
    EXPECT_EQ(clicks.last().at(2).toPointF(), QPointF(37.5, 45.5));

    // Without an empty selection a Ctrl click keeps the last cell.
    CatalogGridOptions options;
    options.selection = S::Multiple;
    options.allowsEmptySelection = false;
    grid.setOptions(options);
    grid.setSelectedIndexes({2});
    QTest::mouseClick(view(), Qt::LeftButton, Qt::ControlModifier, centre(2));
    EXPECT_EQ(grid.selectedIndexes(), V{2});
    // A click on no cell changes nothing.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(78, 40));
    EXPECT_EQ(grid.selectedIndexes(), V{2});

    // A right click names the cell under it, or none.
    QSignalSpy menus(&grid, &CatalogGridView::contextMenuRequested);
    for (const QPoint at : {centre(5), QPoint(78, 40)}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->mapToGlobal(at));
        QApplication::sendEvent(view(), &event);
    }
    ASSERT_EQ(menus.count(), 2);
    EXPECT_EQ(menus.at(0).at(0).toInt(), 5);
    EXPECT_EQ(menus.at(1).at(0).toInt(), -1);

    lwtest::doubleClick(view(), Qt::LeftButton, {}, centre(7));
    lwtest::doubleClick(view(), Qt::LeftButton, {}, centre(8));
    ASSERT_EQ(activations.count(), 1);
    EXPECT_EQ(activations.first().at(0).toInt(), 7);
}

TEST_F(CatalogGridViewTest, TheRubberBandSelectsTheBlockBetweenItsCorners)
{
    using V = std::vector<int>;
    grid.setCount(10);
    setOptions(CatalogGridOptions::Selection::Multiple, true);
    grid.setSelectedIndexes({9});

    // From cell 0 to cell 4: rows 0-1, columns 0-1.
    QTest::mousePress(view(), Qt::LeftButton, {}, centre(0));
    QTest::mouseMove(view(), centre(0) + QPoint(20, 20));
    QTest::mouseMove(view(), centre(4));
    EXPECT_EQ(grid.selectedIndexes(), (V{0, 1, 3, 4}));
    const QRectF band = grid.rubberBandRect();
    EXPECT_EQ(band, QRectF(centre(0), centre(4)));
    // The band tints the gap it covers and is outlined in white.
    const QImage during = image();
    const QPoint gap(78, centre(0).y() + 10);
    const QColor tinted = during.pixelColor(gap);
    EXPECT_NE(tinted.rgb(), kBackground.rgb());
    EXPECT_GT(tinted.lightness(), 150);
    EXPECT_EQ(during.pixel(QPoint(78, centre(0).y())), qRgb(255, 255, 255));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, centre(4));
    EXPECT_TRUE(grid.rubberBandRect().isNull());
    EXPECT_EQ(image().pixel(gap), kBackground.rgb());
    EXPECT_EQ(grid.selectedIndexes(), (V{0, 1, 3, 4}));

    // A band that starts on no cell leaves the selection as it was.
    const QPoint below = centre(9) + QPoint(0, 60);
    QTest::mousePress(view(), Qt::LeftButton, {}, below);
    QTest::mouseMove(view(), below - QPoint(20, 20));
    QTest::mouseMove(view(), centre(1));
    EXPECT_FALSE(grid.rubberBandRect().isNull());
    QTest::mouseRelease(view(), Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(grid.selectedIndexes(), (V{0, 1, 3, 4}));

    // Past the bottom edge the grid scrolls and the block grows.
    grid.setCount(60);
    QTest::mousePress(view(), Qt::LeftButton, {}, centre(0));
    QTest::mouseMove(view(), centre(0) + QPoint(20, 20));
    QTest::mouseMove(view(), QPoint(centre(1).x(), view()->height() + 100));
    EXPECT_EQ(grid.verticalScrollBar()->value(), 100);
    // The pointer lies at content y 600, in row 6: rows 0 to 6 of columns 0 and 1.
    ASSERT_EQ(view()->height(), 400);
    EXPECT_EQ(grid.selectedCount(), 14);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(centre(1).x(), view()->height() + 100));

    // Ctrl+A selects every cell.
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedCount(), 60);
}

TEST_F(CatalogGridViewTest, DragsCarryThePressedCellOrTheSelection)
{
    grid.setCount(10);
    CatalogGridOptions options;
    options.selection = CatalogGridOptions::Selection::Multiple;
    options.dragOut = true;
    options.dragThreshold = 10;
    options.noDragEdge = 5;
    grid.setOptions(options);
    grid.setSelectedIndexes({1, 2});
    delegate.disabled = {6};
    QSignalSpy finished(&grid, &CatalogGridView::dragFinished);

    const auto drag = [&](QPoint from, QPoint by) {
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view(), from + by);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, from + by);
    };
    drag(centre(2), QPoint(0, 11));
    drag(centre(4), QPoint(-11, 0));
    // Ten points is still a click, a disabled cell never drags.
    drag(centre(7), QPoint(10, 10));
    drag(centre(6), QPoint(30, 0));
    EXPECT_EQ(grid.dragged, (QStringList{QStringLiteral("1,2"), QStringLiteral("4")}));
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(grid.selectedIndexes(), std::vector<int>{7});

    // Presses by the right edge never drag.
    grid.setColumns(4);
    grid.dragged.clear();
    drag(QPoint(view()->width() - 3, 40), QPoint(-30, 0));
    EXPECT_TRUE(grid.dragged.isEmpty());
}

TEST_F(CatalogGridViewTest, KeysMoveTheSelectionAndReturnActivates)
{
    grid.setCount(10);
    delegate.disabled = {5};
    setOptions(CatalogGridOptions::Selection::Single);
    QSignalSpy activations(&grid, &CatalogGridView::activated);
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {
        {Qt::Key_Right, 0}, {Qt::Key_Right, 1}, {Qt::Key_Down, 4}, {Qt::Key_Down, 7},
        {Qt::Key_Down, 7},  {Qt::Key_Left, 6},  {Qt::Key_Up, 3},   {Qt::Key_Right, 4},
        {Qt::Key_Right, 4}, {Qt::Key_End, 9},   {Qt::Key_Home, 0}, {Qt::Key_Left, 0},
    };
    for (const auto &s : steps) {
        QTest::keyClick(&grid, s.key);
        EXPECT_EQ(grid.selectedIndexes(), std::vector<int>{s.selected}) << s.key;
    }
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(activations.count(), 1);
    EXPECT_EQ(activations.first().at(0).toInt(), 0);
}

TEST_F(CatalogGridViewTest, ColumnsFollowTheViewAndSelectionSurvivesIt)
{
    grid.setCount(10);
    grid.setSelectedIndexes({7});
    const int bar = grid.verticalScrollBar()->sizeHint().width();
    const struct {
        int width, columns;
    } steps[] = {{270, 4}, {300, 4}, {240, 3}, {265, 3}, {160, 2}, {50, 1}};
    for (const auto &s : steps) {
        grid.resize(s.width + bar, 300);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.columns(), s.columns) << s.width;
    }
    EXPECT_EQ(grid.selectedIndexes(), std::vector<int>{7});

    // New metrics while hidden are fitted when shown again, at the same width.
    grid.resize(240 + bar, 300);
    grid.hide();
    grid.setMetrics(pictureMetrics());
    EXPECT_EQ(grid.columns(), 1);
    grid.show();
    EXPECT_EQ(grid.columns(), 3);

    // A cell out of view is scrolled to.
    grid.scrollToIndex(9);
    const QRectF shown = grid.viewportRect(9);
    EXPECT_GE(shown.top(), 0.0);
    EXPECT_LE(shown.bottom(), grid.viewport()->height());
    EXPECT_EQ(grid.indexAt(centre(9)), 9);
}

} // namespace
