#include "CCDocMasterPagePreviewView.h"

#include "ActionRouter.h"
#include "ActionTarget.h"
#include "CCDocPagesPreviewCatalog.h"
#include "CCDocPagesPreviewView.h"
#include "CFTCoreDoc.h"
#include "PageNavigatorHost.h"
#include "PageTurnButtons.h"
#include "Strings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lw {

CCDocMasterPagePreviewView::CCDocMasterPagePreviewView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("masterPagePreviewView"));
    const auto cc = [](const char *key) { return Strings::cc(QString::fromUtf8(key)); };

    m_masterPagesPreview = new CCDocPagesPreviewCatalog(this);
    m_masterPagesPreview->setObjectName(QStringLiteral("masterPagesPreview"));
    m_masterPagesPreview->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar { width: 11px; }"));
    m_rotatePageLeftButton = pageNavigatorButton(this, QStringLiteral("rotatePageLeftButton"),
                                                 QStringLiteral("\u21ba"), cc("Rotate Page Left"));
    m_rotatePageRightButton =
        pageNavigatorButton(this, QStringLiteral("rotatePageRightButton"), QStringLiteral("\u21bb"),
                            cc("Rotate Page Right"));
    m_addPageButton = pageNavigatorButton(this, QStringLiteral("addPageButton"),
                                          QStringLiteral("+"), cc("Add Master Page"));
    m_removePageButton = pageNavigatorButton(this, QStringLiteral("removePageButton"),
                                             QStringLiteral("\u2212"), cc("Remove Master Page"));
    m_removePageButton->setEnabled(false);
    m_marginsButton = new QPushButton(cc("Setup Margins"), this);
    m_marginsButton->setObjectName(QStringLiteral("marginsButton"));
    // No margins sheet exists for master pages yet.
    m_marginsButton->setEnabled(false);
    m_returnToPagesButton = new QPushButton(cc("Return to Pages"), this);
    m_returnToPagesButton->setObjectName(QStringLiteral("returnToPagesButton"));
    m_returnToPagesButton->setToolTip(cc("Apply changes to Master Pages and return to document."));

    using Turn = PageNavigatorHost::Turn;
    connect(m_rotatePageLeftButton, &QToolButton::clicked, this, [this] { turn(Turn::Left); });
    connect(m_rotatePageRightButton, &QToolButton::clicked, this, [this] { turn(Turn::Right); });
    m_rotatePageLeftButton->setEnabled(false);
    m_rotatePageRightButton->setEnabled(false);
    connect(m_addPageButton, &QToolButton::clicked, this,
            [this] { perform(QStringLiteral("addMasterPage:")); });
    connect(m_removePageButton, &QToolButton::clicked, this,
            [this] { perform(QStringLiteral("removeMasterPage:")); });
    connect(m_returnToPagesButton, &QPushButton::clicked, this,
            [this] { perform(QStringLiteral("switchToDocumentPreview:")); });

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("masterPagesPreviewContextMenu"));
    const std::pair<const char *, const char *> items[] = {
        {"Add Page", "addMasterPage:"},
        {"Delete Page", "removeMasterPage:"},
        {"Duplicate Page", "duplicateMasterPage:"}};
    for (const auto &[title, selector] : items) {
        QAction *action = m_contextMenu->addAction(cc(title));
        setActionSelector(action, QString::fromLatin1(selector));
        connect(action, &QAction::triggered, this, [this, action] {
            if (m_router) {
                m_router->perform(action);
            }
        });
    }
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        if (m_router) {
            m_router->validate(m_contextMenu->actions());
        }
    });
    m_masterPagesPreview->setContextMenu(m_contextMenu);
    m_masterPagesPreview->setAllowsDragAndDrop(false);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(0);
    buttons->addWidget(m_rotatePageLeftButton);
    buttons->addWidget(m_rotatePageRightButton);
    buttons->addStretch(1);
    buttons->addWidget(m_addPageButton);
    buttons->addWidget(m_removePageButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(m_masterPagesPreview, 1);
    layout->addWidget(m_marginsButton);
    layout->addWidget(m_returnToPagesButton);
}

CCDocMasterPagePreviewView::~CCDocMasterPagePreviewView()
{
    setHost(nullptr, nullptr);
}

void CCDocMasterPagePreviewView::turn(PageNavigatorHost::Turn way)
{
    turnCurrentSide(m_host, way, m_rotatePageLeftButton, m_rotatePageRightButton);
}

void CCDocMasterPagePreviewView::updateRotateButtons()
{
    updatePageTurnButtons(m_host, m_rotatePageLeftButton, m_rotatePageRightButton);
}

void CCDocMasterPagePreviewView::perform(const QString &selector)
{
    if (m_host) {
        m_host->perform(selector);
    }
}

void CCDocMasterPagePreviewView::setHost(PageNavigatorHost *host, ActionRouter *router)
{
    for (const QMetaObject::Connection &c : std::as_const(m_hostConnections)) {
        disconnect(c);
    }
    m_hostConnections.clear();
    m_host = host;
    m_router = router;
    m_masterPagesPreview->setHost(host);
    updateRotateButtons();
    if (!host) {
        return;
    }
    m_hostConnections << connect(host, &PageNavigatorHost::currentSideShapeChanged, this,
                                 &CCDocMasterPagePreviewView::updateRotateButtons)
                      << connect(host, &PageNavigatorHost::pagesChanged, this,
                                 &CCDocMasterPagePreviewView::pagesChanged)
                      << connect(host, &PageNavigatorHost::currentMasterPageChanged, this,
                                 [this] {
                                     if (m_host && m_host->currentSide() >= 0) {
                                         m_masterPagesPreview->updatePageSelection();
                                         m_masterPagesPreview->scrollToPage(m_host->currentSide());
                                     }
                                     updateRotateButtons();
                                 })
                      << connect(host, &PageNavigatorHost::undoStepChanged, this, [this] {
                             if (m_host && m_host->currentSide() >= 0) {
                                 m_masterPagesPreview->updatePageWithNumber(m_host->currentSide());
                             }
                             updateRotateButtons();
                         });
    pagesChanged();
}

void CCDocMasterPagePreviewView::pagesChanged()
{
    if (!m_host || !m_host->coreDocument() || m_host->currentSide() < 0) {
        return;
    }
    m_masterPagesPreview->loadPages();
    m_masterPagesPreview->updatePageSelection();
    m_masterPagesPreview->scrollToPage(m_host->currentSide());
    m_removePageButton->setEnabled(m_host->coreDocument()->getSidesCount(true) > 1);
    updateRotateButtons();
}

} // namespace lw
