/*
 * Lists photos from three libraries behind one interface and turns selected cells into records.
 * The iPhoto and Aperture sources forward to their readers, while the Photos source keeps its own
 * tree and a flattened album list. changeAlbum() fills m_entries from the source, and the
 * selection methods map cell indexes back to those entries, asking the source again for album
 * names or paths. Photos keys are positions in the current album list, so after a reload that
 * brings new albums changeAlbum() must run again before old entries are used.
 */
#include "PhotoLibraryGrid.h"

#include "CAEnvironment.h"
#include "CCAperture.h"
#include "CCEnvironment.h"
#include "CCPhotos.h"
#include "CCiPhoto.h"
#include "PhotoAlbumTree.h"

#include <algorithm>

namespace lw {

namespace {

const QString kKeyListPhotoLibraryGrid = QStringLiteral("KeyList");
const QString kAlbumTypePhotoLibraryGrid = QStringLiteral("Album Type");
const QString kTitle = QStringLiteral("Title");

bool keyListHolds(const PropertyList &album, const QString &key)
{
    for (const PropertyList &entry : album.value(kKeyListPhotoLibraryGrid).items()) {
        if (entry.toString() == key) {
            return true;
        }
    }
    return false;
}

} // namespace

// Compares whole records by value, not identity, so a copy of a node is found as well. Of several
// equal records the first position is given.
int PhotoLibrarySource::indexOfAlbum(const PropertyList &album) const
{
    return int(albums().indexOf(album));
}

PropertyList PhotoLibrarySource::albumById(qint64 id) const
{
    for (const PropertyList &entry : albums()) {
        const std::optional<double> value =
            photoalbums::numericValue(entry.value(QStringLiteral("AlbumId")));
        // Both sides are doubles because numericValue() brings every kind of id to that type: 7
        // matches an integer 7, a real 7.0 or the text "7". Albums without a readable id are
        // passed over.
        if (value && *value == double(id)) {
            return entry;
        }
    }
    return {};
}

// The shared reader is fetched at each use, not in the constructor, so creating a source does not
// yet touch it.
CCiPhoto &IPhotoLibrarySource::reader() const
{
    return m_reader ? *m_reader : CCiPhoto::sharedInstance();
}

bool IPhotoLibrarySource::reloadData() { return reader().reloadData(); }
int IPhotoLibrarySource::albumsCount() const { return reader().albumsCount(); }
QList<PropertyList> IPhotoLibrarySource::albums() const { return reader().albums().items(); }
QList<PropertyList> IPhotoLibrarySource::albumsTree() const { return reader().albumsTree(); }
QString IPhotoLibrarySource::albumName(int index) const { return reader().albumName(index); }
PropertyList IPhotoLibrarySource::imageKeys(int index) const { return reader().imageKeys(index); }
QString IPhotoLibrarySource::imagePathForKey(const QString &key) const
{
    return reader().imagePathForKey(key);
}
QString IPhotoLibrarySource::thumbPathForKey(const QString &key) const
{
    return reader().thumbPathForKey(key);
}
QString IPhotoLibrarySource::captionForKey(const QString &key) const
{
    return reader().captionForKey(key);
}

CCAperture &ApertureLibrarySource::reader() const
{
    return m_reader ? *m_reader : CCAperture::sharedInstance();
}

bool ApertureLibrarySource::reloadData() { return reader().reloadData(); }
int ApertureLibrarySource::albumsCount() const { return reader().albumsCount(); }
QList<PropertyList> ApertureLibrarySource::albums() const { return reader().albums().items(); }
QList<PropertyList> ApertureLibrarySource::albumsTree() const { return reader().albumsTree(); }
QString ApertureLibrarySource::albumName(int index) const { return reader().albumName(index); }
PropertyList ApertureLibrarySource::imageKeys(int index) const
{
    return reader().imageKeys(index);
}
QString ApertureLibrarySource::imagePathForKey(const QString &key) const
{
    return reader().imagePathForKey(key);
}
QString ApertureLibrarySource::thumbPathForKey(const QString &key) const
{
    const QString thumb = reader().thumbPathForKey(key);
    return thumb.isEmpty() ? reader().imagePathForKey(key) : thumb;
}
QString ApertureLibrarySource::captionForKey(const QString &key) const
{
    return reader().captionForKey(key);
}

namespace {

// Appends an album before entering its "Folders": A holding B and C, followed by D, gives A, B, C,
// D at positions 0 to 3. These positions are the album indexes used across PhotosLibrarySource and
// the first half of its photo keys. An entry that is not a dictionary is left out together with
// whatever is below it.
void flattenAlbums(const QList<PropertyList> &albums, QList<PropertyList> &out, int depth)
{
    // Deeper than the tolerant reader lets a file nest; a guard all the same.
    if (depth > 256) {
        return;
    }
    for (const PropertyList &album : albums) {
        if (!album.isDictionary()) {
            continue;
        }
        out.append(album);
        flattenAlbums(album.value(QStringLiteral("Folders")).items(), out, depth + 1);
    }
}

} // namespace

QString PhotosLibrarySource::helperPath() const
{
    // Tests for null, not empty: a path given as an empty, non-null string is used as it is and
    // does not fall back to the setting.
    return m_helperPath.isNull() ? CCPhotos::helperPathSetting() : m_helperPath;
}

// The returned function holds a reference to the environment, which must therefore outlive it. The
// flag is read at each call, so a stop requested during a load is seen at the next check.
std::function<bool()> PhotosLibrarySource::runnerStopCheck()
{
    // Made here rather than on the worker: the shared environment is installed on first use.
    const CCEnvironment &environment = CAEnvironment::sharedEnvironment();
    return [&environment] { return environment.isTerminateScriptExecutionFlag(); };
}

// The reader exists only for this call, so the tree and error text are copied out before it is
// destroyed. The timeout and stop check have to be set before reloadData(), which does the work.
PhotosLibrarySource::LoadResult PhotosLibrarySource::load(const QString &helperPath, int timeoutMs,
                                                          const std::function<bool()> &stopCheck)
{
    CCPhotos reader(helperPath);
    reader.setTimeoutMs(timeoutMs);
    reader.setStopCheck(stopCheck);
    LoadResult result;
    result.ok = reader.reloadData();
    result.tree = reader.albumsTree();
    result.error = reader.lastError();
    return result;
}

bool PhotosLibrarySource::adopt(const LoadResult &result)
{
    // Taken on success as well, so the text of an earlier failure does not linger.
    m_lastError = result.error;
    if (result.ok && result.tree) {
        // The tree and the flat list are replaced together. If only one changed, album positions
        // and tree nodes would describe different loads.
        m_tree = result.tree;
        m_albums.clear();
        flattenAlbums(m_tree->value(QStringLiteral("Folders")).items(), m_albums, 0);
    }
    return result.ok;
}

// Loads and adopts in one go on the calling thread. Code that uses a worker calls load() and
// adopt() separately instead.
bool PhotosLibrarySource::reloadData()
{
    return adopt(load(helperPath(), CCPhotos::kDefaultTimeoutMs, runnerStopCheck()));
}

QList<PropertyList> PhotosLibrarySource::albumsTree() const
{
    QList<PropertyList> roots;
    if (m_tree) {
        // Applies the same dictionary test as flattenAlbums(), so every root given here is also in
        // the album list.
        for (const PropertyList &album : m_tree->value(QStringLiteral("Folders")).items()) {
            if (album.isDictionary()) {
                roots.append(album);
            }
        }
    }
    return roots;
}

QString PhotosLibrarySource::albumName(int index) const
{
    return index >= 0 && index < m_albums.size()
               ? m_albums.at(index).value(QStringLiteral("AlbumName")).toString()
               : QString();
}

PropertyList PhotosLibrarySource::imageKeys(int index) const
{
    PropertyList keys = PropertyList::array();
    if (index < 0 || index >= m_albums.size()) {
        return keys;
    }
    const QList<PropertyList> items = m_albums.at(index).value(kKeyListPhotoLibraryGrid).items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A record without a thumbnail gets no cell.
        if (items.at(i).isDictionary() &&
            !items.at(i).value(QStringLiteral("ThumbPath")).toString().isEmpty()) {
            // The item number is the position in the full "KeyList", not among the listed photos,
            // because record() indexes that full list. If the middle of three photos in album 2
            // has no thumbnail, the keys are "2:0" and "2:2".
            keys.append(PropertyList::string(QStringLiteral("%1:%2").arg(index).arg(i)));
        }
    }
    return keys;
}

