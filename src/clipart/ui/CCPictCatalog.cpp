/*
 * Shows pictures as captioned cells and loads their thumbnails on a thread pool when the cells are
 * painted. changeBySearch turns items into Picture records; painting a cell without a thumbnail
 * asks the scheduler for one, startLoad runs the loader on a worker, and loadEnded stores the
 * image back on the GUI thread. In web page mode the cells begin as placeholders and setWebResult
 * fills them instead. Pictures, thumbnails and failed cells are all kept by cell index, so new
 * contents must replace them together.
 */
#include "CCPictCatalog.h"

#include "CCEnvironment.h"
#include "CDDPictureImage.h"
#include "Pasteboard.h"
#include "Strings.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Begins a reference that is a full path instead of a name in the clip-art folder.
const QString kPrefixFile = QStringLiteral("PREFIX_FILE");
// Upper limit in pixels for either side of a kept thumbnail: a 400 by 300 picture is stored as 100
// by 75.
constexpr int kThumbnailSide = 100;
// The image text that carries the pixel size of the file a thumbnail was made from.
const QString kPixelSizeKey = QStringLiteral("lwPixelSize");

// Compares cleaned paths as text, so ".." parts are folded first and links are not followed. The
// added slash keeps "/artwork/a.png" from passing as a file inside "/art".
bool isInsideFolder(const QString &folder, const QString &path)
{
    const QString base = QDir::cleanPath(folder);
    return !base.isEmpty() && QDir::cleanPath(path).startsWith(base + QLatin1Char('/'));
}

} // namespace

CCPictCatalog::CCPictCatalog(QWidget *parent)
    : CatalogGridView(parent), m_scheduler(ThumbnailLoadScheduler::kDefaultCap),
      m_loader(&CCPictCatalog::loadThumbnail)
{
    setObjectName(QStringLiteral("pictCatalog"));
    setMetrics(pictureMetrics());
    CatalogGridOptions options;
    options.selection = CatalogGridOptions::Selection::Single;
    options.allowsEmptySelection = false;
    options.dragOut = true;
    options.background = QColor(214, 221, 229);
    setOptions(options);
    setDelegate(this);
    // The pool has as many threads as the scheduler's cap, so the two limits agree.
    m_pool.setMaxThreadCount(m_scheduler.cap());
    m_scheduler.setStarter([this](int cell, quint64 ticket, const auto &cancel) {
        startLoad(cell, ticket, cancel);
    });
    connect(this, &CatalogGridView::clicked, this,
            [this](int index, Qt::KeyboardModifiers, const QPointF &) {
                emit pictureClicked(index);
            });
}

// Queued loads are dropped and running ones waited for, because their code still uses this object.
// Results already posted to it are discarded by Qt when the object goes. The delegate is cleared
// because the base class outlives this part of the object.
CCPictCatalog::~CCPictCatalog()
{
    m_scheduler.reset();
    m_pool.clear();
    m_pool.waitForDone();
    setDelegate(nullptr);
}

CatalogGridMetrics CCPictCatalog::pictureMetrics()
{
    CatalogGridMetrics metrics;
    metrics.cellSize = QSizeF(74.0, 90.0);
    metrics.spacing = QSizeF(3.0, 3.0);
    metrics.origin = QPointF(2.5, 2.5);
    metrics.columns.growFraction = 0.5;
    metrics.columns.shrinkFraction = 0.4;
    metrics.columns.follow = CatalogColumnRule::Follow::WhileLive;
    metrics.initialColumns = 2;
    return metrics;
}

