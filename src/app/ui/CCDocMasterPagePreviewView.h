#pragma once
// CCDocMasterPagePreviewView: the navigator of a document window while it edits master pages:
// the list of master pages (no dragging), the rotate, add and remove buttons, "Setup Margins"
// and "Return to Pages". It follows the window's page notices (PageNavigatorHost); its buttons
// and context menu go along the window's action chain. Main thread only.

#include "PageNavigatorHost.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QToolButton;
class QPushButton;

namespace lw {

class ActionRouter;
class CCDocPagesPreviewCatalog;


class CCDocMasterPagePreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit CCDocMasterPagePreviewView(QWidget *parent = nullptr);
    ~CCDocMasterPagePreviewView() override;

    // The window (its pages and its action chain); null detaches. Neither is owned.
    void setHost(PageNavigatorHost *host, ActionRouter *router);

    CCDocPagesPreviewCatalog *masterPagesPreview() const { return m_masterPagesPreview; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QToolButton *removePageButton() const { return m_removePageButton; }
    QPushButton *returnToPagesButton() const { return m_returnToPagesButton; }

private:
    // The rotate buttons: each on only while it can turn the page shown.
    void turn(PageNavigatorHost::Turn way);
    void updateRotateButtons();
    void pagesChanged();
    void perform(const QString &selector);

    QPointer<PageNavigatorHost> m_host;
    QPointer<ActionRouter> m_router;
    CCDocPagesPreviewCatalog *m_masterPagesPreview = nullptr;
    QToolButton *m_rotatePageLeftButton = nullptr;
    QToolButton *m_rotatePageRightButton = nullptr;
    QToolButton *m_addPageButton = nullptr;
    QToolButton *m_removePageButton = nullptr;
    QPushButton *m_marginsButton = nullptr;
    QPushButton *m_returnToPagesButton = nullptr;
    QMenu *m_contextMenu = nullptr;
    QList<QMetaObject::Connection> m_hostConnections;
};

} // namespace lw