// Reverses the keys made by imageKeys(): "3:12" is item 12 of album 3. Malformed or out-of-range
// keys give a Null record, from which the path, thumbnail and caption lookups get empty text.
PropertyList PhotosLibrarySource::record(const QString &key) const
{
    const qsizetype colon = key.indexOf(u':');
    bool albumOk = false;
    bool itemOk = false;
    const int album = key.left(colon).toInt(&albumOk);
    const int item = key.mid(colon + 1).toInt(&itemOk);
    // The colon test is needed in its own right. Without a colon, left(-1) and mid(0) both return
    // the whole text, so "5" would otherwise pass as item 5 of album 5.
    if (colon < 0 || !albumOk || !itemOk || album < 0 || album >= m_albums.size()) {
        return {};
    }
    const QList<PropertyList> items = m_albums.at(album).value(kKeyListPhotoLibraryGrid).items();
    return item >= 0 && item < items.size() ? items.at(item) : PropertyList();
}

QString PhotosLibrarySource::imagePathForKey(const QString &key) const
{
    const PropertyList photo = record(key);
    const QString stored = photo.value(QStringLiteral("ImagePath")).toString();
    if (stored.isEmpty()) {
        return {};
    }
    // The alias is resolved before the movie marker is added, since the marked text is no longer a
    // plain file path. changeAlbum() recognises movies by this marker, and getImagesDictionary()
    // passes it on in "Image Path".
    const QString path = CCEnvironment::resolvedPathForAlias(stored);
    return photo.value(QStringLiteral("MediaType")).toString() == u"Movie"
               ? QStringLiteral("QT_MOVIE_FILE") + path
               : path;
}

