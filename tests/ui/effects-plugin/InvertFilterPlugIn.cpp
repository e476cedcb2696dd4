// The image-effects plug-in the tests load: it inverts the image it is given, without a dialog.

#include "ICoreImageFilter.h"

#include <QObject>

// Either show call finishes at once and leaves its result in one shared image, which
// CIFOutputImage returns until a later call replaces it.
class InvertFilterPlugIn : public QObject, public lw::ICoreImageFilter
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LW_ICOREIMAGEFILTER_IID)
    Q_INTERFACES(lw::ICoreImageFilter)
public:
    bool GLIFShowDialog(const QImage &, const QRectF &rect) override
    {
        // A rectangle that rounds to zero width or height gives a null image, reported below as
        // failure.
        m_output = QImage(rect.size().toSize(), QImage::Format_RGB32);
        m_output.fill(Qt::black);
        return !m_output.isNull();
    }
    bool CIFShowDialog(const QImage &image, bool, const QRectF &) override
    {
        if (image.isNull()) {
            return false;
        }
        m_output = image.convertToFormat(QImage::Format_ARGB32);
        // Inverts colour only and keeps alpha: red 10 becomes 245, while half-transparent pixels
        // stay so.
        m_output.invertPixels();
        return true;
    }
    QRectF CIFSelectionRect() const override { return {}; }
    bool CIFIsSelected() const override { return false; }
    QImage CIFOutputImage() const override { return m_output; }

private:
    QImage m_output;
};

#include "InvertFilterPlugIn.moc"
