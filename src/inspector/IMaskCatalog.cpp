/*
 * Lists mask files with their thumbnails in a fixed grid and hands out the chosen one at full
 * size. reload fills the cells, and painting, hit testing and tool tips share one index order
 * through cellRect and cellAt. A click selects and then signals, while selection by the program
 * stays silent. Full-size masks are read on demand and kept in ImageRegistry under a prefixed
 * name, apart from the thumbnails, which use the bare path.
 */
#include "IMaskCatalog.h"

#include "CCEnvironment.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "ImageRegistry.h"
#include "IImageView.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace lw {

IMaskCatalog::IMaskCatalog(QWidget *parent)
    : IMaskCatalog(CCEnvironment::maskPath(), CCEnvironment::thumbMaskPath(), parent)
{
}

IMaskCatalog::IMaskCatalog(const QString &maskPath, const QString &thumbPath, QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    reload(maskPath, thumbPath);
}

void IMaskCatalog::reload(const QString &maskPath, const QString &thumbPath)
{
    m_maskPath = maskPath;
    // The selection is an index into the cells, so both are reset together; nobody is signalled.
    m_cells.clear();
    m_selected = -1;
    QStringList files;
    if (!maskPath.isEmpty()) {
        QDirIterator it(maskPath, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir(maskPath).relativeFilePath(it.next());
        }
    }
    files.sort(); // the same order on every file system
    QStringList readable;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // Both sides of the suffix comparison are lower case, so "A.PNG" matches "png".
        readable << QString::fromLatin1(format).toLower();
    }
    for (const QString &name : std::as_const(files)) {
        const QFileInfo info(name);
        if (!readable.contains(info.suffix().toLower())) {
            continue;
        }
        QImage thumb = ImageRegistry::image(name);
        if (thumb.isNull()) {
            // The thumbnail mirrors the mask's subfolder: "a/b.v2.png" looks for "a/b.v2.jpg"
            // below thumbPath, since completeBaseName cuts off the last suffix alone.
            const QString thumbFile = QDir(thumbPath).filePath(
                QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".jpg")));
            if (!QFileInfo(thumbFile).isFile() || !thumb.load(thumbFile)) {
                continue; // no thumbnail: the mask is left out
            }
            ImageRegistry::setImage(name, thumb);
        }
        m_cells.push_back({name, info.completeBaseName(), thumb});
    }
    // An empty catalog still takes one row, 198 by 65.
    const QSize size(kColumns * kCellWidth, std::max(1, rowCount()) * kCellHeight);
    setMinimumSize(size);
    updateGeometry();
    update();
}

QString IMaskCatalog::cellName(int index) const
{
    return index >= 0 && index < count() ? m_cells[size_t(index)].name : QString();
}

QString IMaskCatalog::cellToolTip(int index) const
{
    return index >= 0 && index < count() ? m_cells[size_t(index)].toolTip : QString();
}

QRect IMaskCatalog::cellRect(int index) const
{
    // Cell 4 lies in column 1 of row 1, so its corner is at 66, 65.
    return {(index % kColumns) * kCellWidth, (index / kColumns) * kCellHeight, kCellWidth,
            kCellHeight};
}

int IMaskCatalog::cellAt(const QPoint &pos) const
{
    // Negative positions must go before the division, which rounds toward zero and would put x -10
    // into column 0.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= kColumns * kCellWidth) {
        return -1;
    }
    const int index = (pos.y() / kCellHeight) * kColumns + pos.x() / kCellWidth;
    return index < count() ? index : -1;
}

void IMaskCatalog::selectIndex(int index)
{
    // An index out of range counts as -1, so it clears the selection.
    const int next = index >= 0 && index < count() ? index : -1;
    if (next != m_selected) {
        m_selected = next;
        update();
    }
}

bool IMaskCatalog::setMaskImage(const QImage &image)
{
    // Cleared first, so that a false answer leaves nothing chosen.
    clearSelection();
    if (image.isNull()) {
        return false;
    }
    QString name = imageName(image);
    if (name.startsWith(CDDPicture::kPrefixFullSize)) {
        name = name.mid(CDDPicture::kPrefixFullSize.size());
    }
    for (int i = 0; i < count(); ++i) {
        if (m_cells[size_t(i)].name == name) {
            selectIndex(i);
            return true;
        }
    }
    return false;
}

QImage IMaskCatalog::maskImage() const
{
    const QString name = cellName(m_selected);
    if (name.isEmpty()) {
        return {};
    }
    const QString registered = CDDPicture::kPrefixFullSize + name;
    QImage image = ImageRegistry::image(registered);
    if (image.isNull()) {
        QImageReader reader(QDir(m_maskPath).filePath(name));
        image = reader.read();
        if (image.isNull()) {
            qWarning("Can't load mask image '%s'", qPrintable(name));
            return {};
        }
        // Converted before it is registered: a mask found in the registry is used as it is and
        // must not be converted a second time.
        CDDPictureImage::convertMaskImage(image);
        ImageRegistry::setImage(registered, image);
    }
    // Done for a registered and a freshly read mask alike; setMaskImage strips this same prefix to
    // find the cell again.
    setImageName(image, registered);
    return image;
}

QSize IMaskCatalog::sizeHint() const
{
    return {kColumns * kCellWidth, std::max(1, rowCount()) * kCellHeight};
}

void IMaskCatalog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < count(); ++i) {
        const QRect cell = cellRect(i);
        const QRect bezel = cell.adjusted(3, 3, -3, -3);
        p.fillRect(bezel, palette().base());
        p.setPen(palette().mid().color());
        // One pixel less each way, because a one pixel pen draws beyond the rectangle's right and
        // bottom edge.
        p.drawRect(bezel.adjusted(0, 0, -1, -1));
        const QImage &thumb = m_cells[size_t(i)].thumbnail;
        const QRect inner = bezel.adjusted(2, 2, -2, -2);
        p.setOpacity(isEnabled() ? 1.0 : 0.35);
        p.drawImage(inner, thumb); // scaled to fill the cell
        p.setOpacity(1.0);
        if (i == m_selected) {
            p.setPen(QPen(palette().highlight().color(), 2));
            p.drawRect(bezel.adjusted(-1, -1, 0, 0));
        }
    }
}

void IMaskCatalog::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The place of release counts, not the place of the press.
    const int index = cellAt(event->position().toPoint());
    if (index < 0 || m_cells[size_t(index)].thumbnail.isNull()) {
        return; // an empty cell does nothing
    }
    // Selected before the signal, so a slot that calls maskImage gets this cell. Clicking the
    // chosen cell again signals again.
    selectIndex(index);
    emit maskChosen();
}

bool IMaskCatalog::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = cellAt(help->pos());
        if (index >= 0) {
            // With the cell's rectangle given, the tip closes once the pointer leaves the cell.
            QToolTip::showText(help->globalPos(), cellToolTip(index), this, cellRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace lw
