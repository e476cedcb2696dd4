/*
 * Keeps a scrolling grid of cells usable without a widget for each one: the layout answers where
 * cells are, one flag per cell holds the selection, and the delegate supplies painting, tool tips
 * and drag data. Mouse events run through one gesture state, in which a press is only recorded and
 * the later move or release decides between a drag out, a rubber band and a click. Clicks, keys
 * and the band change the selection through setSelectedRaw, which repaints and signals only on a
 * real change. Layout and band work in content coordinates, while events and painting use viewport
 * coordinates; the scroll bar values are the difference between the two. Whatever changes the
 * count, the columns or the width must update the scroll bars afterwards, because their ranges
 * come from the layout's content size.
 */
#include "CatalogGridView.h"
#include "PaletteColours.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace lw {

bool CatalogGridDelegate::isCellEnabled(int) const
{
    return true;
}

QString CatalogGridDelegate::toolTip(int) const
{
    return {};
}

// Null makes startDrag return before it creates a QDrag, so a delegate that does not override this
// never causes dragFinished.
QMimeData *CatalogGridDelegate::mimeDataForCells(const std::vector<int> &)
{
    return nullptr;
}

QPixmap CatalogGridDelegate::dragPixmap(const std::vector<int> &)
{
    return {};
}

CatalogGridView::CatalogGridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // A scroller that comes and goes would change the width and with it the columns.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt no longer erases the viewport before painting, so paintEvent must cover the whole exposed
    // area itself; it does that with its first fill.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The widget is not visible yet, so this fits no columns: m_fittedWidth stays negative and the
    // first resize or show does the fit.
    setMetrics(CatalogGridMetrics{});
}

CatalogGridView::~CatalogGridView() = default;

void CatalogGridView::setDelegate(CatalogGridDelegate *delegate)
{
    m_delegate = delegate;
    viewport()->update();
}

