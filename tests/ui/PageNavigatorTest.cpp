// The page thumbnail list, the page navigator and the page comment panel against a page host
// without a window: clicks, drags through the drag seam, the drop marker, the buttons and
// menus, and the comment shown and stored.

#include "CCDocPagesPreviewCatalog.h"
#include "CCDocPagesPreviewView.h"
#include "CCPageCommentController.h"
#include "PageNavigatorTestSupport.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using lw::CCDocPagesPreviewCatalog;
using pagenavtest::FakeHost;

namespace {

// Answers drags for the user: `user` moves the pointer over lists and drops.
class DraggingCatalog : public CCDocPagesPreviewCatalog
{
public:
    std::function<Qt::DropAction(QDrag *)> user;

protected:
    Qt::DropAction execDrag(QDrag *drag) override
    {
        return user ? user(drag) : Qt::IgnoreAction;
    }
};

// One step of a drag over a list's viewport, as the platform delivers it.
bool dragOver(CCDocPagesPreviewCatalog &list, const QMimeData *data, QPoint at, bool enter)
{
    QWidget *target = list.viewport();
    if (enter) {
        QDragEnterEvent event(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &event);
        if (!event.isAccepted()) {
            return false;
        }
    }
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    return move.isAccepted();
}

Qt::DropAction dropOn(CCDocPagesPreviewCatalog &list, const QMimeData *data, QPoint at)
{
    QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

class PageListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        list.setAllowsDragAndDrop(true);
        list.setHost(&host);
        list.resize(110, 500);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    QPoint centre(int row) const { return list.viewportRect(row).center().toPoint(); }
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, centre(row));
    }
    void drag(int row, QPoint by)
    {
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre(row));
        QTest::mouseMove(list.viewport(), centre(row) + by);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre(row) + by);
    }

    FakeHost host{5};
    DraggingCatalog list;
};

} // namespace

TEST_F(PageListTest, ClicksMakePagesCurrentAndSelectThemWithModifiers)
{
    ASSERT_EQ(list.count(), 5);
    click(2);
    EXPECT_EQ(host.current, 2);
    EXPECT_EQ(host.selected, (std::set<int>{2}));
    // Shift takes the range from the current page, Ctrl toggles one page.
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(host.selected, (std::set<int>{2, 3, 4}));
    click(3, Qt::ControlModifier);
    EXPECT_EQ(host.selected, (std::set<int>{2, 4}));
    click(2, Qt::ControlModifier);
    EXPECT_EQ(host.selected, (std::set<int>{2, 4}));
    EXPECT_EQ(host.current, 2);
    // The cells show the host's selection.
    EXPECT_EQ(list.selectedIndexes(), (std::vector<int>{2, 4}));
    click(0);
    EXPECT_EQ(host.current, 0);
    EXPECT_EQ(list.selectedIndexes(), (std::vector<int>{0}));
    // In master-page mode the list shows master pages and ignores the modifiers.
    host.doc.addMasterPageAt(-1);
    host.doc.addMasterPageAt(-1);
    host.master = true;
    host.current = 0;
    host.selected = {0};
    list.loadPages();
    ASSERT_EQ(list.count(), 2);
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(host.current, 1);
    EXPECT_EQ(host.selected, (std::set<int>{1}));
}

