#pragma once
// CCDocumentController: the common layer's application delegate, without widgets. It writes the
// start-up preferences, decides at launch and on reactivation whether an untitled document is
// made or the new-document assistant shown, asks once per run whether autosaved documents are
// reopened, and keeps the autosaving delay. The user-interface layer installs what it shows
// (the assistant, the welcome window, the autosave question); without a handler the step shows
// nothing, and without an assistant an untitled document is made instead. Main thread only.

#include <functional>

namespace lw {

class CCDocumentController
{
public:
    CCDocumentController();
    virtual ~CCDocumentController();
    CCDocumentController(const CCDocumentController &) = delete;
    CCDocumentController &operator=(const CCDocumentController &) = delete;

    // The start-up preferences of the entry point: the anti-aliasing threshold every time,
    // the panels' and the document window's frames only when they have no value yet.
    static void setupDefaults();

    // Shows the new-document assistant; answers false when it cannot be shown.
    using ShowHandler = std::function<bool()>;
    void setShowAssistantHandler(ShowHandler handler) { m_showAssistant = std::move(handler); }
    void setShowWelcomeHandler(ShowHandler handler) { m_showWelcome = std::move(handler); }
    // Asks "Open AutoSave files?"; true for "Open Files", false for "New Blank".
    using AutosaveQuestion = std::function<bool()>;
    void setAutosaveQuestion(AutosaveQuestion question) { m_autosaveQuestion = std::move(question); }

    // Asked when no document is opened at launch and when the application is reactivated
    // without windows: true when an untitled document is to be made. The assistant replaces
    // the first one when the starting-document setting asks for it.
    bool applicationShouldOpenUntitledFile();

    bool isAssistantLaunched() const { return m_bAssistantLaunched; }
    void setAssistantLaunched(bool launched) { m_bAssistantLaunched = launched; }
    bool isWelcomeLaunched() const { return m_bWelcomeLaunched; }

    // Whether autosaved documents of the last run are reopened. The first call asks (when a
    // question is installed) and decides for every later one of the run.
    bool showAutosavedAlertSheet();

    // The delay between autosaves, in seconds, from the setting at launch and after every
    // change of it.
    double autosavingDelay() const { return m_autosavingDelay; }
    void applicationDidFinishLaunching();
    // Told the new delay whenever the setting changes.
    void setAutosavingDelayListener(std::function<void(double)> listener)
    {
        m_delayListener = std::move(listener);
    }

private:
    ShowHandler m_showAssistant;
    ShowHandler m_showWelcome;
    AutosaveQuestion m_autosaveQuestion;
    std::function<void(double)> m_delayListener;
    bool m_bAssistantLaunched = false;
    bool m_bWelcomeLaunched = false;
    bool m_autosaveAlertPending = true;
    double m_autosavingDelay = 300.0;
};

} // namespace lw
