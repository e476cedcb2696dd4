/*
 * Lists the pictures of two depot folders in a grid above three buttons. loadPictures does the
 * listing and keeps the top-level count it got; a validate notification compares that count with
 * the folders and lists again on a difference or before the first listing, while a reload
 * notification lists regardless. Two buttons hand a selector to the sender set from outside, and
 * the third opens the user's depot through a replaceable opener. The observers capture the view,
 * so the destructor has to remove them.
 */
#include "CCGeneratorsBrowserView.h"

#include "CCEnvironment.h"
#include "CCPictCatalog.h"
#include "CFTComponent.h"
#include "CFTCoreView.h"
#include "NotificationCenter.h"
#include "PictureSources.h"
#include "Strings.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace lw {

namespace {

const QString kReload = QStringLiteral("GeneratorsNeedsReloadData Notification");
const QString kValidate = QStringLiteral("GeneratorsNeedsValidateData Notification");

// Made on first use and shared by all views, so setFolderOpener changes it for each of them.
CCGeneratorsBrowserView::FolderOpener &folderOpener()
{
    static CCGeneratorsBrowserView::FolderOpener opener = [](const QString &folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    return opener;
}

} // namespace

// Only a null string falls back to CCEnvironment; an empty one that is not null stays, and
// openUserDepot then has nothing to open.
CCGeneratorsBrowserView::CCGeneratorsBrowserView(QWidget *parent, QString userDepot,
                                                 QString appDepot)
    : QWidget(parent),
      m_userDepot(userDepot.isNull() ? CCEnvironment::generatorsPath() : std::move(userDepot)),
      m_appDepot(appDepot.isNull() ? CCEnvironment::predefinedGeneratorsPath() : std::move(appDepot))
{
    setObjectName(QStringLiteral("generatorsBrowserView"));
    setMinimumSize(80, 50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pictCatalog = new CCPictCatalog(this);
    layout->addWidget(m_pictCatalog, 1);
    // The buttons' box is centred, 90 % of the view's width kept between 120 and 250, and wide
    // enough for the buttons' titles.
    m_controlsBox = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_controlsBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_generateButton = new QPushButton(Strings::cc(QStringLiteral("Generate")), this);
    m_addButton = new QPushButton(Strings::cc(QStringLiteral("Add")), this);
    m_addButton->setToolTip(Strings::cc(QStringLiteral("Add selected object(s) to collection.")));
    m_addButton->setEnabled(false);
    m_rearrangeButton = new QPushButton(Strings::cc(QStringLiteral("Show Files")), this);
    m_rearrangeButton->setToolTip(Strings::cc(QStringLiteral("Show files in the Finder.")));
    for (QPushButton *button : {m_generateButton, m_addButton, m_rearrangeButton}) {
        buttons->addWidget(button);
    }
    layout->addWidget(m_controlsBox, 0, Qt::AlignHCenter);
    connect(m_generateButton, &QPushButton::clicked, this, [this] {
        // Looked up at the click, so a sender may be set after construction; without one the
        // button does nothing.
        if (m_sender) {
            m_sender(QStringLiteral("generatorsBrowserViewGenerateButton:"));
        }
    });
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_sender) {
            m_sender(QStringLiteral("generatorsBrowserViewGenerateAddButton:"));
        }
    });
    connect(m_rearrangeButton, &QPushButton::clicked, this, [this] { openUserDepot(); });

    NotificationCenter &center = NotificationCenter::shared();
    center.addObserver(this, kReload, nullptr,
                       [this](const Notification &) { loadPictures(true, true); });
    center.addObserver(this, kValidate, nullptr, [this](const Notification &) {
        if (!m_isLoaded || PictureSources::depotTopLevelCount(m_userDepot, m_appDepot) != m_nItems) {
            loadPictures(true, true);
        }
    });
}

CCGeneratorsBrowserView::~CCGeneratorsBrowserView()
{
    NotificationCenter::shared().removeObserversOwnedBy(this);
}

// Widths 100, 200 and 400 give 90, 180 and 360, kept to 120, 180 and 250; if the titles need 300,
// the box gets 300.
void CCGeneratorsBrowserView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Never narrower than its buttons' titles need (a large font or a long translation).
    m_controlsBox->setFixedWidth(std::max(std::clamp(int(0.9 * width()), 120, 250),
                                          m_controlsBox->layout()->minimumSize().width()));
}

void CCGeneratorsBrowserView::setFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}

// Answers whether a listing was ever made with a depot path set, not whether this call found
// pictures. With `list` false the grid is emptied and the count goes to 0 but m_isLoaded stays, so
// the next validate lists again if the depots hold anything.
bool CCGeneratorsBrowserView::loadPictures(bool list, bool scrollToRecent)
{
    m_nItems = 0;
    QList<QVariantMap> items;
    if (list) {
        items = PictureSources::generatorItems(m_userDepot, m_appDepot, &m_nItems);
        m_isLoaded = m_isLoaded || !m_userDepot.isEmpty() || !m_appDepot.isEmpty();
    }
    m_pictCatalog->changeBySearch(items, QString());
    if (scrollToRecent) {
        QScrollBar *bar = m_pictCatalog->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    return m_isLoaded;
}

// Only the front of the selection counts: a picture followed by another kind of object turns the
// button on, the reverse order turns it off. No view or an empty selection turns it off too.
void CCGeneratorsBrowserView::updateWithCoreView(const CFTCoreView *coreView)
{
    const bool picture = coreView && !coreView->selection().empty() &&
                         coreView->selection().front()->getClassID() == kClassIDPicture;
    m_addButton->setEnabled(picture);
}

bool CCGeneratorsBrowserView::openUserDepot()
{
    if (m_userDepot.isEmpty()) {
        return false;
    }
    QDir().mkpath(m_userDepot); // an existing folder is fine
    // An empty opener would throw when called, so it is tested first.
    return folderOpener() && folderOpener()(m_userDepot);
}

} // namespace lw
