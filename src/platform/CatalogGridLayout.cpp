/*
 * Turns indexes, cells, points and widths of a grid into one another by arithmetic on a single
 * pitch, the cell size plus its gap. setMetrics brings sizes, gaps and margins into range first,
 * so the other methods can divide by the pitch without testing it. m_columns decides how an index
 * splits into row and column, so a change of it moves cells and makes rectangles worked out
 * earlier stale. Hit tests go from point to cell to index, repaints from a rectangle to spans of
 * rows and columns. The count is compared last, because the final row may be partly filled.
 */
#include "CatalogGridLayout.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Cell sizes and pitches below this are treated as this, so no division ever runs by zero.
constexpr qreal kMinimumExtent = 1e-6;

qreal positive(qreal value)
{
    // The finite test is needed beside the maximum: std::max(NaN, x) hands NaN back, because
    // comparing with NaN is false.
    return std::isfinite(value) ? std::max(value, kMinimumExtent) : kMinimumExtent;
}

qreal finiteOrZero(qreal value)
{
    return std::isfinite(value) ? std::max(value, 0.0) : 0.0;
}

// The span [first, last] of cells along one axis that meet [low, high]; first > last for none.
std::pair<int, int> spanMeeting(qreal low, qreal high, qreal origin, qreal cell, qreal pitch,
                                int cells)
{
    if (cells <= 0 || high < origin) {
        return {0, -1};
    }
    // Touching an edge counts as meeting. With cells of 74, a pitch of 77 and origin 0, low 74
    // gives first 0, low 75 lies in the gap and moves first on to 1, and low -10 floors to -1 and
    // is raised to 0.
    int first = std::max(0, static_cast<int>(std::floor((low - origin) / pitch)));
    // The gap after a cell does not belong to it.
    if (first < cells && low > origin + first * pitch + cell) {
        ++first;
    }
    const int last = std::min(cells - 1, static_cast<int>(std::floor((high - origin) / pitch)));
    return {first, last};
}

} // namespace

CatalogGridLayout::CatalogGridLayout(const CatalogGridMetrics &metrics)
{
    // Goes first, since the choice of the column count reads the rule from m_metrics.
    setMetrics(metrics);
    m_columns = m_metrics.columns.fixedColumns > 0 ? m_metrics.columns.fixedColumns
                                                   : std::max(1, metrics.initialColumns);
}

void CatalogGridLayout::setMetrics(const CatalogGridMetrics &metrics)
{
    m_metrics = metrics;
    // The plain copy above brings over the column rule and initialColumns as given; the geometry
    // is then replaced by values in range.
    m_metrics.cellSize =
        QSizeF(positive(metrics.cellSize.width()), positive(metrics.cellSize.height()));
    m_metrics.spacing =
        QSizeF(finiteOrZero(metrics.spacing.width()), finiteOrZero(metrics.spacing.height()));
    m_metrics.origin = QPointF(finiteOrZero(metrics.origin.x()), finiteOrZero(metrics.origin.y()));
    m_metrics.trailing =
        QSizeF(finiteOrZero(metrics.trailing.width()), finiteOrZero(metrics.trailing.height()));
    if (m_metrics.columns.fixedColumns > 0) {
        m_columns = m_metrics.columns.fixedColumns;
    }
}

void CatalogGridLayout::setCount(int count)
{
    m_count = std::clamp(count, 0, kMaximumCount);
}

void CatalogGridLayout::setColumns(int columns)
{
    m_columns =
        m_metrics.columns.fixedColumns > 0 ? m_metrics.columns.fixedColumns : std::max(1, columns);
}

int CatalogGridLayout::rows() const
{
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, and 0 cells give 0.
    return (m_count + m_columns - 1) / m_columns;
}

QSizeF CatalogGridLayout::pitch() const
{
    return m_metrics.cellSize + m_metrics.spacing;
}

int CatalogGridLayout::fittedColumns(const CatalogColumnRule &rule, qreal pitch, qreal width,
                                     qreal oldWidth, int current, bool live)
{
    if (rule.fixedColumns > 0) {
        return rule.fixedColumns;
    }
    // A width or pitch that cannot be used keeps the current count.
    if (!std::isfinite(width) || !std::isfinite(pitch) || pitch <= 0.0) {
        return std::max(1, current);
    }
    const qreal available = std::max(0.0, width - rule.widthInset);
    const bool growing = oldWidth < width;
    const qreal fraction = growing ? rule.growFraction : rule.shrinkFraction;
    // Whole columns that fit, capped so a huge width cannot overflow the count.
    const qreal whole = std::min(std::floor(available / pitch), 100000.0);
    int columns = static_cast<int>(whole);
    const qreal rest = available - pitch * whole;
    // With a pitch of 77 and 265 available, 3 columns take 231 and leave 34. Growing asks for more
    // than 38.5, so it stays at 3; shrinking asks for more than 30.8, so it gives 4.
    if (columns == 0 || rest > fraction * pitch) {
        ++columns;
    }
    const bool follow = rule.follow == CatalogColumnRule::Follow::Always ||
                        (rule.follow == CatalogColumnRule::Follow::WhileLive && live);
    if (follow && current > 0) {
        // Keeps the count from moving against the resize: if the rule gives 4 while the width
        // shrinks and current is 3, the answer is 3. Equal widths take the maximum, so the count
        // may then rise but not drop.
        columns = oldWidth > width ? std::min(columns, current) : std::max(columns, current);
    }
    return std::max(1, columns);
}

