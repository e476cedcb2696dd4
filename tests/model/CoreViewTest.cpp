// The core view's selection, hit testing and mouse operations, driven by scripted events.

#include "CoreViewTestSupport.h"

#include "CFTBoxField.h"
#include "CFTLayoutGuideline.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"

#include <gtest/gtest.h>

using lw::CFTComponent;
using lw::CFTCoreView;
using lwtest::addBox;
using lwtest::boundsOf;
using lwtest::kCommand;
using lwtest::kShift;
using lwtest::Mouse;
using lwtest::runEvents;

namespace {

class CoreViewTest : public lwtest::CoreViewFixture
{
};

using Selection = std::vector<CFTComponent *>;

// An object that records when its text editing is ended.
class EditedBox : public lw::CFTFilledBasicShape
{
public:
    EditedBox() : CFTFilledBasicShape(0.0, 0.0, 10.0, 10.0, nullptr) {}
    CFTComponent *endEditText() override
    {
        ++endCount;
        return this;
    }
    int endCount = 0;
};

TEST_F(CoreViewTest, CommandClickCyclesThroughAStack)
{
    auto *bottom = addBox(host.doc, 100, 100, 50, 50);
    auto *middle = addBox(host.doc, 100, 100, 50, 50);
    auto *top = addBox(host.doc, 100, 100, 50, 50);

    // Without Command the topmost is picked.
    bool selected = true;
    lw::actionType action = 6;
    EXPECT_EQ(view.PickObject(120, 120, selected, action, 0), top);
    EXPECT_FALSE(selected);
    EXPECT_EQ(action, 6);

    view.selectOnly(top);
    const struct {
        CFTComponent *expected;
    } cycle[] = {{middle}, {bottom}, {top}, {middle}};
    for (const auto &step : cycle) {
        action = 6;
        EXPECT_EQ(view.PickObject(120, 120, selected, action, kCommand), step.expected);
        EXPECT_EQ(action, 7);
        const auto answers =
            runEvents(view, {{Mouse::Down, 120, 120, kCommand}, {Mouse::Up, 120, 120, kCommand}});
        EXPECT_EQ(view.selection(), Selection{step.expected});
        EXPECT_EQ(answers.back(), 0x4 | 0x40);
    }
}

TEST_F(CoreViewTest, SelectAllOrdersByOriginSum)
{
    auto *a = addBox(host.doc, 10, 50, 5, 5); // sum 60
    auto *b = addBox(host.doc, 30, 20, 5, 5); // sum 50
    auto *c = addBox(host.doc, 40, 0, 5, 5);  // sum 40, before d in the list
    auto *d = addBox(host.doc, 0, 40, 5, 5);  // sum 40
    view.select(a);
    view.selectAll();
    EXPECT_EQ(view.selection(), (Selection{c, d, b, a}));
    EXPECT_EQ(view.getSelComponentsWithDocZOrder(), (Selection{a, b, c, d}));
}

TEST_F(CoreViewTest, SelectionChangesAndTheirNotices)
{
    auto *a = addBox(host.doc, 10, 10, 20, 20);
    auto &queue = lw::NotificationQueue::shared();
    queue.flush();
    int notices = 0;
    const auto token = lw::NotificationCenter::shared().addObserver(
        lw::kFTSelectionOfObjectsChanged, nullptr, [&](const lw::Notification &) { ++notices; });

    view.select(nullptr);
    view.deselect(a);
    queue.flush();
    EXPECT_EQ(notices, 0);

    view.select(a);
    view.select(a);
    queue.flush();
    EXPECT_EQ(view.selection(), Selection{a});
    // A burst of changes reaches observers once.
    EXPECT_EQ(notices, 1);

    auto *edited = new EditedBox;
    host.doc.AddObject(edited, 0, false, false);
    view.select(edited);
    view.deselect(edited);
    EXPECT_EQ(edited->endCount, 1);
    EXPECT_FALSE(view.isSelected(edited));
    lw::NotificationCenter::shared().removeObserver(token);
    queue.flush();
}

TEST_F(CoreViewTest, ClicksSelectAndDeselect)
{
    auto *a = addBox(host.doc, 10, 10, 50, 50);
    auto *b = addBox(host.doc, 200, 10, 50, 50);

    struct Case {
        const char *name;
        std::vector<lwtest::MouseEvent> events;
        Selection expected;
        int releaseAnswer;
    };
    const Case cases[] = {
        {"click selects alone", {{Mouse::Down, 30, 30}, {Mouse::Up, 30, 30}}, {a}, 0x44},
        {"shift-click adds",
         {{Mouse::Down, 30, 30},
          {Mouse::Up, 30, 30},
          {Mouse::Down, 220, 30, kShift},
          {Mouse::Up, 220, 30, kShift}},
         {a, b},
         0x44},
        {"click on one of two leaves it alone",
         {{Mouse::Down, 30, 30, kShift},
          {Mouse::Up, 30, 30, kShift},
          {Mouse::Down, 220, 30, kShift},
          {Mouse::Up, 220, 30, kShift},
          {Mouse::Down, 220, 30},
          {Mouse::Up, 220, 30}},
         {b},
         0x44},
        {"shift-click on a selected object deselects it",
         {{Mouse::Down, 30, 30},
          {Mouse::Up, 30, 30},
          {Mouse::Down, 30, 30, kShift},
          {Mouse::Up, 30, 30, kShift}},
         {},
         0x44},
        {"click on empty space deselects",
         {{Mouse::Down, 30, 30},
          {Mouse::Up, 30, 30},
          {Mouse::Down, 400, 300},
          {Mouse::Up, 400, 300}},
         {},
         0x44},
        {"click on a handle deselects at the release",
         {{Mouse::Down, 30, 30}, {Mouse::Up, 30, 30}, {Mouse::Down, 60, 60}, {Mouse::Up, 60, 60}},
         {},
         0x44},
    };
    for (const Case &c : cases) {
        view.deselectAll();
        const auto answers = runEvents(view, c.events);
        EXPECT_EQ(view.selection(), c.expected) << c.name;
        EXPECT_EQ(answers.back(), c.releaseAnswer) << c.name;
    }
}

TEST_F(CoreViewTest, DraggingMovesTheWholeSelection)
{
    auto *a = addBox(host.doc, 100, 100, 50, 50);
    auto *b = addBox(host.doc, 300, 100, 50, 50);
    view.select(a);
    view.select(b);
    const auto answers = runEvents(view, {{Mouse::Down, 120, 120, kCommand},
                                          {Mouse::Drag, 130, 125, kCommand},
                                          {Mouse::Drag, 140, 140, kCommand},
                                          {Mouse::Up, 140, 140, kCommand}});
    EXPECT_EQ(answers, (std::vector<int>{0, 0x1, 0x1, 0x41}));
    EXPECT_EQ(boundsOf(a), QRectF(120, 120, 50, 50));
    EXPECT_EQ(boundsOf(b), QRectF(320, 120, 50, 50));
    EXPECT_EQ(view.operMode(), 7);
    EXPECT_EQ(view.selection(), (Selection{a, b}));
}

TEST_F(CoreViewTest, RectangleToolSequence)
{
    view.setTool(2);
    EXPECT_EQ(view.MouseLDown(100, 100, 0), 0);
    EXPECT_EQ(view.operMode(), 1);
    const int step = view.MouseMove(60, 130, 0);
    EXPECT_EQ(step & 0x5, 0x5);
    ASSERT_EQ(host.doc.GetComponents(0, false, false).size(), 1u);
    CFTComponent *shape = host.doc.GetComponents(0, false, false).front();
    EXPECT_EQ(shape, view.operObject());
    EXPECT_EQ(shape->getClassID(), lw::kClassIDFilledBasicShape);
    EXPECT_EQ(shape->getType(), 1);
    EXPECT_EQ(view.operHandle(), 15);
    EXPECT_EQ(view.operMode(), 5);
    // Made at (60, 100) 1 by 1, its corner (61, 101) dragged by (-1, 29) in the same step.
    EXPECT_EQ(boundsOf(shape), QRectF(60, 100, 0, 30));
    EXPECT_TRUE(view.selection().empty());

    EXPECT_EQ(view.MouseUp(60, 130, 0), 0x2 | 0x40);
    EXPECT_EQ(view.selection(), Selection{shape});
    EXPECT_EQ(view.tool(), 0);
}

TEST_F(CoreViewTest, LineToolStartsAtOneByOneAndBoundToolsStay)
{
    view.setTool(3);
    view.bindSelectedToolMode();
    runEvents(view, {{Mouse::Down, 100, 100}, {Mouse::Drag, 120, 140}});
    CFTComponent *line = view.operObject();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getType(), 38);
    EXPECT_EQ(boundsOf(line), QRectF(100, 100, 1, 1));
    runEvents(view, {{Mouse::Drag, 130, 150}, {Mouse::Up, 130, 150}});
    EXPECT_EQ(boundsOf(line), QRectF(100, 100, 11, 11));
    EXPECT_EQ(view.tool(), 3);
}

