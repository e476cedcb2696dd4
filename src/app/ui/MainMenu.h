#pragma once
// MainMenu: the menu bar of one document window, built in code: File, Edit, Insert, View,
// Format, Window and Help with their titles, shortcuts and tags. Every command item carries its
// selector ("undo:", "zoomIn:") and goes through the window's ActionRouter; the menu validates
// its items when it opens and before a shortcut fires, so items no target handles are disabled.
// Items bound to the window controller's state (fit modes, "Change Layout", toggles) observe key
// paths of the binding root: W(".key") is "key" on the root, S(".key") is
// "selectedComponentsController.selectedObjects.key" on it; without a root they are disabled.
// The Window menu ends with the open document windows, the current one marked.
// On Linux the application menu has no place: About is under Help, Preferences under Edit, Quit
// under File; there are no Services, Hide or update items.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace lw {

class ActionRouter;
class KeyValue;
class RadioMenuItem;

class MainMenu : public QObject
{
    Q_OBJECT

public:
    // Builds into window->menuBar(); the router is not owned (the window keeps it).
    MainMenu(QMainWindow *window, ActionRouter *router, QObject *parent = nullptr);
    ~MainMenu() override;

    QMenuBar *menuBar() const; // null once the window is gone
    ActionRouter *router() const { return m_router; }

    // The first item with that selector (and that tag when tag >= 0); null if none.
    QAction *action(const QString &selector, int tag = -1) const;
    QList<QAction *> actions(const QString &selector) const;
    // Every item of the tree (submenu items included), in menu order.
    QList<QAction *> allActions() const;
    // The submenu whose title (as shown) is `title`, searched depth first; null if none.
    QMenu *submenu(const QString &title) const;
    QMenu *recentDocumentsMenu() const;

    // The window controller the bound items observe; null disables them.
    void setBindingRoot(KeyValue *root);
    KeyValue *bindingRoot() const;
    // The inspector panel's controller; its "visible" drives Window > Show/Hide Inspector.
    void setInspectorController(KeyValue *inspector);
    // Window > Show/Hide Inspector (the toolbar's properties item triggers it too).
    QAction *inspectorToggle() const { return m_inspectorToggle; }
    // The window's F10 item, which opens the menu bar.
    QAction *menuBarKey() const { return m_menuKey; }

    // The choice item bound to W/S key `key` (as ".preferredAddress"); null if none.
    RadioMenuItem *choiceItem(const QString &key) const;

    // Validates every routed item and refreshes every bound item.
    void validateAll();
    void validateMenu(QMenu *menu);

    // Replaces the items of the submenu titled `submenuTitle` (Insert > Barcode, Format > Country,
    // …) with one routed item per entry {"id", "lname"}: title the "lname", represented object
    // the "id", the given selector. An entry may add "separator" (true: a separator instead),
    // "tag", "selector" (its own) and "checkable". False when there is no such submenu.
    bool fillListMenu(const QString &submenuTitle, const QVariantList &entries,
                      const QString &selector);

    // Fills a menu with the image files below `folder` (the smart-shape menu).
    static void fillShapesMenu(QMenu *menu, const QString &folder);

private:
    class Builder;
    friend class Builder;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void fillRecentDocuments();
    void listWindows();
    void route(QAction *action);
    void adoptRouted(QAction *action);

    QPointer<QMainWindow> m_window;
    ActionRouter *m_router;
    QPointer<KeyValue> m_root;
    // Guarded: the window and its menu bar may go before this object.
    QPointer<QAction> m_inspectorToggle;
    QPointer<QMenu> m_recentMenu;
    QPointer<QAction> m_menuKey;
    QPointer<QMenu> m_windowMenu;
    QList<QAction *> m_windowItems;
    QList<QMenu *> m_menus;
    QList<QAction *> m_routed;
    QList<QPointer<QAction>> m_bound;
    QHash<QString, QPointer<RadioMenuItem>> m_choices;
};

} // namespace lw
