// CCEnvironment: folders, the temporary copies of pictures and full-size clip art.
#include "CCEnvironment.h"

#include "CATemplateFormat.h"
#include "ImageRegistry.h"
#include "Paths.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>

namespace lw {

namespace {

const QString kSharedContentLibraryKey = QStringLiteral("FTSharedContentLibraryPath");
const QString kDefaultSharedContentLibrary = QStringLiteral("/usr/share/labelwright-content");
const QString kClipArtIndex = QStringLiteral("ClipArt/English.lproj/clipart.idx");
const QString kFullSizePrefix = QStringLiteral("FULLSIZE_");
constexpr qint64 kLargestBundledIndexSize = 1000000;

std::function<QImage(const QString &)> &layeredPictureReader()
{
    static std::function<QImage(const QString &)> reader;
    return reader;
}

QString joined(const QString &folder, const QString &relative)
{
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder + QLatin1Char('/') + relative);
}

// The last path component, as the platform gives it ("a/b/" gives "b").
QString lastPathComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) {
        p.chop(1);
    }
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || p.size() == 1 ? p : p.mid(slash + 1);
}

// `relative` inside `folder`, or empty when it is absolute or has an empty, "." or ".."
// component: clip-art names come from documents and drops.
QString safeRelativePath(const QString &folder, const QString &relative)
{
    if (folder.isEmpty() || relative.isEmpty() || relative.startsWith(QLatin1Char('/')) ||
        relative.contains(QChar(u'\0'))) {
        return {};
    }
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return {};
        }
    }
    return folder + QLatin1Char('/') + relative;
}

// The entry itself, links not followed (a dangling link occupies its name too).
bool statEntry(const QString &path, struct stat *info)
{
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), info) == 0;
}

bool entryExists(const QString &path)
{
    struct stat info;
    return statEntry(path, &info);
}

// Gives `target` the access and modification times of `source` (to the nanosecond), so that
// isValidateTempFileGUID recognises the copy.
bool copyTimes(const struct stat &source, const QString &target)
{
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
}

} // namespace

// ---- Folders