void CatalogGridView::setMetrics(const CatalogGridMetrics &metrics)
{
    // The layout is built anew from the metrics and would lose its count. Carrying the count over
    // also keeps the selection flags, one per cell, matched to it.
    const int count = m_layout.count();
    m_layout = CatalogGridLayout(metrics);
    m_layout.setCount(count);
    // A fixed column count may be wider than the view; fitted columns never scroll sideways.
    setHorizontalScrollBarPolicy(metrics.columns.fixedColumns > 0 ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
    // The first fit waits for the first real width (the show's resize when hidden).
    m_fittedWidth = -1.0;
    if (isVisible()) {
        relayout(false);
    } else {
        updateScrollBars();
    }
}

void CatalogGridView::setOptions(const CatalogGridOptions &options)
{
    m_options = options;
    // Single mode cannot hold several cells, so the lowest selected index survives: 3, 5 and 9
    // become 3, and selectionChanged is emitted. Switching to the other modes leaves the selection
    // alone.
    if (m_options.selection == CatalogGridOptions::Selection::Single && m_selectedCount > 1) {
        const std::vector<int> selected = selectedIndexes();
        setSelectedIndexes({selected.front()});
    }
    viewport()->update();
}

void CatalogGridView::setCount(int count)
{
    const bool hadSelection = m_selectedCount > 0;
    m_layout.setCount(count);
    // Sized from the layout's own count and not from the argument, so that the flags match count()
    // whatever the layout makes of the number. Paint and click code index the flags on that basis.
    m_selected.assign(static_cast<size_t>(m_layout.count()), 0);
    m_selectedCount = 0;
    m_anchor = -1;
    // Forgets a press in progress, whose index belonged to the old content; the release that
    // follows then clicks nothing. A running auto-scroll timer stops itself at its next tick.
    m_gesture = Gesture::None;
    m_pressedIndex = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    // Emitted last, when count, flags and scroll position already agree, so a listener may query
    // the grid. Nothing is emitted if no cell was selected before.
    if (hadSelection) {
        emit selectionChanged();
    }
}

void CatalogGridView::setColumns(int columns)
{
    if (columns == m_layout.columns()) {
        return;
    }
    m_layout.setColumns(columns);
    updateScrollBars();
    viewport()->update();
}

void CatalogGridView::updateCell(int index)
{
    // Callers may pass -1 for "no cell", as the mouse handlers do.
    if (index < 0 || index >= count()) {
        return;
    }
    // Rounds outwards to whole pixels, so a cell with fractional edges is repainted completely.
    const QRect area = viewportRect(index).toAlignedRect();
    if (area.intersects(viewport()->rect())) {
        viewport()->update(area);
    }
}

void CatalogGridView::updateAllCells()
{
    viewport()->update();
}

// Selection --------------------------------------------------------------------------------------

std::vector<int> CatalogGridView::selectedIndexes() const
{
    std::vector<int> indexes;
    indexes.reserve(static_cast<size_t>(m_selectedCount));
    // Stops as soon as m_selectedCount flags were found: with only cell 4 selected out of
    // thousands, the loop ends after index 4.
    for (size_t i = 0; i < m_selected.size() && indexes.size() < size_t(m_selectedCount); ++i) {
        if (m_selected[i]) {
            indexes.push_back(static_cast<int>(i));
        }
    }
    return indexes;
}

bool CatalogGridView::isSelected(int index) const
{
    return index >= 0 && index < static_cast<int>(m_selected.size()) && m_selected[size_t(index)];
}

void CatalogGridView::setSelectedIndexes(const std::vector<int> &indexes)
{
    std::vector<char> selected(m_selected.size(), 0);
    // Builds the complete new set first and hands it over once, so at most one selectionChanged
    // results. In Single mode each valid index wipes the ones before it, so the last valid one
    // wins: {2, 7} selects 7.
    for (const int index : indexes) {
        if (index >= 0 && index < static_cast<int>(selected.size())) {
            selected[size_t(index)] = 1;
            if (m_options.selection == CatalogGridOptions::Selection::Single) {
                std::fill(selected.begin(), selected.end(), 0);
                selected[size_t(index)] = 1;
            }
        }
    }
    setSelectedRaw(std::move(selected));
}

void CatalogGridView::selectAll()
{
    if (m_options.selection == CatalogGridOptions::Selection::Single) {
        return;
    }
    setSelectedRaw(std::vector<char>(m_selected.size(), 1));
}

void CatalogGridView::clearSelection()
{
    setSelectedRaw(std::vector<char>(m_selected.size(), 0));
}

// Takes a full set of flags, which must have one entry per cell and hold only 0 or 1, since the
// count below looks for the value 1. An equal set returns early, so clicking the sole selected
// cell again emits nothing.
void CatalogGridView::setSelectedRaw(std::vector<char> selected)
{
    if (selected == m_selected) {
        return;
    }
    m_selected = std::move(selected);
    m_selectedCount = static_cast<int>(std::count(m_selected.begin(), m_selected.end(), 1));
    viewport()->update();
    emit selectionChanged();
}

// Expects a filled cell's index, because the Ctrl branch uses it unchecked. m_anchor is the fixed
// corner for Shift and also the current cell of the arrow keys.
void CatalogGridView::clickSelect(int index, Qt::KeyboardModifiers modifiers)
{
    using Selection = CatalogGridOptions::Selection;
    if (m_options.selection == Selection::External) {
        return;
    }
    if (m_options.selection == Selection::Multiple) {
        // The block replaces the selection, and the anchor stays put, so repeated Shift clicks
        // stretch or shrink the block from the same corner. Shift is tested before Ctrl and wins
        // when both are held.
        if (modifiers & Qt::ShiftModifier && m_anchor >= 0 && m_anchor < count()) {
            setSelectedIndexes(
                m_layout.indexesBetween(m_layout.cellOf(m_anchor), m_layout.cellOf(index)));
            return;
        }
        if (modifiers & Qt::ControlModifier) {
            // Toggles on a copy, so that a click which would clear the last cell can be dropped
            // when an empty selection is not allowed. The anchor moves in either case.
            std::vector<char> selected = m_selected;
            selected[size_t(index)] = !selected[size_t(index)];
            const bool emptied = std::find(selected.begin(), selected.end(), 1) == selected.end();
            if (!emptied || m_options.allowsEmptySelection) {
                setSelectedRaw(std::move(selected));
            }
            m_anchor = index;
            return;
        }
    }
    // Reached by a plain click, by any click in Single mode, and by a Shift click while there is
    // no valid anchor.
    setSelectedIndexes({index});
    m_anchor = index;
}

// Geometry ---------------------------------------------------------------------------------------

QPointF CatalogGridView::scrollOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPointF CatalogGridView::contentPoint(const QPoint &viewportPoint) const
{
    // Scrolled down by 300, a viewport point at y 20 lies at content y 320. viewportRect and
    // rubberBandRect subtract the same offset to go back.
    return QPointF(viewportPoint) + scrollOffset();
}

int CatalogGridView::indexAt(const QPoint &viewportPoint) const
{
    return m_layout.indexAt(contentPoint(viewportPoint));
}

QRectF CatalogGridView::viewportRect(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    return m_layout.cellRect(index).translated(-scrollOffset());
}

QRectF CatalogGridView::rubberBandRect() const
{
    if (m_gesture != Gesture::RubberBand) {
        return {};
    }
    // Normalized because dragging up or to the left gives a negative width or height. The corners
    // are kept in content coordinates, so the band's start stays on its cell while the grid
    // scrolls.
    return QRectF(m_bandStart, m_bandCurrent).normalized().translated(-scrollOffset());
}

void CatalogGridView::scrollToIndex(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    const QRectF cell = m_layout.cellRect(index);
    const QSizeF view = viewport()->size();
    // Moves a bar only when the cell sticks out of the view, rounding so that no fraction stays
    // hidden. With a view 400 high at value 0, a cell from 380 to 500.5 sets the bar to 101.
    const auto bring = [](QScrollBar *bar, qreal low, qreal high, qreal extent) {
        if (low < bar->value()) {
            bar->setValue(static_cast<int>(std::floor(low)));
        } else if (high > bar->value() + extent) {
            bar->setValue(static_cast<int>(std::ceil(high - extent)));
        }
    };
    bring(verticalScrollBar(), cell.top(), cell.bottom(), view.height());
    bring(horizontalScrollBar(), cell.left(), cell.right(), view.width());
}

void CatalogGridView::relayout(bool live)
{
    const qreal width = viewport()->width();
    // The fit is told the previous width, or 0 before the first fit, so this must be read before
    // m_fittedWidth is overwritten.
    const qreal oldWidth = m_fittedWidth < 0.0 ? 0.0 : m_fittedWidth;
    m_layout.fitToWidth(width, oldWidth, live);
    m_fittedWidth = width;
    // Has to follow the fit, since a new column count changes the content height.
    updateScrollBars();
    viewport()->update();
}

void CatalogGridView::updateScrollBars()
{
    const QSizeF content = m_layout.contentSize();
    const QSize view = viewport()->size();
    const QSizeF step = m_layout.pitch();
    QScrollBar *vertical = verticalScrollBar();
    // The maximum is the content that does not fit, rounded up: 1234.5 of content in a view of 500
    // gives 735. Content shorter than the view gives 0. A single step is a third of the cell
    // pitch, but at least 1.
    vertical->setRange(0,
                       std::max(0, static_cast<int>(std::ceil(content.height())) - view.height()));
    vertical->setPageStep(std::max(1, view.height()));
    vertical->setSingleStep(std::max(1, static_cast<int>(step.height() / 3)));
    QScrollBar *horizontal = horizontalScrollBar();
    // While the horizontal bar is switched off its range stays 0, so the contents cannot be
    // shifted sideways with no bar to bring them back.
    const bool sideways = horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    horizontal->setRange(
        0, sideways ? std::max(0, static_cast<int>(std::ceil(content.width())) - view.width()) : 0);
    horizontal->setPageStep(std::max(1, view.width()));
    horizontal->setSingleStep(std::max(1, static_cast<int>(step.width() / 3)));
}

// Events -----------------------------------------------------------------------------------------

void CatalogGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), paletteBackground(m_options.background, palette()));
    const QPointF offset = scrollOffset();
    if (m_delegate) {
        // The exposed area is moved into content coordinates to ask the layout for its cells; each
        // cell rectangle is then moved back by the same offset for the painter.
        const QRectF visible = QRectF(event->rect()).translated(offset);
        for (const int index : m_layout.indexesMeeting(visible)) {
            CatalogGridDelegate::Cell cell;
            cell.index = index;
            cell.rect = m_layout.cellRect(index).translated(-offset);
            cell.selected = m_selected[size_t(index)] != 0;
            cell.highlighted = index == m_pressedIndex && m_gesture == Gesture::Pressed;
            // Pen, clip or transform changes made by the delegate must not leak into the next cell
            // or the rubber band.
            painter.save();
            m_delegate->paintCell(painter, cell);
            painter.restore();
        }
    }
    const QRectF band = rubberBandRect();
    if (!band.isNull()) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.2f);
        painter.fillRect(band, fill);
        // One device pixel wide, whatever the scale.
        painter.setPen(QPen(Qt::white, 0.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band);
    }
}

void CatalogGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The first fit is passed as not live; once a width has been fitted, every resize counts as
    // live.
    relayout(m_fittedWidth >= 0.0);
}

void CatalogGridView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // New metrics set while hidden, at a width that did not change since.
    if (m_fittedWidth < 0.0) {
        relayout(false);
    }
}

void CatalogGridView::scrollContentsBy(int, int)
{
    // The distances are not needed, because painting reads the offset from the scroll bars again.
    viewport()->update();
}

void CatalogGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position().toPoint();
    const int index = indexAt(m_pressPoint);
    // A press on empty space or a disabled cell is kept as -1 but still enters Pressed, since a
    // rubber band may start there. The selection does not change until release, so a selected
    // group can be dragged as a whole.
    m_pressedIndex = index >= 0 && (!m_delegate || m_delegate->isCellEnabled(index)) ? index : -1;
    m_gesture = Gesture::Pressed;
    updateCell(m_pressedIndex);
}

void CatalogGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_gesture == Gesture::RubberBand) {
        trackRubberBand(point);
        return;
    }
    if (m_gesture != Gesture::Pressed) {
        return;
    }
    const int threshold =
        m_options.dragThreshold >= 0 ? m_options.dragThreshold : QApplication::startDragDistance();
    const QPoint moved = point - m_pressPoint;
    // Each axis is tested on its own: with a threshold of 10, a move by (8, 8) is still a press,
    // while (11, 0) begins a drag.
    if (std::abs(moved.x()) <= threshold && std::abs(moved.y()) <= threshold) {
        return;
    }
    const bool fromCell = m_pressedIndex >= 0;
    // With a viewport 400 wide and an edge of 16, presses at x 383 or less may drag cells out. A
    // press nearer the edge can still begin a rubber band.
    const bool awayFromEdge = m_pressPoint.x() < viewport()->width() - m_options.noDragEdge;
    if (m_options.dragOut && fromCell && awayFromEdge) {
        const int pressed = m_pressedIndex;
        // The press is closed before the drag runs, as startDrag returns only after the drop. Done
        // makes further moves and the release do nothing, and the repaint removes the highlight.
        m_gesture = Gesture::Done;
        m_pressedIndex = -1;
        updateCell(pressed);
        startDrag(pressed);
        return;
    }
    if (m_options.rubberBand && m_options.selection == CatalogGridOptions::Selection::Multiple) {
        const int pressed = m_pressedIndex;
        m_pressedIndex = -1;
        updateCell(pressed);
        m_gesture = Gesture::RubberBand;
        // The band starts where the button went down, not where the threshold was passed.
        m_bandStart = contentPoint(m_pressPoint);
        trackRubberBand(point);
    }
}

