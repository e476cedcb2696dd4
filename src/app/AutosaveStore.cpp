/*
 * Keeps each recovery copy as a pair in one folder: the copy itself and a small property list with
 * the path and stamp of the document's own file. newCopyPath names the copy, writeCopy fills both
 * parts, pendingCopies and origin read them back at recovery, and discard removes both. The folder
 * is the sole state, so a later run can pick up what an earlier one left.
 */
#include "AutosaveStore.h"

#include "CCDocument.h"
#include "CCEnvironment.h"

#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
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
    // Anything but letters, digits, space, hyphen and underscore becomes an underscore, so
    // separators and dots can't alter the path: "Q1/Labels.v2" gives "Q1_Labels_v2". The cut at 64
    // characters bounds the file name's length.
    for (const QChar c : documentName.left(64)) {
        stem.append(c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : u'_');
    }
    // The UUID keeps copies of equally named documents apart; a name that is blank after trimming
    // becomes "Untitled".
    return QDir(folder()).filePath(
        QStringLiteral("%1-%2.%3")
            .arg(stem.trimmed().isEmpty() ? QStringLiteral("Untitled") : stem.trimmed(),
                 QUuid::createUuid().toString(QUuid::WithoutBraces),
                 CCDocument::kPackageExtension));
}

namespace {

const QString kOriginSuffix = QStringLiteral(".origin");
const QString kDocumentPathKey = QStringLiteral("Document Path");
const QString kStampTimeKey = QStringLiteral("Document Modified");
const QString kStampSizeKey = QStringLiteral("Document Size");

} // namespace

bool AutosaveStore::writeCopy(CCDocument &document, const QString &path, QString *error)
{
    if (!QDir().mkpath(folder())) {
        if (error) {
            *error = QStringLiteral("Could not make the folder \"%1\".").arg(folder());
        }
        return false;
    }
    // Where the document belongs, beside the copy, so that recovery gives it back its file.
    const QString originPath = path + kOriginSuffix;
    // The origin is settled before the copy is written, and a failure here returns early, so a new
    // copy is not left without the path it belongs to. An untitled document removes an origin from
    // an earlier write, which would otherwise tie the copy to the wrong file.
    if (document.filePath().isEmpty()) {
        QFile::remove(originPath);
    } else {
        PropertyList origin = PropertyList::dictionary();
        origin.insert(kDocumentPathKey,
                      PropertyList::string(QFileInfo(document.filePath()).absoluteFilePath()));
        origin.insert(kStampTimeKey, PropertyList::string(QString::number(document.fileStampAsOpened().first)));
        origin.insert(kStampSizeKey, PropertyList::string(QString::number(document.fileStampAsOpened().second)));
        // QSaveFile replaces the target at commit, so an interrupted write leaves the previous
        // origin whole.
        QSaveFile file(originPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(origin.toXml()) < 0 || !file.commit()) {
            if (error) {
                *error = QStringLiteral("Could not write \"%1\": %2.")
                             .arg(originPath, file.errorString());
            }
            return false;
        }
    }
    return document.writeToPath(path, CCDocument::SaveOperation::AutosaveElsewhere, error);
}

AutosaveStore::Origin AutosaveStore::origin(const QString &copy)
{
    // A missing, unreadable or malformed origin is no error: the result then carries just the
    // copy's time and counts as untitled.
    Origin origin;
    origin.autosaved = QFileInfo(copy).lastModified();
    QFile file(copy + kOriginSuffix);
    if (!file.open(QIODevice::ReadOnly)) {
        return origin;
    }
    // Reads at most 1 MiB, so an oversized file is cut off rather than loaded whole.
    const std::optional<PropertyList> stored = PropertyList::fromXml(file.read(1 << 20));
    if (!stored || !stored->isDictionary()) {
        return origin;
    }
    const QString path = stored->value(kDocumentPathKey).toString();
    // A relative path would depend on the current folder, so it is ignored and the stamp stays at
    // -1, -1.
    if (QDir::isAbsolutePath(path)) {
        origin.documentPath = QDir::cleanPath(path);
        origin.fileStamp = {stored->value(kStampTimeKey).toString().toLongLong(),
                            stored->value(kStampSizeKey).toString().toLongLong()};
    }
    return origin;
}

QStringList AutosaveStore::pendingDescriptions()
{
    QStringList lines;
    for (const QString &copy : pendingCopies()) {
        const Origin from = origin(copy);
        lines.append(QStringLiteral("%1, autosaved %2")
                         .arg(from.documentPath.isEmpty() ? QStringLiteral("Untitled")
                                                          : QFileInfo(from.documentPath).fileName(),
                              QLocale().toString(from.autosaved, QLocale::ShortFormat)));
    }
    return lines;
}

QStringList AutosaveStore::pendingCopies()
{
    // Copies may be folders or single files, so both are listed. The origin files end in ".origin"
    // and fall outside the pattern.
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
    // Canonical paths are compared, so a folder reached through a symbolic link still matches.
    if (path.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() !=
                              QFileInfo(folder()).canonicalFilePath()) {
        return;
    }
    // A link to a folder is removed as a link; removing recursively is kept for real folders.
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
    // The origin goes last: if the run stops in between, a stray origin is left, which
    // pendingCopies doesn't list, rather than a copy that has lost its document's path.
    QFile::remove(path + kOriginSuffix);
}

} // namespace lw
