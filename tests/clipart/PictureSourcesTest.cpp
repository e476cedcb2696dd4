// The pictures pane's rules without widgets: which files of a folder are listed (alone and
// with its sub-folders), the folder outline, the iPhoto album outline, the Photos album
// brought back from its stored title, and the generators' depot listing.

#include "PictureSources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;
namespace ps = lw::PictureSources;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

QStringList names(const QList<QVariantMap> &items, const char *key = "name")
{
    QStringList out;
    for (const QVariantMap &item : items) {
        out << item.value(QString::fromLatin1(key)).toString();
    }
    return out;
}

// A picture folder with every kind of entry the listing must sort out.
class PictureFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("Pictures"));
        for (const char *name : {"b.PNG", "a.png", "notes.txt", "Art.HPI", "draw.ps",
                                 "Sub/c.jpg", "Sub/Deeper/d.PDF", "album.lwdoc/x.png",
                                 "Zed/e.gif", "noextension"}) {
            touch(root + QLatin1Char('/') + QString::fromLatin1(name));
        }
        touch(dir.filePath(QStringLiteral("elsewhere/o.png")));
        QFile::link(dir.filePath(QStringLiteral("elsewhere/o.png")), root + "/outside.png");
        QFile::link(root + "/gone.png", root + "/broken.png");
        QFile::link(root + "/Sub", root + "/LinkToSub");
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(PictureFolder, ListsPicturesAloneOrWithEverySubfolder)
{
    // The folder's own files: any letter case of a picture type, links by their target (one
    // leading out keeps its own name), no text file, no broken link, no folder link.
    EXPECT_EQ(names(ps::folderPictureItems(root, false)),
              QStringList({"a.png", "Art.HPI", "b.PNG", "draw.ps", "outside.png"}));
    // Every depth, in case-insensitive path order; a link to a folder is not entered.
    EXPECT_EQ(names(ps::folderPictureItems(root, true)),
              QStringList({"a.png", "album.lwdoc/x.png", "Art.HPI", "b.PNG", "draw.ps",
                           "outside.png", "Sub/c.jpg", "Sub/Deeper/d.PDF", "Zed/e.gif"}));
    EXPECT_EQ(names(ps::folderPictureItems(root + "/Sub", false), "hint"), QStringList({"c"}));
    const struct {
        QString folder;
    } missing[] = {{QString()}, {dir.filePath("nothing")}, {root + "/a.png"}};
    for (const auto &row : missing) {
        EXPECT_TRUE(ps::folderPictureItems(row.folder, true).isEmpty()) << row.folder.toStdString();
        EXPECT_TRUE(ps::folderOutline(row.folder).isEmpty());
    }
}

TEST_F(PictureFolder, OutlineHasTheFolderThenItsSubfoldersDepthFirst)
{
    const QList<ps::FolderEntry> rows = ps::folderOutline(root + "/");
    QStringList seen;
    for (const ps::FolderEntry &row : rows) {
        seen << QStringLiteral("%1:%2").arg(row.level).arg(row.title);
    }
    // No package, no link to a folder.
    EXPECT_EQ(seen, QStringList({"-1:Pictures", "0:Sub", "1:Deeper", "0:Zed"}));
    EXPECT_EQ(rows.at(0).path, root);
    EXPECT_EQ(rows.at(2).path, root + "/Sub/Deeper");
}

