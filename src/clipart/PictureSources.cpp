/*
 * Turns folders on disk and the album records of the photo readers into plain rows and items for
 * display. Folder listings go through directFiles() or allFiles() and then isPictureFileName(),
 * while folder outlines come from a recursive walk that skips packages. Library outlines match a
 * nested album tree against a flat list, so that each row can carry an index into that list.
 * Nothing is cached between calls except the bitmap formats Qt reports, so a new call sees the
 * folders as they are then.
 */
#include "PictureSources.h"

#include "CCEnvironment.h"
#include "PhotoAlbumTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace lw::PictureSources {

namespace {

const QString kHint = QStringLiteral("hint");
const QString kName = QStringLiteral("name");

// Documents of earlier versions are folders: they are documents, not picture folders.
bool isPackage(const QFileInfo &info)
{
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("lwdoc") || suffix == QLatin1String("vmtp");
}

QStringList directFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name | QDir::IgnoreCase);
}

// Relative paths of every file below `folder`; links to folders are not entered (no cycles).
QStringList allFiles(const QString &folder)
{
    QStringList paths;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths << base.relativeFilePath(it.next());
    }
    return paths;
}

// Each row is added before its own sub-folders, so nesting can be read from order and level alone:
// A (0), A/x (1), B (0).
void addSubfolders(QList<FolderEntry> &rows, const QString &folder, int level)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : entries) {
        if (isPackage(info)) {
            continue;
        }
        rows.push_back({info.fileName(), info.absoluteFilePath(), level});
        addSubfolders(rows, info.absoluteFilePath(), level + 1);
    }
}

// Adds one depot to both results. A depot that is empty or no folder leaves items and count as
// they were.
void addDepot(QList<QVariantMap> &items, int &count, const QString &depot)
{
    if (depot.isEmpty() || !QFileInfo(depot).isDir()) {
        return;
    }
    const QDir base(depot);
    for (const QString &relative : allFiles(depot)) {
        if (!isPictureFileName(relative)) {
            continue;
        }
        items.push_back({{QStringLiteral("root"), depot},
                         {kName, base.filePath(relative)},
                         {kHint, QFileInfo(relative).completeBaseName()}});
    }
    // Counts direct entries of any kind, not pictures: a depot with one folder of three PNG files
    // and one text file adds three items but 2 to the count.
    count += int(base.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size());
}

void addChoices(QList<PhotosChoice> &choices, const QList<PhotosMenuEntry> &entries, int depth)
{
    for (const PhotosMenuEntry &entry : entries) {
        choices.push_back({entry.title, entry.album, depth});
        addChoices(choices, entry.submenu, depth + 1);
    }
}

} // namespace

bool isPictureFileName(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix.isEmpty()) {
        return false;
    }
    // These types are accepted by name, before Qt is asked, so they are listed even when no Qt
    // image plugin reads them.
    if (suffix == QLatin1String("eps") || suffix == QLatin1String("ps") ||
        suffix == QLatin1String("hpi") || suffix == QLatin1String("pdf")) {
        return true;
    }
    // Asked once and kept for the life of the process; the comparison needs the lower-case suffix
    // made above.
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains(suffix.toLatin1());
}

QList<QVariantMap> folderPictureItems(const QString &folder, bool recursive)
{
    QList<QVariantMap> items;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return items;
    }
    QStringList paths = recursive ? allFiles(folder) : directFiles(folder);
    // QDirIterator promises no order, so the recursive list is sorted here. The flat list already
    // comes sorted by name from directFiles().
    if (recursive) {
        std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    }
    const QDir base(folder);
    for (const QString &relative : paths) {
        const QString resolved = CCEnvironment::resolvedPathForAlias(base.filePath(relative));
        if (resolved.isEmpty()) {
            continue;
        }
        const QString inside = base.relativeFilePath(resolved);
        if (!QFileInfo::exists(resolved)) {
            continue; // a link to nothing
        }
        // A target inside the folder is listed by its own relative path, one outside by the
        // link's. In /p, a link a.png to /p/sub/b.png becomes "sub/b.png", while one to /q/c.png
        // resolves to "../q/c.png" and stays "a.png". The extension test below looks at the name
        // chosen here.
        const QString name = inside.startsWith(QLatin1String("..")) ? relative : inside;
        if (!isPictureFileName(name)) {
            continue;
        }
        items.push_back({{kName, name}, {kHint, QFileInfo(name).completeBaseName()}});
    }
    return items;
}

QList<FolderEntry> folderOutline(const QString &folder)
{
    QList<FolderEntry> rows;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return rows;
    }
    // Cleaning drops a trailing slash, which would otherwise leave the title empty: "/p/Art/"
    // gives "Art".
    const QString clean = QDir::cleanPath(folder);
    rows.push_back({QFileInfo(clean).fileName(), clean, -1});
    addSubfolders(rows, clean, 0);
    return rows;
}

