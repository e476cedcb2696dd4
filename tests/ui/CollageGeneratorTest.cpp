// The collage generator window: its controls drive the edited format and the preview, and
// "Place on Label" puts picture files into the cells of the document window that opened it.

#include "CCCollageGeneratorController.h"
#include "ClipboardTestSupport.h"
#include "CommandsTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

using namespace lw;

namespace {

QColor pixel(CCCollageGeneratorController &window, QPointF collagePoint)
{
    CCCollageGeneratorView *view = window.generatorView();
    const QImage shot = view->grab().toImage();
    // Collage space grows upward.
    return shot.pixelColor(int(collagePoint.x()), int(view->height() - 1 - collagePoint.y()));
}

void choose(CCCollageGeneratorController &window, int type)
{
    window.typePopup()->setCurrentIndex(window.typePopup()->findData(type));
    window.collageTypePopup();
}

TEST(CollageGeneratorWindow, ControlsDriveTheFormatAndThePreview)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    CCCollageGeneratorController window;
    QStringList titles;
    for (int i = 0; i < window.typePopup()->count(); ++i) {
        titles << window.typePopup()->itemText(i);
        EXPECT_EQ(window.typePopup()->itemData(i).toInt(), i);
    }
    EXPECT_EQ(titles, (QStringList{"Picture Pile", "Mosaic", "Frame Mosaic", "Grid", "Circle Star",
                                   "Circle Sector Donut", "Circle Sector Lemon"}));
    EXPECT_EQ(window.okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(window.cancelButton()->text(), QStringLiteral("Cancel"));
    // A new window: a grid of four over the preview's size.
    EXPECT_EQ(window.collageFormat().type(), CCCollageFormat::Grid);
    EXPECT_EQ(window.collageFormat().size(), QSizeF(window.generatorView()->size()));
    EXPECT_EQ(window.generatorView()->collageFormat().count(), 4);
    EXPECT_EQ(window.typePopup()->currentText(), QStringLiteral("Grid"));

    // Five pictures on a grid: six cells; the slider shows six after the next update.
    window.countSlider()->setValue(5);
    EXPECT_EQ(window.generatorView()->collageFormat().count(), 6);
    window.spacingSlider()->setValue(10);
    EXPECT_EQ(window.countSlider()->value(), 6);
    EXPECT_FLOAT_EQ(window.collageFormat().gridSpacing(), 10);
    // The first cell (lower left) is red, the others blue, the spacing white.
    const CCCollageFormat &shown = window.generatorView()->collageFormat();
    ASSERT_EQ(shown.count(), 6);
    EXPECT_EQ(pixel(window, shown.elementAtIndex(0)->frame().center()), QColor(Qt::red));
    EXPECT_EQ(pixel(window, shown.elementAtIndex(5)->frame().center()), QColor(Qt::blue));
    EXPECT_EQ(pixel(window, {5, 5}), QColor(Qt::white));

    // Scramble: the same grid; a new pile.
    const std::vector<CCCollageElementFormat> grid = shown.elementArray();
    window.scrambleButton()->click();
    EXPECT_EQ(window.generatorView()->collageFormat().elementArray(), grid);
    choose(window, CCCollageFormat::PicturePile);
    const std::vector<CCCollageElementFormat> pile =
        window.generatorView()->collageFormat().elementArray();
    window.scrambleButton()->click();
    EXPECT_NE(window.generatorView()->collageFormat().elementArray(), pile);

    // A format without cells draws the white background and its outline only.
    window.collageFormat().setType(99);
    window.updateControls();
    const QImage empty = window.generatorView()->grab().toImage();
    EXPECT_EQ(empty.pixelColor(0, 0), QColor(Qt::black));
    for (const QPoint p : {QPoint(2, 2), QPoint(200, 150), QPoint(400, 280)}) {
        EXPECT_EQ(empty.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    }

    // OK and Cancel only close; the settings stay for the next showing.
    choose(window, CCCollageFormat::Mosaic);
    window.show();
    window.okButton()->click();
    EXPECT_FALSE(window.isVisible());
    window.show();
    window.cancelButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.collageFormat().type(), CCCollageFormat::Mosaic);
}

class CollagePlacement : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        PicturePrompts::setShared(&prompts);
        ASSERT_TRUE(dir.isValid());
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < 5; ++i) {
            QImage image(i == 0 ? 200 : 100, 100, QImage::Format_RGB32); // the first is wide
            image.fill(colours[i]);
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
            ASSERT_TRUE(image.save(path));
            prompts.files << QUrl::fromLocalFile(path);
        }
    }
    void TearDown() override
    {
        CCCollageGeneratorController::sharedCollageGeneratorController().close();
        PicturePrompts::setShared(nullptr);
        CommandsFixture::TearDown();
    }

    std::vector<CFTPicture *> pictures() const
    {
        std::vector<CFTPicture *> out;
        for (CFTComponent *object : list()) {
            if (auto *picture = dynamic_cast<CFTPicture *>(object)) {
                out.push_back(picture);
            }
        }
        return out;
    }

    cliptest::FakePicturePrompts prompts;
    QTemporaryDir dir;
};

