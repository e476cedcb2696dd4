// The photo-library import sheets: a small iPhoto library written by the test, the outline
// and grid, Choose only with picked photos, the album selected again on the next filling, and
// the window's command that turns the chosen photos into a merged picture's list.

#include "CommandsTestSupport.h"

#include "CCiPhoto.h"
#include "CCHelpButton.h"
#include "CCiPhotoImportDialog.h"
#include "CDDPicture.h"
#include "CFTPicture.h"
#include "CFTiPhotoTitleField.h"
#include "ModalPresenter.h"
#include "UserDefaults.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace lw;

namespace {

// Three photos in three colours: "1", "2" in the event "Summer", "3" in "Winter"; the
// album "Trips" holds "1" and "3".
QString writeLibrary(const QString &folder, int extra = 0, bool greenIsMovie = false)
{
    // `extra` adds that many photos to the library as a whole, outside every event and album.
    // `greenIsMovie` marks the second item as a movie, although its file is still a picture.
    PropertyList images = PropertyList::dictionary();
    const char *names[] = {"red", "green", "blue"};
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        // Widths of 4, 5 and 6 make the three files differ in size as well as in colour.
        QImage image(4 + i, 4, QImage::Format_RGB32);
        image.fill(colours[i]);
        const QString path = folder + QStringLiteral("/%1.png").arg(QLatin1String(names[i]));
        image.save(path);
        PropertyList record = PropertyList::dictionary();
        record.insert(QStringLiteral("Caption"), PropertyList::string(QLatin1String(names[i])));
        record.insert(QStringLiteral("ImagePath"), PropertyList::string(path));
        // The picture serves as its own thumbnail, so no second set of files is needed.
        record.insert(QStringLiteral("ThumbPath"), PropertyList::string(path));
        record.insert(QStringLiteral("MediaType"),
                      PropertyList::string(greenIsMovie && i == 1 ? QStringLiteral("Movie")
                                                                   : QStringLiteral("Image")));
        // Keys count from 1 and are text: the lists below refer to photos by these strings, so "1"
        // is red, "2" green and "3" blue.
        images.insert(QString::number(i + 1), record);
    }
    // Turns photo keys into the array form that albums and events share for their "KeyList".
    const auto keys = [](QStringList list) {
        PropertyList array = PropertyList::array();
        for (const QString &k : list) {
            array.append(PropertyList::string(k));
        }
        return array;
    };
    QStringList all = {"1", "2", "3"};
    // Extra photos share the first one's file.
    for (int i = 0; i < extra; ++i) {
        // New keys go on after the three real ones: an `extra` of 2 gives "4" and "5".
        const QString key = QString::number(4 + i);
        images.insert(key, images.value(QStringLiteral("1")));
        all.append(key);
    }
    PropertyList master = PropertyList::dictionary();
    master.insert(QStringLiteral("AlbumId"), PropertyList::integer(100));
    master.insert(QStringLiteral("AlbumName"), PropertyList::string(QStringLiteral("Library")));
    // The master album lists every key, extras included, whereas the other lists name only the
    // three real photos.
    master.insert(QStringLiteral("KeyList"), keys(all));
    master.insert(QStringLiteral("Master"), PropertyList::boolean(true));
    PropertyList trips = PropertyList::dictionary();
    trips.insert(QStringLiteral("AlbumId"), PropertyList::integer(201));
    trips.insert(QStringLiteral("AlbumName"), PropertyList::string(QStringLiteral("Trips")));
    trips.insert(QStringLiteral("Album Type"), PropertyList::string(QStringLiteral("Regular")));
    trips.insert(QStringLiteral("KeyList"), keys({"1", "3"}));
    PropertyList summer = PropertyList::dictionary();
    summer.insert(QStringLiteral("RollName"), PropertyList::string(QStringLiteral("Summer")));
    summer.insert(QStringLiteral("KeyList"), keys({"1", "2"}));
    PropertyList winter = PropertyList::dictionary();
    winter.insert(QStringLiteral("RollName"), PropertyList::string(QStringLiteral("Winter")));
    winter.insert(QStringLiteral("KeyList"), keys({"3"}));

