// The arrange commands on a shown window: alignment and distribution through the bound keys
// with their availability, centring on the page, z order, the other layer, grouping and quarter
// turns, each one undo step that gives back the exact geometry and z order.
#include "ArrangeCommands.h"
#include "CFTGroup.h"
#include "CommandsTestSupport.h"

#include <numbers>

using namespace lw;
using namespace commandstest;

namespace {

// Geometry snapshot of one component. The defaulted operator== compares the doubles exactly, so a
// test that checks undo with it demands the stored values back, not values recomputed to within
// rounding.
struct Frame {
    double x, y, w, h, angle;
    friend bool operator==(const Frame &, const Frame &) = default;
};

Frame frameOf(const CFTComponent *c)
{
    return {c->GetOriginX(), c->GetOriginY(), c->GetSizeX(), c->GetSizeY(), c->GetAngle()};
}

// Keeps the order of the list it is given, so two snapshots compare equal only when taken over the
// same objects in the same order.
std::vector<Frame> framesOf(const List &objects)
{
    std::vector<Frame> frames;
    for (const CFTComponent *c : objects) {
        frames.push_back(frameOf(c));
    }
    return frames;
}

// Reads a side of the drawn rectangle, which for a turned object differs from its origin and size.
// The selector runs left, right, top, bottom, while GetDrawRect fills left, top, right, bottom; a
// value other than 0, 1 or 2 yields the bottom.
double edge(const CFTComponent *c, int which)
{
    double l = 0, t = 0, r = 0, b = 0;
    c->GetDrawRect(&l, &t, &r, &b, false, false);
    return which == 0 ? l : which == 1 ? r : which == 2 ? t : b;
}

class ArrangeCommandsTest : public CommandsFixture
{
protected:
    ArrangeCommands *arrange() const { return window->commandSet<ArrangeCommands>(); }
    // Triggers a command the way a bound control does, by setting its key to true on the window,
    // so the tests go through the key binding and not through ArrangeCommands directly.
    void run(const char *key) { window->setValue(QString::fromLatin1(key), true); }
    bool available(const char *key) const
    {
        // Availability is read from the same key that runs the command: a marker in place of an
        // ordinary value counts as unavailable.
        return !isKeyValueMarker(window->value(QString::fromLatin1(key)));
    }
};

} // namespace

TEST_F(ArrangeCommandsTest, AlignEdgesAndCentresAsOneStepThatUndoesExactly)
{
    // Edge alignment goes to the outermost side among the three boxes: right sides 30, 80 and 40
    // give 80, bottoms 25, 70 and 30 give 70. The centre rows carry a dummy 0, since their targets
    // are checked separately below.
    const struct {
        const char *key;
        int edge; // 0 left, 1 right, 2 top, 3 bottom; -1 horizontal centres, -2 vertical
        double expected;
    } cases[] = {
        {"alignComponentsLeft", 0, 10},
        {"alignComponentsRight", 1, 80},
        {"alignComponentsTop", 2, 5},
        {"alignComponentsBottom", 3, 70},
        {"alignComponentsCenterHorizontally", -1, 0},
        {"alignComponentsCenterVertically", -2, 0},
    };
    const List boxes{box(10, 5, 20, 20), box(50, 40, 30, 30), box(30, 20, 10, 10)};
    selectOnly(boxes);
    const std::vector<Frame> before = framesOf(boxes);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(available(c.key));
        run(c.key);
        EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Align Objects")));
        for (const CFTComponent *b : boxes) {
            if (c.edge >= 0) {
                EXPECT_DOUBLE_EQ(edge(b, c.edge), c.expected);
            }
        }
        // The reference is halved pairwise in selection order, not averaged over all boxes: (15 +
        // 55) / 2 = 35, then (35 + 25) / 2 = 30, where a plain mean would be about 31.67.
        // Selecting the same boxes in another order can therefore change the result.
        if (c.edge == -1) {
            // Centres 15, 55, 25 in selection order: reference 15, 35, 30.
            for (const CFTComponent *b : boxes) {
                EXPECT_DOUBLE_EQ(b->GetOriginY() + b->GetSizeY() / 2.0, 30.0);
            }
        } else if (c.edge == -2) {
            // Centres 20, 65, 35: reference 20, 42.5, 38.75.
            for (const CFTComponent *b : boxes) {
                EXPECT_DOUBLE_EQ(b->GetOriginX() + b->GetSizeX() / 2.0, 38.75);
            }
        }
        // Each case must end on the starting geometry, because the next one computes its expected
        // values from the same boxes.
        undoStep();
        EXPECT_EQ(framesOf(boxes), before);
    }
}

