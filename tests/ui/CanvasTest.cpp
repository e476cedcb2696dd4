// The canvas as the user sees it: desk, paper, objects, handles and fold lines probed on the
// grabbed widget, and mouse drags that become one named undo step each.

#include "CanvasTestSupport.h"

#include "Barcode.h"
#include "CDDDrawer.h"
#include "CFTBarCode.h"
#include "CFTCoreView.h"
#include "ImageRegistry.h"
#include "UndoManager.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <string>
#include <vector>

using canvastest::near;

namespace {

class CanvasTest : public canvastest::CanvasFixture
{
};

TEST_F(CanvasTest, DeskPaperAndObjectsAtZoomTwo)
{
    addBox(100, 100, 100, 50, Qt::blue);
    scroll->setZoomByValue(200);
    ASSERT_NEAR(canvas()->convertToPoint(1.0), 2.0, 0.001);
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    const QImage image = grabCanvas();
    const QColor desk = lw::CCDocView::deskColor();
    // The page's top left corner lies 20 screen points into the canvas.
    const QPoint origin = pixelOf(QPointF(0, 0));
    EXPECT_EQ(origin, QPoint(20, 20));

    const struct {
        const char *where;
        QPointF page;
        QColor expected;
    } probes[] = {
        {"desk left of the paper", {-5, 50}, desk},
        {"desk above the paper", {50, -5}, desk},
        {"paper near its origin", {2, 2}, Qt::white},
        {"paper", {300, 300}, Qt::white},
        {"inside the box", {150, 125}, Qt::blue},
        {"paper right of the box", {205, 125}, Qt::white},
    };
    for (const auto &p : probes) {
        const QPoint px = pixelOf(p.page);
        EXPECT_TRUE(near(image.pixelColor(px), p.expected))
            << p.where << " at " << px.x() << "," << px.y() << ": "
            << image.pixelColor(px).name().toStdString();
    }
    // The desk grey itself.
    EXPECT_TRUE(near(image.pixelColor(2, 2), QColor(238, 238, 238), 1));
}

TEST_F(CanvasTest, HandlesSitOnTheCornersAtZoomTwo)
{
    auto *box = addBox(100, 100, 100, 50, Qt::blue);
    view->selectOnly(box);
    scroll->setZoomByValue(200);
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    const QImage image = grabCanvas();
    const QColor handle = lw::CDDDrawer::handleGrey();
    const QPointF corners[] = {{100, 100}, {200, 100}, {100, 150}, {200, 150},
                               {150, 100}, {150, 150}, {100, 125}, {200, 125}};
    for (const QPointF &c : corners) {
        const QPoint px = pixelOf(c);
        EXPECT_TRUE(near(image.pixelColor(px), handle, 20))
            << "handle at " << c.x() << "," << c.y() << ": "
            << image.pixelColor(px).name().toStdString();
    }
    // Between the handles the box shows its own fill; handles are a few pixels only.
    EXPECT_TRUE(near(image.pixelColor(pixelOf({125, 110})), Qt::blue));
    EXPECT_TRUE(near(image.pixelColor(pixelOf(QPointF(100, 100)) + QPoint(-6, -6)), Qt::white));
}

TEST_F(CanvasTest, FoldLinesAreDashedOnePixelLines)
{
    document->ftDocument()->mFoldLines = {{300, 0, 300, 400}};
    scroll->setZoomByValue(200);
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    const QImage image = grabCanvas();
    const int x = pixelOf(QPointF(300, 0)).x();
    int dark = 0;
    int light = 0;
    for (int y = pixelOf(QPointF(0, 10)).y(); y < pixelOf(QPointF(0, 100)).y(); ++y) {
        const QColor c = image.pixelColor(x, y);
        (c.red() < 200 ? dark : light)++;
        // One pixel wide: the columns beside stay paper white.
        EXPECT_TRUE(near(image.pixelColor(x + 2, y), Qt::white)) << y;
    }
    // Dashes of 6 and gaps of 4 pixels: about 60 % ink.
    EXPECT_GT(dark, 90);
    EXPECT_GT(light, 60);
}

TEST_F(CanvasTest, DiscIsARingWithItsHoleDimmed)
{
    // A full disc (117.4 mm) with a 47.6 mm hole on a square page.
    lw::CFTCoreDoc *doc = document->ftDocument();
    doc->setDocumentType(25);
    doc->SetLabelSizeX(340.0);
    doc->SetLabelSizeY(340.0);
    scroll->setZoom100();
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    const QImage image = grabCanvas();
    const QColor desk = lw::CCDocView::deskColor();
    const struct {
        const char *where;
        QPointF page;
        QColor expected;
    } probes[] = {
        {"the hole", {170, 170}, desk},
        {"just inside the hole's edge", {170 + 60, 170}, desk},
        {"the ring", {170 + 120, 170}, Qt::white},
        {"the ring above", {170, 170 - 120}, Qt::white},
        {"outside the disc, in the page's corner", {10, 10}, desk},
    };
    for (const auto &p : probes) {
        EXPECT_TRUE(near(image.pixelColor(pixelOf(p.page)), p.expected))
            << p.where << ": " << image.pixelColor(pixelOf(p.page)).name().toStdString();
    }
}

TEST_F(CanvasTest, DrawsAtTheDevicePixelRatio)
{
    addBox(100, 100, 100, 50, Qt::blue);
    scroll->setZoomByValue(200);
    QImage image(canvas()->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    {
        QPainter painter(&image);
        canvas()->renderCanvas(painter, QRectF(QPointF(), QSizeF(canvas()->size())));
    }
    // The box's left edge at 200 % on a 2x device: paper one device pixel left of it and
    // box fill one device pixel right of its 1-point stroke.
    const QPointF edge = canvas()->widgetPointForPagePoint({100, 125}) * 2.0;
    const int x = int(std::floor(edge.x()));
    const int y = int(edge.y());
    EXPECT_TRUE(near(image.pixelColor(x - 4, y), Qt::white));
    EXPECT_TRUE(near(image.pixelColor(x + 8, y), Qt::blue));
}

// The grey levels across the paper's four edges, in device pixels from two inside the paper
// to well out on the desk, at the middle of each edge.
struct EdgeProfiles {
    std::vector<int> right, bottom, left, top;
};

EdgeProfiles edgeProfiles(const QImage &image, const QRectF &paperOnDevice, int length)
{
    EdgeProfiles p;
    const int midX = int(paperOnDevice.center().x());
    const int midY = int(paperOnDevice.center().y());
    const int right = int(std::floor(paperOnDevice.right()));
    const int bottom = int(std::floor(paperOnDevice.bottom()));
    const int left = int(std::ceil(paperOnDevice.left())) - 1;
    const int top = int(std::ceil(paperOnDevice.top())) - 1;
    for (int i = -2; i < length; ++i) {
        p.right.push_back(qGray(image.pixel(right + i, midY)));
        p.bottom.push_back(qGray(image.pixel(midX, bottom + i)));
        p.left.push_back(qGray(image.pixel(left - i, midY)));
        p.top.push_back(qGray(image.pixel(midX, top - i)));
    }
    return p;
}

std::string levels(const std::vector<int> &v)
{
    std::string s;
    for (const int l : v) {
        s += std::to_string(l) + ' ';
    }
    return s;
}

TEST_F(CanvasTest, PaperShadowFallsOffOnTheDeskAndLeavesThePaperPlain)
{
    // Device pixels from the paper's edge outwards (the two before the edge lie on the paper),
    // as the canvas drew them when it stroked the shadow on every paint.
    const struct {
        const char *name;
        double zoom;
        double ratio;
        double cornerRadius;
        std::vector<int> right, bottom, left, top;
    } cases[] = {
        {"100 %, square corners", 100, 1, 0,
         {255, 255, 248, 228, 232, 236, 238, 238, 238, 238},
         {255, 255, 248, 219, 222, 228, 232, 236, 238, 238},
         {255, 255, 204, 228, 232, 236, 238, 238, 238, 238},
         {255, 255, 220, 236, 238, 238, 238, 238, 238, 238}},
        {"150 %, rounded corners", 150, 1, 9,
         {255, 255, 226, 228, 232, 236, 238, 238, 238, 238},
         {255, 255, 226, 219, 222, 228, 232, 236, 238, 238},
         {255, 255, 226, 228, 232, 236, 238, 238, 238, 238},
         {255, 255, 234, 236, 238, 238, 238, 238, 238, 238}},
        {"100 % on a 2x screen, rounded corners", 100, 2, 9,
         {255, 255, 226, 226, 230, 230, 233, 233, 238, 238, 238, 238, 238, 238, 238, 238, 238, 238},
         {255, 255, 220, 220, 217, 217, 226, 226, 230, 230, 233, 233, 238, 238, 238, 238, 238, 238},
         {255, 255, 226, 226, 230, 230, 233, 233, 238, 238, 238, 238, 238, 238, 238, 238, 238, 238},
         {255, 255, 233, 233, 238, 238, 238, 238, 238, 238, 238, 238, 238, 238, 238, 238, 238, 238}},
    };
    const int desk = qGray(lw::CCDocView::deskColor().rgb());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        document->ftDocument()->mCornerRadius = c.cornerRadius;
        scroll->setZoomByValue(c.zoom);
        // The canvas painted as the window paints it, on a screen of that pixel ratio.
        QImage image(canvas()->size() * c.ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(c.ratio);
        canvas()->render(&image);
        const QRectF paper(canvas()->widgetPointForPagePoint({0, 0}) * c.ratio,
                           canvas()->widgetPointForPagePoint({600, 400}) * c.ratio);
        const int length = int(8 * c.ratio);
        const EdgeProfiles got = edgeProfiles(image, paper, length);
        const std::pair<const std::vector<int> *, const std::vector<int> *> edges[] = {
            {&got.right, &c.right}, {&got.bottom, &c.bottom}, {&got.left, &c.left},
            {&got.top, &c.top}};
        for (const auto &[profile, expected] : edges) {
            const std::vector<int> &v = *profile;
            // Plain paper inside the edge, plain desk far out.
            EXPECT_GE(v[0], 254) << levels(v);
            EXPECT_NEAR(v.back(), desk, 1) << levels(v);
            // Out from its darkest pixel the shadow only lightens.
            const auto darkest = std::min_element(v.begin() + 2, v.end());
            EXPECT_LE(*darkest, desk - 2) << levels(v);
            EXPECT_TRUE(std::is_sorted(darkest, v.end())) << levels(v);
            ASSERT_EQ(expected->size(), v.size()) << levels(v);
            for (size_t i = 0; i < v.size(); ++i) {
                EXPECT_NEAR(v[i], (*expected)[i], 2) << i << ": " << levels(v);
            }
        }
    }
}

TEST_F(CanvasTest, ANewPaperColourAndTheLayoutElementsKeepTheShadowAsItWas)
{
    document->ftDocument()->mCornerRadius = 9.0;
    // A box reaching past the paper's right edge, above the probed middle.
    addBox(560, 50, 80, 50, Qt::blue);
    scroll->setZoomByValue(150);
    const QRectF paper(canvas()->widgetPointForPagePoint({0, 0}),
                       canvas()->widgetPointForPagePoint({600, 400}));
    const QColor desk = lw::CCDocView::deskColor();
    EXPECT_TRUE(near(grabCanvas().pixelColor(pixelOf({620, 75})), desk, 1));
    const EdgeProfiles white = edgeProfiles(grabCanvas(), paper, 8);
    // What lies beyond the paper's edge pixel.
    const auto outside = [](const std::vector<int> &v) {
        return std::vector<int>(v.begin() + 3, v.end());
    };

    const QColor cream(255, 250, 205);
    document->ftDocument()->setColor(lw::CDDColor(cream));
    canvas()->update();
    const QImage image = grabCanvas();
    for (const QPointF p : {QPointF(300, 200), QPointF(599, 200), QPointF(300, 399),
                            QPointF(1, 200), QPointF(300, 1)}) {
        EXPECT_TRUE(near(image.pixelColor(pixelOf(p)), cream, 1))
            << p.x() << "," << p.y() << ": " << image.pixelColor(pixelOf(p)).name().toStdString();
    }
    const EdgeProfiles creamy = edgeProfiles(image, paper, 8);
    EXPECT_EQ(outside(creamy.right), outside(white.right));
    EXPECT_EQ(outside(creamy.bottom), outside(white.bottom));

    // With the layout elements shown the box shows past the paper, dimmed as the shadow is:
    // once.
    canvas()->setShowLayoutElements(true);
    const QImage shownImage = grabCanvas();
    EXPECT_TRUE(near(shownImage.pixelColor(pixelOf({620, 75})), QColor(190, 190, 241), 3))
        << shownImage.pixelColor(pixelOf({620, 75})).name().toStdString();
    EXPECT_TRUE(near(shownImage.pixelColor(pixelOf({580, 75})), Qt::blue, 1));
    const EdgeProfiles shown = edgeProfiles(shownImage, paper, 8);
    EXPECT_EQ(levels(shown.right), levels(creamy.right));
    EXPECT_EQ(levels(shown.bottom), levels(creamy.bottom));
    EXPECT_EQ(levels(shown.top), levels(creamy.top));
}

TEST_F(CanvasTest, LayoutBackgroundPictureIsCentredAndTurnedToThePage)
{
    // A landscape picture, red on its left half and green on its right, 200 x 100 points.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) {
            picture.setPixelColor(x, y, Qt::green);
        }
    }
    picture.setDotsPerMeterX(int(72 / 0.0254 + 0.5));
    picture.setDotsPerMeterY(int(72 / 0.0254 + 0.5));
    lw::ImageRegistry::setImage(QStringLiteral("landscape-test.png"), picture);
    lw::ImageRegistry::setImage(QStringLiteral("../landscape-test.png"), picture);
    lw::CFTCoreDoc *doc = document->ftDocument();
    doc->SetLabelSizeX(300.0);
    doc->SetLabelSizeY(400.0);
    scroll->setZoom100();

