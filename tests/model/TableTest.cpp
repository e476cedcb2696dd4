// The table element: the grid its constructor builds, rows and columns with their tolerance,
// walking and selecting cells (merged cells included), dragging guides within their limits,
// resizing, the style fan-out, drawing the rules, the record written and read back, and the
// reading factory that makes no table.
#include "CDDArchive.h"
#include "CFTComponent.h"
#include "CFTTable.h"
#include "FTComponentFactory.h"

#include "ComponentTestSupport.h"
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTTable;
using lw::CFTTableCell;
using lw::CFTTableDirectGuide;

namespace {

// Positions come out in list order, unsorted, so a guide stored in the wrong place shows up in a
// comparison. They count from the table's own corner: the grid lies at x 10, yet its first
// vertical guide reads 0.
std::vector<double> positions(const CFTTable &table, lw::tableDirectGuideOrientation o)
{
    std::vector<double> out;
    for (const CFTTableDirectGuide *g : table.guides(o)) {
        out.push_back(g->position());
    }
    return out;
}

// The box is in table coordinates, like the guide positions. For page coordinates the tests go
// through GetCellNSBoundRect, which adds the table's origin.
QRectF boxOf(const CFTTableCell *cell)
{
    double x = 0, y = 0, w = 0, h = 0;
    cell->cellBound(&x, &y, &w, &h);
    return QRectF(x, y, w, h);
}

// A 3-column, 2-row table of 300 × 100 points at (10, 20).
std::unique_ptr<CFTTable> grid()
{
    // Columns are given before rows. 300 / 3 makes columns of 100 points and 100 / 2 makes rows of
    // 50; the numbers in the tests below rest on these sizes.
    return std::make_unique<CFTTable>(10.0, 20.0, 300.0, 100.0, 3, 2, nullptr);
}

// The grid with the first two cells of the top row merged into one.
std::unique_ptr<CFTTable> mergedGrid()
{
    // A merge is two steps in a fixed order. The first cell's right side is moved to the guide at
    // 200, which has to be asked of the second cell while that cell is still in the table; then
    // the second cell is deleted. The guide at 100 stays, because the bottom row still uses it.
    auto table = grid();
    CFTTableCell *first = table->cells()[0];
    CFTTableCell *second = table->cells()[1];
    first->setDirectGuide(second->directGuideAtPlugSide(lw::tablePlugSideRight),
                          lw::tablePlugSideRight);
    table->deleteCell(second);
    return table;
}

// A parse failure is reported with EXPECT because gtest's ASSERT macros return without a value and
// so cannot be used in a function that returns one. The reader is returned even then, and the
// caller's own checks follow.
CDDArchive readerOfTable(const QByteArray &xml)
{
    CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    QString error;
    EXPECT_TRUE(reader.fromXml(xml, &error)) << error.toStdString();
    return reader;
}

// Serialize works in both directions: the archive's first constructor argument is true for writing
// here and false for reading in readerOfTable. The XML bytes let two tables be compared as a
// whole.
QByteArray recordOfTable(CFTTable &table)
{
    CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
    table.Serialize(archive, nullptr);
    return archive.Dettach().toXml();
}

TEST(TableTest, GridOfThreeColumnsAndTwoRows)
{
    auto table = grid();
    EXPECT_EQ(positions(*table, lw::tableDirectGuideVertical),
              (std::vector<double>{0.0, 100.0, 200.0, 300.0}));
    EXPECT_EQ(positions(*table, lw::tableDirectGuideHorizontal),
              (std::vector<double>{0.0, 50.0, 100.0}));
    // The count is asserted, not just expected, because the loop and the checks below index the
    // list up to 5.
    ASSERT_EQ(table->cells().size(), 6u);
    const QRectF expected[] = {{0, 0, 100, 50},   {100, 0, 100, 50},  {200, 0, 100, 50},
                               {0, 50, 100, 50},  {100, 50, 100, 50}, {200, 50, 100, 50}};
    // Cells are listed row by row, so the index is row * 3 + column. Cell 4 is row 1, column 1,
    // with its corner at (100, 50).
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(boxOf(table->cells()[i]), expected[i]) << "cell " << i;
    }
    EXPECT_EQ(table->columnsCount(), 3u);
    EXPECT_EQ(table->rowsCount(), 2u);
    // The same cell in page coordinates: 10 + 100 and 20 + 50 give (110, 70), and the size is
    // unchanged.
    EXPECT_EQ(table->GetCellNSBoundRect(table->cells()[4]), QRectF(110, 70, 100, 50));
    EXPECT_EQ(table->getClassID(), 20);
    EXPECT_EQ(table->getType(), 42);
    EXPECT_EQ(table->cells()[0]->getClassID(), 21);
    EXPECT_EQ(table->cells()[0]->GetInsetOffset(), 5.0);
    EXPECT_EQ(table->guides(lw::tableDirectGuideVertical)[0]->getClassID(), 22);

