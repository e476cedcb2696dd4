#pragma once
// CatalogCommands: the window's commands that show a collection of the side catalog (the
// catalog-pane control of the toolbar and the Window menu's collections): each selects its
// pane, then the pane's own view where it names one, and opens the left panel when it is
// closed. An item is checked while its pane (and view) shows in the open panel.

#include "WindowCommandSet.h"

namespace lw {

class CatalogCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;
};

} // namespace lw
