// Where the windows open: a document window where it was left (not lower by its title bar at
// every start), a second one cascaded from the first, the properties panel beside the document
// window at its first showing, the preferences inside the screen, and the panel shown again
// after a quit that left it shown. Windows are moved and resized as a user drags them.
#include "ActionRouter.h"
#include "ApplicationDelegate.h"
#include "ApplicationServices.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAMainWindowController.h"
#include "CAPreferencesWindow.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "InspectorController.h"
#include "InspectorLink.h"
#include "MainMenu.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace lw;

namespace {

class NoPrompts : public DocumentPrompts
{
public:
    SaveChangesAnswer askSaveChanges(QWidget *, const QString &) override
    {
        return SaveChangesAnswer::DontSave;
    }
    QString askSavePath(QWidget *, const QString &, const QString &) override { return {}; }
    QStringList askOpenPaths(QWidget *, const QString &) override { return {}; }
    void showError(QWidget *, const QString &, const QString &) override {}
    bool askRevert(QWidget *, const QString &) override { return false; }
    bool askOverwriteChangedFile(QWidget *, const QString &) override { return false; }
    bool askOpenAutosaved() override { return false; }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        lwtest::runOnePass();
    }
}

class WindowPlacesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationServices::install();
        DocumentPrompts::setShared(&prompts);
        CAEnvironment::setStartingDocument(1);
        // A first start: the frames the program writes when there are none.
        for (const char *key : {"NSWindow Frame Document", "NSWindow Frame Properties"}) {
            UserDefaults::shared().remove(QLatin1String(key));
        }
        CCDocumentController::setupDefaults();
        delegate = std::make_unique<ApplicationDelegate>(controller);
    }
    void TearDown() override
    {
        delegate.reset();
        controller.removeAllDocuments();
        DocumentPrompts::setShared(nullptr);
        UserDefaults::shared().remove(QStringLiteral("FTStartingDocument"));
    }

    CAMainWindowController *newWindow()
    {
        CAMainWindowController *window = delegate->newDocument(0);
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        }
        return window;
    }
    void closeFromTheMenu(CAMainWindowController *window)
    {
        QAction *close = window->mainMenu()->action(QStringLiteral("performClose:"));
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(window->router()->validate(close));
        close->trigger();
        settle();
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    NoPrompts prompts;
    CADocumentController controller;
    std::unique_ptr<ApplicationDelegate> delegate;
};

} // namespace

TEST_F(WindowPlacesTest, ADocumentWindowOpensWhereItWasLeftAndASecondOneCascades)
{
    CAMainWindowController *first = newWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(available().contains(first->window()->frameGeometry()))
        << first->window()->frameGeometry().width() << " x "
        << first->window()->frameGeometry().height() << " on " << available().width() << " x "
        << available().height();
    // A size and place with room around them on this screen, at any scale.
    first->window()->resize(QSize(520, 380)
                                .boundedTo(available().size() * 3 / 4)
                                .expandedTo(first->window()->minimumSizeHint()));
    first->window()->move(available().left() + std::min(90, available().width() / 8),
                          available().top() + std::min(60, available().height() / 8));
    settle();
    const QRect left = first->window()->frameGeometry();
    closeFromTheMenu(first);

    // Three starts in a row: the same place every time.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        CAMainWindowController *again = newWindow();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->window()->frameGeometry(), left);
        closeFromTheMenu(again);
    }

    // Two windows at once: the second lower and to the right of the first, both on the screen.
    CAMainWindowController *one = newWindow();
    CAMainWindowController *two = newWindow();
    ASSERT_TRUE(one && two);
    const QRect a = one->window()->frameGeometry();
    const QRect b = two->window()->frameGeometry();
    EXPECT_EQ(a, left);
    EXPECT_GT(b.top(), a.top());
    EXPECT_GT(b.left(), a.left());
    EXPECT_TRUE(available().contains(b));
}

TEST_F(WindowPlacesTest, APlaceStoredOffTheScreenOpensOnIt)
{
    // Left on a larger screen, far to the right and below this one's edge.
    CAMainWindowController *first = newWindow();
    ASSERT_NE(first, nullptr);
    first->window()->resize(480, 360);
    first->window()->move(available().right() - 100, available().bottom() - 80);
    closeFromTheMenu(first);
    CAMainWindowController *again = newWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(available().contains(again->window()->frameGeometry()));
    EXPECT_EQ(again->window()->size(), QSize(480, 360));
}

