// The Photos import sheet over a stand-in helper script: the album outline and grid from the
// helper's description, the load beside the GUI thread, a failing helper, the window's commands
// filling a merged picture (one undo step) and a title field, and the Window > Import items
// following their library settings.

#include "CommandsTestSupport.h"

#include "CCPhotos.h"
#include "CCiPhotoImportDialog.h"
#include "CDDPicture.h"
#include "CFTPhotosTitleField.h"
#include "CFTPicture.h"
#include "ModalPresenter.h"
#include "UserDefaults.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace lw;

namespace {

// Returns the path it was given so that calls can be nested in other expressions. The file is
// closed when the local QFile goes out of scope, so the bytes are on disk before a caller starts
// or reads it. A failed open is reported with EXPECT because ASSERT cannot be used in a function
// that returns a value.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A shell script whose body gets the output path as "$1".
QString writeHelper(const QTemporaryDir &dir, const QByteArray &body)
{
    // The script name is fixed, so a second call with the same directory overwrites the first
    // script. A dialog that already holds the path then runs the new body on its next load.
    const QString path = writeFile(dir.filePath("photos-helper.sh"), "#!/bin/sh\n" + body + "\n");
    // A newly written file is not executable, so the owner's execute bit has to be set here. Write
    // permission stays on so that a later call can replace the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Writes a real 6 by 4 PNG and returns the record that describes it. The same file serves as image
// and thumbnail. With thumb false the "ThumbPath" key is left out altogether, not set to an empty
// string. A "Movie" record also points at a PNG; only its "MediaType" differs.
PropertyList photo(const QString &folder, const char *name, QColor colour, bool thumb = true,
                   const char *type = "Image")
{
    const QString path = folder + QStringLiteral("/%1.png").arg(QLatin1String(name));
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    PropertyList record = PropertyList::dictionary();
    record.insert("Caption", PropertyList::string(QLatin1String(name)));
    record.insert("ImagePath", PropertyList::string(path));
    if (thumb) {
        record.insert("ThumbPath", PropertyList::string(path));
    }
    record.insert("MediaType", PropertyList::string(QLatin1String(type)));
    return record;
}

// The default id is shared by each album that does not pass its own, so a test that looks for a
// particular parent must give that parent a distinct one, as "Trips" does with 7. "Folders" is
// present only when there are child albums.
PropertyList album(const char *name, QList<PropertyList> photos, QList<PropertyList> folders = {},
                   int id = -5)
{
    PropertyList record = PropertyList::dictionary();
    record.insert("AlbumName", PropertyList::string(QLatin1String(name)));
    record.insert("AlbumId", PropertyList::integer(id));
    record.insert("KeyList", PropertyList::array(photos));
    if (!folders.isEmpty()) {
        record.insert("Folders", PropertyList::array(folders));
    }
    return record;
}

// "Trips" (blue) holding "Beach" (red, green); "Pets" (cat; a record without a thumbnail; a
// movie "clip").
QByteArray libraryHelperBody(const QString &folder)
{
    PropertyList root = PropertyList::dictionary();
    const PropertyList beach =
        album("Beach", {photo(folder, "red", Qt::red), photo(folder, "green", Qt::green)});
    const PropertyList trips = album("Trips", {photo(folder, "blue", Qt::blue)}, {beach}, 7);
    const PropertyList pets =
        album("Pets", {photo(folder, "cat", Qt::gray), photo(folder, "nothumb", Qt::black, false),
                       photo(folder, "clip", Qt::yellow, true, "Movie")});
    // The root holds no photos itself, so each caption seen in the grid comes from an album.
    root.insert("KeyList", PropertyList::array());
    root.insert("Folders", PropertyList::array({trips, pets}));
    const QString plist = writeFile(folder + "/library.plist", root.toXml());
    // The description is written once, in advance, and the script only copies it to the output
    // path. The single quotes keep a folder path with spaces together as one argument.
    return "cp '" + plist.toUtf8() + "' \"$1\"";
}

QStringList names(const QList<QTreeWidgetItem *> &items)
{
    QStringList out;
    for (QTreeWidgetItem *item : items) {
        out << item->text(0);
    }
    return out;
}

// Waits for the running load to end (the helper runs on a worker thread).
void waitForLoad(CCiPhotoImportDialog &d)
{
    // A load that has already ended will not emit the signal again, so waiting without this check
    // would use up the full 20 seconds and then fail.
    if (d.isLoading()) {
        QSignalSpy loaded(&d, &CCiPhotoImportDialog::libraryLoaded);
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(loaded.wait(20000));
    }
    ASSERT_FALSE(d.isLoading());
}

// Plays the user's part without opening a window. Alerts are recorded and answered at once with a
// default reply. A sheet is loaded, handed to the answer callback and finished before presentSheet
// returns, so a test can check the results straight after sending the command.
class ChoosingPresenterPhotosImportDialog : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        done({});
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        // The cast is unchecked, so this presenter may be current only while the sheets being
        // opened are photo import dialogs.
        auto *d = static_cast<CCiPhotoImportDialog *>(dialog);
        waitForLoad(*d);
        // -1 is neither QDialog::Accepted (1) nor QDialog::Rejected (0). An answer that sets no
        // result therefore passes -1 to done and cannot be mistaken for an earlier outcome.
        d->setResult(-1);
        answer(d);
        done(dialog->result());
    }
    // Must be set before a command opens a sheet, since calling an empty std::function throws.
    std::function<void(CCiPhotoImportDialog *)> answer;
    QList<AlertRequest> alerts;
};