QString PhotosLibrarySource::thumbPathForKey(const QString &key) const
{
    return record(key).value(QStringLiteral("ThumbPath")).toString();
}

QString PhotosLibrarySource::captionForKey(const QString &key) const
{
    return record(key).value(QStringLiteral("Caption")).toString();
}

// Replaces the whole list, so cell indexes from before the call no longer apply. The mode is
// stored because getImageNames() later picks its caption key by it. Image paths are looked up here
// just for video-only lists, as the test for `shown` stops early otherwise.
void PhotoLibraryGrid::changeAlbum(std::vector<int> albumIndexes, const QString &filter,
                                   bool videosOnly)
{
    m_entries.clear();
    m_videosOnly = videosOnly;
    // std::unique drops only neighbouring repeats, so the sort must come first: 3, 1, 3 becomes 1,
    // 3 and album 3 is listed once.
    std::sort(albumIndexes.begin(), albumIndexes.end());
    albumIndexes.erase(std::unique(albumIndexes.begin(), albumIndexes.end()), albumIndexes.end());
    for (const int album : albumIndexes) {
        for (const PropertyList &keyValue : m_source->imageKeys(album).items()) {
            const QString key = keyValue.toString();
            Entry entry{key, album, m_source->captionForKey(key), m_source->thumbPathForKey(key)};
            // Turns a null caption into an empty, non-null one, so the records built later carry a
            // real string.
            if (entry.caption.isNull()) {
                entry.caption = QStringLiteral("");
            }
            // The sources mark a movie's path; that is what the video-only sheets list.
            const bool shown =
                !videosOnly ||
                m_source->imagePathForKey(key).startsWith(QLatin1String("QT_MOVIE_FILE"));
            if (shown && (filter.isEmpty() || entry.caption.contains(filter, Qt::CaseInsensitive))) {
                m_entries.append(entry);
            }
        }
    }
}

