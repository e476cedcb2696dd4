/*
 * Encodes a picture as TIFF or JPEG data in memory, in RGB or device CMYK, with a resolution
 * derived from its pixels and its size in points. TIFF rows are converted and written one at a
 * time through libtiff callbacks over a MemoryTiff, whose bytes are taken only after the encoder
 * is closed. JPEG pixels are all converted first and then passed to encodeJpeg, which turns
 * libjpeg's fatal errors into a false result. Only an RGB TIFF keeps transparency; the other
 * outputs are composited on white.
 */
#include "ExportImageWriter.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace lw {

namespace {

// A caller may pass no string, and the reason is then dropped.
void setErrorExportImageWriter(QString *error, const QString &text)
{
    if (error) {
        *error = text;
    }
}

// One pixel as device CMYK (0 = no ink), from an opaque RGB pixel.
void toCmyk(QRgb rgb, unsigned char *out)
{
    const int r = qRed(rgb);
    const int g = qGreen(rgb);
    const int b = qBlue(rgb);
    // Black takes what the brightest channel lacks. RGB 200, 100, 50 gives k = 55 and range = 200,
    // so cyan is 0, magenta 100 * 255 / 200 = 127 and yellow 150 * 255 / 200 = 191, both rounded
    // down.
    const int k = 255 - std::max({r, g, b});
    // For pure black the range would be 0 and the divisions below would divide by zero, so it gets
    // black ink alone.
    if (k == 255) {
        out[0] = out[1] = out[2] = 0;
    } else {
        const int range = 255 - k;
        out[0] = static_cast<unsigned char>((range - r) * 255 / range);
        out[1] = static_cast<unsigned char>((range - g) * 255 / range);
        out[2] = static_cast<unsigned char>((range - b) * 255 / range);
    }
    out[3] = static_cast<unsigned char>(k);
}

// The image without transparency: composited on white.
QImage opaqueOnWhite(const QImage &image)
{
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    if (!image.isNull()) {
        // In premultiplied form no channel exceeds its alpha, so adding 255 - a cannot pass 255.
        // Half-transparent red (alpha 128, red 128) becomes 255, 127, 127.
        QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(opaque.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const QRgb p = in[x];
                const int a = qAlpha(p);
                // Premultiplied: colour + white x (1 - alpha).
                out[x] = qRgb(qRed(p) + 255 - a, qGreen(p) + 255 - a, qBlue(p) + 255 - a);
            }
        }
    }
    return opaque;
}

// libtiff over a growing byte array.
struct MemoryTiff {
    QByteArray data;
    // Where the next write starts. It can lie before the end of the data, as when libtiff goes
    // back to fill in an offset.
    toff_t position = 0;
};

// The encoder only writes; any read gets zero bytes.
tsize_t tiffRead(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

tsize_t tiffWrite(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *stream = static_cast<MemoryTiff *>(handle);
    // The array grows only when the write passes its end. A write inside it replaces bytes and
    // keeps the length.
    const toff_t end = stream->position + toff_t(size);
    if (end > toff_t(stream->data.size())) {
        stream->data.resize(qsizetype(end));
    }
    std::memcpy(stream->data.data() + stream->position, buffer, size_t(size));
    stream->position = end;
    return size;
}

// Only moves the position; the array does not grow until something is written. SEEK_SET is the
// case left with base 0.
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto *stream = static_cast<MemoryTiff *>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = stream->position;
    } else if (whence == SEEK_END) {
        base = toff_t(stream->data.size());
    }
    stream->position = base + offset;
    return stream->position;
}

// Nothing to release: the MemoryTiff belongs to the caller and is still read after closing.
int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return toff_t(static_cast<MemoryTiff *>(handle)->data.size());
}