    PropertyList file = PropertyList::dictionary();
    file.insert(QStringLiteral("Archive Path"), PropertyList::string(folder));
    file.insert(QStringLiteral("List of Albums"), PropertyList::array({master, trips}));
    // The order here is the order in the outline: Summer comes first and Winter second, which the
    // tests rely on when they pick an event by its child index.
    file.insert(QStringLiteral("List of Rolls"), PropertyList::array({summer, winter}));
    file.insert(QStringLiteral("Master Image List"), images);
    QFile out(folder + QStringLiteral("/AlbumData.xml"));
    // An ASSERT cannot be used in a function that returns a value, hence EXPECT. Opening for
    // writing empties an existing file, so a test may write the library into the same folder
    // again.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.toXml());
    return folder;
}

// Gives each test a library on disk and settings without a saved album or window position. A test
// points `reader` at the library and then calls dialog(), which reads through it; tests that run
// the window's command use the shared reader instead.
class PhotoImport : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        ASSERT_TRUE(library.isValid());
        writeLibrary(library.path());
        // These settings outlive a dialog, so a value left by an earlier test would change which
        // album is selected or how large the sheet opens.
        for (const char *key : {"RZCurrentiPhotoMediaAlbumIndex",
                                "RZParentForCurrentiPhotoMediaAlbumId",
                                "RZCurrentiPhotoVideoAlbumIndex",
                                "RZParentForCurrentiPhotoVideoAlbumId",
                                "iPhotoImportDialogPosition"}) {
            UserDefaults::shared().remove(QLatin1String(key));
        }
        CCiPhotoImportDialog::resetFirstStartForTesting();
    }
    // The sheet's source is given the address of `reader` and does not own it. Assigning a new
    // reader therefore decides what the next dialog lists, and the fixture's member outlives the
    // dialogs a test holds.
    std::unique_ptr<CCiPhotoImportDialog> dialog()
    {
        auto made = std::make_unique<CCiPhotoImportDialog>(
            CCiPhotoImportDialog::Kind::IPhoto, nullptr,
            std::make_unique<IPhotoLibrarySource>(&reader));
        // Fills the outline and the grid without showing the sheet, so a test that needs no mouse
        // or layout can read them straight away.
        made->prepareForShowing();
        return made;
    }
    QStringList selectedNames(const CCiPhotoImportDialog &d) const
    {
        QStringList names;
        for (QTreeWidgetItem *item : d.albumOutlineView()->selectedItems()) {
            names << item->text(0);
        }
        return names;
    }

    // The folder and the files in it are deleted together with the fixture.
    QTemporaryDir library;
    // Starts without a library; a test assigns one made with library.path() before it asks for a
    // dialog.
    CCiPhoto reader{QString()};
};

// Answers every sheet through the test's hook and every alert by recording it.
class ChoosingPresenter : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        // Answers at once with a default response, so the command that raised the alert goes on
        // without a window appearing.
        done({});
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        // `answer` has to be set before a sheet is presented, since calling an empty std::function
        // throws. It must also end the dialog, because the result is read immediately afterwards
        // and nothing waits for a user.
        answer(dialog);
        done(dialog->result());
    }
    std::function<void(QDialog *)> answer;
    QList<AlertRequest> alerts;
};

} // namespace

