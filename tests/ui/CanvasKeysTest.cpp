// Keys of a document window as a user presses them: Page Up and Page Down scroll the canvas by
// the view's height, and View > Hide Toolbar with both its keys hides and shows the toolbar.
// Driven by a click on the canvas and the keys sent to the widget that has the focus.
#include "CCDocScrollView.h"
#include "CommandsTestSupport.h"
#include "MainToolbar.h"
#include "MenuMnemonics.h"
#include "ToolCommands.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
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
