#include <sstream>

#include "../platform/http/HttpClient.h"
#include "AppTestKit.h"
#include "app/AppConsole.h"
#include "pcmanager/PcManagerService.h"
#include "platform/foundation/Log.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/StoreStack.h"

namespace apptest {
namespace {

// A person starts the PC manager from the console, a browser on this
// machine reaches it, and going to the background stops it.
TEST_F(AppTest, ThePcManagerServesUntilTheProgramGoesToTheBackground) {
    launchAndActivate();
    std::ostringstream out;
    AppConsole console(*app, out);
    const auto started = console.execute("pcmanager start 0 loopback");
    ASSERT_TRUE(started.ok) << started.error;
    const std::string shown = out.str();
    const std::string url = app->pcManager().url();
    ASSERT_NE(url, "");
    EXPECT_NE(shown.find("PC manager: " + url + "  code "), std::string::npos) << shown;
    const uint16_t port = app->pcManager().port();
    const std::string request =
        "GET /quentaBook/test HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(httptest::exchange(port, {request}).status(), 401);  // not logged in

    toBackground();
    EXPECT_FALSE(app->pcManager().isRunning());
    EXPECT_EQ(httptest::exchange(port, {request}).raw, "");
    EXPECT_FALSE(console.execute("pcmanager open").ok);
}

// The lock screen showing stops it too, and nothing starts under it.
TEST_F(AppTest, ThePcManagerStopsWhenTheLockScreenShows) {
    launch();
    EtcRepository repo(*StoreStack::shared());
    repo.updatePassword(fnd::Secret("1234"));
    repo.updateEtcUserSettingByTypeZData(mb::EtcDataType::app_passcode, "0");
    app->refreshPassObject();
    ASSERT_EQ(app->pcManager().start(0, "127.0.0.1"), http::HttpServer::StartError::None);
    app->applicationDidBecomeActive();
    ASSERT_FALSE(app->isPassWordPass());
    EXPECT_FALSE(app->pcManager().isRunning());

    // Under the lock the console starts nothing, and a server started some
    // other way serves only the lock state.
    std::ostringstream out;
    AppConsole console(*app, out);
    const auto refused = console.execute("pcmanager start 0 loopback");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "the book is locked");
    EXPECT_FALSE(app->pcManager().isRunning());
    ASSERT_EQ(app->pcManager().start(0, "127.0.0.1"), http::HttpServer::StartError::None);
    const std::string port = std::to_string(app->pcManager().port());
    for (const char* path : {"/quentaBook/getInitData", "/quentaBook/quenta.sqlite", "/"}) {
        const auto reply = httptest::exchange(
            app->pcManager().port(), {std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                      port + "\r\nConnection: close\r\n\r\n"});
        EXPECT_EQ(reply.status(), 423) << path;
        EXPECT_EQ(reply.body(), PcManagerService::kLockedReply) << path;
    }
    app->pcManager().stop();
}

}  // namespace
}  // namespace apptest
