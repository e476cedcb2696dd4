#pragma once
// PageNavigatorCommands: the document window's pages-preview panel and page comment panel (a
// window command set). It puts the panel, a stack of the page navigator ("document_preview")
// and the master-page navigator ("masterpage_preview") that follows the window's master-page
// mode, at the right of the canvas in the window's split view, and answers
// "togglePagesPreviewPanel:" (the View menu and the toolbar; shown or hidden as the setting
// "PagesPreviewPanelVisible" says, shown when missing) with its menu title, and gives the
// window's page commands the page comment panel to toggle. The window's PageNavigatorHost is
// made and owned here. Main thread only.

#include "WindowCommandSet.h"

#include <QPointer>

#include <memory>

#include <QStackedWidget>

namespace lw {

class CCDocPagesPreviewController;
class PageNavigatorHost;

class PageNavigatorCommands : public WindowCommandSet
{
public:
    explicit PageNavigatorCommands(CCMainWindowController &window);
    ~PageNavigatorCommands() override;

    PageNavigatorHost *host() const { return m_host.get(); }
    CCDocPagesPreviewController *previewController() const { return m_controller.get(); }
    QStackedWidget *pagesPreviewTabView() const { return m_tabView; }

    bool isPagesPreviewPanelVisible() const { return m_visible; }
    // Shows or hides the panel and stores "PagesPreviewPanelVisible".
    void setPagesPreviewPanelVisible(bool visible);

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

private:
    void followMode();

    std::unique_ptr<PageNavigatorHost> m_host;
    std::unique_ptr<CCDocPagesPreviewController> m_controller;
    QPointer<QStackedWidget> m_tabView;
    bool m_visible = false;
};

} // namespace lw
