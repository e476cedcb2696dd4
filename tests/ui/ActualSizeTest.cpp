// View > Actual Size shows the label at its real size on a screen that reports its size: the
// label's white width in the grabbed canvas, in device pixels, is its width in inches times
// the screen's physical dots per inch in device pixels; the rulers and the zoom figure follow.
// The same cases run at 150 % and 200 % (LW_TEST_SCALE_FACTOR, see CMakeLists.txt).
#include "CCDocScrollView.h"
#include "CCRulerView.h"
#include "CommandsTestSupport.h"

#include <QScreen>
#include <QToolButton>

namespace {

using ActualSizeTest = commandstest::CommandsFixture;

// The longest run of white pixels on the image's row `y`.
int widestWhiteRun(const QImage &image, int y)
{
    int best = 0;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = image.pixel(x, y) == qRgb(255, 255, 255) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

TEST_F(ActualSizeTest, ActualSizeIsTheLabelsRealSizeAtEveryScale)
{
    QScreen *screen = window->window()->screen();
    ASSERT_NE(screen, nullptr);
    const double ratio = screen->devicePixelRatio();
    // Qt's physical dots per inch count device-independent pixels.
    const double devicePixelsPerInch =
        (screen->physicalDotsPerInchX() + screen->physicalDotsPerInchY()) / 2.0 * ratio;
    ASSERT_GT(devicePixelsPerInch, 10.0);

    choose(QStringLiteral("setZoom100:"));
    QApplication::processEvents();
    lw::CCDocScrollView *scroll = window->scrollView();
    EXPECT_NEAR(scroll->zoomPercent(), 100.0, 0.5);
    EXPECT_TRUE(scroll->zoomPopUpButton()->text().startsWith(QStringLiteral("100")))
        << scroll->zoomPopUpButton()->text().toStdString();

    const QImage shot = window->docView()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const double expected = doc()->GetLabelSizeX() / 72.0 * devicePixelsPerInch;
    int widest = 0;
    for (int y = shot.height() / 4; y < shot.height() * 3 / 4; y += 4) {
        widest = std::max(widest, widestWhiteRun(shot, y));
    }
    EXPECT_NEAR(widest, expected, expected * 0.02)
        << "scale " << ratio << ", " << devicePixelsPerInch << " device pixels per inch";

    // One inch on the ruler spans as many device pixels as an inch of the label.
    const lw::CCRulerView *ruler = scroll->horizontalRuler();
    const double inch = (ruler->rulerPosition(72.0) - ruler->rulerPosition(0.0)) * ratio;
    EXPECT_NEAR(inch, devicePixelsPerInch, devicePixelsPerInch * 0.02);
}

} // namespace
