#pragma once
// CDDPictureImage: the image a picture shows, as the platform's image class would hold it: a
// bitmap (QImage), or a PDF page kept as its PDF bytes so that it stays vector graphics in
// print and PDF output (drawn through poppler's QPainter backend, in our module: PdfPages). EPS
// data is converted to PDF with Ghostscript when it is loaded, so an EPS picture is a PDF
// picture from then on.
//
// Units: size() is in points (a bitmap's pixels at its own resolution, 72 dpi when it has
// none); pixelSize() is the bitmap's pixels (a PDF page's points rounded up).
// Ownership: images are shared through std::shared_ptr. A name registers the image in a
// process-wide table (and bitmaps in ImageRegistry too); the name is cleared when the last
// owner lets the image go.
//
// Every decoder treats its input as outside data: sizes are capped before decoding
// (kMaxPixels, kMaxSide) and bad data gives a null pointer, never a crash.

#include <QByteArray>
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QRecursiveMutex>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

namespace lw {

namespace PdfPages {
class Document;
}

class CDDPictureImage : public std::enable_shared_from_this<CDDPictureImage>
{
public:
    enum class Kind { Bitmap, Pdf };

    // Decoding limits for pictures from documents, files and downloads.
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
    static constexpr int kMaxSide = 32768;
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

    ~CDDPictureImage();
    CDDPictureImage(const CDDPictureImage &) = delete;
    CDDPictureImage &operator=(const CDDPictureImage &) = delete;

    // A bitmap image; null for a null QImage.
    static std::shared_ptr<CDDPictureImage> fromImage(const QImage &image);
    // PDF, EPS (converted to PDF) or any bitmap format Qt reads; null when nothing decodes or
    // the picture is over the limits.
    static std::shared_ptr<CDDPictureImage> fromData(const QByteArray &data);
    static std::shared_ptr<CDDPictureImage> fromFile(const QString &path);

    // The image registered under `name`: one of ours, else a bitmap of ImageRegistry.
    static std::shared_ptr<CDDPictureImage> named(const QString &name);

    Kind kind() const { return m_kind; }
    bool isPdf() const { return m_kind == Kind::Pdf; }
    bool isValid() const;
    QSizeF size() const { return m_size; }
    QSize pixelSize() const;
    // The bitmap; for a PDF a rendering at 72 dpi (made once).
    QImage bitmap() const;
    // The PDF bytes; empty for a bitmap.
    QByteArray pdfData() const { return m_pdf; }

    QString name() const { return m_name; }
    // Registers the image under `name` (an empty name clears it); a name held by another image
    // moves to this one.
    void setName(const QString &name);

    // Draws the part `source` (points from the image's top-left corner) into `target` in the
    // painter's user space. PDF pages are drawn as vector graphics.
    void draw(QPainter *painter, const QRectF &target, const QRectF &source) const;
    void draw(QPainter *painter, const QRectF &target) const;

    // The file formats of saving: the PDF bytes of a PDF image; TIFF of a bitmap, LZW
    // compressed (CCITT group 4 for one-bit images) unless `plain` asks for uncompressed data.
    QByteArray tiffData(bool plain) const;

    // EPS → PDF through Ghostscript (-dSAFER -dEPSCrop, no shell, time limit); empty on failure.
    static QByteArray convertEpsToPdf(const QByteArray &eps);
    // Whether the last picture data read on this thread (fromData, fromFile, convertEpsToPdf)
    // was EPS whose conversion was stopped at the time limit.
    static bool lastEpsConversionTimedOut();
    // The time limit of a conversion in milliseconds (30 s); tests shorten it.
    static int epsTimeLimitMs();
    static void setEpsTimeLimitForTesting(int milliseconds);
    static bool looksLikeEps(const QByteArray &data);
    static bool looksLikePdf(const QByteArray &data);

    // A layered clip-art file ("hpi": a picture and a grey mask in one file, 28-byte header);
    // a null image when it can't be read.
    static QImage loadHemeraImage(const QString &path);
    // An 8-bit grey image without alpha becomes black with the grey levels as its alpha; other
    // images stay as they are.
    static void convertMaskImage(QImage &image);
    // A bitmap decoded within the limits; null when over them or undecodable.
    static QImage decodeBitmap(const QByteArray &data);

private:
    CDDPictureImage() = default;
    const PdfPages::Document *document() const;
    const QPicture &pdfPicture() const;

    Kind m_kind = Kind::Bitmap;
    QImage m_image;
    QByteArray m_pdf;
    QSizeF m_size;
    QString m_name;
    mutable std::unique_ptr<PdfPages::Document> m_document;
    mutable QImage m_pdfBitmap;
    mutable QPicture m_pdfPicture;
    mutable bool m_pdfRecorded = false;
    mutable QRecursiveMutex m_lazyMutex; // guards the lazily made members above
};

using CDDPictureImagePtr = std::shared_ptr<CDDPictureImage>;

} // namespace lw
