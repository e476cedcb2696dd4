// The window's page and master-page commands: the current side and the selected pages with
// their notices, adding, moving and deleting pages as undo steps (a deleted page comes back
// with everything it carried), the page size, background mode, master pages assigned,
// removed and restored, page comments, and the master's objects drawn under the page's own.
#include "PageCommands.h"
#include "CCDocScrollView.h"
#include "CDDColor.h"
#include "CFTLayoutGuideline.h"
#include "CommandsTestSupport.h"
#include "FirstSecondSideButton.h"
#include "NotificationQueue.h"
#include "UserDefaults.h"

#include <QSignalSpy>

#include <cmath>

using namespace lw;
using namespace commandstest;

namespace {

// Fixture for tests that drive PageCommands through a whole window. Notices such as
// currentPageChanges wait in the shared NotificationQueue, so a test sets up its pages, creates
// its spies, acts and then calls flush() before counting. pagesChanges is different: the tests
// count it without a flush. Pages are recognised by their comments and objects by their pointers,
// which lets a test tell a restored page from a fresh one.
class PageCommandsTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Comes after the base set-up so that notices queued while the window was being built are
        // delivered now and not counted by a spy that a test creates later.
        NotificationQueue::shared().flush();
    }

    PageCommands *pages() const { return window->commandSet<PageCommands>(); }

    // Gives the document `count` pages, each named by its comment "p0", "p1", ...
    void makePages(int count)
    {
        // The loop adds pages but removes none, so a document that already has more than `count`
        // keeps the rest with the comments they had.
        while (int(doc()->getSidesCount(false)) < count) {
            doc()->addPage(2, 0, -1);
        }
        for (int page = 0; page < count; ++page) {
            // The comment is written straight to the side and not through setCommentOfPage(), so
            // naming the pages adds no undo step and leaves the document unedited. Tests that
            // count steps or check isDocumentEdited() depend on this.
            doc()->getPage(unsigned(page), false)->setComment(QStringLiteral("p%1").arg(page));
        }
        flush();
    }
    // Reads the page order back from the comments. A page inserted by a command has no comment and
    // appears as an empty string.
    QStringList order() const
    {
        QStringList names;
        for (unsigned page = 0; page < doc()->getSidesCount(false); ++page) {
            names << doc()->getPage(page, false)->getComment().getData();
        }
        return names;
    }
    // The shape belongs to no document yet; the caller passes it to AddObject(). Fill channels are
    // floats from 0 to 1, with the last one, 1.0f, making the colour opaque so that overlaps show
    // one colour and no mixture.
    lw::CFTFilledBasicShape *colouredBox(QRectF r, const QColor &color)
    {
        auto *shape =
            new CFTFilledBasicShape(r.x(), r.y(), r.width(), r.height(), &doc()->mDefComponentBox);
        shape->setType(1);
        shape->SetFilled(true);
        const CDDColor fill(float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f);
        shape->SetFillColor(&fill);
        return shape;
    }
    // Each box is 20 by 20 at y 10, and x alone varies. The pointer is returned so that a test can
    // check after an undo that the very same object is back in its place.
    lw::CFTFilledBasicShape *boxOn(int side, bool background, bool master, double x = 10.0)
    {
        auto *shape = new CFTFilledBasicShape(x, 10.0, 20.0, 20.0, &doc()->mDefComponentBox);
        doc()->AddObject(shape, side, background, master);
        return shape;
    }
    static void flush() { NotificationQueue::shared().flush(); }
    // A command of the navigator's menus, through the window's chain.
    bool routedEnabled(const QString &selector)
    {
        // A bare action carrying nothing but a selector is enough for the router to find the
        // command and say whether it is enabled, so no real menu has to be searched.
        QAction action;
        setActionSelector(&action, selector);
        return window->router()->validate(&action);
    }
    void route(const QString &selector)
    {
        QAction action;
        setActionSelector(&action, selector);
        // A failed ASSERT leaves this helper and not the test that called it: the command is then
        // not performed, the failure is recorded, and the test runs on with its state unchanged.
        ASSERT_TRUE(window->router()->validate(&action)) << selector.toStdString();
        window->router()->perform(&action);
    }
};

} // namespace

