/*
 * Shows one picture in a bezel and turns dropped data or key values into named QImages. A drop
 * runs from dragEnterEvent, which looks at formats, to dropEvent, which decodes through
 * imageFromDrop, stores the image and then signals. The picture's reference rides in the image's
 * own text, so conversions in both directions have to carry it along by hand.
 */
#include "IImageView.h"

#include "CCEnvironment.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "FTImageHelpers.h"
#include "ImageRegistry.h"
#include "Pasteboard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

namespace lw {

namespace {
const QString kNameKey = QStringLiteral("name");
}

QString imageName(const QImage &image)
{
    // An image without the text gives an empty string, which callers take as unnamed.
    return image.text(kNameKey);
}

void setImageName(QImage &image, const QString &name)
{
    image.setText(kNameKey, name);
}

QImage imageFromValue(const QVariant &value)
{
    // The stored type is compared exactly and nothing is converted, so a value of another type
    // ends as a null image.
    if (value.metaType() == QMetaType::fromType<CDDPictureImagePtr>()) {
        const CDDPictureImagePtr picture = value.value<CDDPictureImagePtr>();
        if (!picture) {
            return {};
        }
        QImage image = picture->bitmap();
        setImageName(image, picture->name());
        return image;
    }
    if (value.metaType() == QMetaType::fromType<QImage>()) {
        return value.value<QImage>();
    }
    return {};
}

QVariant valueFromImage(const QImage &image)
{
    if (image.isNull()) {
        return {};
    }
    CDDPictureImagePtr picture = CDDPictureImage::fromImage(image);
    if (!picture) {
        return {};
    }
    const QString name = imageName(image);
    if (!name.isEmpty()) {
        picture->setName(name);
    }
    return QVariant::fromValue(picture);
}

IImageView::IImageView(QWidget *parent) : QFrame(parent)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void IImageView::setImage(const QImage &image)
{
    // No signal is sent here, so a picture set by the program does not count as a drop.
    m_image = image;
    update();
}

void IImageView::setOn(bool on)
{
    if (on != m_on) {
        m_on = on;
        update();
    }
}

QSize IImageView::sizeHint() const
{
    return {66, 65};
}

void IImageView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect().adjusted(3, 3, -3, -3);
    p.fillRect(area, isEnabled() ? palette().base() : palette().window());
    if (!m_image.isNull()) {
        // The picture is scaled up as well as down: 120 by 60 in a 60 by 59 area becomes 60 by 30,
        // centred.
        QSize s = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.center() - QPoint(s.width() / 2, s.height() / 2), s);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(isEnabled() ? 1.0 : 0.4);
        p.drawImage(target, m_image);
        p.setOpacity(1.0);
    }
    if (m_on) {
        p.setPen(QPen(palette().highlight().color(), 2));
        p.drawRect(area.adjusted(1, 1, -1, -1));
    }
}

QImage IImageView::imageFromDrop(const QMimeData *data)
{
    if (!data) {
        return {};
    }
    QImage image;
    if (data->hasFormat(Pasteboard::kNamedImageType)) {
        const QString ref = QString::fromUtf8(data->data(Pasteboard::kNamedImageType));
        // Tested before the other prefixes, so a reference of this kind ends here whatever else it
        // may match.
        if (ref.isEmpty() || ref.startsWith(CDDPicture::kPrefixUrlNeedLoad)) {
            return {}; // a web picture that is not here yet
        }
        if (ref.startsWith(CDDPicture::kPrefixFullSize) || ref.startsWith(CDDPicture::kPrefixUrl)) {
            image = ImageRegistry::image(ref);
            if (!image.isNull()) {
                setImageName(image, ref);
            }
            return image;
        }
        if (ref.startsWith(CDDPicture::kPrefixFile)) {
            const QString path = ref.mid(CDDPicture::kPrefixFile.size());
            QImageReader reader(path);
            image = reader.read();
            if (!image.isNull()) {
                // The file prefix is cut off to read the path and replaced by the mask prefix in
                // the name.
                setImageName(image, CDDPicture::kPrefixMask + path);
            }
            return image;
        }
        // A reference with none of the prefixes above is handed over whole; the prefix is added to
        // the name afterwards.
        image = CCEnvironment::loadFullSizedImage(ref);
        if (!image.isNull()) {
            setImageName(image, CDDPicture::kPrefixFullSize + ref);
        }
        return image;
    }
    image = createImageWithPasteboard(data);
    if (image.isNull()) {
        return {};
    }
    // An explicit data reference wins over a file address, and of several addresses the first
    // counts. Without either, the picture is returned unnamed.
    QString ref;
    if (data->hasFormat(Pasteboard::kDataRefType)) {
        ref = QString::fromUtf8(data->data(Pasteboard::kDataRefType));
    } else if (data->hasUrls() && data->urls().constFirst().isLocalFile()) {
        ref = data->urls().constFirst().toLocalFile();
    }
    if (!ref.isEmpty()) {
        setImageName(image, CDDPicture::kPrefixMask + ref);
    }
    return image;
}

void IImageView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Formats alone decide here, so an accepted drag can still give no picture when dropEvent
    // decodes it.
    if (data->hasFormat(Pasteboard::kNamedImageType) || data->hasImage() || data->hasUrls()) {
        event->acceptProposedAction();
    }
}

void IImageView::dropEvent(QDropEvent *event)
{
    const QImage image = imageFromDrop(event->mimeData());
    if (image.isNull()) {
        return; // a drop that gives no picture changes nothing
    }
    event->acceptProposedAction();
    // Stored before the signal, because slots of imageDropped read the picture back through
    // image().
    setImage(image);
    emit imageDropped();
}

} // namespace lw