    const struct {
        const char *name;
        const char *file;
        QPointF page;
        QColor expected;
    } cases[] = {
        // Portrait page: the picture is turned a quarter counter-clockwise about the centre,
        // so its left (red) half comes to lie below the centre.
        {"below the centre", "landscape-test.png", {150, 250}, Qt::red},
        {"above the centre", "landscape-test.png", {150, 150}, Qt::green},
        {"beyond the picture", "landscape-test.png", {20, 200}, Qt::white},
        {"a name that leaves the folder", "../landscape-test.png", {150, 250}, Qt::white},
        {"a picture that cannot be found", "no-such-background.png", {150, 250}, Qt::white},
    };
    for (const auto &c : cases) {
        doc->mBackgroundFile = lw::CDDString(QString::fromLatin1(c.file));
        canvas()->update();
        const QImage image = grabCanvas();
        EXPECT_TRUE(near(image.pixelColor(pixelOf(c.page)), c.expected))
            << c.name << ": " << image.pixelColor(pixelOf(c.page)).name().toStdString();
    }
    lw::ImageRegistry::remove(QStringLiteral("landscape-test.png"));
    lw::ImageRegistry::remove(QStringLiteral("../landscape-test.png"));
}

// A shape that takes the highlight, as texts and address blocks do.
class HighlightedBox : public lw::CFTFilledBasicShape
{
public:
    HighlightedBox() : CFTFilledBasicShape(100.0, 100.0, 100.0, 50.0, nullptr)
    {
        setType(1);
        SetFilled(true);
    }
    bool canHighlighted() const override { return true; }
};