    // Sides come from the place in the list.
    const auto &v = table->guides(lw::tableDirectGuideVertical);
    // The first and last guides of each list are the outer sides. An inner guide has no side of
    // its own, and a null guide is answered the same way.
    const auto &h = table->guides(lw::tableDirectGuideHorizontal);
    EXPECT_EQ(table->plugSideForDirectGuide(v[0]), lw::tablePlugSideLeft);
    EXPECT_EQ(table->plugSideForDirectGuide(v[3]), lw::tablePlugSideRight);
    EXPECT_EQ(table->plugSideForDirectGuide(v[1]), lw::tablePlugSideNone);
    EXPECT_EQ(table->plugSideForDirectGuide(h[0]), lw::tablePlugSideTop);
    EXPECT_EQ(table->plugSideForDirectGuide(h[2]), lw::tablePlugSideBottom);
    EXPECT_EQ(table->plugSideForDirectGuide(nullptr), lw::tablePlugSideNone);
    // The coordinate 150 lies between the guides at 100 and 200. Asking for the left gives the
    // nearest guide before it, asking for the right the nearest after it. A guide at the
    // coordinate itself does not count towards the right: at 300 the answer is null.
    EXPECT_EQ(table->enclosedDirectGuideWithPlugSide(lw::tablePlugSideLeft, 150.0), v[1]);
    EXPECT_EQ(table->enclosedDirectGuideWithPlugSide(lw::tablePlugSideRight, 150.0), v[2]);
    EXPECT_EQ(table->enclosedDirectGuideWithPlugSide(lw::tablePlugSideRight, 300.0), nullptr);
    EXPECT_EQ(lw::oppositeSide(lw::tablePlugSideTop), lw::tablePlugSideBottom);
    // This is a different mapping from oppositeSide: right goes to top here, not to left, so the
    // two functions cannot be swapped for one another.
    EXPECT_EQ(lw::oppositeSortedDrawingSide(lw::tablePlugSideRight), lw::tablePlugSideTop);
    // The neighbour to the right is the next index and the one below is three further on, one
    // whole row. Past the table's edge there is no neighbour and the answer is null.
    EXPECT_EQ(table->tableNeighbourCell(table->cells()[0], lw::tablePlugSideRight),
              table->cells()[1]);
    EXPECT_EQ(table->tableNeighbourCell(table->cells()[0], lw::tablePlugSideBottom),
              table->cells()[3]);
    EXPECT_EQ(table->tableNeighbourCell(table->cells()[0], lw::tablePlugSideLeft), nullptr);
}

TEST(TableTest, EmptyDimensionsAndTheRowTolerance)
{
    // One zero count empties both directions: with 0 columns and 2 rows there are no horizontal
    // guides either, although the row count alone would allow them.
    for (const auto &[columns, rows] : {std::pair{0u, 2u}, std::pair{3u, 0u}}) {
        CFTTable table(0, 0, 300, 100, columns, rows, nullptr);
        EXPECT_TRUE(table.guides(lw::tableDirectGuideVertical).empty());
        EXPECT_TRUE(table.guides(lw::tableDirectGuideHorizontal).empty());
        EXPECT_TRUE(table.cells().empty());
        EXPECT_EQ(table.columnsCount(), 0u);
    }
    // The table starts with one column from 0 to 100 and gets one more guide just past its right
    // edge. A gap of 0.2 is too narrow to count as a column, while 0.3 makes a second one, so the
    // tolerance lies between the two.
    const struct {
        double gap;
        unsigned columns;
    } cases[] = {{0.2, 1u}, {0.3, 2u}};
    for (const auto &c : cases) {
        CFTTable table(0, 0, 100, 50, 1, 1, nullptr);
        table.addDirectGuide(new CFTTableDirectGuide(lw::tableDirectGuideVertical, 100.0 + c.gap,
                                                     lw::tablePlugSideNone));
        EXPECT_EQ(table.columnsCount(), c.columns) << "gap " << c.gap;
    }
}

