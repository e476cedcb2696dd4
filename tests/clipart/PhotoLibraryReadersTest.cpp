// The iPhoto, Aperture and Photos library readers over hand-made libraries and a stand-in
// helper program.

#include "CCAperture.h"
#include "CCPhotos.h"
#include "CCiPhoto.h"

#include "../layouts/WarningCatcher.h"
#include "ClipArtTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using lw::PropertyList;

namespace {

// LW_CLIPART_FIXTURES has to be a string literal, because it is joined to "/" at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(LW_CLIPART_FIXTURES "/") + QString::fromLatin1(name);
}

// Order and repeats are kept, so comparing with an expected list checks both.
QStringList keys(const PropertyList &list)
{
    QStringList out;
    for (const PropertyList &k : list.items()) {
        out.append(k.toString());
    }
    return out;
}

// A name's position here is also the index the tests hand to imageKeys(), albumName() and
// albums().at().
QStringList albumNames(const PropertyList &albums)
{
    QStringList out;
    for (const PropertyList &a : albums.items()) {
        out.append(a.value(QStringLiteral("AlbumName")).toString());
    }
    return out;
}

} // namespace

TEST(CCiPhoto, BuildsTheAlbumsIPhotoShows)
{
    lwtest::WarningCatcher catcher; // the fixture's two damaged entries are logged
    // The damaged entries are logged while the reader is being constructed, so the catcher has to
    // exist before it.
    const lw::CCiPhoto reader(fixture("iphoto-library"));
    EXPECT_EQ(catcher.warnings().size(), 2);

    // The flat list has eleven entries, indexes 0 to 10. "Stray" is in it but not in the outline
    // below, so an index into one cannot be used for the other. In the outline each level under a
    // root adds four blanks: "Beach", two levels down, gets eight.
    EXPECT_EQ(albumNames(reader.albums()),
              QStringList({"Photos", "Photos", "Events", "Summer", "Winter", "Untitled", "Albums",
                           "Trips", "Beach", "Clips", "Stray"}));
    EXPECT_EQ(reader.albumsTreeNodeNames(),
              QStringList({"Photos", "Photos", "Events", "    Summer", "    Winter", "    Untitled",
                           "Albums", "    Trips", "        Beach", "    Clips"}));
    ASSERT_EQ(reader.albumsTree().size(), 4); // both "Master" albums are roots

    struct Row {
        int index;
        QStringList keys;
        qint64 id;
    };
    // An id does not single out an event: "Summer" (3) and "Untitled" (5) both have -4, so only
    // the index tells them apart. "Untitled" is listed although it has no keys, and "Albums" (6)
    // keeps repeated keys, with "1" and "3" each there twice.
    const Row rows[] = {
        {0, {"1", "2", "3", "4"}, -1}, {1, {"1"}, -1}, {2, {"1", "2", "3"}, -2},
        {3, {"1", "2"}, -4},           {5, {}, -4},    {6, {"1", "1", "3", "3", "4", "2"}, -3},
        {8, {"1", "3"}, 201},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(keys(reader.imageKeys(row.index)), row.keys);
        EXPECT_EQ(reader.albums().at(row.index).value("AlbumId").toInteger(), row.id);
    }
    EXPECT_EQ(reader.albums().at(7).value("Parent").toInteger(), -3); // top-level file album
    EXPECT_FALSE(reader.albums().at(0).contains("Album Type"));
    // With indexes 0 to 10 in use, 11 is the first one past the end. It and -1 must give null
    // answers, not a neighbouring album.
    EXPECT_TRUE(reader.albumName(-1).isNull());
    EXPECT_TRUE(reader.albumName(11).isNull());
    EXPECT_TRUE(reader.imageKeys(11).isNull());
    EXPECT_EQ(reader.getAlbumByID(202).value("AlbumName").toString(), QStringLiteral("Clips"));
    EXPECT_TRUE(reader.getAlbumByID(204).isNull()); // other album types are not listed

    EXPECT_EQ(reader.captionForKey("2"), QStringLiteral("Hill"));
    // QString compares a null and an empty string as equal, so either passes here; the isNull()
    // check on an unknown key's path is stricter.
    EXPECT_EQ(reader.captionForKey("99"), QString());
    // Paths under the library's old folder are found in the copied folder; others stay as stored.
    const QString library = fixture("iphoto-library");
    EXPECT_EQ(reader.imagePathForKey("1"), library + "/Masters/2010/lake.png");
    // Decoding the file shows that the rebased path leads to a real picture and is not merely well
    // formed.
    EXPECT_EQ(QImage(reader.imagePathForKey("1")).size(), QSize(4, 3));
    EXPECT_EQ(reader.thumbPathForKey("1"), library + "/Thumbnails/2010/lake.png");
    // A movie's path carries the marker "QT_MOVIE_FILE" directly in front, with no separator, so
    // it cannot be opened as a file name until the marker is cut off.
    EXPECT_EQ(reader.imagePathForKey("3"), "QT_MOVIE_FILE" + library + "/Masters/2010/waves.mov");
    EXPECT_TRUE(reader.imagePathForKey("99").isNull());
}