TEST_F(PageCommandsTest, CurrentSideAndSelectionFollowTheirRules)
{
    makePages(4);
    QSignalSpy current(pages(), &PageCommands::currentPageChanges);
    QSignalSpy selection(pages(), &PageCommands::listOfSelectedPagesChanges);
    EXPECT_EQ(pages()->currentSide(), 0);
    EXPECT_EQ(pages()->selectedPages(), QSet<int>{0});

    // The side on show and a number past the end change nothing and tell nobody.
    pages()->setCurrentSide(0);
    // Four pages are numbered 0 to 3, so 4 is the first number outside the range.
    pages()->setCurrentSide(4);
    flush();
    EXPECT_EQ(pages()->currentSide(), 0);
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(selection.count(), 0);

    // Several changes in one pass reach observers once.
    pages()->setCurrentSide(2);
    pages()->selectPageWithNumber(0);
    pages()->selectPageWithNumber(3);
    EXPECT_EQ(current.count(), 0) << "queued, not posted at once";
    flush();
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(view()->currentPage(), 2u);
    EXPECT_EQ(pages()->sortedArrayOfSelectedPages(), (QList<int>{0, 2, 3}));

    pages()->unselectPageWithNumber(2); // the current side stays selected
    pages()->unselectPageWithNumber(3);
    EXPECT_EQ(pages()->sortedArrayOfSelectedPages(), (QList<int>{0, 2}));
    // The selection is not allowed to become empty: clearing it falls back to the current side,
    // here 2.
    pages()->setSelectedPages({});
    EXPECT_EQ(pages()->selectedPages(), QSet<int>{2});

    // The current side decides the parity: with side 2 on show the even numbers are taken, 0 and 2
    // of the four.
    pages()->selectAllOddOrEvenPages();
    EXPECT_EQ(pages()->sortedArrayOfSelectedPages(), (QList<int>{0, 2}));
    pages()->selectAllPages();
    EXPECT_EQ(pages()->sortedArrayOfSelectedPages(), (QList<int>{0, 1, 2, 3}));

    // Navigation stops at the ends.
    pages()->goLastPage();
    // Already on page 3 of 0 to 3, so this does nothing. Going to the last page also replaced the
    // selection of all four pages by that page alone.
    pages()->goNextPage();
    EXPECT_EQ(pages()->currentSide(), 3);
    EXPECT_EQ(pages()->selectedPages(), QSet<int>{3});
    pages()->goFirstPage();
    pages()->goPrevPage();
    EXPECT_EQ(pages()->currentSide(), 0);
}

TEST_F(PageCommandsTest, MovingPagesIsOneStepNamedMovePage)
{
    makePages(5);
    QSignalSpy changed(pages(), &PageCommands::pagesChanges);
    // The count below is taken without flush(), which is how the test shows that this notice does
    // not wait in the queue as currentPageChanges does.
    pages()->movePages({1, 3}, 0);
    EXPECT_EQ(order(), (QStringList{"p1", "p3", "p0", "p2", "p4"}));
    EXPECT_GT(changed.count(), 0) << "posted before the command returns";
    EXPECT_EQ(stepName(), QStringLiteral("Move Page"));
    EXPECT_EQ(undo().undoCount(), 1);
    undoStep();
    EXPECT_EQ(order(), (QStringList{"p0", "p1", "p2", "p3", "p4"}));
    redoStep();
    EXPECT_EQ(order(), (QStringList{"p1", "p3", "p0", "p2", "p4"}));

    // To the end, and a single page one place on.
    undoStep();
    // The destination is counted among the pages left after the moved ones are taken out. Without
    // p0 and p2 the rest is p1, p3, p4, so 3 is the end. Counted in the old order, 3 would mean
    // before p3 and give p1, p0, p2, p3, p4.
    pages()->movePages({0, 2}, 3);
    EXPECT_EQ(order(), (QStringList{"p1", "p3", "p4", "p0", "p2"}));
    undoStep();
    EXPECT_EQ(order(), (QStringList{"p0", "p1", "p2", "p3", "p4"}));

    // A move past the end changes nothing and registers nothing, yet is announced.
    const int before = changed.count();
    EXPECT_FALSE(pages()->movePageToBePage(1, 5));
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_EQ(order(), (QStringList{"p0", "p1", "p2", "p3", "p4"}));
    // The earlier moves have been undone, so nothing is left to undo. Ending the step first makes
    // sure that anything the refused move had registered would show up in the count.
    endStep();
    EXPECT_EQ(undo().undoCount(), 0);

    pages()->setCurrentSide(1);
    pages()->movePageForward();
    EXPECT_EQ(order(), (QStringList{"p0", "p2", "p1", "p3", "p4"}));
    EXPECT_EQ(pages()->currentSide(), 2) << "the moved page stays on show";
    undoStep();
    EXPECT_EQ(order(), (QStringList{"p0", "p1", "p2", "p3", "p4"}));
}

