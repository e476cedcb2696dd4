// Layout guidelines as undo steps: the Insert menu's centred guides on pages and master pages,
// deleting and locking, the lock of all guides with its menu item, and the end of a guideline
// drag (a new guide dropped off the page leaves no step).
#include "GuidelineCommands.h"
#include "CFTLayoutGuideline.h"
#include "CommandsTestSupport.h"

using namespace lw;
using namespace commandstest;

namespace {

// Drives the guideline commands through menu items, bound window values and the command router,
// then compares the document's guides with the undo stack. Guides are set up on page 0 with the
// undo stack emptied afterwards, so a step counted later comes from the command under test. The
// commands for a single guide act on the one the view holds as its operated guide, which a test
// must set first.
class GuidelineCommandsTest : public CommandsFixture
{
protected:
    GuidelineCommands *guides() const { return window->commandSet<GuidelineCommands>(); }
    // Hands out a reference to the document's list, not a copy, so code that deletes guides while
    // looping has to copy it first.
    const CFTCoreDoc::GuidelineList &pageGuides() const
    {
        return doc()->GetLayoutGuidelines(0, false);
    }
    // A guide on page 0 put there through the commands, with no step left to undo.
    CFTLayoutGuideline *addGuide(double position, bool locked = false)
    {
        auto *guide = new CFTLayoutGuideline(guidelineVertical, position);
        guide->setLock(locked);
        EXPECT_TRUE(guides()->insertLayoutGuideline(guide, 0, false, 0));
        // The insertion's step is ended before the stack is cleared, so that undo counts read by a
        // test start from zero. The returned pointer is the guide now in the document.
        endStep();
        undo().removeAllActions();
        return guide;
    }
    // A command of the canvas's context menu, through the window's chain.
    bool routedEnabled(const QString &selector)
    {
        // A temporary action is enough here, as the selector set on it tells the router which
        // command is meant.
        QAction action;
        setActionSelector(&action, selector);
        return window->router()->validate(&action);
    }
    void route(const QString &selector)
    {
        // Performs without asking whether the command is enabled, so a test checks routedEnabled()
        // beforehand.
        QAction action;
        setActionSelector(&action, selector);
        window->router()->perform(&action);
    }
};

} // namespace

TEST_F(GuidelineCommandsTest, CentredGuidesTurnLayoutElementsOnAndUndoLeavesThemOn)
{
    // Starts with layout elements hidden, so that finding them shown afterwards proves the
    // insertion turned them on.
    guides()->setShowLayoutElements(false);
    choose(QStringLiteral("addCenteredHorizontalLayoutGuideline:"));
    ASSERT_EQ(pageGuides().size(), 1u);
    const CFTLayoutGuideline *guide = pageGuides().front();
    EXPECT_EQ(guide->getGuidelineType(), guidelineHorizontal);
    EXPECT_DOUBLE_EQ(guide->getPosition(), 100.0);
    EXPECT_FALSE(guide->isLocked());
    // The command set, the document and the canvas are checked separately because all three report
    // this setting and must agree.
    EXPECT_TRUE(guides()->isShowLayoutElements());
    EXPECT_TRUE(document->isShowLayoutElements());
    EXPECT_TRUE(window->docView()->isShowLayoutElements());
    undoStep();
    EXPECT_TRUE(pageGuides().empty());
    // Undo takes away the guide alone; showing layout elements is not part of the step.
    EXPECT_TRUE(guides()->isShowLayoutElements());
    redoStep();
    EXPECT_EQ(pageGuides().size(), 1u);

    choose(QStringLiteral("showLayoutElements:"));
    EXPECT_FALSE(guides()->isShowLayoutElements());
    EXPECT_FALSE(document->isShowLayoutElements());
}

TEST_F(GuidelineCommandsTest, InMasterPageModeTheGuideGoesToTheMasterPage)
{
    const int master = doc()->addMasterPageForPage(0);
    ASSERT_GE(master, 0);
    // The master gets a width of its own, so the centre is expected at half of that, 90 for 180,
    // and not at the middle of some other page.
    doc()->setDocumentSizeX(180.0, master, true);
    // The cast is sound only because the index was asserted not to be negative.
    view()->setCurrentMasterPage(unsigned(master));
    view()->setMasterPageMode(true);
    choose(QStringLiteral("addCenteredVerticalLayoutGuideline:"));
    const CFTCoreDoc::GuidelineList &onMaster = doc()->GetLayoutGuidelines(master, true);
    ASSERT_EQ(onMaster.size(), 1u);
    EXPECT_EQ(onMaster.front()->getGuidelineType(), guidelineVertical);
    EXPECT_DOUBLE_EQ(onMaster.front()->getPosition(), doc()->getDocumentSizeX(master, true) / 2.0);
    EXPECT_TRUE(pageGuides().empty());
    // Guides on master pages only: locking all is not applicable.
    EXPECT_TRUE(isKeyValueMarker(window->value(QStringLiteral("lockAllGuidelines"))));
}

