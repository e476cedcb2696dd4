// The canvas's own tools and keys driven with QTest on the shown canvas: text and text-frame
// presses, the rotate tool, guides pulled from the ruler and dropped outside, nudges, key
// turns, double clicks and pinch zoom. Each edit is checked for its one undo step.

#include "CanvasTestSupport.h"
#include "MouseGestures.h"

#include "CFTCoreView.h"
#include "CFTLayoutGuideline.h"
#include "CFTPicture.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "UndoManager.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSignalSpy>

#include <numbers>
#include <optional>

namespace {

// Written as a double so that expected angles can be exact fractions of it: kPi / 2 is a quarter
// turn, kPi / 180 one degree.
constexpr double kPi = std::numbers::pi;

// Drives the fixture's canvas with synthetic input and reads the result back from the document,
// the view and the undo history. The tests compare undoCount() with fixed numbers, so a test or a
// table case has to begin with an empty history. drag() and keyRelease() close open undo groups at
// the end of a gesture; key() does not, so a key press has to be followed by keyRelease() before
// the steps are counted.
class CanvasToolsTest : public canvastest::CanvasFixture
{
protected:
    void SetUp() override
    {
        // This has to run first, because it creates the document and the scroll view that the next
        // two lines use.
        CanvasFixture::SetUp();
        // At 100 percent one page point covers one pixel, so the tests can give mouse distances in
        // points.
        scroll->setZoom100();
        // Drops whatever the setup has put in the history, so the first edit of a test is step 1.
        undo().removeAllActions();
    }

    lw::UndoManager &undo() { return document->undoManager(); }
    // Gives the document's list by const reference, with no copy made here, so a loop that deletes
    // objects has to copy the list first.
    const lw::CFTCoreView::ComponentList &objects() const
    {
        return document->ftDocument()->GetComponents(0, false, false);
    }

    // A press, a drag in steps and a release between two page points.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}, int steps = 6)
    {
        // Both ends are turned into pixels before the press, so a change of the view during the
        // drag cannot move the target.
        const QPoint a = pixelOf(from);
        const QPoint b = pixelOf(to);
        QTest::mousePress(canvas(), Qt::LeftButton, mods, a);
        // Starts at 1 because the press already covers the start, and ends at i == steps, exactly
        // on b, where the release follows. A drag of -100 pixels in 6 steps first moves by -16.67,
        // which QPoint rounds to -17. If both points are equal, the moves are still sent, all at
        // the press point.
        for (int i = 1; i <= steps; ++i) {
            // The event is built by hand because QTest::mouseMove takes no modifiers. Its button
            // is NoButton, since no button changes during a move, while the held left button goes
            // into the buttons argument; without it the canvas would see a hover and not a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(a + (b - a) * i / steps),
                             canvas()->mapToGlobal(QPointF(a + (b - a) * i / steps)), Qt::NoButton,
                             Qt::LeftButton, mods);
            QApplication::sendEvent(canvas(), &move);
        }
        QTest::mouseRelease(canvas(), Qt::LeftButton, mods, b);
        undo().closeOpenGroups();
    }

    // Sends only the press, so that a test can put auto-repeats between it and keyRelease().
    // sendEvent delivers at once, so the effect can be checked as soon as this returns.
    void key(int k, Qt::KeyboardModifiers mods, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, k, mods, QString(), autoRepeat);
        QApplication::sendEvent(canvas(), &press);
        if (!autoRepeat) {
            return;
        }
    }
    // Closing the groups here and not in key() lets a press and its repeats end up in one undo
    // step.
    void keyRelease(int k)
    {
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &release);
        undo().closeOpenGroups();
    }
};