class PhotosImport : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // These settings are shared and would carry over from one test to the next: a stored album
        // could change the row a sheet opens on, and a stored path would turn on a command that a
        // test expects to be off.
        for (const char *key :
             {"RZCurrentPhotosMediaAlbumIndex", "RZParentForCurrentPhotosMediaAlbumId",
              "PhotosImportDialogPosition", "PhotosLibraryHelperPath", "iPhotoLibraryPath",
              "ApertureLibraryPath"}) {
            UserDefaults::shared().remove(QLatin1String(key));
        }
        CCiPhotoImportDialog::resetFirstStartForTesting();
    }
    void TearDown() override
    {
        // The presenter is a local variable of the test body and is already destroyed when
        // TearDown runs, so the pointer has to be dropped before anything else can use it.
        ModalPresenter::setCurrent(nullptr);
        UserDefaults::shared().remove(QStringLiteral("PhotosLibraryHelperPath"));
        CommandsFixture::TearDown();
    }
    // Hands the helper path straight to the source, so tests that build their dialog here need no
    // "PhotosLibraryHelperPath" setting.
    std::unique_ptr<CCiPhotoImportDialog> dialog(const QString &helper)
    {
        return std::make_unique<CCiPhotoImportDialog>(
            CCiPhotoImportDialog::Kind::Photos, nullptr,
            std::make_unique<PhotosLibrarySource>(helper));
    }

    // Each test gets a new fixture and so a new directory, which is deleted with its scripts and
    // images after TearDown.
    QTemporaryDir dir;
};

} // namespace

