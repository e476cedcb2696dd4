#pragma once
// ToolCommands: the window's tool commands and its toolbar. The tool actions ("selectMode:",
// "textMode:", "fieldMode:", ... as ToolbarItems lists them) set the core view's tool, clear
// the bound flag and the crop mode and move the tool control; "bindSelectedToolMode:" keeps the
// tool after use; "setCropMode:" and the key "cropMode" switch the crop mode, the key
// "toolbarVisible" (View > Hide Toolbar) hides and shows the toolbar. It makes the
// window's toolbar (MainToolbar) and the canvas's context menu (CanvasContextMenu), gives the
// canvas the window's chain, and hands the canvas's editor requests (double clicks) to the
// window's keys. "collapseClipartPanel:" opens or closes the side panel. Registered after the
// object and guideline commands, whose insertion and guideline drop the canvas's tools use.

#include "WindowCommandSet.h"

#include <memory>

namespace lw {

class CanvasContextMenu;
class MainToolbar;

class ToolCommands : public WindowCommandSet
{
public:
    explicit ToolCommands(CCMainWindowController &window);
    ~ToolCommands() override;

    MainToolbar *toolbar() const { return m_toolbar; }
    CanvasContextMenu *contextMenu() const { return m_contextMenu.get(); }

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;

private:
    void setCropMode(bool on);

    MainToolbar *m_toolbar = nullptr; // a child of the window
    std::unique_ptr<CanvasContextMenu> m_contextMenu;
};

} // namespace lw
