// The image-effects plug-in bridge: found only in the program's own plug-in folders, the menu
// item off without it, and the test plug-in's inversion applied to a picture as one undo step.

#include "ClipboardTestSupport.h"
#include "CommandsTestSupport.h"
#include "ImageEffectsCommands.h"
#include "ImageEffectsPlugIn.h"
#include "PictureCommands.h"
#include "Paths.h"
#include "UserDefaults.h"

#include "../layouts/WarningCatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lw;

namespace {

// True when the window answers an item with the "not applicable" marker, which these tests read as
// the menu item being off. An ordinary value or another marker gives false, so the item counts as
// on.
bool isNotApplicableMarker(const QVariant &value)
{
    return keyValueMarker(value) == KeyValueMarker::NotApplicable;
}

// Fixture for tests that share two process-wide things: the folder list of the plug-in bridge and
// the shared image editor. A test chooses folders with useFolders(), makes its selection with
// photo(), then asks the window for the item's value.
class ImageEffects : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        ASSERT_TRUE(empty.isValid());
        // Counts beeps instead of sounding them, so a test can tell a refused edit (1) from an
        // accepted one (0).
        CCImageEditorController::beep() = [this] { ++beeps; };
    }
    void TearDown() override
    {
        // An empty list lifts the override and brings back the program's own folders, which is
        // different from a list holding one empty folder.
        ImageEffectsPlugIn::setPlugInFoldersForTesting({});
        CCImageEditorController::sharedImageEditor().reset();
        UserDefaults::shared().remove(QStringLiteral("CIFPlugInPath"));
        CommandsFixture::TearDown();
    }
    // The editor is reset after the folders change, so that nothing it kept from the former
    // folders decides the next lookup.
    void useFolders(const QStringList &folders)
    {
        ImageEffectsPlugIn::setPlugInFoldersForTesting(folders);
        CCImageEditorController::sharedImageEditor().reset();
    }
    // A 40 x 20 red photo selected alone.
    CFTPicture *photo()
    {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::red);
        auto *pictures = window->commandSet<PictureCommands>();
        CFTPicture *picture = pictures->insertImage(CDDPictureImage::fromImage(image), {150, 100});
        // Closes the insertion's undo step before the stack is emptied; later checks of canUndo()
        // and stepName() then speak of the edit alone.
        endStep();
        undo().removeAllActions();
        selectOnly({picture});
        return picture;
    }
    // One pixel stands for the whole picture, because the pictures tested here have a single
    // colour and are larger than 5 pixels each way.
    QColor colourOf(CFTPicture *picture)
    {
        return picture->pictureImage()->bitmap().pixelColor(5, 5);
    }
    ImageEffectsCommands *effects() const { return window->commandSet<ImageEffectsCommands>(); }

    QTemporaryDir empty;
    int beeps = 0;
};

