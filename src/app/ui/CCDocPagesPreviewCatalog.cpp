/*
 * Lists the pages or master pages of a host's document in one column, turns clicks into page
 * selection and lets pages be dragged inside a list or to another. m_rows maps grid rows to page
 * numbers, while m_images is indexed by page number, so pages can be taken out of the rows during
 * a drag without disturbing the pictures. The selection belongs to the host and the grid merely
 * shows it. A drag starts in mimeDataForCells, passes through the enter, move, leave and drop
 * events and finishes in endDrag; the shared drag source tells a move from a copy.
 */
#include "CCDocPagesPreviewCatalog.h"
#include "PaletteColours.h"

#include "CCRenderingView.h"
#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "DocumentExporter.h"
#include "PageNavigatorHost.h"
#include "PagesPreviewRules.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace lw {

const QString CCDocPagesPreviewCatalog::kMimeType =
    QStringLiteral("application/x-labelwright-pages");

namespace {

// The list whose pages are being dragged right now (drags of pages stay in this process).
QPointer<CCDocPagesPreviewCatalog> &dragSource()
{
    // A QPointer turns null if the source list is destroyed in mid-drag; the enter and drop
    // handlers then refuse the drag.
    static QPointer<CCDocPagesPreviewCatalog> source;
    return source;
}

const QColor kBackground = QColor::fromRgbF(0.95, 0.95, 0.95);
const QColor kHighlight = QColor(181, 213, 255);
const QColor kDropMarker = QColor(170, 170, 170);

// A page or master page drawn by the page renderer, fitted into a square of `side` points, on
// white; null when the side has no drawable size.
QImage renderSide(const CFTCoreDoc &document, int number, bool master, double side)
{
    if (number < 0 || number >= int(document.getSidesCount(master))) {
        return {};
    }
    const double w = document.getDocumentSizeX(number, master);
    const double h = document.getDocumentSizeY(number, master);
    // Written as a negation so that NaN is refused too: NaN <= 0 is false and would let it
    // through. Infinity is caught by isfinite.
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
        return {};
    }
    const double scale = side / std::max(w, h);
    // The longer side gets the full length. With side 70, a 350 by 500 page has scale 0.14 and
    // gives 49 by 70 pixels. The lower bound of 1 matters for very thin pages: 1000 by 2 would
    // round to a height of 0, which makes a null image.
    QImage image(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled before any drawing.
    image.fill(Qt::white);
    CDDDrawer drawer(false);
    drawer.mdScale = scale;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!master) {
        // An ordinary page comes as a finished image and is stretched over the whole thumbnail. If
        // none can be made, the thumbnail stays a white sheet, not null, and so is cached like any
        // other.
        const QImage page = DocumentExporter::pageImage(document, number, 0.0, false, &drawer);
        if (!page.isNull()) {
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), page);
        }
    } else if (const CFTCoreDoc::ftSide *masterSide = document.getPage(unsigned(number), true)) {
        const CCRenderingView view(QRectF(0.0, 0.0, w, h), 0.0f, &masterSide->components(),
                                   &masterSide->backComponents(), nullptr, false, 0, false, 1.0f,
                                   &drawer);
        // The master page is drawn in document units, so the painter carries the scale: at 0.14 a
        // width of 350 covers 49 pixels.
        painter.scale(scale, scale);
        view.drawRect(&painter);
    }
    // Ended by hand, since the painter would otherwise still be active on the image while it is
    // being returned.
    painter.end();
    return image;
}

} // namespace