TEST_F(CanvasTest, PointerHighlightsOnlyWithTheSelectionTool)
{
    auto *box = new HighlightedBox;
    document->ftDocument()->AddObject(box, 0, false, false);
    scroll->setZoom100();
    QTest::mouseMove(canvas(), pixelOf({150, 125}));
    EXPECT_EQ(view->highlightedObject(), box);
    QTest::mouseMove(canvas(), pixelOf({400, 300}));
    EXPECT_EQ(view->highlightedObject(), nullptr);
    view->setTool(2);
    QTest::mouseMove(canvas(), pixelOf({150, 125}));
    EXPECT_EQ(view->highlightedObject(), nullptr) << "other tools leave the highlight alone";
}

TEST_F(CanvasTest, RejectedRedisplayAndRedisplayWithUndo)
{
    canvas()->setRejectSetNeedDisplay(true);
    canvas()->invalidateObject(nullptr);
    canvas()->setNeedsDisplayYESWithUndo();
    canvas()->setRejectSetNeedDisplay(false);
    auto &undo = document->undoManager();
    undo.closeOpenGroups();
    // The redisplay registered itself so that undoing the group redraws as well.
    EXPECT_EQ(undo.undoCount(), 1);
    undo.undo();
    EXPECT_EQ(undo.redoCount(), 1);
}