TEST_F(CoreViewTest, GuidelineToolPlacesAGuidelineThatFollowsThePointer)
{
    view.setTool(9);
    const auto answers = runEvents(view, {{Mouse::Down, 100, 100},
                                          {Mouse::Drag, 100, 110},
                                          {Mouse::Drag, 100, 115},
                                          {Mouse::Up, 100, 115}});
    const auto guidelines = host.doc.GetLayoutGuidelines(0, false);
    ASSERT_EQ(guidelines.size(), 1u);
    EXPECT_EQ(guidelines.front()->getGuidelineType(), lw::guidelineHorizontal);
    EXPECT_EQ(guidelines.front()->getPosition(), 115.0);
    EXPECT_TRUE(host.showLayoutElements);
    EXPECT_EQ(answers.back(), 0x2 | 0x40);
    EXPECT_EQ(view.operMode(), 0);
    EXPECT_EQ(view.operLayoutGuideline(), guidelines.front());

    // Pressing it and dragging moves it; a locked one stays.
    runEvents(view, {{Mouse::Down, 300, 116}, {Mouse::Drag, 300, 130}});
    EXPECT_EQ(view.operMode(), 12);
    EXPECT_EQ(view.MouseUp(300, 130, 0), 0x10000 | 0x40);
    EXPECT_EQ(guidelines.front()->getPosition(), 129.0);
    guidelines.front()->setLock(true);
    const auto locked =
        runEvents(view, {{Mouse::Down, 300, 129}, {Mouse::Drag, 300, 160}, {Mouse::Up, 300, 160}});
    EXPECT_EQ(guidelines.front()->getPosition(), 129.0);
    EXPECT_EQ(locked.back(), 0x40); // mode 4 then a rubber band

    // With layout elements hidden a press does not pick it.
    host.showLayoutElements = false;
    bool selected = false;
    lw::actionType action = 6;
    EXPECT_EQ(view.PickLayoutGuideline(300, 129, selected, action, 0), nullptr);
}

