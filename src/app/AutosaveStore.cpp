#include "AutosaveStore.h"

#include "CCDocument.h"
#include "CCEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace lw {

QString AutosaveStore::folder()
{
    return QDir(CCEnvironment::appLocalPath()).filePath(QStringLiteral("Autosave Information"));
}

QString AutosaveStore::newCopyPath(const QString &documentName)
{
    QDir().mkpath(folder());
    // Only the name's plain characters: it names a file in our folder and nothing else.
    QString stem;
    for (const QChar c : documentName.left(64)) {
        stem.append(c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : u'_');
    }
    return QDir(folder()).filePath(
        QStringLiteral("%1-%2.%3")
            .arg(stem.trimmed().isEmpty() ? QStringLiteral("Untitled") : stem.trimmed(),
                 QUuid::createUuid().toString(QUuid::WithoutBraces),
                 CCDocument::kPackageExtension));
}

bool AutosaveStore::writeCopy(CCDocument &document, const QString &path, QString *error)
{
    if (!QDir().mkpath(folder())) {
        if (error) {
            *error = QStringLiteral("Could not make the folder \"%1\".").arg(folder());
        }
        return false;
    }
    return document.writeToPath(path, CCDocument::SaveOperation::AutosaveElsewhere, error);
}

QStringList AutosaveStore::pendingCopies()
{
    QFileInfoList entries =
        QDir(folder()).entryInfoList({QStringLiteral("*.") + CCDocument::kPackageExtension},
                                     QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &entry : entries) {
        paths.append(entry.absoluteFilePath());
    }
    return paths;
}

void AutosaveStore::discard(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() !=
                              QFileInfo(folder()).canonicalFilePath()) {
        return;
    }
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
}

} // namespace lw