TEST_F(ArrangeCommandsTest, ATurnedObjectAlignsByItsTurnedBox)
{
    CFTComponent *turned = box(100, 100, 40, 20);
    turned->SetAngle(std::numbers::pi / 2.0); // a 20 wide, 40 high box about (120, 110)
    CFTComponent *plain = box(50, 0, 10, 10);
    selectOnly({turned, plain});
    run("alignComponentsLeft");
    // The turned box starts with its drawn left side at 110, not at its origin of 100. Aligning by
    // origin would put the drawn side at 60 and fail here.
    EXPECT_NEAR(edge(turned, 0), 50.0, 1e-9);
    EXPECT_NEAR(edge(plain, 0), 50.0, 1e-9);
}

TEST_F(ArrangeCommandsTest, AvailabilityFollowsTheSelectionAndDisablesTheMenuItems)
{
    const List boxes{box(0, 0, 10, 10), box(100, 0, 10, 10), box(50, 0, 20, 10)};
    // Aligning and grouping need two objects, distributing needs three, and centring on the page
    // or turning needs one. Ungrouping stays unavailable in each row because plain boxes are
    // selected; the grouping test covers the available case.
    const struct {
        std::size_t selected;
        bool align, centreOnPage, distribute, group, ungroup, rotate;
    } cases[] = {
        {0, false, false, false, false, false, false},
        {1, false, true, false, false, false, true},
        {2, true, true, false, true, false, true},
        {3, true, true, true, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        selectOnly(List(boxes.begin(), boxes.begin() + std::ptrdiff_t(c.selected)));
        // Announces the new selection before the menu items are read, since their enabled state is
        // checked along with the key values.
        window->docView()->selectionChanged();
        EXPECT_EQ(available("alignComponentsLeft"), c.align);
        EXPECT_EQ(available("alignComponentsCenterVertically"), c.align);
        EXPECT_EQ(available("alignComponentsToHDocumentCenter"), c.centreOnPage);
        EXPECT_EQ(available("distributeComponentsSpacingHorizontally"), c.distribute);
        EXPECT_EQ(available("groupSelectedComponents"), c.group);
        EXPECT_EQ(available("ungroupSelectedGroups"), c.ungroup);
        EXPECT_EQ(available("rotateSelectedRightBy90"), c.rotate);
        QAction *left = boundItem(Strings::cc(QStringLiteral("Left Edges")));
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->isEnabled(), c.align);
        QAction *spacing = boundItem(Strings::cc(QStringLiteral("Spacing Horizontally")));
        ASSERT_NE(spacing, nullptr);
        EXPECT_EQ(spacing->isEnabled(), c.distribute);
    }
    // Two selected: distributing is not available and changes nothing.
    selectOnly({boxes[0], boxes[2]});
    // Empties the undo history so that the count of 0 below speaks for this command alone.
    undo().removeAllActions();
    run("distributeComponentsSpacingHorizontally");
    EXPECT_EQ(undo().undoCount(), 0);
    EXPECT_DOUBLE_EQ(boxes[2]->GetOriginX(), 50.0);
}