TEST(TableTest, WalkingFromCellToCell)
{
    auto table = grid();
    const auto &c = table->cells();
    const struct {
        std::size_t from;
        CFTTable::directionSearchNextCell direction;
        bool wrap;
        int to; // -1: none
    } cases[] = {
        {0, CFTTable::forward, false, 1},  {2, CFTTable::forward, false, 3},
        {5, CFTTable::forward, true, 0},   {5, CFTTable::forward, false, -1},
        {3, CFTTable::backward, false, 2}, {0, CFTTable::backward, true, 5},
        {0, CFTTable::backward, false, -1},
    };
    // The walk follows list order across row ends: from cell 2, the end of the top row, forward
    // leads to cell 3. The list is indexed only when the expected target is not -1, so the cast
    // never sees a negative number.
    for (const auto &k : cases) {
        CFTTableCell *next = table->nextCell(c[k.from], k.direction, k.wrap);
        EXPECT_EQ(next, k.to < 0 ? nullptr : c[std::size_t(k.to)])
            << "from " << k.from << " direction " << k.direction << " wrap " << k.wrap;
    }
    // A missing start cell is an error and throws, unlike a walk that runs off the end without
    // wrapping, which simply returns null.
    EXPECT_THROW(table->nextCell(nullptr, CFTTable::forward, true), CFTTable::tableError);

    // Selecting the next cell starts after the selection, or wraps with its rule.
    table->selectNextCell(nullptr, CFTTable::forward, CFTTable::wrapRound);
    // With nothing selected, the search lands on the first cell. The second call starts from that
    // selection and moves on to c[1], replacing the selection instead of adding to it.
    ASSERT_EQ(table->selectedCellsCount(), 1u);
    EXPECT_EQ(table->selectedCells()[0], c[0]);
    table->selectNextCell(nullptr, CFTTable::forward, CFTTable::wrapRound);
    EXPECT_EQ(table->selectedCells()[0], c[1]);
    table->selectCells({c[5]});
    table->deselectAll();
    table->addSelectedCell(c[5]);
    // The selection is now the last cell alone. With the stop rule the step finds no next cell and
    // the selection stays there, where wrapRound would have gone on to c[0].
    table->selectNextCell(nullptr, CFTTable::forward, CFTTable::stop);
    EXPECT_EQ(table->selectedCells()[0], c[5]);
}

TEST(TableTest, EditingACellAndGoingAway)
{
    auto table = grid();
    // The point is in page coordinates: (160, 30) less the origin (10, 20) is (150, 10), inside
    // the second cell, which spans 100 to 200 in the top row.
    table->startEditText(nullptr, 160, 30);
    ASSERT_EQ(table->editingCell(), table->cells()[1]);
    EXPECT_TRUE(table->isEditing());
    // Starting to edit also selects the cell, so the selection and the edited cell agree.
    EXPECT_EQ(table->selectedCells(), CFTTable::CellList{table->cells()[1]});
    // Inner origin plus the inset of 5: 10 + 100 + 0.5 + 5.
    EXPECT_DOUBLE_EQ(table->GetEditingOriginX(), 115.5);
    EXPECT_DOUBLE_EQ(table->GetEditingOriginY(), 20 + 0.5 + 5);
    EXPECT_DOUBLE_EQ(table->GetEditingSizeX(), 100 - 1 + 10);
    // A second start while editing changes nothing; the responder is the edited cell alone.
    table->startEditText(nullptr, 60, 30);
    // The second point, (60, 30), falls in the first cell, so an editor that had moved would be
    // noticed here.
    EXPECT_EQ(table->editingCell(), table->cells()[1]);
    EXPECT_EQ(table->responders().size(), 1u);
    // The table goes while a cell is being edited.
    table.reset();
    auto other = grid();
    other->addSelectedCell(other->cells()[4]);
    // Without a point, editing starts in the selected cell. That is why cell 4 is added to the
    // selection first.
    other->startEditText(nullptr);
    EXPECT_EQ(other->editingCell(), other->cells()[4]);
    other->endEditText();
    EXPECT_FALSE(other->isEditing());
    // Once editing has ended there is no cell to measure, and the origin reads 0 instead of the
    // last cell's place.
    EXPECT_DOUBLE_EQ(other->GetEditingOriginX(), 0.0);
}