// Runs on a pool thread, so it works only on the Picture it is given and on QImage, not on widgets
// or QPixmap. A ready thumbnail is tried first; if it is absent or unreadable, the picture file
// itself is decoded. A null result means that both failed.
QImage CCPictCatalog::loadThumbnail(const Picture &picture)
{
    QImage image;
    if (!picture.thumbnail.isEmpty() && QFileInfo::exists(picture.thumbnail)) {
        QImageReader reader(picture.thumbnail);
        image = reader.read();
    }
    if (image.isNull()) {
        if (const auto full = CDDPictureImage::fromFile(picture.path)) {
            image = full->bitmap();
            // A thumbnail made from the file: its tool tip gives the file's pixel size.
            const QSize pixels = QImageReader(picture.path).size();
            // The reader takes the size from the file; a format that reports none falls back to
            // the size of the decoded bitmap.
            const QSize size = pixels.isValid() ? pixels : image.size();
            image.setText(kPixelSizeKey,
                          QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        }
    }
    if (image.isNull()) {
        qWarning().noquote()
            << QStringLiteral("No ClipArt image reference '%1' found").arg(picture.reference);
        return {};
    }
    if (image.width() > kThumbnailSide || image.height() > kThumbnailSide) {
        // The pixel size is read before scaling and written back afterwards, so the tool tip shows
        // 4000x3000 and not 100x75. It is empty for a ready thumbnail. Smaller images are not
        // enlarged.
        const QString pixels = image.text(kPixelSizeKey);
        image = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
        image.setText(kPixelSizeKey, pixels);
    }
    return image;
}

void CCPictCatalog::prepareWebPage()
{
    // The new contents reuse the same cell numbers, so loads and thumbnails of the old ones must
    // not carry over.
    m_scheduler.reset();
    m_thumbnails.clear();
    m_unloadable.clear();
    m_pictures.clear();
    m_webPage = true;
    Picture placeholder;
    // The web mark keeps paintCell from asking for a file load, and the empty reference keeps the
    // cell from being dragged or placed.
    placeholder.web = true;
    for (int i = 0; i < kWebPageSize; ++i) {
        m_pictures.push_back(placeholder);
    }
    setCount(kWebPageSize);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// Fills one placeholder; a result that comes after the page was trimmed or replaced is ignored. If
// the bytes do not decode, the cell keeps its dashed frame but still gets its caption and tool
// tip, and thumbnailArrived is sent all the same.
void CCPictCatalog::setWebResult(int position, const QByteArray &thumbnailData,
                                 const QString &reference, const QString &hint,
                                 const QString &toolTip)
{
    if (!m_webPage || position < 0 || position >= m_pictures.size()) {
        return;
    }
    Picture &picture = m_pictures[position];
    picture.reference = reference;
    picture.name = reference;
    picture.hint = hint;
    picture.toolTip = toolTip;
    // Bytes from the web: decoded within the image limits, never trusted for their size.
    QImage image = CDDPictureImage::decodeBitmap(thumbnailData);
    if (!image.isNull()) {
        if (image.width() > kThumbnailSide || image.height() > kThumbnailSide) {
            image = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        }
        m_thumbnails.insert(position, image);
    }
    updateCell(position);
    emit thumbnailArrived(position);
}

// Only ever shortens the page; a count equal to or above the present size changes nothing.
void CCPictCatalog::trimWebPage(int count)
{
    if (!m_webPage || count < 0 || count >= m_pictures.size()) {
        return;
    }
    m_pictures.resize(count);
    // Thumbnails of removed cells go too, so that m_thumbnails holds no index beyond the pictures.
    // erase returns the next entry, which keeps the loop valid.
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
        it = it.key() >= count ? m_thumbnails.erase(it) : std::next(it);
    }
    setCount(count);
    viewport()->update();
}

// Replaces the whole contents. Items with no name, outside the folder or without a file are
// skipped, so a cell index need not equal the item's place in the list. With an empty folder the
// name itself is used as the path.
void CCPictCatalog::changeBySearch(const QList<QVariantMap> &items, const QString &folder)
{
    m_webPage = false;
    m_scheduler.reset();
    m_thumbnails.clear();
    m_unloadable.clear();
    m_pictures.clear();
    const QString clipArt = CCEnvironment::clipArtPath();
    const bool inClipArt = !folder.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(clipArt);
    const QString thumbnails = CCEnvironment::thumbClipArtPath();
    for (const QVariantMap &item : items) {
        Picture picture;
        picture.name = item.value(QStringLiteral("name")).toString();
        if (picture.name.isEmpty()) {
            continue;
        }
        picture.path = folder.isEmpty() ? picture.name : QDir(folder).filePath(picture.name);
        // Names come from index files: nothing may lead outside the folder.
        if (!folder.isEmpty() && !isInsideFolder(folder, picture.path)) {
            qWarning().noquote() << QStringLiteral("Picture '%1' lies outside its folder")
                                        .arg(picture.name);
            continue;
        }
        if (!QFileInfo(picture.path).isFile()) {
            continue;
        }
        // Clip art is known by its name relative to the clip-art folder; a picture from elsewhere
        // needs its full path, marked by the prefix.
        picture.reference = inClipArt ? picture.name : kPrefixFile + picture.path;
        if (inClipArt && !thumbnails.isEmpty()) {
            // The thumbnail folder mirrors the clip-art folder: "animals/cat.pdf" gives
            // "animals/cat.jpg". For a file at the top, path() is ".", which is left out. Whether
            // the thumbnail exists is checked only when it is loaded.
            const QFileInfo info(picture.name);
            const QString stem = info.path() == QLatin1String(".")
                                     ? info.completeBaseName()
                                     : info.path() + QLatin1Char('/') + info.completeBaseName();
            picture.thumbnail = QDir(thumbnails).filePath(stem + QStringLiteral(".jpg"));
        }
        if (picture.thumbnail.isEmpty()) {
            // A photo library names its own ready thumbnail.
            picture.thumbnail = item.value(QStringLiteral("thumbnail")).toString();
        }
        picture.hint = item.value(QStringLiteral("hint")).toString();
        if (picture.hint.isEmpty()) {
            picture.hint = QFileInfo(picture.name).completeBaseName();
        }
        m_pictures.push_back(picture);
    }
    setCount(int(m_pictures.size()));
    // Needs the new count, because the visible cells are taken from the layout.
    updateVisible();
    viewport()->update();
}

void CCPictCatalog::scrollContentsBy(int dx, int dy)
{
    CatalogGridView::scrollContentsBy(dx, dy);
    updateVisible();
}

void CCPictCatalog::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the visible cells are worked out after it has handled the
    // new size.
    CatalogGridView::resizeEvent(event);
    updateVisible();
}