TEST_F(PhotoImport, GridListsTheSelectedAlbumsAndChooseWantsAPick)
{
    reader = CCiPhoto(library.path());
    auto d = dialog();
    // The sheet is shown for real because the clicks and the drag below need cells that have been
    // laid out.
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // No saved album: the first row ("Photos") is selected and lists the three photos.
    EXPECT_EQ(selectedNames(*d), QStringList{QStringLiteral("Photos")});
    CCiPhotoCatalogForDialog *grid = d->pictCatalog();
    EXPECT_EQ(grid->numberOfImages(), 3);
    EXPECT_EQ(grid->selectedCount(), 0);
    EXPECT_FALSE(d->importButton()->isEnabled());

    // Choose with nothing picked neither ends the sheet nor hands out the whole grid.
    d->setResult(-1);
    d->btnImport();
    EXPECT_EQ(d->result(), -1);
    EXPECT_TRUE(d->getImagesDictionary().records.isEmpty());

    // The filter narrows the grid; a click picks one photo and enables Choose.
    QTest::keyClicks(d->searchTextField(), QStringLiteral("BLU"));
    ASSERT_EQ(grid->numberOfImages(), 1);
    d->searchTextField()->clear();
    ASSERT_EQ(grid->numberOfImages(), 3);
    // The event goes to the viewport, which is where a scroll area receives the mouse, and
    // viewportRect() gives the cell in the same coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->viewportRect(1).center().toPoint());
    EXPECT_EQ(grid->selectedIndexes(), std::vector<int>{1});
    EXPECT_TRUE(d->importButton()->isEnabled());
    // The thumbnail arrives later than the cell, so the event loop is run until it is there or the
    // wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isThumbnailLoaded(1); }));

    // A band from the first cell to the third selects all three.
    const QPoint from = grid->viewportRect(0).center().toPoint();
    const QPoint to = grid->viewportRect(2).center().toPoint();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    // A stop half way makes this a drag in progress and not a single jump from the first cell to
    // the last.
    QTest::mouseMove(grid->viewport(), (from + to) / 2);
    QTest::mouseMove(grid->viewport(), to);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(grid->selectedCount(), 3);

    // Choose ends with 1 and the records are the photos' files in grid order.
    d->btnImport();
    EXPECT_EQ(d->result(), 1);
    const PhotoLibraryGrid::Records chosen = d->getImagesDictionary();
    // ASSERT, because the records at 0 and 2 are read next.
    ASSERT_EQ(chosen.records.size(), 3);
    EXPECT_TRUE(chosen.records.at(2).value("Image Path").toString().endsWith("blue.png"));
    EXPECT_EQ(chosen.records.at(0).value("Title").toString(), QStringLiteral("red"));
    EXPECT_TRUE(d->isLaunched());
}

