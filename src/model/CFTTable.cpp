/*
 * Builds, edits, draws and archives a grid of cells spanned between shared guide lines. A cell
 * refers to its four guides by pointer, and guide positions count from the table's origin, so
 * moving one guide resizes the cells on both sides of it without touching them. The guide lists
 * must stay sorted by position, because the first and last guide of a list are taken as the
 * table's outer edges. What is taken out of the table goes to a released list and stays alive
 * until the table frees it. Picking and tracking fill the cell selection and the guide highlights,
 * which drawing, editing and the style calls then use. Style calls go to the edited cell, else to
 * the selected cells, else to the cells and guides together.
 */
#include "CFTTable.h"

#include "CDDArchive.h"
#include "CDDDrawer.h"

#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lw {

namespace {

constexpr compType kTableType = 42;
// The slack for comparing edges: cellsInRect shrinks cells by it, and the row and column counts
// ignore gaps up to this size.
constexpr double kMin = CFTTableCell::kMinDifference;
constexpr actionType kActionOnGuide = 10;
constexpr actionType kActionInside = 6;
constexpr actionType kActionAllGuidesMoved = 12;
constexpr operModeType kGuideOperation = 16;
// Either bit is enough to extend the selection, as PickSubComponent tests for any overlap with
// this mask.
constexpr int kModifierMask = 0x20000 | 0x100000;


// A strict comparison, so guides at the same position count as equal and a stable sort leaves them
// in their former order.
bool byPosition(const CFTTableDirectGuide *a, const CFTTableDirectGuide *b)
{
    return a->position() < b->position();
}

// Compares addresses, so two guides at the same position are still told apart.
template <class List, class Item> bool contains(const List &list, const Item *item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Takes the pointer out without deleting the object; an item that is not in the list changes
// nothing.
template <class List, class Item> void removeFrom(List &list, const Item *item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// `side` is the side of the cell on which the guide must lie; tablePlugSideNone accepts the guide
// on any of the four.
bool usesGuide(const CFTTableCell *cell, const CFTTableDirectGuide *guide, tablePlugSide side)
{
    if (side != tablePlugSideNone) {
        return cell->directGuideAtPlugSide(side) == guide;
    }
    for (const tablePlugSide s : {tablePlugSideLeft, tablePlugSideRight, tablePlugSideTop,
                                  tablePlugSideBottom}) {
        if (cell->directGuideAtPlugSide(s) == guide) {
            return true;
        }
    }
    return false;
}

// Reads each element of the archive's array under the key that is of the class.
template <class Read>
void readElements(const CDDArchive &archive, const char *key, int classID, Read read)
{
    // An empty child archive that GetData fills with the array; when the key is absent the
    // caller's list simply stays as it was.
    CDDArchive array(&archive, nullptr);
    if (!archive.GetData(key, array)) {
        return;
    }
    for (int i = 0; i < array.countObjectsInArray(); ++i) {
        const CDDArchive element(&array, i);
        int elementClass = -1;
        if (element.GetClassID(&elementClass) && elementClass == classID) {
            read(element);
        }
    }
}

// A cell's four sides as stored: the guide of each side by its index in its orientation's list.
struct CellLink {
    const char *key;
    tablePlugSide side;
    tableDirectGuideOrientation orientation;
};
// Writing and reading both walk this table, so a cell's keys, sides and lists cannot drift apart.
// Left and right index the vertical guides, top and bottom the horizontal ones.
constexpr CellLink kCellLinks[] = {
    {key_TableCellLeftIndex, tablePlugSideLeft, tableDirectGuideVertical},
    {key_TableCellRightIndex, tablePlugSideRight, tableDirectGuideVertical},
    {key_TableCellTopIndex, tablePlugSideTop, tableDirectGuideHorizontal},
    {key_TableCellBottomIndex, tablePlugSideBottom, tableDirectGuideHorizontal},
};

// Looks for the very object, unlike indexOfDirectGuide, which compares positions: two guides lying
// on top of each other still get their own index in the archive. -1 tells Serialize to leave the
// key out.
int indexIn(const CFTTable::GuideList &list, const CFTTableDirectGuide *guide)
{
    const auto found = std::find(list.begin(), list.end(), guide);
    return found == list.end() ? -1 : int(found - list.begin());
}

} // namespace

// Construction -----------------------------------------------------------------------------------

CFTTable::CFTTable() : CFTComponent(0.0, 0.0, 0.0, 0.0)
{
    // No guides or cells exist yet; they come from Serialize or from one of the init methods.
    initTextStyles(nullptr);
}

CFTTable::CFTTable(double x, double y, double width, double height, unsigned columns,
                   unsigned rows, const CFTComponent *style)
    : CFTComponent(x, y, width, height)
{
    // The grid must come first: initTextStyles hands the fill settings to the responders, which
    // are the cells and guides made here. In the other order the fill of `style` would reach
    // nobody.
    initWithSizeAndDimension(width, height, columns, rows);
    initTextStyles(style);
}

CFTTable::~CFTTable()
{
    deleteOwned();
}

// Frees the live and the released objects and leaves an empty table that can be filled again, as
// Serialize does when reading. An object must be in either its live or its released list and not
// in both, or it would be deleted twice here; the add and delete methods keep to that.
void CFTTable::deleteOwned()
{
    // The shared editor must not keep a text that goes now.
    endEditText();
    for (CFTTableDirectGuide *guide : m_releasedGuides) {
        delete guide;
    }
    for (CFTTableCell *cell : m_releasedCells) {
        delete cell;
    }
    for (CFTTableDirectGuide *guide : m_verticalGuides) {
        delete guide;
    }
    for (CFTTableDirectGuide *guide : m_horizontalGuides) {
        delete guide;
    }
    for (CFTTableCell *cell : m_cells) {
        delete cell;
    }
    m_releasedGuides.clear();
    m_releasedCells.clear();
    forgetGuidesAndCells();
    // forgetGuidesAndCells leaves this pointer alone, which suits initWithSizeAndDimension, where
    // the old guide lives on in the released list. Here the guide has just been deleted, so the
    // pointer has to go too.
    m_trackedGuide = nullptr;
}

// Empties the guide and cell lists and what refers into them; owning is the callers' business.
void CFTTable::forgetGuidesAndCells()
{
    m_verticalGuides.clear();
    m_horizontalGuides.clear();
    m_cells.clear();
    m_selectedCells.clear();
    m_highlightedGuides.clear();
    m_editingCell = nullptr;
}

// Replaces the whole grid with evenly spaced columns and rows. The old guides and cells move to
// the released lists, so pointers to them held elsewhere stay valid until the table frees them.
// The frame is not changed; the caller passes the size the grid should fill.
void CFTTable::initWithSizeAndDimension(double width, double height, unsigned columns,
                                        unsigned rows)
{
    // What the lists held is not deleted here but released, so the table still frees it.
    for (CFTTableDirectGuide *guide : m_verticalGuides) {
        m_releasedGuides.push_back(guide);
    }
    for (CFTTableDirectGuide *guide : m_horizontalGuides) {
        m_releasedGuides.push_back(guide);
    }
    for (CFTTableCell *cell : m_cells) {
        m_releasedCells.push_back(cell);
    }
    forgetGuidesAndCells();
    // Without columns or rows the table stays empty, the old content being released already. The
    // test also keeps the divisions below from dividing by zero.
    if (columns == 0 || rows == 0) {
        return;
    }
    // The two edges go in first and the inner guides after them, so the list is out of order for a
    // moment: 300 points in 3 columns give 0, 300, 100, 200.
    m_verticalGuides.push_back(new CFTTableDirectGuide(tableDirectGuideVertical, 0.0, tablePlugSideNone));
    m_verticalGuides.push_back(new CFTTableDirectGuide(tableDirectGuideVertical, width, tablePlugSideNone));
    m_horizontalGuides.push_back(new CFTTableDirectGuide(tableDirectGuideHorizontal, 0.0, tablePlugSideNone));
    m_horizontalGuides.push_back(new CFTTableDirectGuide(tableDirectGuideHorizontal, height, tablePlugSideNone));
    for (unsigned k = 1; k < columns; ++k) {
        m_verticalGuides.push_back(new CFTTableDirectGuide(
            tableDirectGuideVertical, width / columns * k, tablePlugSideNone));
    }
    for (unsigned k = 1; k < rows; ++k) {
        m_horizontalGuides.push_back(new CFTTableDirectGuide(
            tableDirectGuideHorizontal, height / rows * k, tablePlugSideNone));
    }
    // The sort turns 0, 300, 100, 200 into 0, 100, 200, 300. It must come before the cells are
    // made, as they take guides j and j + 1 to be neighbours.
    rearrangeDirectGuides(tableDirectGuideVertical);
    rearrangeDirectGuides(tableDirectGuideHorizontal);
    // Cells are stored row by row. With 3 columns and 2 rows the last one (i = 1, j = 2) lies
    // between vertical guides 2 and 3 and horizontal guides 1 and 2. There is one guide more than
    // there are columns or rows, so j + 1 and i + 1 stay in range. Adjacent cells get the same
    // guide object, which is what makes them resize together.
    for (unsigned i = 0; i < rows; ++i) {
        for (unsigned j = 0; j < columns; ++j) {
            m_cells.push_back(new CFTTableCell(m_verticalGuides[j], m_verticalGuides[j + 1],
                                               m_horizontalGuides[i], m_horizontalGuides[i + 1]));
        }
    }
}

// Builds a new grid in the present frame; the former cells and their contents are released, not
// carried over.
void CFTTable::initWithDimension(unsigned columns, unsigned rows)
{
    initWithSizeAndDimension(GetSizeX(), GetSizeY(), columns, rows);
}

// Sets the table's own stroke and the pens for selection and drop marks; from a style object it
// also takes the fill. Call it after the grid exists.
void CFTTable::initTextStyles(const CFTComponent *style)
{
    if (style) {
        // The stroke is written straight into the members, because the stroke setters would pass
        // it to the responders. Draw takes the outer frame from these members.
        m_stroked = style->IsStroked();
        // A style without a stroke colour leaves the present colour in place.
        if (const CDDColor *stroke = style->GetStrokeColor()) {
            m_strokeColor = *stroke;
        }
        m_pen.width = style->GetStrokeWidth();
        // Unlike the stroke, the fill goes through the table's setters and so ends up in the cells
        // and guides that can be filled.
        SetFilled(style->IsFilled());
        SetFillingType(style->GetFillingType());
        SetFillColor(style->GetFillColor());
    } else {
        m_stroked = true;
        m_strokeColor = CDDColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    m_selectionPen = CDDPen(4.0, 0);
    m_selectionColor = CDDColor(0.34f, 0.68f, 0.95f, 1.0f);
    m_dropPen = CDDPen(3.0, 0);
    m_dropColor = CDDColor(1.0f, 0.0f, 0.0f, 1.0f);
}

int CFTTable::getClassID() const
{
    return kClassIDTable;
}

compType CFTTable::getType() const
{
    return kTableType;
}

// Guides -----------------------------------------------------------------------------------------

CFTTable::GuideList &CFTTable::guideList(tableDirectGuideOrientation orientation)
{
    // Shares the lookup with the const overload. The cast just takes back the const that as_const
    // added, since this method runs on a non-const table.
    return const_cast<GuideList &>(std::as_const(*this).guides(orientation));
}

const CFTTable::GuideList &CFTTable::guides(tableDirectGuideOrientation orientation) const
{
    // Anything other than vertical answers the horizontal list.
    return orientation == tableDirectGuideVertical ? m_verticalGuides : m_horizontalGuides;
}

std::size_t CFTTable::tableDirectGuideCount(tableDirectGuideOrientation orientation) const
{
    return guides(orientation).size();
}

CFTTableDirectGuide *CFTTable::tableDirectGuideAtIndex(std::size_t index,
                                                       tableDirectGuideOrientation orientation) const
{
    const GuideList &list = guides(orientation);
    // An index past the end gives null instead of reading outside the list.
    return index < list.size() ? list[index] : nullptr;
}

CFTTableDirectGuide *CFTTable::firstTableDirectGuide(tableDirectGuideOrientation orientation) const
{
    const GuideList &list = guides(orientation);
    return list.empty() ? nullptr : list.front();
}

CFTTableDirectGuide *CFTTable::lastTableDirectGuide(tableDirectGuideOrientation orientation) const
{
    const GuideList &list = guides(orientation);
    return list.empty() ? nullptr : list.back();
}

// Finds a guide by position and orientation, not by address, so a guide that is not in the table
// can match too. With positions 0, 100, 100, 200 both guides at 100 give index 1. The archive uses
// indexIn instead, where the exact object matters.
int CFTTable::indexOfDirectGuide(const CFTTableDirectGuide *guide) const
{
    if (!guide) {
        return -1;
    }
    const GuideList &list = guides(guide->orientation());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->position() == guide->position() &&
            list[i]->orientation() == guide->orientation()) {
            return int(i);
        }
    }
    return -1;
}

// Tells which outer edge of the table a guide forms, judged by its place in the sorted list: first
// is left or top, last is right or bottom. Inner guides and guides of another table both give
// tablePlugSideNone. If a list holds a single guide, it counts as left or top, because the front
// is tested first.
tablePlugSide CFTTable::plugSideForDirectGuide(const CFTTableDirectGuide *guide) const
{
    if (!guide) {
        return tablePlugSideNone;
    }
    const bool vertical = guide->orientation() == tableDirectGuideVertical;
    const GuideList &list = guides(guide->orientation());
    // This also keeps front() and back() below from being called on an empty list.
    if (!contains(list, guide)) {
        return tablePlugSideNone;
    }
    if (list.front() == guide) {
        return vertical ? tablePlugSideLeft : tablePlugSideTop;
    }
    if (list.back() == guide) {
        return vertical ? tablePlugSideRight : tablePlugSideBottom;
    }
    return tablePlugSideNone;
}

// Asked for tablePlugSideNone, this gives the first inner guide. A side that does not fit the
// orientation, such as left among horizontal guides, gives null.
CFTTableDirectGuide *CFTTable::tableDirectGuideWithPlugSide(
    tablePlugSide side, tableDirectGuideOrientation orientation) const
{
    for (CFTTableDirectGuide *guide : guides(orientation)) {
        if (plugSideForDirectGuide(guide) == side) {
            return guide;
        }
    }
    return nullptr;
}

// Finds the guide on the given side of `value`, which counts from the table's origin. With guides
// at 0, 100 and 200 and a value of 150, left gives the guide at 100 and right the one at 200. A
// value of exactly 100 gives the same two, as the search looks for the first guide strictly beyond
// it. From 200 on the answer is null.
CFTTableDirectGuide *CFTTable::enclosedDirectGuideWithPlugSide(tablePlugSide side,
                                                               double value) const
{
    const bool vertical = side == tablePlugSideLeft || side == tablePlugSideRight;
    const GuideList &list = vertical ? m_verticalGuides : m_horizontalGuides;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->position() > value) {
            if (side == tablePlugSideLeft || side == tablePlugSideTop) {
                // A value before the first guide has no guide on its left, so the first one stands
                // in.
                return i == 0 ? list[0] : list[i - 1];
            }
            return list[i];
        }
    }
    return nullptr;
}