// The same fixture read with the movie filter on. Only keys "3" and "4" survive, so the first
// "Photos" goes from 1, 2, 3, 4 to 3, 4. The second "Photos", which held just "1", and "Summer",
// with "1" and "2", disappear.
TEST(CCiPhoto, VideosOnlyKeepsAlbumsHoldingMovies)
{
    lwtest::WarningCatcher catcher;
    const lw::CCiPhoto reader(fixture("iphoto-library"), true);
    EXPECT_EQ(albumNames(reader.albums()),
              QStringList({"Photos", "Events", "Winter", "Albums", "Beach", "Clips"}));
    // "Beach" lost its folder: listed, but out of the tree.
    EXPECT_EQ(reader.albumsTreeNodeNames(),
              QStringList({"Photos", "Events", "    Winter", "Albums", "    Clips"}));
    EXPECT_EQ(keys(reader.imageKeys(0)), QStringList({"3", "4"}));
    // Dropping albums moves the indexes: "Albums" is 3 here and 6 without the filter. Its keys 1,
    // 1, 3, 3, 4, 2 become 3, 3, 4, so repeats and order outlast the filter.
    EXPECT_EQ(keys(reader.imageKeys(3)), QStringList({"3", "3", "4"}));
    EXPECT_EQ(reader.captionForKey("1"), QStringLiteral("Lake")); // the image list stays whole
}

TEST(CCiPhoto, MissingLibraryGivesNothingAndALogLine)
{
    QTemporaryDir empty;
    // Two ways to have no library: no folder name at all, and a real folder without the album file
    // in it.
    for (const QString &folder : {QString(), empty.path()}) {
        lwtest::WarningCatcher catcher;
        const lw::CCiPhoto reader(folder);
        EXPECT_EQ(reader.albumsCount(), 0);
        EXPECT_TRUE(reader.albumsTree().isEmpty());
        EXPECT_TRUE(reader.albumsTreeNodeNames().isEmpty());
        EXPECT_EQ(reader.captionForKey("1"), QString());
        EXPECT_TRUE(reader.imagePathForKey("1").isNull());
        // This must be an ASSERT, because calling last() on an empty list is not allowed.
        ASSERT_FALSE(catcher.warnings().isEmpty());
        EXPECT_TRUE(catcher.warnings().last().startsWith(
            QStringLiteral("can't load AlbumData.xml from '")));
    }
}

// The old folder is passed without a closing slash and the new one with it, and the result must
// still have a single slash at the join.
TEST(CCiPhoto, RebasesOnlyPathsInsideTheOldLibraryFolder)
{
    struct Case {
        const char *stored;
        const char *expected;
    };
    // The second path starts with the old folder but climbs out of it: resolved, it is
    // "/etc/passwd", so it stays as stored. The third only shares the leading letters "/Old/Lib"
    // with the folder, which is why a plain prefix comparison would not do.
    const Case cases[] = {
        {"/Old/Lib/Masters/a.png", "/New/Lib/Masters/a.png"},
        {"/Old/Lib/../../etc/passwd", "/Old/Lib/../../etc/passwd"},
        {"/Old/Library2/a.png", "/Old/Library2/a.png"},
        {"/Elsewhere/a.png", "/Elsewhere/a.png"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lw::rebasedLibraryPath(c.stored, "/Old/Lib", "/New/Lib/"),
                  QString::fromLatin1(c.expected))
            << c.stored;
    }
    // With no old folder known there is nothing to replace, and the path comes back unchanged.
    EXPECT_EQ(lw::rebasedLibraryPath("/Old/Lib/a", QString(), "/New"),
              QStringLiteral("/Old/Lib/a"));
}