TEST_F(CanvasToolsTest, TextAndFramePressesMakeOneStepAndStartEditing)
{
    // The first case drags up and to the left, so the expected frame starts at the release point:
    // x 200 with width 300 - 200 = 100, y 150 with height 200 - 150 = 50. The text case presses
    // and releases at the same point.
    const struct {
        const char *name;
        int tool;
        QPointF press;
        QPointF release;
        QRectF frame; // expected bounds of a frame; empty for the text tool
        bool vertical;
    } cases[] = {
        {"text frame dragged to the upper left",
         5,
         {300, 200},
         {200, 150},
         {200, 150, 100, 50},
         false},
        {"vertical text frame", 14, {100, 100}, {260, 180}, {100, 100, 160, 80}, true},
        {"text", 1, {120, 80}, {120, 80}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, because the object made by the case before is redone at its end
        // and stays in the document.
        const size_t before = objects().size();
        // Has to be set for each case, since the tool is back at 0 after one use, as checked
        // below.
        view->setTool(c.tool);
        drag(c.press, c.release);
        // An ASSERT, because back() on the next line needs the list to hold the new object.
        ASSERT_EQ(objects().size(), before + 1);
        lw::CFTComponent *made = objects().back();
        EXPECT_EQ(view->selection(), lw::CFTCoreView::ComponentList{made});
        EXPECT_EQ(view->tool(), 0) << "an unbound tool falls back to the selection tool";
        // The text case leaves its frame as a default QRectF, which is empty, and so takes the
        // other branch.
        if (!c.frame.isEmpty()) {
            auto *frame = dynamic_cast<lw::CFTTextExt *>(made);
            ASSERT_NE(frame, nullptr);
            // Exact comparison works because the points of the table are whole numbers and a point
            // is one pixel at this zoom.
            EXPECT_EQ(frame->GetNSBoundRect(), c.frame);
            EXPECT_EQ(frame->IsVerticalForms(), c.vertical);
        } else {
            EXPECT_NE(dynamic_cast<lw::CFTText *>(made), nullptr);
            // Frames edit through the window's editor (the window tests check them).
            EXPECT_TRUE(made->isEditing());
            EXPECT_EQ(made->GetNSBoundRect().topLeft(), c.press);
        }
        // Any editing begun by the press ends before the steps are counted, so the count of 1
        // covers making the object together with its editing.
        made->endEditText();
        EXPECT_EQ(undo().undoCount(), 1);
        undo().undo();
        EXPECT_EQ(objects().size(), before);
        undo().redo();
        EXPECT_EQ(objects().size(), before + 1);
        // The next case expects a count of 1 again, which holds only if this case's step is gone.
        undo().removeAllActions();
    }
}

TEST_F(CanvasToolsTest, ALinkHandleChoosesTheLinkedFrameToolForTheNextPress)
{
    // The out port lies on the right edge, 10 points above the bottom of the 60 point high frame;
    // the in port lies on the left edge, 10 points below the top. With the frame at (100, 100)
    // these are the page points (200, 150) and (100, 110).
    const struct {
        const char *name;
        QPointF handle; // relative to the frame's origin (100 by 60)
        int tool;
        int newIndex;
        bool click; // the new frame made by a click, not a drag
        // Pointer motion between the press and the release of the click, in pixels (an X
        // server reports one at the press point, a hand a pixel beside it); none without.
        std::vector<QPoint> jitter;
    } cases[] = {
        {"the out port links a frame after it", {100, 50}, 7, 1, false, {}},
        {"the in port links a frame before it", {0, 10}, 8, 0, false, {}},
        {"a click after the out port makes a whole frame", {100, 50}, 7, 1, true, {}},
        {"motion at the press point of the click leaves the frame whole", {100, 50}, 7, 1, true,
         {{0, 0}}},
        {"a pixel of jitter in the click leaves the frame whole", {100, 50}, 7, 1, true,
         {{1, 0}, {1, 1}, {0, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Added straight to the document and not through the canvas; the single step expected
        // below is the linking alone.
        auto *frame = new lw::CFTTextExt(100, 100, 100, 60);
        document->ftDocument()->AddObject(frame, 0, false, false);
        view->selectOnly(frame);
        const QPoint handle = pixelOf(QPointF(100, 100) + c.handle);
        // This click only picks the tool; the new frame comes from the next press on the empty
        // page.
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, handle);
        EXPECT_EQ(view->tool(), c.tool);
        EXPECT_EQ(frame->GetNSBoundRect(), QRectF(100, 100, 100, 60)) << "the click moved nothing";
        if (c.click) {
            const QPoint at = pixelOf({300, 250});
            QTest::mousePress(canvas(), Qt::LeftButton, {}, at);
            // The jitter offsets are measured from the press point, not from each other, and the
            // release comes at the press point again whatever the last offset was.
            for (const QPoint &d : c.jitter) {
                QTest::mouseMove(canvas(), at + d);
            }
            QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at);
            undo().closeOpenGroups();
        } else {
            drag({300, 250}, {400, 300});
        }
        // Both frames belong to one chain, so the old frame counts 2. An ASSERT, because the
        // checks below look at the second frame.
        ASSERT_EQ(frame->textExtCount(), 2);
        auto *made = dynamic_cast<lw::CFTTextExt *>(objects().back());
        ASSERT_NE(made, nullptr);
        // Index 1 puts the new frame behind the old one, index 0 in front of it, which moves the
        // old frame to the second place.
        EXPECT_EQ(made->textExtIndex(), c.newIndex);
        if (c.click) {
            // A click has no extent to take a size from, so a whole frame of 100 by 50 points is
            // expected here, where a tiny one would show that the jitter was taken for a drag.
            EXPECT_NEAR(made->GetSizeX(), 100.0, 0.01) << "the frame's own size, not a dot";
            EXPECT_NEAR(made->GetSizeY(), 50.0, 0.01);
        }
        EXPECT_EQ(view->tool(), 0);
        // The new frame and its link are one step: undo takes both, redo brings both back.
        EXPECT_EQ(undo().undoCount(), 1);
        undo().undo();
        EXPECT_EQ(objects().size(), 1u);
        EXPECT_EQ(frame->textExtCount(), 1);
        undo().redo();
        ASSERT_EQ(objects().size(), 2u);
        // Compares pointers: redo has to bring back the very same object, not a copy, and the
        // checks below go on using it.
        EXPECT_EQ(objects().back(), made);
        EXPECT_EQ(frame->textExtCount(), 2) << "the frame came back linked";
        EXPECT_EQ(made->textExtIndex(), c.newIndex);
        // Which neighbour is the old frame depends on the port: the previous one for the out port,
        // the next one for the in port.
        EXPECT_EQ(made->prevTextExt() == frame || made->nextTextExt() == frame, true);
        // The history goes first, before the objects its steps deal with are deleted.
        undo().removeAllActions();
        // Walks a copy of the list, because each DeleteObject takes an object out of the document
        // during the loop.
        for (lw::CFTComponent *o : std::vector<lw::CFTComponent *>(objects())) {
            // The view is told before the deletion, while the pointer is still valid.
            view->componentWillBeRemoved(o);
            document->ftDocument()->DeleteObject(o, 0, false, false);
        }
    }
}

TEST_F(CanvasToolsTest, RotateToolTurnsAboutTheCentreAsOneStep)
{
    // As the press lies straight to the right of the centre, the direction of `to` is the angle
    // itself. Page y grows downwards, so {0, 50} is a clockwise quarter turn and angles are
    // positive clockwise. 0.698 radians are 40 degrees, from which Shift has to reach 45, or kPi /
    // 4.
    const struct {
        const char *name;
        QPointF to; // relative to the centre; the press is 50 points right of it
        Qt::KeyboardModifiers mods;
        double angle;
    } cases[] = {
        {"a quarter turn clockwise", {0, 50}, {}, kPi / 2},
        {"Shift snaps 40 degrees to 45",
         {50 * std::cos(0.698), 50 * std::sin(0.698)},
         Qt::ShiftModifier,
         kPi / 4},
        {"back the other way", {50 * std::cos(-0.3), 50 * std::sin(-0.3)}, {}, -0.3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *box = addBox(100, 100, 100, 50, Qt::blue);
        view->selectOnly(box);
        // The middle of the box: 100 + 100 / 2 and 100 + 50 / 2.
        const QPointF centre(150, 125);
        view->setTool(13);
        drag(centre + QPointF(50, 0), centre + c.to, c.mods, 8);
        // std::remainder folds the difference into -pi to pi, so an angle kept as 2 pi - 0.3
        // passes for -0.3 just as well. The tolerance allows for whole pixels: at 50 points from
        // the centre one pixel is about 0.02 radians.
        EXPECT_NEAR(std::remainder(box->GetAngle() - c.angle, 2 * kPi), 0.0, 0.03);
        // Turned about its own centre: the centre stays.
        EXPECT_NEAR(box->GetNSBoundRect().center().x(), 150, 0.01);
        EXPECT_NEAR(box->GetNSBoundRect().center().y(), 125, 0.01);
        EXPECT_EQ(view->tool(), 0);
        ASSERT_EQ(undo().undoCount(), 1);
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Rotate"));
        undo().undo();
        EXPECT_EQ(box->GetAngle(), 0.0);
        EXPECT_EQ(box->GetNSBoundRect(), QRectF(100, 100, 100, 50));
        undo().removeAllActions();
        // The box is taken out after each case, so the next one starts with an unturned box at the
        // same place and not on top of this one.
        view->componentWillBeRemoved(box);
        document->ftDocument()->DeleteObject(box, 0, false, false);
    }
}

TEST_F(CanvasToolsTest, KeysNudgeAndTurnTheSelection)
{
    // `moved` is in page points while the keys step in screen pixels, so the zoom divides it: at
    // 200 percent one pixel is 0.5 points and five pixels are 2.5. The modifiers follow Qt on
    // macOS, where ControlModifier is Command, AltModifier is Option and MetaModifier is the
    // Control key.
    const struct {
        const char *name;
        int zoom;
        int key;
        Qt::KeyboardModifiers mods;
        QPointF moved;
        double turned;
    } cases[] = {
        {"right by a pixel", 100, Qt::Key_Right, {}, {1, 0}, 0},
        {"up by a pixel at 200 %", 200, Qt::Key_Up, {}, {0, -0.5}, 0},
        {"Shift-Down at 200 % is five pixels", 200, Qt::Key_Down, Qt::ShiftModifier, {0, 2.5}, 0},
        {"Option-Command-Right turns 1 degree",
         100,
         Qt::Key_Right,
         Qt::ControlModifier | Qt::AltModifier,
         {},
         kPi / 180},
        {"with Shift 5 degrees",
         100,
         Qt::Key_Right,
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         {},
         kPi / 36},
        {"Left turns back",
         100,
         Qt::Key_Left,
         Qt::ControlModifier | Qt::AltModifier,
         {},
         -kPi / 180},
        {"Option alone does nothing", 100, Qt::Key_Right, Qt::AltModifier, {}, 0},
        {"with Control nothing",
         100,
         Qt::Key_Right,
         Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier,
         {},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *box = addBox(100, 100, 100, 50, Qt::blue);
        view->selectOnly(box);
        // The zoom outlasts a case, so each case sets its own, even when it is 100.
        scroll->setZoomByValue(c.zoom);
        key(c.key, c.mods);
        keyRelease(c.key);
        // A case with neither a move nor a turn has to leave no undo step at all, not an empty
        // one.
        const bool edited = !c.moved.isNull() || c.turned != 0.0;
        EXPECT_NEAR(box->GetNSBoundRect().center().x(), 150 + c.moved.x(), 1e-6);
        EXPECT_NEAR(box->GetNSBoundRect().center().y(), 125 + c.moved.y(), 1e-6);
        EXPECT_NEAR(box->GetAngle(), c.turned, 1e-9);
        EXPECT_EQ(undo().undoCount(), edited ? 1 : 0);
        if (edited) {
            undo().undo();
            EXPECT_EQ(box->GetNSBoundRect(), QRectF(100, 100, 100, 50));
            EXPECT_EQ(box->GetAngle(), 0.0);
        }
        undo().removeAllActions();
        view->componentWillBeRemoved(box);
        document->ftDocument()->DeleteObject(box, 0, false, false);
    }
}

TEST_F(CanvasToolsTest, AHeldArrowKeyIsOneStepAndANewPressAnother)
{
    auto *box = addBox(100, 100, 100, 50, Qt::blue);
    view->selectOnly(box);
    key(Qt::Key_Right, {});
    // The press and nine repeats make ten nudges of one point at 100 percent, which takes x from
    // 100 to 110.
    for (int i = 0; i < 9; ++i) {
        key(Qt::Key_Right, {}, true);
    }
    keyRelease(Qt::Key_Right);
    EXPECT_EQ(box->GetNSBoundRect().x(), 110);
    EXPECT_EQ(undo().undoCount(), 1);
    // The release before this closed the first group, so this press starts a second step.
    key(Qt::Key_Down, {});
    keyRelease(Qt::Key_Down);
    EXPECT_EQ(undo().undoCount(), 2);
    undo().undo();
    undo().undo();
    EXPECT_EQ(box->GetNSBoundRect(), QRectF(100, 100, 100, 50));
    // After two undos, one redo brings back only the first step: x is 110 again, while y stays at
    // 100 without the nudge down.
    undo().redo();
    EXPECT_EQ(box->GetNSBoundRect(), QRectF(110, 100, 100, 50));
}

TEST_F(CanvasToolsTest, GuidesFromTheRulerAndDroppedOutside)
{
    lw::CCRulerView *ruler = scroll->horizontalRuler();
    ASSERT_NE(ruler, nullptr);
    // At the top, so that dragging past the upper edge cannot scroll any further.
    scroll->verticalScrollBar()->setValue(0);
    // Asks the document each time, since guides come and go during the test.
    const auto guides = [&] { return document->ftDocument()->GetLayoutGuidelines(0, false); };
    // Pulls from the middle of the ruler's height to a page point. The target goes through global
    // coordinates, because canvas and ruler each have their own origin.
    const auto pull = [&](QPointF releasePage) {
        const QPoint start(300, ruler->height() / 2);
        const QPoint end = ruler->mapFromGlobal(canvas()->mapToGlobal(pixelOf(releasePage)));
        QTest::mousePress(ruler, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 5; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(start + (end - start) * i / 5),
                             ruler->mapToGlobal(QPointF(start + (end - start) * i / 5)),
                             Qt::NoButton, Qt::LeftButton, {});
            // The moves keep going to the ruler even where the pointer is over the canvas, as Qt
            // sends the mouse to the widget that took the press until the release.
            QApplication::sendEvent(ruler, &move);
        }
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, end);
        undo().closeOpenGroups();
    };

    // Released on the page: a new guide at the pointer, undone by "Create".
    pull({300, 150});
    ASSERT_EQ(guides().size(), 1u);
    lw::CFTLayoutGuideline *guide = guides().front();
    EXPECT_EQ(guide->getGuidelineType(), lw::guidelineHorizontal);
    // A tolerance of one point covers the rounding of the pointer to whole pixels.
    EXPECT_NEAR(guide->getPosition(), 150, 1.0);
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(view->tool(), 0);

    // Released back on the ruler, out of sight: no guide and no step.
    pull({300, -400});
    // The guide of the first pull is still there, so both counts stay at 1 and not at 0.
    EXPECT_EQ(guides().size(), 1u);
    EXPECT_EQ(undo().undoCount(), 1);

    // The existing guide dragged out of sight: deleted as one step; undo brings it back where
    // it stood.
    const double at = guide->getPosition();
    const QPoint from = pixelOf({400, at});
    // A point 20 pixels above the visible area, in the middle of its width, expressed in canvas
    // coordinates.
    const QPoint out = canvas()->mapFromGlobal(
        scroll->viewport()->mapToGlobal(QPoint(scroll->viewport()->width() / 2, -20)));
    // The canvas sees the pointer over the guide before the press, as it would with a real mouse.
    QTest::mouseMove(canvas(), from);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + (out - from) * i / 5),
                         canvas()->mapToGlobal(QPointF(from + (out - from) * i / 5)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &move);
    }
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, out);
    undo().closeOpenGroups();
    EXPECT_TRUE(guides().empty());
    EXPECT_EQ(undo().undoCount(), 2);
    undo().undo();
    ASSERT_EQ(guides().size(), 1u);
    // Goes through the list and the position saved before the drag, so nothing here relies on the
    // old guide pointer surviving its deletion.
    EXPECT_EQ(guides().front()->getPosition(), at);
}