QString CCEnvironment::sharedContentLibraryPath()
{
    const PropertyList stored = UserDefaults::shared().object(kSharedContentLibraryKey);
    if (stored.type() != PropertyList::Type::String || stored.toString().isEmpty()) {
        return kDefaultSharedContentLibrary;
    }
    const QString path = stored.toString();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

bool CCEnvironment::clipartIndicesFromBundleFor(const QString &contentLibraryPath)
{
    const QFileInfo index(joined(contentLibraryPath, kClipArtIndex));
    return !index.exists() || index.size() <= kLargestBundledIndexSize;
}

bool CCEnvironment::clipartIndicesFromBundle()
{
    static const bool fromBundle = clipartIndicesFromBundleFor(sharedContentLibraryPath());
    return fromBundle;
}

QString CCEnvironment::contentLibraryPath()
{
    return clipartIndicesFromBundle() ? Paths::resourcesDir() : sharedContentLibraryPath();
}

QString CCEnvironment::bundleClipArtPath()
{
    return Paths::resourcePath(QStringLiteral("ClipArt/Images"));
}

QString CCEnvironment::clipArtPath()
{
    return joined(contentLibraryPath(), QStringLiteral("ClipArt/Images"));
}

QString CCEnvironment::thumbClipArtPath()
{
    return joined(contentLibraryPath(), QStringLiteral("ClipArt/Thumbnails"));
}

QString CCEnvironment::clipArtIndexPath()
{
    return joined(contentLibraryPath(), kClipArtIndex);
}

QString CCEnvironment::clipArtCategoriesIndexPath()
{
    return joined(contentLibraryPath(), QStringLiteral("ClipArt/English.lproj/CategoriesIndex"));
}

QString CCEnvironment::maskPath()
{
    return Paths::resourcePath(QStringLiteral("Masks/Images"));
}

QString CCEnvironment::thumbMaskPath()
{
    return Paths::resourcePath(QStringLiteral("Masks/Thumbnails"));
}

QString CCEnvironment::appLocalPath()
{
    return Paths::dataDir();
}

QString CCEnvironment::userTemplatesPath()
{
    return joined(appLocalPath(), QStringLiteral("My Templates"));
}

QString CCEnvironment::picturePath()
{
    return Paths::resourcePath(QStringLiteral("Pictures"));
}

QString CCEnvironment::vignettaPath()
{
    return Paths::resourcePath(QStringLiteral("Vignetta"));
}

QString CCEnvironment::basicShapePath()
{
    return Paths::resourcePath(QStringLiteral("BasicShapes"));
}

QString CCEnvironment::templatePath()
{
    return Paths::resourcePath(QStringLiteral("templates"));
}

QString CCEnvironment::predefinedGeneratorsPath()
{
    return Paths::resourcePath(QStringLiteral("Image Depot"));
}

QString CCEnvironment::generatorsPath()
{
    return joined(appLocalPath(), QStringLiteral("Image Depot"));
}

QString CCEnvironment::userSettingsPath()
{
    return CATemplateFormat::customLayoutsFile();
}

// ---- Temporary copies

int CCEnvironment::baseRandomNumber()
{
    static const int base = int(QRandomGenerator::global()->bounded(99));
    return base;
}

QString CCEnvironment::tempPath()
{
    const QString runFolder = Paths::temporaryDir();
    return runFolder.isEmpty()
               ? QString()
               : runFolder + QStringLiteral("/cv_refimg.%1").arg(baseRandomNumber());
}

QString CCEnvironment::tempFileGUID()
{
    static std::atomic<int> counter = 0;
    return QStringLiteral("si%1-%2").arg(baseRandomNumber()).arg(counter++);
}

QString CCEnvironment::nextTempFileGUID(const QString &name, const QString &folder)
{
    const QString temp = tempPath();
    const QString first = lastPathComponent(name);
    if (Paths::safeChildPath(temp, first).isEmpty()) {
        qWarning("CCEnvironment: no temporary name for %s", qUtf8Printable(name));
        return {};
    }
    // "photo.png" goes on as "photo-1.png"; a name without extension (also "photo." and
    // ".hidden") as "photo-1", never with a trailing full stop.
    const qsizetype dot = first.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && dot < first.size() - 1;
    const QString stem = hasExtension ? first.left(dot) : first;
    const QString extension = hasExtension ? first.mid(dot + 1) : QString();

    QString candidate = first;
    for (int k = 1; !folder.isEmpty() && entryExists(Paths::safeChildPath(folder, candidate));
         ++k) {
        candidate = hasExtension ? QStringLiteral("%1-%2.%3").arg(stem).arg(k).arg(extension)
                                 : QStringLiteral("%1-%2").arg(stem).arg(k);
    }
    return Paths::safeChildPath(temp, candidate);
}

bool CCEnvironment::isValidateTempFileGUID(const QString &sourcePath)
{
    struct stat source, copy;
    if (!statEntry(sourcePath, &source) ||
        !statEntry(Paths::safeChildPath(tempPath(), lastPathComponent(sourcePath)), &copy)) {
        return false;
    }
    return source.st_mtim.tv_sec == copy.st_mtim.tv_sec &&
           source.st_mtim.tv_nsec == copy.st_mtim.tv_nsec && source.st_size == copy.st_size;
}

bool CCEnvironment::copyFilePathToPath(const QString &filePath, const QString &folder)
{
    const QString target = Paths::safeChildPath(folder, lastPathComponent(filePath));
    if (target.isEmpty()) {
        return false;
    }
    QDir().mkdir(folder);
    return QFile::copy(filePath, target);
}

bool CCEnvironment::copyToTempPath(const QString &filePath)
{
    const QString temp = tempPath();
    const QString target = Paths::safeChildPath(temp, lastPathComponent(filePath));
    if (target.isEmpty() || entryExists(target)) {
        return false;
    }
    return copyFilePathToPath(filePath, temp);
}

bool CCEnvironment::copyFilePathToTempFilePath(const QString &sourcePath, const QString &targetName)
{
    const QString temp = tempPath();
    if (temp.isEmpty()) {
        return false;
    }
    QDir().mkdir(temp);
    if (sourcePath.isEmpty() || targetName.isEmpty()) {
        return false;
    }
    const QString target = Paths::safeChildPath(temp, lastPathComponent(targetName));
    struct stat source;
    if (target.isEmpty() || !statEntry(sourcePath, &source) || !QFile::copy(sourcePath, target)) {
        return false;
    }
    QFile::setPermissions(target, QFileInfo(sourcePath).permissions());
    if (!copyTimes(source, target)) {
        qWarning("CCEnvironment: cannot set the times of %s", qUtf8Printable(target));
    }
    return true;
}

bool CCEnvironment::removeFilePathFromTempPath(const QString &path)
{
    const QString target = Paths::safeChildPath(tempPath(), lastPathComponent(path));
    if (entryExists(target)) {
        QFile::remove(target);
    }
    return true;
}

// ---- Pictures

QString CCEnvironment::resolvedPathForAlias(const QString &path)
{
    if (path.isNull()) {
        return {};
    }
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) {
            return target;
        }
    }
    return path;
}

QImage CCEnvironment::loadFullSizedImage(const QString &name)
{
    if (name.isEmpty()) {
        return {};
    }
    const QString registered = name.startsWith(kFullSizePrefix) ? name : kFullSizePrefix + name;
    if (const QImage cached = ImageRegistry::image(registered); !cached.isNull()) {
        return cached;
    }
    QString file = safeRelativePath(clipArtPath(), name);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        file = safeRelativePath(bundleClipArtPath(), name);
    }
    if (file.isEmpty()) {
        qWarning("CCEnvironment: unusable clip-art name %s", qUtf8Printable(name));
        return {};
    }
    QImage image;
    if (QFileInfo(file).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0) {
        if (const auto &reader = layeredPictureReader()) {
            image = reader(file);
        }
    } else {
        image.load(file);
    }
    if (!image.isNull()) {
        ImageRegistry::setImage(registered, image);
    }
    return image;
}

void CCEnvironment::setLayeredPictureReader(std::function<QImage(const QString &)> reader)
{
    layeredPictureReader() = std::move(reader);
}

} // namespace lw
