#include "ImageRegistry.h"

#include "Paths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <optional>

namespace lw {

namespace {

struct RegistryState {
    QMutex mutex;
    QHash<QString, QImage> images;
    // File name and base name → path of the resource images; built on first need.
    std::optional<QHash<QString, QString>> resourceFiles;
    // Bumped by reset(), so a load that raced with it does not register a stale image.
    quint64 generation = 0;
};

RegistryState &state()
{
    static RegistryState s;
    return s;
}

QHash<QString, QString> scanResourceImages()
{
    QHash<QString, QString> files;
    const QString dir = Paths::resourcesDir() + QStringLiteral("/images");
    if (!QFileInfo(dir).isDir()) {
        return files;
    }
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QStringList paths;
    QDirIterator it(dir, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths.append(it.next());
    }
    // Sorted, so that of two files with the same base name the same one wins on every run.
    std::sort(paths.begin(), paths.end());
    for (const QString &path : std::as_const(paths)) {
        const QFileInfo info(path);
        if (!formats.contains(info.suffix().toLower().toLatin1())) {
            continue;
        }
        files.insert(info.fileName(), path); // file names are unique only per folder
        if (!files.contains(info.completeBaseName())) {
            files.insert(info.completeBaseName(), path);
        }
    }
    return files;
}

// The path of the resource image of that name, or empty. Caller holds the lock.
QString resourcePathLocked(RegistryState &s, const QString &name)
{
    if (!s.resourceFiles) {
        s.resourceFiles = scanResourceImages();
    }
    return s.resourceFiles->value(name);
}

} // namespace

QImage ImageRegistry::image(const QString &name)
{
    if (name.isEmpty()) {
        return {};
    }
    RegistryState &s = state();
    QString path;
    quint64 generation = 0;
    {
        QMutexLocker lock(&s.mutex);
        const auto it = s.images.constFind(name);
        if (it != s.images.constEnd()) {
            return it.value();
        }
        path = resourcePathLocked(s, name);
        generation = s.generation;
    }
    if (path.isEmpty()) {
        return {};
    }
    // Read outside the lock: other names stay available while a large file decodes.
    QImageReader reader(path);
    QImage loaded = reader.read();
    if (loaded.isNull()) {
        qWarning("ImageRegistry: cannot read %s: %s", qUtf8Printable(path),
                 qUtf8Printable(reader.errorString()));
        return {};
    }
    QMutexLocker lock(&s.mutex);
    const auto it = s.images.constFind(name);
    if (it != s.images.constEnd()) {
        return it.value(); // someone registered the name meanwhile; theirs stands
    }
    if (s.generation == generation) {
        s.images.insert(name, loaded);
    }
    return loaded;
}

void ImageRegistry::setImage(const QString &name, const QImage &image)
{
    if (name.isEmpty()) {
        return;
    }
    RegistryState &s = state();
    QMutexLocker lock(&s.mutex);
    if (image.isNull()) {
        s.images.remove(name);
    } else {
        s.images.insert(name, image);
    }
}

bool ImageRegistry::contains(const QString &name)
{
    if (name.isEmpty()) {
        return false;
    }
    RegistryState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.images.contains(name) || !resourcePathLocked(s, name).isEmpty();
}

void ImageRegistry::remove(const QString &name)
{
    RegistryState &s = state();
    QMutexLocker lock(&s.mutex);
    s.images.remove(name);
}

QStringList ImageRegistry::names()
{
    RegistryState &s = state();
    QStringList result;
    {
        QMutexLocker lock(&s.mutex);
        result = s.images.keys();
    }
    result.sort();
    return result;
}

void ImageRegistry::reset()
{
    RegistryState &s = state();
    QMutexLocker lock(&s.mutex);
    s.images.clear();
    s.resourceFiles.reset();
    ++s.generation;
}

} // namespace lw