TEST_F(GuidelineCommandsTest, LockingAllGivesBackOneFormerValueAndTheItemFollowsTheCount)
{
    // The item's title follows the lock; either one names it.
    QAction *lockItem = boundItem(Strings::cc(QStringLiteral("Lock Guides")));
    if (!lockItem) {
        lockItem = boundItem(Strings::cc(QStringLiteral("Unlock Guides")));
    }
    ASSERT_NE(lockItem, nullptr);
    // There are no guides yet, so there is nothing to lock; the item becomes enabled once two have
    // been added.
    EXPECT_FALSE(lockItem->isEnabled());

    CFTLayoutGuideline *first = addGuide(10, true);
    CFTLayoutGuideline *second = addGuide(20, false);
    // One guide is locked and the other is not, yet the value reads true: a single locked guide is
    // enough here.
    EXPECT_EQ(window->value(QStringLiteral("lockAllGuidelines")), QVariant(true));
    EXPECT_TRUE(lockItem->isEnabled());
    window->setValue(QStringLiteral("lockAllGuidelines"), false);
    EXPECT_FALSE(first->isLocked());
    EXPECT_FALSE(second->isLocked());
    undoStep();
    // Undo restores one value for all guides, not each guide's own. The former value was true, so
    // the second guide ends up locked although it was added unlocked.
    EXPECT_TRUE(first->isLocked());
    EXPECT_TRUE(second->isLocked());
    undo().removeAllActions();
    // Both guides are already locked after the undo, so setting true again changes nothing and
    // must leave no step.
    window->setValue(QStringLiteral("lockAllGuidelines"), true);
    EXPECT_EQ(undo().undoCount(), 0);
}

TEST_F(GuidelineCommandsTest, TheOperatedGuideLocksAndDeletesWithUndo)
{
    CFTLayoutGuideline *guide = addGuide(40);
    // With no operated guide, deleting is disabled and the lock value reads false.
    EXPECT_FALSE(routedEnabled(QStringLiteral("deleteLayoutGuideline:")));
    EXPECT_EQ(window->value(QStringLiteral("lockCurrentGuideline")), QVariant(false));
    view()->setOperLayoutGuideline(guide);
    window->setValue(QStringLiteral("lockCurrentGuideline"), true);
    EXPECT_TRUE(guide->isLocked());
    EXPECT_EQ(window->value(QStringLiteral("lockCurrentGuideline")), QVariant(true));
    undoStep();
    EXPECT_FALSE(guide->isLocked());

    ASSERT_TRUE(routedEnabled(QStringLiteral("deleteLayoutGuideline:")));
    route(QStringLiteral("deleteLayoutGuideline:"));
    EXPECT_TRUE(pageGuides().empty());
    // The view must let go of the deleted guide, or later commands would act on one that is no
    // longer on the page.
    EXPECT_EQ(view()->operLayoutGuideline(), nullptr);
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Delete")));
    undoStep();
    ASSERT_EQ(pageGuides().size(), 1u);
    // Undo brings back the very same object, so pointers to it hold across a delete and its undo.
    EXPECT_EQ(pageGuides().front(), guide);
}

TEST_F(GuidelineCommandsTest, TheEndOfADragMakesTheRightStepOrNone)
{
    // Each row starts from a guide at 80. "Not moved" drops it at 80 again and so expects no step,
    // while a drop at 50 counts as a move.
    const struct {
        const char *name;
        bool created;
        bool onPage;
        double droppedAt;
        int steps;
        const char *stepName;
        bool keptAfterDrop;
        bool keptAfterUndo;
    } cases[] = {
        {"new, dropped off the page", true, false, -30, 0, "", false, false},
        {"new, on the page", true, true, 50, 1, "Create", true, false},
        {"moved on the page", false, true, 50, 1, "Move", true, true},
        {"not moved", false, true, 80, 0, "", true, true},
        {"moved off the page", false, false, -30, 1, "Delete", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Loops over a copy, since deleting changes the list that pageGuides() refers to.
        for (CFTLayoutGuideline *g : CFTCoreDoc::GuidelineList(pageGuides())) {
            doc()->DeleteLayoutGuideline(g, 0, false);
        }
        undo().removeAllActions();
        CFTLayoutGuideline *guide = addGuide(80);
        // Moves the guide directly, as a drag does before it ends, then passes the starting
        // position 80 separately. For a new guide the insertion's own step is already cleared, so
        // the "Create" step has to come from the end of the drag.
        guide->setPosition(c.droppedAt);
        guides()->guidelineDragEnded(guide, 0, false, c.created, 80, c.onPage);
        endStep();
        EXPECT_EQ(undo().undoCount(), c.steps);
        EXPECT_EQ(pageGuides().size(), c.keptAfterDrop ? 1u : 0u);
        if (c.steps == 0) {
            continue;
        }
        EXPECT_EQ(undo().undoActionName(), Strings::cc(QString::fromLatin1(c.stepName)));
        undoStep();
        EXPECT_EQ(pageGuides().size(), c.keptAfterUndo ? 1u : 0u);
        if (c.keptAfterUndo) {
            // Holds for a deletion too: the guide dropped at -30 comes back at 80, where the drag
            // began, not where it was let go.
            EXPECT_DOUBLE_EQ(guide->getPosition(), 80.0);
        }
    }
}
