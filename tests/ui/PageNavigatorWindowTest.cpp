// The page navigator and the page comment panel in a document window, driving the window's
// page commands: context-menu validation, the master-page pop-up, deleting and undoing through
// the navigator, the panel's toggle, and a comment typed in the panel marking the document.

#include "CCDocPagesPreviewCatalog.h"
#include "CCDocPagesPreviewController.h"
#include "CCDocPagesPreviewView.h"
#include "CCPageCommentController.h"
#include "CommandsTestSupport.h"
#include "FirstSecondSideButton.h"
#include "NotificationQueue.h"
#include "PageCommands.h"
#include "PageNavigatorCommands.h"

#include <QLineEdit>
#include <QSizeF>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>

using commandstest::CommandsFixture;

namespace {

// Looks up the window's own command sets and navigator on each call instead of keeping pointers,
// so the helpers need `window` to be alive. A test changes something through pages() or the
// document, calls flush(), and only then reads the widgets.
class PageNavigatorWindowTest : public CommandsFixture
{
protected:
    lw::PageCommands *pages() const { return window->commandSet<lw::PageCommands>(); }
    lw::PageNavigatorCommands *panel() const
    {
        return window->commandSet<lw::PageNavigatorCommands>();
    }
    lw::CCDocPagesPreviewView *navigator() const
    {
        return panel()->previewController()->documentPreviewView();
    }
    // Delivers the queued notifications now. Without it a check could read a widget that has not
    // yet heard of the change.
    static void flush() { lw::NotificationQueue::shared().flush(); }

    // The context-menu item with that title, validated as the menu does when it opens.
    QAction *contextItem(QMenu *menu, const QString &title) const
    {
        // Enabled states, titles and check marks are brought up to date here, so an action
        // returned by this method reflects the document at the time of the call.
        window->router()->validate(menu->actions());
        // Commands only: the master-page pop-up's first entry repeats a master page's name.
        for (QAction *action : menu->actions()) {
            if (action->text() == title && !lw::actionSelector(action).isEmpty()) {
                return action;
            }
        }
        // A missing title fails the test by itself. The null result lets enabled() answer false
        // instead of dereferencing it, but callers that use the action directly have no such
        // guard.
        ADD_FAILURE() << title.toStdString();
        return nullptr;
    }
    bool enabled(QMenu *menu, const QString &title) const
    {
        QAction *action = contextItem(menu, title);
        return action && action->isEnabled();
    }
};

} // namespace

TEST_F(PageNavigatorWindowTest, TheContextMenuIsValidatedAndRunByThePageCommands)
{
    // Removes the last page each time, so the indexes of the pages still to go do not shift, and
    // stops with page 0 left.
    while (doc()->getSidesCount(false) > 1) {
        doc()->removePage(int(doc()->getSidesCount(false)) - 1);
    }
    // The pages were taken out of the document directly and not by a command, so the page commands
    // are told before the navigator is read.
    pages()->documentReloaded();
    flush();
    QMenu *menu = navigator()->contextMenu();
    // One page: it cannot be deleted; the navigator's remove button agrees.
    EXPECT_FALSE(enabled(menu, QStringLiteral("Delete Page")));
    EXPECT_FALSE(navigator()->removePageButton()->isEnabled());
    for (const char *title : {"Add Page", "Insert Page", "Duplicate Page", "Select All Pages",
                              "Select Odd/Even Pages"}) {
        EXPECT_TRUE(enabled(menu, QString::fromLatin1(title))) << title;
    }
    // Each add is closed as a step of its own. The undo further down must bring back the deleted
    // page alone and leave both adds standing: 1 + 2 = 3 pages before and after.
    contextItem(menu, QStringLiteral("Add Page"))->trigger();
    endStep();
    contextItem(menu, QStringLiteral("Add Page"))->trigger();
    endStep();
    flush();
    EXPECT_EQ(doc()->getSidesCount(false), 3u);
    EXPECT_EQ(navigator()->pagesPreview()->count(), 3);
    EXPECT_TRUE(enabled(menu, QStringLiteral("Delete Page")));
    EXPECT_TRUE(navigator()->removePageButton()->isEnabled());
    // The new page is current and alone selected.
    EXPECT_EQ(navigator()->pagesPreview()->selectedIndexes(), std::vector<int>{2});

    // Deleting through the navigator and undoing it.
    doc()->getPage(1, false)->setComment(QStringLiteral("middle"));
    // Page 2 is current after the second add, so this is a real page change, and the field loads
    // the comment that was written just before it.
    pages()->setCurrentSide(1);
    flush();
    EXPECT_EQ(navigator()->pageCommentField()->text(), QStringLiteral("middle"));
    contextItem(menu, QStringLiteral("Delete Page"))->trigger();
    flush();
    EXPECT_EQ(navigator()->pagesPreview()->count(), 2);
    undoStep();
    flush();
    EXPECT_EQ(doc()->getSidesCount(false), 3u);
    EXPECT_EQ(navigator()->pagesPreview()->count(), 3);
    // The count alone would also be right for a blank page put back; the comment shows that the
    // same page returned to the same place.
    EXPECT_EQ(doc()->getPage(1, false)->getComment().getData(), QStringLiteral("middle"));

    // Master-page mode shows the master-page navigator, whose menu the page commands validate.
    pages()->switchToMasterPagePreview();
    flush();
    EXPECT_EQ(panel()->pagesPreviewTabView()->currentWidget(),
              static_cast<QWidget *>(panel()->previewController()->masterPagePreviewView()));
    pages()->switchToDocumentPreview();
    flush();
    EXPECT_EQ(panel()->pagesPreviewTabView()->currentWidget(), navigator());
}