TEST_F(ArrangeCommandsTest, DistributeAndCentreOnThePage)
{
    const List boxes{box(0, 0, 10, 10), box(100, 0, 10, 10), box(50, 0, 20, 10)};
    selectOnly(boxes);
    run("distributeComponentsSpacingHorizontally");
    // The outer boxes stay put: the span of 110 less the widths 10 + 20 + 10 leaves 70, so two
    // gaps of 35 put the middle box at 10 + 35 = 45.
    EXPECT_DOUBLE_EQ(boxes[2]->GetOriginX(), 45.0);
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Move")));
    undoStep();
    // Centres at 5 and 105 put the middle one at 55, which is again an origin of 45. Without the
    // undo before this, the box would already be there and the check would prove nothing.
    run("distributeComponentsCenterHorizontally");
    EXPECT_DOUBLE_EQ(boxes[2]->GetOriginX() + 10.0, 55.0);
    undoStep();
    EXPECT_DOUBLE_EQ(boxes[2]->GetOriginX(), 50.0);

    ASSERT_DOUBLE_EQ(view()->getDocumentSizeX(), 300.0);
    CFTComponent *single = box(20, 30, 60, 40);
    selectOnly({single});
    run("alignComponentsToHDocumentCenter");
    // (300 - 60) / 2 = 120, and the vertical origin must stay at 30 until the second command moves
    // it.
    EXPECT_DOUBLE_EQ(single->GetOriginX(), 120.0);
    EXPECT_DOUBLE_EQ(single->GetOriginY(), 30.0);
    run("alignComponentsToVDocumentCenter");
    EXPECT_DOUBLE_EQ(single->GetOriginY(), 80.0);
}

TEST_F(ArrangeCommandsTest, ZOrderCommandsUndoToTheExactFormerOrder)
{
    // Each order lists box indices from back to front. Moving index 1 one step forward swaps it
    // with 2, while bringing it to the front also passes 3.
    const struct {
        const char *selector;
        const char *name;
        int picked;
        std::vector<int> order;
    } cases[] = {
        {"selectedStepFront:", "Bring Forward", 1, {0, 2, 1, 3}},
        {"selectedStepBack:", "Send Backward", 2, {0, 2, 1, 3}},
        {"selectedOrderFront:", "Bring to Front", 1, {0, 2, 3, 1}},
        {"selectedOrderBack:", "Send to Back", 2, {2, 0, 1, 3}},
    };
    // Braced initialisers are evaluated left to right, so the boxes are created in index order and
    // boxes[0] ends up at the back.
    const List boxes{box(0, 0, 5, 5), box(10, 0, 5, 5), box(20, 0, 5, 5), box(30, 0, 5, 5)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selector);
        selectOnly({boxes[std::size_t(c.picked)]});
        ASSERT_TRUE(enabled(QString::fromLatin1(c.selector)));
        choose(QString::fromLatin1(c.selector));
        List expected;
        for (int i : c.order) {
            expected.push_back(boxes[std::size_t(i)]);
        }
        EXPECT_EQ(list(), expected);
        EXPECT_EQ(stepName(), Strings::cc(QString::fromLatin1(c.name)));
        undoStep();
        EXPECT_EQ(list(), boxes);
    }
    // The front-most brought forward: no change, nothing to undo.
    undo().removeAllActions();
    // Called directly to see the return value: false reports that nothing changed, and no undo
    // step may be recorded.
    EXPECT_FALSE(arrange()->stepToFront(boxes[3], objects()->currentPlace()));
    EXPECT_EQ(list(), boxes);
    EXPECT_EQ(undo().undoCount(), 0);
}

TEST_F(ArrangeCommandsTest, OtherLayerKeepsTheOrderInFrontOfWhatIsThere)
{
    CFTComponent *existing = box(0, 0, 5, 5, true);
    const List boxes{box(0, 0, 5, 5), box(10, 0, 5, 5), box(20, 0, 5, 5)};
    // Selected in reverse on purpose: the moved objects must arrive in their z order, 0 before 2,
    // and not in selection order.
    selectOnly({boxes[2], boxes[0]});
    QAction *item = this->item(QStringLiteral("sendToOtherLayer:"));
    ASSERT_TRUE(window->router()->validate(item));
    EXPECT_EQ(item->text(), Strings::cc(QStringLiteral("Move to Background")));
    item->trigger();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(list(true), (List{existing, boxes[0], boxes[2]}));
    EXPECT_EQ(list(), List{boxes[1]});
    EXPECT_TRUE(view()->selection().empty());
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Move to Background")));
    undoStep();
    EXPECT_EQ(list(), boxes);
    EXPECT_EQ(list(true), List{existing});
    redoStep();
    EXPECT_EQ(list(true), (List{existing, boxes[0], boxes[2]}));
}