TEST_F(PageCommandsTest, DeletePageRemovesSelectedHighestFirstAndKeepsOne)
{
    makePages(4);
    // Going from the highest number down keeps the lower numbers valid. If page 0 went first, the
    // others would shift, p3 would become number 2 and be deleted in place of p2. Both deletions
    // come back with a single undo.
    pages()->setSelectedPages({0, 2});
    route(QStringLiteral("removePage:"));
    EXPECT_EQ(order(), (QStringList{"p1", "p3"}));
    undoStep();
    EXPECT_EQ(doc()->getSidesCount(false), 4u);
    EXPECT_EQ(order(), (QStringList{"p0", "p1", "p2", "p3"}));

    // The last page: the one before becomes current; any other: the same number stays.
    pages()->deletePage(3);
    EXPECT_EQ(pages()->currentSide(), 2);
    pages()->setCurrentSide(1);
    pages()->deletePage(1);
    EXPECT_EQ(pages()->currentSide(), 1);
    EXPECT_EQ(order(), (QStringList{"p0", "p2"}));

    // Leaves p0 alone. The rule that one page stays is kept twice: the menu command is disabled,
    // and removePage() called directly, past that check, also leaves the page in place.
    pages()->deletePage(1);
    EXPECT_FALSE(routedEnabled(QStringLiteral("removePage:")));
    pages()->selectAllPages();
    pages()->removePage();
    EXPECT_EQ(order(), (QStringList{"p0"}));
    // With page 0 the only one, -1 and 1 lie on either side of the valid range and are ignored.
    pages()->deletePage(-1);
    pages()->deletePage(1);
    EXPECT_EQ(doc()->getSidesCount(false), 1u);
}