TEST(TableTest, ShiftClickSelectsWholeMergedCells)
{
    auto table = mergedGrid();
    ASSERT_EQ(table->cells().size(), 5u);
    CFTTableCell *merged = table->cells()[0];
    EXPECT_EQ(boxOf(merged), QRectF(0, 0, 200, 50));
    // deleteCell takes the cell out of cells() but keeps it in a separate released list.
    EXPECT_EQ(table->releasedCells().size(), 1u);
    bool selected = false;
    lw::actionType action = 0;
    // Page points: the table lies at (10, 20).
    EXPECT_EQ(table->PickSubComponent(60, 30, selected, 1.0, action, 0), nullptr);
    // The pick returned null although it hit a cell. Its result is the changed selection, so that
    // is what has to be checked.
    ASSERT_EQ(table->selectedCellsCount(), 1u);
    EXPECT_EQ(table->selectedCells()[0], merged);
    // Shift-click the cell below the merged one's left half.
    table->PickSubComponent(60, 100, selected, 1.0, action, 0x20000);
    std::vector<QRectF> boxes;
    for (const CFTTableCell *cell : table->selectedCells()) {
        boxes.push_back(boxOf(cell));
    }
    // The selection covers the block spanned by the cell clicked first and the one shift-clicked.
    // The merged cell reaches from 0 to 200, so the block takes in both bottom cells beneath it,
    // although the click at table point (50, 80) hit just the left one. The third column stays
    // out. The boxes are searched for, so their order does not matter.
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), QRectF(0, 0, 200, 50)), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), QRectF(0, 50, 100, 50)), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), QRectF(100, 50, 100, 50)), boxes.end());
    // A plain click starts again.
    table->PickSubComponent(260, 100, selected, 1.0, action, 0);
    // Page point (260, 100) is table point (250, 80), in the third column of the bottom row. The
    // three cells selected before are dropped.
    ASSERT_EQ(table->selectedCellsCount(), 1u);
    EXPECT_EQ(boxOf(table->selectedCells()[0]), QRectF(200, 50, 100, 50));
}

