/*
 * Turns a web search reference into a decoded picture: the address is cut out of the reference
 * text, checked against the search client's address rule, then fetched with a size and time limit.
 * Trouble found before the transfer comes back through the return value and `error`; later
 * trouble, such as a bad redirect or unreadable data, comes through the callback with a null
 * image.
 */
#include "WebPictureDownload.h"

#include "CCGoogleSearch.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"

namespace lw {

bool WebPictureDownload::isWebReference(const QString &reference)
{
    return reference.startsWith(CDDPicture::kPrefixUrl);
}

QUrl WebPictureDownload::imageAddressOf(const QString &reference)
{
    if (!isWebReference(reference)) {
        return {};
    }
    // Skipping empty parts makes a run of spaces count as one, so the address is part 1 however
    // many spaces precede it. A prefix with nothing after it gives fewer than two parts.
    const QStringList parts = reference.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        return {};
    }
    const QUrl url(parts.at(1), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

bool WebPictureDownload::start(const QString &reference, Callback callback, QString *error)
{
    const QUrl url = imageAddressOf(reference);
    // An address that could not be read arrives here as an empty URL, which is why the refusal has
    // two texts.
    if (!CCGoogleSearch::isAllowedAddress(url)) {
        if (error) {
            *error = url.isEmpty() ? QStringLiteral("The search result names no picture address.")
                                   : QStringLiteral("The address %1 is not a secure (https) address.")
                                         .arg(url.toDisplayString());
        }
        return false;
    }
    HttpFetch::Options options;
    options.maxBytes = kMaxPictureBytes;
    options.timeoutMs = CCGoogleSearch::kTimeoutMs;
    return m_fetch.start(
        url,
        [callback = std::move(callback)](const HttpFetch::Result &result) {
            if (!result.ok) {
                callback({}, result.error.isEmpty() ? QStringLiteral("The download failed.")
                                                    : result.error);
                return;
            }
            // A redirect may not lead where the first address could not have gone.
            if (!CCGoogleSearch::isAllowedAddress(result.url)) {
                callback({}, QStringLiteral("The picture was redirected to an address that is "
                                            "not secure (https)."));
                return;
            }
            const QImage image = CDDPictureImage::decodeBitmap(result.data);
            if (image.isNull()) {
                callback({}, QStringLiteral("The downloaded data is not a picture that can be "
                                            "read."));
                return;
            }
            callback(image, {});
        },
        options);
}

} // namespace lw
