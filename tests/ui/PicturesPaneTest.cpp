// The pictures pane: a picture folder listed alone and with its sub-folders (thumbnails drawn),
// the folder panel's answers, the photo-library source offered only once its setting names a
// library, the "Include subfolders" accessories and the generators' depot browser.
#include "CCCatalogPictureView.h"
#include "CCCustomFolderBrowserView.h"
#include "CCEnvironment.h"
#include "CCGeneratorsBrowserView.h"
#include "CCImportPicturesAccViewController.h"
#include "CCPhotoLibraryBrowserView.h"
#include "CCPhotos.h"
#include "CCPictCatalog.h"
#include "CCiPhoto.h"
#include "ModalPresenter.h"
#include "NotificationCenter.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <QMenu>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QToolTip>
#include <QHelpEvent>

using namespace lw;
namespace ps = lw::PictureSources;

namespace {

const QString kiPhotoLibrary = QStringLiteral(LW_TEST_DATA_DIR "/../clipart/fixtures/iphoto-library");

// Answers the folder panel without showing it.
class FakeFolderPrompt : public PictureFolderPrompt
{
public:
    void askPictureFolder(QWidget *, const QString &start, Done done) override
    {
        ++asked;
        lastStart = start;
        done(answer);
    }
    Choice answer;
    int asked = 0;
    QString lastStart;
};

class PicturesPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &key : settings) {
            UserDefaults::shared().remove(key);
        }
        PictureFolderPrompt::setShared(&prompt);
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("Holiday"));
        const struct {
            const char *name;
            QColor colour;
        } pictures[] = {{"beach.png", Qt::red},
                        {"hills.png", Qt::red},
                        {"Day 2/boat.png", Qt::green},
                        {"Day 2/Evening/moon.png", Qt::blue}};
        for (const auto &picture : pictures) {
            const QString path = folder + QLatin1Char('/') + QString::fromLatin1(picture.name);
            QDir().mkpath(QFileInfo(path).path());
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(picture.colour);
            ASSERT_TRUE(image.save(path));
        }
        QFile notes(folder + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        PictureFolderPrompt::setShared(nullptr);
        for (const QString &key : settings) {
            UserDefaults::shared().remove(key);
        }
        CCiPhoto::deleteSharedInstance();
        CCPhotos::deleteSharedInstance();
        CCPhotos::resetLoadedForTesting();
    }

    // `area` in the widget's own units; a grab at 200 % has two pixels for each.
    static int countColour(const QImage &image, const QRect &logical, QColor colour)
    {
        const qreal ratio = image.devicePixelRatio();
        const QRect area = QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                               .toAlignedRect()
                               .intersected(image.rect());
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                found += qAbs(c.red() - colour.red()) < 8 && qAbs(c.green() - colour.green()) < 8 &&
                         qAbs(c.blue() - colour.blue()) < 8;
            }
        }
        return found;
    }

    const QStringList settings{"PictureViewItemId", "iPhotoLibraryPath", "ApertureLibraryPath",
                               "PhotosLibraryHelperPath", ps::kRecentCustomFolderPath,
                               ps::kRecentCustomFolderCategory, ps::kOpenRecursivelyFolders,
                               ps::kRecentiPhotoCategory, ps::kRecentPhotosCategory};
    FakeFolderPrompt prompt;
    QTemporaryDir dir;
    QString folder;
};