// Drags of an object on the canvas at zoom 2: one step each, named after what happened,
// and undo and redo give back the exact geometry.
TEST_F(CanvasTest, DragIsOneNamedUndoStep)
{
    const struct {
        const char *name;
        bool selectFirst;
        QPointF press;    // page point
        QPoint movePixels; // total drag in screen pixels
        const char *step;
        QRectF after;
    } cases[] = {
        {"move", false, {150, 125}, {40, 20}, "Move", {120, 110, 100, 50}},
        {"resize by the bottom right handle", true, {200, 150}, {40, 20}, "Resize",
         {100, 100, 120, 60}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *box = addBox(100, 100, 100, 50, Qt::blue);
        view->deselectAll();
        if (c.selectFirst) {
            view->selectOnly(box);
        }
        scroll->setZoomByValue(200);
        auto &undo = document->undoManager();
        undo.removeAllActions();
        const QRectF before = box->GetNSBoundRect();

        const QPoint start = pixelOf(c.press);
        QTest::mousePress(canvas(), Qt::LeftButton, {}, start);
        // In steps, as a hand drags.
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(canvas(), start + c.movePixels * i / 4);
        }
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, start + c.movePixels);
        undo.closeOpenGroups();

        EXPECT_EQ(box->GetNSBoundRect(), c.after);
        EXPECT_EQ(undo.undoCount(), 1);
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(c.step));
        undo.undo();
        EXPECT_EQ(box->GetNSBoundRect(), before);
        EXPECT_EQ(undo.redoActionName(), QString::fromLatin1(c.step));
        undo.redo();
        EXPECT_EQ(box->GetNSBoundRect(), c.after);
        undo.removeAllActions();
        view->componentWillBeRemoved(box);
        document->ftDocument()->DeleteObject(box, 0, false, false);
    }
}