// Zero tells libtiff that the data cannot be memory-mapped.
int tiffMap(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// `manager` must stay the first member: libjpeg hands back a pointer to it, and jpegErrorExit
// casts that to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info)
{
    auto *error = reinterpret_cast<JpegError *>(info->err);
    (*info->err->format_message)(info, error->message);
    // libjpeg requires that this handler does not return, and its default one ends the process.
    // The jump goes back to the setjmp in encodeJpeg, so the message is formatted beforehand.
    std::longjmp(error->jump, 1);
}

// Keeps libjpeg's warnings off the standard error stream.
void jpegOutputMessage(j_common_ptr) {}

// The encoder proper; only plain data lives across setjmp.
bool encodeJpeg(const unsigned char *pixels, int width, int height, int components, bool cmyk,
                int quality, int densityX, int densityY, unsigned char **out,
                unsigned long *outSize, char *message)
{
    jpeg_compress_struct info;
    JpegError error;
    // Fills in the default handlers, so the two replacements have to follow it. They must be in
    // place before jpeg_create_compress, which can already fail.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegOutputMessage;
    error.message[0] = '\0';
    if (setjmp(error.jump)) {
        std::strncpy(message, error.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output itself because the caller passes a null buffer; the caller has
    // to free it.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Needs in_color_space to be set, and resets density and quality, so those are set afterwards.
    jpeg_set_defaults(&info);
    if (cmyk) {
        // Stores the four inks as they are, without conversion to YCCK, and makes libjpeg write
        // the Adobe marker. The density goes into the JFIF header, so it is set for RGB alone.
        jpeg_set_colorspace(&info, JCS_CMYK);
    } else {
        info.write_JFIF_header = TRUE;
        info.density_unit = 1; // dots per inch
        info.X_density = UINT16(densityX);
        info.Y_density = UINT16(densityY);
    }
    // TRUE keeps the quantisation values within 8 bits, as baseline JPEG requires, even at low
    // quality.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(width) * size_t(components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

int ExportImageWriter::jpegQuality(double quality)
{
    // Clamping leaves NaN as it is, and rounding NaN has no defined result. Infinities also end up
    // as quality 0.
    if (!std::isfinite(quality)) {
        quality = 0.0;
    }
    return int(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
}

double ExportImageWriter::resolution(int pixels, double points)
{
    // Written as !(points > 0.0) so that NaN is caught too. Otherwise 2550 pixels over 306 points
    // give 2550 * 72 / 306 = 600 dots per inch.
    if (pixels <= 0 || !(points > 0.0) || !std::isfinite(points)) {
        return 72.0;
    }
    return pixels * 72.0 / points;
}

QByteArray ExportImageWriter::tiffData(const QImage &image, const QSizeF &sizeInPoints,
                                       ColorModel model, bool lzw, QString *error)
{
    if (image.isNull()) {
        setErrorExportImageWriter(error, QStringLiteral("There is no image to write."));
        return {};
    }
    const int width = image.width();
    const int height = image.height();
    const bool cmyk = model == ColorModel::CMYK;
    MemoryTiff stream;
    // The name serves only libtiff's messages; no such file is opened, since all access goes
    // through the callbacks.
    TIFF *tiff = TIFFClientOpen("export.tif", "w", &stream, tiffRead, tiffWrite, tiffSeek,
                                tiffClose, tiffSize, tiffMap, tiffUnmap);
    if (!tiff) {
        setErrorExportImageWriter(error, QStringLiteral("The TIFF encoder could not start."));
        return {};
    }
    constexpr uint32_t kRowsPerStrip = 64;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    // Four samples in both models: the four inks, or RGB with alpha. The row buffer of width * 4
    // bytes relies on this.
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(lzw ? COMPRESSION_LZW : COMPRESSION_NONE));
    if (lzw) {
        // The predictor tag belongs to the LZW codec, so it can be set only after the compression
        // has been chosen.
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    }
    if (cmyk) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_SEPARATED));
        TIFFSetField(tiff, TIFFTAG_INKSET, uint16_t(INKSET_CMYK));
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
        // RGB accounts for three of the four samples. This declares the fourth as alpha that is
        // not premultiplied, matching the RGBA8888 rows below.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    const bool sized = sizeInPoints.width() > 0.0 && sizeInPoints.height() > 0.0;
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION,
                 float(sized ? resolution(width, sizeInPoints.width()) : 72.0));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION,
                 float(sized ? resolution(height, sizeInPoints.height()) : 72.0));
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Labelwright");

    // RGBA8888 has its bytes in the order R, G, B, A on any machine, so a row can be copied as it
    // is. The CMYK branch reads QRgb values instead.
    const QImage source = cmyk ? opaqueOnWhite(image)
                               : image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<unsigned char> row(size_t(width) * 4);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        if (cmyk) {
            const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                toCmyk(in[x], row.data() + size_t(x) * 4);
            }
        } else {
            std::memcpy(row.data(), source.constScanLine(y), row.size());
            // Fully clear pixels carry white: readers that drop the alpha see paper, not ink.
            for (size_t at = 0; at < row.size(); at += 4) {
                if (row[at + 3] == 0) {
                    row[at] = row[at + 1] = row[at + 2] = 255;
                }
            }
        }
        // Rows go in from the top, as a compressed strip must be written in sequence. The first
        // failure ends the loop.
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tiff);
    // Runs after a failure as well, to release the encoder. It may still write pending data, so
    // the bytes are taken only afterwards.
    TIFFClose(tiff);
    if (!ok) {
        setErrorExportImageWriter(error, QStringLiteral("The TIFF encoder failed."));
        return {};
    }
    return stream.data;
}

