// The console while the passcode screen is up: it prints the lock screen
// alone (nothing of the book beneath it), does not echo what is tapped or
// typed there, and a hand-over shows nothing of the book either.
#include <sstream>

#include "AppTestKit.h"
#include "app/AppConsole.h"
#include "settings/SettingsServices.h"
#include "platform/foundation/Log.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreStack.h"

namespace apptest {
namespace {

// What only the book's screens show (the tab strip under every tab).
constexpr const char* kBookView = "TabBarButton";

class LockedConsoleTest : public AppTest {
  protected:
    LockedConsoleTest() {
        navigator.passcodeScreen = SettingsServices::makePasswordViewCon;
        navigator.tabRoot = [](int tab) { return tab == 3 ? SettingsServices::makeTabRoot() : nullptr; };
    }
    mbtest::NavigatorStandIn navigator;
};

TEST_F(LockedConsoleTest, ItShowsAndEchoesNothingOfTheBook) {
    launchAndActivate();
    std::ostringstream out;
    AppConsole console(*app, out);
    ASSERT_NE(console.screen().find(kBookView), std::string::npos);

    EtcRepository repo(*StoreStack::shared());
    repo.updatePassword(fnd::Secret("4821"));
    repo.updateEtcUserSettingByTypeZData(mb::EtcDataType::app_passcode, "0");
    app->refreshPassObject();
    toBackground();
    toForeground();
    mbtest::pump(0.3);
    ASSERT_FALSE(app->isPassWordPass());
    EXPECT_EQ(console.screen().find(kBookView), std::string::npos) << console.screen();

    for (const char* command : {"show", "tab 0", "activity com.apple.intents-service Card 12,000 won",
                                "open mirabook://record"}) {
        SCOPED_TRACE(command);
        console.execute(command);
        EXPECT_EQ(console.screen().find(kBookView), std::string::npos) << console.screen();
    }
    // The code's digits are not echoed, tapped or not found.
    for (const char* digit : {"4", "8", "2"}) {
        const auto tapped = console.execute(std::string("tap ") + digit);
        EXPECT_TRUE(tapped.ok) << tapped.error;
        EXPECT_EQ(tapped.echo, std::string("tap ") + AppConsole::kMask);
    }
    const auto missed = console.execute("tap 4821");
    EXPECT_FALSE(missed.ok);
    EXPECT_EQ(missed.error.find("4821"), std::string::npos) << missed.error;
    EXPECT_EQ(out.str().find("4821"), std::string::npos) << out.str();

    // The last digit opens the book, which the console shows again.
    console.execute("tap 1");
    mbtest::pump(0.5);
    ASSERT_TRUE(app->isPassWordPass());
    EXPECT_NE(console.screen().find(kBookView), std::string::npos);
}

}  // namespace
}  // namespace apptest