TEST_F(PageCommandsTest, UndoOfDeleteBringsBackObjectsCommentGuidesAndMargins)
{
    makePages(3);
    const int master = doc()->addMasterPageAt(-1);
    doc()->setMasterPageForPage(1, master);
    CFTCoreDoc::ftSide *side = doc()->getPage(1, false);
    side->setComment(QStringLiteral("keep me"));
    side->setMargins({1.0, 2.0, 3.0, 4.0});
    side->setPageOrientation(1);
    // The test keeps this pointer and compares it after the undo, so deleting a page must hold on
    // to its guideline and put the same one back, not a copy. The three boxes below are checked in
    // the same way.
    auto *guide = new CFTLayoutGuideline(guidelineVertical, 42.0);
    doc()->AddLayoutGuideline(guide, 1, false, 1);
    CFTComponent *front1 = boxOn(1, false, false, 10.0);
    // Two objects in one layer are needed to show that the undo restores their stacking order and
    // not just their presence.
    CFTComponent *front2 = boxOn(1, false, false, 40.0);
    CFTComponent *back = boxOn(1, true, false);
    pages()->setCurrentSide(1);
    endStep();
    // Drops whatever the preparation registered, so that undoStep() below can reverse nothing but
    // the deletion.
    undo().removeAllActions();

    pages()->deletePage(1);
    EXPECT_EQ(order(), (QStringList{"p0", "p2"}));
    EXPECT_EQ(stepName(), QStringLiteral("Delete"));
    undoStep();
    ASSERT_EQ(doc()->getSidesCount(false), 3u);
    // The side is looked up again because the pointer taken before the deletion need not be the
    // page that the undo put back.
    side = doc()->getPage(1, false);
    EXPECT_EQ(side->getComment().getData(), QStringLiteral("keep me"));
    EXPECT_EQ(side->getMargins(), (std::array<double, 4>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(side->getPageOrientation(), 1);
    EXPECT_EQ(doc()->GetLayoutGuidelines(1, false), (CFTCoreDoc::GuidelineList{guide}));
    EXPECT_EQ(doc()->getMasterPageIndexForPage(1), master);
    EXPECT_EQ(doc()->GetComponents(1, false, false), (List{front1, front2}));
    EXPECT_EQ(doc()->GetComponents(1, true, false), (List{back}));
    EXPECT_EQ(pages()->currentSide(), 1);

    // Redo deletes it again, and a second undo still brings everything back.
    redoStep();
    EXPECT_EQ(order(), (QStringList{"p0", "p2"}));
    undoStep();
    EXPECT_EQ(order(), (QStringList{"p0", "keep me", "p2"}));
    // Exactly one guideline: going through delete and undo a second time must neither lose it nor
    // add it twice.
    EXPECT_EQ(doc()->GetLayoutGuidelines(1, false).size(), 1u);

    // An empty page is undone under no name.
    pages()->deletePage(2);
    EXPECT_EQ(stepName(), QString());
}

TEST_F(PageCommandsTest, AddInsertAndDuplicatePages)
{
    makePages(2);
    const int master = doc()->addMasterPageAt(-1);
    doc()->setMasterPageForPage(0, master);
    boxOn(0, false, false);
    route(QStringLiteral("addPage:"));
    EXPECT_EQ(doc()->getSidesCount(false), 3u);
    EXPECT_EQ(pages()->currentSide(), 2);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(2), master) << "the current page's master";
    undoStep();
    EXPECT_EQ(doc()->getSidesCount(false), 2u);

    pages()->setCurrentSide(0);
    // The new page goes directly behind the current one, so from page 0 it becomes number 1 and p1
    // moves to 2. addPage: above put its page at the end.
    route(QStringLiteral("insertPage:"));
    EXPECT_EQ(order(), (QStringList{"p0", "", "p1"}));
    EXPECT_EQ(pages()->currentSide(), 1);
    undoStep();

    pages()->setCurrentSide(0);
    pages()->selectPageWithNumber(1);
    // With pages 0 and 1 selected, the copies stand together behind p1 in page order, not each
    // beside its original. Comments and objects are copied as well: page 2 is the copy of p0 and
    // has its box.
    route(QStringLiteral("duplicatePage:"));
    EXPECT_EQ(order(), (QStringList{"p0", "p1", "p0", "p1"}));
    EXPECT_EQ(doc()->GetComponents(2, false, false).size(), 1u);
    EXPECT_FALSE(pages()->duplicateForPage(9));
}

TEST_F(PageCommandsTest, NewEmptyPagesAreTurnedLikeThePageTheyCameFrom)
{
    makePages(1);
    auto turn = [this](int page) { return doc()->getPage(unsigned(page), false)->getPageOrientation(); };
    // A side made without a document shows which orientation a new page starts with. Page 0 is
    // then given a different one, so a command that forgot to turn its new page would fail here.
    const int fresh = CFTCoreDoc::ftSide(nullptr).getPageOrientation();
    doc()->getPage(0, false)->setPageOrientation(fresh == 0 ? 1 : 0);
    pages()->setCurrentSide(0);
    route(QStringLiteral("addPage:"));
    EXPECT_EQ(turn(1), turn(0));
    pages()->setCurrentSide(0);
    route(QStringLiteral("insertPage:"));
    EXPECT_EQ(turn(1), turn(0));
    // The page added first has moved from 1 to 2 behind the inserted one and must have kept its
    // orientation.
    EXPECT_EQ(turn(2), turn(0));

    // A new master page serves the page on show: it is turned like it, so that what lies in
    // the master's lower part shows on the page. Its undo and redo keep that.
    auto masterTurn = [this](int m) { return doc()->getPage(unsigned(m), true)->getPageOrientation(); };
    pages()->setCurrentSide(0);
    route(QStringLiteral("addMasterPage:"));
    ASSERT_EQ(pages()->masterPageCount(), 1);
    EXPECT_EQ(masterTurn(0), turn(0));
    EXPECT_DOUBLE_EQ(doc()->getDocumentSizeX(0, true), doc()->getDocumentSizeX(0, false));
    EXPECT_DOUBLE_EQ(doc()->getDocumentSizeY(0, true), doc()->getDocumentSizeY(0, false));
    undoStep();
    redoStep();
    ASSERT_EQ(pages()->masterPageCount(), 1);
    EXPECT_EQ(masterTurn(0), turn(0));
    // Added while master pages are edited, it is turned like the master page on show.
    route(QStringLiteral("addMasterPage:"));
    ASSERT_EQ(pages()->masterPageCount(), 2);
    EXPECT_EQ(masterTurn(1), masterTurn(0));
}

TEST_F(PageCommandsTest, PagesCopiedFromAnotherDocumentComeWithoutMasterPage)
{
    makePages(3);
    CADocument other(documentTypeLabel);
    CFTCoreDoc *source = other.ftDocument();
    source->addPage(2, 0, -1);
    const int master = source->addMasterPageAt(-1);
    source->setMasterPageForPage(0, master);
    source->getPage(0, false)->setComment(QStringLiteral("a0"));
    source->getPage(1, false)->setComment(QStringLiteral("a1"));

    // The pages are asked for as 1, 0 but arrive in the order of the source, a0 before a1.
    // Position 3 is the end of the three pages here, and the result is the number of pages copied.
    EXPECT_EQ(pages()->insertPagesFromDocument(source, {1, 0}, 3), 2);
    EXPECT_EQ(order(), (QStringList{"p0", "p1", "p2", "a0", "a1"}));
    // -1 stands for no master page. The source's index refers to the source's own list, and this
    // document has no master pages for it to point to.
    EXPECT_EQ(doc()->getMasterPageIndexForPage(3), -1);
    // This call wants an existing page: five pages end at number 4, so 5 is refused, although
    // insertPagesFromDocument() accepted the page count as the end. The next call fails because
    // the source has no page 9.
    EXPECT_FALSE(pages()->insertPageFromDocument(5, source, 0));
    EXPECT_FALSE(pages()->insertPageFromDocument(0, source, 9));
    EXPECT_EQ(doc()->getSidesCount(false), 5u);
}

TEST_F(PageCommandsTest, WideningThePageKeepsTheDesignCentred)
{
    CFTComponent *object = boxOn(0, false, false, 50.0);
    doc()->mFoldLines = {{0.0, 100.0, 300.0, 100.0}};
    EXPECT_EQ(window->value(QStringLiteral("currentPageSizeX")).toDouble(), 300.0);
    EXPECT_EQ(window->value(QStringLiteral("currentPageOrientation")).toInt(), 0);
    // The page grows by 20, so objects move by half of that, 10, and x goes from 50 to 60. The
    // fold line ran across the full width of 300 and is stretched to 320.
    window->setValue(QStringLiteral("currentPageSizeX"), 320.0);
    EXPECT_DOUBLE_EQ(pages()->currentPageSizeX().value(), 320.0);
    EXPECT_DOUBLE_EQ(object->GetOriginX(), 60.0);
    EXPECT_DOUBLE_EQ(object->GetOriginY(), 10.0);
    ASSERT_EQ(doc()->mFoldLines.size(), 1u);
    EXPECT_DOUBLE_EQ(doc()->mFoldLines[0].x2 - doc()->mFoldLines[0].x1, 320.0);

    window->setValue(QStringLiteral("currentPageSizeY"), 240.0);
    // The shift of 20 is half the growth in height, from 200 to 240.
    EXPECT_DOUBLE_EQ(object->GetOriginY(), 30.0);
    // A size that is no size is refused.
    pages()->setCurrentPageSizeX(-5.0);
    // NaN compares false with every number, so a plain test for sizes of zero or less would let it
    // through.
    pages()->setCurrentPageSizeX(std::nan(""));
    EXPECT_DOUBLE_EQ(pages()->currentPageSizeX().value(), 320.0);

    // Turning the page swaps its sides: the width now reads 240, which was the height.
    pages()->setCurrentPageOrientation(1);
    EXPECT_EQ(pages()->currentPageOrientation(), 1);
    EXPECT_DOUBLE_EQ(pages()->currentPageSizeX().value(), 240.0);
}

TEST_F(PageCommandsTest, BackgroundModeAndForegroundVisibility)
{
    // Outside background mode the property has no true or false to give and answers with a marker
    // instead.
    EXPECT_TRUE(isKeyValueMarker(pages()->showForegroundObjects()));
    pages()->setEditBackgroundMode(true);
    EXPECT_EQ(window->value(QStringLiteral("editBackgroundMode")), QVariant(true));
    EXPECT_EQ(pages()->showForegroundObjects(), QVariant(false));
    pages()->setShowForegroundObjects(true);
    EXPECT_TRUE(window->docView()->showForegroundObjects());
    EXPECT_TRUE(UserDefaults::shared().boolean(QStringLiteral("FTShowForegroundObjects")));
    // The setting is stored in the shared defaults, which other tests in the same process read
    // too, so it is switched off again.
    pages()->setShowForegroundObjects(false);

    // The View menu's layer item follows the mode and switches it.
    pages()->setEditBackgroundMode(false);
    // The item's title depends on the mode, so the menu has to be validated before the item can be
    // found by that title.
    window->mainMenu()->validateAll();
    QAction *layer = boundItem(QStringLiteral("Show Background"));
    ASSERT_NE(layer, nullptr);
    layer->trigger();
    EXPECT_TRUE(view()->isBackgroundMode());

    // Another page leaves background mode.
    makePages(2);
    pages()->setCurrentSide(1);
    EXPECT_FALSE(view()->isBackgroundMode());
    // The scroll view's side control shows the page.
    EXPECT_EQ(window->scrollView()->sideControl()->currentIndex(), 1);
}

TEST_F(PageCommandsTest, AddingAMasterPageAssignsItAndEntersMasterPageMode)
{
    makePages(3);
    const int old = doc()->addMasterPageAt(-1);
    doc()->setMasterPageForPage(2, old);
    pages()->setCurrentSide(2);
    bool shownMasterList = false;
    pages()->setMasterPagePreviewHandler([&](bool master) { shownMasterList = master; });
    endStep();
    undo().removeAllActions();

    pages()->addMasterPage();
    EXPECT_TRUE(shownMasterList);
    EXPECT_EQ(pages()->masterPageCount(), 2);
    // The new master page, number 1, replaces the old one on the page that was on show. In
    // master-page mode currentSide() counts master pages, so the 1 checked below is this same
    // master page and not a page of the document.
    EXPECT_EQ(doc()->getMasterPageIndexForPage(2), 1);
    EXPECT_EQ(pages()->editMasterPageMode(), true);
    EXPECT_EQ(pages()->currentSide(), 1);
    undoStep();
    EXPECT_EQ(pages()->masterPageCount(), 1);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(2), old);

    // Leaving master-page mode shows the page that was current before.
    pages()->switchToDocumentPreview();
    EXPECT_FALSE(shownMasterList);
    EXPECT_EQ(pages()->currentSide(), 2);
}