TEST(TableTest, DraggingGuidesStaysInsideTheirCells)
{
    struct Case {
        const char *what;
        lw::tableDirectGuideOrientation orientation;
        bool push;
        double delta;
        std::vector<double> expected;
        lw::actionType action;
    };
    // Inner guides stop 5 points short of a neighbour: 100 + 500 is held at 195 and 100 - 500 at
    // 5. When horizontal guides push, those after the dragged one move along, so 50 and 100 become
    // 70 and 120, and the action is set to 12. A pushing move that would come too close, 50 - 48 =
    // 2, is refused as a whole and not cut short.
    const Case cases[] = {
        {"vertical right", lw::tableDirectGuideVertical, true, 500.0, {0, 195, 200, 300}, 0},
        {"vertical left", lw::tableDirectGuideVertical, true, -500.0, {0, 5, 200, 300}, 0},
        {"horizontal pushing", lw::tableDirectGuideHorizontal, true, 20.0, {0, 70, 120}, 12},
        {"horizontal pushing up too far", lw::tableDirectGuideHorizontal, true, -48.0,
         {0, 50, 100}, 0},
        {"horizontal alone", lw::tableDirectGuideHorizontal, false, 500.0, {0, 95, 100}, 0},
    };
    for (const Case &c : cases) {
        // A drag changes the guides for good, so each case starts from a fresh grid.
        auto table = grid();
        table->setPushFollowingGuides(c.push);
        CFTTableDirectGuide *inner = table->guides(c.orientation)[1];
        // Press on the guide: it becomes the highlighted one.
        const double x = c.orientation == lw::tableDirectGuideVertical ? 10 + 100 : 10 + 50;
        // The press lies on the guide but halfway along a cell, away from any crossing, so that a
        // guide of the other direction cannot be picked instead.
        const double y = c.orientation == lw::tableDirectGuideVertical ? 20 + 25 : 20 + 50;
        // This has to succeed before the move: moveHighlightTracking is given no guide and works
        // on the one highlighted here.
        ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, x, y, 1.0)) << c.what;
        ASSERT_EQ(table->lastHighlightTrackingObject(), inner) << c.what;
        lw::actionType action = 0;
        const bool vertical = c.orientation == lw::tableDirectGuideVertical;
        table->moveHighlightTracking(vertical ? c.delta : 0, vertical ? 0 : c.delta, action);
        EXPECT_EQ(positions(*table, c.orientation), c.expected) << c.what;
        EXPECT_EQ(action, c.action) << c.what;
    }
    // An outer guide highlights all four and does not move.
    auto table = grid();
    ASSERT_TRUE(table->setHighlightTrackingAtPoint(true, 10, 45, 1.0));
    EXPECT_EQ(table->highlightedGuides().size(), 4u);
    lw::actionType action = 0;
    // A shift of 40 would leave ample room before the guide at 100, so it is being an outer guide
    // that holds it in place, not the limit on distance.
    table->moveHighlightTracking(40, 0, action);
    EXPECT_EQ(positions(*table, lw::tableDirectGuideVertical),
              (std::vector<double>{0, 100, 200, 300}));
}

TEST(TableTest, ResizingScalesTheGuides)
{
    auto table = grid();
    int handle = 14; // the right edge's handle
    table->MoveDot(handle, 300.0, 0.0, nullptr);
    EXPECT_DOUBLE_EQ(table->GetSizeX(), 600.0);
    const std::vector<double> v = positions(*table, lw::tableDirectGuideVertical);
    // Doubling the width doubles each position, but the padded ratio is 600.001 / 300.001, which
    // puts the last guide near 599.999. That error of about 0.001 is why the comparison below
    // allows 0.002.
    const double expected[] = {0, 200, 400, 600};
    for (std::size_t i = 0; i < 4; ++i) {
        // The ratio is taken with 0.001 added to both widths.
        EXPECT_NEAR(v[i], expected[i], 0.002);
    }
    EXPECT_EQ(positions(*table, lw::tableDirectGuideHorizontal),
              (std::vector<double>{0, 50, 100}));
    // The group's height goes from 100 to 50, so the rows are halved. The tolerance is far tighter
    // than for the handle, because this path scales by the plain ratio; padding by 0.001 would
    // already miss 50 by about 0.0005.
    table->ResizeWithGroupSize(0, 0, 600, 100, 0, 0, 600, 50);
    const std::vector<double> h = positions(*table, lw::tableDirectGuideHorizontal);
    EXPECT_NEAR(h[1], 25.0, 1e-6);
    EXPECT_NEAR(h[2], 50.0, 1e-6);
}

