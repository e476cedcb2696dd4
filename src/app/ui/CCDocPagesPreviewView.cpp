#include "CCDocPagesPreviewView.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CCDocPagesPreviewCatalog.h"
#include "CFTCoreDoc.h"
#include "PageNavigatorHost.h"
#include "PageTurnButtons.h"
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

CCDocPagesPreviewView::CCDocPagesPreviewView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentPreviewView"));
    const auto cc = [](const char *key) { return Strings::cc(QString::fromUtf8(key)); };

    m_pagesPreview = new CCDocPagesPreviewCatalog(this);
    m_pagesPreview->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar { width: 11px; }"));
    m_rotatePageLeftButton = pageNavigatorButton(this, QStringLiteral("rotatePageLeftButton"),
                                                 QStringLiteral("\u21ba"), cc("Rotate Page Left"));
    m_rotatePageRightButton =
        pageNavigatorButton(this, QStringLiteral("rotatePageRightButton"), QStringLiteral("\u21bb"),
                            cc("Rotate Page Right"));
    m_addPageButton = pageNavigatorButton(this, QStringLiteral("addPageButton"),
                                          QStringLiteral("+"), cc("Insert a new page."));
    m_removePageButton =
        pageNavigatorButton(this, QStringLiteral("removePageButton"), QStringLiteral("\u2212"),
                            cc("Remove selected pages."));
    m_removePageButton->setEnabled(false);
    m_masterPagePopup = pageNavigatorButton(this, QStringLiteral("masterPagePopup"),
                                            cc("No Master"), cc("Set or edit Master pages."));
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

    using Turn = PageNavigatorHost::Turn;
    connect(m_rotatePageLeftButton, &QToolButton::clicked, this, [this] { turn(Turn::Left); });
    connect(m_rotatePageRightButton, &QToolButton::clicked, this, [this] { turn(Turn::Right); });
    m_rotatePageLeftButton->setEnabled(false);
    m_rotatePageRightButton->setEnabled(false);
    connect(m_addPageButton, &QToolButton::clicked, this,
            [this] { perform(QStringLiteral("addPage:")); });
    connect(m_removePageButton, &QToolButton::clicked, this,
            [this] { perform(QStringLiteral("removePage:")); });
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
    m_pagesPreview->setContextMenu(m_contextMenu);
    m_pagesPreview->setAllowsDragAndDrop(true);
    for (QMenu *menu : {m_contextMenu, m_editMasterPageMenu}) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            if (m_router) {
                m_router->validate(menu->actions());
            }
        });
    }

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(0);
    buttons->addWidget(m_rotatePageLeftButton);
    buttons->addWidget(m_rotatePageRightButton);
    buttons->addStretch(1);
    buttons->addWidget(m_addPageButton);
    buttons->addWidget(m_removePageButton);
    auto *comment = new QHBoxLayout;
    comment->setContentsMargins(2, 2, 2, 2);
    comment->setSpacing(2);
    comment->addWidget(m_pageCommentTextField, 1);
    comment->addWidget(m_pageCommentButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(m_pagesPreview, 1);
    layout->addWidget(m_masterPagePopup);
    layout->addLayout(comment);
}

CCDocPagesPreviewView::~CCDocPagesPreviewView()
{
    setHost(nullptr, nullptr);
}

QAction *CCDocPagesPreviewView::routedItem(QMenu *menu, const QString &title,
                                           const QString &selector, int tag)
{
    QAction *action = menu->addAction(title);
    setActionSelector(action, selector);
    if (tag >= 0) {
        setActionTag(action, tag);
    }
    connect(action, &QAction::triggered, this, [this, action] {
        if (m_router) {
            m_router->perform(action);
        }
    });
    return action;
}

void CCDocPagesPreviewView::turn(PageNavigatorHost::Turn way)
{
    turnCurrentSide(m_host, way, m_rotatePageLeftButton, m_rotatePageRightButton);
}

void CCDocPagesPreviewView::updateRotateButtons()
{
    updatePageTurnButtons(m_host, m_rotatePageLeftButton, m_rotatePageRightButton);
}

void CCDocPagesPreviewView::perform(const QString &selector)
{
    if (m_host) {
        m_host->perform(selector);
    }
}

