/*
 * Gives a window a hidden-in-no-menu Ctrl+Q action that forwards "terminate:" to the application
 * target.
 */
#include "QuitKey.h"

#include "ActionRouter.h"
#include "ActionTarget.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace lw {

void addQuitKey(QWidget *window)
{
    auto *quit = new QAction(window);
    quit->setObjectName(QStringLiteral("quitKey"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q)); // as File > Quit has it
    quit->setShortcutContext(Qt::WindowShortcut);
    const QString selector = QStringLiteral("terminate:");
    QObject::connect(quit, &QAction::triggered, window, [quit, selector] {
        // Looked up at each key press, so a target set later is still found; with none, the key
        // does nothing.
        if (ActionTarget *application = ActionRouter::applicationTarget();
            application && application->respondsToAction(selector)) {
            application->performAction(selector, quit);
        }
    });
    // Being the action's parent is not enough: the shortcut works only once the action is added.
    window->addAction(quit);
}

} // namespace lw