TEST_F(ArrangeCommandsTest, GroupingTakesTheFrontMostPlaceAndUngroupingGivesItBack)
{
    const List boxes{box(0, 0, 5, 5), box(10, 0, 5, 5), box(20, 0, 5, 5), box(30, 0, 5, 5),
                     box(40, 0, 5, 5)};
    selectOnly({boxes[3], boxes[0], boxes[2]});
    run("groupSelectedComponents");
    ASSERT_EQ(list().size(), 3u);
    auto *group = dynamic_cast<CFTGroup *>(list()[1]);
    ASSERT_NE(group, nullptr);
    // The group takes the place of boxes[3], its front-most member, so it lies between boxes[1]
    // and boxes[4]. Its members are kept in z order although 3 was selected first.
    EXPECT_EQ(list(), (List{boxes[1], group, boxes[4]}));
    EXPECT_EQ(group->getComponents(), (List{boxes[0], boxes[2], boxes[3]}));
    EXPECT_EQ(view()->selection(), List{group});
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Group")));
    EXPECT_TRUE(available("ungroupSelectedGroups"));

    run("ungroupSelectedGroups");
    // Ungrouping puts the members where the group was, so boxes[1] is now behind boxes[0]. Only
    // undoing the grouping itself restores the original order.
    EXPECT_EQ(list(), (List{boxes[1], boxes[0], boxes[2], boxes[3], boxes[4]}));
    EXPECT_EQ(view()->selection(), (List{boxes[0], boxes[2], boxes[3]}));
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Ungroup")));
    undoStep();
    // Compares the same pointer as before, so undo has to reinstate the very group object, which
    // must outlive the ungrouping.
    EXPECT_EQ(list(), (List{boxes[1], group, boxes[4]}));
    EXPECT_EQ(group->getComponents(), (List{boxes[0], boxes[2], boxes[3]}));
    undoStep();
    EXPECT_EQ(list(), boxes);
    redoStep();
    EXPECT_EQ(list(), (List{boxes[1], group, boxes[4]}));
    // Each object lives in exactly one place: none of the members is left in the list.
    for (CFTComponent *member : group->getComponents()) {
        EXPECT_FALSE(doc()->isAutoreleased(member));
    }
}

TEST_F(ArrangeCommandsTest, QuarterTurnsUndoToTheExactGeometry)
{
    // Fractional sizes make rounding show: turning back by the opposite angle could miss the old
    // values, and the exact comparison would catch it.
    const List boxes{box(10.3, 20.7, 40.1, 13.9), box(70.2, 5.5, 12.25, 30.0)};
    selectOnly(boxes);
    run("groupSelectedComponents");
    CFTComponent *group = list().back();
    // A new group settles its members (to rounding) the first time its frame is read.
    (void)group->GetOriginX();
    CFTComponent *loose = box(150.1, 90.2, 33.3, 11.1);
    const List all{boxes[0], boxes[1], loose};
    // Taken after the group has settled, and over the members instead of the group, so undo is
    // checked on each member's own geometry.
    const std::vector<Frame> before = framesOf(all);
    for (const char *key : {"rotateSelectedRightBy90", "rotateSelectedLeftBy90"}) {
        SCOPED_TRACE(key);
        selectOnly({group, loose});
        run(key);
        EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Rotate")));
        EXPECT_NE(framesOf(all), before);
        // The absolute value lets one check serve both directions of turn.
        EXPECT_NEAR(std::abs(loose->GetAngle()), std::numbers::pi / 2.0, 1e-9);
        undoStep();
        EXPECT_EQ(framesOf(all), before);
        // A second round trip shows that redo leaves the saved geometry intact for the next undo.
        redoStep();
        undoStep();
        EXPECT_EQ(framesOf(all), before);
    }
    // A turn by zero reports false, as no change.
    EXPECT_FALSE(arrange()->turnOn(0.0, all, QPointF()));
}