QByteArray ExportImageWriter::jpegData(const QImage &image, const QSizeF &sizeInPoints,
                                       ColorModel model, double quality, QString *error)
{
    if (image.isNull()) {
        setErrorExportImageWriter(error, QStringLiteral("There is no image to write."));
        return {};
    }
    const int width = image.width();
    const int height = image.height();
    const bool cmyk = model == ColorModel::CMYK;
    const int components = cmyk ? 4 : 3;
    const QImage opaque = opaqueOnWhite(image);
    // Held here and not in encodeJpeg, because a longjmp out of libjpeg would skip the vector's
    // destructor there.
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * size_t(components));
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        unsigned char *out = pixels.data() + size_t(y) * size_t(width) * size_t(components);
        for (int x = 0; x < width; ++x, out += components) {
            if (cmyk) {
                toCmyk(in[x], out);
                // Adobe CMYK JPEGs store ink inverted.
                for (int c = 0; c < 4; ++c) {
                    out[c] = static_cast<unsigned char>(255 - out[c]);
                }
            } else {
                out[0] = static_cast<unsigned char>(qRed(in[x]));
                out[1] = static_cast<unsigned char>(qGreen(in[x]));
                out[2] = static_cast<unsigned char>(qBlue(in[x]));
            }
        }
    }
    // Both sides must be positive; an empty size gives 72 dots per inch in each direction.
    const bool sized = sizeInPoints.width() > 0.0 && sizeInPoints.height() > 0.0;
    const int densityX = sized ? int(std::lround(resolution(width, sizeInPoints.width()))) : 72;
    const int densityY = sized ? int(std::lround(resolution(height, sizeInPoints.height()))) : 72;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    // The density fields of a JFIF header are 16 bits wide, hence the limit of 65535.
    const bool ok = encodeJpeg(pixels.data(), width, height, components, cmyk,
                               jpegQuality(quality), std::clamp(densityX, 1, 65535),
                               std::clamp(densityY, 1, 65535), &buffer, &size, message);
    QByteArray data;
    if (ok && buffer) {
        // Copies the bytes, so libjpeg's buffer can be freed below.
        data = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    } else {
        setErrorExportImageWriter(error, QStringLiteral("The JPEG encoder failed: %1").arg(QString::fromLocal8Bit(message)));
    }
    std::free(buffer);
    return data;
}

} // namespace lw
