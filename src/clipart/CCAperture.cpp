/*
 * Turns the library's XML description into a flat album list and a tree, then answers lookups from
 * that copy in memory. The constructor loads through reloadData(): apertureAlbum() reads, filters
 * and renames the albums, and apertureAlbumsTree() builds the tree from the result. Albums are
 * looked up by position in the filtered list, images by key in the master image list. The version
 * flag raised while reading is shared by all instances and decides how imagePathForKey() looks for
 * a master.
 */
#include "CCAperture.h"

#include "CCiPhoto.h"
#include "PhotoAlbumTree.h"
#include "UserDefaults.h"

#include <QFileInfo>

#include <memory>

namespace lw {

namespace {

const QString kMasterImageListAperture = QStringLiteral("Master Image List");
const QString kListOfAlbumsAperture = QStringLiteral("List of Albums");
const QString kAlbumTypeAperture = QStringLiteral("Album Type");
const QString kAlbumNameAperture = QStringLiteral("AlbumName");

bool s_isAperture2 = false;
std::unique_ptr<CCAperture> s_sharedAperture;

// Album types are stored as text; a number is compared by its decimal form.
QString typeText(const PropertyList &value)
{
    return value.type() == PropertyList::Type::Integer ? QString::number(value.toInteger())
                                                       : value.toString();
}

} // namespace

CCAperture::CCAperture(const QString &libraryFolder) : m_libraryFolder(libraryFolder)
{
    reloadData();
}

CCAperture &CCAperture::sharedInstance()
{
    if (!s_sharedAperture) {
        // The folder setting is read when the object is made, so a changed setting reaches it only
        // after deleteSharedInstance().
        s_sharedAperture = std::make_unique<CCAperture>(libraryFolderSetting());
    }
    return *s_sharedAperture;
}

void CCAperture::deleteSharedInstance()
{
    // References handed out by sharedInstance() dangle from here on. The version flag is kept.
    s_sharedAperture.reset();
}

QString CCAperture::libraryFolderSetting()
{
    return UserDefaults::shared().object(QStringLiteral("ApertureLibraryPath")).toString();
}

bool CCAperture::isAperture2()
{
    return s_isAperture2;
}

void CCAperture::resetAperture2ForTesting()
{
    s_isAperture2 = false;
}

bool CCAperture::reloadData()
{
    // The description must be replaced first, since the tree is built from it and stored back into
    // it. A failed read empties both members and still returns true.
    m_description = apertureAlbum();
    m_albumsTree = apertureAlbumsTree();
    return true;
}

std::optional<PropertyList> CCAperture::apertureAlbum() const
{
    const QString folder = expandTildeInPath(m_libraryFolder);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    std::optional<PropertyList> description =
        PropertyList::fromFile(photoLibraryDatabasePath(folder));
    if (!description || !description->isDictionary()) {
        return std::nullopt;
    }
    const PropertyList version = description->value(QStringLiteral("Application Version"));
    // The flag must be settled before the loop below, which names albums by it. A text "3.4.5"
    // gives 3 and leaves the flag alone, as does a missing version.
    if (!version.isNull()) {
        const std::optional<double> number = photoalbums::numericValue(version);
        // "2.1" counts as 2, as an integer value of the text would.
        const qint64 major =
            number ? qint64(*number) : version.toString().section(u'.', 0, 0).toLongLong();
        if (major <= 2) {
            s_isAperture2 = true;
        }
    }
    QList<PropertyList> list;
    for (PropertyList entry : description->value(kListOfAlbumsAperture).items()) {
        const QString type = typeText(entry.value(kAlbumTypeAperture));
        // Dropped albums take no position: the index given to albumName() and imageKeys() counts
        // only the entries kept here.
        if (type == u"98" || type == u"97" || type == u"94" || type == u"95") {
            continue;
        }
        // The entry is a copy, so a new name reaches the description only through the list stored
        // after the loop.
        if (!s_isAperture2 && type == u"99") {
            entry.insert(kAlbumNameAperture, PropertyList::string(QStringLiteral("Photos")));
        } else if (!s_isAperture2 && type == u"5") {
            entry.insert(kAlbumNameAperture, PropertyList::string(QStringLiteral("Projects & Albums")));
        }
        list.append(entry);
    }
    description->insert(kListOfAlbumsAperture, PropertyList::array(list));
    return description;
}

QList<PropertyList> CCAperture::apertureAlbumsTree()
{
    if (!m_description) {
        return {};
    }
    QList<PropertyList> list = m_description->value(kListOfAlbumsAperture).items();
    const QList<PropertyList> roots = photoalbums::buildTree(list, [](const PropertyList &record) {
        const PropertyList parent = record.value(QStringLiteral("Parent"));
        const std::optional<double> value = photoalbums::numericValue(parent);
        // An album without a parent is a root, and so is one whose parent number is 1. A parent of
        // 7, or one that yields no number, is not.
        return parent.isNull() || (value && qint64(*value) == 1);
    });
    // Stored back so that albums() and the lookups by index see the list as buildTree() left it.
    m_description->insert(kListOfAlbumsAperture, PropertyList::array(list));
    return roots;
}

int CCAperture::albumsCount() const
{
    return m_description ? int(m_description->value(kListOfAlbumsAperture).size()) : 0;
}

PropertyList CCAperture::albums() const
{
    return m_description ? m_description->value(kListOfAlbumsAperture) : PropertyList();
}

QString CCAperture::albumName(int index) const
{
    // This also covers a missing description, whose count is 0, so the dereference below is valid.
    if (index < 0 || index >= albumsCount()) {
        return {};
    }
    return m_description->value(kListOfAlbumsAperture).at(index).value(kAlbumNameAperture).toString();
}

PropertyList CCAperture::imageKeys(int index) const
{
    if (index < 0 || index >= albumsCount()) {
        return {};
    }
    const PropertyList masters = m_description->value(kMasterImageListAperture);
    // The keys keep the order of the album's KeyList. An album with no usable key gives an empty
    // array, while a bad index gives Null.
    PropertyList keys = PropertyList::array();
    for (const PropertyList &key :
         m_description->value(kListOfAlbumsAperture).at(index).value(QStringLiteral("KeyList")).items()) {
        if (masters.contains(key.toString())) {
            keys.append(key);
        }
    }
    return keys;
}

QString CCAperture::archivePath() const
{
    return m_description ? m_description->value(QStringLiteral("Archive Path")).toString()
                         : QString();
}

PropertyList CCAperture::imageRecord(const QString &key) const
{
    return m_description ? m_description->value(kMasterImageListAperture).value(key) : PropertyList();
}

QString CCAperture::imagePathForKey(const QString &key) const
{
    const PropertyList record = imageRecord(key);
    if (!record.contains(QStringLiteral("ImagePath"))) {
        return {};
    }
    const QString stored = rebasedLibraryPath(record.value(QStringLiteral("ImagePath")).toString(),
                                              archivePath(), expandTildeInPath(m_libraryFolder));
    const QFileInfo storedInfo(stored);
    // A path that is empty or ends in a slash has no file name to build a candidate from, so it is
    // returned as it stands.
    if (storedInfo.fileName().isEmpty()) {
        return stored;
    }
    // The master sits one folder above the stored preview.
    const QString candidate = QFileInfo(storedInfo.path()).path() + u'/' + storedInfo.fileName();
    QString result;
    if (s_isAperture2) {
        const QString apfile = candidate + QStringLiteral(".apfile");
        // Without a readable property list beside the candidate, such as "x.jpg.apfile", the
        // answer stays the stored preview.
        if (!QFileInfo(apfile).isFile()) {
            return stored;
        }
        const std::optional<PropertyList> info = PropertyList::fromFile(apfile);
        if (!info || !info->isDictionary()) {
            return stored;
        }
        result = info->contains(QStringLiteral("imagePath"))
                     ? u'/' + info->value(QStringLiteral("imagePath")).toString()
                     : candidate;
    } else {
        // For "/L/Previews/p/x.jpg" the candidate is "/L/Previews/x.jpg" and the result
        // "/L/Masters/x.jpg".
        result =
            QString(candidate).replace(QStringLiteral("Previews/"), QStringLiteral("Masters/"));
    }
    // Only the master is checked on disk; the stored path is returned even if no file is there.
    return QFileInfo::exists(result) ? result : stored;
}

QString CCAperture::thumbPathForKey(const QString &key) const
{
    const PropertyList record = imageRecord(key);
    return record.contains(QStringLiteral("ThumbPath"))
               ? rebasedLibraryPath(record.value(QStringLiteral("ThumbPath")).toString(),
                                    archivePath(), expandTildeInPath(m_libraryFolder))
               : QString();
}

QString CCAperture::captionForKey(const QString &key) const
{
    return imageRecord(key).value(QStringLiteral("Caption")).toString();
}

QStringList CCAperture::albumsTreeNodeNames() const
{
    return photoalbums::nodeNames(m_albumsTree);
}

} // namespace lw
