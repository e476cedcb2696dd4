/*
 * Builds the navigator's widgets and keeps them in step with one window. Setting a host connects
 * its notices to the handlers below and fills everything once; after that the notices alone drive
 * the thumbnails, master-page menu, comment field and rotate buttons. The handlers ask ready()
 * before they touch m_host. Commands run the other way: buttons and menu items carry an action
 * name into the action chain, and the view changes when the host reports the result.
 */
#include "CCDocPagesPreviewView.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CCDocPagesPreviewCatalog.h"
#include "CFTCoreDoc.h"
#include "PageNavigatorHost.h"
#include "PagesPreviewRules.h"
#include "Strings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lw {

namespace {

QString cc(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

} // namespace

CCDocPagesPreviewView::CCDocPagesPreviewView(QWidget *parent)
    : PageNavigatorView(parent, false, cc("Insert a new page."), QStringLiteral("addPage:"),
                        cc("Remove selected pages."), QStringLiteral("removePage:"))
{
    setObjectName(QStringLiteral("documentPreviewView"));
    m_masterPagePopup = pageNavigatorButton(this, QStringLiteral("masterPagePopup"),
                                            cc("No Master"), cc("Set or edit Master pages."));
    // A single click opens the menu; the button has no action of its own, and its text names the
    // current master page.
    m_masterPagePopup->setPopupMode(QToolButton::InstantPopup);
    m_masterPagePopup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_masterPagePopup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_editMasterPageMenu = new QMenu(this);
    m_editMasterPageMenu->setObjectName(QStringLiteral("editMasterPageMenu"));
    m_masterPagePopup->setMenu(m_editMasterPageMenu);
    m_pageCommentTextField = new QLineEdit(this);
    m_pageCommentTextField->setAccessibleName(Strings::cc(QStringLiteral("Page Comment")));
    m_pageCommentTextField->setObjectName(QStringLiteral("pageCommentTextField"));
    m_pageCommentTextField->setReadOnly(true);
    m_pageCommentButton =
        pageNavigatorButton(this, QStringLiteral("pageCommentButton"), QStringLiteral("\u270e"),
                            cc("Show Page Comment Panel"));

    connect(m_pageCommentButton, &QToolButton::clicked, this,
            [this] { perform(QStringLiteral("togglePageCommentWindowVisible:")); });

    // The list's context menu.
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("pagesPreviewContextMenu"));
    routedItem(m_contextMenu, cc("Add Page"), QStringLiteral("addPage:"));
    routedItem(m_contextMenu, cc("Insert Page"), QStringLiteral("insertPage:"));
    m_contextMenu->addSeparator();
    routedItem(m_contextMenu, cc("Delete Page"), QStringLiteral("removePage:"));
    routedItem(m_contextMenu, cc("Duplicate Page"), QStringLiteral("duplicatePage:"));
    m_contextMenu->addSeparator();
    routedItem(m_contextMenu, cc("Select All Pages"), QStringLiteral("selectAllPages:"));
    routedItem(m_contextMenu, cc("Select Odd/Even Pages"),
               QStringLiteral("selectAllOddOrEvenPages:"));
    m_list->setContextMenu(m_contextMenu);
    m_list->setAllowsDragAndDrop(true);
    validateWhenShown(m_contextMenu);
    validateWhenShown(m_editMasterPageMenu);

    auto *comment = new QHBoxLayout;
    comment->setContentsMargins(2, 2, 2, 2);
    comment->setSpacing(2);
    comment->addWidget(m_pageCommentTextField, 1);
    comment->addWidget(m_pageCommentButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttonRow());
    // The list is the one row with a stretch factor, so it takes the spare height when the panel
    // grows.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_masterPagePopup);
    layout->addLayout(comment);
}

CCDocPagesPreviewView::~CCDocPagesPreviewView()
{
    // Detaches while the child widgets still exist; QWidget's destructor deletes them later.
    setHost(nullptr, nullptr);
}

void CCDocPagesPreviewView::setHost(PageNavigatorHost *host, ActionRouter *router)
{
    // On false there are neither connections nor a first fill.
    if (!attachHost(host, router)) {
        return;
    }
    // The handles are collected so that these connections can be cut again without touching
    // others. The selection notice goes straight to the list; the rest pass through this view.
    m_hostConnections << connect(host, &PageNavigatorHost::currentSideShapeChanged, this,
                                 &CCDocPagesPreviewView::updateRotateButtons)
                      << connect(host, &PageNavigatorHost::pagesChanged, this,
                                 &CCDocPagesPreviewView::pagesChanged)
                      << connect(host, &PageNavigatorHost::masterPagesChanged, this,
                                 &CCDocPagesPreviewView::updateMPMenu)
                      << connect(host, &PageNavigatorHost::contentOfPagesChanged, this,
                                 &CCDocPagesPreviewView::contentOfPagesChanged)
                      << connect(host, &PageNavigatorHost::selectedPagesChanged, m_list,
                                 &CCDocPagesPreviewCatalog::updatePageSelection)
                      << connect(host, &PageNavigatorHost::currentPageChanged, this,
                                 &CCDocPagesPreviewView::currentPageChanged)
                      << connect(host, &PageNavigatorHost::undoStepChanged, this,
                                 &CCDocPagesPreviewView::undoStepChanged);
    // The signals tell of later changes only, so the present state is fetched here.
    pagesChanged();
}