TEST_F(CanvasTest, UndoingABarcodeResizeGivesBackItsWidthAndTextSizeExactly)
{
    // Code 39 and 2 of 5 scale their text with the bars, EAN and UPC derive the bars from the
    // text: undo and redo of a resize by the corner handle give back the stored values exactly,
    // not scaled back by the inverse ratio.
    using lw::CFTBarCode;
    for (const auto type : {CFTBarCode::kCode39, CFTBarCode::kInterleaved2of5,
                            CFTBarCode::kEAN13, CFTBarCode::kUPCA, CFTBarCode::kCode128}) {
        SCOPED_TRACE(int(type));
        auto *code = new CFTBarCode(type, 100, 100);
        document->ftDocument()->AddObject(code, 0, false, false);
        scroll->setupGeometryForDisplayCurrentPage();
        scroll->setZoomByValue(200);
        view->selectOnly(code);
        auto &undo = document->undoManager();
        undo.removeAllActions();
        const auto state = [&] {
            return std::tuple(code->barcode()->storedModuleWidth(),
                              code->barcode()->font().pointSizeF(), code->GetNSBoundRect());
        };
        const auto opened = state();
        const QRectF bounds = code->GetNSBoundRect();
        const QPoint start = pixelOf(bounds.bottomRight() - QPointF(0.25, 0.25));
        QTest::mouseMove(canvas(), start);
        QTest::mousePress(canvas(), Qt::LeftButton, {}, start);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(canvas(), start + QPoint(37, 23) * i / 4);
        }
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, start + QPoint(37, 23));
        undo.closeOpenGroups();
        ASSERT_EQ(undo.undoCount(), 1);
        const auto resized = state();
        EXPECT_NE(std::get<0>(resized), std::get<0>(opened));
        undo.undo();
        EXPECT_EQ(state(), opened);
        undo.redo();
        EXPECT_EQ(state(), resized);
        undo.removeAllActions();
        view->componentWillBeRemoved(code);
        document->ftDocument()->DeleteObject(code, 0, false, false);
    }
}