TEST_F(PageListTest, DraggingPagesMovesThemBeforeTheMarker)
{
    host.selected = {0, 1, 3};
    host.current = 0;
    list.updatePageSelection();
    std::vector<int> rowsWhileOver;
    QRectF markerAtTop;
    QRectF markerInGap;
    int destinationInGap = -1;
    list.user = [&](QDrag *drag) {
        EXPECT_EQ(CCDocPagesPreviewCatalog::decodePages(
                      drag->mimeData()->data(CCDocPagesPreviewCatalog::kMimeType)),
                  (std::vector<int>{0, 1, 3}));
        // Over its own list the dragged pages leave their rows.
        EXPECT_TRUE(dragOver(list, drag->mimeData(), centre(1), true));
        rowsWhileOver = list.rowPages();
        // Just below the middle of the first remaining row: before the second.
        dragOver(list, drag->mimeData(), centre(0) + QPoint(0, 5), false);
        destinationInGap = list.destinationRow();
        markerInGap = list.dropMarkerRect();
        dragOver(list, drag->mimeData(), QPoint(20, 2), false);
        markerAtTop = list.dropMarkerRect();
        return dropOn(list, drag->mimeData(), QPoint(20, 2));
    };
    drag(3, QPoint(0, -30));
    EXPECT_EQ(rowsWhileOver, (std::vector<int>{2, 4}));
    EXPECT_EQ(destinationInGap, 1);
    // The marker: 3 points high, 3 in from each side; across the gap above the row, or at the
    // top edge of the first cell.
    const QRectF second = list.viewportRect(1);
    EXPECT_EQ(markerInGap, QRectF(second.left() + 3, second.top() - 3, second.width() - 6, 3));
    EXPECT_EQ(markerAtTop, QRectF(3, 0, second.width() - 6, 3));
    ASSERT_EQ(host.moved.size(), 1u);
    EXPECT_EQ(host.moved[0].pages, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(host.moved[0].destination, 0);
    EXPECT_EQ(host.order(), (QStringList{"0", "1", "3", "2", "4"}));
    // The drag state is gone and every page has its row again.
    EXPECT_EQ(list.destinationRow(), -1);
    EXPECT_TRUE(list.dropMarkerRect().isEmpty());
    EXPECT_EQ(list.rowPages(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(PageListTest, APressThatMovesLittleOrStartsByTheEdgeIsAClick)
{
    int drags = 0;
    list.user = [&](QDrag *) {
        ++drags;
        return Qt::IgnoreAction;
    };
    drag(1, QPoint(10, 10));
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(host.current, 1);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(list.viewport()->width() - 3, 40));
    QTest::mouseMove(list.viewport(), QPoint(list.viewport()->width() - 40, 40));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(list.viewport()->width() - 40, 40));
    EXPECT_EQ(drags, 0);
    // A drag that leaves the list again puts the rows back and changes nothing.
    list.user = [&](QDrag *drag) {
        dragOver(list, drag->mimeData(), centre(0), true);
        QDragLeaveEvent leave;
        QApplication::sendEvent(list.viewport(), &leave);
        return Qt::IgnoreAction;
    };
    drag(2, QPoint(0, 40));
    EXPECT_EQ(list.rowPages(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(host.moved.empty());
    EXPECT_EQ(host.order(), (QStringList{"0", "1", "2", "3", "4"}));
}

TEST_F(PageListTest, PagesDroppedOnAnotherWindowsListAreCopiedThere)
{
    FakeHost other(3);
    DraggingCatalog target;
    target.setAllowsDragAndDrop(true);
    target.setHost(&other);
    target.resize(110, 400);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    host.selected = {0, 2};
    list.updatePageSelection();
    Qt::DropAction action = Qt::IgnoreAction;
    list.user = [&](QDrag *drag) {
        // The other list keeps all its rows; below its last cell is the end.
        EXPECT_TRUE(dragOver(target, drag->mimeData(), QPoint(30, 380), true));
        EXPECT_EQ(target.rowPages().size(), 3u);
        EXPECT_EQ(target.destinationRow(), 3);
        const QRectF last = target.viewportRect(2);
        EXPECT_EQ(target.dropMarkerRect(),
                  QRectF(last.left() + 3, last.bottom() - 3, last.width() - 6, 3));
        action = dropOn(target, drag->mimeData(), QPoint(30, 380));
        return action;
    };
    drag(2, QPoint(0, 20));
    EXPECT_EQ(action, Qt::CopyAction);
    ASSERT_EQ(other.copied.size(), 1u);
    EXPECT_EQ(other.copied[0].pages, (std::vector<int>{0, 2}));
    EXPECT_EQ(other.copied[0].destination, 3);
    EXPECT_EQ(other.copiedFrom, &host.doc);
    EXPECT_EQ(other.order(), (QStringList{"0", "1", "2", "0", "2"}));
    EXPECT_TRUE(host.moved.empty());
    EXPECT_EQ(target.count(), 5);
}

TEST_F(PageListTest, DropsWithoutPagesAreRefused)
{
    QMimeData text;
    text.setText(QStringLiteral("0\n1"));
    EXPECT_FALSE(dragOver(list, &text, centre(0), true));
    EXPECT_EQ(dropOn(list, &text, centre(0)), Qt::IgnoreAction);
    // Pages of a drag that did not start in this program cannot be read.
    QMimeData foreign;
    foreign.setData(CCDocPagesPreviewCatalog::kMimeType, "1\n");
    EXPECT_FALSE(dragOver(list, &foreign, centre(0), true));
    EXPECT_EQ(dropOn(list, &foreign, centre(0)), Qt::IgnoreAction);
    EXPECT_TRUE(host.moved.empty());
    EXPECT_TRUE(host.copied.empty());
    EXPECT_EQ(CCDocPagesPreviewCatalog::decodePages("3\n1\nx\n-2\n+4\n1\n 7 \n"),
              (std::vector<int>{1, 3, 7}));
}

TEST_F(PageListTest, ThumbnailsShowThePageAndTheSelection)
{
    // A page of a 252 by 144 label: its longer side fitted into 68 points, drawn on white.
    const QImage thumbnail = list.thumbnail(1);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 68);
    EXPECT_EQ(std::min(thumbnail.width(), thumbnail.height()), 39);
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2),
              QColor(Qt::white));
    host.selected = {0, 1};
    list.updatePageSelection();
    const QImage image = list.viewport()->grab().toImage();
    const QRectF first = list.viewportRect(0);
    const QRectF third = list.viewportRect(2);
    // The highlight beside the selected page's image, the background beside the other's.
    EXPECT_EQ(image.pixelColor(QPointF(first.left() + 12, first.top() + 5).toPoint()),
              QColor(181, 213, 255));
    EXPECT_EQ(image.pixelColor(QPointF(third.left() + 12, third.top() + 5).toPoint()),
              QColor(242, 242, 242));
    EXPECT_EQ(image.pixelColor(third.center().toPoint()), QColor(Qt::white));
}

namespace {

class NavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        view.resize(112, 500);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QStringList menuTitles(QMenu *menu) const
    {
        QStringList titles;
        for (QAction *action : menu->actions()) {
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return titles;
    }

    lw::CCDocPagesPreviewView view;
};

} // namespace

TEST_F(NavigatorTest, ButtonsMenusAndTheCommentFollowTheDocument)
{
    FakeHost one(1);
    view.setHost(&one, nullptr);
    EXPECT_FALSE(view.removePageButton()->isEnabled());
    EXPECT_EQ(view.pageCommentField()->text(), QStringLiteral("page 0"));
    EXPECT_EQ(view.pageCommentField()->toolTip(), QStringLiteral("page 0"));
    EXPECT_EQ(menuTitles(view.masterPageMenu()),
              (QStringList{"No Master", "No Master Page", "-", "Edit Master Page",
                           "Add Master Page"}));
    QTest::mouseClick(view.addPageButton(), Qt::LeftButton);
    EXPECT_EQ(one.performed, QStringList{"addPage:"});
    // Adding a page enables the remove button.
    one.doc.addPage(2, 0, -1);
    one.doc.getPage(1, false)->setComment(QStringLiteral("page 1"));
    emit one.pagesChanged();
    EXPECT_TRUE(view.removePageButton()->isEnabled());
    EXPECT_EQ(view.pagesPreview()->count(), 2);

    // Master page B of two on the current page.
    one.doc.addMasterPageAt(-1);
    one.doc.addMasterPageAt(-1);
    one.doc.setMasterPageForPage(1, 1);
    one.setCurrentSide(1);
    EXPECT_EQ(menuTitles(view.masterPageMenu()),
              (QStringList{"Master B", "Master A", "Master B", "-", "No Master Page", "-",
                           "Edit Master Page", "Add Master Page"}));
    EXPECT_EQ(view.masterPagePopup()->text(), QStringLiteral("Master B"));
    EXPECT_EQ(view.pageCommentField()->text(), QStringLiteral("page 1"));
    // A comment typed elsewhere shows at once.
    one.setPageComment(1, QStringLiteral("to Ann"));
    EXPECT_EQ(view.pageCommentField()->text(), QStringLiteral("to Ann"));
    // In master-page mode neither the pop-up nor the comment changes.
    one.master = true;
    one.setCurrentSide(0);
    EXPECT_EQ(view.pageCommentField()->text(), QStringLiteral("to Ann"));
    EXPECT_EQ(view.masterPagePopup()->text(), QStringLiteral("Master B"));

    // The context menu's items and their commands.
    EXPECT_EQ(menuTitles(view.contextMenu()),
              (QStringList{"Add Page", "Insert Page", "-", "Delete Page", "Duplicate Page", "-",
                           "Select All Pages", "Select Odd/Even Pages"}));
}

TEST_F(NavigatorTest, ARightClickMakesAnUnselectedPageCurrent)
{
    FakeHost host(4);
    view.setHost(&host, nullptr);
    host.setSelectedPages({0, 1});
    CCDocPagesPreviewCatalog *list = view.pagesPreview();
    const auto rightClick = [&](int row) {
        const QPoint at = list->viewportRect(row).center().toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        view.contextMenu()->hide();
    };
    rightClick(1);
    EXPECT_EQ(host.current, 0);
    EXPECT_EQ(host.selected, (std::set<int>{0, 1}));
    rightClick(3);
    EXPECT_EQ(host.current, 3);
    EXPECT_EQ(host.selected, (std::set<int>{3}));
}

TEST(PageCommentPanel, ShowsAndStoresTheCommentOfTheCurrentPage)
{
    lw::CCPageCommentController panel;
    QPlainTextEdit *text = panel.commentTextView();
    // Following no window: empty and read-only.
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(text->isReadOnly());
    FakeHost host(3);
    host.setCurrentSide(2);
    panel.setHost(&host);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("page 2"));
    EXPECT_FALSE(text->isReadOnly());
    // Switching pages refreshes the panel; showing a comment stores nothing.
    host.setCurrentSide(1);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("page 1"));
    EXPECT_EQ(host.commentChanges, 0);
    // Every keystroke is stored as the page's comment.
    panel.setWindowVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Hi"));
    EXPECT_EQ(host.doc.getPage(1, false)->getComment().getData(), QStringLiteral("Hi"));
    EXPECT_GT(host.commentChanges, 0);
    // Master pages carry no comment.
    host.master = true;
    emit host.pagesChanged();
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(text->isReadOnly());
    host.master = false;
    emit host.pagesChanged();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hi"));
    panel.setHost(nullptr);
    EXPECT_TRUE(text->isReadOnly());
    panel.setWindowVisible(false);
}