// The band in which a point counts as lying on the guide, in the same coordinates as the frame. It
// runs along the cells that use the guide, so a guide that merged cells interrupt at the table's
// end is not hit beyond them.
QRectF CFTTable::rectOfDirectGuide(const CFTTableDirectGuide *guide, double tolerance) const
{
    // The tolerance is a divisor below, so zero must be turned away along with negative values.
    if (!guide || tolerance <= 0.0) {
        return {};
    }
    // The band is the guide's thickness, but at least 5 / zoom points. At a tolerance of 4.5 the
    // zoom is 1 and a guide 1 point thick gets a band of 5; at a tolerance of 9 the zoom is 0.5
    // and the band is 10; at 2.25 the zoom is 2 and a guide 4 points thick keeps its 4.
    const double zoom = 4.5 / tolerance;
    const double band = std::max(5.0, guide->getThickness() * zoom) / zoom;
    double first = 0.0;
    double second = 0.0;
    oppositeDirectGuidePositions(guide, &first, &second);
    const double x = GetOriginX();
    const double y = GetOriginY();
    switch (guide->orientation()) {
    case tableDirectGuideVertical:
        return QRectF(x + guide->position() - band / 2.0, y + first, band, second - first);
    case tableDirectGuideHorizontal:
        return QRectF(x + first, y + guide->position() - band / 2.0, second - first, band);
    default:
        qWarning("%i is unhandled value of type tableDirectGuideOrientation",
                 int(guide->orientation()));
        return {};
    }
}

// Gives the start and end of a guide along its own direction, relative to the table: top and
// bottom for a vertical guide, left and right for a horizontal one. They come from the cells
// touching the guide on either side, not from the table's size.
void CFTTable::oppositeDirectGuidePositions(const CFTTableDirectGuide *guide, double *first,
                                            double *second) const
{
    double left = 1000000.0, top = 1000000.0, right = 0.0, bottom = 0.0;
    cellsBoundBox(cellsForDirectGuide(guide, tablePlugSideNone), &left, &top, &right, &bottom);
    const bool vertical = guide && guide->orientation() == tableDirectGuideVertical;
    *first = vertical ? top : left;
    *second = vertical ? bottom : right;
}

