// The generators browser's buttons in a document window, clicked: Add keeps the selected
// pictures in the user's depot and the browser lists them; Generate keeps the image-effects
// plug-in's generated picture there, and beeps without a plug-in. Files already in the depot
// are never replaced.
#include "CCCatalogPictureView.h"
#include "CCatalogTabView.h"
#include "CCEnvironment.h"
#include "CCGeneratorsBrowserView.h"
#include "CCPictCatalog.h"
#include "CFTPicture.h"
#include "CommandsTestSupport.h"
#include "ImageEffectsPlugIn.h"
#include "PictureCommands.h"
#include "PictureSources.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

using namespace lw;

namespace {

// Clicks the browser's real buttons and then checks the depot folder on disk, the catalog's
// picture count and the document's object list. SetUp empties the depot and works the side catalog
// until the generators browser is visible, so a test starts with no files and can state the exact
// names it expects. The plug-in folders and the shared image editor outlive a test, which is why
// TearDown resets both before the base fixture closes down.
class GeneratorButtons : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        CCImageEditorController::beep() = [this] { ++beeps; };
        depot = CCEnvironment::generatorsPath();
        // QDir takes an empty path as the current directory, so the recursive removal below must
        // not be reached with one.
        ASSERT_FALSE(depot.isEmpty());
        QDir(depot).removeRecursively();
        // The side catalog open on the pictures pane, its source pop-up on the generators.
        if (window->isLeftPanelCollapsed()) {
            window->collapseClipartPanel();
        }
        window->catalogTabView()->selectTabViewWithIdentifier(QStringLiteral("picture"));
        pane = window->catalogTabView()->findChild<CCCatalogPictureView *>();
        ASSERT_NE(pane, nullptr);
        QComboBox *popup = pane->importSourcePopup();
        popup->setFocus();
        // Steps down with the keyboard until the wanted entry is current. An index that no longer
        // moves means the end of the list, and the assertion then stops a loop that would not end
        // by itself.
        while (popup->currentData().toString() != PictureSources::kGenerators) {
            const int before = popup->currentIndex();
            QTest::keyClick(popup, Qt::Key_Down);
            ASSERT_NE(popup->currentIndex(), before) << "no generators entry";
        }
        generators = pane->generatorsView();
        ASSERT_TRUE(QTest::qWaitFor([this] { return generators->isVisible(); }, 5000));
    }
    void TearDown() override
    {
        ImageEffectsPlugIn::setPlugInFoldersForTesting({});
        CCImageEditorController::sharedImageEditor().reset();
        QDir(depot).removeRecursively();
        CommandsFixture::TearDown();
    }
    CFTPicture *picture(QColor colour, QPointF at)
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(colour);
        return window->commandSet<PictureCommands>()->insertImage(CDDPictureImage::fromImage(image),
                                                                 at);
    }
    QStringList depotFiles() const
    {
        // A folder that does not exist gives an empty list, so callers need not create it first.
        // The order is by name, not by time of saving.
        return QDir(depot).entryList(QDir::Files, QDir::Name);
    }
    QColor colourOf(const QString &file) const
    {
        // One pixel is enough for the pictures made here, as they are filled with a single colour.
        // A file that fails to load gives an invalid colour, which matches none of the expected
        // ones.
        return QImage(QDir(depot).filePath(file)).pixelColor(1, 1);
    }

    QString depot;
    CCCatalogPictureView *pane = nullptr;
    CCGeneratorsBrowserView *generators = nullptr;
    int beeps = 0;
};

TEST_F(GeneratorButtons, AddKeepsTheSelectedPicturesInTheDepot)
{
    QPushButton *add = generators->addButton();
    EXPECT_FALSE(add->isEnabled());
    CFTPicture *red = picture(Qt::red, {60, 60});
    CFTPicture *blue = picture(Qt::blue, {200, 100});
    // The box is selected along with the pictures to show that Add passes over it: two new files
    // are expected, not three.
    selectOnly({red, blue, box(10, 10, 20, 20)});
    // The window tells the pane of the new selection.
    ASSERT_TRUE(QTest::qWaitFor([add] { return add->isEnabled(); }, 2000));

    // A file of that name already there stays as it was.
    QDir().mkpath(depot);
    // SetUp removed the folder and QImage::save creates none, hence the mkpath first. Yellow
    // differs from both pictures, so an overwritten file would show.
    QImage kept(4, 4, QImage::Format_RGB32);
    kept.fill(Qt::yellow);
    ASSERT_TRUE(kept.save(QDir(depot).filePath("Picture.png")));
    const auto objectsBefore = list().size();

    QTest::mouseClick(add, Qt::LeftButton);
    // "Picture" is taken, so red gets 2 and blue gets 3. In name order the space sorts before the
    // dot, which puts the untouched file last.
    EXPECT_EQ(depotFiles(), QStringList({"Picture 2.png", "Picture 3.png", "Picture.png"}));
    EXPECT_EQ(colourOf("Picture.png"), QColor(Qt::yellow));
    EXPECT_EQ(colourOf("Picture 2.png"), QColor(Qt::red));
    EXPECT_EQ(colourOf("Picture 3.png"), QColor(Qt::blue));
    EXPECT_EQ(QImage(QDir(depot).filePath("Picture 2.png")).size(), QSize(30, 20));
    // The browser lists them at once; the document is unchanged.
    EXPECT_EQ(generators->pictCatalog()->imagesCount(), 3);
    EXPECT_EQ(list().size(), objectsBefore);
}

TEST_F(GeneratorButtons, GenerateKeepsThePlugInsPictureOrBeepsWithoutOne)
{
    QTemporaryDir empty;
    ImageEffectsPlugIn::setPlugInFoldersForTesting({empty.path()});
    // Dropped after the folders change, so that nothing the editor holds from the earlier folders
    // carries over into the click.
    CCImageEditorController::sharedImageEditor().reset();
    QPushButton *generate = generators->generateButton();
    QTest::mouseClick(generate, Qt::LeftButton);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(depotFiles().isEmpty());

    ImageEffectsPlugIn::setPlugInFoldersForTesting({QStringLiteral(LW_TEST_PLUGIN_DIR)});
    CCImageEditorController::sharedImageEditor().reset();
    QTest::mouseClick(generate, Qt::LeftButton);
    QTest::mouseClick(generate, Qt::LeftButton);
    // The count runs on from the failed click above, so 1 means that neither of these two clicks
    // beeped.
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(depotFiles(), QStringList({"Generated 2.png", "Generated.png"}));
    EXPECT_EQ(QImage(QDir(depot).filePath("Generated.png")).size(), QSize(400, 400));
    EXPECT_EQ(colourOf("Generated.png"), QColor(Qt::black));
    EXPECT_EQ(generators->pictCatalog()->imagesCount(), 2);
    EXPECT_TRUE(list().empty()) << "the picture goes to the depot, not onto the label";
}

} // namespace
