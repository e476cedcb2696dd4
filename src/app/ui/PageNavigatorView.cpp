/*
 * Gives the two page navigators their common widgets and their link to the host. The constructor
 * makes the list and the buttons, attachHost swaps the host and router, and reloadPages fills the
 * list once the host has a document and a current side. Button clicks go to the host, while menu
 * items go to the router. Both are held as guarded pointers that turn null when their object is
 * destroyed, so they are tested at each use.
 */
#include "PageNavigatorView.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CCDocPagesPreviewCatalog.h"
#include "CFTCoreDoc.h"
#include "Strings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

namespace lw {

QToolButton *pageNavigatorButton(QWidget *parent, const QString &name, const QString &text,
                                 const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

PageNavigatorView::PageNavigatorView(QWidget *parent, bool masterPages,
                                     const QString &addToolTip, const QString &addSelector,
                                     const QString &removeToolTip,
                                     const QString &removeSelector)
    : QWidget(parent), m_masterPages(masterPages)
{
    m_list = new CCDocPagesPreviewCatalog(this);
    m_list->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar { width: 11px; }"));
    m_rotatePageLeftButton =
        pageNavigatorButton(this, QStringLiteral("rotatePageLeftButton"), QStringLiteral("\u21ba"),
                            Strings::cc(QStringLiteral("Rotate Page Left")));
    m_rotatePageRightButton =
        pageNavigatorButton(this, QStringLiteral("rotatePageRightButton"),
                            QStringLiteral("\u21bb"), Strings::cc(QStringLiteral("Rotate Page Right")));
    m_addPageButton = pageNavigatorButton(this, QStringLiteral("addPageButton"),
                                          QStringLiteral("+"), addToolTip);
    m_removePageButton = pageNavigatorButton(this, QStringLiteral("removePageButton"),
                                             QStringLiteral("\u2212"), removeToolTip);
    // Stays off until reloadPages has counted the sides.
    m_removePageButton->setEnabled(false);

    using Turn = PageNavigatorHost::Turn;
    connect(m_rotatePageLeftButton, &QToolButton::clicked, this, [this] { turn(Turn::Left); });
    connect(m_rotatePageRightButton, &QToolButton::clicked, this, [this] { turn(Turn::Right); });
    m_rotatePageLeftButton->setEnabled(false);
    m_rotatePageRightButton->setEnabled(false);
    // The selector is captured by value, because the constructor's reference argument may be gone
    // by the time of a click.
    connect(m_addPageButton, &QToolButton::clicked, this,
            [this, addSelector] { perform(addSelector); });
    connect(m_removePageButton, &QToolButton::clicked, this,
            [this, removeSelector] { perform(removeSelector); });
}

bool PageNavigatorView::attachHost(PageNavigatorHost *host, ActionRouter *router)
{
    // The old host's connections go before m_host changes, so its signals can no longer reach this
    // view. as_const keeps the loop from detaching the shared list.
    for (const QMetaObject::Connection &c : std::as_const(m_hostConnections)) {
        disconnect(c);
    }
    m_hostConnections.clear();
    m_host = host;
    m_router = router;
    m_list->setHost(host);
    // Without a host this turns both rotate buttons off.
    updateRotateButtons();
    return host != nullptr;
}

bool PageNavigatorView::ready() const
{
    // The order matters: each test relies on the one before it, and a negative side means that
    // there is no current one.
    return m_host && m_host->coreDocument() && m_host->currentSide() >= 0;
}

bool PageNavigatorView::reloadPages()
{
    if (!ready()) {
        return false;
    }
    // The thumbnails must be loaded before one can be selected and scrolled to.
    m_list->loadPages();
    m_list->updatePageSelection();
    m_list->scrollToPage(m_host->currentSide());
    // The last side cannot be removed: with one side the button is off, with two it is on. The
    // count is of master pages or of ordinary pages, depending on the kind this view shows.
    m_removePageButton->setEnabled(m_host->coreDocument()->getSidesCount(m_masterPages) > 1);
    updateRotateButtons();
    return true;
}

void PageNavigatorView::turn(PageNavigatorHost::Turn way)
{
    if (m_host) {
        m_host->turnCurrentSide(way);
    }
    // Which ways are open can differ after a turn, so the host is asked again.
    updateRotateButtons();
}

void PageNavigatorView::updateRotateButtons()
{
    using Turn = PageNavigatorHost::Turn;
    m_rotatePageLeftButton->setEnabled(m_host && m_host->canTurnCurrentSide(Turn::Left));
    m_rotatePageRightButton->setEnabled(m_host && m_host->canTurnCurrentSide(Turn::Right));
}

void PageNavigatorView::perform(const QString &selector)
{
    if (m_host) {
        m_host->perform(selector);
    }
}

QAction *PageNavigatorView::routedItem(QMenu *menu, const QString &title,
                                       const QString &selector, int tag)
{
    QAction *action = menu->addAction(title);
    // The selector and the tag travel on the action itself, since the action is all the router
    // receives. The default tag of -1 means that none is set.
    setActionSelector(action, selector);
    if (tag >= 0) {
        setActionTag(action, tag);
    }
    connect(action, &QAction::triggered, this, [this, action] {
        // The router is looked up when the item is triggered, so items made earlier follow a later
        // attachHost.
        if (m_router) {
            m_router->perform(action);
        }
    });
    return action;
}

void PageNavigatorView::validateWhenShown(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (m_router) {
            // The actions are read at each opening, so items added to the menu after this call are
            // validated too.
            m_router->validate(menu->actions());
        }
    });
}

QHBoxLayout *PageNavigatorView::buttonRow()
{
    // The layout has no parent yet; the caller must install it in this view or add it to another
    // layout.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(0);
    buttons->addWidget(m_rotatePageLeftButton);
    buttons->addWidget(m_rotatePageRightButton);
    buttons->addStretch(1);
    buttons->addWidget(m_addPageButton);
    buttons->addWidget(m_removePageButton);
    return buttons;
}

} // namespace lw
