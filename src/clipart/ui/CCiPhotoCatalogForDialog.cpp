/*
 * Shows the photos of chosen albums as a grid of captioned thumbnails and turns the selected cells
 * into photo records or keys. The listing lives in m_grid, while the base view knows only a cell
 * count and the selected indexes, so the count has to be set again whenever the listing changes.
 * Images are read during painting and cached by cell index, which ties the cache to the current
 * listing.
 */
#include "CCiPhotoCatalogForDialog.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace lw {

namespace {

// `size` scaled to fit inside `box`, proportions kept.
QSizeF fittedInside(const QSizeF &size, const QSizeF &box)
{
    // An empty size would divide by zero below; the empty result draws nothing.
    if (size.isEmpty()) {
        return {};
    }
    // The smaller ratio wins so that both sides fit. For 4000 × 3000 in 142 × 140 the ratios are
    // 0.0355 and about 0.0467, giving 142 × 106.5. A factor above 1 enlarges: 100 × 50 becomes 142
    // × 71.
    const qreal factor = std::min(box.width() / size.width(), box.height() / size.height());
    return size * factor;
}

} // namespace

CCiPhotoCatalogForDialog::CCiPhotoCatalogForDialog(const PhotoLibrarySource *source,
                                                   QWidget *parent)
    : CatalogGridView(parent), m_grid(source)
{
    setMetrics(photoMetrics());
    CatalogGridOptions options;
    options.selection = CatalogGridOptions::Selection::Multiple;
    options.allowsEmptySelection = true;
    options.rubberBand = true;
    options.background = QColor::fromRgbF(0.85, 0.85, 0.85);
    setOptions(options);
    setDelegate(this);
}

CatalogGridMetrics CCiPhotoCatalogForDialog::photoMetrics()
{
    CatalogGridMetrics metrics;
    metrics.cellSize = QSizeF(150.0, 168.0);
    metrics.spacing = QSizeF(16.0, 8.0);
    metrics.origin = QPointF(32.0, 16.0);
    metrics.trailing = QSizeF(0.0, 16.0);
    metrics.columns.widthInset = 32.0;
    metrics.columns.growFraction = 1.0 / 3.0;
    metrics.columns.shrinkFraction = 2.0 / 3.0;
    metrics.columns.follow = CatalogColumnRule::Follow::Always;
    metrics.initialColumns = 3;
    return metrics;
}

// The old content is cleared first because cached thumbnails are keyed by index and would
// otherwise appear on the new album's cells. The count is set last, once the new listing can
// answer for its indexes.
void CCiPhotoCatalogForDialog::changeAlbum(const std::vector<int> &albumIndexes,
                                           const QString &filter, bool videosOnly)
{
    clearMatrix();
    m_grid.changeAlbum(albumIndexes, filter, videosOnly);
    setCount(m_grid.numberOfImages());
}

void CCiPhotoCatalogForDialog::clearMatrix()
{
    m_grid.clear();
    m_thumbnails.clear();
    setCount(0);
}

PhotoLibraryGrid::Records CCiPhotoCatalogForDialog::getImageNames() const
{
    return m_grid.getImageNames(selectedIndexes());
}

PhotoLibraryGrid::Records CCiPhotoCatalogForDialog::getImagesDictionary() const
{
    return m_grid.getImagesDictionary(selectedIndexes());
}

QStringList CCiPhotoCatalogForDialog::selectedImageKeys() const
{
    return m_grid.selectedImageKeys(selectedIndexes());
}

int CCiPhotoCatalogForDialog::selectedPhotoCount() const
{
    return int(m_grid.selectedImageKeys(selectedIndexes()).size());
}

// An index outside the listing gives an empty string, so the entry lookup stays within bounds.
QString CCiPhotoCatalogForDialog::toolTip(int index) const
{
    return index >= 0 && index < m_grid.numberOfImages() ? m_grid.entries().at(index).caption
                                                          : QString();
}

void CCiPhotoCatalogForDialog::paintCell(QPainter &painter, const Cell &cell)
{
    if (cell.index < 0 || cell.index >= m_grid.numberOfImages()) {
        return;
    }
    const PhotoLibraryGrid::Entry &entry = m_grid.entries().at(cell.index);
    const QRectF frame = cell.rect;
    painter.save();
    if (cell.selected || cell.highlighted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(cell.selected ? QColor(120, 150, 210) : QColor(170, 185, 215));
        painter.drawRoundedRect(frame, 6, 6);
    }
    // The picture area leaves 4 points at the left, right and top and 24 at the bottom for the
    // caption. A 150 × 168 cell gives 142 × 140.
    const QRectF area(frame.x() + 4, frame.y() + 4, frame.width() - 8, frame.height() - 28);
    auto found = m_thumbnails.find(cell.index);
    if (found == m_thumbnails.end()) {
        QImage image;
        if (!entry.thumbnail.isEmpty()) {
            QImageReader reader(entry.thumbnail);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Only larger images are scaled while decoding, which keeps the cached copies small;
            // smaller ones are read at their own size and enlarged when drawn.
            if (size.isValid() && (size.width() > area.width() || size.height() > area.height())) {
                reader.setScaledSize(fittedInside(QSizeF(size), area.size()).toSize());
            }
            image = reader.read();
        }
        // A failed read is stored too, as a null image, so the file is not tried again on each
        // repaint. The entry stays until clearMatrix.
        found = m_thumbnails.insert(cell.index, image);
    }
    if (!found->isNull()) {
        // Fitted again from the decoded image, since the automatic transform may have swapped its
        // width and height after the scaled size was chosen.
        const QSizeF shown = fittedInside(QSizeF(found->size()), area.size());
        painter.drawImage(QRectF(area.center() - QPointF(shown.width() / 2, shown.height() / 2),
                                 shown),
                          *found);
    }
    const QFontMetricsF metrics(painter.font());
    const QString caption = metrics.elidedText(entry.caption, Qt::ElideRight, frame.width() - 8);
    painter.setPen(cell.selected ? Qt::white : Qt::black);
    painter.drawText(QRectF(frame.x() + 4, frame.bottom() - 22, frame.width() - 8, 20),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.restore();
}

} // namespace lw