TEST_F(PageNavigatorWindowTest, TheMasterPagePopUpAssignsMasterPageAToTheSelectedPages)
{
    // Two adds give pages 0, 1 and 2 on top of a first page. Pages 0 and 2 get selected, which
    // leaves page 1 between them to show that the assignment follows the selection and not a
    // range.
    pages()->addPage();
    pages()->addPage();
    doc()->addMasterPageAt(-1);
    // The current page is set before the selection, since changing the page may replace what is
    // selected.
    pages()->setCurrentSide(0);
    pages()->setSelectedPages({0, 2});
    flush();
    // The master page was added to the document directly, so the pop-up is refilled before its
    // entry is looked up.
    navigator()->updateMPMenu();
    QMenu *menu = navigator()->masterPageMenu();
    QAction *masterA = contextItem(menu, QStringLiteral("Master A"));
    ASSERT_NE(masterA, nullptr);
    EXPECT_FALSE(masterA->isChecked());
    masterA->trigger();
    flush();
    EXPECT_EQ(doc()->getMasterPageIndexForPage(0), 0);
    // -1 is the answer for a page without a master page; the one added above has index 0.
    EXPECT_EQ(doc()->getMasterPageIndexForPage(1), -1);
    EXPECT_EQ(doc()->getMasterPageIndexForPage(2), 0);
    EXPECT_EQ(stepName(), QStringLiteral("Set Master Page"));
    // The pop-up names the current page's master page and checks it.
    EXPECT_EQ(navigator()->masterPagePopup()->text(), QStringLiteral("Master A"));
    // The entry is looked up afresh, which also validates it, so the check does not depend on
    // `masterA` having survived a refill of the menu.
    EXPECT_TRUE(contextItem(navigator()->masterPageMenu(), QStringLiteral("Master A"))->isChecked());
    // Beside the chosen master page, the commands draw no empty check box.
    for (const char *title : {"No Master Page", "Edit Master Page", "Add Master Page"}) {
        QAction *item = contextItem(navigator()->masterPageMenu(), QString::fromLatin1(title));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isCheckable()) << title;
    }
}

