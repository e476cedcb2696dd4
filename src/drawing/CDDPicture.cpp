#include "CDDPicture.h"

#include "ImageRegistry.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "UserDefaults.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace lw {

const QString CDDPicture::kPrefixFile = QStringLiteral("PREFIX_FILE");
const QString CDDPicture::kPrefixUrl = QStringLiteral("PREFIX_URL");
const QString CDDPicture::kPrefixUrlNeedLoad = QStringLiteral("PREFIX_URL_NEED_LOAD");
const QString CDDPicture::kPrefixUrlLoaded = QStringLiteral("PREFIX_URL_LOADED");
const QString CDDPicture::kPrefixFullSize = QStringLiteral("FULLSIZE_");
const QString CDDPicture::kPrefixMask = QStringLiteral("PREFIX_MASK");
const QString CDDPicture::kImageHasLoadedNotification =
    QStringLiteral("ImageHasLoadedFromInternet");

namespace {

QString joined(const QString &dir, const QString &name)
{
    return dir.isEmpty() ? QString() : Paths::safeChildPath(dir, name);
}

QImage defaultLoadFullSized(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString registered =
        name.startsWith(CDDPicture::kPrefixFullSize) ? name : CDDPicture::kPrefixFullSize + name;
    if (const QImage cached = ImageRegistry::image(registered); !cached.isNull())
        return cached;
    const CDDPictureEnvironment &env = CDDPicture::environment();
    QString file = joined(env.clipArtPath(), name);
    if (file.isEmpty() || !QFileInfo::exists(file))
        file = joined(env.bundleClipArtPath(), name);
    if (file.isEmpty())
        return {};
    QImage image;
    if (QFileInfo(file).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0) {
        image = CDDPictureImage::loadHemeraImage(file);
    } else if (auto loaded = CDDPictureImage::fromFile(file)) {
        image = loaded->bitmap();
    }
    if (!image.isNull())
        ImageRegistry::setImage(registered, image);
    return image;
}

CDDPictureEnvironment defaultEnvironment()
{
    CDDPictureEnvironment env;
    env.tempPath = [] {
        const QString dir = Paths::temporaryDir();
        return dir.isEmpty() ? QString() : dir + QStringLiteral("/cv_refimg");
    };
    env.clipArtPath = [] { return Paths::dataDir() + QStringLiteral("/ClipArt/Images"); };
    env.bundleClipArtPath = [] { return Paths::resourcePath(QStringLiteral("ClipArt/Images")); };
    env.maskPath = [] { return Paths::resourcePath(QStringLiteral("Masks/Images")); };
    env.vignettaPath = [] { return Paths::resourcePath(QStringLiteral("Vignetta")); };
    env.loadFullSizedImage = defaultLoadFullSized;
    env.saveAsTemplate = [] {
        return UserDefaults::shared().boolean(QStringLiteral("FTSaveAsTemplate"), false);
    };
    env.tempFileGUID = [] {
        static QAtomicInt counter;
        return QStringLiteral("si0-%1").arg(counter.fetchAndAddRelaxed(1));
    };
    return env;
}

CDDPictureEnvironment &currentEnvironment()
{
    static CDDPictureEnvironment env = defaultEnvironment();
    return env;
}

// Blank-separated parts of an image name.
QStringList nameParts(const QString &name)
{
    return name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString CDDPicture::loadedNameFor(const QString &placeholderName)
{
    const QStringList parts = nameParts(placeholderName);
    if (parts.size() < 2)
        return {};
    if (parts.size() > 2)
        return QStringLiteral("%1 %2 %3").arg(CDDPicture::kPrefixUrlLoaded, parts[1], parts[2]);
    return QStringLiteral("%1 %2").arg(CDDPicture::kPrefixUrlLoaded, parts[1]);
}

const CDDPictureEnvironment &CDDPicture::environment()
{
    return currentEnvironment();
}

void CDDPicture::setEnvironment(const CDDPictureEnvironment &environment)
{
    const CDDPictureEnvironment defaults = defaultEnvironment();
    CDDPictureEnvironment &env = currentEnvironment();
    env = environment;
    // Hooks the caller left empty keep the default ones.
    const auto orDefault = [](auto &hook, const auto &fallback) {
        if (!hook)
            hook = fallback;
    };
    orDefault(env.tempPath, defaults.tempPath);
    orDefault(env.clipArtPath, defaults.clipArtPath);
    orDefault(env.bundleClipArtPath, defaults.bundleClipArtPath);
    orDefault(env.maskPath, defaults.maskPath);
    orDefault(env.vignettaPath, defaults.vignettaPath);
    orDefault(env.loadFullSizedImage, defaults.loadFullSizedImage);
    orDefault(env.saveAsTemplate, defaults.saveAsTemplate);
    orDefault(env.tempFileGUID, defaults.tempFileGUID);
}

// Value ----------------------------------------------------------------------------------------

CDDPicture::CDDPicture() = default;

CDDPicture::CDDPicture(CDDPictureImagePtr image) : m_image(std::move(image)) {}

CDDPicture::CDDPicture(const CDDPicture &other)
{
    *this = other;
}

CDDPicture::~CDDPicture() = default;

CDDPicture &CDDPicture::operator=(const CDDPicture &other)
{
    if (this == &other)
        return *this;
    setData(other.m_image);
    m_dataRef = other.m_dataRef;
    m_linkBackData = other.m_linkBackData;
    return *this;
}

void CDDPicture::setData(CDDPictureImagePtr image)
{
    cancelLoading();
    m_url.clear();
    m_webSiteUrl.clear();
    m_image = std::move(image);
    const QString name = m_image ? m_image->name() : QString();
    if (name.startsWith(kPrefixUrl))
        UpdateNameCash();
    if (name.startsWith(kPrefixUrlNeedLoad)) {
        // Another picture may have downloaded the same address already.
        if (auto loaded = CDDPictureImage::named(loadedNameFor(name))) {
            m_image = loaded;
            UpdateNameCash();
        }
    }
    m_cacheInvalid = true;
}

void CDDPicture::setLoadedImage(CDDPictureImagePtr image)
{
    if (!image)
        return;
    if (m_image && m_hasSrcRect) {
        const QSizeF oldSize = m_image->size();
        const QSizeF newSize = image->size();
        if (oldSize.width() > 0 && oldSize.height() > 0) {
            const double fx = newSize.width() / oldSize.width();
            const double fy = newSize.height() / oldSize.height();
            m_srcRect = QRectF(m_srcRect.x() * fx, m_srcRect.y() * fy, m_srcRect.width() * fx,
                               m_srcRect.height() * fy);
        }
    }
    m_image = std::move(image);
    UpdateNameCash();
    m_cacheInvalid = true;
}

void CDDPicture::setSrcRect(double x, double y, double width, double height)
{
    m_hasSrcRect = true;
    m_srcRect = QRectF(x, y, width, height);
    m_cacheInvalid = true;
}

double CDDPicture::getImageSizeX() const
{
    return m_image ? m_image->size().width() : 0.0;
}

double CDDPicture::getImageSizeY() const
{
    return m_image ? m_image->size().height() : 0.0;
}

QByteArray CDDPicture::getPrefix() const
{
    if (!m_image)
        return {};
    const QStringList parts = nameParts(m_image->name());
    return parts.isEmpty() ? QByteArray() : parts.first().toUtf8();
}

double CDDPicture::rescaleFactor() const
{
    if (!m_image || m_image->size().width() <= 0)
        return 1.0;
    return m_image->pixelSize().width() / m_image->size().width();
}

void CDDPicture::UpdateNameCash()
{
    m_url.clear();
    m_webSiteUrl.clear();
    const QStringList parts = nameParts(m_image ? m_image->name() : QString());
    if (parts.size() < 2)
        return;
    m_url = parts[1].toUtf8();
    if (parts.size() >= 3)
        m_webSiteUrl = parts[2].toUtf8();
}

void CDDPicture::updateImage()
{
    m_cacheInvalid = true;
    NotificationCenter::shared().post(kImageHasLoadedNotification, nullptr,
                                      QString::fromUtf8(m_url));
}

// Temporary copies ---------------------------------------------------------------------------

QString CDDPicture::tempPath()
{
    return environment().tempPath();
}

QString CDDPicture::nextTempFileGUID(const QString &name, const QString &folder)
{
    const QString base = QFileInfo(name).fileName();
    const QString temp = tempPath();
    if (base.isEmpty() || temp.isEmpty() || Paths::safeChildPath(temp, base).isEmpty())
        return {};
    const QFileInfo info(base);
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix();
    QString candidate = base;
    for (int i = 1; QFileInfo::exists(QDir(folder).filePath(candidate)); ++i) {
        candidate = ext.isEmpty() ? QStringLiteral("%1-%2").arg(stem).arg(i)
                                  : QStringLiteral("%1-%2.%3").arg(stem).arg(i).arg(ext);
    }
    return QDir(temp).filePath(candidate);
}

bool CDDPicture::isValidateTempFileGUID(const QString &sourcePath)
{
    const QFileInfo source(sourcePath);
    const QString copyPath = joined(tempPath(), source.fileName());
    if (copyPath.isEmpty() || !source.exists())
        return false;
    const QFileInfo copy(copyPath);
    return copy.exists() && copy.size() == source.size() &&
           copy.lastModified() == source.lastModified();
}

bool CDDPicture::copyToTempPath(const QString &sourcePath)
{
    const QFileInfo source(sourcePath);
    const QString temp = tempPath();
    const QString target = joined(temp, source.fileName());
    if (target.isEmpty() || !source.isFile() || QFileInfo::exists(target))
        return false;
    if (!QDir().mkpath(temp) || !placeInTempPath(sourcePath, target))
        return false;
    // Same times as the source, so the copy is recognised as valid later (a link has them).
    if (QFileInfo(target).lastModified() != source.lastModified()) {
        QFile copy(target);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    }
    return true;
}

bool CDDPicture::placeInTempPath(const QString &sourcePath, const QString &target)
{
    const QString runFolder = Paths::temporaryDir();
    const QString source = QFileInfo(sourcePath).absoluteFilePath();
    if (!runFolder.isEmpty() && source.startsWith(runFolder + QLatin1Char('/')) &&
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return QFile::copy(sourcePath, target);
}

namespace {

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!first.atEnd()) {
        const QByteArray chunk = first.read(kChunk);
        if (chunk.isEmpty() || chunk != second.read(kChunk))
            return false;
    }
    return second.atEnd();
}

} // namespace

QString CDDPicture::sameFileInTempPath(const QString &sourcePath)
{
    const QString temp = tempPath();
    const QFileInfo info(QFileInfo(sourcePath).fileName());
    if (temp.isEmpty() || info.fileName().isEmpty())
        return {};
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix();
    // The names nextTempFileGUID hands out, in its order, while they exist.
    for (int i = 0;; ++i) {
        const QString name =
            i == 0 ? info.fileName()
                   : (ext.isEmpty() ? QStringLiteral("%1-%2").arg(stem).arg(i)
                                    : QStringLiteral("%1-%2.%3").arg(stem).arg(i).arg(ext));
        const QString candidate = Paths::safeChildPath(temp, name);
        if (candidate.isEmpty() || !QFileInfo::exists(candidate))
            return {};
        if (sameBytes(candidate, sourcePath))
            return candidate;
    }
}

bool CDDPicture::prefetchData(const CDDString *)
{
    const QString ref = m_dataRef.getData();
    if (!ref.isEmpty() && copyToTempPath(ref))
        return true;
    if (!ref.isEmpty() && isValidateTempFileGUID(ref))
        return true;
    const QString name = QFileInfo(ref).fileName();
    if (name.isEmpty())
        return false;
    const CDDPictureEnvironment &env = environment();
    QString clipArt = joined(env.clipArtPath(), name);
    if (clipArt.isEmpty() || !QFileInfo::exists(clipArt))
        clipArt = joined(env.bundleClipArtPath(), name);
    if (!clipArt.isEmpty() && (copyToTempPath(clipArt) || isValidateTempFileGUID(clipArt)))
        return true;
    QString mask = joined(env.maskPath(), name);
    bool copied = !mask.isEmpty() && copyToTempPath(mask);
    if (!copied) {
        // The reference as a path below the mask folder; it must stay inside that folder.
        const QString maskDir = QDir(env.maskPath()).canonicalPath();
        const QString nested = QDir::cleanPath(env.maskPath() + QLatin1Char('/') + ref);
        const QString canonical = QFileInfo(nested).canonicalFilePath();
        if (!maskDir.isEmpty() && canonical.startsWith(maskDir + QLatin1Char('/'))) {
            mask = canonical;
            copied = copyToTempPath(mask);
        }
    }
    return copied || (!mask.isEmpty() && isValidateTempFileGUID(mask));
}

CDDPictureImagePtr CDDPicture::getDataFromRef(const CDDString &ref)
{
    const QString path = ref.getData();
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    CDDPictureImagePtr image;
    if (info.suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0)
        image = CDDPictureImage::fromImage(CDDPictureImage::loadHemeraImage(path));
    else
        image = CDDPictureImage::fromFile(path);
    if (!image) {
        const QImage clipArt = environment().loadFullSizedImage(info.fileName());
        image = CDDPictureImage::fromImage(clipArt);
    }
    if (!image) {
        // The backup copy the platform keeps of a saved package: Doc~.ext next to Doc.ext.
        const QFileInfo parent(info.path());
        const QString stem = parent.completeBaseName();
        const QString grand = parent.path();
        if (!stem.isEmpty() && !grand.isEmpty() && info.path() != QLatin1String(".")) {
            QString backup = stem + QLatin1Char('~');
            if (!parent.suffix().isEmpty())
                backup += QLatin1Char('.') + parent.suffix();
            image = CDDPictureImage::fromFile(
                QDir(grand).filePath(backup + QLatin1Char('/') + info.fileName()));
        }
    }
    return image;
}

// Rectangles ----------------------------------------------------------------------------------

QRectF CDDPicture::imageRectForImage(const QSizeF &image, const QRectF &area)
{
    const float iw = float(image.width()), ih = float(image.height());
    const float ax = float(area.x()), ay = float(area.y());
    const float aw = float(area.width()), ah = float(area.height());
    if (iw <= 0 || ih <= 0 || ah == 0)
        return area;
    if (iw / ih > aw / ah) {
        const float h = ih / iw * aw;
        return QRectF(ax, ay + (ah - h) / 2.0f, aw, h);
    }
    const float w = iw / ih * ah;
    return QRectF(ax + (aw - w) / 2.0f, ay, w, ah);
}

QRectF CDDPicture::imageRectForImageOut(const QSizeF &image, const QRectF &area)
{
    const float iw = float(image.width()), ih = float(image.height());
    const float ax = float(area.x()), ay = float(area.y());
    const float aw = float(area.width()), ah = float(area.height());
    if (iw <= 0 || ih <= 0 || ah == 0)
        return area;
    if (iw / ih > aw / ah) {
        const float w = iw / ih * ah;
        return QRectF(ax + (aw - w) / 2.0f, ay, w, ah);
    }
    const float h = ih / iw * aw;
    return QRectF(ax, ay + (ah - h) / 2.0f, aw, h);
}

} // namespace lw
