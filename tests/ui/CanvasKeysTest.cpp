// Keys of a document window as a user presses them: Page Up and Page Down scroll the canvas by
// the view's height (and move the caret by a screenful while a text is edited), and View > Hide
// Toolbar with both its keys hides and shows the toolbar. Driven by a click on the canvas, the
// Insert menu and the keys sent to the widget that has the focus.
#include "CCDocMasterPagePreviewView.h"
#include "CCDocPagesPreviewCatalog.h"
#include "CCDocPagesPreviewController.h"
#include "CCDocPagesPreviewView.h"
#include "CCDocScrollView.h"
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CDDText.h"
#include "MouseGestures.h"
#include "TextStorage.h"
#include "CommandsTestSupport.h"
#include "MainToolbar.h"
#include "MenuMnemonics.h"
#include "NotificationQueue.h"
#include "PageCommands.h"
#include "PageNavigatorCommands.h"
#include "ToolCommands.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace lw;
using namespace commandstest;

namespace {

class CanvasKeysTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    }
    // A key as the user presses it: to the widget with the keyboard focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QApplication::processEvents();
    }
    // The item of the View menu that now reads `title`, as the menu shows it when opened.
    QAction *viewItem(const QString &title) const
    {
        for (QAction *top : window->window()->menuBar()->actions()) {
            if (top->menu() &&
                withoutMnemonic(top->text()) == Strings::cc(QStringLiteral("View"))) {
                emit top->menu()->aboutToShow();
                for (QAction *a : top->menu()->actions()) {
                    if (withoutMnemonic(a->text()) == title) {
                        return a;
                    }
                }
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(CanvasKeysTest, PageUpAndPageDownScrollTheCanvasByTheViewsHeight)
{
    CCDocScrollView *scroll = window->scrollView();
    ASSERT_NE(scroll, nullptr);
    // A page far taller than the view.
    scroll->setZoomByValue(1600);
    QApplication::processEvents();
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * bar->pageStep());
    bar->setValue(0);
    // A click on the paper, as a user starts.
    const QPoint paper =
        window->docView()->mapFrom(scroll->viewport(), QPoint(scroll->viewport()->width() / 2, 20));
    QTest::mouseClick(window->docView(), Qt::LeftButton, {}, paper);
    QApplication::processEvents();
    press(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
    press(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), 2 * bar->pageStep());
    press(Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), bar->pageStep());
}

// Choosing a page in the navigator, or leaving the master pages by its button, is done with the
// mouse: the keys stay with the canvas, so Page Down scrolls the page just chosen.
TEST_F(CanvasKeysTest, PageKeysStayWithTheCanvasAfterClicksInThePageNavigator)
{
    auto *pages = window->commandSet<PageCommands>();
    CCDocPagesPreviewController *previews =
        window->commandSet<PageNavigatorCommands>()->previewController();
    ASSERT_NE(previews, nullptr);
    pages->addPage();
    NotificationQueue::shared().flush();
    CCDocScrollView *scroll = window->scrollView();
    scroll->setZoomByValue(1600);
    QApplication::processEvents();
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * bar->pageStep());
    const QPoint paper =
        window->docView()->mapFrom(scroll->viewport(), QPoint(scroll->viewport()->width() / 2, 20));
    QTest::mouseClick(window->docView(), Qt::LeftButton, {}, paper);
    QApplication::processEvents();

    const auto pageDownScrolls = [&](const char *after) {
        bar->setValue(0);
        press(Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), bar->pageStep()) << after;
    };
    // The second page's thumbnail clicked.
    CCDocPagesPreviewCatalog *list = previews->documentPreviewView()->pagesPreview();
    const QPoint second = list->viewportRect(1).center().toPoint();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QApplication::processEvents();
    ASSERT_EQ(pages->currentSide(), 1);
    pageDownScrolls("a click on a page's thumbnail");

    // In the master pages, a click on the master page's thumbnail, then "Return to Pages".
    pages->switchToMasterPagePreview();
    NotificationQueue::shared().flush();
    QApplication::processEvents();
    CCDocMasterPagePreviewView *masters = previews->masterPagePreviewView();
    QTest::mouseClick(masters->masterPagesPreview()->viewport(), Qt::LeftButton, {},
                      masters->masterPagesPreview()->viewportRect(0).center().toPoint());
    QApplication::processEvents();
    scroll->setZoomByValue(1600);
    QApplication::processEvents();
    pageDownScrolls("a click on a master page's thumbnail");
    QPushButton *back = masters->returnToPagesButton();
    ASSERT_TRUE(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    NotificationQueue::shared().flush();
    QApplication::processEvents();
    ASSERT_FALSE(back->isVisible());
    scroll->setZoomByValue(1600);
    QApplication::processEvents();
    pageDownScrolls("a click on Return to Pages");
    // The keyboard still reaches every one of them by Tab.
    for (QWidget *w : std::initializer_list<QWidget *>{list, masters->masterPagesPreview(), back}) {
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
    }
}

