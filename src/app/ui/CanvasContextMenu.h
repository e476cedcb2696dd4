#pragma once
// CanvasContextMenu: the context menu of one window's canvas. Its sections (CanvasMenuSections)
// are made once, on the first request, and kept; every request empties the one menu and fills
// it with the sections the selection asks for, or with the layout guideline's own menu. Action
// items go along the window's chain like the menu bar's (an item nobody takes is disabled);
// bound items follow keys of the window controller and of its selection, so their checks and
// titles follow later selections too. Main thread only.

#include "CanvasMenuSections.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace lw {

class CCMainWindowController;

class CanvasContextMenu : public QObject
{
    Q_OBJECT
public:
    explicit CanvasContextMenu(CCMainWindowController &window);
    ~CanvasContextMenu() override;

    // The menu for the current selection, or the guideline's; refilled on every call.
    QMenu *menuFor(bool onGuideline);
    QMenu *menu() const { return m_menu; }
    // The sections of the last request.
    const QList<CanvasMenuSections::Section> &lastSections() const { return m_lastSections; }

private:
    void makeSections();
    QAction *action(const QString &title, const QString &selector);
    QAction *bound(const QString &title, const QString &keyPath);
    QAction *separator();

    CCMainWindowController &m_window;
    QPointer<QMenu> m_menu; // a child of the window, which may go first
    bool m_made = false;
    QHash<int, QList<QAction *>> m_sections;
    QList<QAction *> m_routed;
    QList<CanvasMenuSections::Section> m_lastSections;
};

} // namespace lw
