#pragma once
// CCDocMasterPagePreviewView: the navigator of a document window while it edits master pages:
// the list of master pages (no dragging), the rotate, add and remove buttons, "Setup Margins"
// and "Return to Pages". It follows the window's page notices (PageNavigatorHost); its buttons
// and context menu go along the window's action chain. Main thread only.

#include "PageNavigatorView.h"

class QAction;
class QMenu;
class QToolButton;
class QPushButton;

namespace lw {

class ActionRouter;
class CCDocPagesPreviewCatalog;

class CCDocMasterPagePreviewView : public PageNavigatorView
{
    Q_OBJECT
public:
    explicit CCDocMasterPagePreviewView(QWidget *parent = nullptr);
    ~CCDocMasterPagePreviewView() override;

    // The window (its pages and its action chain); null detaches. Neither is owned.
    void setHost(PageNavigatorHost *host, ActionRouter *router);

    CCDocPagesPreviewCatalog *masterPagesPreview() const { return m_list; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QToolButton *removePageButton() const { return m_removePageButton; }
    QPushButton *returnToPagesButton() const { return m_returnToPagesButton; }

private:
    QPushButton *m_marginsButton = nullptr;
    QPushButton *m_returnToPagesButton = nullptr;
    QMenu *m_contextMenu = nullptr;
};

} // namespace lw