TEST_F(PicturesPane, FolderListsItsPicturesAloneOrWithSubfoldersAndDrawsThem)
{
    CCEnvironment::setPictureViewItemId(ps::kCustom);
    CCCatalogPictureView pane;
    // Opening on the folder page without a folder asks nothing; no library is set up.
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_EQ(pane.identifierOfSelectedPictureView(), ps::kCustom);
    // The folder and the generators are always offered.
    ASSERT_EQ(pane.importSourcePopup()->count(), 2);
    EXPECT_EQ(pane.importSourcePopup()->itemData(1).toString(), ps::kGenerators);
    std::vector<QVariant> sent;
    pane.setActionSender([&](const QString &selector, const QVariant &object) {
        EXPECT_EQ(selector, "replaceImage:");
        sent.push_back(object);
    });
    pane.resize(260, 480);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    // The update button on the folder page asks for a folder; the answer is listed.
    prompt.answer = {true, folder};
    QTest::mouseClick(pane.updateSourceButton(), Qt::LeftButton);
    ASSERT_EQ(prompt.asked, 1);
    EXPECT_EQ(pane.customFolderDirectory(), folder);
    EXPECT_EQ(UserDefaults::shared().string(ps::kRecentCustomFolderPath), folder);
    CCPictCatalog *grid = pane.customFolderView()->pictCatalog();
    ASSERT_EQ(grid->imagesCount(), 2); // the folder's own pictures, no text file
    EXPECT_EQ(grid->picture(0).hint, "beach");
    QTreeWidget *outline = pane.customFolderView()->folderOutline();
    ASSERT_EQ(outline->topLevelItemCount(), 1);
    EXPECT_EQ(outline->topLevelItem(0)->text(0), "Holiday");
    EXPECT_EQ(outline->topLevelItem(0)->child(0)->text(0), "Day 2");
    EXPECT_EQ(outline->topLevelItem(0)->child(0)->child(0)->text(0), "Evening");

    // The thumbnails arrive from their workers and are drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isThumbnailLoaded(0) && grid->isThumbnailLoaded(1); }, 10000));
    QApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect first = grid->viewportRect(0).toAlignedRect();
    EXPECT_GT(countColour(shot, first, Qt::red), 300) << "no picture drawn in the first cell";

    // With subfolders every depth shows, in path order; a sub-folder row lists that folder.
    UserDefaults::shared().setBoolean(ps::kOpenRecursivelyFolders, true);
    pane.selectPictureViewWithIdentifier(ps::kCustom);
    QStringList hints;
    for (int i = 0; i < grid->imagesCount(); ++i) {
        hints << grid->picture(i).hint;
    }
    EXPECT_EQ(hints, QStringList({"beach", "boat", "moon", "hills"}));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                      outline->visualItemRect(outline->topLevelItem(0)->child(0)).center());
    ASSERT_EQ(grid->imagesCount(), 2);
    EXPECT_EQ(grid->picture(0).hint, "boat");
    EXPECT_EQ(UserDefaults::shared().integer(ps::kRecentCustomFolderCategory), 1);

    // A click uses the picture through the window's chain.
    emit grid->pictureClicked(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().toMap().value("imageName").toString(),
              "PREFIX_FILE" + folder + "/Day 2/boat.png");

    // Cancelling keeps the folder; confirming without a choice leaves none.
    prompt.answer = {false, QString()};
    pane.loadCustomDirectory();
    EXPECT_EQ(pane.customFolderDirectory(), folder);
    EXPECT_EQ(prompt.lastStart, folder);
    prompt.answer = {true, QString()};
    pane.loadCustomDirectory();
    EXPECT_TRUE(pane.customFolderDirectory().isEmpty());
    EXPECT_EQ(grid->imagesCount(), 0);
}

TEST_F(PicturesPane, AnUnreadablePictureShowsTheBadgeAndAReadOneItsPixelSize)
{
    QFile broken(folder + "/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    UserDefaults::shared().setString(ps::kRecentCustomFolderPath, folder);
    CCEnvironment::setPictureViewItemId(ps::kCustom);
    CCCatalogPictureView pane;
    pane.resize(260, 480);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    CCPictCatalog *grid = pane.customFolderView()->pictCatalog();
    int bad = -1, good = -1;
    for (int i = 0; i < grid->imagesCount(); ++i) {
        bad = grid->picture(i).hint == "broken" ? i : bad;
        good = grid->picture(i).hint == "beach" ? i : good;
    }
    ASSERT_GE(bad, 0);
    ASSERT_GE(good, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid->isMissingFile(bad) && grid->isThumbnailLoaded(good); }, 10000));
    QApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    EXPECT_GT(countColour(shot, grid->viewportRect(bad).toAlignedRect(), QColor(200, 40, 40)), 100)
        << "no badge on the unreadable picture";
    EXPECT_EQ(countColour(shot, grid->viewportRect(good).toAlignedRect(), QColor(200, 40, 40)), 0);

    // Hovering a picture: its name and its file's pixel size.
    const QPoint at = grid->viewportRect(good).center().toPoint();
    QHelpEvent hover(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("beach\nbeach.png\n40x30 pixels"));
    QToolTip::hideText();
}

