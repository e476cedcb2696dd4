// The side catalog: panes made once, on first selection, through registered factories; the
// remembered pane; sub-view questions before and after a pane exists; the window's left split.
#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CAMainWindowController.h"
#include "CCatalogTabView.h"
#include "DocumentWindow.h"
#include "FTDocumentTypes.h"
#include "MainMenu.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

using namespace lw;

namespace {

// A pane whose answers differ from what the tab view gives while it has no pane: multiple
// selection is true instead of false, and the sub-view is "recipients" instead of empty. A test
// can therefore tell a forwarded answer from a default one.
class FakePane : public CCatalogPane
{
public:
    // Without a view the pane object still exists but view() returns null, the case in which the
    // tab view keeps its placeholder.
    explicit FakePane(bool withView)
        : m_view(withView ? new QLabel(QStringLiteral("pane")) : nullptr)
    {
    }
    QWidget *view() override { return m_view; }
    void selectSubViewWithIdentifier(const QString &identifier) override { m_sub = identifier; }
    QString subViewIdentifier() const override { return m_sub; }
    bool isMultipleSelection() const override { return true; }

private:
    QWidget *m_view;
    QString m_sub = QStringLiteral("recipients");
};

// A factory that counts the panes it made.
CCatalogTabView::PaneFactory counting(int &made, bool withView = true)
{
    // The counter is captured by reference, so it must outlive every use of the factory. That
    // matters most for registerPaneFactory, which is static: the tests below replace the
    // registered factory with an empty one before their counter goes out of scope.
    return [&made, withView](CCatalogTabView &) {
        ++made;
        return std::make_unique<FakePane>(withView);
    };
}

// Searches the whole page below the given index by object name. The index must be that of an
// existing page, since the page is used unchecked.
bool showsPlaceholder(CCatalogTabView &tabs, int index)
{
    return tabs.widget(index)->findChild<QLabel *>(QStringLiteral("placeholder")) != nullptr;
}

TEST(CatalogTabView, PanesAreMadeOnceWhenFirstSelected)
{
    // Set before the tab view is made, and to the second pane rather than the first, so that a
    // constructor storing its initial page would be noticed.
    CAEnvironment::setCatalogDesignItemId(QStringLiteral("picture"));
    CCatalogTabView tabs;
    int made[3] = {0, 0, 0};
    const char *ids[] = {"contacts", "picture", "clipart"};
    for (int i = 0; i < 3; ++i) {
        tabs.setPaneFactory(QString::fromLatin1(ids[i]), counting(made[i]));
    }
    QSignalSpy changes(&tabs, &CCatalogTabView::selectedPaneChanged);
    // Making the tab view chose nothing and remembered nothing.
    EXPECT_EQ(CAEnvironment::catalogDesignItemId(), QStringLiteral("picture"));
    EXPECT_EQ(tabs.pane(QStringLiteral("contacts")), nullptr);
    EXPECT_FALSE(tabs.isMultipleSelection());
    EXPECT_TRUE(tabs.contactsSubViewWithIdentifier().isEmpty());
    // The request is dropped, not kept for later: once the contacts pane is made below, its
    // sub-view is still its own "recipients".
    tabs.selectContactsSubViewWithIdentifier(QStringLiteral("senders")); // nothing to ask yet

    tabs.selectTabViewItemAtIndex(1);
    // Selecting the current pane again does not run the factory a second time, but it does emit
    // selectedPaneChanged again, hence the two "picture" entries in the list at the end.
    tabs.selectTabViewItemAtIndex(1);
    EXPECT_EQ(made[1], 1);
    EXPECT_EQ(CAEnvironment::catalogDesignItemId(), QStringLiteral("picture"));
    EXPECT_FALSE(showsPlaceholder(tabs, 1));
    EXPECT_TRUE(showsPlaceholder(tabs, 2));

    // By identifier, before the pane was ever shown.
    tabs.selectTabViewWithIdentifier(QStringLiteral("clipart"));
    EXPECT_EQ(made[2], 1);
    EXPECT_EQ(tabs.selectedIdentifier(), QStringLiteral("clipart"));
    EXPECT_EQ(CAEnvironment::catalogDesignItemId(), QStringLiteral("clipart"));
    tabs.selectClipartSubViewWithIdentifier(QStringLiteral("smart shapes"));
    EXPECT_EQ(tabs.clipartSubViewWithIdentifier(), QStringLiteral("smart shapes"));
    // Contacts is the first tab, yet neither construction nor the selections so far have made its
    // pane.
    EXPECT_EQ(made[0], 0);

    // Names and indexes that are no pane change nothing.
    tabs.selectTabViewWithIdentifier(QStringLiteral("vignetta"));
    // With three panes, 3 is the first index past the end.
    tabs.selectTabViewItemAtIndex(3);
    tabs.selectTabViewItemAtIndex(-1);
    EXPECT_EQ(tabs.selectedIdentifier(), QStringLiteral("clipart"));

    // The tab bar goes through the same steps.
    tabs.resize(300, 400);
    tabs.show();
    // The click position comes from tabRect, so the window has to be shown and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(0).center());
    EXPECT_EQ(made[0], 1);
    EXPECT_TRUE(tabs.isMultipleSelection());
    EXPECT_EQ(tabs.contactsSubViewWithIdentifier(), QStringLiteral("recipients"));
    EXPECT_EQ(CAEnvironment::catalogDesignItemId(), QStringLiteral("contacts"));
    QStringList seen;
    for (const auto &change : changes) {
        seen << change.at(0).toString();
    }
    // Two selections by index, one by identifier and one click make four signals. The unknown name
    // and the two bad indexes add none.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("picture"), QStringLiteral("picture"),
                                 QStringLiteral("clipart"), QStringLiteral("contacts")}));
}

