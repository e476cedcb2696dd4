#pragma once
// CCDocPagesPreviewView: the page navigator of a document window: the page thumbnail list, the
// rotate, add and remove buttons, the master-page pop-up (the current page's master page, every
// master page to assign, "No Master Page", "Edit Master Page", "Add Master Page") and a
// read-only field with the comment of the current page. It follows the window's page notices
// (PageNavigatorHost) and sends every command along the window's action chain, so the menu
// items are enabled, checked and run like the menu bar's. Main thread only.

#include "PageNavigatorView.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;

namespace lw {

class ActionRouter;
class CCDocPagesPreviewCatalog;

class CCDocPagesPreviewView : public PageNavigatorView
{
    Q_OBJECT
public:
    explicit CCDocPagesPreviewView(QWidget *parent = nullptr);
    ~CCDocPagesPreviewView() override;

    // The window (its pages and its action chain); null detaches. Neither is owned.
    void setHost(PageNavigatorHost *host, ActionRouter *router);
    PageNavigatorHost *host() const { return m_host; }

    CCDocPagesPreviewCatalog *pagesPreview() const { return m_list; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QMenu *masterPageMenu() const { return m_editMasterPageMenu; }
    QToolButton *masterPagePopup() const { return m_masterPagePopup; }
    QToolButton *addPageButton() const { return m_addPageButton; }
    QToolButton *removePageButton() const { return m_removePageButton; }
    QLineEdit *pageCommentField() const { return m_pageCommentTextField; }

    // Rebuilds the master-page menu from the document (nothing in master-page mode).
    void updateMPMenu();
    // The comment of the current page into the field and its tool tip (nothing in master-page
    // mode: the field keeps its text).
    void updatePageComment();

private:
    void pagesChanged();
    void contentOfPagesChanged(const QList<int> &pages);
    void currentPageChanged();
    void undoStepChanged();

    QToolButton *m_masterPagePopup = nullptr;
    QToolButton *m_pageCommentButton = nullptr;
    QLineEdit *m_pageCommentTextField = nullptr;
    QMenu *m_contextMenu = nullptr;
    QMenu *m_editMasterPageMenu = nullptr;
};

} // namespace lw