TEST(CCiPhoto, FollowsLinksToTheImage)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("movie.mov");
    ASSERT_TRUE(lwtest::writeFile(target, "m"));
    ASSERT_TRUE(QFile::link(target, dir.filePath("link1")));
    ASSERT_TRUE(QFile::link(dir.filePath("link1"), dir.filePath("link2")));
    // link2 leads to link1 and that to the movie, so the whole chain has to be followed. The
    // expected value is canonical because the temporary folder may itself be reached through a
    // link.
    EXPECT_EQ(lw::CCiPhoto::resolvedPathForAlias(dir.filePath("link2")),
              QFileInfo(target).canonicalFilePath());
    // A path that is not a link is returned exactly as given, and so is one that does not exist.
    EXPECT_EQ(lw::CCiPhoto::resolvedPathForAlias(target), target);
    EXPECT_EQ(lw::CCiPhoto::resolvedPathForAlias("/no/such/file"), QStringLiteral("/no/such/file"));
}

TEST(CCAperture, AlbumNamesFollowTheLibraryVersion)
{
    // The version-2 answer belongs to the class and outlives each reader, so it is cleared at the
    // start and again before the end to keep tests independent of their order.
    lw::CCAperture::resetAperture2ForTesting();
    const lw::CCAperture v3(fixture("aperture3-library"));
    EXPECT_FALSE(lw::CCAperture::isAperture2());
    EXPECT_EQ(v3.albumsTreeNodeNames(),
              QStringList({"Photos", "Projects & Albums", "    Holiday", "Under one"}));
    EXPECT_EQ(v3.albumsCount(), 4);                        // type "98" is left out
    EXPECT_EQ(keys(v3.imageKeys(2)), QStringList({"10"})); // "11" has no image record
    EXPECT_EQ(v3.captionForKey("10"), QStringLiteral("Harbour"));

    // Constructing this reader is what switches the shared answer to version 2. The outline has
    // the same shape as before, but the first two albums now show the library's own names in place
    // of "Photos" and "Projects & Albums".
    const lw::CCAperture v2(fixture("aperture2-library"));
    EXPECT_TRUE(lw::CCAperture::isAperture2());
    EXPECT_EQ(v2.albumsTreeNodeNames(),
              QStringList({"All Images", "Library Top", "    Holiday", "Under one"}));
    // Once a version-2 library was read, later libraries keep their own names too.
    const lw::CCAperture v3Again(fixture("aperture3-library"));
    EXPECT_EQ(v3Again.albumName(0), QStringLiteral("All Images"));
    lw::CCAperture::resetAperture2ForTesting();

    const lw::CCAperture none(QStringLiteral("/no/such/library"));
    EXPECT_EQ(none.albumsCount(), 0);
    EXPECT_TRUE(none.albumsTree().isEmpty());
}