TEST_F(PicturesPane, NextPaneOpensOnTheRememberedFolderEntry)
{
    UserDefaults::shared().setString(ps::kRecentCustomFolderPath, folder);
    UserDefaults::shared().setInteger(ps::kRecentCustomFolderCategory, 2); // "Evening"
    CCEnvironment::setPictureViewItemId(ps::kCustom);
    CCCatalogPictureView pane;
    EXPECT_EQ(prompt.asked, 0);
    ASSERT_EQ(pane.customFolderView()->pictCatalog()->imagesCount(), 1);
    EXPECT_EQ(pane.customFolderView()->pictCatalog()->picture(0).hint, "moon");

    // A remembered folder that is gone is dropped; a position past the end is lowered.
    UserDefaults::shared().setString(ps::kRecentCustomFolderPath, dir.filePath("gone"));
    CCCatalogPictureView second;
    EXPECT_TRUE(second.customFolderDirectory().isEmpty());
    EXPECT_EQ(prompt.asked, 0);
}

TEST_F(PicturesPane, LibrarySourceShowsOnceItsSettingIsSetWithItsAlbums)
{
    CCEnvironment::setPictureViewItemId(ps::kiPhoto);
    {
        CCCatalogPictureView pane;
        EXPECT_FALSE(pane.isSourceShown(ps::kiPhoto));
        EXPECT_FALSE(pane.isSourceShown(ps::kPhotos));
        EXPECT_EQ(pane.identifierOfSelectedPictureView(), ps::kCustom);
        EXPECT_EQ(prompt.asked, 0);
    }
    UserDefaults::shared().setString("iPhotoLibraryPath", kiPhotoLibrary);
    CCEnvironment::setPictureViewItemId(ps::kiPhoto);
    UserDefaults::shared().setInteger(ps::kRecentiPhotoCategory, 50); // lowered to the last
    CCCatalogPictureView pane;
    ASSERT_TRUE(pane.isSourceShown(ps::kiPhoto));
    EXPECT_EQ(pane.importSourcePopup()->itemText(0), "iPhoto");
    EXPECT_EQ(pane.identifierOfSelectedPictureView(), ps::kiPhoto);
    CCPhotoLibraryBrowserView *library = pane.libraryView(ps::kiPhoto);
    EXPECT_EQ(library->shownAlbum(), CCiPhoto::sharedInstance().albumsCount() - 1);

    // The outline: the library albums, then the events and the albums beneath their headers.
    QTreeWidget *outline = library->albumOutline();
    QStringList top;
    for (int i = 0; i < outline->topLevelItemCount(); ++i) {
        top << outline->topLevelItem(i)->text(0);
    }
    EXPECT_EQ(top, QStringList({"Photos", "Photos", "Events", "Albums"}));
    QTreeWidgetItem *events = outline->topLevelItem(2);
    ASSERT_EQ(events->childCount(), 3);
    EXPECT_EQ(events->child(0)->text(0), "Summer");
    QTreeWidgetItem *trips = outline->topLevelItem(3)->child(0);
    EXPECT_EQ(trips->text(0), "Trips");
    // The folder holds its album, as the library nests them.
    ASSERT_EQ(trips->childCount(), 1);
    EXPECT_EQ(trips->child(0)->text(0), "Beach");
    QStringList albums;
    for (int i = 0; i < outline->topLevelItem(3)->childCount(); ++i) {
        albums << outline->topLevelItem(3)->child(i)->text(0);
    }
    EXPECT_FALSE(albums.contains("Beach")) << albums.join(", ").toStdString();

    // Choosing the library shows its one readable photo (movies and missing files left out)
    // and remembers the album.
    pane.resize(260, 480);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    outline->scrollToItem(outline->topLevelItem(0)); // the last album was scrolled to
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                      outline->visualItemRect(outline->topLevelItem(0)).center());
    EXPECT_EQ(UserDefaults::shared().integer(ps::kRecentiPhotoCategory), 0);
    CCPictCatalog *grid = library->pictCatalog();
    ASSERT_GE(grid->imagesCount(), 1);
    EXPECT_EQ(QDir::cleanPath(grid->picture(0).path).toStdString(),
              QDir::cleanPath(kiPhotoLibrary + "/Masters/2010/lake.png").toStdString());
    EXPECT_EQ(grid->picture(0).hint, "Lake");
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isThumbnailLoaded(0); }, 10000));
    QApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    EXPECT_GT(countColour(shot, grid->viewportRect(0).toAlignedRect(), QColor(40, 90, 200)), 0)
        << "the library's thumbnail is not drawn";

    // The setting removed: the update button drops the source and asks for a folder.
    UserDefaults::shared().remove("iPhotoLibraryPath");
    prompt.answer = {false, QString()};
    QTest::mouseClick(pane.updateSourceButton(), Qt::LeftButton);
    EXPECT_FALSE(pane.isSourceShown(ps::kiPhoto));
    EXPECT_EQ(pane.identifierOfSelectedPictureView(), ps::kCustom);
    EXPECT_EQ(prompt.asked, 1);
}