TEST_F(PageCommandsTest, NoMasterPageForSelectedPagesIsOneNamedStep)
{
    makePages(4);
    const int master = doc()->addMasterPageAt(-1);
    for (int page = 0; page < 4; ++page) {
        doc()->setMasterPageForPage(page, master);
    }
    pages()->setCurrentSide(1);
    pages()->selectPageWithNumber(3);
    QAction none;
    setActionSelector(&none, QStringLiteral("selectMasterPageMenu:"));
    setActionTag(&none, PageCommands::kNoMasterPageTag);
    QAction first;
    setActionSelector(&first, QStringLiteral("selectMasterPageMenu:"));
    setActionTag(&first, PageCommands::kFirstMasterPageTag);
    // Validating also sets the check mark. It is on because both selected pages, 1 and 3, use the
    // first master page, and it has to be validated again after the change to be brought up to
    // date.
    EXPECT_TRUE(window->router()->validate(&first));
    EXPECT_TRUE(first.isChecked());
    window->router()->perform(&none);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(1), -1);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(3), -1);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(0), master);
    EXPECT_EQ(stepName(), QStringLiteral("Set Master Page"));
    window->router()->validate(&first);
    EXPECT_FALSE(first.isChecked());
    undoStep();
    EXPECT_EQ(doc()->getMasterPageIndexForPage(1), master);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(3), master);
}