TEST_F(PhotosImport, OutlineAndGridComeFromTheHelpersDescription)
{
    const QString helper = writeHelper(dir, libraryHelperBody(dir.path()));
    auto d = dialog(helper);
    EXPECT_EQ(d->tag(), 5);
    EXPECT_EQ(d->importSourceID(), QStringLiteral("photo photos"));
    d->prepareForShowing();
    // The helper runs beside the window: the sheet is empty and says so meanwhile.
    ASSERT_TRUE(d->isLoading());
    EXPECT_EQ(d->albumOutlineView()->topLevelItemCount(), 0);
    EXPECT_FALSE(d->importButton()->isEnabled());
    EXPECT_FALSE(d->updateButton()->isEnabled());
    waitForLoad(*d);
    EXPECT_TRUE(d->isImported());
    EXPECT_TRUE(d->updateButton()->isEnabled());

    QTreeWidget *outline = d->albumOutlineView();
    // ASSERT, because the next lines dereference these rows and would crash on a shorter outline.
    ASSERT_EQ(outline->topLevelItemCount(), 2);
    EXPECT_EQ(outline->topLevelItem(0)->text(0), QStringLiteral("Trips"));
    EXPECT_EQ(outline->topLevelItem(1)->text(0), QStringLiteral("Pets"));
    ASSERT_EQ(outline->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(outline->topLevelItem(0)->child(0)->text(0), QStringLiteral("Beach"));
    EXPECT_EQ(names(outline->selectedItems()), QStringList{QStringLiteral("Trips")});

    CCiPhotoCatalogForDialog *grid = d->pictCatalog();
    // Reads the grid afresh on each call, so it reflects the album selection and filter of that
    // moment.
    const auto captions = [&] {
        QStringList out;
        for (const PhotoLibraryGrid::Entry &entry : grid->grid().entries()) {
            out << entry.caption;
        }
        return out;
    };
    EXPECT_EQ(captions(), QStringList{QStringLiteral("blue")});

    // Two albums list one after the other in row order; the filter ignores case.
    outline->topLevelItem(0)->setExpanded(true);
    // Adds to the selection instead of replacing it: "Trips" stays selected, so its "blue" comes
    // before the "red" and "green" of "Beach".
    outline->topLevelItem(0)->child(0)->setSelected(true);
    EXPECT_EQ(captions(), QStringList({"blue", "red", "green"}));
    QTest::keyClicks(d->searchTextField(), QStringLiteral("GRE"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("green")});
    // The filter would otherwise still hide "red" in the next check.
    d->searchTextField()->clear();

    // The album under "Trips" is kept as its offset and its parent's id.
    outline->setCurrentItem(outline->topLevelItem(0)->child(0));
    EXPECT_EQ(captions(), QStringList({"red", "green"}));
    // "Beach" is the first child of "Trips" yet is stored as 1, not 0. The 7 is the id
    // libraryHelperBody gives "Trips".
    EXPECT_EQ(UserDefaults::shared().integer("RZCurrentPhotosMediaAlbumIndex"), 1);
    EXPECT_EQ(UserDefaults::shared().integer("RZParentForCurrentPhotosMediaAlbumId"), 7);

    // A record without a thumbnail gets no cell; a movie's path is marked.
    outline->setCurrentItem(outline->topLevelItem(1));
    EXPECT_EQ(captions(), QStringList({"cat", "clip"}));
    d->selectAllPhotos();
    EXPECT_TRUE(d->importButton()->isEnabled());
    const PhotoLibraryGrid::Records chosen = d->getImagesDictionary();
    ASSERT_EQ(chosen.records.size(), 2);
    // The chosen records use the key "Image Path" with a space, unlike "ImagePath" in the helper's
    // description.
    EXPECT_EQ(chosen.records.at(0).value("Image Path").toString(), dir.filePath("cat.png"));
    EXPECT_EQ(chosen.records.at(1).value("Image Path").toString(),
              QStringLiteral("QT_MOVIE_FILE") + dir.filePath("clip.png"));

    // Showing it again reads nothing; another sheet opens on the first row.
    d->prepareForShowing();
    EXPECT_FALSE(d->isLoading());
    // "Pets" was the last album picked in the first dialog, so finding "Trips" selected shows that
    // the pick is not carried over to a new one.
    auto other = dialog(helper);
    other->prepareForShowing();
    waitForLoad(*other);
    EXPECT_EQ(names(other->albumOutlineView()->selectedItems()),
              QStringList{QStringLiteral("Trips")});
}

TEST_F(PhotosImport, AFailingHelperGivesAnEmptySheetWithAMessage)
{
    const struct {
        const char *name;
        QByteArray body; // empty: no helper file at all
        // Text expected in the label's tooltip; the label itself shows the same general message in
        // each case.
        const char *reason;
    } cases[] = {
        {"missing helper", {}, "not found"},
        // Past the first stop check.
        {"exit status after a while", "sleep 0.3; exit 3", "exit status 3"},
        {"not a property list", "echo garbage > \"$1\"", "description could not be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = dialog(c.body.isEmpty() ? dir.filePath("absent") : writeHelper(dir, c.body));
        d->prepareForShowing();
        waitForLoad(*d);
        EXPECT_FALSE(d->isImported());
        EXPECT_EQ(d->albumOutlineView()->topLevelItemCount(), 0);
        EXPECT_EQ(d->pictCatalog()->numberOfImages(), 0);
        EXPECT_FALSE(d->importButton()->isEnabled());
        const QLabel *label = d->labelSelect();
        EXPECT_TRUE(label->text().contains(QStringLiteral("could not be read")))
            << label->text().toStdString();
        EXPECT_TRUE(label->toolTip().contains(QLatin1String(c.reason)))
            << label->toolTip().toStdString();
        d->selectAllPhotos();
        // Called directly, so the disabled button does not stand in the way: with nothing to pick,
        // the method itself must not end with 1, the accepted result.
        d->btnImport();
        EXPECT_NE(d->result(), 1);
    }
    // Update after the helper is mended reads the library.
    const QString helper = writeHelper(dir, "exit 1");
    auto d = dialog(helper);
    d->prepareForShowing();
    waitForLoad(*d);
    // Same directory, same script path: the open dialog needs no new source to find the working
    // helper.
    writeHelper(dir, libraryHelperBody(dir.path()));
    d->updateSource();
    waitForLoad(*d);
    EXPECT_TRUE(d->isImported());
    EXPECT_EQ(d->albumOutlineView()->topLevelItemCount(), 2);
    EXPECT_EQ(d->labelSelect()->text(), d->labelSelectTextValue());
    EXPECT_TRUE(d->labelSelect()->toolTip().isEmpty());
}

TEST_F(PhotosImport, ChosenPhotosFillTheMergedPictureAndTheTitleField)
{
    // Here the window builds the dialog itself, so the helper can reach it only through the
    // setting. It must be set before the command is sent, because the command has no target
    // without it.
    UserDefaults::shared().setString(QStringLiteral("PhotosLibraryHelperPath"),
                                     writeHelper(dir, libraryHelperBody(dir.path())));
    CFTPicture *picture = selectedMergedPicture(pictureSourcePhotos);
    QCoreApplication::processEvents();
    // Cleared after pending events have run, so that any undo step found later comes from the
    // import alone.
    undo().removeAllActions();

    ChoosingPresenterPhotosImportDialog presenter;
    ModalPresenter::setCurrent(&presenter);
    const struct {
        const char *name;
        std::function<void(CCiPhotoImportDialog *)> answer;
    } nothing[] = {
        {"cancel",
         [](CCiPhotoImportDialog *d) {
             // Everything is picked before btnOK, which shows that a selection alone changes
             // nothing; btnImport is what applies it.
             d->selectAllPhotos();
             d->btnOK();
         }},
        {"choose with no pick", [](CCiPhotoImportDialog *d) { d->btnImport(); }},
    };
    for (const auto &c : nothing) {
        SCOPED_TRACE(c.name);
        presenter.answer = c.answer;
        ASSERT_TRUE(window->sendAction(QStringLiteral("openPhotosImagePathesSelect:")));
        // The picture must still have no value at all, which differs from holding an empty list.
        EXPECT_FALSE(picture->dataArray().has_value());
        EXPECT_FALSE(undo().canUndo());
    }

    // "Trips" then "Beach" selected: three photos in row order.
    presenter.answer = [](CCiPhotoImportDialog *d) {
        QTreeWidget *outline = d->albumOutlineView();
        outline->topLevelItem(0)->setExpanded(true);
        outline->topLevelItem(0)->child(0)->setSelected(true);
        d->selectAllPhotos();
        d->btnImport();
    };
    ASSERT_TRUE(window->sendAction(QStringLiteral("openPhotosImagePathesSelect:")));
    ASSERT_TRUE(picture->dataArray().has_value());
    EXPECT_EQ(*picture->dataArray(), QStringList({dir.filePath("blue.png"), dir.filePath("red.png"),
                                                  dir.filePath("green.png")}));
    EXPECT_TRUE(presenter.alerts.isEmpty());
    // One undo takes back all three paths and leaves nothing more to undo, so the fill was a
    // single step.
    undoStep();
    EXPECT_FALSE(picture->dataArray().has_value());
    EXPECT_FALSE(undo().canUndo());

    // The title field takes the picked photos' captions.
    auto *titles = new CFTPhotosTitleField(nullptr);
    doc()->AddObject(titles, 0, false, false);
    selectOnly({titles});
    window->selectionChanged();
    QCoreApplication::processEvents();
    presenter.answer = [](CCiPhotoImportDialog *d) {
        d->albumOutlineView()->setCurrentItem(d->albumOutlineView()->topLevelItem(0)->child(0));
        // Making "Beach" current replaces the opening selection, so the grid holds "red" at 0 and
        // "green" at 1, and index 1 picks "green".
        d->pictCatalog()->setSelectedIndexes({1});
        d->btnImport();
    };
    ASSERT_TRUE(window->sendAction(QStringLiteral("openPhotosImageNamesSelect:")));
    EXPECT_EQ(titles->dataArray(), std::optional<QStringList>(QStringList{"green"}));
}

TEST_F(PhotosImport, ImportMenuItemsFollowTheirLibrarySettings)
{
    // The import sheets' commands (the properties panel's Choose buttons) follow them too.
    const auto answered = [&](const char *command) {
        // A command counts as off when the router finds no target for it.
        return window->router()->targetFor(QLatin1String(command)) != nullptr;
    };
    const struct {
        const char *selector;
        const char *setting;
        const char *pathsCommand;
        const char *titlesCommand;
    } rows[] = {
        {"photosCollection:", "PhotosLibraryHelperPath", "openPhotosImagePathesSelect:",
         "openPhotosImageNamesSelect:"},
        {"iPhotoCollection:", "iPhotoLibraryPath", "openIPhotoImagePathesSelect:",
         "openIPhotoImageNamesSelect:"},
        {"apertureCollection:", "ApertureLibraryPath", "openApertureImagePathesSelect:",
         "openApertureImageNamesSelect:"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.selector);
        const QString selector = QLatin1String(row.selector);
        // Checks the menu item and both panel commands together, so none of the three can differ
        // from the others unnoticed.
        const auto all = [&](bool on) {
            EXPECT_EQ(enabled(selector), on);
            EXPECT_EQ(answered(row.pathsCommand), on);
            EXPECT_EQ(answered(row.titlesCommand), on);
        };
        all(false);
        // A plain folder serves as the value for all three settings; no helper or library is
        // needed for the commands to turn on.
        UserDefaults::shared().setString(QLatin1String(row.setting), dir.path());
        all(true);
        UserDefaults::shared().remove(QLatin1String(row.setting));
        // Going off, on and off again shows that the state is read live and not fixed when the
        // window is built.
        all(false);
    }
    // By now all three settings are removed, so this item does not depend on them.
    EXPECT_TRUE(enabled(QStringLiteral("customFolderCollection:")));
}