// The master is worked out from the stored preview path: "Previews" becomes "Masters" and the
// folder right around the file is dropped, so Previews/2010/x/y.jpg leads to Masters/2010/y.jpg.
TEST(CCAperture, FindsTheMasterImage)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString stored = root + "/Previews/2010/x/y.jpg";
    const QString v2Stored = root + "/Previews/2011/x/z.jpg";
    PropertyList masters = PropertyList::dictionary();
    for (const auto &[key, path] : {std::pair{"a", stored}, std::pair{"b", v2Stored}}) {
        PropertyList record = PropertyList::dictionary();
        record.insert("ImagePath", PropertyList::string(path));
        masters.insert(key, record);
    }
    PropertyList library = PropertyList::dictionary();
    library.insert("Master Image List", masters);
    library.insert("Application Version", PropertyList::string("3.0"));
    ASSERT_TRUE(lwtest::writeFile(root + "/lib/ApertureData.xml", library.toXml()));

    lw::CCAperture::resetAperture2ForTesting();
    lw::CCAperture reader(root + "/lib");
    EXPECT_EQ(reader.imagePathForKey("a"), stored); // no master on disk: the stored path
    // The reader is not reloaded after this write, so the next answer shows that the disk is
    // looked at on each call and not just when the library is read.
    ASSERT_TRUE(lwtest::writeFile(root + "/Masters/2010/y.jpg", "j"));
    EXPECT_EQ(reader.imagePathForKey("a"), root + "/Masters/2010/y.jpg");
    EXPECT_TRUE(reader.imagePathForKey("zz").isNull());

    // Version 2: the ".apfile" beside the candidate names the image from the root folder.
    library.insert("Application Version", PropertyList::string("2.0"));
    ASSERT_TRUE(lwtest::writeFile(root + "/lib/ApertureData.xml", library.toXml()));
    // The version is read from the library file, so the rewritten file counts only after a reload.
    reader.reloadData();
    ASSERT_TRUE(lw::CCAperture::isAperture2());
    EXPECT_EQ(reader.imagePathForKey("b"), v2Stored);
    PropertyList apfile = PropertyList::dictionary();
    // mid(1) cuts the leading slash, since the path in this file is relative to the root folder:
    // "/tmp/q" is written as "tmp/q/Originals/z.jpg".
    apfile.insert("imagePath", PropertyList::string(root.mid(1) + "/Originals/z.jpg"));
    ASSERT_TRUE(lwtest::writeFile(root + "/Previews/2011/z.jpg.apfile", apfile.toXml()));
    EXPECT_EQ(reader.imagePathForKey("b"), v2Stored); // named file missing
    ASSERT_TRUE(lwtest::writeFile(root + "/Originals/z.jpg", "j"));
    EXPECT_EQ(reader.imagePathForKey("b"), root + "/Originals/z.jpg");
    lw::CCAperture::resetAperture2ForTesting();
}