// Vertical guides are tried first, so where two guides cross the vertical one is picked. Among
// guides with overlapping bands the first in the list wins.
CFTTableDirectGuide *CFTTable::directGuideAtPoint(double x, double y, double tolerance) const
{
    for (const GuideList *list : {&m_verticalGuides, &m_horizontalGuides}) {
        for (CFTTableDirectGuide *guide : *list) {
            if (rectOfDirectGuide(guide, tolerance).contains(QPointF(x, y))) {
                return guide;
            }
        }
    }
    return nullptr;
}

// Collects the guides that no cell has on any side; nothing is removed here. The horizontal ones
// come first in the answer.
CFTTable::GuideList CFTTable::listNotUsedDirectGuide() const
{
    GuideList unused;
    for (const GuideList *list : {&m_horizontalGuides, &m_verticalGuides}) {
        for (CFTTableDirectGuide *guide : *list) {
            const bool used = std::any_of(m_cells.begin(), m_cells.end(), [guide](auto *cell) {
                return usesGuide(cell, guide, tablePlugSideNone);
            });
            if (!used) {
                unused.push_back(guide);
            }
        }
    }
    return unused;
}

// The table owns the guide from here on. Adding one that is already present just sorts the list
// again.
void CFTTable::addDirectGuide(CFTTableDirectGuide *guide)
{
    if (!guide) {
        return;
    }
    // A guide that comes back must leave the released list, or deleteOwned would find it twice.
    removeFrom(m_releasedGuides, guide);
    GuideList &list = guideList(guide->orientation());
    if (!contains(list, guide)) {
        list.push_back(guide);
    }
    rearrangeDirectGuides(guide->orientation());
}

// Takes the guide out of the grid but keeps it alive in the released list, so cells that still
// refer to it do not hold a dangling pointer. A guide that is not in the table is ignored.
void CFTTable::deleteDirectGuide(CFTTableDirectGuide *guide)
{
    if (!guide) {
        return;
    }
    GuideList &list = guideList(guide->orientation());
    if (!contains(list, guide)) {
        return;
    }
    removeFrom(list, guide);
    // Highlights and the tracked guide must not outlast the guide's place in the grid, or a later
    // move would work on a guide that is no longer part of it.
    removeFrom(m_highlightedGuides, guide);
    if (m_trackedGuide == guide) {
        m_trackedGuide = nullptr;
    }
    if (!contains(m_releasedGuides, guide)) {
        m_releasedGuides.push_back(guide);
    }
}

// Call this after adding a guide or changing a position that may alter the order; the outer edges
// are read from the ends of the list.
void CFTTable::rearrangeDirectGuides(tableDirectGuideOrientation orientation)
{
    GuideList &list = guideList(orientation);
    std::stable_sort(list.begin(), list.end(), byPosition);
}

// Shifts the guide and those after it in its list by `dy`, so the rows below keep their heights.
// With horizontal guides at 0, 40, 80 and 120, moving the one at 40 by 10 gives 0, 50, 90, 130.
// Moving it by -50 would put it at -10, above the limit, and nothing moves. moveHighlightTracking
// calls this for horizontal guides, which is why `dx` is not used and the limit looks at top and
// bottom sides.
void CFTTable::rearrangeDirectGuides(CFTTableDirectGuide *guide, double, double dy,
                                     actionType &action)
{
    GuideList &list = guideList(guide->orientation());
    const auto start = std::find(list.begin(), list.end(), guide);
    if (start == list.end()) {
        return;
    }
    // The cells just above the moved guide keep at least the margin.
    double limit = -1000000.0;
    for (const CFTTableCell *cell : cellsForDirectGuide(guide, tablePlugSideBottom)) {
        limit = std::max(limit, cell->directGuideAtPlugSide(tablePlugSideTop)->position() +
                                    kGuideMargin);
    }
    bool all = true;
    // The list is sorted and the limit is the same for each guide, so if the first one passes the
    // test the ones after it pass as well. The move is therefore made as a whole or not at all.
    for (auto it = start; it != list.end(); ++it) {
        if ((*it)->position() + dy < limit) {
            all = false;
            break;
        }
        (*it)->setPosition((*it)->position() + dy);
    }
    // `action` changes just when the guides moved; a refused move leaves the caller's value. The
    // frame's height is not adjusted here.
    if (all) {
        action = kActionAllGuidesMoved;
    }
}

// Scales the grid about the table's origin: with `rx` of 1.5, guides at 0, 100 and 200 go to 0,
// 150 and 300. No sort follows, as a positive rate keeps the order.
void CFTTable::rearrangeCellsByRate(double rx, double ry)
{
    for (CFTTableDirectGuide *guide : m_verticalGuides) {
        guide->setPosition(guide->position() * rx);
    }
    for (CFTTableDirectGuide *guide : m_horizontalGuides) {
        guide->setPosition(guide->position() * ry);
    }
}

// Shifts the guides of one orientation but leaves `skip` of them unmoved at both ends of the list.
// With five guides and a skip of 1, those at index 1 to 3 move and the outer edges stay.
void CFTTable::rearrangeCellsByOffset(tableDirectGuideOrientation orientation, double offset,
                                      std::size_t skip)
{
    GuideList &list = guideList(orientation);
    // Written as i + skip < size because size - skip would wrap round to a huge number when the
    // list is shorter than `skip`.
    for (std::size_t i = skip; i + skip < list.size(); ++i) {
        list[i]->setPosition(list[i]->position() + offset);
    }
}

// Cells ------------------------------------------------------------------------------------------

QRectF CFTTable::cellRect(const CFTTableCell *cell)
{
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    cell->cellBound(&x, &y, &w, &h);
    return QRectF(x, y, w, h);
}

// Cell bounds count from the table's origin; this adds the origin, which gives the coordinates
// that points and drawing use.
QRectF CFTTable::GetCellNSBoundRect(const CFTTableCell *cell) const
{
    if (!cell) {
        return {};
    }
    return cellRect(cell).translated(GetOriginX(), GetOriginY());
}

// QRectF counts a point on its edge as inside, so a point on a shared edge belongs to the cell
// that comes first in the list.
CFTTableCell *CFTTable::cellAtPoint(double x, double y) const
{
    for (CFTTableCell *cell : m_cells) {
        if (GetCellNSBoundRect(cell).contains(QPointF(x, y))) {
            return cell;
        }
    }
    return nullptr;
}

// Grows the rectangle until it cuts through no cell, so that a selection stays rectangular around
// merged cells. Say the upper row is one cell across two columns: a rectangle over the left column
// takes that cell, the area widens to both columns, and the lower right cell joins as well. The
// answer is in the order the cells were taken, not in the table's order.
CFTTable::CellList CFTTable::cellsInRect(const QRectF &rect) const
{
    CellList taken;
    QRectF area = rect.normalized();
    bool grew = true;
    // Another pass is needed whenever a cell was taken, as the larger area may now reach cells
    // already passed over. Each further pass needs a newly taken cell, so the loop ends.
    while (grew) {
        grew = false;
        for (CFTTableCell *cell : m_cells) {
            if (contains(taken, cell)) {
                continue;
            }
            const QRectF full = GetCellNSBoundRect(cell);
            // The test uses a slightly smaller cell, so that rounding at a shared edge does not
            // pull in the neighbour; the area still grows by the full cell.
            const QRectF shrunk = full.adjusted(kMin, kMin, -kMin, -kMin);
            if (shrunk.intersects(area)) {
                taken.push_back(cell);
                area = area.united(full);
                grew = true;
            }
        }
    }
    return taken;
}

// `side` is named from the cell: tablePlugSideBottom gives the cells above a horizontal guide,
// since it is their bottom. tablePlugSideNone gives the cells on both sides.
CFTTable::CellList CFTTable::cellsForDirectGuide(const CFTTableDirectGuide *guide,
                                                 tablePlugSide side) const
{
    CellList found;
    for (CFTTableCell *cell : m_cells) {
        if (usesGuide(cell, guide, side)) {
            found.push_back(cell);
        }
    }
    return found;
}

// The four guides must be the cell's own, compared by address. A merged cell that merely covers
// the area is not found.
CFTTableCell *CFTTable::enclosedCellWithDirectGuides(const CFTTableDirectGuide *left,
                                                     const CFTTableDirectGuide *right,
                                                     const CFTTableDirectGuide *top,
                                                     const CFTTableDirectGuide *bottom) const
{
    for (CFTTableCell *cell : m_cells) {
        if (cell->directGuideAtPlugSide(tablePlugSideLeft) == left &&
            cell->directGuideAtPlugSide(tablePlugSideRight) == right &&
            cell->directGuideAtPlugSide(tablePlugSideTop) == top &&
            cell->directGuideAtPlugSide(tablePlugSideBottom) == bottom) {
            return cell;
        }
    }
    return nullptr;
}

