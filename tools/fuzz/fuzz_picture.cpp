// libFuzzer target: the bitmap pictures a document package holds (TIFF, JPEG, PNG and the other
// formats Qt reads), decoded within the picture limits. PDF and EPS data go to poppler and
// Ghostscript; only our recognition of them runs here.
#include "FuzzSupport.h"

#include "CDDPictureImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using lw::CDDPictureImage;
    const QByteArray bytes = lwfuzz::bytesOf(data, size);
    if (CDDPictureImage::looksLikePdf(bytes) || CDDPictureImage::looksLikeEps(bytes)) {
        return 0;
    }
    const auto image = CDDPictureImage::fromData(bytes);
    if (!image) {
        return 0;
    }
    const QSize pixels = image->pixelSize();
    if (!image->isValid() || pixels.isEmpty() || pixels.width() > CDDPictureImage::kMaxSide ||
        pixels.height() > CDDPictureImage::kMaxSide ||
        qint64(pixels.width()) * pixels.height() > CDDPictureImage::kMaxPixels) {
        lwfuzz::failCheck("a decoded picture is empty or over the limits");
    }
    // Saving writes the picture as TIFF into the package; that must decode again (checked on
    // small pictures only, to keep the runs fast).
    if (qint64(pixels.width()) * pixels.height() <= 256 * 256 &&
        !CDDPictureImage::fromData(image->tiffData(false))) {
        lwfuzz::failCheck("our TIFF of a decoded picture does not read back");
    }
    return 0;
}