namespace {

// A stand-in helper: a shell script whose body gets the output path as "$1".
QString writeHelper(const QTemporaryDir &dir, const QByteArray &body)
{
    // The name is fixed, so a second call with the same folder replaces the script behind a reader
    // that already holds its path.
    const QString path = dir.filePath("helper.sh");
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
    // nothing.
    EXPECT_TRUE(lwtest::writeFile(path, "#!/bin/sh\n" + body + "\n"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A script body that copies a property list to the output path. The quotes around the first END
// stop the shell from expanding anything in the text, and the closing END must stand alone on its
// line, so whatever is appended has to begin with a line break. The folders nest as Trips > Lakes
// > North > Cabin, with "Sea" beside "Lakes" and "Pets" beside "Trips".
const QByteArray kLibrary =
    "cat > \"$1\" <<'END'\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
    "version=\"1.0\"><dict>"
    "<key>KeyList</key><array/><key>Folders</key><array>"
    "<dict><key>AlbumName</key><string>Trips</string><key>iconName</key><string>folder</string>"
    "<key>Folders</key><array><dict><key>AlbumName</key><string>Lakes</string><key>Folders</key>"
    "<array><dict><key>AlbumName</key><string>North</string><key>Folders</key><array><dict>"
    "<key>AlbumName</key><string>Cabin</string></dict></array></dict></array></dict>"
    "<dict><key>AlbumName</key><string>Sea</string></dict></array></dict>"
    "<dict><key>AlbumName</key><string>Pets</string></dict>"
    "</array></dict></plist>\nEND";

} // namespace

TEST(CCPhotos, ReadsTheHelpersDescription)
{
    QTemporaryDir dir;
    // The loaded state is cleared through the class, as an earlier test may have left it set.
    lw::CCPhotos::resetLoadedForTesting();
    lw::CCPhotos photos(writeHelper(dir, kLibrary));
    EXPECT_FALSE(photos.isLoaded());
    ASSERT_TRUE(photos.reloadData()) << photos.lastError().toStdString();
    EXPECT_TRUE(photos.isLoaded());
    EXPECT_EQ(QFileInfo(photos.outputPath()).fileName(), QStringLiteral("photosLibrary.plist"));
    EXPECT_EQ(albumNames(PropertyList::array(photos.rootAlbums())), QStringList({"Trips", "Pets"}));

    const QList<lw::PhotosMenuEntry> menu = photos.fillLibraryMenu();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_TRUE(menu[0].hasSubmenu);
    EXPECT_FALSE(menu[1].hasSubmenu);
    EXPECT_EQ(menu[0].iconName, QStringLiteral("folder"));
    // "Pets" has no iconName of its own and gets the default icon.
    EXPECT_EQ(menu[1].iconName, QStringLiteral("media_photos_album"));
    struct Item {
        QString title;
        int level;
    };
    // Everything below "Trips" lands in one flat submenu, depth first, with the nesting kept only
    // as an indentation level that starts at 0. "Sea" therefore follows "Cabin" and returns to
    // level 0, and even "Lakes", which has children, reports no submenu.
    const std::vector<Item> expected = {{"Lakes", 0}, {"North", 1}, {"Cabin", 2}, {"Sea", 0}};
    ASSERT_EQ(menu[0].submenu.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menu[0].submenu[i].title, expected[i].title);
        EXPECT_EQ(menu[0].submenu[i].indentationLevel, expected[i].level);
        EXPECT_FALSE(menu[0].submenu[i].hasSubmenu);
    }
    EXPECT_EQ(menu[0].submenu[2].album.value("AlbumName").toString(), QStringLiteral("Cabin"));
}

TEST(CCPhotos, HelperFailuresGiveNoAlbumsAndAMessage)
{
    struct Case {
        const char *name;
        QByteArray body; // empty: no helper at all
        bool stop = false;
        QString message;
    };
    // Each message is only a part of the expected lastError(). The sleeping bodies use exec so
    // that the shell is replaced by sleep, and ending the helper leaves no child process running.
    const Case cases[] = {
        {"missing helper", {}, false, "not found"},
        {"non-zero exit", kLibrary + "\nexit 1", false, "exit status 1"},
        {"garbage output", "echo 'not a property list' > \"$1\"", false, "could not be read"},
        {"no output", "exit 0", false, "could not be read"},
        {"never ends", "exec sleep 30", false, "did not finish"},
        {"stopped", "exec sleep 30", true, "failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        lw::CCPhotos::resetLoadedForTesting();
        lw::CCPhotos photos(c.body.isEmpty() ? dir.filePath("absent") : writeHelper(dir, c.body));
        // The stop case gets a limit longer than its 30-second sleep, so only the stop check can
        // end it early. The others get 300 ms, which the sleeping helper is sure to overrun.
        photos.setTimeoutMs(c.stop ? 60000 : 300);
        int stopAsked = 0;
        // The lambda holds references to stopAsked and c, so reloadData() must be called while
        // both are alive, within this pass of the loop.
        photos.setStopCheck([&] {
            ++stopAsked;
            return c.stop;
        });
        // A description left by an earlier run must not pass for this run's answer.
        ASSERT_TRUE(lwtest::writeFile(photos.outputPath(), "<plist><dict/></plist>"));
        lwtest::WarningCatcher catcher;
        EXPECT_FALSE(photos.reloadData());
        EXPECT_FALSE(photos.isLoaded());
        EXPECT_EQ(photos.rootAlbumsCount(), 0);
        EXPECT_TRUE(photos.fillLibraryMenu().isEmpty());
        EXPECT_TRUE(photos.lastError().contains(c.message)) << photos.lastError().toStdString();
        // Exactly one warning is logged, with the same text that lastError() returns.
        EXPECT_EQ(catcher.warnings(), QStringList({photos.lastError()}));
        if (c.stop) {
            EXPECT_GE(stopAsked, 1);
        }
    }
}

// Unlike the cases above, this reader already holds two root albums when its helper starts to
// fail. A failed reload must leave them and the loaded state alone.
TEST(CCPhotos, AFailedReloadKeepsTheHeldDescription)
{
    QTemporaryDir dir;
    lw::CCPhotos photos(writeHelper(dir, kLibrary));
    ASSERT_TRUE(photos.reloadData());
    // Overwrites the script at the path the reader already has, so the same object now meets a
    // failing helper.
    writeHelper(dir, "exit 3");
    lwtest::WarningCatcher catcher;
    EXPECT_FALSE(photos.reloadData());
    EXPECT_EQ(photos.rootAlbumsCount(), 2);
    EXPECT_TRUE(photos.isLoaded());
}