// The common bounds of the cells, relative to the table's origin. An empty list leaves the
// starting values, with left and top at 1000000 and right and bottom at 0, so callers that may
// pass one have to check first.
void CFTTable::cellsBoundBox(const CellList &cells, double *left, double *top, double *right,
                             double *bottom)
{
    *left = 1000000.0;
    *top = 1000000.0;
    *right = 0.0;
    *bottom = 0.0;
    for (const CFTTableCell *cell : cells) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        cell->cellBoundBox(&l, &t, &r, &b);
        *left = std::min(*left, l);
        *top = std::min(*top, t);
        *right = std::max(*right, r);
        *bottom = std::max(*bottom, b);
    }
}

// As cellsBoundBox, but in the coordinates of the frame, and an empty list gives a null rectangle.
QRectF CFTTable::unionRectsOfCells(const CellList &cells) const
{
    QRectF united;
    for (const CFTTableCell *cell : cells) {
        united = united.isNull() ? GetCellNSBoundRect(cell)
                                 : united.united(GetCellNSBoundRect(cell));
    }
    return united;
}

// Finds the cell with the smallest value for the given side, also for right and bottom:
// tablePlugSideRight gives the cell whose right edge lies furthest left. The first cell wins a
// tie. An empty list or a side outside the four gives null.
CFTTableCell *CFTTable::tableNearestCell(const CellList &cells, tablePlugSide side)
{
    CFTTableCell *best = nullptr;
    double bestValue = 0.0;
    for (CFTTableCell *cell : cells) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        cell->cellBoundBox(&l, &t, &r, &b);
        double value = 0.0;
        switch (side) {
        case tablePlugSideLeft:
            value = l;
            break;
        case tablePlugSideRight:
            value = r;
            break;
        case tablePlugSideTop:
            value = t;
            break;
        case tablePlugSideBottom:
            value = b;
            break;
        default:
            return nullptr;
        }
        if (!best || value < bestValue) {
            best = cell;
            bestValue = value;
        }
    }
    return best;
}

// Finds the cell with the smallest left + top: of cells at (0, 0), (100, 0) and (0, 30) the sums
// are 0, 100 and 30, so the first is taken. On a tie the earlier one in the list stays, so the
// same list gives the same cell each time; Draw needs that to draw a rule once.
CFTTableCell *CFTTable::tableSortedNearestCell(const CellList &cells)
{
    CFTTableCell *best = nullptr;
    double bestValue = 0.0;
    for (CFTTableCell *cell : cells) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        cell->cellBoundBox(&l, &t, &r, &b);
        if (!best || l + t < bestValue) {
            best = cell;
            bestValue = l + t;
        }
    }
    return best;
}

// Goes by the sum of the two levels, not by coordinates. The strict comparison keeps the first
// cell met on a tie.
CFTTableCell *CFTTable::mostLeftTopCell(const CellList &cells)
{
    CFTTableCell *best = nullptr;
    for (CFTTableCell *cell : cells) {
        if (!best || cell->level() + cell->level_v() < best->level() + best->level_v()) {
            best = cell;
        }
    }
    return best;
}

// The counterpart of mostLeftTopCell; on a tie it also keeps the first cell met, not the last.
CFTTableCell *CFTTable::mostRightBottomCell(const CellList &cells)
{
    CFTTableCell *best = nullptr;
    for (CFTTableCell *cell : cells) {
        if (!best || cell->level() + cell->level_v() > best->level() + best->level_v()) {
            best = cell;
        }
    }
    return best;
}

// A neighbour must share the guide between the two cells and also have the same two guides across
// it. A tall cell beside two short ones therefore has no neighbour on that side.
CFTTableCell *CFTTable::tableNeighbourCell(const CFTTableCell *cell, tablePlugSide side) const
{
    if (!cell || side < tablePlugSideLeft || side > tablePlugSideBottom) {
        return nullptr;
    }
    const CFTTableDirectGuide *guide = cell->directGuideAtPlugSide(side);
    // For a step to the left or right the top and bottom guides must agree, for a step up or down
    // the left and right ones.
    const bool across = side == tablePlugSideLeft || side == tablePlugSideRight;
    const tablePlugSide a = across ? tablePlugSideTop : tablePlugSideLeft;
    const tablePlugSide b = across ? tablePlugSideBottom : tablePlugSideRight;
    for (CFTTableCell *other : m_cells) {
        if (other != cell && other->directGuideAtPlugSide(oppositeSide(side)) == guide &&
            other->directGuideAtPlugSide(a) == cell->directGuideAtPlugSide(a) &&
            other->directGuideAtPlugSide(b) == cell->directGuideAtPlugSide(b)) {
            return other;
        }
    }
    return nullptr;
}

// Answers one cell for each distinct level, in level order, to stand for its whole row.
CFTTable::CellList CFTTable::levels() const
{
    CellList sorted = m_cells;
    // Sorting brings cells of equal level together, so comparing with the last one taken is enough
    // to leave out repeats.
    std::stable_sort(sorted.begin(), sorted.end(), CFTTableCell::lessLevel);
    CellList rows;
    for (CFTTableCell *cell : sorted) {
        if (rows.empty() || !CFTTableCell::equalLevel(rows.back(), cell)) {
            rows.push_back(cell);
        }
    }
    return rows;
}

// The cells on the same level as `cell`, ordered along it; `cell` itself is among them if the
// table holds it.
CFTTable::CellList CFTTable::cellsOfLevel(const CFTTableCell *cell) const
{
    CellList row;
    for (CFTTableCell *other : m_cells) {
        if (CFTTableCell::equalLevel(other, cell)) {
            row.push_back(other);
        }
    }
    std::stable_sort(row.begin(), row.end(), CFTTableCell::lessLevel_v);
    return row;
}

// Steps along the cell's level first, then to the near end of the next or previous level, and
// finally wraps if asked. With A and B on one level and C and D on the next, forward from B gives
// C and backward from C gives B. Forward from D gives null, or the first cell when wrapping. A
// null cell throws tableError, so callers must make sure they have one.
CFTTableCell *CFTTable::nextCell(const CFTTableCell *cell, directionSearchNextCell direction,
                                 bool wrap) const
{
    if (!cell) {
        throw tableError("nextCell for NULL not valid");
    }
    const bool ahead = direction == forward;
    const CellList row = cellsOfLevel(cell);
    const auto at = std::find(row.begin(), row.end(), cell);
    if (at != row.end()) {
        if (ahead && at + 1 != row.end()) {
            return *(at + 1);
        }
        if (!ahead && at != row.begin()) {
            return *(at - 1);
        }
    }
    const CellList rows = levels();
    std::ptrdiff_t index = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (CFTTableCell::equalLevel(rows[i], cell)) {
            index = std::ptrdiff_t(i);
            break;
        }
    }
    const std::ptrdiff_t next = ahead ? index + 1 : index - 1;
    // The index stays -1 when no level matches the cell. Without the test for it, a forward step
    // would start at level 0 as if the cell lay before the table.
    if (index >= 0 && next >= 0 && next < std::ptrdiff_t(rows.size())) {
        const CellList nextRow = cellsOfLevel(rows[std::size_t(next)]);
        if (!nextRow.empty()) {
            return ahead ? nextRow.front() : nextRow.back();
        }
    }
    if (!wrap) {
        return nullptr;
    }
    return ahead ? mostLeftTopCell(m_cells) : mostRightBottomCell(m_cells);
}

namespace {

// Counts the gaps between guides, not the guides, and passes over guides that practically
// coincide: 0, 100, 100, 200 has gaps of 100, 0 and 100 and counts as 2. It sorts a copy, so the
// list may be in any order. Fewer than two guides give 0.
unsigned gapsWiderThanTolerance(const CFTTable::GuideList &list)
{
    CFTTable::GuideList sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), byPosition);
    unsigned count = 0;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i]->position() - sorted[i - 1]->position() > kMin) {
            ++count;
        }
    }
    return count;
}

} // namespace

// Counted from the guides, so merging cells does not lower the number as long as the guides
// remain.
unsigned CFTTable::columnsCount() const
{
    return gapsWiderThanTolerance(m_verticalGuides);
}

unsigned CFTTable::rowsCount() const
{
    return gapsWiderThanTolerance(m_horizontalGuides);
}

// The column header is the top row of cells, hence the horizontal guide and the top side.
bool CFTTable::hasColumnHeader() const
{
    return firstLineIsHeader(tableDirectGuideHorizontal, tablePlugSideTop);
}

// The row header is the leftmost column of cells, hence the vertical guide and the left side.
bool CFTTable::hasRowHeader() const
{
    return firstLineIsHeader(tableDirectGuideVertical, tablePlugSideLeft);
}