TEST_F(PageNavigatorWindowTest, ThePanelsToggleFromTheViewMenu)
{
    QStackedWidget *tabs = panel()->pagesPreviewTabView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_GT(tabs->width(), 88);
    QAction *toggle = item(QStringLiteral("togglePagesPreviewPanel:"));
    ASSERT_NE(toggle, nullptr);
    // The title follows the panel's state only when the action is validated, so each reading of
    // the text below comes after a validation.
    window->router()->validate(toggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide Pages Preview"));
    choose(QStringLiteral("togglePagesPreviewPanel:"));
    EXPECT_FALSE(tabs->isVisible());
    window->router()->validate(toggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("Show Pages Preview"));
    choose(QStringLiteral("togglePagesPreviewPanel:"));
    EXPECT_TRUE(tabs->isVisible());

    choose(QStringLiteral("togglePageCommentWindowVisible:"));
    // Visibility is asked of the class and not of this window, because one comment panel is
    // shared.
    EXPECT_TRUE(lw::CCPageCommentController::isSharedWindowVisible());
    QAction *comment = item(QStringLiteral("togglePageCommentWindowVisible:"));
    window->router()->validate(comment);
    EXPECT_EQ(comment->text(), QStringLiteral("Hide Page Comment Panel"));
    // The second choice also leaves the shared panel hidden for whatever uses it next.
    choose(QStringLiteral("togglePageCommentWindowVisible:"));
    EXPECT_FALSE(lw::CCPageCommentController::isSharedWindowVisible());
}

TEST_F(PageNavigatorWindowTest, TypingACommentMarksTheDocumentChanged)
{
    pages()->addPage();
    pages()->setCurrentSide(0);
    flush();
    // Adding the page left an undo step and a changed document. Both are cleared so that the
    // edited state checked below can come only from the typing.
    undo().removeAllActions();
    document->updateChangeCountCleared();
    ASSERT_FALSE(document->isDocumentEdited());

    lw::CCPageCommentController *commentPanel =
        lw::CCPageCommentController::sharedPageCommentController();
    // The panel is shared and may have followed another window or none, so it is attached to this
    // one before it is shown and typed in.
    commentPanel->setMainWindowController(window.get());
    commentPanel->setWindowVisible(true);
    QPlainTextEdit *text = commentPanel->commentTextView();
    EXPECT_FALSE(text->isReadOnly());
    QTest::keyClicks(text, QStringLiteral("Hi"));
    // Closes the typing as one step, so that the single undo below removes the whole of "Hi" and
    // the redo brings it back whole.
    endStep();
    flush();
    EXPECT_EQ(doc()->getPage(0, false)->getComment().getData(), QStringLiteral("Hi"));
    EXPECT_TRUE(document->isDocumentEdited());
    // The navigator of the same window follows at once.
    EXPECT_EQ(navigator()->pageCommentField()->text(), QStringLiteral("Hi"));
    // Another page shows its own comment; undoing shows the earlier text again.
    pages()->setCurrentSide(1);
    flush();
    EXPECT_TRUE(text->toPlainText().isEmpty());
    pages()->setCurrentSide(0);
    flush();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hi"));
    undoStep();
    flush();
    EXPECT_TRUE(doc()->getPage(0, false)->getComment().getData().isEmpty());
    EXPECT_TRUE(text->toPlainText().isEmpty());
    redoStep();
    flush();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hi"));
    // Closing the window leaves the panel following none: empty and read-only.
    commentPanel->setWindowVisible(false);
    // Destroys the window while the panel lives on. `text` belongs to the shared panel and not to
    // the window, which is why it can still be read afterwards; navigator() and pages() cannot be
    // used from here on.
    window.reset();
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(text->isReadOnly());
}

TEST_F(PageNavigatorWindowTest, TypingACommentIsOneNamedUndoStepPerPage)
{
    pages()->addPage();
    pages()->setCurrentSide(0);
    flush();
    // Drops the step made by adding the page, so the counts below are of typing steps only.
    undo().removeAllActions();
    lw::CCPageCommentController *commentPanel =
        lw::CCPageCommentController::sharedPageCommentController();
    commentPanel->setMainWindowController(window.get());
    commentPanel->setWindowVisible(true);
    QPlainTextEdit *text = commentPanel->commentTextView();
    // Each keystroke in an event pass of its own, as a user types.
    const auto type = [&](const QString &keys) {
        for (const QChar c : keys) {
            QTest::keyClicks(text, QString(c));
            endStep();
            flush();
        }
    };
    type(QStringLiteral("Front"));
    EXPECT_EQ(undo().undoCount(), 1) << "one step for the typing";
    EXPECT_EQ(stepName(), QStringLiteral("Typing"));
    pages()->setCurrentSide(1);
    flush();
    type(QStringLiteral("Back"));
    EXPECT_EQ(undo().undoCount(), 2) << "another page's comment is a step of its own";
    // Takes back "Back" on page 1 and must leave page 0 alone; the next undo then empties page 0.
    undoStep();
    flush();
    EXPECT_TRUE(doc()->getPage(1, false)->getComment().getData().isEmpty());
    EXPECT_EQ(doc()->getPage(0, false)->getComment().getData(), QStringLiteral("Front"));
    undoStep();
    flush();
    EXPECT_TRUE(doc()->getPage(0, false)->getComment().getData().isEmpty());
    // One of the two undone steps is redone, so "Front" stands on page 0 and the undo count is 1
    // again.
    redoStep();
    flush();
    EXPECT_EQ(doc()->getPage(0, false)->getComment().getData(), QStringLiteral("Front"));
    // Typing after an undo starts a step of its own.
    pages()->setCurrentSide(0);
    flush();
    // Puts the cursor after "Front" wherever the reload left it, so the key makes "Front!".
    text->moveCursor(QTextCursor::End);
    type(QStringLiteral("!"));
    // The redone "Front" and the new "!" make 2. Had the key joined the earlier step, the count
    // would be 1 and the undo below would empty the comment instead of leaving "Front".
    EXPECT_EQ(undo().undoCount(), 2);
    undoStep();
    flush();
    EXPECT_EQ(doc()->getPage(0, false)->getComment().getData(), QStringLiteral("Front"));
    commentPanel->setWindowVisible(false);
}

TEST_F(PageNavigatorWindowTest, TheThumbnailTurnsWithThePage)
{
    pages()->addPage();
    pages()->setCurrentSide(1);
    flush();
    // Kept as a copy of the image, so it stays as it was when the navigator draws the page again.
    const QImage before = navigator()->pagesPreview()->thumbnail(1);
    ASSERT_FALSE(before.isNull());
    auto *turn = window->window()->findChild<QToolButton *>(QStringLiteral("rotatePageRightButton"));
    ASSERT_NE(turn, nullptr);
    // The turn goes through the button and acts on the current page, 1. Page 0 has the same
    // starting size and serves as the comparison.
    turn->click();
    flush();
    const QImage after = navigator()->pagesPreview()->thumbnail(1);
    // Transposing swaps the sides: a thumbnail of 40 by 60 must become 60 by 40.
    EXPECT_EQ(after.size(), before.size().transposed()) << "the thumbnail of the turned page";
    EXPECT_EQ(navigator()->pagesPreview()->thumbnail(0).size(), before.size()) << "page 1 stays";
    // A new label width (the Document sheet writes the window's page key) is every page's.
    const double width = window->value(QStringLiteral("currentPageSizeX")).toDouble();
    // Dividing the width by three while the height stays changes the proportions as well, so a
    // thumbnail fitted into a fixed space still changes its size.
    window->setValue(QStringLiteral("currentPageSizeX"), width / 3.0);
    flush();
    for (int page : {0, 1}) {
        const QImage now = navigator()->pagesPreview()->thumbnail(page);
        // The pages differ since the turn, so each is compared with its own last size: page 1 with
        // `after`, page 0 with `before`.
        const QSize was = page == 1 ? after.size() : before.size();
        EXPECT_NE(now.size(), was) << "page " << page << " drawn in the new size";
    }
}

TEST_F(PageNavigatorWindowTest, TheSideControlNamesOnlyTheFrontAndTheBack)
{
    pages()->addPage();
    pages()->addPage();
    flush();
    auto *side = window->window()->findChild<lw::FirstSecondSideButton *>();
    ASSERT_NE(side, nullptr);
    // The page on show changes (as a click on its thumbnail or the Page Up and Down keys do).
    const struct {
        int page;
        QString shown;
    } rows[] = {{1, side->itemText(1)}, {2, QString()}, {0, side->itemText(0)}, {2, QString()}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.page);
        pages()->setCurrentSide(row.page);
        flush();
        // Makes sure that the page really changed; otherwise an unchanged label could pass for a
        // right one.
        ASSERT_EQ(pages()->currentSide(), row.page);
        EXPECT_EQ(side->currentText(), row.shown);
    }
}