TEST_F(PhotoImport, TheSameAlbumIsSelectedOnTheNextFilling)
{
    reader = CCiPhoto(library.path());
    {
        // This dialog is gone at the end of the block, so the one made after it can learn of the
        // album only from the saved settings.
        auto d = dialog();
        QTreeWidget *outline = d->albumOutlineView();
        // The outline: Photos, Events (Summer, Winter), Albums (Trips).
        QTreeWidgetItem *events = outline->topLevelItem(1);
        ASSERT_EQ(events->text(0), QStringLiteral("Events"));
        events->setExpanded(true);
        outline->setCurrentItem(events->child(1)); // "Winter"
        EXPECT_EQ(selectedNames(*d), QStringList{QStringLiteral("Winter")});
        EXPECT_EQ(d->pictCatalog()->numberOfImages(), 1);
        // Events are saved counting from 1: "Winter" is child 1 of the outline row but is stored
        // as 2, with -2 as its parent.
        EXPECT_EQ(UserDefaults::shared().integer("RZCurrentiPhotoMediaAlbumIndex"), 2);
        EXPECT_EQ(UserDefaults::shared().integer("RZParentForCurrentiPhotoMediaAlbumId"), -2);

        // Command-A in the outline selects the photos, not the albums.
        outline->setFocus();
        // "Winter" holds one photo, so selecting everything in the grid gives 1, while the outline
        // must keep its single row.
        QTest::keyClick(outline, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(d->pictCatalog()->selectedCount(), 1);
        EXPECT_EQ(selectedNames(*d), QStringList{QStringLiteral("Winter")});

        // Collapsing "Events" with its child selected selects "Events" and lists its photos.
        events->setExpanded(false);
        EXPECT_EQ(selectedNames(*d), QStringList{QStringLiteral("Events")});
        // The two photos of "Summer" and the one of "Winter" together.
        EXPECT_EQ(d->pictCatalog()->numberOfImages(), 3);
        events->setExpanded(true);
        // Collapsing moved the selection to "Events", so "Winter" is chosen again for the next
        // dialog to find.
        outline->setCurrentItem(events->child(1));
    }
    auto again = dialog(); // another window's dialog
    EXPECT_TRUE(again->albumOutlineView()->topLevelItem(1)->isExpanded());
    EXPECT_EQ(selectedNames(*again), QStringList{QStringLiteral("Winter")});

    // A saved row past the outline's end selects the first row.
    UserDefaults::shared().setInteger("RZCurrentiPhotoMediaAlbumIndex", 40);
    UserDefaults::shared().setInteger("RZParentForCurrentiPhotoMediaAlbumId", -1);
    // The temporary dialog lives to the end of this statement, long enough for its names to be
    // read.
    EXPECT_EQ(selectedNames(*dialog()), QStringList{QStringLiteral("Photos")});

    // An empty library: no album, an empty grid, Choose disabled.
    reader = CCiPhoto(QString());
    auto empty = dialog();
    EXPECT_EQ(empty->albumOutlineView()->topLevelItemCount(), 0);
    EXPECT_EQ(empty->pictCatalog()->numberOfImages(), 0);
    EXPECT_FALSE(empty->importButton()->isEnabled());
}

TEST_F(PhotoImport, ChosenPhotosBecomeTheMergedPicturesList)
{
    // The command makes its own sheet, so `reader` plays no part here. The path goes into the
    // settings first, and the shared reader is then dropped so that no earlier library stays in
    // use.
    UserDefaults::shared().setString(QStringLiteral("iPhotoLibraryPath"), library.path());
    CCiPhoto::deleteSharedInstance();
    CFTPicture *photo = selectedMergedPicture(pictureSourceIPhoto);
    QCoreApplication::processEvents();

    ChoosingPresenter presenter;
    // The presenter is a local object and only its address is handed over, so it is taken out
    // again at the end of the test before it goes out of scope.
    ModalPresenter::setCurrent(&presenter);
    // Cancel changes nothing.
    presenter.answer = [](QDialog *sheet) {
        // In spite of its name, btnOK is the sheet's Cancel and ends with 0; btnImport is its
        // Choose and ends with 1.
        static_cast<CCiPhotoImportDialog *>(sheet)->btnOK();
    };
    ASSERT_TRUE(window->sendAction(QStringLiteral("openIPhotoImagePathesSelect:")));
    // No value at all, which is different from an empty list: the picture was never given one.
    EXPECT_FALSE(photo->dataArray().has_value());

    presenter.answer = [](QDialog *sheet) {
        auto *d = static_cast<CCiPhotoImportDialog *>(sheet);
        d->selectAllPhotos();
        d->btnImport();
    };
    ASSERT_TRUE(window->sendAction(QStringLiteral("openIPhotoImagePathesSelect:")));
    ASSERT_TRUE(photo->dataArray().has_value());
    const QStringList paths = *photo->dataArray();
    ASSERT_EQ(paths.size(), 3);
    EXPECT_TRUE(paths.at(0).endsWith(QStringLiteral("red.png")));
    EXPECT_TRUE(paths.at(2).endsWith(QStringLiteral("blue.png")));
    EXPECT_EQ(stepName(), QStringLiteral("Set iPhoto Images"));
    EXPECT_TRUE(presenter.alerts.isEmpty());
    // A single undo goes back to having no list, so the command's whole change is one step.
    undoStep();
    EXPECT_FALSE(photo->dataArray().has_value());

    // A photo-title field takes the titles of the picked photos.
    auto *titles = new CFTiPhotoTitleField(nullptr);
    doc()->AddObject(titles, 0, false, false);
    selectOnly({titles});
    // The selection was changed from the test, so the window is told and its events are run before
    // the command looks for its target.
    window->selectionChanged();
    QCoreApplication::processEvents();
    presenter.answer = [](QDialog *sheet) {
        auto *d = static_cast<CCiPhotoImportDialog *>(sheet);
        // Leaves out the middle photo, so the titles must be "red" and "blue"; taking the whole
        // grid would add "green".
        d->pictCatalog()->setSelectedIndexes({0, 2});
        d->btnImport();
    };
    ASSERT_TRUE(window->sendAction(QStringLiteral("openIPhotoImageNamesSelect:")));
    EXPECT_EQ(titles->dataArray(), std::optional<QStringList>(QStringList({"red", "blue"})));

    ModalPresenter::setCurrent(nullptr);
    // The setting goes before the shared reader does, so a reader made later cannot pick up this
    // test's temporary folder.
    UserDefaults::shared().remove(QStringLiteral("iPhotoLibraryPath"));
    CCiPhoto::deleteSharedInstance();
}

TEST_F(PhotoImport, MoreThanTenThousandPickedUsesTheFirstAndSaysSo)
{
    QTemporaryDir large;
    // The three real photos and 9,998 extras exceed the limit of 10,000 by exactly one.
    writeLibrary(large.path(), 9998); // 10,001 photos
    UserDefaults::shared().setString(QStringLiteral("iPhotoLibraryPath"), large.path());
    CCiPhoto::deleteSharedInstance();
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::gray);
    auto *photo = new CFTPicture(CDDPicture(CDDPictureImage::fromImage(image)));
    doc()->AddObject(photo, 0, false, false);
    photo->setPictureSourceState(true);
    photo->setPictureSource(pictureSourceIPhoto);
    selectOnly({photo});
    window->selectionChanged();
    QCoreApplication::processEvents();

    ChoosingPresenter presenter;
    ModalPresenter::setCurrent(&presenter);
    presenter.answer = [](QDialog *sheet) {
        auto *d = static_cast<CCiPhotoImportDialog *>(sheet);
        d->selectAllPhotos();
        // Checked while the sheet is open: the grid lets all 10,001 be picked, so the cut to
        // 10,000 checked below is made after the choice and not by the grid.
        EXPECT_EQ(d->pictCatalog()->selectedPhotoCount(), 10001);
        d->btnImport();
    };
    ASSERT_TRUE(window->sendAction(QStringLiteral("openIPhotoImagePathesSelect:")));
    ASSERT_TRUE(photo->dataArray().has_value());
    EXPECT_EQ(photo->dataArray()->size(), 10000);
    // Exactly one alert, and an ASSERT because the first entry is read next. Its text has to give
    // both numbers, the photos used and the photos picked.
    ASSERT_EQ(presenter.alerts.size(), 1);
    EXPECT_TRUE(presenter.alerts[0].informativeText.contains(QStringLiteral("10,000")))
        << presenter.alerts[0].informativeText.toStdString();
    EXPECT_TRUE(presenter.alerts[0].informativeText.contains(QStringLiteral("10,001")));

    ModalPresenter::setCurrent(nullptr);
    UserDefaults::shared().remove(QStringLiteral("iPhotoLibraryPath"));
    CCiPhoto::deleteSharedInstance();
}