TEST_F(CollagePlacement, FivePicturesGoIntoTheGridCellsAsOneStep)
{
    ASSERT_TRUE(enabled(QStringLiteral("setOpenCollageGenerator:")));
    choose(QStringLiteral("setOpenCollageGenerator:"));
    CCCollageGeneratorController &generator =
        CCCollageGeneratorController::sharedCollageGeneratorController();
    ASSERT_TRUE(generator.isVisible());
    EXPECT_FALSE(generator.placeButton()->isEnabled()); // no pictures yet
    ::choose(generator, CCCollageFormat::Grid);
    generator.countSlider()->setValue(5);
    generator.spacingSlider()->setValue(0);
    generator.removeAllPictures();
    generator.addPicturesButton()->click();
    ASSERT_EQ(generator.pictureFiles().size(), 5);
    ASSERT_TRUE(generator.placeButton()->isEnabled());
    generator.placeButton()->click();

    // A 420 x 300 collage on a 300 x 200 label: scaled by 2/3, centred; three cells per row.
    const std::vector<CFTPicture *> placed = pictures();
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_TRUE(prompts.refusals.isEmpty());
    const double scale = 200.0 / 300.0;
    const double left = (300 - 420 * scale) / 2;
    const double cw = 140 * scale, ch = 150 * scale;
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF r(placed[i]->GetOriginX(), placed[i]->GetOriginY(), placed[i]->GetSizeX(),
                       placed[i]->GetSizeY());
        // Cells fill from the lower left; the page's y grows downward.
        const QRectF cell(left + double(i % 3) * cw, double(1 - int(i / 3)) * ch, cw, ch);
        EXPECT_NEAR(r.center().x(), cell.center().x(), 0.01);
        EXPECT_NEAR(r.center().y(), cell.center().y(), 0.01);
        EXPECT_LE(r.width(), cell.width() + 0.01);
        EXPECT_LE(r.height(), cell.height() + 0.01);
        // Fitted with the picture's proportions.
        EXPECT_NEAR(r.width() / r.height(), i == 0 ? 2.0 : 1.0, 1e-6);
    }
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Insert")));
    undoStep();
    EXPECT_TRUE(pictures().empty());
    redoStep();
    EXPECT_EQ(pictures().size(), 5u);
}

TEST_F(CollagePlacement, UnreadableFilesAreSkippedAndToldNotLost)
{
    QFile bad(dir.filePath(QStringLiteral("not-a-picture.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no picture here");
    bad.close();
    prompts.files.insert(1, QUrl::fromLocalFile(bad.fileName()));
    prompts.files.insert(2, QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))));
    choose(QStringLiteral("setOpenCollageGenerator:"));
    CCCollageGeneratorController &generator =
        CCCollageGeneratorController::sharedCollageGeneratorController();
    ::choose(generator, CCCollageFormat::Grid);
    generator.countSlider()->setValue(9);
    generator.removeAllPictures();
    generator.addPictures();
    EXPECT_TRUE(generator.placeOnLabel());
    EXPECT_EQ(pictures().size(), 5u);
    EXPECT_EQ(prompts.refusals.size(), 1);
    // The unreadable files leave no hole: the five pictures take the first five cells.
    EXPECT_NEAR(pictures()[1]->GetOriginY() + pictures()[1]->GetSizeY() / 2,
                pictures()[0]->GetOriginY() + pictures()[0]->GetSizeY() / 2, 0.01);

    // A window gone: nothing is placed, nothing crashes.
    window.reset();
    EXPECT_FALSE(generator.placeOnLabel());
}

} // namespace