TEST_F(PageNavigatorWindowTest, EachRotateButtonTurnsThePageTheWayItsTipSays)
{
    pages()->addPage();
    endStep();
    pages()->setCurrentSide(0);
    flush();
    // The buttons of one navigator: (↺ Rotate Page Left, ↻ Rotate Page Right).
    const auto buttonsOf = [](QWidget *navigatorView) {
        // findChild gives null for a button that does not exist, so the callers assert both
        // pointers before use.
        return std::pair{
            navigatorView->findChild<QToolButton *>(QStringLiteral("rotatePageLeftButton")),
            navigatorView->findChild<QToolButton *>(QStringLiteral("rotatePageRightButton"))};
    };
    // Plain names rather than a structured binding: the lambdas below capture them.
    const std::pair<QToolButton *, QToolButton *> buttons = buttonsOf(navigator());
    QToolButton *const left = buttons.first;
    QToolButton *const right = buttons.second;
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->toolTip(), QStringLiteral("Rotate Page Left"));
    const QSizeF upright(doc()->getDocumentSizeX(0, false), doc()->getDocumentSizeY(0, false));
    // On a square page transposing changes nothing, and the size checks in the table would pass
    // without any turn.
    ASSERT_NE(upright.width(), upright.height());
    const auto shape = [&](int page) {
        return QSizeF(doc()->getDocumentSizeX(page, false), doc()->getDocumentSizeY(page, false));
    };
    // Each button works only where its turn is possible; a click on the other does nothing.
    const struct {
        const char *step;
        std::function<void()> act;
        QSizeF page0;
        QSizeF page1;
        bool leftOn;
        bool rightOn;
    } rows[] = {
        {"upright", [] {}, upright, upright, false, true},
        {"left does nothing on an upright page", [&] { left->click(); }, upright, upright, false,
         true},
        {"right turns it", [&] { right->click(); }, upright.transposed(), upright, true, false},
        {"right again does nothing", [&] { right->click(); }, upright.transposed(), upright, true,
         false},
        {"another page, upright", [&] { pages()->setCurrentSide(1); }, upright.transposed(),
         upright, false, true},
        {"back to the turned page", [&] { pages()->setCurrentSide(0); }, upright.transposed(),
         upright, true, false},
        {"an undone step keeps the buttons current",
         [&] {
             // The third page comes and goes again, then page 0 is made current. It is still
             // turned at this point, so only the left button may be on.
             pages()->addPage();
             endStep();
             undoStep();
             pages()->setCurrentSide(0);
         },
         upright.transposed(), upright, true, false},
        {"left turns it back", [&] { left->click(); }, upright, upright, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.step);
        row.act();
        flush();
        EXPECT_EQ(shape(0), row.page0);
        EXPECT_EQ(shape(1), row.page1);
        EXPECT_EQ(left->isEnabled(), row.leftOn);
        EXPECT_EQ(right->isEnabled(), row.rightOn);
    }

    // The master-page navigator's buttons follow the same rule for the master page shown.
    pages()->switchToMasterPagePreview();
    flush();
    const auto [masterLeft, masterRight] =
        buttonsOf(panel()->previewController()->masterPagePreviewView());
    ASSERT_TRUE(masterLeft && masterRight);
    const int master = window->ftView()->currentSideIndex();
    // The master page's starting state is read and not assumed; the expectations below are written
    // relative to it and hold for either one.
    const bool turned = doc()->IsDocumnetRotatedOn90RelativeLabel(master, true);
    EXPECT_EQ(masterLeft->isEnabled(), turned);
    EXPECT_EQ(masterRight->isEnabled(), !turned);
    (turned ? masterLeft : masterRight)->click();
    flush();
    EXPECT_NE(doc()->IsDocumnetRotatedOn90RelativeLabel(master, true), turned);
    EXPECT_EQ(masterLeft->isEnabled(), !turned);
    EXPECT_EQ(masterRight->isEnabled(), turned);
    // `left` and `right` belong to the document navigator, so that one is shown again before they
    // are checked.
    pages()->switchToDocumentPreview();
    flush();

    // On a square label both states look alike: either button turns the page.
    window->setValue(QStringLiteral("currentPageSizeY"),
                     window->value(QStringLiteral("currentPageSizeX")).toDouble());
    flush();
    EXPECT_TRUE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());
    // Width and height are equal now and cannot reveal a turn, so the document's own flag is
    // compared instead.
    const bool before = doc()->IsDocumnetRotatedOn90RelativeLabel(0, false);
    right->click();
    flush();
    EXPECT_NE(doc()->IsDocumnetRotatedOn90RelativeLabel(0, false), before);
    EXPECT_TRUE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());
}