TEST_F(CanvasToolsTest, DoubleClicksOpenTheEditorOfTheObject)
{
    // A text sizes itself to what it holds.
    auto *text = new lw::CFTText(300, 100, 150, 40, nullptr, false);
    text->SetString(lw::CDDString(QStringLiteral("A text to click")));
    document->ftDocument()->AddObject(text, 0, false, false);
    auto *picture = new lw::CFTPicture;
    picture->SetOrigin(100, 250);
    picture->SetSize(80, 80);
    document->ftDocument()->AddObject(picture, 0, false, false);
    // The spy records only signals sent after its creation, so it has to exist before the first
    // double click.
    QSignalSpy editors(canvas(), &lw::CADocView::editorRequested);

    // The middle of the picture, which covers 100 to 180 across and 250 to 330 down.
    lwtest::doubleClick(canvas(), Qt::LeftButton, {}, pixelOf({140, 290}));
    EXPECT_EQ(view->selection(), lw::CFTCoreView::ComponentList{picture});
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors.front().front().toString(), QStringLiteral("openImageEditorDialog"));

    // The place is taken from the text's current bounds, because its size need not be the 150 by
    // 40 given above.
    lwtest::doubleClick(canvas(), Qt::LeftButton, {}, pixelOf(text->GetNSBoundRect().center()));
    EXPECT_EQ(view->selection(), lw::CFTCoreView::ComponentList{text});
    EXPECT_TRUE(text->isEditing());
    // Still the one request from the picture: a text is edited on the canvas itself and asks for
    // no editor.
    EXPECT_EQ(editors.size(), 1);
    // Command-Return ends the editing.
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(text->isEditing());
    undo().removeAllActions();
}