TEST_F(CanvasKeysTest, HideToolbarAndItsKeysHideAndShowTheToolbar)
{
    QWidget *toolbar = window->commandSet<ToolCommands>()->toolbar();
    ASSERT_TRUE(toolbar->isVisible());
    QAction *hide = viewItem(Strings::cc(QStringLiteral("Hide Toolbar")));
    ASSERT_NE(hide, nullptr);
    ASSERT_TRUE(window->router()->validate(hide));
    EXPECT_TRUE(hide->isEnabled());
    hide->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(toolbar->isVisible());
    QAction *show = viewItem(Strings::cc(QStringLiteral("Show Toolbar")));
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isEnabled());
    // Both keys that Help lists switch it, from the canvas.
    QTest::mouseClick(window->docView(), Qt::LeftButton, {}, QPoint(5, 5));
    press(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(toolbar->isVisible());
    press(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(toolbar->isVisible());
    press(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_NE(viewItem(Strings::cc(QStringLiteral("Hide Toolbar"))), nullptr);
}

namespace {

// The window's own text editors, as the application sets them up.
class CanvasEditingKeysTest : public CanvasKeysTest
{
protected:
    void SetUp() override
    {
        CanvasKeysTest::SetUp();
        CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    }
    void TearDown() override
    {
        CDDText::sharedEditor()->setView(nullptr);
        CanvasKeysTest::TearDown();
    }
    QAction *insertItem(const QString &title) const
    {
        for (QAction *top : window->window()->menuBar()->actions()) {
            if (top->menu() &&
                withoutMnemonic(top->text()) == Strings::cc(QStringLiteral("Insert"))) {
                for (QAction *a : top->menu()->actions()) {
                    if (withoutMnemonic(a->text()) == title) {
                        return a;
                    }
                }
            }
        }
        return nullptr;
    }
    // The line of the caret in the edited text.
    static int caretLine(const CCFieldEditor &editor, const QString &text)
    {
        return int(text.left(editor.selectedRange().location).count(QLatin1Char('\n')));
    }
};

} // namespace

TEST_F(CanvasEditingKeysTest, PageDownAndPageUpMoveTheCaretByAScreenfulWhileATextIsEdited)
{
    CCDocScrollView *scroll = window->scrollView();
    QAction *text = insertItem(Strings::cc(QStringLiteral("Text")));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(window->router()->validate(text));
    text->trigger();
    QApplication::processEvents();
    QWidget *editorWidget = window->fieldEditorWidget();
    ASSERT_TRUE(editorWidget->isVisible());
    QString typed;
    for (int i = 1; i <= 30; ++i) {
        typed += QStringLiteral("line %1").arg(i);
        QTest::keyClicks(editorWidget, QStringLiteral("line %1").arg(i));
        if (i < 30) {
            typed += QLatin1Char('\n');
            QTest::keyClick(editorWidget, Qt::Key_Return);
        }
        // A user types line by line: the text grows with its lines between the keys.
        QApplication::processEvents();
    }
    // Escape ends the editing and the text takes the size of its lines; a double click on its
    // first line edits it again.
    QTest::keyClick(editorWidget, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(view()->selection().size(), 1u);
    CFTComponent *object = view()->selection().front();
    lwtest::doubleClick(window->docView(), Qt::LeftButton, {},
                       window->docView()
                           ->widgetPointForPagePoint(QPointF(object->GetOriginX() + 8,
                                                             object->GetOriginY() + 5))
                           .toPoint());
    QApplication::processEvents();
    ASSERT_TRUE(editorWidget->isVisible());
    QTest::keyClick(editorWidget, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    CCFieldEditor *editor = CDDText::sharedEditor();
    ASSERT_EQ(editor->selectedRange().location, 0);
    // The view shows a few of the thirty lines.
    scroll->setZoomByValue(400);
    QApplication::processEvents();
    const double scale =
        static_cast<CCFieldEditorWidget *>(editorWidget)->documentTransform().m11();
    const int shownLines =
        int(scroll->viewport()->height() / (scale * editor->caretRect(0).height()));
    ASSERT_GT(shownLines, 3);
    ASSERT_LT(shownLines, 20);

    auto caretShown = [&] {
        const QRectF caret = editor->caretRect(editor->selectedRange().location);
        auto *widget = static_cast<CCFieldEditorWidget *>(editorWidget);
        const QPoint centre = widget->mapTo(scroll->viewport(),
                                            widget->widgetPoint(caret.center()).toPoint());
        return scroll->viewport()->rect().contains(centre);
    };
    QTest::keyClick(editorWidget, Qt::Key_PageDown);
    QApplication::processEvents();
    const int afterOne = caretLine(*editor, typed);
    EXPECT_GE(afterOne, shownLines - 2);
    EXPECT_LE(afterOne, shownLines);
    EXPECT_TRUE(caretShown());
    QTest::keyClick(editorWidget, Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_EQ(caretLine(*editor, typed), 2 * afterOne);
    EXPECT_TRUE(caretShown());
    // Shift extends the selection by the page, and Page Up comes back.
    QTest::keyClick(editorWidget, Qt::Key_PageUp, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(caretLine(*editor, typed), afterOne);
    EXPECT_GT(editor->selectedRange().length, 0);
    QTest::keyClick(editorWidget, Qt::Key_PageUp);
    QTest::keyClick(editorWidget, Qt::Key_PageUp);
    QApplication::processEvents();
    EXPECT_EQ(caretLine(*editor, typed), 0);
    EXPECT_TRUE(caretShown());
    // The text is as typed: no page key typed anything.
    EXPECT_EQ(editor->textStorage()->string(), typed);
}