TEST_F(WindowPlacesTest, ThePanelFirstOpensBesideTheDocumentWindow)
{
    CAMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    // The document window at the right of the screen: the panel goes to its left where there
    // is room for it (at 100 %), else it stays whole at the screen's right edge (at 200 % on a
    // screen of 1280 device pixels).
    window->window()->resize(QSize(480, 380)
                                 .boundedTo(available().size() * 3 / 4)
                                 .expandedTo(window->window()->minimumSizeHint()));
    window->window()->move(available().right() - window->window()->width() - 20,
                           available().top() + 10);
    settle();
    InspectorController panel;
    panel.setMainWindowController(window, &window->undoManager());
    panel.setVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    const QRect document = window->window()->frameGeometry();
    const QRect shown = panel.window()->frameGeometry();
    EXPECT_TRUE(available().contains(shown));
    EXPECT_EQ(shown.top(), document.top());
    if (document.left() - available().left() >= shown.width() + 8) { // the gap between them
        EXPECT_FALSE(shown.intersects(document));
        EXPECT_LE(shown.right(), document.left());
    } else {
        SCOPED_TRACE("no room beside the document window");
        EXPECT_EQ(shown.right(), available().right());
    }
    panel.setVisible(false);
}

TEST_F(WindowPlacesTest, PreferencesOpenInsideTheScreenOnEveryPane)
{
    CAPreferencesWindow &preferences = CAPreferencesWindow::shared();
    preferences.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences));
    EXPECT_TRUE(available().contains(preferences.frameGeometry())) << preferences.frameGeometry().x() << "," << preferences.frameGeometry().y() << " " << preferences.frameGeometry().width() << "x" << preferences.frameGeometry().height();
    // Dragged down to the screen's bottom edge, then the taller panes chosen.
    preferences.move(available().left() + 20,
                     available().bottom() - preferences.frameGeometry().height() - 2);
    for (int pane : {1, 2, 0, 2}) {
        SCOPED_TRACE(pane);
        preferences.openPanelTabWithIndex(pane);
        settle();
        EXPECT_TRUE(available().contains(preferences.frameGeometry()))
            << preferences.frameGeometry().top() << " + " << preferences.frameGeometry().height()
            << ", " << preferences.frameGeometry().left() << " + " << preferences.frameGeometry().width();
    }
    preferences.close();
}

TEST_F(WindowPlacesTest, ThePanelLeftShownAtQuitIsShownAtTheNextStart)
{
    InspectorController &panel = InspectorController::shared();
    linkInspector(*delegate, panel);
    UserDefaults::shared().setBoolean(QStringLiteral("FTPropertiesWindowVisible"), false);
    CAMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    // Shown during the run, then File > Quit.
    panel.setVisible(true);
    QAction *quit = window->mainMenu()->action(QStringLiteral("terminate:"));
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(window->router()->validate(quit));
    quit->trigger();
    settle();
    EXPECT_TRUE(delegate->windows().isEmpty());
    EXPECT_TRUE(UserDefaults::shared().boolean(QStringLiteral("FTPropertiesWindowVisible"), false));
    panel.setVisible(false);
}

TEST_F(WindowPlacesTest, TheCircularTextAndPageCommentWindowsOpenBesideTheDocumentWindow)
{
    CAMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    window->window()->resize(QSize(480, 380)
                                 .boundedTo(available().size() * 3 / 4)
                                 .expandedTo(window->window()->minimumSizeHint()));
    window->window()->move(available().left() + 40, available().top() + 40);
    settle();
    const auto choose = [&](const char *selector) {
        QAction *item = window->mainMenu()->action(QLatin1String(selector));
        ASSERT_NE(item, nullptr) << selector;
        ASSERT_TRUE(window->router()->validate(item)) << selector;
        item->trigger();
        settle();
    };
    const auto shownOfKind = [](const char *className) -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->inherits(className)) {
                return w;
            }
        }
        return nullptr;
    };
    const QRect document = window->window()->frameGeometry();
    // The circular text's sheet closes when another window takes the focus: one at a time.
    const struct {
        const char *selector;
        const char *panel;
    } cases[] = {{"insertCircleText:", "lw::CCDCircleTextEditor"},
                 {"togglePageCommentWindowVisible:", "lw::CCPageCommentController"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel);
        choose(c.selector);
        QWidget *panel = shownOfKind(c.panel);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        const QRect shown = panel->frameGeometry();
        EXPECT_TRUE(available().contains(shown));
        EXPECT_EQ(shown.top(), document.top()) << "not over the menu bar at the screen's corner";
        if (available().right() - document.right() >= shown.width() + 8) {
            EXPECT_FALSE(shown.intersects(document));
            EXPECT_GE(shown.left(), document.right());
        }
        panel->close();
        settle();
    }
}
