#include "Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

namespace lw {

const QString Pasteboard::kObjectsType = QStringLiteral("application/x-labelwright-objects");
const QString Pasteboard::kNamedImageType =
    QStringLiteral("application/x-labelwright-named-image");
const QString Pasteboard::kDataRefType = QStringLiteral("application/x-labelwright-data-ref");
const QString Pasteboard::kPersonsType = QStringLiteral("application/x-labelwright-persons");
const QString Pasteboard::kDragStartXType =
    QStringLiteral("application/x-labelwright-drag-start-x");
const QString Pasteboard::kDragStartYType =
    QStringLiteral("application/x-labelwright-drag-start-y");
const QString Pasteboard::kDragTextFrameType =
    QStringLiteral("application/x-labelwright-drag-text-frame");
const QString Pasteboard::kPdfType = QStringLiteral("application/pdf");
const QString Pasteboard::kPngType = QStringLiteral("image/png");
const QString Pasteboard::kTiffType = QStringLiteral("image/tiff");
const QString Pasteboard::kTextType = QStringLiteral("text/plain");
const QString Pasteboard::kRtfType = QStringLiteral("text/rtf");
const QString Pasteboard::kUriListType = QStringLiteral("text/uri-list");
const QString Pasteboard::kColorType = QStringLiteral("application/x-color");

namespace {

const QString kMozUrlType = QStringLiteral("text/x-moz-url");
const QString kAppRtfType = QStringLiteral("application/rtf");

QClipboard *systemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

// The addresses of a URI list: one per line, "#" lines are comments (RFC 2483).
QList<QUrl> uriList(const QMimeData *data)
{
    QList<QUrl> urls;
    if (!data) {
        return urls;
    }
    if (data->hasFormat(Pasteboard::kUriListType)) {
        const QList<QByteArray> lines = data->data(Pasteboard::kUriListType).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith('#')) {
                continue;
            }
            const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
            if (url.isValid() && !url.scheme().isEmpty()) {
                urls << url;
            }
        }
    } else if (data->hasFormat(kMozUrlType)) {
        // UTF-16: the address, a newline, the link's title.
        const QByteArray bytes = data->data(kMozUrlType);
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()),
                                                bytes.size() / 2);
        const QUrl url(text.section(QLatin1Char('\n'), 0, 0).trimmed(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) {
            urls << url;
        }
    }
    return urls;
}

} // namespace

Pasteboard &Pasteboard::general()
{
    static Pasteboard board;
    board.m_general = true;
    if (!board.m_connected) {
        if (QClipboard *clipboard = systemClipboard()) {
            QObject::connect(clipboard, &QClipboard::dataChanged, clipboard,
                             [] { board.clipboardChanged(); });
            // A clipboard manager takes the contents while the application is torn down; they
            // are made now, while everything they are made from still works.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, clipboard, [] {
                if (const QMimeData *owned = board.m_owned) {
                    for (const QString &format : owned->formats()) {
                        owned->data(format);
                    }
                }
            });
            board.m_connected = true;
        }
    }
    return board;
}

Pasteboard::Pasteboard(const QMimeData *data) : m_data(data) {}

const QMimeData *Pasteboard::mimeData() const
{
    if (!m_general) {
        return m_data;
    }
    const QClipboard *clipboard = systemClipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

QStringList Pasteboard::types() const
{
    const QMimeData *data = mimeData();
    return data ? data->formats() : QStringList();
}

bool Pasteboard::hasType(const QString &type) const
{
    const QMimeData *data = mimeData();
    return data && data->hasFormat(type);
}

QString Pasteboard::availableType(const QStringList &types) const
{
    for (const QString &type : types) {
        if (hasType(type)) {
            return type;
        }
    }
    return {};
}

QByteArray Pasteboard::data(const QString &type) const
{
    const QMimeData *data = mimeData();
    return data && data->hasFormat(type) ? data->data(type) : QByteArray();
}

QString Pasteboard::string(const QString &type) const
{
    const QMimeData *data = mimeData();
    if (!data) {
        return {};
    }
    if (type == kTextType) {
        return data->text();
    }
    return QString::fromUtf8(this->data(type));
}

bool Pasteboard::hasText() const
{
    const QMimeData *data = mimeData();
    return data && (data->hasText() || data->hasFormat(kRtfType) || data->hasFormat(kAppRtfType));
}

QStringList Pasteboard::fileNames() const
{
    QStringList paths;
    for (const QUrl &url : uriList(mimeData())) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

QUrl Pasteboard::url() const
{
    for (const QUrl &url : uriList(mimeData())) {
        if (!url.isLocalFile()) {
            return url;
        }
    }
    return {};
}

std::optional<QColor> Pasteboard::color() const
{
    const QMimeData *data = mimeData();
    if (!data || !data->hasColor()) {
        return std::nullopt;
    }
    const QColor colour = qvariant_cast<QColor>(data->colorData());
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

bool Pasteboard::hasImage() const
{
    const QMimeData *data = mimeData();
    if (!data) {
        return false;
    }
    if (data->hasImage()) {
        return true;
    }
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        if (data->hasFormat(QString::fromLatin1(type))) {
            return true;
        }
    }
    return false;
}

const LazyMimeData *Pasteboard::declareTypes(const QStringList &types,
                                             LazyMimeData::Provider provider,
                                             const QObject *guard,
                                             std::function<void()> lostOwnership)
{
    QClipboard *clipboard = m_general ? systemClipboard() : nullptr;
    if (!clipboard) {
        return nullptr;
    }
    auto *data = new LazyMimeData(types, std::move(provider), guard);
    setMimeData(data);
    // After setMimeData, which told the previous owner it lost the contents.
    m_owned = data;
    m_lostOwnership = std::move(lostOwnership);
    return data;
}

void Pasteboard::setMimeData(QMimeData *data)
{
    QClipboard *clipboard = m_general ? systemClipboard() : nullptr;
    if (!clipboard) {
        delete data;
        return;
    }
    ++m_changeCount;
    clipboard->setMimeData(data, QClipboard::Clipboard);
    clipboardChanged();
}

void Pasteboard::clipboardChanged()
{
    const QClipboard *clipboard = systemClipboard();
    if (!m_owned || (clipboard && clipboard->mimeData(QClipboard::Clipboard) == m_owned)) {
        return;
    }
    m_owned = nullptr;
    // Taken first: the callback may declare new contents.
    const std::function<void()> lost = std::move(m_lostOwnership);
    m_lostOwnership = nullptr;
    if (lost) {
        lost();
    }
}

void Pasteboard::setFileNames(QMimeData *data, const QStringList &paths)
{
    if (!data) {
        return;
    }
    QList<QUrl> urls;
    for (const QString &path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
}

void Pasteboard::setUrl(QMimeData *data, const QUrl &url)
{
    if (data) {
        data->setUrls({url});
    }
}

void Pasteboard::setColor(QMimeData *data, const QColor &colour)
{
    if (data) {
        data->setColorData(colour);
    }
}

} // namespace lw