TEST(PictureSources, LibraryOutlineNestsTheAlbumTree)
{
    auto album = [](const char *name, qint64 id, qint64 parent = 0) {
        PropertyList record = PropertyList::dictionary();
        record.insert(QStringLiteral("AlbumName"), PropertyList::string(QString::fromLatin1(name)));
        record.insert(QStringLiteral("AlbumId"), PropertyList::integer(id));
        if (parent != 0) {
            record.insert(QStringLiteral("Parent"), PropertyList::integer(parent));
        }
        return record;
    };
    // The flat list as the reader answers it: two events of the same id, a folder "Trips"
    // holding "Beach", an album whose parent is gone.
    QList<PropertyList> flat{album("Photos", -1),     album("Events", -2),
                             album("    Summer", -4), album("    Winter", -4),
                             album("Albums", -3),     album("Trips", 200, -3),
                             album("Beach", 201, 200), album("Stray", 203, 999)};
    // The reader's tree: copies of the records with their children under "Folders".
    auto node = [](PropertyList record, const QList<PropertyList> &children) {
        record.insert(QStringLiteral("Folders"), PropertyList::array(children));
        return record;
    };
    const QList<PropertyList> roots{
        flat.at(0), node(flat.at(1), {flat.at(2), flat.at(3)}),
        node(flat.at(4), {node(flat.at(5), {flat.at(6)})})};

    const QList<ps::AlbumRow> rows = ps::libraryOutline(flat, roots);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).title, "Photos");
    EXPECT_EQ(rows.at(0).album, 0);
    ASSERT_EQ(rows.at(1).children.size(), 2);
    EXPECT_EQ(rows.at(1).children.at(0).title, "Summer"); // leading blanks dropped
    EXPECT_EQ(rows.at(1).children.at(0).album, 2);
    EXPECT_EQ(rows.at(1).children.at(1).album, 3);        // the same id: the next record
    const ps::AlbumRow &albums = rows.at(2);
    EXPECT_EQ(albums.album, 4);
    ASSERT_EQ(albums.children.size(), 2);
    EXPECT_EQ(albums.children.at(0).title, "Trips");
    ASSERT_EQ(albums.children.at(0).children.size(), 1); // nested, not flat
    EXPECT_EQ(albums.children.at(0).children.at(0).title, "Beach");
    EXPECT_EQ(albums.children.at(0).children.at(0).album, 6);
    EXPECT_EQ(albums.children.at(1).title, "Stray"); // left out of the tree, still offered
    EXPECT_EQ(albums.children.at(1).album, 7);
    EXPECT_TRUE(ps::libraryOutline({}, {}).isEmpty());
}

TEST(PictureSources, RecentPhotosAlbumComesBackByItsTitle)
{
    auto album = [](const char *name) {
        PropertyList record = PropertyList::dictionary();
        record.insert(QStringLiteral("AlbumName"), PropertyList::string(QString::fromLatin1(name)));
        return record;
    };
    PhotosMenuEntry trips{"Trips", {}, 0, album("Trips"), true, {}};
    trips.submenu.push_back({"Beach", {}, 1, album("Beach"), false, {}});
    const QList<PhotosMenuEntry> entries{trips, {"Pets", {}, 0, album("Pets"), false, {}},
                                         {"Beach", {}, 0, album("Beach 2"), false, {}}};
    const QList<ps::PhotosChoice> choices = ps::photosChoices(album("library"), entries);
    ASSERT_EQ(choices.size(), 5);
    EXPECT_EQ(choices.at(2).depth, 1);
    // stored title -> choice: the whole library unless a title matches, the first match wins
    // (an album inside a folder comes before a later top-level one of the same name).
    const struct {
        QString stored;
        int choice;
    } rows[] = {{QString(), 0},     {"", 0},        {"Photos", 0}, {"Trips", 1},
                {"Beach", 2},       {"Pets", 3},    {"Gone", 0},   {"pets", 0}};
    for (const auto &row : rows) {
        EXPECT_EQ(ps::recentPhotosChoice(choices, row.stored), row.choice)
            << row.stored.toStdString();
    }
    // An empty library offers nothing to choose.
    EXPECT_TRUE(ps::photosChoices(album("library"), {}).isEmpty());
    EXPECT_EQ(ps::recentPhotosChoice({}, "Trips"), -1);
}

TEST(PictureSources, GeneratorsListBothDepotsAndCountTheirTopLevel)
{
    QTemporaryDir dir;
    const QString user = dir.filePath("user/Image Depot");
    const QString app = dir.filePath("app/Image Depot");
    touch(user + "/nature/flower.EPS");
    touch(user + "/readme.txt");
    touch(app + "/star.png");
    int count = -1;
    const QList<QVariantMap> items = ps::generatorItems(user, app, &count);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).value("name").toString(), user + "/nature/flower.EPS");
    EXPECT_EQ(items.at(0).value("hint").toString(), "flower");
    EXPECT_EQ(items.at(0).value("root").toString(), user);
    EXPECT_EQ(items.at(1).value("root").toString(), app);
    EXPECT_EQ(count, 3); // "nature", "readme.txt", "star.png"
    EXPECT_EQ(ps::depotTopLevelCount(user, app), 3);
    // A new file in a sub-folder leaves the count alone; a missing depot counts 0.
    touch(user + "/nature/leaf.eps");
    EXPECT_EQ(ps::depotTopLevelCount(user, app), 3);
    EXPECT_EQ(ps::depotTopLevelCount(dir.filePath("none"), QString()), 0);
}

} // namespace