// A header row or column: the first cell met along the first guide of that orientation says.
bool CFTTable::firstLineIsHeader(tableDirectGuideOrientation orientation,
                                 tablePlugSide side) const
{
    const CFTTableDirectGuide *first = firstTableDirectGuide(orientation);
    for (const CFTTableCell *cell : m_cells) {
        // A table without guides has no first guide and so no header.
        if (first && cell->directGuideAtPlugSide(side) == first) {
            return cell->isHeader();
        }
    }
    return false;
}

double CFTTable::cellsHorizontalSpace() const
{
    return GetSizeX();
}

double CFTTable::cellsVerticalSpace() const
{
    return GetSizeY();
}

// The table owns the cell from here on, and taking it off the released list keeps it from being
// freed twice. The cell's sides should be guides of this table: for a guide it does not find in
// its lists, Serialize stores no index.
void CFTTable::addCell(CFTTableCell *cell)
{
    if (!cell) {
        return;
    }
    removeFrom(m_releasedCells, cell);
    if (!contains(m_cells, cell)) {
        m_cells.push_back(cell);
    }
}

// Takes the cell out of the grid and the selection but keeps it alive in the released list. Its
// guides stay in the table even if no other cell uses them; listNotUsedDirectGuide finds those.
void CFTTable::deleteCell(CFTTableCell *cell)
{
    if (!cell || !contains(m_cells, cell)) {
        return;
    }
    removeFrom(m_cells, cell);
    removeFrom(m_selectedCells, cell);
    // Editing has to end while the text still exists and m_editingCell still points to it.
    if (m_editingCell == cell) {
        endEditText();
    }
    if (!contains(m_releasedCells, cell)) {
        m_releasedCells.push_back(cell);
    }
}

// Selection --------------------------------------------------------------------------------------

void CFTTable::addSelectedCell(CFTTableCell *cell)
{
    // Cells of other tables and repeats are refused, so the selection holds cells of this table,
    // once each.
    if (cell && contains(m_cells, cell) && !contains(m_selectedCells, cell)) {
        m_selectedCells.push_back(cell);
    }
}

// Adds to the present selection; callers that want to replace it clear it first.
void CFTTable::selectCells(const CellList &cells)
{
    for (CFTTableCell *cell : cells) {
        addSelectedCell(cell);
    }
}

// Leaves the highlighted guides alone; clearSelectedSubComponents drops both.
void CFTTable::deselectAll()
{
    m_selectedCells.clear();
}

void CFTTable::clearSelectedSubComponents()
{
    m_selectedCells.clear();
    m_highlightedGuides.clear();
}

// Does nothing while a guide is highlighted. If there is no next cell, the selection stays as it
// was.
void CFTTable::selectNextCell(void *, directionSearchNextCell direction, whenNotExistNext when)
{
    if (!m_highlightedGuides.empty() || m_cells.empty()) {
        return;
    }
    const CellList &from = m_selectedCells.empty() ? m_cells : m_selectedCells;
    // From several selected cells a forward step starts at the last and a backward step at the
    // first. With nothing selected the whole table stands in: forward then starts from the last
    // cell, so wrapping leads to the first one. `from` is not empty here, so `start` is not null,
    // as nextCell demands.
    CFTTableCell *start = direction == forward ? mostRightBottomCell(from) : mostLeftTopCell(from);
    if (CFTTableCell *next = nextCell(start, direction, when == wrapRound)) {
        m_selectedCells = {next};
    }
}

CFTComponent::ComponentList CFTTable::getSubComponents()
{
    return ComponentList(m_cells.begin(), m_cells.end());
}

CFTComponent::ComponentList CFTTable::getSelectedSubComponents()
{
    return ComponentList(m_selectedCells.begin(), m_selectedCells.end());
}

CFTComponent::ComponentList CFTTable::getHighlightedItems()
{
    return ComponentList(m_highlightedGuides.begin(), m_highlightedGuides.end());
}

// Decides who answers and receives style calls: the edited cell alone, else the selected cells,
// else the cells followed by the guides. Cells come before guides, so they are asked first by the
// getters. Highlighted guides play no part. The answer is a copy, so a setter may change the
// selection while callers walk through it.
CFTComponent::ComponentList CFTTable::responders() const
{
    if (m_editingCell) {
        return {m_editingCell};
    }
    if (!m_selectedCells.empty()) {
        return ComponentList(m_selectedCells.begin(), m_selectedCells.end());
    }
    ComponentList all(m_cells.begin(), m_cells.end());
    all.insert(all.end(), m_verticalGuides.begin(), m_verticalGuides.end());
    all.insert(all.end(), m_horizontalGuides.begin(), m_horizontalGuides.end());
    return all;
}

// Guide tracking ---------------------------------------------------------------------------------

bool CFTTable::isOuterGuide(const CFTTableDirectGuide *guide) const
{
    return plugSideForDirectGuide(guide) != tablePlugSideNone;
}

// At most four guides: first and last of both orientations.
CFTTable::GuideList CFTTable::outerGuides() const
{
    GuideList outer;
    for (const tableDirectGuideOrientation o : {tableDirectGuideVertical, tableDirectGuideHorizontal}) {
        if (CFTTableDirectGuide *first = firstTableDirectGuide(o)) {
            outer.push_back(first);
        }
        CFTTableDirectGuide *last = lastTableDirectGuide(o);
        // With a single guide in a list, first and last are the same object and must go in once.
        if (last && !contains(outer, last)) {
            outer.push_back(last);
        }
    }
    return outer;
}

// The outer guides are highlighted together as one frame, an inner guide by itself.
// lastHighlightTrackingObject relies on the order made here.
void CFTTable::highlight(CFTTableDirectGuide *guide)
{
    if (isOuterGuide(guide)) {
        for (CFTTableDirectGuide *outer : outerGuides()) {
            if (!contains(m_highlightedGuides, outer)) {
                m_highlightedGuides.push_back(outer);
            }
        }
        // The guide under the point is the last one highlighted.
        removeFrom(m_highlightedGuides, guide);
        m_highlightedGuides.push_back(guide);
    } else if (!contains(m_highlightedGuides, guide)) {
        m_highlightedGuides.push_back(guide);
    }
}

// Replaces the highlights by the guide under the point. The answer tells whether one was hit;
// switching off, or a miss, leaves nothing highlighted.
bool CFTTable::setHighlightTrackingAtPoint(bool on, double x, double y, double tolerance)
{
    m_highlightedGuides.clear();
    if (!on) {
        return false;
    }
    CFTTableDirectGuide *guide = directGuideAtPoint(x, y, tolerance);
    if (!guide) {
        return false;
    }
    highlight(guide);
    return true;
}

// Toggles the guide under the point and keeps the other highlights. A second hit on an outer guide
// takes the whole outer set out again. The answer is true for a hit even when it switched the
// highlight off.
bool CFTTable::addHighlightTrackingAtPoint(double x, double y, double tolerance)
{
    CFTTableDirectGuide *guide = directGuideAtPoint(x, y, tolerance);
    if (!guide) {
        return false;
    }
    if (!contains(m_highlightedGuides, guide)) {
        highlight(guide);
    } else if (isOuterGuide(guide)) {
        for (CFTTableDirectGuide *outer : outerGuides()) {
            removeFrom(m_highlightedGuides, outer);
        }
    } else {
        removeFrom(m_highlightedGuides, guide);
    }
    return true;
}

CFTTableDirectGuide *CFTTable::lastHighlightTrackingObject() const
{
    return m_highlightedGuides.empty() ? nullptr : m_highlightedGuides.back();
}

// Moves one guide but keeps it at least kGuideMargin away from the opposite guides of the cells
// beside it. For a guide at 100 between cells that span 0 to 200, a delta of 150 asks for 250 and
// stops at 200 less the margin. The starting limits of a million points stand for a side without
// cells.
void CFTTable::moveGuideWithinCells(CFTTableDirectGuide *guide, double delta)
{
    const bool vertical = guide->orientation() == tableDirectGuideVertical;
    const tablePlugSide before = vertical ? tablePlugSideRight : tablePlugSideBottom;
    const tablePlugSide after = vertical ? tablePlugSideLeft : tablePlugSideTop;
    double lower = -1000000.0;
    // These cells end at the guide, so their opposite side is the nearest the guide may come from
    // above; the cells after it give the other limit in the same way.
    for (const CFTTableCell *cell : cellsForDirectGuide(guide, before)) {
        lower = std::max(lower, cell->directGuideAtPlugSide(oppositeSide(before))->position() +
                                    kGuideMargin);
    }
    double upper = 1000000.0;
    for (const CFTTableCell *cell : cellsForDirectGuide(guide, after)) {
        upper = std::min(upper, cell->directGuideAtPlugSide(oppositeSide(after))->position() -
                                    kGuideMargin);
    }
    // When the limits cross, the one on the left (above) wins.
    const double position = std::max(std::min(guide->position() + delta, upper), lower);
    guide->setPosition(position);
    // The limits look only at cells touching the guide. Where cells are merged it may thus pass
    // another guide of the same orientation, and the list has to be sorted again.
    rearrangeDirectGuides(guide->orientation());
}