TEST_F(PicturesPane, PhotosOpensOnTheRememberedAlbumByItsTitle)
{
    // A stand-in Photos helper describing a library with a folder "Trips" holding "Beach".
    const QString helper = dir.filePath("photos-helper.sh");
    const QString beach = folder + "/beach.png";
    QFile script(helper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral(
        "#!/bin/sh\ncat > \"$1\" <<'END'\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict><key>KeyList</key><array/><key>Folders</key><array>"
        "<dict><key>AlbumName</key><string>Trips</string><key>Folders</key><array>"
        "<dict><key>AlbumName</key><string>Beach</string><key>KeyList</key><array><dict>"
        "<key>ImagePath</key><string>%1</string><key>Caption</key><string>Sand</string>"
        "</dict></array></dict></array></dict>"
        "<dict><key>AlbumName</key><string>Pets</string></dict></array></dict></plist>\nEND\n")
                     .arg(beach)
                     .toUtf8());
    script.close();
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UserDefaults::shared().setString("PhotosLibraryHelperPath", helper);
    UserDefaults::shared().remove("PictureViewItemId"); // "photos" when none is stored

    // stored title -> album shown (the whole library first), pictures in the grid
    const struct {
        QString stored;
        QString shown;
        int pictures;
    } rows[] = {{QString(), "Photos", 0}, {"Beach", "Beach", 1}, {"Gone", "Photos", 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        CCPhotos::deleteSharedInstance();
        CCPhotos::resetLoadedForTesting();
        if (row.stored.isNull()) {
            UserDefaults::shared().remove(ps::kRecentPhotosCategory);
        } else {
            UserDefaults::shared().setString(ps::kRecentPhotosCategory, row.stored);
        }
        CCCatalogPictureView pane;
        ASSERT_EQ(pane.identifierOfSelectedPictureView(), ps::kPhotos);
        EXPECT_EQ(pane.importSourcePopup()->currentText(), "Photos");
        QTreeWidget *outline = pane.libraryView(ps::kPhotos)->albumOutline();
        ASSERT_NE(outline->currentItem(), nullptr);
        EXPECT_EQ(outline->currentItem()->text(0), row.shown);
        CCPictCatalog *grid = pane.libraryView(ps::kPhotos)->pictCatalog();
        ASSERT_EQ(grid->imagesCount(), row.pictures);
        if (row.pictures > 0) {
            EXPECT_EQ(grid->picture(0).path, beach);
            EXPECT_EQ(grid->picture(0).hint, "Sand");
        }
    }
}

TEST_F(PicturesPane, SubfoldersBoxFollowsTheSettingAndThePanelCarriesIt)
{
    {
        CCImportPicturesAccViewController accessory;
        std::unique_ptr<QWidget> view(accessory.openView());
        QCheckBox *box = accessory.recursivelySubFoldersCheck();
        EXPECT_EQ(box->text(), "Include subfolders");
        EXPECT_FALSE(box->isChecked()); // setting missing
        box->click();
        EXPECT_TRUE(UserDefaults::shared().boolean(ps::kOpenRecursivelyFolders));
        EXPECT_FALSE(UserDefaults::shared().hasUnsavedChanges());
    }
    CCOpenRecursivelyFoldersAccViewController other;
    other.setRecursively(true); // no box yet: nothing changes
    EXPECT_FALSE(other.isRecursively());
    std::unique_ptr<QWidget> otherView(other.loadView());
    other.setRecursively(true);
    EXPECT_TRUE(other.isRecursively());

    // The real panel (not run modally): Qt's dialog with the box, on in the next panel.
    PictureFolderPrompt::setShared(nullptr);
    QWidget window;
    std::vector<PictureFolderPrompt::Choice> answers;
    PictureFolderPrompt::shared().askPictureFolder(&window, folder, [&](const auto &choice) {
        answers.push_back(choice);
    });
    auto *panel = window.findChild<QFileDialog *>(QStringLiteral("pictureFolderPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    auto *box = panel->findChild<QCheckBox *>(QStringLiteral("recursivelySubFoldersCheck"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_FALSE(UserDefaults::shared().boolean(ps::kOpenRecursivelyFolders, true));
    panel->selectFile(folder + "/Day 2");
    static_cast<QDialog *>(panel)->accept(); // QFileDialog::accept, as the Choose button does
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers.front().confirmed);
    EXPECT_EQ(QDir::cleanPath(answers.front().folder), folder + "/Day 2");
}

// The generators are a source of the pane: chosen in the pop-up they list the user's depot,
// a click uses the picture, the update button lists a new file, and the choice is kept.
TEST_F(PicturesPane, GeneratorsAreASourceOfThePane)
{
    const QString depot = CCEnvironment::generatorsPath();
    ASSERT_FALSE(depot.isEmpty());
    QDir().mkpath(depot + "/nature");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(depot + "/nature/flower.png"));

    CCEnvironment::setPictureViewItemId(ps::kCustom);
    CCCatalogPictureView pane;
    std::vector<std::pair<QString, QVariant>> sent;
    pane.setActionSender([&](const QString &selector, const QVariant &object) {
        sent.emplace_back(selector, object);
    });
    pane.resize(260, 480);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    QComboBox *popup = pane.importSourcePopup();
    popup->setFocus();
    while (popup->currentData().toString() != ps::kGenerators) {
        const int before = popup->currentIndex();
        QTest::keyClick(popup, Qt::Key_Down);
        ASSERT_NE(popup->currentIndex(), before) << "no generators entry";
    }
    EXPECT_EQ(prompt.asked, 0) << "the generators never ask for a folder";
    EXPECT_EQ(pane.identifierOfSelectedPictureView(), ps::kGenerators);
    EXPECT_EQ(CCEnvironment::pictureViewItemId(), ps::kGenerators);
    EXPECT_TRUE(pane.generatorsView()->isVisible());
    CCPictCatalog *grid = pane.shownCatalog();
    ASSERT_EQ(grid, pane.generatorsView()->pictCatalog());
    ASSERT_EQ(grid->imagesCount(), 1);
    EXPECT_EQ(grid->picture(0).hint, "flower");
    // Without a canvas nothing can be added to the depot.
    EXPECT_FALSE(pane.generatorsView()->addButton()->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isThumbnailLoaded(0); }, 10000));
    QApplication::processEvents();
    const QRect cell = grid->viewportRect(0).toAlignedRect();
    EXPECT_GT(countColour(grid->viewport()->grab().toImage(), cell, Qt::blue), 50);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().first, "replaceImage:");
    EXPECT_EQ(sent.front().second.toMap().value("imageName").toString(),
              "PREFIX_FILE" + depot + "/nature/flower.png");

    ASSERT_TRUE(image.save(depot + "/leaf.png"));
    QTest::mouseClick(pane.updateSourceButton(), Qt::LeftButton);
    EXPECT_EQ(grid->imagesCount(), 2);
    EXPECT_EQ(prompt.asked, 0);

    // The next pane opens on the generators.
    CCCatalogPictureView next;
    EXPECT_EQ(next.identifierOfSelectedPictureView(), ps::kGenerators);
    EXPECT_EQ(next.shownCatalog()->imagesCount(), 2);
    QDir(depot).removeRecursively();
}

