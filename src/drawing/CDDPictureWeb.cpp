// CDDPicture: downloading the image of a web placeholder ("PREFIX_URL_NEED_LOAD <image URL>
// [<web-page URL>]"). The download runs on the main event loop through HttpFetch; its end is
// announced with "ImageHasLoadedFromInternet", and a failed download, or one whose bytes are no
// bitmap, leaves the placeholder.
#include "CDDPicture.h"

#include "HttpFetch.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lw {

namespace {

QStringList namePartsPictureWeb(const QString &name)
{
    return name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Downloads are bitmaps of a web image search; their size is capped well below the decoder's
// own limit for files.
constexpr qint64 kMaxDownloadBytes = 32LL * 1024 * 1024;
constexpr int kDownloadTimeoutMs = 60000;
constexpr int kMaxRedirects = 5;

// A fetch ended from inside its own callback is deleted from the event loop, never at once.
std::shared_ptr<HttpFetch> newFetch()
{
    return std::shared_ptr<HttpFetch>(new HttpFetch, [](HttpFetch *fetch) {
        fetch->cancel();
        fetch->deleteLater();
    });
}

} // namespace

void CDDPicture::startWebLoading()
{
    if (m_loading || !m_image)
        return;
    const QString name = m_image->name();
    if (!name.startsWith(kPrefixUrlNeedLoad))
        return;
    if (auto loaded = CDDPictureImage::named(loadedNameFor(name))) {
        setLoadedImage(loaded);
        return;
    }
    const QStringList parts = namePartsPictureWeb(name);
    if (parts.size() < 2)
        return;
    const QUrl url(parts[1]);
    if (!HttpFetch::isFetchable(url))
        return;
    m_fetch = newFetch();
    HttpFetch::Options options;
    options.maxBytes = kMaxDownloadBytes;
    options.timeoutMs = kDownloadTimeoutMs;
    options.maxRedirects = kMaxRedirects;
    const bool started = m_fetch->start(
        url,
        [this, name](const HttpFetch::Result &result) {
            finishLoading(name, result.ok, result.data);
        },
        options);
    if (!started) {
        m_fetch.reset();
        return;
    }
    m_loading = true;
}

void CDDPicture::cancelLoading()
{
    const bool wasLoading = m_loading;
    m_fetch.reset();
    m_loading = false;
    if (wasLoading)
        updateImage();
}

void CDDPicture::finishLoading(const QString &placeholderName, bool ok, const QByteArray &data)
{
    m_fetch.reset();
    m_loading = false;
    const QString loadedName = loadedNameFor(placeholderName);
    if (auto loaded = CDDPictureImage::named(loadedName)) {
        // Another picture finished the same download first.
        setLoadedImage(loaded);
    } else if (ok) {
        // Only bitmaps: a downloaded PDF or PostScript file is not decoded.
        const QImage bitmap = CDDPictureImage::decodeBitmap(data);
        if (auto image = CDDPictureImage::fromImage(bitmap)) {
            image->setName(loadedName);
            const QStringList parts = namePartsPictureWeb(placeholderName);
            const QString last = parts.size() >= 2 ? QUrl(parts[1]).fileName() : QString();
            const QString temp = tempPath();
            if (!last.isEmpty() && !temp.isEmpty() && QDir().mkpath(temp)) {
                const QString ref = nextTempFileGUID(last, temp);
                if (!ref.isEmpty())
                    m_dataRef = CDDString(ref);
            }
            setLoadedImage(image);
        }
    }
    updateImage();
}

} // namespace lw