// Moves the guide highlighted last. Outer guides do not move here, as they belong to the frame. A
// vertical guide follows `dx`; a horizontal one follows `dy`, either between its neighbours or,
// with m_pushFollowingGuides, taking the guides below along. The answer is 0 in every case; just
// the pushing move may change `action`.
int CFTTable::moveHighlightTracking(double dx, double dy, actionType &action)
{
    CFTTableDirectGuide *guide = lastHighlightTrackingObject();
    if (!guide || isOuterGuide(guide)) {
        return 0;
    }
    if (guide->orientation() == tableDirectGuideVertical) {
        moveGuideWithinCells(guide, dx);
    } else if (!m_pushFollowingGuides) {
        moveGuideWithinCells(guide, dy);
    } else {
        rearrangeDirectGuides(guide, dx, dy, action);
    }
    return 0;
}

// Text editing -----------------------------------------------------------------------------------

void CFTTable::startEditingCell(CFTTableCell *cell, void *, bool caretAtEnd)
{
    // The edited cell becomes the whole selection, and from the next line on responders() sends
    // style calls to it alone.
    m_selectedCells = {cell};
    m_editingCell = cell;
    // The text area leaves room for the borders: a cell 100 points wide with insets of 1 and 2 is
    // edited 97 points wide, starting 1 point in.
    const double left = cell->cellBorderInset(tablePlugSideLeft);
    const double right = cell->cellBorderInset(tablePlugSideRight);
    const double top = cell->cellBorderInset(tablePlugSideTop);
    const double bottom = cell->cellBorderInset(tablePlugSideBottom);
    const QRectF rect = GetCellNSBoundRect(cell);
    // The argument is never an event to hand on (as for the other text objects).
    cell->GetText()->startEditing(rect.x() + left, rect.y() + top,
                                  rect.width() - left - right, rect.height() - top - bottom,
                                  cell->GetAlignment(), nullptr, false, 0.0, true, caretAtEnd,
                                  true);
}

// Edits the cell under the point. While a cell is being edited this does nothing, so end that
// editing first to switch cells.
void CFTTable::startEditText(void *event, double x, double y)
{
    if (m_editingCell) {
        return;
    }
    if (CFTTableCell *cell = cellAtPoint(x, y)) {
        startEditingCell(cell, event, false);
    }
}

// Without a point, the top left cell of the selection is edited with the caret at the end. An
// empty selection gives no cell and starts nothing.
void CFTTable::startEditText(void *event)
{
    if (m_editingCell) {
        return;
    }
    if (CFTTableCell *cell = tableSortedNearestCell(m_selectedCells)) {
        startEditingCell(cell, event, true);
    }
}

// May be called when nothing is being edited, as deleteOwned does; the table is the answer either
// way.
CFTComponent *CFTTable::endEditText()
{
    if (m_editingCell) {
        m_editingCell->GetText()->endEditing();
        m_editingCell = nullptr;
    }
    return this;
}

// The edited cell's text area: inside its borders, moved and widened by its inset.
QRectF CFTTable::editingArea() const
{
    // The four editing getters read this rectangle, so they give 0 while no cell is edited.
    if (!m_editingCell) {
        return {};
    }
    const QRectF bounds = GetCellNSBoundRect(m_editingCell);
    const double left = m_editingCell->cellBorderInset(tablePlugSideLeft);
    const double top = m_editingCell->cellBorderInset(tablePlugSideTop);
    const double inset = m_editingCell->GetInsetOffset();
    // For a cell 100 points wide with border insets of 1 and an inset offset of 3, the area starts
    // 4 points in and is 100 - 2 + 6 = 104 wide.
    return QRectF(bounds.x() + left + inset, bounds.y() + top + inset,
                  bounds.width() - left - m_editingCell->cellBorderInset(tablePlugSideRight) +
                      2.0 * inset,
                  bounds.height() - top - m_editingCell->cellBorderInset(tablePlugSideBottom) +
                      2.0 * inset);
}

double CFTTable::GetEditingOriginX() const
{
    return editingArea().x();
}

double CFTTable::GetEditingOriginY() const
{
    return editingArea().y();
}

double CFTTable::GetEditingSizeX() const
{
    return editingArea().width();
}

double CFTTable::GetEditingSizeY() const
{
    return editingArea().height();
}

// Hit testing and resizing -----------------------------------------------------------------------

CFTComponent *CFTTable::PickMe(double x, double y, bool &, double tolerance, actionType &action,
                               int)
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const bool inside = x > ox - tolerance && x < ox + GetSizeX() + tolerance &&
                        y > oy - tolerance && y < oy + GetSizeY() + tolerance;
    if (!inside) {
        return nullptr;
    }
    // Guides are tested before the inside, because their bands overlap the cells on both sides. A
    // hit on a guide drops the cell selection. In both cases the table itself is the answer, and
    // `action` tells the two apart.
    if (directGuideAtPoint(x, y, tolerance)) {
        action = kActionOnGuide;
        m_selectedCells.clear();
    } else {
        action = kActionInside;
    }
    return this;
}

// Selects the cell under the point. The answer is null even then; the result is found in the
// selection.
CFTComponent *CFTTable::PickSubComponent(double x, double y, bool &, double, actionType &,
                                         int modifierFlags)
{
    CFTTableCell *cell = cellAtPoint(x, y);
    if (!cell) {
        return nullptr;
    }
    m_highlightedGuides.clear();
    QRectF rect = GetCellNSBoundRect(cell);
    // With a modifier, the rectangle spans the present selection and the new cell. If the first
    // cell of the upper row is selected and the third cell of the row below is picked, all six
    // between them end up selected. The old cells are not cleared, as addSelectedCell skips
    // repeats.
    if ((modifierFlags & kModifierMask) && !m_selectedCells.empty()) {
        rect = rect.united(unionRectsOfCells(m_selectedCells));
    } else {
        m_selectedCells.clear();
    }
    selectCells(cellsInRect(rect));
    return nullptr;
}

// The two points are opposite corners in any order. The cells touched replace the selection.
CFTComponent *CFTTable::PickMyRect(double x1, double y1, double x2, double y2, bool &selected,
                                   double tolerance, actionType &action, int modifierFlags)
{
    m_highlightedGuides.clear();
    m_selectedCells.clear();
    selectCells(cellsInRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized()));
    // Calls the base class on purpose: the table's own PickMe clears the cell selection when the
    // point lies on a guide, which would undo the line above.
    return CFTComponent::PickMe(x1, y1, selected, tolerance, action, modifierFlags);
}

// Adds the bands of the inner guides to the base class's rectangles: vertical guides for kind 0,
// horizontal for kind 1. Outer guides are left out, since moveHighlightTracking does not move
// them.
QList<SRect> CFTTable::getCursorRectsByType(cursorType kind, double halfSize,
                                            pointsOfRectForCursorRects corners) const
{
    QList<SRect> out = CFTComponent::getCursorRectsByType(kind, halfSize, corners);
    if (kind != 0 && kind != 1) {
        return out;
    }
    const GuideList &list = kind == 0 ? m_verticalGuides : m_horizontalGuides;
    for (const CFTTableDirectGuide *guide : list) {
        if (isOuterGuide(guide)) {
            continue;
        }
        // The tolerance is the full width of the cursor area: a half size of 2.25 gives 4.5 and so
        // a band 5 points wide for a thin guide.
        const QRectF band = rectOfDirectGuide(guide, 2.0 * halfSize);
        out.append(SRect{band.x(), band.y(), band.width(), band.height()});
    }
    return out;
}

// The old size must be read before the base class changes the frame; the guides then follow in the
// same proportion.
void CFTTable::MoveDot(int &handle, double dx, double dy, const CFTCoreView *view)
{
    const double width = GetSizeX();
    const double height = GetSizeY();
    CFTComponent::MoveDot(handle, dx, dy, view);
    // The small addend keeps a frame of no width or height from dividing by zero. Its effect on
    // the result is slight: from 200 to 300 points the guide at 200 goes to about 299.9995.
    rearrangeCellsByRate((GetSizeX() + 0.001) / (width + 0.001),
                         (GetSizeY() + 0.001) / (height + 0.001));
}

// The base class handles the frame, and the guides follow the group's ratio: a group going from
// 400 to 200 points wide halves the vertical guides' positions.
void CFTTable::ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                                   double newX, double newY, double newWidth, double newHeight)
{
    CFTComponent::ResizeWithGroupSize(oldX, oldY, oldWidth, oldHeight, newX, newY, newWidth,
                                      newHeight);
    // A group of no extent gives no ratio; the guides stay.
    rearrangeCellsByRate(oldWidth != 0.0 ? newWidth / oldWidth : 1.0,
                         oldHeight != 0.0 ? newHeight / oldHeight : 1.0);
}

