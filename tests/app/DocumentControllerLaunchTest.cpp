// The application delegate's launch rules without windows: when an untitled document is made
// or the assistant shown, the one question about autosaved documents per run, and the
// start-up preferences.
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

using namespace lw;

namespace {

class LaunchRules : public testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        UserDefaults &defaults = UserDefaults::shared();
        for (const char *key : {"FTStartingDocument", "FTNeedShowWellcomeWindow",
                                "AppleAntiAliasingThreshold", "NSWindow Frame NSColorPanel",
                                "NSWindow Frame Document"}) {
            defaults.remove(QLatin1String(key));
        }
        CAEnvironment::sharedEnvironment().setIsAutoSavedDialogRunning(false);
        CAEnvironment::sharedEnvironment().setLoadAutoSavedFiles(true);
    }
};

} // namespace

TEST_F(LaunchRules, UntitledDocumentOrAssistantByTheStartingDocumentSetting)
{
    struct Case {
        int starting;
        bool assistantInstalled;
        bool dialogRunning;
        bool alreadyLaunched;
        bool answer;
        int assistantShown;
    };
    const Case cases[] = {
        // The assistant replaces the first untitled document only.
        {0, true, false, false, false, 1},
        {0, true, false, true, true, 0},
        // Until an assistant exists, a label document is made instead.
        {0, false, false, false, true, 0},
        {1, true, false, false, true, 0},
        {2, true, false, false, true, 0},
        {3, true, false, false, true, 0},
        // While the autosave question is open nothing is made and the assistant waits.
        {0, true, true, false, false, 0},
        {2, true, true, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "starting " << c.starting << " assistant "
                                        << c.assistantInstalled << " dialog " << c.dialogRunning
                                        << " launched " << c.alreadyLaunched);
        CAEnvironment::setStartingDocument(c.starting);
        CAEnvironment::sharedEnvironment().setIsAutoSavedDialogRunning(c.dialogRunning);
        CADocumentController controller;
        controller.setAssistantLaunched(c.alreadyLaunched);
        int shown = 0;
        if (c.assistantInstalled) {
            controller.setShowAssistantHandler([&shown] {
                ++shown;
                return true;
            });
        }
        EXPECT_EQ(controller.applicationShouldOpenUntitledFile(), c.answer);
        EXPECT_EQ(shown, c.assistantShown);
        EXPECT_EQ(controller.isAssistantLaunched(), c.alreadyLaunched || c.assistantShown > 0);
    }
}

TEST_F(LaunchRules, AssistantAndWelcomeShowAtMostOncePerRun)
{
    CAEnvironment::setStartingDocument(0);
    CADocumentController controller;
    int assistant = 0;
    int welcome = 0;
    controller.setShowAssistantHandler([&assistant] {
        ++assistant;
        return true;
    });
    controller.setShowWelcomeHandler([&welcome] {
        ++welcome;
        return true;
    });
    EXPECT_FALSE(controller.applicationShouldOpenUntitledFile());
    // Reactivated later without windows: an untitled document, no second assistant.
    EXPECT_TRUE(controller.applicationShouldOpenUntitledFile());
    EXPECT_TRUE(controller.applicationShouldOpenUntitledFile());
    EXPECT_EQ(assistant, 1);
    EXPECT_EQ(welcome, 1);

    CCEnvironment::setNeedShowWellcomeWindow(false);
    CADocumentController quiet;
    quiet.setShowWelcomeHandler([&welcome] {
        ++welcome;
        return true;
    });
    quiet.applicationShouldOpenUntitledFile();
    EXPECT_EQ(welcome, 1);
    EXPECT_FALSE(quiet.isWelcomeLaunched());
}

TEST_F(LaunchRules, TheAutosaveQuestionIsAskedOnceAndDecidesForTheRun)
{
    struct Case {
        bool openFiles;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.openFiles);
        CAEnvironment::sharedEnvironment().setLoadAutoSavedFiles(true);
        CADocumentController controller;
        int asked = 0;
        bool runningWhileAsked = false;
        controller.setAutosaveQuestion([&] {
            ++asked;
            runningWhileAsked = CAEnvironment::sharedEnvironment().isAutoSavedDialogRunning();
            // While it is open no untitled document is made.
            EXPECT_FALSE(controller.applicationShouldOpenUntitledFile());
            return c.openFiles;
        });
        EXPECT_EQ(controller.showAutosavedAlertSheet(), c.openFiles);
        EXPECT_EQ(controller.showAutosavedAlertSheet(), c.openFiles);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(runningWhileAsked);
        EXPECT_FALSE(CAEnvironment::sharedEnvironment().isAutoSavedDialogRunning());
    }
}

TEST_F(LaunchRules, StartUpPreferencesKeepStoredFramesAndRewriteTheThreshold)
{
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setString(QStringLiteral("AppleAntiAliasingThreshold"), QStringLiteral("9"));
    defaults.setString(QStringLiteral("NSWindow Frame NSColorPanel"), QStringLiteral("1 2 3 4 "));
    CCDocumentController::setupDefaults();
    EXPECT_EQ(defaults.string(QStringLiteral("AppleAntiAliasingThreshold")), QStringLiteral("2"));
    EXPECT_EQ(defaults.string(QStringLiteral("NSWindow Frame NSColorPanel")),
              QStringLiteral("1 2 3 4 "));
    EXPECT_EQ(defaults.string(QStringLiteral("NSWindow Frame Document")),
              QStringLiteral("80 327 800 550 0 0 1024 746 "));
}

TEST_F(LaunchRules, TheAutosavingDelayFollowsTheSetting)
{
    CADocumentController controller;
    double told = -1;
    controller.setAutosavingDelayListener([&told](double seconds) { told = seconds; });
    controller.applicationDidFinishLaunching();
    EXPECT_EQ(controller.autosavingDelay(), 300.0);
    ASSERT_TRUE(CCEnvironment::setAutosavingDelay(42.5));
    EXPECT_EQ(told, 42.5);
    EXPECT_EQ(controller.autosavingDelay(), 42.5);
    CCEnvironment::setAutosavingDelayHandler({});
    UserDefaults::shared().remove(QStringLiteral("FTAutosavingDelay"));
}
