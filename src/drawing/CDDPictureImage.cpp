#include "CDDPictureImage.h"

#include "ImageRegistry.h"
#include "Paths.h"
#include "PdfPages.h"

#include <tiffio.h>

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>

namespace lw {

namespace {

constexpr int kGhostscriptTimeoutMs = 30000;
std::atomic<int> ghostscriptTimeLimitMs{kGhostscriptTimeoutMs};
thread_local bool epsTimedOut = false;
constexpr double kPointsPerInch = 72.0;
constexpr double kInchesPerMeter = 39.3700787;

// Our named images; weak, so a name goes away with the last owner of its image.
QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, std::weak_ptr<CDDPictureImage>> &registry()
{
    static QHash<QString, std::weak_ptr<CDDPictureImage>> table;
    return table;
}

QSizeF pointSizeOf(const QImage &image)
{
    const double dpmX = image.dotsPerMeterX();
    const double dpmY = image.dotsPerMeterY();
    const double dpiX = dpmX > 0 ? dpmX / kInchesPerMeter : kPointsPerInch;
    const double dpiY = dpmY > 0 ? dpmY / kInchesPerMeter : kPointsPerInch;
    return {image.width() * kPointsPerInch / dpiX, image.height() * kPointsPerInch / dpiY};
}

bool withinLimits(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= CDDPictureImage::kMaxSide &&
           size.height() <= CDDPictureImage::kMaxSide &&
           qint64(size.width()) * size.height() <= CDDPictureImage::kMaxPixels;
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > CDDPictureImage::kMaxFileBytes)
        return {};
    return file.readAll();
}

quint32 word(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

} // namespace

CDDPictureImage::~CDDPictureImage()
{
    if (m_name.isEmpty())
        return;
    {
        QMutexLocker lock(&registryMutex());
        auto it = registry().find(m_name);
        if (it != registry().end() && it->expired())
            registry().erase(it);
    }
    // The bitmap copy in the shared table goes too, unless someone replaced it meanwhile.
    if (!m_image.isNull() && ImageRegistry::image(m_name).cacheKey() == m_image.cacheKey())
        ImageRegistry::remove(m_name);
}

std::shared_ptr<CDDPictureImage> CDDPictureImage::fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    std::shared_ptr<CDDPictureImage> result(new CDDPictureImage);
    result->m_kind = Kind::Bitmap;
    result->m_image = image;
    result->m_size = pointSizeOf(image);
    return result;
}

std::shared_ptr<CDDPictureImage> CDDPictureImage::fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > kMaxFileBytes)
        return {};
    // The time-out flag tells of this read alone: a PDF or bitmap that does not decode after
    // an EPS that ran out of time is no time-out.
    epsTimedOut = false;
    QByteArray pdf;
    if (looksLikePdf(data))
        pdf = data;
    else if (looksLikeEps(data))
        pdf = convertEpsToPdf(data);
    if (!pdf.isEmpty()) {
        std::unique_ptr<PdfPages::Document> doc = PdfPages::Document::open(pdf);
        QSizeF size;
        if (!doc || !doc->firstPageSize(&size))
            return {};
        if (!(size.width() > 0 && size.height() > 0) || size.width() > kMaxSide ||
            size.height() > kMaxSide)
            return {};
        std::shared_ptr<CDDPictureImage> result(new CDDPictureImage);
        result->m_kind = Kind::Pdf;
        result->m_pdf = pdf;
        result->m_size = size;
        result->m_document = std::move(doc);
        return result;
    }
    return fromImage(decodeBitmap(data));
}

std::shared_ptr<CDDPictureImage> CDDPictureImage::fromFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    return fromData(readWholeFile(path));
}

std::shared_ptr<CDDPictureImage> CDDPictureImage::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    {
        QMutexLocker lock(&registryMutex());
        if (auto image = registry().value(name).lock())
            return image;
    }
    const QImage bitmap = ImageRegistry::image(name);
    if (bitmap.isNull())
        return {};
    auto image = fromImage(bitmap);
    image->setName(name);
    return image;
}

bool CDDPictureImage::isValid() const
{
    return m_size.width() > 0 && m_size.height() > 0 &&
           (m_kind == Kind::Pdf ? !m_pdf.isEmpty() : !m_image.isNull());
}

QSize CDDPictureImage::pixelSize() const
{
    if (m_kind == Kind::Bitmap)
        return m_image.size();
    return {int(std::ceil(m_size.width())), int(std::ceil(m_size.height()))};
}