TEST_F(PageCommandsTest, RemovingMasterPagesAndUndoingIt)
{
    makePages(5);
    for (int i = 0; i < 3; ++i) {
        doc()->addMasterPageAt(-1);
    }
    doc()->setMasterPageForPage(0, 1);
    doc()->setMasterPageForPage(4, 1);
    doc()->setMasterPageForPage(2, 2);
    CFTCoreDoc::ftSide *masterB = doc()->getPage(1, true);
    masterB->setMargins({5.0, 6.0, 7.0, 8.0});
    CFTComponent *first = boxOn(1, false, true, 10.0);
    CFTComponent *second = boxOn(1, false, true, 50.0);
    auto *guide = new CFTLayoutGuideline(guidelineHorizontal, 12.0);
    doc()->AddLayoutGuideline(guide, 1, true, 1);
    // The mode comes first, because the number given to setCurrentSide() is read as a master page
    // only while master pages are being edited.
    pages()->setEditMasterPageMode(true);
    pages()->setCurrentSide(1);
    endStep();
    undo().removeAllActions();

    route(QStringLiteral("removeMasterPage:"));
    EXPECT_EQ(pages()->masterPageCount(), 2);
    EXPECT_EQ(pages()->currentSide(), 0);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(0), -1);
    // Page 2 used master page 2. Taking out number 1 moves that master page down to 1, and the
    // page's index has to follow or it would point past the end. The undo shifts it back to 2.
    EXPECT_EQ(doc()->getMasterPageIndexForPage(2), 1) << "the others keep their pages";
    EXPECT_EQ(stepName(), QStringLiteral("Delete"));
    undoStep();
    ASSERT_EQ(pages()->masterPageCount(), 3);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(0), 1);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(4), 1);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(2), 2);
    EXPECT_EQ(doc()->GetComponents(1, false, true), (List{first, second}));
    EXPECT_EQ(doc()->getPage(1, true)->getMargins(), (std::array<double, 4>{5.0, 6.0, 7.0, 8.0}));
    EXPECT_EQ(doc()->getPage(1, true)->getNote().getData(), PageCommands::masterPageName(1));
    EXPECT_EQ(doc()->GetLayoutGuidelines(1, true), (CFTCoreDoc::GuidelineList{guide}));

    // Which master page is current afterwards.
    pages()->setCurrentSide(0);
    pages()->removeMasterPage();
    EXPECT_EQ(pages()->currentSide(), 0);
    pages()->setCurrentSide(1);
    pages()->removeMasterPage();
    EXPECT_EQ(pages()->currentSide(), 0);
    EXPECT_EQ(pages()->masterPageCount(), 1);
    pages()->removeMasterPage();
    EXPECT_EQ(pages()->masterPageCount(), 1) << "one master page stays";
}