TEST_F(CoreViewTest, MultipleSelectionHandles)
{
    auto *a = addBox(host.doc, 100, 100, 100, 50);
    auto *b = addBox(host.doc, 250, 100, 100, 50);
    view.select(a);
    view.select(b);
    // Selection rectangle (100, 100, 250, 50); bottom right corner at (350, 150).
    int handle = 0;
    EXPECT_EQ(view.PickDot(350, 150, &handle), nullptr);
    EXPECT_EQ(handle, 15);

    // The first selected object answers wherever the point lies while a handle is pressed.
    EXPECT_EQ(view.MouseLDown(350, 150, kCommand), 0);
    EXPECT_EQ(view.operMode(), 3);
    EXPECT_EQ(view.operObject(), a);

    // A corner drag keeps the rectangle's proportions (5 : 1).
    view.MouseMove(400, 150, kCommand);
    view.MouseUp(400, 150, kCommand);
    EXPECT_EQ(view.operRect(), QRectF(100, 100, 300, 60));
    EXPECT_DOUBLE_EQ(a->GetSizeX(), 120.0);
    EXPECT_DOUBLE_EQ(a->GetSizeY(), 60.0);
    EXPECT_DOUBLE_EQ(b->GetOriginX(), 280.0);

    // With Shift the corner moves freely; a side handle is never proportional.
    runEvents(view, {{Mouse::Down, 400, 160, kCommand | kShift},
                     {Mouse::Drag, 420, 200, kCommand | kShift},
                     {Mouse::Up, 420, 200, kCommand | kShift}});
    EXPECT_EQ(view.operRect(), QRectF(100, 100, 320, 100));
    runEvents(view, {{Mouse::Down, 420, 150, kCommand},
                     {Mouse::Drag, 440, 150, kCommand},
                     {Mouse::Up, 440, 150, kCommand}});
    EXPECT_EQ(view.operRect(), QRectF(100, 100, 340, 100));
}

