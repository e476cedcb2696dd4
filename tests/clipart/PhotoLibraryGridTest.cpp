// The photo lists of the import dialogs: the caption filter, photos listed once per album,
// the records of a selection (empty cells skipped, photos without a file, the 10,000 cap
// reported) and the album a photo belongs to.

#include "PhotoLibraryGrid.h"

#include <QHash>

#include <gtest/gtest.h>

using lw::PhotoLibraryGrid;
using lw::PropertyList;

namespace {

// A type or folders left empty leave their key out of the record altogether, while "KeyList" is
// written even when it has no keys.
PropertyList album(const QString &name, qint64 id, const QString &type, const QStringList &keys,
                   const QList<PropertyList> &folders = {})
{
    PropertyList record = PropertyList::dictionary();
    record.insert(QStringLiteral("AlbumName"), PropertyList::string(name));
    record.insert(QStringLiteral("AlbumId"), PropertyList::integer(id));
    if (!type.isEmpty()) {
        record.insert(QStringLiteral("Album Type"), PropertyList::string(type));
    }
    PropertyList list = PropertyList::array();
    for (const QString &key : keys) {
        list.append(PropertyList::string(key));
    }
    record.insert(QStringLiteral("KeyList"), list);
    if (!folders.isEmpty()) {
        record.insert(QStringLiteral("Folders"), PropertyList::array(folders));
    }
    return record;
}

// A photo library held in three containers that the tests fill. Lookups outside them give an empty
// value and no error: QList::value() returns a default record for a bad index, QHash::value() an
// empty string for an unknown key. The tree is the same flat list, and thumbnails share the image
// paths.
class FakeSource : public lw::PhotoLibrarySource
{
public:
    Kind kind() const override { return Kind::IPhoto; }
    bool reloadData() override { return true; }
    int albumsCount() const override { return int(list.size()); }
    QList<PropertyList> albums() const override { return list; }
    QList<PropertyList> albumsTree() const override { return list; }
    QString albumName(int i) const override
    {
        return list.value(i).value(QStringLiteral("AlbumName")).toString();
    }
    PropertyList imageKeys(int i) const override
    {
        return list.value(i).value(QStringLiteral("KeyList"));
    }
    QString imagePathForKey(const QString &key) const override { return paths.value(key); }
    QString thumbPathForKey(const QString &key) const override { return paths.value(key); }
    QString captionForKey(const QString &key) const override { return captions.value(key); }

    QList<PropertyList> list;
    QHash<QString, QString> paths, captions;
};

FakeSource lakeLibrary()
{
    FakeSource source;
    // Photo "3" is in both albums, which gives five listed photos from four keys.
    source.list = {album("Summer", 1, "Regular", {"1", "2", "3"}),
                   album("Winter", 2, "Regular", {"3", "4"})};
    source.captions = {{"1", "Lake Shore"}, {"2", "Hill"}, {"3", "Blue lake"}};
    source.paths = {{"1", "/p/1.png"}, {"2", "/p/2.png"}, {"4", "/p/4.png"}};
    return source; // "3" has no file, "4" no caption
}

QStringList keysOf(const PhotoLibraryGrid &grid)
{
    QStringList keys;
    for (const PhotoLibraryGrid::Entry &entry : grid.entries()) {
        keys.append(entry.key);
    }
    return keys;
}

std::vector<int> upTo(int count)
{
    std::vector<int> all(count);
    for (int i = 0; i < count; ++i) {
        all[i] = i;
    }
    return all;
}

} // namespace

TEST(PhotoLibraryGrid, ListsTheAlbumsPhotosThroughTheFilter)
{
    // The grid works through a pointer to the source, so the source is declared first and outlives
    // it.
    const FakeSource source = lakeLibrary();
    PhotoLibraryGrid grid(&source);
    const struct {
        std::vector<int> albums;
        QString filter;
        QStringList keys;
    } cases[] = {
        {{0, 1}, "", {"1", "2", "3", "3", "4"}}, // a photo in two albums is listed twice
        {{1, 0}, "", {"1", "2", "3", "3", "4"}}, // album-list order, not the asking order
        {{0, 1}, "LAKE", {"1", "3", "3"}},       // letter case ignored
        {{0, 1}, "zzz", {}},
        {{1}, "e", {"3"}}, // a photo without a caption matches only an empty filter
        {{7}, "", {}},     // an album the reader does not have
    };
    for (const auto &c : cases) {
        // One grid serves the cases in turn, so each call has to replace the previous list. "LAKE"
        // finds "Lake Shore" once and "Blue lake" twice, once for each of its albums.
        grid.changeAlbum(c.albums, c.filter);
        EXPECT_EQ(keysOf(grid), c.keys) << c.filter.toStdString();
        EXPECT_EQ(grid.numberOfImages(), c.keys.size());
    }
    grid.changeAlbum({0}, {});
    EXPECT_EQ(grid.entries().at(0).caption, QStringLiteral("Lake Shore"));
    EXPECT_EQ(grid.entries().at(0).albumIndex, 0);
}