namespace {

// Cuts leading blanks only, so "  Trip " becomes "Trip " with its last blank kept. A missing name
// gives an empty title.
QString albumTitle(const PropertyList &album)
{
    QString title = album.value(QStringLiteral("AlbumName")).toString();
    qsizetype blanks = 0;
    while (blanks < title.size() && title.at(blanks).isSpace()) {
        ++blanks;
    }
    return title.mid(blanks);
}

// Two records that both lack a numeric id count as equal in id, and the name alone decides. Names
// are compared as stored, with their leading blanks.
bool sameAlbum(const PropertyList &a, const PropertyList &b)
{
    const std::optional<double> idA = photoalbums::numericValue(a.value(QStringLiteral("AlbumId")));
    const std::optional<double> idB = photoalbums::numericValue(b.value(QStringLiteral("AlbumId")));
    return idA == idB && a.value(QStringLiteral("AlbumName")).toString() ==
                             b.value(QStringLiteral("AlbumName")).toString();
}

// Builds the row of a node and, by recursion, of its children. `used` is shared by the whole walk,
// so a flat record is claimed at most once, and two nodes with the same id and name take the first
// and second matching records in turn. A node without a match keeps album -1.
AlbumRow outlineRow(const PropertyList &node, const QList<PropertyList> &flat, QList<bool> &used)
{
    AlbumRow row{albumTitle(node), -1, {}};
    for (qsizetype i = 0; i < flat.size(); ++i) {
        if (!used.at(i) && sameAlbum(flat.at(i), node)) {
            used[i] = true;
            row.album = int(i);
            break;
        }
    }
    for (const PropertyList &child : node.value(QStringLiteral("Folders")).items()) {
        row.children.push_back(outlineRow(child, flat, used));
    }
    return row;
}

} // namespace

QList<AlbumRow> libraryOutline(const QList<PropertyList> &flatAlbums,
                               const QList<PropertyList> &tree)
{
    QList<bool> used(flatAlbums.size(), false);
    QList<AlbumRow> rows;
    for (const PropertyList &root : tree) {
        rows.push_back(outlineRow(root, flatAlbums, used));
    }
    AlbumRow *albums = nullptr;
    // The search does not stop at a match, so the last top-level row titled "Albums" is taken.
    for (AlbumRow &row : rows) {
        if (row.title == QLatin1String("Albums")) {
            albums = &row;
        }
    }
    // With three flat albums of which the tree claimed 0 and 2, record 1 becomes a row with album
    // 1. `albums` points into `rows`, which is sound here because `rows` grows only when that
    // pointer is null.
    for (qsizetype i = 0; i < flatAlbums.size(); ++i) {
        if (!used.at(i)) {
            AlbumRow stray{albumTitle(flatAlbums.at(i)), int(i), {}};
            (albums ? albums->children : rows).push_back(stray);
        }
    }
    return rows;
}

QList<PhotosChoice> photosChoices(const PropertyList &libraryTree,
                                  const QList<PhotosMenuEntry> &entries)
{
    QList<PhotosChoice> choices;
    // Without menu entries the whole-library choice is left out too, so an empty list means there
    // is nothing to choose.
    if (entries.isEmpty()) {
        return choices;
    }
    choices.push_back({QStringLiteral("Photos"), libraryTree, 0});
    addChoices(choices, entries, 0);
    return choices;
}

int recentPhotosChoice(const QList<PhotosChoice> &choices, const QString &stored)
{
    if (choices.isEmpty()) {
        return -1;
    }
    if (!stored.isEmpty()) {
        for (int i = 0; i < choices.size(); ++i) {
            if (choices.at(i).title == stored) {
                return i;
            }
        }
    }
    return 0;
}

QList<QVariantMap> generatorItems(const QString &userDepot, const QString &appDepot,
                                  int *topLevelCount)
{
    QList<QVariantMap> items;
    int count = 0;
    // The order matters to the result: the user's pictures come before the application's.
    addDepot(items, count, userDepot);
    addDepot(items, count, appDepot);
    if (topLevelCount) {
        *topLevelCount = count;
    }
    return items;
}

// Gives the same number as generatorItems() without walking the sub-folders. The filters here must
// stay equal to those in addDepot(), or the two counts drift apart.
int depotTopLevelCount(const QString &userDepot, const QString &appDepot)
{
    int count = 0;
    for (const QString &depot : {userDepot, appDepot}) {
        if (!depot.isEmpty() && QFileInfo(depot).isDir()) {
            count += int(QDir(depot).entryList(QDir::AllEntries | QDir::Hidden |
                                               QDir::NoDotAndDotDot)
                             .size());
        }
    }
    return count;
}

} // namespace lw::PictureSources