void CFTTable::StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                              int handle)
{
    CFTComponent::StartOperation(mode, view, modifierFlags, handle);
    // Only the start of a guide move is recorded here: the guide, its position and the table's
    // frame.
    if (mode != kGuideOperation) {
        return;
    }
    // With no guide highlighted, the tracked guide and its position keep their former values.
    if (CFTTableDirectGuide *guide = lastHighlightTrackingObject()) {
        m_trackedGuide = guide;
        m_trackedPosition = guide->position();
    }
    m_operationX = GetOriginX();
    m_operationY = GetOriginY();
    m_operationWidth = GetSizeX();
    m_operationHeight = GetSizeY();
    m_operationHandle = handle;
}

// Drawing ----------------------------------------------------------------------------------------

void CFTTable::Draw(const CDDDrawer *drawer, bool, bool, bool)
{
    if (!drawer || !drawer->painter()) {
        return;
    }
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    // The cells are drawn before any rule, so that the fill of a later cell does not cover a rule
    // shared with an earlier one.
    for (const CFTTableCell *cell : m_cells) {
        const QRectF rect = GetCellNSBoundRect(cell);
        cell->drawCell(drawer, rect.x(), rect.y(), rect.width(), rect.height(), false);
    }
    for (CFTTableCell *cell : m_cells) {
        for (const tablePlugSide side : {tablePlugSideLeft, tablePlugSideRight, tablePlugSideTop,
                                         tablePlugSideBottom}) {
            CFTTableDirectGuide *guide = cell->directGuideAtPlugSide(side);
            // Each rule is drawn once, by the top-left cell of all that use it.
            if (!guide || tableSortedNearestCell(cellsForDirectGuide(guide, tablePlugSideNone)) != cell) {
                continue;
            }
            // The outer edges are not drawn as single rules. The cell that owns the left guide
            // draws the whole frame with the table's own stroke, and the other three outer guides
            // are passed over.
            const tablePlugSide outer = plugSideForDirectGuide(guide);
            if (outer != tablePlugSideNone) {
                if (outer == tablePlugSideLeft && m_stroked) {
                    drawer->StrokeRect(ox, oy, GetSizeX(), GetSizeY(), &m_strokeColor, &m_pen);
                }
                continue;
            }
            if (!guide->IsStroked()) {
                continue;
            }
            double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
            // Just the cells that have the guide on this same side count, so that the box ends at
            // the guide. If the guide is at 100 on the right of its cells, r is 100; with the
            // cells beyond it included, r would be their far edge.
            cellsBoundBox(cellsForDirectGuide(guide, side), &l, &t, &r, &b);
            const CDDColor *color = guide->GetStrokeColor();
            const CDDPen &pen = guide->GetPen();
            // Saving and restoring keeps pen changes of one rule from reaching the next.
            drawer->painter()->save();
            switch (side) {
            case tablePlugSideLeft:
                drawer->StrokeVerticalLine(ox + l, oy + t, oy + b, color, pen);
                break;
            case tablePlugSideRight:
                drawer->StrokeVerticalLine(ox + r, oy + t, oy + b, color, pen);
                break;
            case tablePlugSideTop:
                drawer->StrokeHorizontalLine(oy + t, ox + l, ox + r, color, pen);
                break;
            default:
                drawer->StrokeHorizontalLine(oy + b, ox + l, ox + r, color, pen);
                break;
            }
            drawer->painter()->restore();
        }
    }
}

void CFTTable::DrawSelection(CDDDrawer *drawer, const CFTCoreView *view)
{
    if (!drawer || !drawer->painter()) {
        return;
    }
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    if (!m_selectedCells.empty()) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        cellsBoundBox(m_selectedCells, &l, &t, &r, &b);
        // The frame starts 2 points outside the cells, and `grow` is what it adds to their size.
        // With a pen of width 1 that is 3.5, so it ends 1.5 points beyond the right and bottom
        // edges.
        const double grow = 4.0 + m_pen.width / 2.0 - 1.0;
        drawer->StrokeRect(ox + l - 2.0, oy + t - 2.0, (r - l) + grow, (b - t) + grow,
                           &m_selectionColor, &m_selectionPen);
    }
    for (const CFTTableDirectGuide *guide : m_highlightedGuides) {
        double first = 0.0;
        double second = 0.0;
        oppositeDirectGuidePositions(guide, &first, &second);
        // 6 points wider than the guide, so a guide 1 point thick gets a mark of 7 points, showing
        // 3 on either side.
        const CDDPen wide(guide->getThickness() + 6.0, guide->GetPen().style);
        if (guide->orientation() == tableDirectGuideVertical) {
            const double x = ox + guide->position();
            drawer->StrokeVerticalLine(x, oy + first - 3.0, oy + second + 6.0, &m_selectionColor,
                                       wide);
            // The rule is drawn again on top, as the wide mark has just covered it.
            if (guide->IsStroked()) {
                drawer->StrokeVerticalLine(x, oy + first, oy + second, guide->GetStrokeColor(),
                                           guide->GetPen());
            }
        } else {
            const double y = oy + guide->position();
            drawer->StrokeHorizontalLine(y, ox + first - 3.0, ox + second + 6.0,
                                         &m_selectionColor, wide);
            if (guide->IsStroked()) {
                drawer->StrokeHorizontalLine(y, ox + first, ox + second, guide->GetStrokeColor(),
                                             guide->GetPen());
            }
        }
    }
    CFTComponent::DrawSelection(drawer, view);
}

// Archive ----------------------------------------------------------------------------------------

bool CFTTable::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        // Guides are stored in list order, because a cell refers to them by that index.
        for (const auto &[key, guideList] :
             {std::pair{key_TableVertGuides, &m_verticalGuides},
              std::pair{key_TableHorizGuides, &m_horizontalGuides}}) {
            archive.BeginArrayData();
            for (CFTTableDirectGuide *guide : *guideList) {
                const CDDArchive child(&archive, guide);
                archive.SetData(key, child);
            }
            archive.EndArrayData(key);
        }
        archive.BeginArrayData();
        for (CFTTableCell *cell : m_cells) {
            const CDDArchive child(&archive, cell);
            for (const CellLink &link : kCellLinks) {
                const int index =
                    indexIn(guides(link.orientation), cell->directGuideAtPlugSide(link.side));
                // A side whose guide is not in the list gets no key; on reading, that side is then
                // not set.
                if (index != -1) {
                    child.SetData(link.key, index);
                }
            }
            archive.SetData(key_TableCells, child);
        }
        archive.EndArrayData(key_TableCells);
        return true;
    }

    // Reading replaces the content, so what the table held is freed first, including released
    // objects.
    deleteOwned();
    // The guides must be read before the cells, which look them up by index. They are left in the
    // stored order: sorting them in between could make an index point to another guide.
    for (const auto &[key, guideList] :
         {std::pair{key_TableVertGuides, &m_verticalGuides},
          std::pair{key_TableHorizGuides, &m_horizontalGuides}}) {
        // A plain copy of the pointer, because a lambda cannot capture a structured binding before
        // C++20. It hides the parameter of the same name inside the loop.
        GuideList *list = guideList;
        readElements(archive, key, kClassIDTableDirectGuide, [list](const CDDArchive &element) {
            auto *guide = new CFTTableDirectGuide();
            guide->Serialize(element, nullptr);
            list->push_back(guide);
        });
    }
    readElements(archive, key_TableCells, kClassIDTableCell, [&](const CDDArchive &element) {
        auto *cell = new CFTTableCell();
        cell->Serialize(element, nullptr);
        for (const CellLink &link : kCellLinks) {
            const GuideList &list = guides(link.orientation);
            int index = -1;
            // An index that is missing, negative or past the end leaves the side as the new cell
            // has it, so a damaged record does not read outside the list.
            if (element.GetData(link.key, &index) && index >= 0 &&
                std::size_t(index) < list.size()) {
                cell->setDirectGuide(list[std::size_t(index)], link.side);
            }
        }
        m_cells.push_back(cell);
    });
    return true;
}

// Style fan-out ----------------------------------------------------------------------------------

namespace {

// Asks the first responder that passes the test and does not look at the others, so differing
// values among several cells go unnoticed. The type of the fallback decides the return type, and
// the responder's answer is converted to it.
template <class Test, class Get, class Default>
auto firstAnswer(const CFTComponent::ComponentList &responders, Test test, Get get,
                 Default fallback) -> decltype(fallback())
{
    for (CFTComponent *responder : responders) {
        if ((responder->*test)()) {
            return get(responder);
        }
    }
    return fallback();
}

// Passes the setting to each responder that passes the test; when none does, the call has no
// effect.
template <class Test, class Set>
void toEach(const CFTComponent::ComponentList &responders, Test test, Set set)
{
    for (CFTComponent *responder : responders) {
        if ((responder->*test)()) {
            set(responder);
        }
    }
}

} // namespace

