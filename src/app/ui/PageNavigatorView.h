#pragma once
// PageNavigatorView: what the two navigators of a document window share (the page navigator
// and the master-page navigator): the thumbnail list, the buttons that turn the current side
// (each on only while the host can turn it that way), the add and remove buttons, the host
// with its notices and the window's action chain that buttons and menu items go along.
// Main thread only.

#include "PageNavigatorHost.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;

namespace lw {

class ActionRouter;
class CCDocPagesPreviewCatalog;

// The small flat buttons of both navigators (rotate, add, remove, pop-up).
QToolButton *pageNavigatorButton(QWidget *parent, const QString &name, const QString &text,
                                 const QString &toolTip);

class PageNavigatorView : public QWidget
{
    Q_OBJECT
protected:
    // `masterPages`: the sides shown are master pages. The add and remove buttons send their
    // selectors along the action chain and carry the tool tips given.
    PageNavigatorView(QWidget *parent, bool masterPages, const QString &addToolTip,
                      const QString &addSelector, const QString &removeToolTip,
                      const QString &removeSelector);

    // Drops the old host's notices, keeps the new host and router and hands the host to the
    // thumbnail list; false when detached (no host).
    bool attachHost(PageNavigatorHost *host, ActionRouter *router);
    // The thumbnails loaded again, the current side selected and shown, the buttons updated;
    // false (nothing done) while the host has no document or no current side.
    bool reloadPages();
    bool ready() const;
    void updateRotateButtons();
    void perform(const QString &selector);
    // A menu item that runs along the window's action chain, and the menu validated there
    // each time it opens.
    QAction *routedItem(QMenu *menu, const QString &title, const QString &selector, int tag = -1);
    void validateWhenShown(QMenu *menu);
    // The row of buttons above the list: the turn buttons at the left, add and remove at the
    // right.
    QHBoxLayout *buttonRow();

    QPointer<PageNavigatorHost> m_host;
    QPointer<ActionRouter> m_router;
    CCDocPagesPreviewCatalog *m_list = nullptr;
    QToolButton *m_rotatePageLeftButton = nullptr;
    QToolButton *m_rotatePageRightButton = nullptr;
    QToolButton *m_addPageButton = nullptr;
    QToolButton *m_removePageButton = nullptr;
    QList<QMetaObject::Connection> m_hostConnections;

private:
    void turn(PageNavigatorHost::Turn way);

    bool m_masterPages;
};

} // namespace lw
