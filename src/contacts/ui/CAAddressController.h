#pragma once
// CAAddressController: the shared floating address panel, a tool window with the three main
// tabs (senders, recipients, print lists) over the contacts pane's own view (source pop-up,
// search, sort, Update). A picked person goes to the canvas that last reported an address
// selection (or the window that opened the panel) as one undo step; a selected address block
// turns the panel to the senders or recipients tab. The window is built on first need, so
// before that `selectedPrintListIndex` answers -1. Main thread only.
//
// AddressPanelCommands: the window's "toggleAddressPanel:" (Window > Address Panel), checked
// while the panel is visible.

#include "WindowCommandSet.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QTabBar;
class QWidget;

namespace lw {

class AddressBook;
class CACatalogContactsView;
class CADocView;
class UserDefaults;

class CAAddressController : public QObject
{
    Q_OBJECT
public:
    static inline const QString kMainTabDefault = QStringLiteral("AddressControllerMainTabViewIndex");

    // The shared book and defaults when none are given; both must outlive the panel.
    explicit CAAddressController(AddressBook *book = nullptr, UserDefaults *defaults = nullptr);
    ~CAAddressController() override;

    // Created on first use; the window is not loaded yet.
    static CAAddressController &sharedAddressController();
    // Replaces the shared panel (tests; nullptr drops it).
    static void installShared(std::unique_ptr<CAAddressController> controller);
    static bool isPanelVisible();

    bool isWindowLoaded() const { return m_window != nullptr; }
    // Loads the window when first needed.
    QWidget *window();
    CACatalogContactsView *contactsView();
    QTabBar *mainTabs();

    void showWindow(CADocView *canvas);
    void setVisible(bool visible);

    void showSenders();
    void showRecipients();
    void showPrintLists();
    int selectedMainTab() const;
    // The current print list while the print-lists tab is shown, else -1.
    int selectedPrintListIndex() const;
    // Turns to the tab an address-block selection of this canvas asks for.
    void updateWithView(CADocView *canvas);

private:
    void loadWindow();
    void selectMainTab(int index);
    void syncTabs();

    AddressBook *m_book;
    UserDefaults *m_defaults;
    QPointer<CADocView> m_inspectingDocView;
    std::unique_ptr<QWidget> m_window;
    QTabBar *m_mainTabs = nullptr;
    CACatalogContactsView *m_view = nullptr;
    bool m_syncing = false;
};

class AddressPanelCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;
};

} // namespace lw