QImage CDDPictureImage::bitmap() const
{
    if (m_kind == Kind::Bitmap)
        return m_image;
    QMutexLocker lock(&m_lazyMutex);
    if (m_pdfBitmap.isNull()) {
        m_pdfBitmap = QImage(pixelSize(), QImage::Format_ARGB32_Premultiplied);
        m_pdfBitmap.fill(Qt::transparent);
        QPainter painter(&m_pdfBitmap);
        draw(&painter, QRectF(QPointF(0, 0), m_size));
    }
    return m_pdfBitmap;
}

void CDDPictureImage::setName(const QString &name)
{
    if (name == m_name)
        return;
    const QString old = m_name;
    m_name = name;
    {
        QMutexLocker lock(&registryMutex());
        if (!old.isEmpty())
            registry().remove(old);
    }
    if (!old.isEmpty() && m_kind == Kind::Bitmap &&
        ImageRegistry::image(old).cacheKey() == m_image.cacheKey())
        ImageRegistry::remove(old);
    if (name.isEmpty())
        return;
    // Whoever held the name before keeps its image but loses the name.
    std::shared_ptr<CDDPictureImage> previous;
    {
        QMutexLocker lock(&registryMutex());
        previous = registry().value(name).lock();
    }
    if (previous && previous.get() != this)
        previous->m_name.clear();
    if (m_kind == Kind::Bitmap)
        ImageRegistry::setImage(name, m_image);
    QMutexLocker lock(&registryMutex());
    registry().insert(name, weak_from_this());
}

const PdfPages::Document *CDDPictureImage::document() const
{
    if (!m_document && !m_pdf.isEmpty())
        m_document = PdfPages::Document::open(m_pdf);
    return m_document.get();
}

void CDDPictureImage::draw(QPainter *painter, const QRectF &target) const
{
    draw(painter, target, QRectF(QPointF(0, 0), m_size));
}

void CDDPictureImage::draw(QPainter *painter, const QRectF &target, const QRectF &source) const
{
    if (!painter || !isValid() || source.width() <= 0 || source.height() <= 0)
        return;
    if (m_kind == Kind::Bitmap) {
        const double sx = m_image.width() / m_size.width();
        const double sy = m_image.height() / m_size.height();
        const QRectF pixels(source.x() * sx, source.y() * sy, source.width() * sx,
                            source.height() * sy);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(target, m_image, pixels);
        painter->restore();
        return;
    }
    painter->save();
    painter->setClipRect(target, Qt::IntersectClip);
    painter->translate(target.topLeft());
    painter->scale(target.width() / source.width(), target.height() / source.height());
    painter->translate(-source.topLeft());
    // QPicture::play scales by the device's resolution over the recording resolution; our
    // user space is already in points whatever the device, so that factor is taken back.
    const QPicture &picture = pdfPicture();
    if (const QPaintDevice *device = painter->device();
        device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0) {
        painter->scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                       double(picture.logicalDpiY()) / device->logicalDpiY());
    }
    painter->drawPicture(0, 0, picture);
    painter->restore();
}

const QPicture &CDDPictureImage::pdfPicture() const
{
    // PDF export draws on a background thread while the canvas may draw the same image.
    QMutexLocker lock(&m_lazyMutex);
    // poppler's QPainter backend replaces the painter's transform, so the page is recorded
    // once into a QPicture (still vector commands) and played back in our coordinates.
    if (!m_pdfRecorded) {
        m_pdfRecorded = true;
        if (const PdfPages::Document *doc = document()) {
            QPainter recorder(&m_pdfPicture);
            // At 72 dpi one PDF point is one unit of our user space.
            doc->drawFirstPage(&recorder, kPointsPerInch, kPointsPerInch);
        }
    }
    return m_pdfPicture;
}

QByteArray CDDPictureImage::tiffData(bool plain) const
{
    const QImage source = bitmap();
    if (source.isNull())
        return {};
    const QString path = Paths::temporaryFile(QStringLiteral("tiff-XXXXXX.tif"));
    if (path.isEmpty())
        return {};
    const bool mono = source.depth() == 1;
    const bool alpha = source.hasAlphaChannel();
    QImage image =
        mono ? source.convertToFormat(QImage::Format_Mono)
             : source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    bool ok = false;
    if (TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w")) {
        const int width = image.width();
        const int height = image.height();
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        const double dpiX = width * kPointsPerInch / m_size.width();
        const double dpiY = height * kPointsPerInch / m_size.height();
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpiX));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpiY));
        if (mono) {
            // Format_Mono: bit set = colour 1 of the table; we store black as 1.
            const bool oneIsBlack = image.colorCount() > 1 && qGray(image.color(1)) < 128;
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                         oneIsBlack ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
            TIFFSetField(tif, TIFFTAG_COMPRESSION,
                         plain ? COMPRESSION_NONE : COMPRESSION_CCITTFAX4);
        } else {
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(alpha ? 4 : 3));
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            if (alpha) {
                const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
            }
            TIFFSetField(tif, TIFFTAG_COMPRESSION, plain ? COMPRESSION_NONE : COMPRESSION_LZW);
            if (!plain)
                TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        }
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        ok = true;
        for (int y = 0; y < height && ok; ++y)
            ok = TIFFWriteScanline(tif, image.scanLine(y), uint32_t(y), 0) >= 0;
        TIFFClose(tif);
    }
    QByteArray bytes = ok ? readWholeFile(path) : QByteArray();
    QFile::remove(path);
    return bytes;
}