TEST_F(ImageEffects, WithoutThePlugInTheEditIsOffAndRefused)
{
    useFolders({empty.path()});
    // A setting naming the folder that holds the plug-in is not followed.
    UserDefaults::shared().setString(QStringLiteral("CIFPlugInPath"),
                                     QStringLiteral(LW_TEST_PLUGIN_DIR "/CoreImageFilter.so"));
    CFTPicture *picture = photo();
    EXPECT_TRUE(ImageEffectsPlugIn::plugInCIFPath().isEmpty());
    EXPECT_EQ(ImageEffectsPlugIn::sharedCIFInstance(), nullptr);
    // The photo is selected at this point, so the missing plug-in is what turns the item off.
    EXPECT_TRUE(isNotApplicableMarker(window->value(QStringLiteral("openImageEditorDialog"))));

    lwtest::WarningCatcher catcher;
    // Calls the command directly, past the disabled menu item, to show that it refuses by itself.
    EXPECT_FALSE(effects()->editSelectedPicture());
    EXPECT_TRUE(catcher.warnings().contains(QStringLiteral("Failed to load Fotarni plug-in.")));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(colourOf(picture), QColor(Qt::red));
    // photo() left the undo stack empty, so an entry here could come only from the refused edit.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ImageEffects, ThePlugInInvertsTheSelectedPhotoAsOneStep)
{
    // The empty folder comes first, so the search must go on past a folder without the plug-in.
    useFolders({empty.path(), QStringLiteral(LW_TEST_PLUGIN_DIR)});
    ASSERT_FALSE(ImageEffectsPlugIn::plugInCIFPath().isEmpty());
    ASSERT_NE(ImageEffectsPlugIn::sharedCIFInstance(), nullptr);
    // The plug-in loads but no photo exists yet: the item needs both.
    EXPECT_TRUE(isNotApplicableMarker(window->value(QStringLiteral("openImageEditorDialog"))));

    CFTPicture *picture = photo();
    const QRectF frame(picture->GetOriginX(), picture->GetOriginY(), picture->GetSizeX(),
                       picture->GetSizeY());
    EXPECT_FALSE(isNotApplicableMarker(window->value(QStringLiteral("openImageEditorDialog"))));
    // Setting the value to true runs the edit. Inverting red (255, 0, 0) gives (0, 255, 255),
    // which is cyan.
    ASSERT_TRUE(window->setValue(QStringLiteral("openImageEditorDialog"), true));
    EXPECT_EQ(colourOf(picture), QColor(Qt::cyan));
    EXPECT_EQ(QRectF(picture->GetOriginX(), picture->GetOriginY(), picture->GetSizeX(),
                     picture->GetSizeY()),
              frame);
    EXPECT_EQ(beeps, 0);

    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Edit")));
    undoStep();
    EXPECT_EQ(colourOf(picture), QColor(Qt::red));
    redoStep();
    EXPECT_EQ(colourOf(picture), QColor(Qt::cyan));
    undoStep();
    EXPECT_EQ(colourOf(picture), QColor(Qt::red));

    // Two objects selected: off.
    selectOnly({picture, box(10, 10, 20, 20)});
    EXPECT_TRUE(isNotApplicableMarker(window->value(QStringLiteral("openImageEditorDialog"))));
}

TEST_F(ImageEffects, OnlyAShippedOrUserInstalledPlugInLoads)
{
    // The program as run from its build tree, where the test plug-in is built: not found.
    ImageEffectsPlugIn::setPlugInFoldersForTesting({});
    CCImageEditorController::sharedImageEditor().reset();
    // Both paths are cleaned, so that a doubled slash or a ".." cannot hide a common prefix.
    for (const QString &folder : ImageEffectsPlugIn::plugInFolders()) {
        EXPECT_FALSE(QDir::cleanPath(folder).startsWith(QDir::cleanPath(LW_TEST_PLUGIN_DIR)))
            << folder.toStdString();
    }
    CFTPicture *picture = photo();
    EXPECT_TRUE(ImageEffectsPlugIn::plugInCIFPath().isEmpty());
    EXPECT_TRUE(isNotApplicableMarker(window->value(QStringLiteral("openImageEditorDialog"))));

    // The user installs it into their own plug-in folder: it loads.
    const QString userFolder = QDir(Paths::dataDir()).filePath(QStringLiteral("plugins"));
    // QFile::copy creates no folders, so the target folder has to exist first.
    ASSERT_TRUE(QDir().mkpath(userFolder));
    const QString installed = QDir(userFolder).filePath(ImageEffectsPlugIn::kFileName);
    ASSERT_TRUE(QFile::copy(QStringLiteral(LW_TEST_PLUGIN_DIR "/CoreImageFilter.so"), installed));
    // Drops the result of the failed lookup above, so that the newly copied file is searched for.
    CCImageEditorController::sharedImageEditor().reset();
    EXPECT_EQ(ImageEffectsPlugIn::plugInCIFPath(), QFileInfo(installed).absoluteFilePath());
    selectOnly({picture});
    EXPECT_FALSE(isNotApplicableMarker(window->value(QStringLiteral("openImageEditorDialog"))));
    ASSERT_TRUE(window->setValue(QStringLiteral("openImageEditorDialog"), true));
    EXPECT_EQ(colourOf(picture), QColor(Qt::cyan));
    // The editor is reset and the folders are pointed elsewhere before the installed file is
    // deleted. The deletion also lets a later run copy again, since QFile::copy does not
    // overwrite.
    CCImageEditorController::sharedImageEditor().reset();
    ImageEffectsPlugIn::setPlugInFoldersForTesting({empty.path()});
    QFile::remove(installed);
}

} // namespace

namespace {

TEST_F(ImageEffects, GenerateRandomFillsShapesOrInsertsAPicture)
{
    useFolders({empty.path()});
    EXPECT_TRUE(isNotApplicableMarker(window->value(QStringLiteral("openImageGenerator"))));
    window->setValue(QStringLiteral("openImageGenerator"), true);
    EXPECT_TRUE(view()->GetCurrentComponents().empty()) << "nothing without the plug-in";

    useFolders({empty.path(), QStringLiteral(LW_TEST_PLUGIN_DIR)});
    EXPECT_FALSE(isNotApplicableMarker(window->value(QStringLiteral("openImageGenerator"))));

    // A selected filled shape takes the new picture as its fill.
    CFTFilledBasicShape *shape = box(20, 20, 60, 40);
    // Adding the box may leave undo entries; they are cleared so that the step checked next is the
    // fill.
    undo().removeAllActions();
    selectOnly({shape});
    ASSERT_TRUE(window->setValue(QStringLiteral("openImageGenerator"), true));
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Replace")));
    EXPECT_TRUE(shape->IsFilled());
    EXPECT_EQ(shape->GetFillingType(), fillTypeImage);
    // Still one component: the picture went into the shape and was not inserted beside it.
    EXPECT_EQ(view()->GetCurrentComponents().size(), 1u);
    undoStep();
    EXPECT_NE(shape->GetFillingType(), fillTypeImage);

    // Nothing selected takes it: a new 400-point picture at the centre of the side.
    selectOnly({});
    ASSERT_TRUE(window->setValue(QStringLiteral("openImageGenerator"), true));
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Insert")));
    // The shape from before plus the new picture, which is last in the list.
    ASSERT_EQ(view()->GetCurrentComponents().size(), 2u);
    auto *picture = dynamic_cast<CFTPicture *>(view()->GetCurrentComponents().back());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pictureImage()->bitmap().size(), QSize(400, 400));
    EXPECT_EQ(colourOf(picture), QColor(Qt::black));
}

} // namespace