TEST(TableTest, StyleChangesReachTheResponders)
{
    auto table = grid();
    const lw::CDDColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const lw::CDDColor blue(0.0f, 0.0f, 1.0f, 1.0f);
    // Nothing selected: every cell.
    table->SetFilled(true);
    table->SetFillColor(&red);
    for (const CFTTableCell *cell : table->cells()) {
        EXPECT_TRUE(cell->IsFilled());
        EXPECT_TRUE(cell->GetFillColor()->sameAs(red));
    }
    // The selected cells only.
    table->addSelectedCell(table->cells()[4]);
    table->SetFillColor(&blue);
    EXPECT_TRUE(table->cells()[4]->GetFillColor()->sameAs(blue));
    // The neighbouring cell keeps the earlier red, which shows that the second colour stopped at
    // the selection. The table's own getter answers for the selected cell, hence blue.
    EXPECT_TRUE(table->cells()[3]->GetFillColor()->sameAs(red));
    EXPECT_TRUE(table->GetFillColor()->sameAs(blue));
    // Guides answer the stroke group only.
    table->deselectAll();
    // With the selection cleared, the change goes out to the whole table again, and a guide takes
    // the line width as its thickness.
    table->SetLineWidth(3.0);
    for (const CFTTableDirectGuide *g : table->guides(lw::tableDirectGuideVertical)) {
        EXPECT_DOUBLE_EQ(g->getThickness(), 3.0);
    }
    EXPECT_TRUE(table->canStrok());
    EXPECT_TRUE(table->canChangeTextStyle());
    EXPECT_FALSE(table->CanHaveShadow());
    // A table without cells answers the defaults.
    CFTTable empty;
    // There is no cell to ask here, so these getters must return fixed values instead of reaching
    // for a first cell.
    EXPECT_FALSE(empty.canFill());
    EXPECT_FALSE(empty.IsFilled());
    EXPECT_EQ(empty.GetFillingStyle(), 1);
    EXPECT_EQ(empty.GetDataPlacing(), 3);
    EXPECT_FLOAT_EQ(empty.GetTileScale(), 1.0f);
}