void CCDocPagesPreviewView::setHost(PageNavigatorHost *host, ActionRouter *router)
{
    for (const QMetaObject::Connection &c : std::as_const(m_hostConnections)) {
        disconnect(c);
    }
    m_hostConnections.clear();
    m_host = host;
    m_router = router;
    m_pagesPreview->setHost(host);
    updateRotateButtons();
    if (!host) {
        return;
    }
    m_hostConnections << connect(host, &PageNavigatorHost::currentSideShapeChanged, this,
                                 &CCDocPagesPreviewView::updateRotateButtons)
                      << connect(host, &PageNavigatorHost::pagesChanged, this,
                                 &CCDocPagesPreviewView::pagesChanged)
                      << connect(host, &PageNavigatorHost::masterPagesChanged, this,
                                 &CCDocPagesPreviewView::updateMPMenu)
                      << connect(host, &PageNavigatorHost::contentOfPagesChanged, this,
                                 &CCDocPagesPreviewView::contentOfPagesChanged)
                      << connect(host, &PageNavigatorHost::selectedPagesChanged, m_pagesPreview,
                                 &CCDocPagesPreviewCatalog::updatePageSelection)
                      << connect(host, &PageNavigatorHost::currentPageChanged, this,
                                 &CCDocPagesPreviewView::currentPageChanged)
                      << connect(host, &PageNavigatorHost::undoStepChanged, this,
                                 &CCDocPagesPreviewView::undoStepChanged);
    pagesChanged();
}

bool CCDocPagesPreviewView::ready() const
{
    return m_host && m_host->coreDocument() && m_host->currentSide() >= 0;
}

void CCDocPagesPreviewView::pagesChanged()
{
    if (!ready()) {
        return;
    }
    m_pagesPreview->loadPages();
    m_pagesPreview->updatePageSelection();
    m_pagesPreview->scrollToPage(m_host->currentSide());
    updateMPMenu();
    updatePageComment();
    m_removePageButton->setEnabled(m_host->coreDocument()->getSidesCount(false) > 1);
    updateRotateButtons();
}

void CCDocPagesPreviewView::contentOfPagesChanged(const QList<int> &pages)
{
    if (!ready()) {
        return;
    }
    const int count = m_pagesPreview->totalPages();
    for (const int page : pages) {
        if (page >= 0 && page < count) {
            m_pagesPreview->updatePageWithNumber(page);
        }
    }
    updateMPMenu();
    updatePageComment();
    updateRotateButtons();
}

void CCDocPagesPreviewView::currentPageChanged()
{
    if (!ready()) {
        return;
    }
    m_pagesPreview->updatePageSelection();
    m_pagesPreview->scrollToPage(m_host->currentSide());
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
    m_pagesPreview->updatePageWithNumber(m_host->currentSide());
    updateMPMenu();
    updateRotateButtons();
}

void CCDocPagesPreviewView::updateMPMenu()
{
    if (!ready() || m_host->masterPageMode()) {
        return;
    }
    const CFTCoreDoc *document = m_host->coreDocument();
    const int current = m_host->currentSide();
    const int master = current < int(document->getSidesCount(false))
                           ? document->getMasterPageIndexForPage(unsigned(current))
                           : -1;
    // The menu may be rebuilt while one of its items runs: the old items go later.
    for (QAction *action : m_editMasterPageMenu->actions()) {
        m_editMasterPageMenu->removeAction(action);
        action->deleteLater();
    }
    using Kind = PagesPreviewRules::MenuEntry::Kind;
    for (const auto &entry :
         PagesPreviewRules::masterPageMenu(int(document->getSidesCount(true)), master)) {
        switch (entry.kind) {
        case Kind::Title:
            m_editMasterPageMenu->addAction(entry.title)->setEnabled(false);
            m_masterPagePopup->setText(entry.title);
            break;
        case Kind::Separator:
            m_editMasterPageMenu->addSeparator();
            break;
        case Kind::Command:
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
    if (current < int(document->getSidesCount(false))) {
        if (const CFTCoreDoc::ftSide *page = document->getPage(unsigned(current), false)) {
            comment = page->getComment().getData();
        }
    }
    m_pageCommentTextField->setText(comment);
    m_pageCommentTextField->setCursorPosition(0);
    m_pageCommentTextField->setToolTip(comment);
}

} // namespace lw