CCDocPagesPreviewCatalog::CCDocPagesPreviewCatalog(QWidget *parent)
    : CatalogGridView(parent)
{
    setObjectName(QStringLiteral("pagesPreview"));
    CatalogGridMetrics metrics;
    metrics.cellSize = QSizeF(kCellSide, kCellSide);
    metrics.spacing = QSizeF(kCellSpacing, kCellSpacing);
    metrics.origin = QPointF(0.0, 0.0);
    metrics.columns.fixedColumns = 1;
    metrics.initialColumns = 1;
    setMetrics(metrics);
    // Besides turning dragging off, this call installs the grid options, so the constructor needs
    // it for the External selection mode and the background as well.
    setAllowsDragAndDrop(false);
    setDelegate(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click turns pages but leaves the keyboard with the canvas (Page Up and Down scroll the
    // page just chosen); Tab still reaches the list.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &CatalogGridView::clicked, this,
            [this](int row, Qt::KeyboardModifiers modifiers, const QPointF &) {
                clicked(row, modifiers);
            });
    connect(this, &CatalogGridView::contextMenuRequested, this,
            &CCDocPagesPreviewCatalog::showContextMenu);
    // Runs whatever action the drag ended with, so a cancelled drag is cleaned up as well.
    connect(this, &CatalogGridView::dragFinished, this, [this](Qt::DropAction) { endDrag(); });
}

CCDocPagesPreviewCatalog::~CCDocPagesPreviewCatalog()
{
    // The grid must not keep a pointer to this object while its own part is being destroyed.
    setDelegate(nullptr);
}

void CCDocPagesPreviewCatalog::setHost(PageNavigatorHost *host)
{
    // Set before the rows change, because setRows reads the selection through m_host; with a null
    // host the selection comes out empty.
    m_host = host;
    if (!host) {
        setRows({});
        m_images.clear();
        return;
    }
    loadPages();
}

void CCDocPagesPreviewCatalog::setAllowsDragAndDrop(bool allows)
{
    m_allowsDragAndDrop = allows;
    CatalogGridOptions grid;
    grid.selection = CatalogGridOptions::Selection::External;
    grid.allowsEmptySelection = false;
    grid.dragOut = allows;
    grid.dragActions = Qt::MoveAction | Qt::CopyAction;
    grid.dragThreshold = 10;
    grid.noDragEdge = 5;
    grid.background = kBackground;
    setOptions(grid);
    setAcceptDrops(allows);
    // A scroll area gets its drag events through the viewport, so the viewport has to accept drops
    // too.
    viewport()->setAcceptDrops(allows);
}

bool CCDocPagesPreviewCatalog::masterPageMode() const
{
    return m_host && m_host->masterPageMode();
}

int CCDocPagesPreviewCatalog::totalPages() const
{
    const CFTCoreDoc *document = m_host ? m_host->coreDocument() : nullptr;
    return document ? int(document->getSidesCount(masterPageMode())) : 0;
}

void CCDocPagesPreviewCatalog::loadPages()
{
    // Without a host or document the present rows and pictures are left as they are.
    if (!m_host || !m_host->coreDocument()) {
        return;
    }
    const int total = totalPages();
    std::vector<int> rows(total);
    for (int i = 0; i < total; ++i) {
        rows[i] = i;
    }
    // All pictures are dropped and rendered again on demand. They and the mode are set before
    // setRows, which updates the grid for the new rows.
    m_images.assign(size_t(total), QImage());
    // The mode is fixed together with the rows, so pictures and labels keep to the kind of page
    // that was loaded until the next load, even if the host changes mode in between.
    m_imagesForMaster = masterPageMode();
    setRows(std::move(rows));
}

void CCDocPagesPreviewCatalog::setRows(std::vector<int> rows)
{
    // A new count scrolls to the top; a reload keeps the place the user scrolled to.
    const int scrolled = verticalScrollBar()->value();
    m_rows = std::move(rows);
    setCount(int(m_rows.size()));
    // The scroll bar limits the value to its range, so a list that became shorter ends up at its
    // new bottom.
    verticalScrollBar()->setValue(scrolled);
    // The grid's selection is held in rows, so it has to be worked out anew when rows change.
    updatePageSelection();
}

void CCDocPagesPreviewCatalog::updatePageSelection()
{
    std::vector<int> selected;
    if (m_host) {
        const std::set<int> pages = m_host->selectedPages();
        // Translates page numbers to rows and passes over selected pages that are not in the list.
        // With rows for pages 0, 2, 3 and pages 1 and 3 selected, just row 2 is marked.
        for (int row = 0; row < int(m_rows.size()); ++row) {
            if (pages.count(m_rows[row])) {
                selected.push_back(row);
            }
        }
    }
    setSelectedIndexes(selected);
    viewport()->update();
}

void CCDocPagesPreviewCatalog::updatePageWithNumber(int number)
{
    if (number < 0 || number >= int(m_images.size())) {
        return;
    }
    // The picture is dropped even when the page has no row at the moment, as during a drag, so it
    // is fresh when the page returns.
    m_images[number] = QImage();
    const auto row = std::find(m_rows.begin(), m_rows.end(), number);
    if (row != m_rows.end()) {
        updateCell(int(row - m_rows.begin()));
    }
}

void CCDocPagesPreviewCatalog::scrollToPage(int number)
{
    const auto row = std::find(m_rows.begin(), m_rows.end(), number);
    if (row != m_rows.end()) {
        scrollToIndex(int(row - m_rows.begin()));
    }
}

QImage CCDocPagesPreviewCatalog::thumbnail(int number)
{
    const CFTCoreDoc *document = m_host ? m_host->coreDocument() : nullptr;
    if (!document || number < 0 || number >= int(m_images.size())) {
        return {};
    }
    // Rendered once and then kept until updatePageWithNumber or a reload clears it. A page that
    // cannot be rendered stays null and is tried again at the next request.
    if (m_images[number].isNull()) {
        m_images[number] = renderSide(*document, number, m_imagesForMaster, kImageSide);
    }
    return m_images[number];
}

void CCDocPagesPreviewCatalog::paintCell(QPainter &painter, const Cell &cell)
{
    if (cell.index < 0 || cell.index >= int(m_rows.size())) {
        return;
    }
    const int number = m_rows[cell.index];
    const QRectF frame = cell.rect;
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    painter.fillRect(frame, paletteBackground(kBackground, palette()));

    const QImage image = thumbnail(number);
    // Portrait: the page is taller than wide; its number then sits at the bottom left.
    const bool portrait = !image.isNull() && image.height() > image.width();
    // A square centred across the cell with a margin of 10 above and below. In a 100 by 100 cell
    // it is 80 wide at (10, 10).
    const QRectF square(x + (w - h) / 2.0 + 10.0, y + 10.0, h - 20.0, h - 20.0);
    QRectF imageRect = square;
    if (!image.isNull()) {
        // Short side over long side; the short side of the square's picture is shrunk by it and
        // centred. A 49 by 70 thumbnail gives 0.7, so in an 80 square the page is 56 wide and
        // moves in by 12.
        const double s = double(std::min(image.width(), image.height())) /
                         double(std::max(image.width(), image.height()));
        if (portrait) {
            imageRect.setWidth(square.height() * s);
            imageRect.moveLeft(square.x() + (square.width() - imageRect.width()) / 2.0);
        } else {
            imageRect.setHeight(square.width() * s);
            imageRect.moveTop(square.y() + (square.height() - imageRect.height()) / 2.0);
        }
    }
    if (cell.selected) {
        // The two forms differ in cells that are not square: a portrait page gets the full width
        // of the cell, any other a band as wide as the cell is high.
        const QRectF highlight =
            portrait ? QRectF(x, imageRect.y() - 10.0, w, imageRect.height() + 20.0)
                     : QRectF(imageRect.x() - 10.0, y, imageRect.width() + 20.0, h);
        painter.fillRect(highlight, paletteBackground(kHighlight, palette()));
    }
    if (!image.isNull()) {
        // A soft shadow around the page.
        for (int i = 2; i >= 1; --i) {
            // The outer rectangle has opacity 40 and the inner one 80 on top of it, so the shadow
            // fades outwards. The page is drawn afterwards and covers the middle.
            painter.fillRect(imageRect.adjusted(-i, -i, i, i), QColor(0, 0, 0, 40 * (3 - i)));
        }
        painter.drawImage(imageRect, image);
    }

    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(10.0);
    painter.setFont(font);
    painter.setPen(paletteInk(Qt::black, palette(), QPalette::Text));
    // The portrait box is 20 wide; a longer number runs over its edge, since TextDontClip is set.
    const QRectF label = portrait ? QRectF(x + 3.0, y + h - 20.0, 20.0, 12.0)
                                  : QRectF(x + 10.0, y + h - 15.0, w - 20.0, 12.0);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip,
                     PagesPreviewRules::cellLabel(number, m_imagesForMaster));
}