TEST_F(PageCommandsTest, DuplicatingAMasterPageAppendsItAndUndoRemovesIt)
{
    doc()->addMasterPageAt(-1);
    doc()->addMasterPageAt(-1);
    boxOn(1, true, true);
    pages()->setEditMasterPageMode(true);
    pages()->setCurrentSide(1);
    route(QStringLiteral("duplicateMasterPage:"));
    EXPECT_EQ(pages()->masterPageCount(), 3);
    EXPECT_EQ(pages()->currentSide(), 2);
    EXPECT_EQ(doc()->GetComponents(2, true, true).size(), 1u);
    undoStep();
    EXPECT_EQ(pages()->masterPageCount(), 2);
    EXPECT_FALSE(pages()->duplicateForMasterPage(7));
}

TEST_F(PageCommandsTest, CommentEditsAreUndoableChanges)
{
    makePages(2);
    QSignalSpy content(pages(), &PageCommands::contentOfPagesChanges);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(pages()->setCommentOfPage(1, QStringLiteral("note")));
    EXPECT_TRUE(pages()->setCommentOfPage(0, QStringLiteral("other")));
    // Pages 0 and 1 exist, so 2 is refused and must not turn up in the notice below.
    EXPECT_FALSE(pages()->setCommentOfPage(2, QStringLiteral("none")));
    endStep();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(pages()->commentOfPage(1), QStringLiteral("note"));
    flush();
    ASSERT_EQ(content.count(), 1);
    // Two edits give one notice that lists both pages in ascending order, though page 1 was edited
    // first.
    EXPECT_EQ(content.at(0).at(0).value<QList<int>>(), (QList<int>{0, 1}));
    undoStep();
    EXPECT_EQ(pages()->commentOfPage(1), QStringLiteral("p1"));
    // Both edits were made before the step was ended, so one undo takes back both and the document
    // counts as unedited again.
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(PageCommandsTest, MasterObjectsDrawUnderThePagesOwnOnTheCanvas)
{
    makePages(2);
    const int master = doc()->addMasterPageAt(-1);
    doc()->SetDocumentRotateOn90RelativeLabel(false, master, true);
    doc()->setMasterPageForPage(0, master);
    // The master's foreground box overlaps the page's background box.
    doc()->AddObject(colouredBox({50, 50, 100, 100}, Qt::red), master, false, true);
    doc()->AddObject(colouredBox({100, 50, 100, 100}, Qt::blue), 0, true, false);
    window->docView()->setNeedsDisplay();
    flush();
    QApplication::processEvents();
    const auto pixelOf = [&](QPointF page) {
        const QPointF w = window->docView()->widgetPointForPagePoint(page);
        return QPoint(int(std::floor(w.x())), int(std::floor(w.y())));
    };
    QImage image = window->docView()->grab().toImage();
    // A tolerance of 30 for each channel allows for small differences in drawing, yet keeps red,
    // blue and white apart.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
               std::abs(a.blue() - b.blue()) < 30;
    };
    EXPECT_TRUE(near(image.pixelColor(pixelOf({75, 100})), Qt::red));
    EXPECT_TRUE(near(image.pixelColor(pixelOf({125, 100})), Qt::blue)) << "page over master";
    EXPECT_TRUE(near(image.pixelColor(pixelOf({175, 100})), Qt::blue));

    // Page 1 has no master page; in master-page mode only the master shows, editable.
    pages()->setCurrentSide(1);
    QApplication::processEvents();
    image = window->docView()->grab().toImage();
    EXPECT_FALSE(near(image.pixelColor(pixelOf({75, 100})), Qt::red));
    pages()->setEditMasterPageMode(true);
    EXPECT_EQ(pages()->currentSide(), master);
    flush();
    QApplication::processEvents();
    image = window->docView()->grab().toImage();
    EXPECT_TRUE(near(image.pixelColor(pixelOf({125, 100})), Qt::red));
    EXPECT_FALSE(near(image.pixelColor(pixelOf({175, 100})), Qt::blue));
}

