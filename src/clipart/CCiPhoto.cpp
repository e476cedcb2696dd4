/*
 * Turns an iPhoto or Aperture library file into one description dictionary and answers lookups
 * from it. A reload reads the file, adds the made-up albums, keeps only movies in movie mode and
 * then links the flat list into a tree, so each step relies on the one before. Albums refer to
 * images by key; path and caption lookups go from the key through the master image list. Two
 * shared readers can exist side by side, and a file-wide mode flag picks the one the static calls
 * work on.
 */
#include "CCiPhoto.h"

#include "PhotoAlbumTree.h"
#include "SafePropertyList.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace lw {

namespace {

const QString kMasterImageList = QStringLiteral("Master Image List");
const QString kListOfAlbums = QStringLiteral("List of Albums");
const QString kKeyList = QStringLiteral("KeyList");
const QString kAlbumName = QStringLiteral("AlbumName");
const QString kAlbumId = QStringLiteral("AlbumId");
const QString kAlbumType = QStringLiteral("Album Type");
const QString kParent = QStringLiteral("Parent");

// Selects the slot that sharedInstance() and deleteSharedInstance() work on.
bool s_showVideoOnly = false;
std::unique_ptr<CCiPhoto> s_sharedCCiPhoto;
std::unique_ptr<CCiPhoto> s_sharedForVideo;

// Returned by reference, since callers fill or reset the slot in place.
std::unique_ptr<CCiPhoto> &sharedSlot(bool videosOnly)
{
    return videosOnly ? s_sharedForVideo : s_sharedCCiPhoto;
}

// Builds one made-up album record. The ids passed in are negative: -1 Photos, -2 Events, -3 Albums
// and -4 for a single event. A null name leaves "AlbumName" out, while an empty one is still
// stored.
PropertyList album(const PropertyList &keys, const QString &name, qint64 id)
{
    PropertyList record = PropertyList::dictionary();
    record.insert(kKeyList, keys);
    if (!name.isNull()) {
        record.insert(kAlbumName, PropertyList::string(name));
    }
    record.insert(kAlbumId, PropertyList::integer(id));
    return record;
}

} // namespace

QString expandTildeInPath(const QString &path)
{
    if (path != u"~" && !path.startsWith(QStringLiteral("~/"))) {
        return path;
    }
    // The entry belongs to the C library and a later call may overwrite it, so the folder is
    // copied into a QString at once. With home "/home/u", "~/Pictures" becomes "/home/u/Pictures";
    // a form such as "~name/x" was already returned unchanged.
    const passwd *user = getpwuid(getuid());
    const QString home =
        user && user->pw_dir ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath();
    return home + path.mid(1);
}

QString rebasedLibraryPath(const QString &stored, const QString &archivePath,
                           const QString &libraryFolder)
{
    // A file that exists where the library says it is wins over the rebased path.
    if (stored.isEmpty() || archivePath.isEmpty() || libraryFolder.isEmpty() ||
        QFileInfo::exists(stored)) {
        return stored;
    }
    const QString archive = QDir::cleanPath(archivePath);
    const QString clean = QDir::cleanPath(stored);
    // Both paths are cleaned first, so ".." is resolved before this test, and the added slash
    // keeps "/old/Lib2/a.jpg" from matching the archive "/old/Lib". With library folder
    // "/new/Lib", "/old/Lib/Data/a.jpg" loses its first 8 characters and becomes
    // "/new/Lib/Data/a.jpg".
    if (!clean.startsWith(archive + u'/')) {
        return stored;
    }
    return QDir::cleanPath(libraryFolder) + clean.mid(archive.size());
}

QString photoLibraryDatabasePath(const QString &folder)
{
    for (const QString &name :
         {QStringLiteral("ApertureData.xml"), QStringLiteral("AlbumData.xml")}) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return folder;
}

CCiPhoto::CCiPhoto(const QString &libraryFolder, bool videosOnly)
    : m_libraryFolder(libraryFolder), m_videosOnly(videosOnly)
{
    reloadData();
}

QString CCiPhoto::libraryFolderSetting()
{
    return UserDefaults::shared().object(QStringLiteral("iPhotoLibraryPath")).toString();
}

CCiPhoto &CCiPhoto::sharedInstance()
{
    // The setting is read only while the slot is empty, so a changed library folder takes effect
    // for a mode after its reader was deleted.
    std::unique_ptr<CCiPhoto> &slot = sharedSlot(s_showVideoOnly);
    if (!slot) {
        slot = std::make_unique<CCiPhoto>(libraryFolderSetting(), s_showVideoOnly);
    }
    return *slot;
}

void CCiPhoto::deleteSharedInstance()
{
    // Drops the reader of the current mode only; the other stays loaded. References handed out
    // earlier for this mode dangle afterwards.
    sharedSlot(s_showVideoOnly).reset();
}

bool CCiPhoto::isShowVideoOnly()
{
    return s_showVideoOnly;
}