// Shared walk over the selection: `make` gets each valid entry up to the cap and decides what, if
// anything, to append. An index that occurs twice in the selection is counted and passed on twice.
template<typename Make>
PhotoLibraryGrid::Records PhotoLibraryGrid::collect(const std::vector<int> &selected,
                                                    Make make) const
{
    Records out;
    for (const int index : selected) {
        if (index < 0 || index >= m_entries.size() || m_entries.at(index).key.isEmpty()) {
            continue; // an empty cell of the last row
        }
        ++out.selectedPhotos;
        // Counting goes on past the cap, so the total stays true: with 10001 photos selected,
        // `make` runs 10000 times, selectedPhotos is 10001 and `capped` is set.
        if (out.selectedPhotos > kMaxRecords) {
            out.capped = true;
            continue;
        }
        make(m_entries.at(index), out.records);
    }
    return out;
}

PhotoLibraryGrid::Records PhotoLibraryGrid::getImageNames(const std::vector<int> &selected) const
{
    return collect(selected, [this](const Entry &entry, QList<QVariantMap> &records) {
        records.append({{QStringLiteral("Album Name"), m_source->albumName(entry.albumIndex)},
                        {m_videosOnly ? QStringLiteral("Name") : kTitle, entry.caption}});
    });
}

PhotoLibraryGrid::Records
PhotoLibraryGrid::getImagesDictionary(const std::vector<int> &selected) const
{
    return collect(selected, [this](const Entry &entry, QList<QVariantMap> &records) {
        const QString path = m_source->imagePathForKey(entry.key);
        // A photo without a path is still counted in selectedPhotos and uses up part of the cap,
        // so there can be fewer records than counted photos even when `capped` is false.
        if (!path.isEmpty()) {
            records.append({{QStringLiteral("Image Path"), path}, {kTitle, entry.caption}});
        }
    });
}

// Unlike the record methods this has no cap. Keys follow the order of the selection, repeats
// included.
QStringList PhotoLibraryGrid::selectedImageKeys(const std::vector<int> &selected) const
{
    QStringList keys;
    for (const int index : selected) {
        if (index >= 0 && index < m_entries.size() && !m_entries.at(index).key.isEmpty()) {
            keys.append(m_entries.at(index).key);
        }
    }
    return keys;
}

// Works by kind of album, and the order of the tests matters: a "Regular" or "Event" album is
// settled by its own key list before its id is looked at. The result is a position in the source's
// flat album list, whichever branch finds it.
int PhotoLibraryGrid::albumIndexOfSelectedImage(const QString &key,
                                                const PropertyList &album) const
{
    const QString type = album.value(kAlbumTypePhotoLibraryGrid).toString();
    if (type == u"Regular" || type == u"Event") {
        return keyListHolds(album, key) ? m_source->indexOfAlbum(album) : -1;
    }
    const std::optional<double> id =
        photoalbums::numericValue(album.value(QStringLiteral("AlbumId")));
    // This album's own key list is not consulted. The flat list is searched instead, and the first
    // "Regular" album holding the key wins, so a photo in albums 2 and 5 gives 2.
    if (id && *id == -1.0) {
        const QList<PropertyList> all = m_source->albums();
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).value(kAlbumTypePhotoLibraryGrid).toString() == u"Regular" &&
                keyListHolds(all.at(i), key)) {
                return int(i);
            }
        }
        return -1;
    }
    // Other albums are searched through their children, depth first, stopping at the first hit. A
    // key held only in such an album's own list is not found.
    for (const PropertyList &child : album.value(QStringLiteral("Folders")).items()) {
        const int found = albumIndexOfSelectedImage(key, child);
        if (found != -1) {
            return found;
        }
    }
    return -1;
}

} // namespace lw