void CCDocPagesPreviewCatalog::clicked(int row, Qt::KeyboardModifiers modifiers)
{
    if (!m_host || !m_host->coreDocument() || row < 0 || row >= int(m_rows.size())) {
        return;
    }
    const int page = m_rows[row];
    // The rules work on a copy of the host's state and return the new one. The current page is set
    // when it differs, and the complete selection is written last, so that the rules' result is
    // what stands.
    PagesPreviewRules::Selection before{m_host->currentSide(), m_host->selectedPages()};
    const PagesPreviewRules::Selection after = PagesPreviewRules::afterClick(
        before, page, totalPages(), modifiers.testFlag(Qt::ControlModifier),
        modifiers.testFlag(Qt::ShiftModifier), masterPageMode());
    if (after.current != before.current) {
        m_host->setCurrentSide(after.current);
    }
    m_host->setSelectedPages(after.selected);
    updatePageSelection();
    scrollToIndex(row);
}

void CCDocPagesPreviewCatalog::showContextMenu(int row, const QPoint &globalPos)
{
    if (m_host && row >= 0 && row < int(m_rows.size())) {
        const int page = m_rows[row];
        // A menu opened on an unselected page makes it the current and only selected one. On a
        // page already selected the whole selection is kept, so the commands can apply to all of
        // it. Beside the rows the menu opens without touching the selection.
        if (!m_host->selectedPages().count(page)) {
            m_host->setCurrentSide(page);
            m_host->setSelectedPages({page});
            updatePageSelection();
        }
    }
    if (m_contextMenu) {
        m_contextMenu->popup(globalPos);
    }
}