TEST(PhotoLibraryGrid, RecordsOfTheSelectedPhotos)
{
    const FakeSource source = lakeLibrary();
    PhotoLibraryGrid grid(&source);
    grid.changeAlbum({0, 1}, {});
    // 5 listed photos; 6 and 7 are empty cells of the last row.
    const std::vector<int> selected = {0, 2, 4, 6, 7};
    // Positions 0, 2 and 4 are "1", "3" and "4". The album in a record is that of the selected
    // cell: "3" was picked at position 2, in "Summer", though "Winter" lists it at position 3.
    const PhotoLibraryGrid::Records names = grid.getImageNames(selected);
    ASSERT_EQ(names.records.size(), 3);
    EXPECT_EQ(names.records.at(1).value("Album Name").toString(), QStringLiteral("Summer"));
    EXPECT_EQ(names.records.at(2).value("Title").toString(), QString());
    EXPECT_EQ(names.selectedPhotos, 3);
    EXPECT_FALSE(names.capped);

    // The name records keep a photo without a file, the file records leave it out, so "4" moves up
    // to index 1. The selected keys still include "3".
    const PhotoLibraryGrid::Records files = grid.getImagesDictionary(selected);
    ASSERT_EQ(files.records.size(), 2); // "3" has no file
    EXPECT_EQ(files.records.at(0).value("Image Path").toString(), QStringLiteral("/p/1.png"));
    EXPECT_EQ(files.records.at(0).value("Title").toString(), QStringLiteral("Lake Shore"));
    EXPECT_EQ(files.records.at(1).value("Image Path").toString(), QStringLiteral("/p/4.png"));
    EXPECT_EQ(grid.selectedImageKeys(selected), QStringList({"1", "3", "4"}));
    EXPECT_TRUE(grid.getImagesDictionary({}).records.isEmpty());
}

TEST(PhotoLibraryGrid, MoreThanTenThousandSelectedIsReported)
{
    FakeSource source;
    QStringList keys;
    for (int i = 0; i < 10001; ++i) {
        const QString key = QString::number(i);
        keys.append(key);
        source.paths.insert(key, QStringLiteral("/p/%1.png").arg(i));
    }
    source.list = {album("All", 1, "Regular", keys)};
    PhotoLibraryGrid grid(&source);
    grid.changeAlbum({0}, {});
    ASSERT_EQ(grid.numberOfImages(), 10001);

    // The cap keeps the first 10,000 records, so the last is key 9999. selectedPhotos still tells
    // the full 10,001, from which a caller can work out how many were left out, and the plain key
    // list is not cut.
    const PhotoLibraryGrid::Records all = grid.getImagesDictionary(upTo(10001));
    EXPECT_EQ(all.records.size(), 10000);
    EXPECT_EQ(all.records.last().value("Image Path").toString(), QStringLiteral("/p/9999.png"));
    EXPECT_EQ(all.selectedPhotos, 10001);
    EXPECT_TRUE(all.capped);
    EXPECT_EQ(grid.selectedImageKeys(upTo(10001)).size(), 10001);

    // Reaching the cap exactly does not set the flag; it takes one more photo.
    const PhotoLibraryGrid::Records exact = grid.getImagesDictionary(upTo(10000));
    EXPECT_EQ(exact.records.size(), 10000);
    EXPECT_FALSE(exact.capped);
}

TEST(PhotoLibraryGrid, AlbumOfAPhoto)
{
    FakeSource source;
    // "Beach" appears twice: as a child inside "Trips" and as an entry of its own at index 3.
    // Answers are positions in the source's list, so a hit through the folder is reported as 3.
    const PropertyList beach = album("Beach", 10, "Regular", {"b"});
    const PropertyList trips = album("Trips", 9, "Folder", {"b"}, {beach});
    source.list = {album("Photos", -1, "", {"a", "b", "c"}), album("Plain", 3, "Regular", {"a"}),
                   trips, beach, album("Smart", 11, "Smart", {"c"}),
                   album("Roll", -4, "Event", {"c"})};
    PhotoLibraryGrid grid(&source);
    const struct {
        const char *key;
        int album;
        int answer;
    } cases[] = {
        {"a", 1, 1},  {"b", 1, -1}, // a regular album: itself when it holds the key
        {"a", 0, 1},  {"b", 0, 3},  // "Photos": the first regular album holding it
        {"c", 0, -1}, {"b", 2, 3},  // a folder: through its children
        {"c", 4, -1}, {"c", 5, 5},  // a smart album has no children; an event is itself
    };
    // "b" in "Photos" passes over "Trips" at index 2, which holds the key but is a folder, and
    // lands on "Beach" at 3. "c" gives -1 there because its other holders, a smart album and an
    // event, are not regular. The smart album itself answers -1 although it holds "c".
    for (const auto &c : cases) {
        EXPECT_EQ(grid.albumIndexOfSelectedImage(QString::fromLatin1(c.key), source.list.at(c.album)),
                  c.answer)
            << c.key << " in " << c.album;
    }
}
