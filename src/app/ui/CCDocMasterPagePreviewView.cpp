/*
 * Assembles the navigator used while master pages are edited and keeps it in step with a host. The
 * constructor hands the add and remove captions and action names to the base, then arranges the
 * base's list and buttons with two buttons of its own and a context menu. The working commands
 * leave as named actions, not as calls on the host. After setHost the host's notices drive the
 * view: they reload the list, move its selection, refresh one picture or update the rotate
 * buttons.
 */
#include "CCDocMasterPagePreviewView.h"

#include "CCDocPagesPreviewCatalog.h"
#include "Strings.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lw {

namespace {

QString cc(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

} // namespace

CCDocMasterPagePreviewView::CCDocMasterPagePreviewView(QWidget *parent)
    : PageNavigatorView(parent, true, cc("Add Master Page"), QStringLiteral("addMasterPage:"),
                        cc("Remove Master Page"), QStringLiteral("removeMasterPage:"))
{
    setObjectName(QStringLiteral("masterPagePreviewView"));
    // The list comes from the base class, whose constructor has to have made it by now.
    m_list->setObjectName(QStringLiteral("masterPagesPreview"));
    m_marginsButton = new QPushButton(cc("Setup Margins"), this);
    m_marginsButton->setObjectName(QStringLiteral("marginsButton"));
    // No margins sheet exists for master pages yet.
    m_marginsButton->setEnabled(false);
    m_returnToPagesButton = new QPushButton(cc("Return to Pages"), this);
    m_returnToPagesButton->setObjectName(QStringLiteral("returnToPagesButton"));
    m_returnToPagesButton->setToolTip(cc("Apply changes to Master Pages and return to document."));
    // Clicked, they leave the keyboard with the canvas; Tab still reaches them.
    m_marginsButton->setFocusPolicy(Qt::TabFocus);
    m_returnToPagesButton->setFocusPolicy(Qt::TabFocus);
    connect(m_returnToPagesButton, &QPushButton::clicked, this,
            [this] { perform(QStringLiteral("switchToDocumentPreview:")); });

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("masterPagesPreviewContextMenu"));
    routedItem(m_contextMenu, cc("Add Page"), QStringLiteral("addMasterPage:"));
    routedItem(m_contextMenu, cc("Delete Page"), QStringLiteral("removeMasterPage:"));
    routedItem(m_contextMenu, cc("Duplicate Page"), QStringLiteral("duplicateMasterPage:"));
    validateWhenShown(m_contextMenu);
    m_list->setContextMenu(m_contextMenu);
    // Turning dragging off also refuses drops, so pages dragged from another list cannot land
    // among the master pages.
    m_list->setAllowsDragAndDrop(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(buttonRow());
    // The stretch factor gives the list the spare height; the buttons keep theirs.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_marginsButton);
    layout->addWidget(m_returnToPagesButton);
}

CCDocMasterPagePreviewView::~CCDocMasterPagePreviewView()
{
    // Detaches while this object is still whole, before its members and the base are torn down.
    setHost(nullptr, nullptr);
}

void CCDocMasterPagePreviewView::setHost(PageNavigatorHost *host, ActionRouter *router)
{
    // When attachHost returns false there is nothing to follow: no connections are made and the
    // list is not reloaded.
    if (!attachHost(host, router)) {
        return;
    }
    // The handles are collected in m_hostConnections, which allows these connections to be cut one
    // by one while both objects live on.
    m_hostConnections << connect(host, &PageNavigatorHost::currentSideShapeChanged, this,
                                 &CCDocMasterPagePreviewView::updateRotateButtons)
                      << connect(host, &PageNavigatorHost::pagesChanged, this,
                                 &CCDocMasterPagePreviewView::reloadPages)
                      << connect(host, &PageNavigatorHost::currentMasterPageChanged, this,
                                 [this] {
                                     // A change of page keeps the pictures and just moves the
                                     // selection and the scroll position. A negative side means
                                     // there is no page to show, but the rotate buttons are still
                                     // updated.
                                     if (m_host && m_host->currentSide() >= 0) {
                                         m_list->updatePageSelection();
                                         m_list->scrollToPage(m_host->currentSide());
                                     }
                                     updateRotateButtons();
                                 })
                      << connect(host, &PageNavigatorHost::undoStepChanged, this, [this] {
                             // An undo step redraws the picture of the current page alone; the
                             // others keep their cached pictures.
                             if (m_host && m_host->currentSide() >= 0) {
                                 m_list->updatePageWithNumber(m_host->currentSide());
                             }
                             updateRotateButtons();
                         });
    // The notices tell of later changes, so the present pages are fetched once here.
    reloadPages();
}

} // namespace lw