QByteArray CCDocPagesPreviewCatalog::encodePages(const std::vector<int> &pages)
{
    QByteArray data;
    // One decimal number per line, each line ended by a newline; these are page numbers and not
    // rows.
    for (const int page : pages) {
        data += QByteArray::number(page);
        data += '\n';
    }
    return data;
}

std::vector<int> CCDocPagesPreviewCatalog::decodePages(const QByteArray &data)
{
    std::set<int> pages;
    for (const QByteArray &line : data.split('\n')) {
        const QByteArray text = line.trimmed();
        bool ok = false;
        const int page = text.toInt(&ok);
        // Plain decimals only: no sign, no spaces inside.
        if (ok && page >= 0 && !text.startsWith('+')) {
            pages.insert(page);
        }
    }
    return {pages.begin(), pages.end()};
}

QMimeData *CCDocPagesPreviewCatalog::mimeDataForCells(const std::vector<int> &indexes)
{
    if (!m_allowsDragAndDrop || !m_host || !m_host->coreDocument()) {
        return nullptr;
    }
    std::vector<int> pages;
    for (const int row : indexes) {
        if (row >= 0 && row < int(m_rows.size())) {
            pages.push_back(m_rows[row]);
        }
    }
    // The order is needed later: dragEnterEvent searches m_movedPages with binary_search, which
    // works on sorted data alone.
    std::sort(pages.begin(), pages.end());
    if (pages.empty()) {
        return nullptr;
    }
    // From here the drag is on record, both in this list and in the shared source; endDrag clears
    // the two again.
    m_movedPages = pages;
    dragSource() = this;
    auto *data = new QMimeData;
    data->setData(kMimeType, encodePages(pages));
    return data;
}

QPixmap CCDocPagesPreviewCatalog::dragPixmap(const std::vector<int> &indexes)
{
    if (indexes.empty() || indexes.front() >= int(m_rows.size())) {
        return {};
    }
    const QImage image = thumbnail(m_rows[indexes.front()]);
    if (image.isNull()) {
        return {};
    }
    QPixmap pixmap(78, 78);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(0.65);
    // The preview shows the first of the dragged pages, even when there are several.
    const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(kImageSide, kImageSide),
                                                      Qt::KeepAspectRatio);
    // Starts one point before the page and is two points larger, which leaves a dark rim one point
    // wide around it.
    painter.fillRect(QRectF(QPointF(4, 4), fitted + QSizeF(2, 2)), QColor(0, 0, 0, 60));
    painter.drawImage(QRectF(QPointF(5, 5), fitted), image);
    return pixmap;
}

void CCDocPagesPreviewCatalog::endDrag()
{
    // Read before the flags are cleared. It is still true when the drag ends while the pages are
    // out of the list; after a leave or a drop on this list they are already back and no second
    // reload is needed.
    const bool restore = m_movedRowsRemoved;
    m_movedPages.clear();
    m_movedRowsRemoved = false;
    m_isDragNDrop = false;
    m_destination = -1;
    if (dragSource() == this) {
        dragSource() = nullptr;
    }
    if (restore) {
        loadPages();
    }
    viewport()->update();
}

void CCDocPagesPreviewCatalog::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_allowsDragAndDrop || !m_host || !m_host->coreDocument() ||
        !event->mimeData()->hasFormat(kMimeType) || !dragSource()) {
        event->ignore();
        return;
    }
    // The flag keeps the rows from being taken out twice in the same visit.
    if (dragSource() == this && !m_movedPages.empty() && !m_movedRowsRemoved) {
        // The list shows its own dragged pages taken out.
        std::vector<int> rows;
        for (const int page : m_rows) {
            if (!std::binary_search(m_movedPages.begin(), m_movedPages.end(), page)) {
                rows.push_back(page);
            }
        }
        m_movedRowsRemoved = true;
        setRows(std::move(rows));
    }
    m_isDragNDrop = true;
    // Worked out after the removal, so the destination counts the remaining pages. With pages 0 to
    // 4 and 1 and 2 dragged, the rows are 0, 3, 4 and destination 1 means before page 3.
    m_destination = destinationAt(event->position().y());
    event->setDropAction(dragSource() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    viewport()->update();
}