bool CDDPictureImage::looksLikePdf(const QByteArray &data)
{
    return data.left(1024).contains("%PDF-");
}

bool CDDPictureImage::looksLikeEps(const QByteArray &data)
{
    if (data.startsWith("%!PS"))
        return true;
    // DOS EPS binary header: C5 D0 D3 C6.
    return data.size() > 30 && quint8(data[0]) == 0xC5 && quint8(data[1]) == 0xD0 &&
           quint8(data[2]) == 0xD3 && quint8(data[3]) == 0xC6;
}

bool CDDPictureImage::lastEpsConversionTimedOut()
{
    return epsTimedOut;
}

int CDDPictureImage::epsTimeLimitMs()
{
    return ghostscriptTimeLimitMs.load();
}

void CDDPictureImage::setEpsTimeLimitForTesting(int milliseconds)
{
    ghostscriptTimeLimitMs.store(milliseconds > 0 ? milliseconds : kGhostscriptTimeoutMs);
}

QByteArray CDDPictureImage::convertEpsToPdf(const QByteArray &eps)
{
    epsTimedOut = false;
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty() || eps.isEmpty())
        return {};
    QTemporaryDir dir(Paths::temporaryDir() + QStringLiteral("/eps-XXXXXX"));
    if (!dir.isValid())
        return {};
    const QString in = dir.filePath(QStringLiteral("in.eps"));
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(eps) != eps.size())
        return {};
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"),
                       QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-sOutputFile=") + out,
                       QStringLiteral("--"), in});
    if (!process.waitForStarted() || !process.waitForFinished(epsTimeLimitMs())) {
        epsTimedOut = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QByteArray pdf = readWholeFile(out);
    return looksLikePdf(pdf) ? pdf : QByteArray();
}

QImage CDDPictureImage::decodeBitmap(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
    if (size.isValid() && !withinLimits(size))
        return {};
    QImage image;
    if (!reader.read(&image) || !withinLimits(image.size()))
        return {};
    return image;
}

void CDDPictureImage::convertMaskImage(QImage &image)
{
    if (image.isNull() || image.hasAlphaChannel() || image.format() != QImage::Format_Grayscale8)
        return;
    QImage mask(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *src = image.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            dst[x] = qRgba(0, 0, 0, src[x]);
    }
    mask.setDotsPerMeterX(image.dotsPerMeterX());
    mask.setDotsPerMeterY(image.dotsPerMeterY());
    image = mask;
}

QImage CDDPictureImage::loadHemeraImage(const QString &path)
{
    constexpr int kHeaderSize = 28;
    const QByteArray data = readWholeFile(path);
    if (data.size() < kHeaderSize)
        return {};
    static const uchar kSignature[8] = {0x89, 'H', 'P', 'I', 0x0D, 0x0A, 0x1A, 0x0A};
    if (memcmp(data.constData(), kSignature, sizeof kSignature) != 0)
        return {};
    const auto part = [&data](int offsetAt) -> std::optional<QByteArray> {
        const quint64 offset = word(data, offsetAt);
        const quint64 length = word(data, offsetAt + 4);
        if (offset + length > quint64(data.size()))
            return std::nullopt;
        return data.mid(qsizetype(offset), qsizetype(length));
    };
    const auto pictureData = part(12);
    const auto maskData = part(20);
    if (!pictureData || !maskData)
        return {};
    const QImage picture = decodeBitmap(*pictureData);
    if (picture.isNull())
        return {};
    QImage mask = decodeBitmap(*maskData);
    if (mask.isNull())
        return picture;
    if (mask.format() != QImage::Format_Grayscale8 && mask.allGray() && !mask.hasAlphaChannel())
        mask = mask.convertToFormat(QImage::Format_Grayscale8);
    convertMaskImage(mask);
    QImage result(mask.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(result.rect(), picture);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(result.rect(), mask);
    painter.end();
    result.setDotsPerMeterX(picture.dotsPerMeterX());
    result.setDotsPerMeterY(picture.dotsPerMeterY());
    return result;
}

} // namespace lw