TEST_F(PhotoImport, WindowPositionComesBackWithTheSmallestLeftPane)
{
    reader = CCiPhoto(library.path());
    // Writes only the values it is given, so leaving one out produces an incomplete saved
    // position. It replaces the whole setting, including what an earlier dialog wrote on closing.
    const auto position = [](std::initializer_list<std::pair<const char *, double>> values) {
        PropertyList dict = PropertyList::dictionary();
        for (const auto &[key, value] : values) {
            dict.insert(QLatin1String(key), PropertyList::real(value));
        }
        UserDefaults::shared().setObject(QStringLiteral("iPhotoImportDialogPosition"), dict);
    };
    // Sizes as given where the screen has room for them (at 100 %); within the screen where
    // it has not (at 200 % on a screen of 1280 device pixels).
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Returns an invalid size when either side is too large: on a screen with room for 640 by 360,
    // a size of 700 by 480 gives QSize(), and the test then checks only that the sheet stays
    // within the screen.
    const auto fitted = [room](QSize size) {
        return size.width() <= room.width() && size.height() <= room.height() ? size : QSize();
    };
    // A saved position lacking a value is ignored.
    position({{"split_left_part", 200}, {"split_right_part", 500}, {"width_window", 700}});
    if (fitted(QSize(760, 520)).isValid()) {
        // The height is missing above, so the saved width of 700 is not used either and the sheet
        // opens 760 wide.
        EXPECT_EQ(dialog()->width(), 760);
    } else {
        // The frame is counted too, since a title bar or border beyond the screen would also be
        // out of reach.
        EXPECT_LE(dialog()->frameGeometry().width(), room.width());
        EXPECT_LE(dialog()->frameGeometry().height(), room.height());
    }

    position({{"split_left_part", 20}, {"split_right_part", 600}, {"width_window", 700},
              {"height_window", 480}});
    auto d = dialog();
    if (fitted(QSize(700, 480)).isValid()) {
        EXPECT_EQ(d->size(), QSize(700, 480));
    } else {
        EXPECT_LE(d->frameGeometry().width(), room.width());
        EXPECT_LE(d->frameGeometry().height(), room.height());
    }
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // The saved 20 is below the smallest width of the left pane, so it is raised to at least 50.
    // This is read after showing, when the panes have their real widths.
    EXPECT_GE(d->albumOutlineView()->width(), 50);

    // Cancel writes the position back.
    const int shownWidth = d->width();
    d->btnOK();
    const PropertyList saved =
        UserDefaults::shared().dictionary(QStringLiteral("iPhotoImportDialogPosition"));
    EXPECT_EQ(saved.value(QStringLiteral("width_window")).toReal(), double(shownWidth));
    EXPECT_GE(saved.value(QStringLiteral("split_left_part")).toReal(), 50.0);
    EXPECT_EQ(d->result(), 0);

    // A size kept on a larger screen is brought within this one.
    position({{"split_left_part", 200}, {"split_right_part", 600}, {"width_window", 5000},
              {"height_window", 4000}});
    auto large = dialog();
    large->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(large.get()));
    EXPECT_LE(large->frameGeometry().width(), room.width());
    EXPECT_LE(large->frameGeometry().height(), room.height());
    // Closing writes this sheet's position, so the next one is stored only after it.
    large->btnOK();

    // A position stored with the pictures' side closed does not hide them.
    position({{"split_left_part", 200}, {"split_right_part", 0}, {"width_window", 700},
              {"height_window", 480}});
    auto again = dialog();
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    // The saved right part of 0 would leave the grid without any width; it has to open with at
    // least 100.
    EXPECT_GE(again->pictCatalog()->width(), 100);
    again->btnOK();
}