TEST_F(CanvasToolsTest, PinchZoomsFromTheCurrentPercentAndNeverBelowOne)
{
    // The expected percent is start * (1 + magnification): 200 * (1 - 0.5) is 100. The last case
    // gives 100 * (1 - 2) = -100, which has to stop at 1.
    const struct {
        double start;
        double magnification;
        double expected;
    } cases[] = {{100, 0.5, 150}, {200, -0.5, 100}, {100, -2.0, 1}};
    for (const auto &c : cases) {
        scroll->setZoomByValue(c.start);
        // The gesture event is built directly, with two fingers and one position for all three
        // coordinate systems, since the test looks at the zoom alone.
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(),
                                  2, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10),
                                  c.magnification, QPointF());
        QApplication::sendEvent(canvas(), &pinch);
        EXPECT_NEAR(scroll->zoomPercent(), c.expected, 0.01) << c.start << " " << c.magnification;
    }
}

} // namespace

TEST_F(CanvasToolsTest, RotationHandlesOutsideTheCornersShowARotationCursor)
{
    auto *box = addBox(100, 100, 100, 50, Qt::blue);
    // Selects the box by a real click at its centre, away from the corners, so that its handles
    // are in place for the pointer.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, pixelOf({150, 125}));
    ASSERT_EQ(view->selection(), lw::CFTCoreView::ComponentList{box});
    // Each corner has a rotation handle in one of the squares beside its handle (4.5 pixels);
    // the pointer over it shows the rotation cursor of that corner's direction, and a press
    // there turns the box.
    const struct {
        const char *name;
        QPointF corner;
        int cursor;
    } corners[] = {
        {"top left", {100, 100}, 264},
        {"top right", {200, 100}, 258},
        {"bottom right", {200, 150}, 260},
        {"bottom left", {100, 150}, 262},
    };
    for (const auto &c : corners) {
        SCOPED_TRACE(c.name);
        // Looks for the handle on a three by three grid, 5 pixels apart, around the corner. Both
        // loops stop at the first spot that shows the expected cursor, and the variable starts
        // empty for each corner.
        std::optional<QPoint> handle;
        for (int dx = -1; dx <= 1 && !handle; ++dx) {
            for (int dy = -1; dy <= 1 && !handle; ++dy) {
                const QPoint at = pixelOf(c.corner) + QPoint(dx * 5, dy * 5);
                QTest::mouseMove(canvas(), at);
                if (canvas()->currentCursorType() == c.cursor) {
                    handle = at;
                }
            }
        }
        // An ASSERT, because the handle is dereferenced below.
        ASSERT_TRUE(handle.has_value()) << "no rotation cursor beside the corner";
        QTest::mouseMove(canvas(), pixelOf(c.corner));
        EXPECT_TRUE(canvas()->currentCursorType() == 2 || canvas()->currentCursorType() == 3)
            << "the corner itself resizes: " << canvas()->currentCursorType();
        QTest::mouseMove(canvas(), *handle);
        const QPoint centre = pixelOf({150, 125});
        // Turns the handle's offset from the centre by 90 degrees, (x, y) to (-y, x), which is
        // clockwise with y pointing down. At 100 percent a handle 5 pixels up and left of the top
        // left corner has the offset (-55, -30); it becomes (30, -55), a spot above the box.
        const QPoint quarter = centre + QPoint(-(handle->y() - centre.y()), handle->x() - centre.x());
        QTest::mousePress(canvas(), Qt::LeftButton, {}, *handle);
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(canvas(), *handle + (quarter - *handle) * step / 8);
        }
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, quarter);
        // A loose bound: the drag covers about 1.57 radians, and either sign passes.
        EXPECT_GT(std::fabs(box->GetAngle()), 0.5) << "the press on the handle turned the box";
        undo().undo();
        EXPECT_EQ(box->GetAngle(), 0.0);
        undo().removeAllActions();
        // Clicks the restored box again, so that it is selected with its handles in place for the
        // next corner.
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, pixelOf({150, 125}));
    }
}