void CCDocPagesPreviewView::pagesChanged()
{
    // When the list was not reloaded, the menu and the comment are left as they are too.
    if (reloadPages()) {
        updateMPMenu();
        updatePageComment();
    }
}

void CCDocPagesPreviewView::contentOfPagesChanged(const QList<int> &pages)
{
    if (!ready()) {
        return;
    }
    // Counts master pages in master-page mode, so the same number can be valid in one mode and not
    // in the other. With 4 cells, the list {1, 4, -1} redraws cell 1 alone.
    const int count = m_list->totalPages();
    for (const int page : pages) {
        if (page >= 0 && page < count) {
            m_list->updatePageWithNumber(page);
        }
    }
    // A change of content may also have changed the current page's master page or comment, which
    // show outside the list.
    updateMPMenu();
    updatePageComment();
    updateRotateButtons();
}

void CCDocPagesPreviewView::currentPageChanged()
{
    if (!ready()) {
        return;
    }
    m_list->updatePageSelection();
    m_list->scrollToPage(m_host->currentSide());
    updateMPMenu();
    updatePageComment();
    updateRotateButtons();
}

void CCDocPagesPreviewView::undoStepChanged()
{
    // While a text is being typed its own redraws are enough; the thumbnail follows at the end.
    if (!ready() || m_host->isEditingText()) {
        return;
    }
    // The notice names no page, so the current one is taken as the page that changed.
    m_list->updatePageWithNumber(m_host->currentSide());
    updateMPMenu();
    updateRotateButtons();
}

void CCDocPagesPreviewView::updateMPMenu()
{
    // In master-page mode the current number refers to a master page, for which an assigned master
    // has no meaning here; the menu keeps its last entries.
    if (!ready() || m_host->masterPageMode()) {
        return;
    }
    const CFTCoreDoc *document = m_host->coreDocument();
    const int current = m_host->currentSide();
    // The current number is checked against the ordinary pages before the lookup. With 3 pages, 2
    // is the last valid number; 3 gives -1, the value passed on for no master.
    const int master = current < int(document->getSidesCount(false))
                           ? document->getMasterPageIndexForPage(unsigned(current))
                           : -1;
    // The menu may be rebuilt while one of its items runs: the old items go later.
    for (QAction *action : m_editMasterPageMenu->actions()) {
        // Takes the entry out at once, separators included, so old and new entries do not stand
        // side by side until the deferred deletion.
        m_editMasterPageMenu->removeAction(action);
        action->deleteLater();
    }
    using Kind = PagesPreviewRules::MenuEntry::Kind;
    for (const auto &entry :
         PagesPreviewRules::masterPageMenu(int(document->getSidesCount(true)), master)) {
        switch (entry.kind) {
        case Kind::Title:
            // Disabled because it is a heading; its text is also what the closed pop-up shows.
            m_editMasterPageMenu->addAction(entry.title)->setEnabled(false);
            m_masterPagePopup->setText(entry.title);
            break;
        case Kind::Separator:
            m_editMasterPageMenu->addSeparator();
            break;
        case Kind::Command:
            // These entries share one action name; the tag tells its handler which was chosen.
            routedItem(m_editMasterPageMenu, entry.title, QStringLiteral("selectMasterPageMenu:"),
                       entry.tag);
            break;
        }
    }
}

void CCDocPagesPreviewView::updatePageComment()
{
    if (!ready() || m_host->masterPageMode()) {
        return;
    }
    const CFTCoreDoc *document = m_host->coreDocument();
    const int current = m_host->currentSide();
    QString comment;
    // A number past the last page, or a null page, leaves the comment empty, which clears the
    // previous page's text below.
    if (current < int(document->getSidesCount(false))) {
        if (const CFTCoreDoc::ftSide *page = document->getPage(unsigned(current), false)) {
            comment = page->getComment().getData();
        }
    }
    m_pageCommentTextField->setText(comment);
    // setText leaves the cursor at the end, so a long comment would show its tail; this brings the
    // beginning into view.
    m_pageCommentTextField->setCursorPosition(0);
    m_pageCommentTextField->setToolTip(comment);
}

} // namespace lw
