/*
 * Settles what a launch shows from stored settings, run-once flags and the handlers installed from
 * outside. The autosave question raises a flag on the shared environment while it is open, and the
 * untitled-document decision reads that flag, so no new document is asked for meanwhile. The
 * autosaving delay is read once after launch and then follows the setting through a hook in
 * CCEnvironment.
 */
#include "CCDocumentController.h"

#include "CAEnvironment.h"
#include "UserDefaults.h"

namespace lw {

CCDocumentController::CCDocumentController() = default;

CCDocumentController::~CCDocumentController() = default;

void CCDocumentController::setupDefaults()
{
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setString(QStringLiteral("AppleAntiAliasingThreshold"), QStringLiteral("2"));
    const std::pair<const char *, const char *> frames[] = {
        {"NSWindow Frame NSColorPanel", "7 83 175 226 0 0 1024 746 "},
        {"NSWindow Frame NSFontPanel", "201 38 450 196 0 0 1024 746 "},
        {"NSWindow Frame Address", "764 12 186 273 0 0 1024 746 "},
        {"NSWindow Frame Document", "80 327 800 550 0 0 1024 746 "},
        {"NSWindow Frame Properties", "805 301 170 439 0 0 1024 746 "},
        {"NSWindow Frame design", "13 320 153 420 0 0 1024 746 "},
    };
    for (const auto &[key, frame] : frames) {
        if (!defaults.contains(QLatin1String(key))) {
            defaults.setString(QLatin1String(key), QLatin1String(frame));
        }
    }
    defaults.save();
}

bool CCDocumentController::applicationShouldOpenUntitledFile()
{
    const int starting = CAEnvironment::startingDocument();
    const bool dialogRunning = CAEnvironment::sharedEnvironment().isAutoSavedDialogRunning();
    bool answer = true;
    // With starting at 0 and no assistant launched yet, the answer drops to false and the
    // assistant is tried; if it cannot be shown, the answer returns to true. While the autosave
    // question runs, the answer stays false and the assistant is left for a later call.
    if ((starting == 0 && !m_bAssistantLaunched) || dialogRunning) {
        answer = false;
        if (starting == 0 && !m_bAssistantLaunched && !dialogRunning) {
            // Until an assistant is installed, the first document is an untitled label one.
            if (m_showAssistant && m_showAssistant()) {
                m_bAssistantLaunched = true;
            } else {
                answer = true;
            }
        }
    }
    if (CCEnvironment::isNeedShowWellcomeWindow() && !m_bWelcomeLaunched) {
        // Set before the handler runs, so a call arriving from inside it does not show the window
        // twice.
        m_bWelcomeLaunched = true;
        if (m_showWelcome) {
            m_showWelcome();
        }
    }
    return answer;
}

bool CCDocumentController::showAutosavedAlertSheet()
{
    CCEnvironment &environment = CAEnvironment::sharedEnvironment();
    if (m_autosaveAlertPending) {
        // Cleared before asking, so a nested call made while the question is open returns the
        // current setting instead of asking again.
        m_autosaveAlertPending = false;
        environment.setIsAutoSavedDialogRunning(true);
        const bool open = !m_autosaveQuestion || m_autosaveQuestion();
        if (!open) {
            environment.setLoadAutoSavedFiles(false);
        }
        environment.setIsAutoSavedDialogRunning(false);
    }
    return environment.loadAutoSavedFiles();
}

void CCDocumentController::applicationDidFinishLaunching()
{
    m_autosavingDelay = CCEnvironment::autosavingDelay();
    CCEnvironment::setAutosavingDelayHandler([this](double seconds) {
        m_autosavingDelay = seconds;
        if (m_delayListener) {
            m_delayListener(seconds);
        }
    });
}

} // namespace lw