bool CatalogGridLayout::fitToWidth(qreal width, qreal oldWidth, bool live)
{
    const int columns =
        fittedColumns(m_metrics.columns, pitch().width(), width, oldWidth, m_columns, live);
    if (columns == m_columns) {
        return false;
    }
    m_columns = columns;
    return true;
}

QSizeF CatalogGridLayout::contentSize() const
{
    const int rowCount = rows();
    const QSizeF cell = m_metrics.cellSize;
    const QSizeF gap = m_metrics.spacing;
    // Gaps lie only between cells: 3 columns of 74 with gaps of 3 take 228. An empty grid keeps
    // this width too; only its height falls to 0.
    const qreal width = m_columns * cell.width() + (m_columns - 1) * gap.width();
    const qreal height =
        rowCount > 0 ? rowCount * cell.height() + (rowCount - 1) * gap.height() : 0.0;
    return QSizeF(m_metrics.origin.x() + width + m_metrics.trailing.width(),
                  m_metrics.origin.y() + height + m_metrics.trailing.height());
}

QRectF CatalogGridLayout::cellRect(int row, int column) const
{
    const QSizeF step = pitch();
    return QRectF(m_metrics.origin.x() + column * step.width(),
                  m_metrics.origin.y() + row * step.height(), m_metrics.cellSize.width(),
                  m_metrics.cellSize.height());
}

QRectF CatalogGridLayout::cellRect(int index) const
{
    // Only negative indexes are turned away; one past the count gets the place it would fill.
    if (index < 0) {
        return {};
    }
    const Cell cell = cellOf(index);
    return cellRect(cell.row, cell.column);
}

CatalogGridLayout::Cell CatalogGridLayout::cellAt(const QPointF &point) const
{
    const QSizeF step = pitch();
    const qreal x = point.x() - m_metrics.origin.x();
    const qreal y = point.y() - m_metrics.origin.y();
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || y < 0.0) {
        return {};
    }
    // Both stay floating point until they are compared with the grid's bounds, so a far-off point
    // cannot overflow the conversion to int.
    const qreal column = std::floor(x / step.width());
    const qreal row = std::floor(y / step.height());
    if (column >= m_columns || row >= rows()) {
        return {};
    }
    // Points in the spacing after a cell belong to no cell.
    if (x - column * step.width() >= m_metrics.cellSize.width() ||
        y - row * step.height() >= m_metrics.cellSize.height()) {
        return {};
    }
    return {static_cast<int>(row), static_cast<int>(column)};
}

int CatalogGridLayout::indexAt(const QPointF &point) const
{
    const Cell cell = cellAt(point);
    if (!cell.isValid()) {
        return -1;
    }
    const int index = indexOf(cell);
    // cellAt also answers for the blank places of the last row: with 7 cells in 3 columns, row 2,
    // column 1 is index 7, which becomes -1.
    return index < m_count ? index : -1;
}

std::vector<int> CatalogGridLayout::indexesMeeting(const QRectF &rect) const
{
    std::vector<int> indexes;
    // QRectF::isValid wants a width and height above zero, so a mere point or line meets no cell.
    if (!rect.isValid() || m_count == 0) {
        return indexes;
    }
    const QSizeF step = pitch();
    const auto [firstRow, lastRow] =
        spanMeeting(rect.top(), rect.bottom(), m_metrics.origin.y(), m_metrics.cellSize.height(),
                    step.height(), rows());
    const auto [firstColumn, lastColumn] =
        spanMeeting(rect.left(), rect.right(), m_metrics.origin.x(), m_metrics.cellSize.width(),
                    step.width(), m_columns);
    // Row by row keeps the indexes ascending, and an empty span such as {0, -1} skips its loop.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int index = row * m_columns + column;
            if (index < m_count) {
                indexes.push_back(index);
            }
        }
    }
    return indexes;
}

std::vector<int> CatalogGridLayout::indexesBetween(const Cell &a, const Cell &b) const
{
    std::vector<int> indexes;
    if (!a.isValid() || !b.isValid()) {
        return indexes;
    }
    // Without this limit a column past the last would yield the index of a cell in the next row.
    // Rows need none, as the comparison with m_count drops those past the end.
    const int lastColumn = std::min(std::max(a.column, b.column), m_columns - 1);
    // The two cells may be any opposite corners: in 4 columns, {1, 3} and {0, 2} give 2, 3, 6, 7.
    for (int row = std::min(a.row, b.row); row <= std::max(a.row, b.row); ++row) {
        for (int column = std::min(a.column, b.column); column <= lastColumn; ++column) {
            const int index = row * m_columns + column;
            if (index < m_count) {
                indexes.push_back(index);
            }
        }
    }
    return indexes;
}

} // namespace lw