// In these macros `expr` names the responder `r`. Both expressions sit in lambdas that capture by
// reference, so they can use the method's parameters, and the fallback is evaluated just when no
// responder answers.
#define LW_FILL_GET(expr, fallback)                                                              \
    firstAnswer(                                                                                 \
        responders(), &CFTComponent::canFill, [&](CFTComponent *r) { return expr; },             \
        [&] { return fallback; })
#define LW_FILL_SET(expr) toEach(responders(), &CFTComponent::canFill, [&](CFTComponent *r) { expr; })
#define LW_STROKE_GET(expr, fallback)                                                            \
    firstAnswer(                                                                                 \
        responders(), &CFTComponent::canStrok, [&](CFTComponent *r) { return expr; },            \
        [&] { return fallback; })
#define LW_STROKE_SET(expr)                                                                      \
    toEach(responders(), &CFTComponent::canStrok, [&](CFTComponent *r) { expr; })
#define LW_TEXT_GET(expr, fallback)                                                              \
    firstAnswer(                                                                                 \
        responders(), &CFTComponent::canChangeTextStyle, [&](CFTComponent *r) { return expr; }, \
        [&] { return fallback; })
#define LW_TEXT_SET(expr)                                                                        \
    toEach(responders(), &CFTComponent::canChangeTextStyle, [&](CFTComponent *r) { expr; })

// True as soon as one responder can be filled; an empty table gives false.
bool CFTTable::canFill() const
{
    return LW_FILL_GET(true, false);
}

bool CFTTable::IsFilled() const
{
    return LW_FILL_GET(r->IsFilled(), false);
}

void CFTTable::SetFilled(bool filled)
{
    LW_FILL_SET(r->SetFilled(filled));
}

fillType CFTTable::GetFillingType() const
{
    return LW_FILL_GET(r->GetFillingType(), m_fillingType);
}

void CFTTable::SetFillingType(fillType type)
{
    LW_FILL_SET(r->SetFillingType(type));
}

// Unlike the other fill getters, this passes over responders not filled with a colour: if the
// first cell has a gradient and the second is red, the answer is red. The pointer belongs to that
// responder or to the table, so it should not be kept beyond them.
const CDDColor *CFTTable::GetFillColor() const
{
    for (CFTComponent *r : responders()) {
        if (r->canFill() && r->GetFillingType() == fillTypeColor) {
            return r->GetFillColor();
        }
    }
    return &m_fillColor;
}

void CFTTable::SetFillColor(const CDDColor *color)
{
    LW_FILL_SET(r->SetFillColor(color));
}

float CFTTable::GetOpacity() const
{
    return LW_FILL_GET(r->GetOpacity(), m_fillColor.getOpacity());
}

void CFTTable::SetOpacity(float opacity)
{
    LW_FILL_SET(r->SetOpacity(opacity));
}

fillingMode CFTTable::GetFillingStyle() const
{
    return LW_FILL_GET(r->GetFillingStyle(), fillingMode(1));
}

void CFTTable::SetFillingStyle(fillingMode mode)
{
    LW_FILL_SET(r->SetFillingStyle(mode));
}

QImage CFTTable::GetFillingPicture() const
{
    return LW_FILL_GET(r->GetFillingPicture(), QImage());
}

void CFTTable::SetFillingPicture(const QImage &picture, const CDDString &reference)
{
    LW_FILL_SET(r->SetFillingPicture(picture, reference));
}

// Just cells are asked here and in the setter below; the cast leaves guides out before canFill is
// looked at.
placingMode CFTTable::GetDataPlacing() const
{
    for (CFTComponent *r : responders()) {
        if (auto *cell = dynamic_cast<CFTTableCell *>(r); cell && cell->canFill()) {
            return cell->GetDataPlacing();
        }
    }
    return 3;
}

void CFTTable::SetDataPlacing(placingMode mode)
{
    for (CFTComponent *r : responders()) {
        if (auto *cell = dynamic_cast<CFTTableCell *>(r); cell && cell->canFill()) {
            cell->SetDataPlacing(mode);
        }
    }
}

float CFTTable::GetTileScale() const
{
    return LW_FILL_GET(r->GetTileScale(), 1.0f);
}

void CFTTable::SetTileScale(float scale)
{
    LW_FILL_SET(r->SetTileScale(scale));
}

float CFTTable::GetImageOpacity() const
{
    return LW_FILL_GET(r->GetImageOpacity(), 1.0f);
}

void CFTTable::SetImageOpacity(float opacity)
{
    LW_FILL_SET(r->SetImageOpacity(opacity));
}

bool CFTTable::canStrok() const
{
    return LW_STROKE_GET(true, false);
}

bool CFTTable::IsStroked() const
{
    return LW_STROKE_GET(r->IsStroked(), false);
}

void CFTTable::SetStroked(bool stroked)
{
    LW_STROKE_SET(r->SetStroked(stroked));
}

const CDDColor *CFTTable::GetStrokeColor() const
{
    // The cast makes the fallback a pointer to const, since firstAnswer takes its return type from
    // it.
    return LW_STROKE_GET(r->GetStrokeColor(), static_cast<const CDDColor *>(&m_strokeColor));
}

void CFTTable::SetStrokeColor(const CDDColor *color)
{
    LW_STROKE_SET(r->SetStrokeColor(color));
}

float CFTTable::GetStrokeWidth() const
{
    return LW_STROKE_GET(r->GetStrokeWidth(), float(m_pen.width));
}

void CFTTable::SetLineWidth(double width)
{
    LW_STROKE_SET(r->SetLineWidth(width));
}

lineStyle CFTTable::GetLineStyle() const
{
    return LW_STROKE_GET(r->GetLineStyle(), lineStyle(m_pen.style));
}

void CFTTable::SetLineStyle(lineStyle style)
{
    LW_STROKE_SET(r->SetLineStyle(style));
}

bool CFTTable::canChangeTextStyle() const
{
    return LW_TEXT_GET(true, false);
}

textAlignment CFTTable::GetAlignment() const
{
    return LW_TEXT_GET(r->GetAlignment(), textAlignmentLeft);
}

void CFTTable::SetAlignment(textAlignment alignment)
{
    LW_TEXT_SET(r->SetAlignment(alignment));
}

void CFTTable::SetTextColor(const CDDColor *color)
{
    LW_TEXT_SET(r->SetTextColor(color));
}

// `mixed` is handed to the one responder that answers, so it speaks for that object and not for
// the whole selection. Without such a responder it is left unwritten.
std::optional<QFont> CFTTable::GetFont(bool *mixed) const
{
    return LW_TEXT_GET(r->GetFont(mixed), std::optional<QFont>());
}

void CFTTable::SetFont(const QFont &font)
{
    LW_TEXT_SET(r->SetFont(font));
}

void CFTTable::SetFontAttr(const QVariantMap &attributes)
{
    LW_TEXT_SET(r->SetFontAttr(attributes));
}

double CFTTable::GetInsetOffset() const
{
    return LW_TEXT_GET(r->GetInsetOffset(), 0.0);
}

void CFTTable::SetInsetOffset(double inset)
{
    LW_TEXT_SET(r->SetInsetOffset(inset));
}

float CFTTable::GetSpacingCharacter() const
{
    return LW_TEXT_GET(r->GetSpacingCharacter(), 0.0f);
}

void CFTTable::SetSpacingCharacter(float spacing)
{
    LW_TEXT_SET(r->SetSpacingCharacter(spacing));
}

float CFTTable::GetSpacingLine() const
{
    return LW_TEXT_GET(r->GetSpacingLine(), 0.0f);
}

void CFTTable::SetSpacingLine(float spacing)
{
    LW_TEXT_SET(r->SetSpacingLine(spacing));
}

float CFTTable::GetSpacingBeforeParagraph() const
{
    return LW_TEXT_GET(r->GetSpacingBeforeParagraph(), 0.0f);
}

void CFTTable::SetSpacingBeforeParagraph(float spacing)
{
    LW_TEXT_SET(r->SetSpacingBeforeParagraph(spacing));
}

float CFTTable::GetSpacingAfterParagraph() const
{
    return LW_TEXT_GET(r->GetSpacingAfterParagraph(), 0.0f);
}

void CFTTable::SetSpacingAfterParagraph(float spacing)
{
    LW_TEXT_SET(r->SetSpacingAfterParagraph(spacing));
}

#undef LW_FILL_GET
#undef LW_FILL_SET
#undef LW_STROKE_GET
#undef LW_STROKE_SET
#undef LW_TEXT_GET
#undef LW_TEXT_SET

} // namespace lw