// The sheet in video-only mode lists only the movies, hands their titles out as "Name", keeps
// its album under the video keys and opens the video help page; the photo sheet its own.
TEST_F(PhotoImport, VideoOnlySheetListsMoviesAndHasItsOwnHelp)
{
    // Replaces the library that SetUp() wrote in the same folder, and comes before the reader is
    // made from it.
    writeLibrary(library.path(), 0, true);
    reader = CCiPhoto(library.path());
    auto photos = dialog();
    EXPECT_EQ(photos->importSourceID(), QStringLiteral("photo iPhoto"));
    // The photo sheet still lists all three: the movie is not left out there.
    EXPECT_EQ(photos->pictCatalog()->numberOfImages(), 3);
    QTest::mouseClick(photos->helpButton(), Qt::LeftButton);
    EXPECT_TRUE(CCHelpWindow::shared().browser()->source().toString().endsWith("import_photo.html"));

    // Kept for comparison after the video sheet has saved its own album; -9 would mean that
    // nothing was stored.
    const qint64 photoAlbum = UserDefaults::shared().integer("RZCurrentiPhotoMediaAlbumIndex", -9);
    auto videos = std::make_unique<CCiPhotoImportDialog>(
        CCiPhotoImportDialog::Kind::IPhoto, nullptr, std::make_unique<IPhotoLibrarySource>(&reader));
    // Not made by dialog(), because the mode has to be set before prepareForShowing() fills the
    // outline and the grid.
    videos->setShowVideoOnly(true);
    videos->prepareForShowing();
    videos->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(videos.get()));
    EXPECT_TRUE(videos->isShowVideoOnly());
    EXPECT_EQ(videos->importSourceID(), QStringLiteral("video iPhoto"));
    CCiPhotoCatalogForDialog *grid = videos->pictCatalog();
    ASSERT_EQ(grid->numberOfImages(), 1);

    // The album the user picks is kept for the next video sheet, not for the photo sheets.
    QTreeWidget *outline = videos->albumOutlineView();
    QTreeWidgetItem *events = outline->topLevelItem(1);
    ASSERT_EQ(events->text(0), QStringLiteral("Events"));
    events->setExpanded(true);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                      outline->visualItemRect(events->child(0)).center()); // "Summer"
    EXPECT_EQ(selectedNames(*videos), QStringList{QStringLiteral("Summer")});
    // "Summer" is the first event and is stored as 1, under the video key; the photo key must
    // still have its earlier value.
    EXPECT_EQ(UserDefaults::shared().integer("RZCurrentiPhotoVideoAlbumIndex", -9), 1);
    EXPECT_EQ(UserDefaults::shared().integer("RZCurrentiPhotoMediaAlbumIndex", -9), photoAlbum);
    // "Summer" holds red and green, and only green is a movie.
    ASSERT_EQ(grid->numberOfImages(), 1);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->viewportRect(0).center().toPoint());
    ASSERT_TRUE(videos->importButton()->isEnabled());
    QTest::mouseClick(videos->helpButton(), Qt::LeftButton);
    EXPECT_TRUE(CCHelpWindow::shared().browser()->source().toString().endsWith("import_video.html"));
    QTest::mouseClick(videos->importButton(), Qt::LeftButton);
    EXPECT_EQ(videos->result(), 1);
    // Video and photo sheets keep separate launched marks, so choosing a movie must not count as a
    // launch of the photo sheet.
    EXPECT_TRUE(videos->isLaunchedForVideo());
    EXPECT_FALSE(videos->isLaunched());
    const PhotoLibraryGrid::Records titles = videos->getData();
    ASSERT_EQ(titles.records.size(), 1);
    EXPECT_EQ(titles.records.at(0).value("Name").toString(), QStringLiteral("green"));
    EXPECT_EQ(titles.records.at(0).value("Album Name").toString(), QStringLiteral("Summer"));
    // Here the title goes out as "Name"; the key "Title" belongs to the photo sheet's records.
    EXPECT_FALSE(titles.records.at(0).contains("Title"));
    const PhotoLibraryGrid::Records files = videos->getImagesDictionary();
    ASSERT_EQ(files.records.size(), 1);
    // A movie's path carries this prefix, so it cannot be used as a plain file path the way a
    // photo's can.
    EXPECT_TRUE(files.records.at(0).value("Image Path").toString().startsWith("QT_MOVIE_FILE"));
    // The pictures pane still reads the whole library afterwards.
    EXPECT_FALSE(CCiPhoto::isShowVideoOnly());
    // The help window is shared and was opened by the clicks above, so it is hidden again at the
    // end.
    CCHelpWindow::shared().hide();
}
