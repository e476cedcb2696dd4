#pragma once
// CatalogGridLayout: the geometry of a grid of equal cells filled row by row (thumbnails,
// templates, masks, pictures), in points of the grid's content with y downwards: cell size,
// spacing, leading and trailing margins, the column count and the rule that fits the column
// count to the width the grid is given. Headless; the catalog grid widget draws and hit-tests
// through it. A value type, cheap to copy.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace lw {

// How the column count follows the width the grid is shown in.
struct CatalogColumnRule {
    enum class Follow {
        Always,    // the count only moves the way the width moved
        WhileLive, // likewise, but only while the user resizes (not at the first fit)
        Never,     // the count is whatever the width gives
    };

    // More than 0: always this many columns, whatever the width.
    int fixedColumns = 0;
    // Width not given to columns (a leading margin the rule takes off first).
    qreal widthInset = 0.0;
    // Share of one column's pitch that must be left over before a partly visible column is
    // added: when the width grew, and when it shrank or stayed.
    qreal growFraction = 0.5;
    qreal shrinkFraction = 0.4;
    Follow follow = Follow::WhileLive;
};

struct CatalogGridMetrics {
    QSizeF cellSize{74.0, 90.0};
    // Gaps between neighbouring cells (across, down).
    QSizeF spacing{3.0, 3.0};
    // Where cell 0's top-left corner lies.
    QPointF origin{0.0, 0.0};
    // Room after the last column and the last row.
    QSizeF trailing{0.0, 0.0};
    CatalogColumnRule columns;
    // The column count before the first fit.
    int initialColumns = 1;
};

class CatalogGridLayout
{
public:
    struct Cell {
        int row = -1;
        int column = -1;
        bool isValid() const { return row >= 0 && column >= 0; }
        bool operator==(const Cell &) const = default;
    };

    explicit CatalogGridLayout(const CatalogGridMetrics &metrics = {});

    const CatalogGridMetrics &metrics() const { return m_metrics; }
    // Takes new metrics; the column count becomes the fixed one, or stays.
    void setMetrics(const CatalogGridMetrics &metrics);

    // At most this many cells, so sizes and scroll ranges stay within int.
    static constexpr int kMaximumCount = 1000000;

    int count() const { return m_count; }
    void setCount(int count); // clamped to 0 ... kMaximumCount
    int columns() const { return m_columns; }
    void setColumns(int columns); // at least 1; a fixed count wins
    int rows() const;
    // One column's and one row's share of the width and height: cell plus spacing.
    QSizeF pitch() const;

    // The column count the rule gives for `width` when the grid had `oldWidth` and `current`
    // columns; `live` while the user resizes. At least 1.
    static int fittedColumns(const CatalogColumnRule &rule, qreal pitch, qreal width,
                             qreal oldWidth, int current, bool live);
    // Fits the column count to a new width; true when it changed.
    bool fitToWidth(qreal width, qreal oldWidth, bool live);

    // Content size: margins plus every row and column (an empty grid keeps its margins).
    QSizeF contentSize() const;
    QRectF cellRect(int row, int column) const;
    QRectF cellRect(int index) const;
    int indexOf(const Cell &cell) const { return cell.row * m_columns + cell.column; }
    Cell cellOf(int index) const { return {index / m_columns, index % m_columns}; }
    // The row and column whose cell holds the point, filled or not; invalid in the gaps,
    // margins and outside.
    Cell cellAt(const QPointF &point) const;
    // The filled cell under the point, or -1.
    int indexAt(const QPointF &point) const;
    // The filled cells that meet the rectangle, in index order (what a repaint must draw).
    std::vector<int> indexesMeeting(const QRectF &rect) const;
    // The filled cells of the block of rows and columns between two cells, in index order.
    std::vector<int> indexesBetween(const Cell &a, const Cell &b) const;

private:
    CatalogGridMetrics m_metrics;
    int m_count = 0;
    int m_columns = 1;
};

} // namespace lw