// Works in content coordinates: scrolled down by 180 in a viewport 160 by 300, it covers y from
// 180 to 480. The scheduler receives the cells that meet this area.
void CCPictCatalog::updateVisible()
{
    const QRectF inView(QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()),
                        QSizeF(viewport()->size()));
    QSet<int> cells;
    for (int index : layout().indexesMeeting(inView)) {
        cells.insert(index);
    }
    m_scheduler.setVisible(cells);
}

void CCPictCatalog::startLoad(int cell, quint64 ticket,
                              const ThumbnailLoadScheduler::CancelFlag &cancel)
{
    // The ticket has to be ended even when the cell no longer exists, so this goes through
    // loadEnded as well.
    if (cell < 0 || cell >= m_pictures.size()) {
        loadEnded(ticket, cell, {});
        return;
    }
    // The worker gets copies, because m_pictures may be refilled on the GUI thread while the load
    // runs.
    const Picture picture = m_pictures.at(cell);
    const Loader loader = m_loader;
    m_pool.start([this, picture, loader, cancel, ticket, cell] {
        QImage image;
        bool tried = false;
        // The cancel flag is read once, before the work; a load already begun runs to its end.
        if (!cancel->load() && loader) {
            image = loader(picture);
            tried = true;
        }
        // A cancelled load was not tried and so is not a failure: the cell gets no badge and can
        // be requested again.
        const bool failed = tried && image.isNull();
        // The pool ends before this grid goes (destructor), so `this` is alive here.
        QMetaObject::invokeMethod(
            this, [this, ticket, cell, image, failed] { loadEnded(ticket, cell, image, failed); },
            Qt::QueuedConnection);
    });
}