TEST_F(PicturesPane, GeneratorsListTheDepotsAgainWhenTheyChange)
{
    const QString user = dir.filePath("support/Labelwright/Image Depot");
    const QString app = dir.filePath("resources/Image Depot");
    auto picture = [](const QString &path) {
        QDir().mkpath(QFileInfo(path).path());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path));
    };
    picture(app + "/star.png");
    CCGeneratorsBrowserView view(nullptr, user, app);
    QString opened;
    CCGeneratorsBrowserView::setFolderOpener([&](const QString &folder) {
        opened = folder;
        return true;
    });
    EXPECT_FALSE(view.isLoaded());
    NotificationCenter::shared().post("GeneratorsNeedsValidateData Notification");
    EXPECT_TRUE(view.isLoaded());
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 1);

    // The rearrange button makes the missing depot with its parents and opens it.
    QTest::mouseClick(view.rearrangeButton(), Qt::LeftButton);
    EXPECT_EQ(opened, user);
    EXPECT_TRUE(QFileInfo(user).isDir());

    // A new file in a sub-folder leaves the top-level count alone: validating lists nothing;
    // one directly inside lists again; reloading always lists.
    picture(user + "/nature/flower.png");
    NotificationCenter::shared().post("GeneratorsNeedsValidateData Notification");
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 2); // "nature" is a new top-level entry
    picture(user + "/nature/fern.png");
    NotificationCenter::shared().post("GeneratorsNeedsValidateData Notification");
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 2);
    NotificationCenter::shared().post("GeneratorsNeedsReloadData Notification");
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 3);
    picture(user + "/leaf.png");
    NotificationCenter::shared().post("GeneratorsNeedsValidateData Notification");
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 4);
    EXPECT_EQ(view.topLevelCount(), 3);

    // The buttons' box is centred at 90 % of the width, kept between 120 and 250 points and
    // never narrower than the buttons' whole titles; a view narrower than the box shows the
    // box from its left edge.
    view.show();
    const int needed = view.controlsBox()->minimumSizeHint().width();
    const struct {
        int width;
        int box;
    } sizes[] = {{300, 250}, {200, 180}, {100, 120}};
    for (const auto &size : sizes) {
        view.resize(size.width, 300);
        QApplication::processEvents();
        const QRect box = view.controlsBox()->geometry();
        EXPECT_EQ(box.width(), std::max(size.box, needed)) << size.width;
        for (QPushButton *button : view.controlsBox()->findChildren<QPushButton *>()) {
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->text().toStdString() << " is cut at a view of " << size.width;
        }
        if (size.width >= box.width()) {
            EXPECT_LE(std::abs(box.center().x() - size.width / 2), 1) << size.width;
        } else {
            EXPECT_GE(box.left(), 0) << size.width;
        }
    }

    // Listing nothing empties the grid; without a canvas the add button is off.
    view.loadPictures(false, false);
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 0);
    view.updateWithCoreView(nullptr);
    EXPECT_FALSE(view.addButton()->isEnabled());
    CCGeneratorsBrowserView::setFolderOpener(nullptr);
}

} // namespace