void CCiPhoto::setShowVideoOnly(bool videosOnly)
{
    // The flag must change first, because sharedInstance() picks its slot by it. The call then
    // loads the new mode's library unless it is already there.
    s_showVideoOnly = videosOnly;
    sharedInstance();
}

QString CCiPhoto::resolvedPathForAlias(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath(); // follows the whole chain
        // The canonical path is empty for a link whose target is missing; the link's own path is
        // answered then.
        if (!target.isEmpty()) {
            return target;
        }
    }
    return path;
}

bool CCiPhoto::reloadData()
{
    // m_description must be set before iPhotoAlbumsTree(), which reads it and writes the list back
    // into it. The result is true even when no library could be read; m_description then holds no
    // value.
    std::optional<PropertyList> description = iPhotoAlbum(&m_archivePath);
    if (description && m_videosOnly) {
        description = getMoviesOnlyiPhotoAlbum(*description);
    }
    m_description = description;
    m_albumsTree = iPhotoAlbumsTree();
    return true;
}

std::optional<PropertyList> CCiPhoto::iPhotoAlbum(QString *archivePath) const
{
    const QString folder = expandTildeInPath(m_libraryFolder);
    const QString database = folder.isEmpty() ? QString() : photoLibraryDatabasePath(folder);
    const std::optional<PropertyList> file = safeplist::initSafeWithContentsOfFile(database);
    if (!file) {
        qWarning().noquote() << QStringLiteral("can't load AlbumData.xml from '%1'").arg(database);
        return std::nullopt;
    }
    if (archivePath) {
        *archivePath = file->value(QStringLiteral("Archive Path")).toString();
    }
    PropertyList description = PropertyList::dictionary();
    QList<PropertyList> list;
    const PropertyList fileAlbums = file->value(kListOfAlbums);

    const PropertyList masters = file->value(kMasterImageList);
    // Photos is added only when the master list has entries. It takes the keys of an album entry
    // that carries a "Master" key, whatever value that key has.
    if (masters.isDictionary() && masters.size() > 0) {
        description.insert(kMasterImageList, masters);
        for (const PropertyList &entry : fileAlbums.items()) {
            if (entry.contains(QStringLiteral("Master")) && entry.contains(kKeyList)) {
                list.append(album(entry.value(kKeyList), QStringLiteral("Photos"), -1));
            }
        }
    }

    const QList<PropertyList> rolls = file->value(QStringLiteral("List of Rolls")).items();
    // Rolls with keys 1, 2 and 3, 4 give an Events album with 1, 2, 3, 4, followed by one record
    // per roll. Keys are joined without a duplicate check. If no roll has a key, neither Events
    // nor its children are added.
    PropertyList eventKeys = PropertyList::array();
    for (const PropertyList &roll : rolls) {
        for (const PropertyList &key : roll.value(kKeyList).items()) {
            eventKeys.append(key);
        }
    }
    if (eventKeys.size() > 0) {
        PropertyList events = album(eventKeys, QStringLiteral("Events"), -2);
        events.insert(kAlbumType, PropertyList::string(QStringLiteral("Events")));
        list.append(events);
        for (const PropertyList &roll : rolls) {
            if (!roll.contains(kKeyList)) {
                continue;
            }
            QString name = roll.value(QStringLiteral("RollName")).toString();
            // Presence decides, not content: an existing "RollName" is used even when empty.
            // Without it "AlbumName" is tried, then the localized "Untitled".
            if (!roll.contains(QStringLiteral("RollName"))) {
                name = roll.contains(kAlbumName) ? roll.value(kAlbumName).toString()
                                                 : Strings::cc(QStringLiteral("Untitled"));
            }
            // Single events share the id -4, so getAlbumByID(-4) gives the first of them. The
            // parent -2 places them under Events.
            PropertyList event = album(roll.value(kKeyList), name, -4);
            event.insert(kParent, PropertyList::integer(-2));
            event.insert(kAlbumType, PropertyList::string(QStringLiteral("Event")));
            list.append(event);
        }
    }

    QList<PropertyList> userAlbums;
    for (const PropertyList &entry : fileAlbums.items()) {
        const QString type = entry.value(kAlbumType).toString();
        if (entry.contains(kKeyList) &&
            (type == u"Folder" || type == u"Regular" || type == u"Smart")) {
            userAlbums.append(entry);
        }
    }
    if (!userAlbums.isEmpty()) {
        PropertyList allKeys = PropertyList::array();
        for (const PropertyList &entry : userAlbums) {
            for (const PropertyList &key : entry.value(kKeyList).items()) {
                allKeys.append(key);
            }
        }
        PropertyList albumsAlbum = album(allKeys, QStringLiteral("Albums"), -3);
        albumsAlbum.insert(kAlbumType, PropertyList::string(QStringLiteral("Albums")));
        list.append(albumsAlbum);
        for (const PropertyList &entry : userAlbums) {
            // Only these four keys and the parent are taken over. An album with its own parent
            // keeps it, and the others go under Albums (-3), so no user album becomes a root.
            PropertyList record = PropertyList::dictionary();
            for (const QString &key : {kKeyList, kAlbumName, kAlbumId, kAlbumType}) {
                if (entry.contains(key)) {
                    record.insert(key, entry.value(key));
                }
            }
            record.insert(kParent, entry.contains(kParent) ? entry.value(kParent)
                                                           : PropertyList::integer(-3));
            list.append(record);
        }
    }
    if (!list.isEmpty()) {
        description.insert(kListOfAlbums, PropertyList::array(list));
    }
    return description;
}