// Runs on the GUI thread, where the maps may be changed without a lock. A null image that did not
// fail comes from a cancelled load or a cell out of range and leaves the cell as it is.
void CCPictCatalog::loadEnded(quint64 ticket, int cell, const QImage &image, bool failed)
{
    // The ticket is checked before the cell number is used, since that number may belong to
    // another picture by now.
    if (!m_scheduler.finished(ticket)) {
        return;
    }
    if (!image.isNull()) {
        m_thumbnails.insert(cell, image);
        updateCell(cell);
        emit thumbnailArrived(cell);
    } else if (failed && cell >= 0 && cell < m_pictures.size()) {
        // Missing or unreadable: the badge says so, and the cell is not asked again until
        // the grid is filled anew.
        m_unloadable.insert(cell);
        updateCell(cell);
    }
}

void CCPictCatalog::paintCell(QPainter &painter, const Cell &cell)
{
    if (cell.index < 0 || cell.index >= m_pictures.size()) {
        return;
    }
    const QRectF frame = cell.rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(170, 178, 190));
    painter.setBrush(cell.selected ? QColor(170, 190, 225)
                                   : (cell.highlighted ? QColor(200, 210, 230) : Qt::white));
    // The half-unit inset keeps the one-unit outline inside the cell.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // A cell of 74 by 90 leaves 64 by 67 for the picture, with the caption below it.
    const QRectF area(std::ceil(frame.x() + 5), frame.y() + 5, frame.width() - 10,
                      frame.height() - 23);
    const auto found = m_thumbnails.constFind(cell.index);
    if (found != m_thumbnails.constEnd()) {
        // A 100 by 75 thumbnail is drawn at 64 by 48, while one of 40 by 30 fits and keeps its own
        // size.
        const QSizeF size = QSizeF(found->size()).scaled(area.size(), Qt::KeepAspectRatio);
        const QSizeF shown = found->width() <= area.width() && found->height() <= area.height()
                                 ? QSizeF(found->size())
                                 : size;
        const QRectF target(area.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        painter.drawImage(target, *found);
    } else if (m_unloadable.contains(cell.index)) {
        drawMissingFileBadge(painter, area);
    } else {
        // Placeholder until the picture arrives.
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(6, 6, -6, -6));
        // Web cells get their pictures from the search, never from a file.
        if (!m_pictures.at(cell.index).web) {
            // Loads start from painting, so a cell that is never painted is not requested here.
            m_scheduler.request(cell.index);
        }
    }
    // Caption: centred when it fits, else from 3 points in, cut at its end.
    QFont font = painter.font();
    font.setPointSizeF(8.0);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF line(frame.x() + 3, frame.bottom() - 15, frame.width() - 6, 15);
    const QFontMetricsF metrics(font);
    const QString text = metrics.elidedText(m_pictures.at(cell.index).hint, Qt::ElideRight,
                                            line.width());
    painter.drawText(line, Qt::AlignVCenter | (metrics.horizontalAdvance(text) < line.width()
                                                   ? Qt::AlignHCenter
                                                   : Qt::AlignLeft),
                     text);
    painter.restore();
}

// A web cell shows the text that came with its result. For files the tip is the hint, the file
// name and, if known, the pixel size.
QString CCPictCatalog::toolTip(int index) const
{
    if (index < 0 || index >= m_pictures.size()) {
        return {};
    }
    const Picture &picture = m_pictures.at(index);
    if (picture.web) {
        return picture.toolTip;
    }
    QString tip = picture.hint + QLatin1Char('\n') + QFileInfo(picture.path).fileName();
    // Before the thumbnail arrives this is a null image with no text, so the size line is left
    // out.
    const QString pixels = m_thumbnails.value(index).text(kPixelSizeKey);
    if (!pixels.isEmpty()) {
        tip += QLatin1Char('\n') + Strings::cc(QStringLiteral("%1 pixels")).arg(pixels);
    }
    return tip;
}

