#pragma once
// CatalogGridView: a scrolling grid of equal cells, painted by its delegate, for catalogs of
// thousands of items (page thumbnails, templates, masks, pictures). No widget per cell: the
// grid keeps the count, the selection and the geometry (CatalogGridLayout) and asks the
// delegate to paint only the cells in view, so a cell's content is loaded when it is first
// shown. Clicks select (one cell, or several with Shift, Ctrl and a rubber band), a double
// click activates, and a drag of cells carries the delegate's data out.
//
// The delegate is not owned and must outlive its use by the grid (or be cleared first).
// Points of the layout are device-independent pixels of the viewport. Main thread only.

#include "CatalogGridLayout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QPixmap>

#include <vector>

class QDrag;
class QMimeData;

namespace lw {

class CatalogGridDelegate
{
public:
    struct Cell {
        int index = -1;
        QRectF rect; // in the painter's coordinates
        bool selected = false;
        bool highlighted = false; // pressed, the mouse still down
    };

    virtual ~CatalogGridDelegate() = default;
    // Draws one cell; asked only for cells in view, each time they are drawn.
    virtual void paintCell(QPainter &painter, const Cell &cell) = 0;
    // A cell that is not enabled (a placeholder still loading) is never selected, activated
    // or dragged by the mouse.
    virtual bool isCellEnabled(int index) const;
    virtual QString toolTip(int index) const;
    // What a drag of these cells (index order) carries; null refuses the drag. The grid hands
    // it to the drag, which owns it from then on. Data whose formats are made when the drop
    // asks (the pasteboard's lazy data) keeps a drag cheap.
    virtual QMimeData *mimeDataForCells(const std::vector<int> &indexes);
    // The picture that follows the pointer; none: the platform's default.
    virtual QPixmap dragPixmap(const std::vector<int> &indexes);
};

struct CatalogGridOptions {
    enum class Selection {
        External, // clicks only report; the owner sets the selection
        Single,   // a click selects the clicked cell alone
        Multiple, // Shift adds the block from the anchor, Ctrl toggles, a rubber band selects
    };

    Selection selection = Selection::Single;
    // False: no click clears the last selected cell (an empty cell or a Ctrl click).
    bool allowsEmptySelection = true;
    // With Multiple: a drag that does not drag cells out draws a rubber band.
    bool rubberBand = false;
    // A drag that begins on an enabled cell carries its cells out.
    bool dragOut = false;
    Qt::DropActions dragActions = Qt::CopyAction;
    // Distance the pointer must move before a press becomes a drag; negative: the platform's.
    int dragThreshold = -1;
    // Presses this close to the right edge of the viewport never start a drag.
    int noDragEdge = 0;
    QColor background = QColor::fromRgbF(0.95, 0.95, 0.95);
};

class CatalogGridView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CatalogGridView(QWidget *parent = nullptr);
    ~CatalogGridView() override;

    void setDelegate(CatalogGridDelegate *delegate);
    CatalogGridDelegate *delegate() const { return m_delegate; }

    // New geometry; the column count is fitted again to the viewport.
    void setMetrics(const CatalogGridMetrics &metrics);
    const CatalogGridLayout &layout() const { return m_layout; }
    void setOptions(const CatalogGridOptions &options);
    const CatalogGridOptions &options() const { return m_options; }

    // Replaces the content: `count` cells, none selected, scrolled to the top.
    void setCount(int count);
    int count() const { return m_layout.count(); }
    int columns() const { return m_layout.columns(); }
    // Sets the column count by hand (a grid with a fixed count keeps it).
    void setColumns(int columns);

    // Paints the cell again (its content arrived or changed); cells out of view cost nothing.
    void updateCell(int index);
    void updateAllCells();

    // Selection, in index order.
    std::vector<int> selectedIndexes() const;
    bool isSelected(int index) const;
    int selectedCount() const { return m_selectedCount; }
    // Replaces the selection; indexes out of range are ignored. Emits selectionChanged when
    // something changed.
    void setSelectedIndexes(const std::vector<int> &indexes);
    void selectAll();
    void clearSelection();

    // Scrolls the least that shows the whole cell.
    void scrollToIndex(int index);
    // The filled cell under a viewport point, or -1; a cell's rectangle in the viewport.
    int indexAt(const QPoint &viewportPoint) const;
    QRectF viewportRect(int index) const;
    // The rubber band in viewport coordinates; empty while none is drawn.
    QRectF rubberBandRect() const;

signals:
    void selectionChanged();
    // A press and release on an enabled cell without a drag (the grid's action); where the
    // press was, from the cell's top-left corner (for a control drawn inside the cell).
    void clicked(int index, Qt::KeyboardModifiers modifiers, const QPointF &pointInCell);
    // A double click on an enabled cell.
    void activated(int index);
    // A right click or the context-menu key; index -1 when not on a filled cell.
    void contextMenuRequested(int index, const QPoint &globalPos);
    // A drag of cells ended; the action the drop took (Qt::IgnoreAction when refused).
    void dragFinished(Qt::DropAction action);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // Runs a drag of cells; tests answer for the user instead.
    virtual Qt::DropAction execDrag(QDrag *drag);

private:
    QPointF contentPoint(const QPoint &viewportPoint) const;
    QPointF scrollOffset() const;
    void relayout(bool live);
    void updateScrollBars();
    void setSelectedRaw(std::vector<char> selected);
    void clickSelect(int index, Qt::KeyboardModifiers modifiers);
    void trackRubberBand(const QPoint &viewportPoint);
    void startDrag(int pressedIndex);

    CatalogGridDelegate *m_delegate = nullptr;
    CatalogGridLayout m_layout;
    CatalogGridOptions m_options;
    std::vector<char> m_selected; // one flag a cell
    int m_selectedCount = 0;
    int m_anchor = -1;
    qreal m_fittedWidth = -1.0; // viewport width of the last fit; negative before the first

    // Mouse tracking of one press.
    enum class Gesture { None, Pressed, RubberBand, Done };
    Gesture m_gesture = Gesture::None;
    QPoint m_pressPoint;
    int m_pressedIndex = -1;
    QPointF m_bandStart; // content coordinates
    QPointF m_bandCurrent;
    QPoint m_bandPointer; // viewport coordinates
    QBasicTimer m_autoScroll;
};

} // namespace lw