void CatalogGridView::trackRubberBand(const QPoint &viewportPoint)
{
    // Past the top or bottom edge the grid scrolls by the overshoot, and keeps scrolling
    // while the pointer stays there.
    m_bandPointer = viewportPoint;
    // In a viewport 400 high, a pointer at y 430 scrolls down by 30 a step and one at y -12
    // scrolls up by 12, so moving further out scrolls faster.
    const int overshoot = viewportPoint.y() < 0 ? viewportPoint.y()
                          : viewportPoint.y() > viewport()->height()
                              ? viewportPoint.y() - viewport()->height()
                              : 0;
    if (overshoot != 0) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + overshoot);
        m_autoScroll.start(50, this);
    } else {
        m_autoScroll.stop();
    }
    // Computed after the scroll, so that the band's end uses the new offset and reaches the cells
    // just brought into view.
    m_bandCurrent = contentPoint(viewportPoint);
    // The block of cells between the cells under both corners; a corner on no cell leaves
    // the selection as it is.
    const CatalogGridLayout::Cell start = m_layout.cellAt(m_bandStart);
    const CatalogGridLayout::Cell current = m_layout.cellAt(m_bandCurrent);
    if (start.isValid() && current.isValid()) {
        setSelectedIndexes(m_layout.indexesBetween(start, current));
        // The starting cell becomes the anchor for later Shift clicks and arrow keys. It is
        // limited to the last filled cell: with 12 cells, a start at index 14 gives 11.
        m_anchor = std::min(m_layout.indexOf(start), std::max(0, count() - 1));
    }
    viewport()->update();
}

void CatalogGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // The state is copied and reset first, so the repaint shows the cell without its highlight and
    // listeners find the grid idle. After a drag out or a double click the gesture is Done and
    // neither branch below runs.
    const Gesture gesture = m_gesture;
    const int pressed = m_pressedIndex;
    m_gesture = Gesture::None;
    m_pressedIndex = -1;
    if (gesture == Gesture::RubberBand) {
        m_autoScroll.stop();
        viewport()->update();
        return;
    }
    if (gesture == Gesture::Pressed && pressed >= 0 && pressed < count()) {
        updateCell(pressed);
        // Selection is updated before clicked is emitted, so listeners see the result. In External
        // mode clickSelect does nothing and the signal alone reports the click.
        clickSelect(pressed, event->modifiers());
        const QPointF inCell = contentPoint(m_pressPoint) - m_layout.cellRect(pressed).topLeft();
        emit clicked(pressed, event->modifiers(), inCell);
    }
}

