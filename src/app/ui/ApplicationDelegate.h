#pragma once
// ApplicationDelegate: the application's life with windows. At launch it reopens the recovery
// copies of untitled documents left by a run that ended abnormally (asking first), opens the
// documents given on the command line (or by the file manager, which passes them the same
// way) and otherwise follows the start-up rule of the document controller. It makes one
// window per document, keeps track of the main one, autosaves on the controller's delay, and
// at quit asks to save each document with changes.
//
// The documents themselves live in the document controller (CADocumentController); a document
// leaves it once its window is gone. The delegate is the last target of every window's action
// chain: new, open, open recent and quit. Main thread only.

#include "ActionTarget.h"
#include "CAMainWindowController.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

namespace lw {

class CADocument;
class CADocumentController;

class ApplicationDelegate : public QObject, public ActionTarget
{
    Q_OBJECT
public:
    explicit ApplicationDelegate(CADocumentController &controller, QObject *parent = nullptr);
    ~ApplicationDelegate() override;

    CADocumentController &documentController() const { return m_controller; }

    // Launch: recovery copies, then the documents, else the start-up rule. Answers the number
    // of windows shown.
    int launch(const QStringList &documentPaths);
    // Asked when the application has no window left and is asked for one.
    void reopenWithoutWindows();

    // Opens a document in a window, or brings its window forward when it is open already.
    // Null when it cannot be read (the reason has been shown).
    CAMainWindowController *openDocument(const QString &path);
    // A new untitled document of a "New" menu tag: 0 labels, 1 envelope, 2 postcard.
    CAMainWindowController *newDocument(int tag);
    // The File ▸ Open panel.
    void openDocumentWithPanel();
    // Keeps a document made elsewhere (the assistant's) and shows it in a new window.
    CAMainWindowController *showNewDocument(std::unique_ptr<CADocument> document);
    // What "runAssistant:" runs; without it the action is not answered.
    void setAssistantRunner(std::function<void()> runner) { m_assistantRunner = std::move(runner); }
    // Another application action (the Help menu's windows, Preferences); an empty one removes it.
    void setApplicationAction(const QString &selector, std::function<void()> action);

    QList<CAMainWindowController *> windows() const;
    CAMainWindowController *windowForDocument(const CADocument *document) const;
    // The window controller of the main window; null while none is main.
    CCMainWindowController *mainWCController() const { return m_mainWCController; }

    // The window whose canvas shows the shared text editor; null when none.
    CCMainWindowController *textEditingWindow() const;

    // Closes every window, asking to save changes; false when the user kept one open. Tells
    // willQuit when all went.
    bool terminate();
    // One autosave pass over every window (the timer calls it).
    void autosaveDocuments();

    // The application's actions: "newDocument:", "openDocument:", "openRecentDocument:",
    // "terminate:", and "runAssistant:" once an assistant is installed.
    bool respondsToAction(const QString &selector) const override;
    void performAction(const QString &selector, QAction *action) override;

    // Called for every new window (the main menu and the action routing hook in here).
    void setWindowSetup(std::function<void(CAMainWindowController *)> setup)
    {
        m_windowSetup = std::move(setup);
    }

signals:
    void windowOpened(lw::CAMainWindowController *window);
    // Quitting: every window agreed to close and is gone; the application's other windows
    // (panels) are still as the user left them.
    void willQuit();
    void mainWindowChanged(lw::CCMainWindowController *window);

private:
    CAMainWindowController *makeWindow(CADocument *document);
    void installTextEditing();
    void removeTextEditing();
    void restartAutosaveTimer(double seconds);
    int recoverAutosavedDocuments();

    CADocumentController &m_controller;
    QList<QPointer<CAMainWindowController>> m_windows;
    QPointer<CCMainWindowController> m_mainWCController;
    QTimer *m_autosaveTimer = nullptr;
    std::function<void(CAMainWindowController *)> m_windowSetup;
    std::function<void()> m_assistantRunner;
    QHash<QString, std::function<void()>> m_applicationActions;
};

} // namespace lw
