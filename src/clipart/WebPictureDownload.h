#pragma once
// WebPictureDownload: fetches the full-size picture of a web image-search result (its reference
// "PREFIX_URL_NEED_LOAD <image address> <web page>") and decodes it as a bitmap. The address
// obeys the search client's rule (https, plain http only to the loopback address), also after
// redirects; the answer is capped in size and time. The callback gets the image, or a null
// image and a reason the user can read. Main thread only; destroying it cancels the transfer
// without calling back.

#include "HttpFetch.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

namespace lw {

class WebPictureDownload
{
public:
    using Callback = std::function<void(const QImage &image, const QString &error)>;

    static constexpr qint64 kMaxPictureBytes = 32LL * 1024 * 1024;

    // Whether the reference names a web picture.
    static bool isWebReference(const QString &reference);
    // The picture's address in a web reference; empty when there is none.
    static QUrl imageAddressOf(const QString &reference);

    // False (and no callback) when the address is missing or not allowed; `error` then says so.
    bool start(const QString &reference, Callback callback, QString *error = nullptr);
    bool isRunning() const { return m_fetch.isRunning(); }

private:
    HttpFetch m_fetch;
};

} // namespace lw