TEST_F(CanvasTest, AClickWithoutMovingMakesNoStep)
{
    // A press and release in one place, with or without move events that stay on the press
    // point, is a click: on the object, on a handle just inside its corner or with the
    // rectangle tool it changes nothing and records nothing.
    const struct {
        const char *name;
        bool selectFirst;
        int tool;
        QPointF press;
        bool movesInPlace;
    } cases[] = {
        {"object", false, 0, {150, 125}, false},
        {"object, moves in place", false, 0, {150, 125}, true},
        {"corner handle", true, 0, {199.5, 149.5}, false},
        {"corner handle, moves in place", true, 0, {199.5, 149.5}, true},
        {"edge handle, moves in place", true, 0, {199.5, 125}, true},
        {"rectangle tool, moves in place", false, 2, {300, 300}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *box = addBox(100, 100, 100, 50, Qt::blue);
        view->deselectAll();
        if (c.selectFirst) {
            view->selectOnly(box);
        }
        scroll->setZoomByValue(200);
        auto &undo = document->undoManager();
        undo.removeAllActions();
        view->setTool(c.tool);
        const QPoint at = pixelOf(c.press);
        QTest::mouseMove(canvas(), at);
        QTest::mousePress(canvas(), Qt::LeftButton, {}, at);
        if (c.movesInPlace) {
            QTest::mouseMove(canvas(), at);
            QTest::mouseMove(canvas(), at);
        }
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at);
        undo.closeOpenGroups();
        if (!c.selectFirst && c.tool == 0) {
            EXPECT_EQ(view->selection(), std::vector<lw::CFTComponent *>{box});
        }
        EXPECT_EQ(undo.undoCount(), 0) << undo.undoActionName().toStdString();
        EXPECT_EQ(view->GetCurrentComponents().size(), 1u);
        EXPECT_EQ(box->GetNSBoundRect(), QRectF(100, 100, 100, 50));
        undo.removeAllActions();
        view->componentWillBeRemoved(box);
        document->ftDocument()->DeleteObject(box, 0, false, false);
    }
}

TEST_F(CanvasTest, UndoableBoundSetter)
{
    auto *box = addBox(100, 100, 100, 50, Qt::blue);
    auto &undo = document->undoManager();
    undo.removeAllActions();
    canvas()->setObjectBound(box, QRectF(10, 20, 30, 40));
    undo.closeOpenGroups();
    EXPECT_EQ(box->GetNSBoundRect(), QRectF(10, 20, 30, 40));
    undo.undo();
    EXPECT_EQ(box->GetNSBoundRect(), QRectF(100, 100, 100, 50));
    undo.redo();
    EXPECT_EQ(box->GetNSBoundRect(), QRectF(10, 20, 30, 40));
}

} // namespace