PropertyList CCiPhoto::getMoviesOnlyiPhotoAlbum(const PropertyList &description)
{
    PropertyList reduced = description;
    const PropertyList masters = description.value(kMasterImageList);
    QList<PropertyList> kept;
    // The loop variable is a value, not a reference, because its keys are replaced below. An album
    // with keys 5, 6, 7 of which only 6 is a movie ends with just 6. The master list stays whole,
    // so other images can still be looked up by key.
    for (PropertyList entry : description.value(kListOfAlbums).items()) {
        PropertyList movies = PropertyList::array();
        for (const PropertyList &key : entry.value(kKeyList).items()) {
            const PropertyList record = masters.value(key.toString());
            if (record.value(QStringLiteral("MediaType")).toString() == u"Movie") {
                movies.append(key);
            }
        }
        if (movies.size() > 0) {
            entry.insert(kKeyList, movies);
            kept.append(entry);
        }
    }
    if (description.contains(kListOfAlbums)) {
        reduced.insert(kListOfAlbums, PropertyList::array(kept));
    }
    return reduced;
}

QList<PropertyList> CCiPhoto::iPhotoAlbumsTree()
{
    if (!m_description || !m_description->contains(kListOfAlbums)) {
        return {};
    }
    QList<PropertyList> list = m_description->value(kListOfAlbums).items();
    // Records without a parent become roots: after iPhotoAlbum() these are Photos, Events and
    // Albums, as far as they were added.
    const QList<PropertyList> roots = photoalbums::buildTree(
        list, [](const PropertyList &record) { return !record.contains(kParent); });
    m_description->insert(kListOfAlbums, PropertyList::array(list));
    return roots;
}

int CCiPhoto::albumsCount() const
{
    return m_description ? int(m_description->value(kListOfAlbums).size()) : 0;
}

QString CCiPhoto::albumName(int index) const
{
    // Without a description the count is 0, so every index is turned away before m_description is
    // dereferenced.
    if (index < 0 || index >= albumsCount()) {
        return {};
    }
    return m_description->value(kListOfAlbums).at(index).value(kAlbumName).toString();
}

PropertyList CCiPhoto::albums() const
{
    return m_description ? m_description->value(kListOfAlbums) : PropertyList();
}

PropertyList CCiPhoto::getAlbumByID(qint64 albumId) const
{
    for (const PropertyList &entry : albums().items()) {
        // Ids are compared as doubles, which is exact for whole numbers up to 2^53. The first
        // match in list order wins, and a record without a numeric id is passed over.
        const std::optional<double> id = photoalbums::numericValue(entry.value(kAlbumId));
        if (id && *id == double(albumId)) {
            return entry;
        }
    }
    return {};
}

PropertyList CCiPhoto::imageKeys(int index) const
{
    if (index < 0 || index >= albumsCount()) {
        return {};
    }
    return albums().at(index).value(kKeyList);
}

PropertyList CCiPhoto::imageRecord(const QString &key) const
{
    return m_description ? m_description->value(kMasterImageList).value(key) : PropertyList();
}

QString CCiPhoto::imagePathForKey(const QString &key) const
{
    const PropertyList record = imageRecord(key);
    if (!record.contains(QStringLiteral("ImagePath"))) {
        return {};
    }
    // Rebasing comes first, since a link can only be followed at the place where the file now is.
    const QString path = resolvedPathForAlias(
        rebasedLibraryPath(record.value(QStringLiteral("ImagePath")).toString(), m_archivePath,
                           expandTildeInPath(m_libraryFolder)));
    // Movies are marked in the result itself: "/lib/a.mov" is answered as
    // "QT_MOVIE_FILE/lib/a.mov", which callers must strip before opening the file.
    if (record.value(QStringLiteral("MediaType")).toString() == u"Movie") {
        return QStringLiteral("QT_MOVIE_FILE") + path;
    }
    return path;
}

QString CCiPhoto::thumbPathForKey(const QString &key) const
{
    // Unlike the image path, a thumbnail path is neither followed through links nor marked for
    // movies.
    const PropertyList record = imageRecord(key);
    return record.contains(QStringLiteral("ThumbPath"))
               ? rebasedLibraryPath(record.value(QStringLiteral("ThumbPath")).toString(),
                                    m_archivePath, expandTildeInPath(m_libraryFolder))
               : QString();
}

QString CCiPhoto::captionForKey(const QString &key) const
{
    return imageRecord(key).value(QStringLiteral("Caption")).toString();
}

QStringList CCiPhoto::albumsTreeNodeNames() const
{
    return photoalbums::nodeNames(m_albumsTree);
}

} // namespace lw
