#pragma once
// MapBrowserCommands: the window's map browser, "openGoogleMapsBrowser" of the Insert menu and
// the toolbar. The browser is made on first use and kept with the window, so a second opening
// shows the same sheet. Main thread only.

#include "WindowCommandSet.h"

#include <QPointer>

namespace lw {

class CGoogleMapsBrowserController;

class MapBrowserCommands : public WindowCommandSet
{
public:
    explicit MapBrowserCommands(CCMainWindowController &window);
    ~MapBrowserCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    CGoogleMapsBrowserController *googleMapsBrowser();
    void openGoogleMapsBrowser();

private:
    QPointer<CGoogleMapsBrowserController> m_browser;
};

} // namespace lw
