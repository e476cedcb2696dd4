#include "CAAddressController.h"

#include "CACatalogContactsView.h"
#include "CADocView.h"
#include "CAPrintListArray.h"
#include "CCMainWindowController.h"
#include "ContactsPaneRules.h"
#include "NotificationCenter.h"
#include "QuitKey.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "WindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

namespace lw {

namespace {

std::unique_ptr<CAAddressController> &sharedSlot()
{
    static std::unique_ptr<CAAddressController> controller;
    return controller;
}

const QString kToggle = QStringLiteral("toggleAddressPanel:");

const QString &viewOfTab(int index)
{
    static const QString views[] = {contactsviews::kSenders, contactsviews::kRecipients,
                                    contactsviews::kPrintLists};
    return views[index < 0 || index > 2 ? 1 : index];
}

// The notice's sender is an identity only: the live canvas with that address, if any.
CADocView *canvasWithIdentity(const void *sender)
{
    if (!sender) {
        return nullptr;
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (CADocView *view : top->findChildren<CADocView *>()) {
            if (static_cast<const void *>(view) == sender) {
                return view;
            }
        }
    }
    return nullptr;
}

} // namespace

CAAddressController::CAAddressController(AddressBook *book, UserDefaults *defaults)
    : m_book(book)
    , m_defaults(defaults ? defaults : &UserDefaults::shared())
{
}

CAAddressController::~CAAddressController()
{
    NotificationCenter::shared().removeObserversOwnedBy(this);
}

CAAddressController &CAAddressController::sharedAddressController()
{
    if (!sharedSlot()) {
        sharedSlot() = std::make_unique<CAAddressController>();
    }
    return *sharedSlot();
}

void CAAddressController::installShared(std::unique_ptr<CAAddressController> controller)
{
    sharedSlot() = std::move(controller);
}

bool CAAddressController::isPanelVisible()
{
    const CAAddressController *panel = sharedSlot().get();
    return panel && panel->m_window && panel->m_window->isVisible();
}

QWidget *CAAddressController::window()
{
    loadWindow();
    return m_window.get();
}

CACatalogContactsView *CAAddressController::contactsView()
{
    loadWindow();
    return m_view;
}

QTabBar *CAAddressController::mainTabs()
{
    loadWindow();
    return m_mainTabs;
}

void CAAddressController::loadWindow()
{
    if (m_window) {
        return;
    }
    m_window = std::make_unique<QWidget>(nullptr, Qt::Tool);
    m_window->setObjectName(QStringLiteral("Address"));
    addQuitKey(m_window.get());
    m_window->setWindowTitle(Strings::vm(QStringLiteral("Address Panel")));
    m_mainTabs = new QTabBar(m_window.get());
    m_mainTabs->setObjectName(QStringLiteral("addressMainTabs"));
    m_mainTabs->addTab(Strings::vm(QStringLiteral("Senders")));
    m_mainTabs->addTab(Strings::vm(QStringLiteral("Recipients")));
    m_mainTabs->addTab(Strings::vm(QStringLiteral("Print Lists")));
    m_mainTabs->setExpanding(true);
    m_mainTabs->setUsesScrollButtons(false);
    m_view = new CACatalogContactsView(m_window.get(), m_book, m_defaults);
    m_view->setCanvasProvider([this] { return m_inspectingDocView.data(); });
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mainTabs);
    layout->addWidget(m_view, 1);
    WindowFrame::resizeWithinScreen(*m_window, QSize(300, 460));

    // The stored tab; the print lists only when there are some.
    int stored = int(m_defaults->integer(kMainTabDefault, 1));
    if (stored != 0 && (stored != 2 || CAPrintListArray::getShared().count() == 0)) {
        stored = 1;
    }
    m_view->selectContactsViewWithIdentifier(viewOfTab(stored));
    syncTabs();
    connect(m_mainTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_syncing) {
            selectMainTab(index);
        }
    });
    connect(m_view, &CACatalogContactsView::contactsViewChanged, this,
            &CAAddressController::syncTabs);
    NotificationCenter::shared().addObserver(
        this, QStringLiteral("Change Address Selection Notification"), nullptr,
        [this](const Notification &n) {
            if (CADocView *canvas = canvasWithIdentity(n.sender)) {
                updateWithView(canvas);
            }
        });
}

void CAAddressController::selectMainTab(int index)
{
    loadWindow();
    m_view->selectContactsViewWithIdentifier(viewOfTab(index));
    syncTabs();
}

void CAAddressController::syncTabs()
{
    if (!m_view) {
        return;
    }
    const QString shown = m_view->identifierOfSelectedContactsView();
    int index = 1;
    for (int i = 0; i < 3; ++i) {
        if (viewOfTab(i) == shown) {
            index = i;
        }
    }
    m_syncing = true;
    m_mainTabs->setCurrentIndex(index);
    m_syncing = false;
    m_defaults->setInteger(kMainTabDefault, index);
}

void CAAddressController::showWindow(CADocView *canvas)
{
    if (canvas) {
        m_inspectingDocView = canvas;
    }
    loadWindow();
    m_window->show();
    m_window->raise();
    if (canvas) {
        updateWithView(canvas);
    }
}

void CAAddressController::setVisible(bool visible)
{
    if (visible) {
        showWindow(nullptr);
    } else if (m_window) {
        m_window->hide();
    }
}

void CAAddressController::showSenders()
{
    selectMainTab(0);
}

void CAAddressController::showRecipients()
{
    selectMainTab(1);
}

void CAAddressController::showPrintLists()
{
    selectMainTab(2);
}

int CAAddressController::selectedMainTab() const
{
    return m_mainTabs ? m_mainTabs->currentIndex() : -1;
}

int CAAddressController::selectedPrintListIndex() const
{
    if (!m_window || selectedMainTab() != 2) {
        return -1;
    }
    return CAPrintListArray::getShared().currentPrintListIndex();
}

void CAAddressController::updateWithView(CADocView *canvas)
{
    if (!canvas) {
        return;
    }
    m_inspectingDocView = canvas;
    if (m_view) {
        m_view->updateWithView(canvas);
    }
}

bool AddressPanelCommands::respondsToAction(const QString &selector) const
{
    return selector == kToggle;
}

bool AddressPanelCommands::validateAction(const QString &, QAction *action)
{
    if (action) {
        action->setCheckable(true);
        action->setChecked(CAAddressController::isPanelVisible());
    }
    return true;
}

void AddressPanelCommands::performAction(const QString &, QAction *)
{
    CAAddressController &panel = CAAddressController::sharedAddressController();
    if (CAAddressController::isPanelVisible()) {
        panel.setVisible(false);
    } else {
        panel.showWindow(window().docView());
    }
}

} // namespace lw