void CCDocPagesPreviewCatalog::dragMoveEvent(QDragMoveEvent *event)
{
    // The flag is unset when the enter event was refused, so moves are refused as well.
    if (!m_isDragNDrop) {
        event->ignore();
        return;
    }
    const int destination = destinationAt(event->position().y());
    // The mouse moves far more often than the destination changes, so the list is repainted just
    // for a change.
    if (destination != m_destination) {
        m_destination = destination;
        viewport()->update();
    }
    event->setDropAction(dragSource() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

int CCDocPagesPreviewCatalog::destinationAt(double y) const
{
    std::vector<double> middles;
    middles.reserve(m_rows.size());
    for (int row = 0; row < int(m_rows.size()); ++row) {
        // Middles are in viewport coordinates, like the mouse position, so scrolling is already
        // accounted for.
        middles.push_back(viewportRect(row).center().y());
    }
    return PagesPreviewRules::dropDestination(middles, y);
}

void CCDocPagesPreviewCatalog::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    // The pages return to the list while the mouse is outside. m_movedPages is kept, because the
    // drag goes on and a new entry has to take them out again.
    const bool restore = m_movedRowsRemoved;
    m_movedRowsRemoved = false;
    m_isDragNDrop = false;
    m_destination = -1;
    if (restore) {
        loadPages();
    }
    viewport()->update();
}

void CCDocPagesPreviewCatalog::dropEvent(QDropEvent *event)
{
    CCDocPagesPreviewCatalog *source = dragSource();
    // An unset destination of -1 becomes 0, the top of the list.
    const int destination = std::max(0, m_destination);
    if (!m_isDragNDrop || !m_host || !source || !event->mimeData()->hasFormat(kMimeType)) {
        event->ignore();
    } else if (source == this) {
        // A copy, so that the host's work does not depend on the member, which endDrag clears.
        const std::vector<int> pages = m_movedPages;
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_movedRowsRemoved = false;
        m_host->movePages(pages, destination);
    } else if (PageNavigatorHost *sourceHost = source->host();
               sourceHost && sourceHost->coreDocument() && m_host->coreDocument()) {
        // For a drop from another list the numbers come from the mime data and refer to the
        // source's document, which is why that document is passed along with them.
        const std::vector<int> pages = decodePages(event->mimeData()->data(kMimeType));
        event->setDropAction(Qt::CopyAction);
        event->accept();
        m_host->copyPages(*sourceHost->coreDocument(), pages, destination);
    } else {
        event->ignore();
    }
    // Every drop ends the drag state; the list shows the document as it is now.
    m_movedRowsRemoved = false;
    m_isDragNDrop = false;
    m_destination = -1;
    loadPages();
    viewport()->update();
}

QRectF CCDocPagesPreviewCatalog::dropMarkerRect() const
{
    if (!m_isDragNDrop || m_destination < 0) {
        return {};
    }
    const int rows = int(m_rows.size());
    if (rows == 0) {
        // An empty list has no cell to measure, so the marker lies across the top of the viewport.
        return QRectF(3.0, 0.0, viewport()->width() - 6.0, 3.0);
    }
    // Past the last page the marker lies inside the bottom edge of the last cell. With three rows,
    // destinations 0 to 2 mark the top of a row and 3 the end.
    if (m_destination >= rows) {
        const QRectF last = viewportRect(rows - 1);
        return QRectF(last.left() + 3.0, last.bottom() - 3.0, last.width() - 6.0, 3.0);
    }
    const QRectF cell = viewportRect(m_destination);
    // Between two pages the marker starts in the gap above the cell; the first row has no page
    // above it and takes the marker inside its top edge.
    const double top = m_destination == 0 ? cell.top() : cell.top() - kCellSpacing;
    return QRectF(cell.left() + 3.0, top, cell.width() - 6.0, 3.0);
}

void CCDocPagesPreviewCatalog::paintEvent(QPaintEvent *event)
{
    // The cells are painted first, so that the marker lies over them.
    CatalogGridView::paintEvent(event);
    const QRectF marker = dropMarkerRect();
    if (!marker.isEmpty()) {
        QPainter painter(viewport());
        painter.fillRect(marker, paletteBackground(kDropMarker, palette()));
    }
}

} // namespace lw