// In an area of 64 by 67 the disc is 28 wide, the pen about 3.1 and the cross 11.2 across; a
// narrower area shrinks them, but the pen stays at least 2.
void CCPictCatalog::drawMissingFileBadge(QPainter &painter, const QRectF &area)
{
    // A red disc with a white cross, centred and upright.
    const double side = std::min({area.width(), area.height(), 28.0});
    QRectF disc(0, 0, side, side);
    disc.moveCenter(area.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(disc);
    painter.setPen(QPen(Qt::white, std::max(2.0, side / 9), Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = disc.adjusted(side * 0.3, side * 0.3, -side * 0.3, -side * 0.3);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

// Only the first cell is dragged, which matches the single selection set in the constructor.
QMimeData *CCPictCatalog::mimeDataForCells(const std::vector<int> &indexes)
{
    if (indexes.empty() || indexes.front() < 0 || indexes.front() >= m_pictures.size()) {
        return nullptr;
    }
    return dragData(indexes.front());
}

// Returns a new object that the caller owns, or null when there is nothing to drag. A smart shape
// carries its design object alone; other pictures carry a file address or a reference, plus a PNG
// when the thumbnail is there.
QMimeData *CCPictCatalog::dragData(int index)
{
    if (index < 0 || index >= m_pictures.size()) {
        return nullptr;
    }
    const Picture &picture = m_pictures.at(index);
    if (picture.web && picture.reference.isEmpty()) {
        return nullptr; // a placeholder
    }
    auto *data = new QMimeData;
    if (m_action == QLatin1String("replaceBasicShape:")) {
        // A smart shape goes as a ready design object.
        const QByteArray shape = m_shapeDataMaker ? m_shapeDataMaker(picture.name) : QByteArray();
        if (shape.isEmpty()) {
            // Nothing has taken over the object yet, so it is freed here.
            delete data;
            return nullptr;
        }
        data->setData(Pasteboard::kObjectsType, shape);
        return data;
    }
    // A web result goes by its reference: the drop target downloads the full picture.
    if (picture.web) {
        data->setData(Pasteboard::kNamedImageType, picture.reference.toUtf8());
    } else {
        // The file itself, so a drop keeps a PDF as vector graphics; the catalog name beside it.
        data->setUrls({QUrl::fromLocalFile(picture.path)});
    }
    // A reference with the file prefix is a path, not a catalog name, and the file address already
    // covers it.
    if (!picture.web && !picture.reference.startsWith(kPrefixFile)) {
        data->setData(Pasteboard::kNamedImageType, picture.reference.toUtf8());
    }
    // A bitmap form too, so that any image drop target takes it.
    const QImage thumbnail = m_thumbnails.value(index);
    // This is the thumbnail, at most 100 pixels a side, not the full picture. Without one the drag
    // goes ahead with the other forms.
    if (!thumbnail.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        thumbnail.save(&buffer, "PNG");
        data->setData(Pasteboard::kPngType, png);
    }
    return data;
}

// Half-transparent picture of the first cell, or a null pixmap while its thumbnail is missing.
QPixmap CCPictCatalog::dragPixmap(const std::vector<int> &indexes)
{
    if (indexes.empty()) {
        return {};
    }
    const QImage thumbnail = m_thumbnails.value(indexes.front());
    if (thumbnail.isNull()) {
        return {};
    }
    QPixmap pixmap(thumbnail.size());
    // A new QPixmap has undefined contents, so it is cleared before the half-opaque drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(0.5);
    painter.drawImage(0, 0, thumbnail);
    return pixmap;
}

} // namespace lw
