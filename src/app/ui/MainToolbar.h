#pragma once
// MainToolbar: the document window's toolbar ("Main Window Toolbar Identifier"), icons only,
// made from the default item list of ToolbarItems. It holds the three segmented controls: the
// tool-mode control (which tool the canvas applies), the catalog-pane control (which pane of
// the side catalog shows) and the zoom control. Items with a command send their selector along
// the window's chain like the menu's items (so an item nobody takes is disabled); the barcode
// item pops up the menu of Insert > Barcode; the properties item toggles the inspector as
// Window > Show Inspector does. The window's controller owns nothing of it: the toolbar is a
// child of the window. Main thread only.

#include <QHash>
#include <QStringList>
#include <QToolBar>

#include <functional>

class QTimer;

namespace lw {

class CCMainWindowController;
class CCModeControl;

class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolbar(CCMainWindowController &window);
    ~MainToolbar() override;

    // The item made for an identifier; null for an unknown one, for a standard item and for
    // the text-art item while its interface is hidden.
    QAction *item(const QString &identifier) const { return m_items.value(identifier); }
    // The identifiers of the items shown, in order.
    const QStringList &itemIdentifiers() const { return m_identifiers; }

    CCModeControl *toolModeControl() const { return m_toolMode; }
    CCModeControl *mediaModeControl() const { return m_mediaMode; }
    CCModeControl *zoomModeControl() const { return m_zoomMode; }

    // Selects the cell showing the core view's tool (7 and 8 as 5, 9 and 10 as 0) and clears
    // every bound mark.
    void updateToolModeMatrix();
    // The periodic check: when the tool differs from the selected cell's and no cell is
    // pressed, selects the cell of the tool itself (none for a tool without a cell).
    void validateToolModeControl();
    // Marks the selected tool cell bound (not the arrow's).
    void markSelectedToolBound();

    // The side catalog's selected pane ("contacts", "picture", "clipart", ...); the side
    // catalog installs it. Without one no pane cell is selected.
    void setCatalogPaneProvider(std::function<QString()> provider);
    // Selects the cell of the catalog's pane, none while the left panel is collapsed.
    void updateMediaMatrix();

    // Titles that follow the window ("Hide Panel" / "Show Panel"), the enabled state of every
    // item, and the tool control. Runs periodically and after panel changes.
    void validateItems();

signals:
    // A pane cell was chosen while no command takes its selector.
    void catalogPaneChosen(const QString &identifier);

protected:
    // A new palette (a dark theme chosen) draws the icons again in its ink.
    void changeEvent(QEvent *event) override;

private:
    QAction *makeItem(const QString &identifier);
    QAction *commandItem(const QString &identifier, const QString &label, const QString &toolTip,
                         const QString &image, const QString &selector);
    QAction *controlItem(const QString &identifier, const QString &label, CCModeControl *control);
    void sendCell(CCModeControl *control, int index);

    CCMainWindowController &m_window;
    CCModeControl *m_toolMode = nullptr;
    CCModeControl *m_mediaMode = nullptr;
    CCModeControl *m_zoomMode = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QAction *, QString> m_iconNames;
    QStringList m_identifiers;
    QList<QAction *> m_routed;
    std::function<QString()> m_paneProvider;
    QTimer *m_validation = nullptr;
};

} // namespace lw
