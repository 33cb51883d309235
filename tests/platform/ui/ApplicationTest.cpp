/*
 * Exercises the shared Application object: which addresses it agrees to open, how it answers and
 * records them, and which notifications a state change posts. The object outlives each test, so
 * the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::Application;

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { Application::sharedApplication().reset(); }
    void TearDown() override { Application::sharedApplication().reset(); }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(ApplicationTest, OpeningAddressesIsRecordedAndAnsweredByScheme) {
    Application& app = Application::sharedApplication();
    EXPECT_TRUE(app.canOpenURL("HTTPS://example.com"));
    EXPECT_TRUE(app.canOpenURL(Application::kOpenSettingsURLString));
    EXPECT_FALSE(app.canOpenURL("otherapp://open"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));

    // The optional tells "not answered yet" apart from an answer of false.
    std::optional<bool> answer;
    EXPECT_FALSE(app.openURL("otherapp://open", [&](bool ok) { answer = ok; }));
    EXPECT_FALSE(answer.has_value());  // through the run loop
    mbtest::pump();
    EXPECT_EQ(answer, false);

    // The new list replaces the default schemes, so https is refused below, and it matches without
    // regard to case.
    app.setOpenableSchemes({"OtherApp"});
    EXPECT_TRUE(app.openURL("otherapp://open"));
    EXPECT_FALSE(app.canOpenURL("https://example.com"));
    // The refused attempt is recorded as well as the accepted one, while canOpenURL leaves no
    // record.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"otherapp://open", "otherapp://open"}));
}

TEST_F(ApplicationTest, StateChangesPostTheLifeCycleNotificationsInOrder) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::vector<std::string> seen;
    std::vector<fnd::ObserverToken> tokens;
    for (const char* name :
         {Application::kWillResignActiveNotification, Application::kDidEnterBackgroundNotification,
          Application::kWillEnterForegroundNotification,
          Application::kDidBecomeActiveNotification}) {
        // The observers hold a reference to the local list, so they have to be removed before the
        // test returns.
        tokens.push_back(center.addObserver(
            name, [&seen](const fnd::Notification& n) { seen.push_back(n.name); }));
    }
    Application& app = Application::sharedApplication();
    app.setApplicationState(ui::ApplicationState::Background);
    app.setApplicationState(ui::ApplicationState::Background);  // no change, no news
    app.setApplicationState(ui::ApplicationState::Active);
    // Going from active to background posts the first two, and coming back posts the last two. The
    // repeated Background call adds nothing, which leaves four.
    EXPECT_EQ(seen, (std::vector<std::string>{Application::kWillResignActiveNotification,
                                              Application::kDidEnterBackgroundNotification,
                                              Application::kWillEnterForegroundNotification,
                                              Application::kDidBecomeActiveNotification}));
    for (auto t : tokens) center.removeObserver(t);
}

}  // namespace
