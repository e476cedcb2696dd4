/*
 * Builds the right side of the window's split view and keeps the pages-preview panel in step with
 * the document. The constructor wraps the canvas and the panel in one widget, gives the preview
 * controller its host and installs handlers on the window's page commands. After that,
 * pagesChanged leads to followMode, which picks the page or master-page view, while actions arrive
 * through validateAction and performAction. m_visible records whether the panel is shown, and
 * later changes to it go through setPagesPreviewPanelVisible.
 */
#include "PageNavigatorCommands.h"

#include "CCDocMasterPagePreviewView.h"
#include "CCDocPagesPreviewController.h"
#include "CCDocPagesPreviewView.h"
#include "CCDocScrollView.h"
#include "CCMainWindowController.h"
#include "CCPageCommentController.h"
#include "MainWindowMenuValidation.h"
#include "PageCommands.h"
#include "UserDefaults.h"
#include "WindowPageNavigatorHost.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedWidget>

namespace lw {

namespace {

const QString kVisibleKey = QStringLiteral("PagesPreviewPanelVisible");
const QString kTogglePanel = QStringLiteral("togglePagesPreviewPanel:");
// Room for one 88-point cell, the small scroller and a little margin.
constexpr int kPanelWidth = 112;

} // namespace

PageNavigatorCommands::PageNavigatorCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
    , m_host(std::make_unique<WindowPageNavigatorHost>(window))
    , m_controller(std::make_unique<CCDocPagesPreviewController>())
{
    // The right side of the split view: the canvas, then the panel.
    QSplitter *split = window.splitView();
    auto *right = new QWidget;
    right->setObjectName(QStringLiteral("viewRightSplit"));
    auto *layout = new QHBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The index is read while the canvas is still in the splitter. replaceWidget then leaves the
    // canvas without a parent, and adding it to the new layout gives it one again.
    const int index = split->indexOf(window.scrollView());
    split->replaceWidget(index, right);
    // With stretch 1 the canvas takes what the fixed panel leaves: of a right side 1000 wide it
    // gets 888, and all 1000 while the panel is hidden.
    layout->addWidget(window.scrollView(), 1);
    m_tabView = new QStackedWidget(right);
    m_tabView->setObjectName(QStringLiteral("pagesPreviewTabView"));
    m_tabView->setFixedWidth(kPanelWidth);
    m_controller->documentPreviewView()->setObjectName(QStringLiteral("document_preview"));
    m_controller->masterPagePreviewView()->setObjectName(QStringLiteral("masterpage_preview"));
    m_tabView->addWidget(m_controller->documentPreviewView());
    m_tabView->addWidget(m_controller->masterPagePreviewView());
    layout->addWidget(m_tabView);
    split->setCollapsible(index, false);
    split->setStretchFactor(index, 1);

    m_controller->setHost(m_host.get(), window.router());
    // The panel is the context object, so this connection ends with the panel as well as with the
    // host.
    QObject::connect(m_host.get(), &PageNavigatorHost::pagesChanged, m_tabView,
                     [this] { followMode(); });
    // The signal reports later changes only, so the first choice of view is made by hand.
    followMode();

    // The setter returns early when nothing changes, so the state starts as shown. A stored false
    // then hides the panel, and a stored true or a missing setting leaves everything as it is.
    m_visible = true;
    m_tabView->setVisible(true);
    setPagesPreviewPanelVisible(UserDefaults::shared().boolean(kVisibleKey, true));

    if (PageCommands *pages = window.commandSet<PageCommands>()) {
        // The page commands can switch the view directly; the next pagesChanged sets it again from
        // the host's own mode.
        pages->setMasterPagePreviewHandler([this](bool master) {
            if (m_tabView) {
                m_tabView->setCurrentWidget(master ? static_cast<QWidget *>(
                                                         m_controller->masterPagePreviewView())
                                                   : m_controller->documentPreviewView());
            }
        });
        pages->setPageCommentPanelHandler(
            [this] {
                CCPageCommentController *panel =
                    CCPageCommentController::sharedPageCommentController();
                panel->setMainWindowController(&this->window());
                panel->toggleWindowVisible();
            },
            [] { return CCPageCommentController::isSharedWindowVisible(); });
    }

    // The page comment panel follows the main document window.
    QObject::connect(&window, &CCMainWindowController::mainWindowChanged, m_host.get(),
                     [](CCMainWindowController *main, bool isMain) {
                         // Only a panel that already exists is moved to the new main window;
                         // activating a window does not create one.
                         CCPageCommentController *panel =
                             CCPageCommentController::existingSharedController();
                         if (isMain && panel) {
                             panel->setMainWindowController(main);
                         }
                     });
}

PageNavigatorCommands::~PageNavigatorCommands()
{
    // Detaches the controller while both it and the host are still alive, before the members are
    // destroyed.
    m_controller->setHost(nullptr, nullptr);
}

void PageNavigatorCommands::followMode()
{
    // The widget tree owns the panel and may delete it first; the QPointer is null from then on.
    if (!m_tabView) {
        return;
    }
    if (m_host->masterPageMode()) {
        m_tabView->setCurrentWidget(m_controller->masterPagePreviewView());
    } else {
        m_tabView->setCurrentWidget(m_controller->documentPreviewView());
    }
}

void PageNavigatorCommands::setPagesPreviewPanelVisible(bool visible)
{
    // Also avoids writing the setting when the state is unchanged.
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    if (m_tabView) {
        m_tabView->setVisible(visible);
    }
    UserDefaults::shared().setBoolean(kVisibleKey, visible);
}

bool PageNavigatorCommands::respondsToAction(const QString &selector) const
{
    return selector == kTogglePanel;
}

bool PageNavigatorCommands::validateAction(const QString &selector, QAction *action)
{
    MainWindowMenuValidation::State state;
    state.pagesPreviewVisible = m_visible;
    // The title depends on m_visible, so it is worked out anew at each validation; a result
    // without a title leaves the action's text alone.
    const MainWindowMenuValidation::Result result =
        MainWindowMenuValidation::validate(selector, -1, action ? action->text() : QString(), state);
    if (action && result.title) {
        action->setText(*result.title);
    }
    return result.enabled;
}

void PageNavigatorCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kTogglePanel) {
        setPagesPreviewPanelVisible(!m_visible);
    }
}

} // namespace lw