TEST(TableTest, RulesAreDrawnOnceAlongTheirCells)
{
    auto table = mergedGrid();
    // The page leaves a margin around the table, which ends at (310, 120), so the outer rules are
    // drawn in full and can be sampled.
    lwtest::Page page(340, 140, 2.0);
    table->Draw(&page.drawer(), false, false, true);
    // A rule of one point: some pixel within half a point of the line is dark.
    const auto dark = [&](double x, double y) {
        // Each offset is tried along both axes, so one probe serves upright and level rules alike.
        // Points meant to be blank must therefore keep more than half a point away from rules in
        // either direction.
        for (const double d : {-0.5, -0.25, 0.0, 0.25, 0.5}) {
            if (page.pixelAt(x + d, y).lightness() < 128 || page.pixelAt(x, y + d).lightness() < 128) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(dark(10, 40)) << "left outer rule";
    EXPECT_TRUE(dark(310, 40)) << "right outer rule";
    EXPECT_TRUE(dark(160, 20)) << "top outer rule";
    EXPECT_TRUE(dark(210, 40)) << "inner rule right of the merged cell";
    EXPECT_TRUE(dark(110, 100)) << "inner rule in the bottom row";
    // The guide at 100 still exists and is drawn in the bottom row, at page x 110. In the top row
    // it would cut through the merged cell, so it must be left out there.
    EXPECT_FALSE(dark(110, 40)) << "no rule inside the merged cell";
    EXPECT_TRUE(dark(60, 70)) << "row rule";
    EXPECT_FALSE(dark(60, 45)) << "inside a cell";
}

TEST(TableTest, RecordRoundTripKeepsGuidesAndLinks)
{
    auto table = mergedGrid();
    table->cells()[0]->SetText(lw::AttributedString(QStringLiteral("Name")));
    table->cells()[0]->setHeader(false);
    table->cells()[2]->SetFilled(true);
    const lw::CDDColor green(0.0f, 0.5f, 0.0f, 1.0f);
    table->cells()[2]->SetFillColor(&green);
    // A guide out of order stays where the record puts it.
    table->guides(lw::tableDirectGuideVertical)[2]->setPosition(250.0);

    const QByteArray written = recordOfTable(*table);
    CFTTable read;
    ASSERT_TRUE(read.Serialize(readerOfTable(written), nullptr));
    // The positions are compared exactly, so writing them as text and reading them back must not
    // round them.
    EXPECT_EQ(positions(read, lw::tableDirectGuideVertical),
              positions(*table, lw::tableDirectGuideVertical));
    EXPECT_EQ(positions(read, lw::tableDirectGuideHorizontal),
              positions(*table, lw::tableDirectGuideHorizontal));
    ASSERT_EQ(read.cells().size(), table->cells().size());
    for (std::size_t i = 0; i < read.cells().size(); ++i) {
        for (const auto side : {lw::tablePlugSideLeft, lw::tablePlugSideRight,
                                lw::tablePlugSideTop, lw::tablePlugSideBottom}) {
            const CFTTableDirectGuide *original = table->cells()[i]->directGuideAtPlugSide(side);
            const CFTTableDirectGuide *back = read.cells()[i]->directGuideAtPlugSide(side);
            // The two tables hold different guide objects, so links are compared by index within
            // the list of the same orientation. A link into the wrong list is not found, which
            // gives the list's size as its index and fails the comparison.
            const auto o = original->orientation();
            const auto &ol = table->guides(o);
            const auto &bl = read.guides(o);
            EXPECT_EQ(std::find(ol.begin(), ol.end(), original) - ol.begin(),
                      std::find(bl.begin(), bl.end(), back) - bl.begin())
                << "cell " << i << " side " << side;
        }
    }
    EXPECT_EQ(read.cells()[0]->GetTextData(), QStringLiteral("Name"));
    EXPECT_TRUE(read.cells()[2]->IsFilled());
    EXPECT_TRUE(read.cells()[2]->GetFillColor()->sameAs(green));
    EXPECT_DOUBLE_EQ(read.GetOriginX(), 10.0);
    // Written again: the same record.
    EXPECT_EQ(recordOfTable(read), written);
}

TEST(TableTest, ReadingDropsBrokenRecordsAndTheFactoryMakesNoTable)
{
    auto table = grid();
    CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
    table->Serialize(archive, nullptr);
    // A stray guide index and a record that is no guide.
    lw::PropertyList record = archive.Dettach();
    // The records are edited as copies: the array is rebuilt and inserted again under its key,
    // since changing the copy alone would leave the record as it was. Index 9 is out of range, as
    // the four vertical guides run from 0 to 3.
    QList<lw::PropertyList> cellRecords = record.value(QStringLiteral("Table Cells")).items();
    cellRecords[0].insert(QStringLiteral("Table Cell Right Index"),
                          lw::PropertyList::string(QStringLiteral("9")));
    lw::PropertyList cells = lw::PropertyList::array();
    for (const lw::PropertyList &cell : cellRecords) {
        cells.append(cell);
    }
    record.insert(QStringLiteral("Table Cells"), cells);
    lw::PropertyList vertical = record.value(QStringLiteral("Table Vert Guides"));
    // An empty dictionary becomes the fifth entry among the vertical guides. The reader has to
    // skip it, which is why four guides are expected below.
    vertical.append(lw::PropertyList::dictionary());
    record.insert(QStringLiteral("Table Vert Guides"), vertical);

    CFTTable read;
    ASSERT_TRUE(read.Serialize(readerOfTable(record.toXml()), nullptr));
    EXPECT_EQ(read.guides(lw::tableDirectGuideVertical).size(), 4u);
    ASSERT_EQ(read.cells().size(), 6u);
    // The stray index is ignored: the cell's right side falls back to its left guide.
    EXPECT_EQ(read.cells()[0]->directGuideAtPlugSide(lw::tablePlugSideRight),
              read.guides(lw::tableDirectGuideVertical)[0]);

    // The capture must be in place before the factory is called, because the message is checked
    // afterwards.
    lwtest::LogCapture log;
    std::vector<lw::CFTComponent *> list;
    // The generic reader refuses the same record that the table's own Serialize accepts: it
    // returns null, adds nothing to the list and logs the class ID.
    EXPECT_EQ(lw::CFTComponent::SerializeFromArchive(readerOfTable(record.toXml()), &list, nullptr),
              nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("Unknown nClassID (=20)")))
        << log.lines().join('\n').toStdString();
    // Registering a maker for the table's ID is turned down, so the generic reader cannot be
    // taught to create tables this way. Cells and guides are not registered either; the table
    // reads them itself.
    EXPECT_FALSE(lw::FTComponentFactory::registerClass(
        lw::kClassIDTable, [](lw::CFTComponent *) { return new CFTTable(); }));
    EXPECT_FALSE(lw::FTComponentFactory::isRegistered(lw::kClassIDTableCell));
    EXPECT_FALSE(lw::FTComponentFactory::isRegistered(lw::kClassIDTableDirectGuide));
}

} // namespace