TEST_F(CoreViewTest, RubberBandSelects)
{
    auto *a = addBox(host.doc, 100, 100, 20, 20);
    auto *b = addBox(host.doc, 200, 100, 20, 20);
    addBox(host.doc, 300, 300, 20, 20);
    const auto answers = runEvents(view, {{Mouse::Down, 90, 90},
                                          {Mouse::Drag, 150, 150},
                                          {Mouse::Drag, 250, 150},
                                          {Mouse::Drag, 150, 150},
                                          {Mouse::Up, 150, 150}});
    EXPECT_EQ(answers, (std::vector<int>{0, 0x4, 0x4, 0x4, 0x40}));
    EXPECT_EQ(view.selection(), Selection{a});
    EXPECT_EQ(view.operMode(), 0);
    EXPECT_GT(host.redraws, 0);
    (void)b;
}

TEST_F(CoreViewTest, RightPress)
{
    auto *a = addBox(host.doc, 100, 100, 20, 20);
    auto *b = addBox(host.doc, 200, 100, 20, 20);
    view.select(a);
    view.select(b);
    EXPECT_EQ(view.MouseRDown(110, 110, 0), 0); // a selected object keeps the selection
    EXPECT_EQ(view.selection(), (Selection{a, b}));
    EXPECT_EQ(view.MouseRDown(150, 110, 0), 0); // empty space inside the selection's bounds
    EXPECT_EQ(view.selection(), (Selection{a, b}));
    EXPECT_EQ(view.MouseRDown(150, 300, 0), 0x4); // outside deselects
    EXPECT_TRUE(view.selection().empty());
    EXPECT_EQ(view.MouseRDown(210, 110, 0), 0x4);
    EXPECT_EQ(view.selection(), Selection{b});
}

TEST_F(CoreViewTest, HighlightingAndHandlesOfUnselectedObjects)
{
    auto *a = addBox(host.doc, 100, 100, 20, 20);
    bool selected = false;
    // The base shape does not highlight; a handle of an unselected object highlights nothing.
    EXPECT_EQ(view.HighlightedObject(110, 110, selected), nullptr);
    EXPECT_EQ(view.HighlightedObject(120, 120, selected), nullptr);
    EXPECT_FALSE(view.UpdateHighlightedObject(110, 110));
    // A handle of an unselected object is no handle for the press.
    int handle = -1;
    EXPECT_EQ(view.PickDot(120, 120, &handle), nullptr);
    view.select(a);
    EXPECT_EQ(view.PickDot(120, 120, &handle), a);
    EXPECT_EQ(handle, 15);
}

TEST_F(CoreViewTest, EditedLayerAndCurrentList)
{
    auto *front = addBox(host.doc, 10, 10, 10, 10);
    auto *back = addBox(host.doc, 10, 10, 10, 10, true);
    EXPECT_EQ(view.GetCurrentComponents(), Selection{front});
    view.setBackgroundMode(true);
    EXPECT_EQ(view.GetCurrentComponents(), Selection{back});
    EXPECT_EQ(view.GetSelectedDocumentComponents(false), Selection{front});
    view.setCurrentPage(7);
    EXPECT_TRUE(view.GetCurrentComponents().empty());
    view.setCurrentPage(0);
    EXPECT_EQ(view.GetObjectsBound(), QRectF(10, 10, 10, 10));
    EXPECT_DOUBLE_EQ(view.getDocumentSizeX(), 600.0);
    EXPECT_DOUBLE_EQ(view.getDocumentSizeY(), 400.0);
}

} // namespace
