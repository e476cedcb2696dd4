#include "InspectorLink.h"

#include "ApplicationDelegate.h"
#include "CAMainWindowController.h"
#include "DocumentWindow.h"
#include "InspectorController.h"
#include "MainMenu.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <memory>

namespace lw {

namespace {

// The document's shortcuts (Ctrl+S, Ctrl+P, …) while the keyboard is in the panel: a key that no
// control of the panel took is the panel's document window's, when one of its items has it.
class DocumentKeysInPanel : public QObject
{
public:
    DocumentKeysInPanel(ApplicationDelegate &delegate, InspectorController &panel)
        : QObject(&panel), m_delegate(delegate), m_panel(panel)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || watched != m_panel.window()) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool function = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
        if (!function && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            return false;
        }
        CAMainWindowController *window = nullptr;
        for (CAMainWindowController *w : m_delegate.windows()) {
            if (static_cast<KeyValue *>(w) == m_panel.mainWindowController()) {
                window = w;
            }
        }
        if (!window || !window->window() || !window->mainMenu()) {
            return false;
        }
        const QKeySequence pressed(key->keyCombination());
        window->mainMenu()->validateAll();
        for (QAction *action : window->window()->findChildren<QAction *>()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                action->trigger();
                return true;
            }
        }
        return false;
    }

private:
    ApplicationDelegate &m_delegate;
    InspectorController &m_panel;
};

} // namespace

void linkInspector(ApplicationDelegate &delegate, InspectorController &panel)
{
    auto *documentKeys = new DocumentKeysInPanel(delegate, panel);
    QObject::connect(
        &delegate, &ApplicationDelegate::windowOpened, &panel,
        [&panel, documentKeys](CAMainWindowController *window) {
            if (MainMenu *menu = window->mainMenu()) {
                menu->setInspectorController(&panel);
                if (QMenu *sheets = menu->submenu(Strings::cc(QStringLiteral("Inspector")))) {
                    sheets->clear();
                    const QList<QAction *> items = panel.sheetMenuActions();
                    for (QAction *item : items) {
                        item->setParent(sheets);
                        sheets->addAction(item);
                    }
                }
            }
            if (QWidget *panelWindow = panel.window()) {
                panelWindow->removeEventFilter(documentKeys);
                panelWindow->installEventFilter(documentKeys);
            }
            // F6 takes the keyboard into the panel; the panel's own F6 brings it back.
            auto *toPanel = new QAction(window->window());
            toPanel->setObjectName(QStringLiteral("focusProperties"));
            toPanel->setShortcut(QKeySequence(Qt::Key_F6));
            toPanel->setShortcutContext(Qt::WindowShortcut);
            QObject::connect(toPanel, &QAction::triggered, &panel, [&panel, window] {
                panel.setMainWindowController(window, &window->undoManager());
                panel.focusPanel();
            });
            window->window()->addAction(toPanel);
            QObject::connect(window, &CCMainWindowController::windowWillClose, &panel,
                             [&panel](CCMainWindowController *closing) {
                                 if (panel.mainWindowController() == closing) {
                                     panel.setMainWindowController(nullptr);
                                 }
                             });
            // A new window is the one in front; it stays the panel's until another one
            // becomes main (also where no window manager reports activation).
            panel.setMainWindowController(window, &window->undoManager());
            static bool applied = false;
            if (!applied) {
                applied = true;
                // Once per run, after the first window has shown itself.
                // The panel shows beside the window, which keeps the keyboard (a window
                // manager gives it to the window mapped last).
                QPointer<QWidget> main = window->window();
                QTimer::singleShot(0, &panel, [&panel, main] {
                    panel.applyDefaults();
                    if (main && main->isVisible()) {
                        main->activateWindow();
                        main->raise();
                    }
                });
            }
        });
    QObject::connect(&delegate, &ApplicationDelegate::mainWindowChanged, &panel,
                     [&panel](CCMainWindowController *window) {
                         // A window that stops being main because the panel took the focus
                         // stays the panel's; a closing one is let go above.
                         if (window) {
                             panel.setMainWindowController(window, &window->undoManager());
                         }
                     });
    // Quit closes the application's remaining windows, the panel too, before it ends the run:
    // the panel's state is kept as the user left it, just before that.
    auto storedForQuit = std::make_shared<bool>(false);
    QObject::connect(&delegate, &ApplicationDelegate::willQuit, &panel, [&panel, storedForQuit] {
        panel.saveDefaults();
        UserDefaults::shared().save();
        *storedForQuit = true;
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &panel, [&panel, storedForQuit] {
        if (!*storedForQuit) {
            panel.saveDefaults();
        }
        panel.releaseWindow();
        UserDefaults::shared().save();
    });
}

} // namespace lw