TEST(CatalogTabView, APaneWithoutAViewKeepsItsPlaceholderAndIsNotRetried)
{
    int made = 0;
    CCatalogTabView tabs;
    tabs.setPaneFactory(QStringLiteral("picture"), counting(made, false));
    tabs.selectTabViewWithIdentifier(QStringLiteral("picture"));
    tabs.selectTabViewWithIdentifier(QStringLiteral("contacts"));
    // Leaving and coming back is what would call the factory again if a null view counted as a
    // pane not yet made.
    tabs.selectTabViewWithIdentifier(QStringLiteral("picture"));
    EXPECT_EQ(made, 1);
    EXPECT_NE(tabs.pane(QStringLiteral("picture")), nullptr);
    EXPECT_TRUE(showsPlaceholder(tabs, 1));
    // A pane without a factory shows its placeholder, which says what will come.
    auto *label = tabs.widget(0)->findChild<QLabel *>(QStringLiteral("placeholder"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("Contact")));
}

TEST(CatalogTabView, TheNextWindowOpensOnTheRememberedPaneWithThePanelOpen)
{
    ApplicationServices::install();
    int made = 0;
    // The window builds its own tab view, so the factory has to be registered statically before
    // the window exists; setPaneFactory would come too late for the first selection.
    CCatalogTabView::registerPaneFactory(QStringLiteral("clipart"), counting(made));
    CAEnvironment::setCatalogDesignItemId(QStringLiteral("clipart"));
    // Clears any stored panel state, so the first window shows the default, which is open. It is
    // removed again at the end because the collapse below is stored and would reach later tests.
    UserDefaults::shared().remove(QStringLiteral("FTShowClipartPanel"));
    // Declared outside the inner scope because both windows use it, one after the other.
    CADocument document(documentTypeEnvelope);
    {
        CAMainWindowController window(&document);
        window.window()->resize(900, 600);
        window.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
        CCatalogTabView *tabs = window.catalogTabView();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->selectedIdentifier(), QStringLiteral("clipart"));
        EXPECT_EQ(made, 1);
        EXPECT_FALSE(window.isLeftPanelCollapsed());
        EXPECT_TRUE(tabs->isVisible());
        EXPECT_GT(tabs->width(), 50);
        // Closing the panel is remembered for the next window.
        window.collapseClipartPanel();
        EXPECT_TRUE(window.isLeftPanelCollapsed());
        // Selecting a pane changes the remembered one without reopening the collapsed panel; the
        // next window finds both "picture" and a closed panel.
        tabs->selectTabViewWithIdentifier(QStringLiteral("picture"));
    }
    CCatalogTabView::registerPaneFactory(QStringLiteral("clipart"), {});
    CAMainWindowController next(&document);
    next.window()->resize(900, 600);
    next.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(next.window()));
    EXPECT_EQ(next.catalogTabView()->selectedIdentifier(), QStringLiteral("picture"));
    EXPECT_TRUE(next.isLeftPanelCollapsed());
    EXPECT_EQ(made, 1);
    UserDefaults::shared().remove(QStringLiteral("FTShowClipartPanel"));
}

TEST(CatalogTabView, TheWindowMenuShowsACollectionAndChecksIt)
{
    ApplicationServices::install();
    int made = 0;
    CCatalogTabView::registerPaneFactory(QStringLiteral("clipart"), counting(made));
    // Starting on contacts leaves the clipart pane unmade, so the menu command has to select it
    // and create it.
    CAEnvironment::setCatalogDesignItemId(QStringLiteral("contacts"));
    CADocument document(documentTypeEnvelope);
    CAMainWindowController window(&document);
    // The registration can be cleared already: the tab view keeps the factory it found when it was
    // built, as the count of 1 after the command shows.
    CCatalogTabView::registerPaneFactory(QStringLiteral("clipart"), {});
    window.window()->resize(900, 600);
    window.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    window.collapseClipartPanel();
    ASSERT_TRUE(window.isLeftPanelCollapsed());

    // Validation runs before the check mark is read, so the mark reflects the window's present
    // state. A missing action or a refused validation also counts as unchecked.
    const auto checked = [&](const char *selector) {
        QAction *action = window.mainMenu()->action(QString::fromLatin1(selector));
        EXPECT_NE(action, nullptr) << selector;
        return action && window.router()->validate(action) && action->isChecked();
    };
    EXPECT_FALSE(checked("smartShapesCollection:"));
    QAction *shapes = window.mainMenu()->action(QStringLiteral("smartShapesCollection:"));
    ASSERT_NE(shapes, nullptr);
    // One command opens the panel, selects the clipart pane, which makes it, and then chooses the
    // sub-view in it.
    shapes->trigger();
    EXPECT_FALSE(window.isLeftPanelCollapsed());
    EXPECT_EQ(window.catalogTabView()->selectedIdentifier(), QStringLiteral("clipart"));
    EXPECT_EQ(window.catalogTabView()->clipartSubViewWithIdentifier(),
              QStringLiteral("smart shapes"));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(checked("smartShapesCollection:"));
    EXPECT_FALSE(checked("clipArtCollection:"));
    EXPECT_FALSE(checked("photosCollection:"));
    // Closing the panel takes every check mark away.
    window.collapseClipartPanel();
    EXPECT_FALSE(checked("smartShapesCollection:"));
    UserDefaults::shared().remove(QStringLiteral("FTShowClipartPanel"));
}

} // namespace
