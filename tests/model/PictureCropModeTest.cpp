// The picture element in crop mode: a move pans the crop the other way while the frame stays,
// turned and flipped pictures pan along their own axes, and outside crop mode the frame moves.
#include "CDDPictureImage.h"
#include "CFTPicture.h"
#include "FTCoreViewState.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <numbers>

using lw::CFTPicture;

namespace {

// Answers crop mode for one stand-in view; the reader never looks inside the view.
class CropModeView
{
public:
    explicit CropModeView(bool cropMode)
    {
        lw::FTCoreViewStateReader::install([this, cropMode](const lw::CFTCoreView *view) {
            lw::FTCoreViewState state;
            state.cropMode = cropMode && view == this->view();
            return state;
        });
    }
    ~CropModeView() { lw::FTCoreViewStateReader::install({}); }
    CropModeView(const CropModeView &) = delete;
    CropModeView &operator=(const CropModeView &) = delete;

    const lw::CFTCoreView *view() const
    {
        return reinterpret_cast<const lw::CFTCoreView *>(&m_tag);
    }

private:
    char m_tag = 0;
};

// A 200 by 200 point image cropped to (0, 0, 200, 200) in a 100 by 100 frame at (50, 60).
std::unique_ptr<CFTPicture> croppedPicture()
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    image.setDotsPerMeterX(2835); // 72 dpi: a pixel is a point
    image.setDotsPerMeterY(2835);
    auto picture = std::make_unique<CFTPicture>();
    picture->setPictureImage(lw::CDDPictureImage::fromImage(image));
    picture->setSrcRect(0, 0, 200, 200);
    picture->SetOrigin(50, 60);
    picture->SetSize(100, 100);
    return picture;
}

} // namespace

TEST(PictureCropModeTest, MovePansTheCropAndKeepsTheFrame)
{
    constexpr double kQuarterTurn = std::numbers::pi / 2;
    struct Case {
        const char *name;
        double angle;
        bool flipX;
        bool flipY;
        double dx, dy;
        double cropX, cropY; // the crop's origin after the move (image points, y up)
    };
    // Two image points per frame point: the crop moves twice the drag, the other way in x and,
    // the image's y axis pointing up, the same way in y.
    const Case cases[] = {
        {"right", 0, false, false, 10, 0, -20, 0},
        {"down", 0, false, false, 0, 10, 0, 20},
        {"diagonal", 0, false, false, 5, -5, -10, -10},
        {"flipped horizontally", 0, true, false, 10, 0, 20, 0},
        {"flipped vertically", 0, false, true, 0, 10, 0, -20},
        {"quarter turn, right", kQuarterTurn, false, false, 10, 0, 0, -20},
        {"quarter turn, down", kQuarterTurn, false, false, 0, 10, -20, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CFTPicture> picture = croppedPicture();
        picture->SetAngle(c.angle);
        picture->setFlipX(c.flipX);
        picture->setFlipY(c.flipY);
        const double x = picture->GetOriginX();
        const double y = picture->GetOriginY();
        CropModeView cropMode(true);
        picture->Move(c.dx, c.dy, cropMode.view());
        EXPECT_NEAR(picture->getSrcRectX(), c.cropX, 1e-9);
        EXPECT_NEAR(picture->getSrcRectY(), c.cropY, 1e-9);
        EXPECT_NEAR(picture->getSrcRectWidth(), 200, 1e-9);
        EXPECT_NEAR(picture->getSrcRectHeight(), 200, 1e-9);
        // The frame neither moves nor changes size.
        EXPECT_NEAR(picture->GetOriginX(), x, 1e-9);
        EXPECT_NEAR(picture->GetOriginY(), y, 1e-9);
        EXPECT_NEAR(picture->GetSizeX(), 100, 1e-9);
        EXPECT_NEAR(picture->GetSizeY(), 100, 1e-9);
    }
}

TEST(PictureCropModeTest, PanningIsNotClampedAndOutsideCropModeTheFrameMoves)
{
    std::unique_ptr<CFTPicture> picture = croppedPicture();
    {
        CropModeView cropMode(true);
        // Far past the image's edge: nothing clamps the crop.
        picture->Move(-400, 0, cropMode.view());
        EXPECT_NEAR(picture->getSrcRectX(), 800, 1e-9);
        // Another view is not in crop mode.
        CropModeView other(false);
        picture->Move(10, 20, other.view());
    }
    EXPECT_NEAR(picture->GetOriginX(), 60, 1e-9);
    EXPECT_NEAR(picture->GetOriginY(), 80, 1e-9);
    EXPECT_NEAR(picture->getSrcRectX(), 800, 1e-9);

    // Without a view the move is a plain move.
    picture->Move(5, 5, nullptr);
    EXPECT_NEAR(picture->GetOriginX(), 65, 1e-9);
    EXPECT_NEAR(picture->getSrcRectX(), 800, 1e-9);
}