TEST_F(PageCommandsTest, ATwoSidedDocumentWithOnlyABackOpensOnTheBack)
{
    CADocument postcard(documentTypePostcard);
    CFTCoreDoc *card = postcard.ftDocument();
    ASSERT_GE(card->getSidesCount(false), 2u);
    for (const bool background : {false, true}) {
        // Iterates over a copy of the list, since DeleteObject() changes the layer while the loop
        // is running.
        for (CFTComponent *object : List(card->GetComponents(0, background, false))) {
            card->DeleteObject(object, 0, background, false);
        }
    }
    card->AddObject(new CFTFilledBasicShape(10.0, 10.0, 20.0, 20.0, &card->mDefComponentBox), 1,
                    false, false);
    // The window picks its opening side while it is being built, so the front must be empty and
    // the back filled before this line. Being declared after the document, it is also destroyed
    // before it.
    CAMainWindowController other(&postcard);
    // The canvas edits the back, not only the side control shows it.
    EXPECT_EQ(other.ftView()->currentPage(), 1u);
    EXPECT_EQ(other.scrollView()->sideControl()->currentIndex(), 1);
    EXPECT_EQ(other.commandSet<PageCommands>()->selectedPages(), QSet<int>{1});

    // The View menu's front/back item reads and sets the side; a label has no sides to show.
    EXPECT_EQ(other.value(QStringLiteral("currentSideForMenu")), QVariant(1));
    other.setValue(QStringLiteral("currentSideForMenu"), false);
    EXPECT_EQ(other.ftView()->currentPage(), 0u);
    EXPECT_EQ(other.scrollView()->sideControl()->currentIndex(), 0);
    EXPECT_TRUE(isKeyValueMarker(window->value(QStringLiteral("currentSideForMenu"))));
}

TEST_F(PageCommandsTest, ShowingTheSideOfAnEditedTextKeepsTheSelection)
{
    makePages(3);
    const int master = doc()->addMasterPageAt(-1);
    CFTComponent *object = boxOn(0, false, false);
    view()->selectOnly(object);
    QSignalSpy current(pages(), &PageCommands::currentPageChanges);
    QSignalSpy changed(pages(), &PageCommands::pagesChanges);

    // The arguments are master page or not, the side, and background or not. The selected object
    // lies on side 0, so it would not survive if changing sides cleared the view's selection.
    pages()->showSideForEditing(false, 2, true);
    flush();
    EXPECT_EQ(view()->currentPage(), 2u);
    EXPECT_TRUE(view()->isBackgroundMode());
    EXPECT_EQ(view()->selection(), (CFTCoreView::ComponentList{object}));
    EXPECT_EQ(pages()->selectedPages(), QSet<int>{2});
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(changed.count(), 0);

    pages()->showSideForEditing(true, master, false);
    EXPECT_EQ(pages()->editMasterPageMode(), true);
    EXPECT_EQ(pages()->currentSide(), master);
    // Switching from pages to master pages announces a changed page list at once, without a flush.
    // Moving between sides of the same kind, as above, did not.
    EXPECT_EQ(changed.count(), 1);
    pages()->showSideForEditing(true, master + 1, false); // no such master page
    EXPECT_EQ(pages()->currentSide(), master);
}