namespace {

// Keeps the file dialogs and alerts the pane shows, for the test to answer.
struct LibraryPanelPresenter : ModalPresenter {
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        done({});
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << qobject_cast<QFileDialog *>(dialog);
        pending = std::move(done);
    }
    QList<AlertRequest> alerts;
    QList<QFileDialog *> sheets;
    SheetDone pending;
};

} // namespace

// The pane's Choose… menu says where the iPhoto library is: a folder that is no library is
// said and not kept, a cancelled panel changes nothing, the library chosen is read at once
// and shown with its albums.
TEST_F(PicturesPane, ChooseMenuPlacesALibraryAndShowsItsAlbums)
{
    LibraryPanelPresenter presenter;
    ModalPresenter::setCurrent(&presenter);
    CCEnvironment::setPictureViewItemId(ps::kCustom);
    CCCatalogPictureView pane;
    pane.resize(260, 480);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QToolButton *choose = pane.chooseLibraryButton();
    ASSERT_NE(choose, nullptr);
    EXPECT_TRUE(choose->isVisible());
    ASSERT_NE(choose->menu(), nullptr);
    QStringList entries;
    for (QAction *a : choose->menu()->actions()) {
        entries << a->text();
    }
    EXPECT_EQ(entries, QStringList({"Photos Helper\u2026", "iPhoto Library\u2026",
                                    "Aperture Library\u2026"}));
    auto *iPhotoEntry = choose->menu()->findChild<QAction *>(QStringLiteral("choose-iPhoto"));
    ASSERT_NE(iPhotoEntry, nullptr);

    const struct {
        const char *what;
        QString folder;
        int result;
        bool kept;
        int alerts;
    } picks[] = {{"cancelled", kiPhotoLibrary, QDialog::Rejected, false, 0},
                 {"no library", folder, QDialog::Accepted, false, 1},
                 {"the library", kiPhotoLibrary, QDialog::Accepted, true, 1}};
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.what);
        iPhotoEntry->trigger();
        ASSERT_EQ(presenter.sheets.size(), 1);
        QFileDialog *panel = presenter.sheets.takeFirst();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
        panel->selectFile(pick.folder);
        presenter.pending(pick.result);
        QApplication::processEvents();
        EXPECT_EQ(presenter.alerts.size(), pick.alerts);
        EXPECT_EQ(UserDefaults::shared().contains("iPhotoLibraryPath"), pick.kept);
        EXPECT_EQ(pane.isSourceShown(ps::kiPhoto), pick.kept);
    }
    EXPECT_EQ(presenter.alerts.front().message, "This is no iPhoto library.");
    EXPECT_EQ(presenter.alerts.front().informativeText,
              "\"Holiday\" holds no iPhoto library with albums.");
    EXPECT_EQ(QDir::cleanPath(UserDefaults::shared().string("iPhotoLibraryPath")),
              QDir::cleanPath(kiPhotoLibrary));
    EXPECT_EQ(pane.identifierOfSelectedPictureView(), ps::kiPhoto);
    EXPECT_EQ(pane.importSourcePopup()->currentText(), "iPhoto");
    QTreeWidget *outline = pane.libraryView(ps::kiPhoto)->albumOutline();
    QStringList top;
    for (int i = 0; i < outline->topLevelItemCount(); ++i) {
        top << outline->topLevelItem(i)->text(0);
    }
    EXPECT_EQ(top, QStringList({"Photos", "Photos", "Events", "Albums"}));
    EXPECT_GE(pane.libraryView(ps::kiPhoto)->pictCatalog()->imagesCount(), 1)
        << "an album of the library is shown";
    ModalPresenter::setCurrent(nullptr);
}
