/*
 * Connects the application's menu selectors to the windows that answer them, by registering
 * closures on the delegate. It also hands the document controller a way to show the welcome window
 * and gives the preferences controller a callback that reaches the open windows. The closures run
 * long after this function has returned, so they hold the delegate only through a guarded pointer.
 */
#include "InfoWindows.h"

#include "ApplicationDelegate.h"
#include "CADocumentController.h"
#include "CAGuidelinesController.h"
#include "CAPreferencesController.h"
#include "CAPreferencesWindow.h"
#include "CCAboutController.h"
#include "CCHelpButton.h"
#include "CCWellcomeWindowController.h"
#include "DocumentWindow.h"
#include "FormatCommands.h"

#include <QPointer>
#include <QTimer>

namespace lw {

void installInfoWindows(ApplicationDelegate &delegate)
{
    // QPointer turns null when the delegate is destroyed, so a late callback can notice it instead
    // of using a dangling pointer.
    QPointer<ApplicationDelegate> app(&delegate);
    delegate.setApplicationAction(QStringLiteral("showWindow:"),
                                  [] { CAPreferencesWindow::shared().showWindow(); });
    delegate.setApplicationAction(QStringLiteral("showHelp:"),
                                  [] { GoToMyHelpAnchor(QStringLiteral("index.html")); });
    delegate.setApplicationAction(QStringLiteral("run:"), [app] {
        // Without a main window the guidelines are run with a null window.
        CCMainWindowController *main = app ? app->mainWCController() : nullptr;
        CAGuidelinesController::run(main ? main->window() : nullptr);
    });
    delegate.setApplicationAction(QStringLiteral("showWellcomeWindow:"), [] {
        CCWellcomeWindowController::sharedWellcomeWindow().showWindow();
    });
    delegate.setApplicationAction(QStringLiteral("aboutWindow:"), [] {
        (new CCAboutController)->showPanel();
    });
    delegate.documentController().setShowWelcomeHandler([] {
        // After the first window is up, so that the welcome window comes in front of it.
        QTimer::singleShot(0, [] { CCWellcomeWindowController::sharedWellcomeWindow().showWindow(); });
        return true;
    });
    CAPreferencesController::sharedPreferencesController().setDefaultFontRefresher([app] {
        if (!app) {
            return;
        }
        for (CAMainWindowController *window : app->windows()) {
            // A window may have no FormatCommands set; it is then skipped.
            if (FormatCommands *format = window->commandSet<FormatCommands>()) {
                format->updateDefaultFont();
            }
        }
    });
}

} // namespace lw