TEST_F(CanvasToolsTest, ThePointerMovingDiagonallyOutOfACornerMeetsTheRotationCursor)
{
    // One box and one selection serve all four corners, because the loop only moves the pointer
    // and never presses.
    auto *box = addBox(100, 100, 100, 50, Qt::blue);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, pixelOf({150, 125}));
    ASSERT_EQ(view->selection(), lw::CFTCoreView::ComponentList{box});
    // `outward` is one pixel step along each axis away from the box; y grows downwards, so the top
    // corners have -1 there.
    const struct {
        const char *name;
        QPointF corner;
        QPoint outward;
        int cursor;
    } corners[] = {
        {"top left", {100, 100}, {-1, -1}, 264},
        {"top right", {200, 100}, {1, -1}, 258},
        {"bottom right", {200, 150}, {1, 1}, 260},
        {"bottom left", {100, 150}, {-1, 1}, 262},
    };
    for (const auto &c : corners) {
        SCOPED_TRACE(c.name);
        // From just beside the handle to three handles away, along the diagonal.
        for (int d = 4; d <= 12; ++d) {
            // At d = 12 beside the bottom right corner the pointer is 12 pixels to the right and
            // 12 below. Each of the nine spots has to show the cursor, so a gap between the resize
            // handle and the rotation handle would fail here.
            QTest::mouseMove(canvas(), pixelOf(c.corner) + c.outward * d);
            EXPECT_EQ(canvas()->currentCursorType(), c.cursor) << d << " pixels out";
        }
        // Far out the pointer is the arrow again, and on the handle it resizes.
        QTest::mouseMove(canvas(), pixelOf(c.corner) + c.outward * 30);
        // Only rules out this corner's rotation cursor; which other cursor is shown is not
        // checked.
        EXPECT_NE(canvas()->currentCursorType(), c.cursor);
        QTest::mouseMove(canvas(), pixelOf(c.corner));
        EXPECT_TRUE(canvas()->currentCursorType() == 2 || canvas()->currentCursorType() == 3);
    }
}