void CatalogGridView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (m_gesture == Gesture::RubberBand) {
        // Replays the last pointer position, since a pointer at rest outside the view sends no
        // move events; the band and selection grow with each step.
        trackRubberBand(m_bandPointer);
    } else {
        m_autoScroll.stop();
    }
}

void CatalogGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // Qt delivers the first press and release before the double click, so clicked has already been
    // emitted for that press when activated follows.
    const int index = indexAt(event->position().toPoint());
    // The release that follows is no click of its own.
    m_gesture = Gesture::Done;
    m_pressedIndex = -1;
    if (index >= 0 && (!m_delegate || m_delegate->isCellEnabled(index))) {
        emit activated(index);
    }
}

void CatalogGridView::keyPressEvent(QKeyEvent *event)
{
    using Selection = CatalogGridOptions::Selection;
    if (event->matches(QKeySequence::SelectAll) && m_options.selection == Selection::Multiple) {
        selectAll();
        return;
    }
    if (m_options.selection == Selection::External || count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The anchor doubles as the current cell. It can be unselected, for instance after a Ctrl
    // click cleared it, which is why Enter also checks isSelected.
    const int current = m_anchor >= 0 && m_anchor < count() ? m_anchor : -1;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current >= 0 &&
        isSelected(current) && (!m_delegate || m_delegate->isCellEnabled(current))) {
        emit activated(current);
        return;
    }
    // The arrows move the selection one cell; with none yet, they start at the first cell.
    const int columns = m_layout.columns();
    int next = -1;
    // Moves are plain index arithmetic. With 5 columns, Up from 7 gives 2 and Down gives 12; Left
    // from the first cell of a row goes to the last cell of the row above.
    switch (event->key()) {
    case Qt::Key_Left:
        next = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Right:
        next = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_Up:
        next = current < 0 ? 0 : current - columns;
        break;
    case Qt::Key_Down:
        next = current < 0 ? 0 : current + columns;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count() - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A target outside the grid, such as Up from cell 3 with 5 columns (-2), or a disabled cell
    // leaves everything as it is; disabled cells are not skipped over.
    if (next >= 0 && next < count() && (!m_delegate || m_delegate->isCellEnabled(next))) {
        setSelectedIndexes({next});
        m_anchor = next;
        scrollToIndex(next);
    }
}

void CatalogGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The selection is left as it is, so a listener that wants the cell under the pointer selected
    // has to do that itself.
    emit contextMenuRequested(indexAt(event->pos()), event->globalPos());
}

bool CatalogGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_delegate) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = indexAt(help->pos());
        const QString tip = index >= 0 ? m_delegate->toolTip(index) : QString();
        // Hides a tip still showing for another cell when the pointer rests on a cell without one,
        // or on no cell.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Given the cell's rectangle, Qt takes the tip down once the pointer leaves that cell.
            QToolTip::showText(help->globalPos(), tip, viewport(),
                               viewportRect(index).toAlignedRect());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CatalogGridView::startDrag(int pressedIndex)
{
    if (!m_delegate) {
        return;
    }
    // Dragging a selected cell takes the whole selection along; dragging an unselected one carries
    // that cell alone and leaves the selection unchanged.
    const std::vector<int> indexes =
        isSelected(pressedIndex) ? selectedIndexes() : std::vector<int>{pressedIndex};
    QMimeData *data = m_delegate->mimeDataForCells(indexes);
    if (!data) {
        return;
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap pixmap = m_delegate->dragPixmap(indexes);
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        // The pointer holds the picture at its centre: (40, 30) for one of 80 by 60.
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    }
    const Qt::DropAction action = execDrag(drag);
    // Deletion waits for the event loop, and the mime data goes with the drag that owns it.
    // dragFinished is emitted only when a drag really ran, not after the early returns above.
    drag->deleteLater();
    emit dragFinished(action);
}

// An override gets the drag only for the length of the call and must not delete it, because
// startDrag does so afterwards.
Qt::DropAction CatalogGridView::execDrag(QDrag *drag)
{
    return drag->exec(m_options.dragActions);
}

} // namespace lw
