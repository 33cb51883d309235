// The sign-in and sign-up screens, from the sign-in screen the shell
// presents on "WelComeViewController". A small stand-in of the cloud API
// server on this machine answers what they ask (the policies, the checks,
// the sign-up, the profile), as the cloud would.
#include "ScreensGallery.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "GalleryClock.h"
#include "account/signin/SocialWeblLoginViewController.h"
#include "app/MyTabBarController.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpServer.h"
#include "platform/ui/TabBarController.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/theme/CustomNavigationController.h"

namespace {

using nlohmann::json;

// 2026-03-15 10:00 UTC, the gallery's day.
constexpr long long kNowMillis = 1773568800000;

// Builds a token in the three-part shape of a JWT, with the user as its subject; the first and
// last parts are fixed text. Both times are in milliseconds, and exp is 3600000 after iat, one
// hour.
std::string token(const std::string& user) {
    const json claims = {{"sub", user}, {"iat", kNowMillis}, {"exp", kNowMillis + 3600000}};
    std::string payload = fnd::Base64::encode(claims.dump());
    // JWT parts use the URL form of Base64 without padding: "ab+/cA==" becomes "ab-_cA".
    for (char& c : payload) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!payload.empty() && payload.back() == '=') payload.pop_back();
    return "eyJhbGciOiJub25lIn0." + payload + ".c2ln";
}

// The body of both the sign-up and the profile replies, which differ only in the verified flag.
// The user's id and the subject of both tokens must stay the same, "g1".
json signedIn(bool verified) {
    const std::string lang = Config::LanguageName();
    return {{"user",
             {{"id", "g1"}, {"email", "mina@example.com"}, {"nickname", "mina"}, {"lang", lang},
              {"locale", ""}, {"isVerifiedEmail", verified}, {"status", "NORMAL"}, {"marketingConsent", false}}},
            {"book", json::array({{{"id", "bg1"}, {"bookId", 1}, {"name", "Book"}, {"isDefault", true}}})},
            {"device", {{"id", "gd1"}}},
            {"accessToken", token("g1")},
            {"refreshToken", token("g1")},
            {"userProviders", json::array({{{"providerId", "email"}, {"email", "mina@example.com"}}})}};
}

// Chooses the reply by path alone; method and body are not looked at. Sign-up answers with an
// unverified address and the profile with a verified one, so a profile asked for after sign-up
// reads as confirmed. The size test before the "/join.json" comparison keeps the subtraction from
// wrapping: "/notice/join.json" has 17 characters, so its last 10 are compared from position 7.
http::Reply answer(const http::Request& r) {
    const std::string lang = Config::LanguageName();
    json body = json::object();
    if (r.path == "/api/public/policy/latest")
        body = json::array({{{"policyType", "S"}, {"version", 1}, {"lang", lang}},
                            {{"policyType", "P"}, {"version", 1}, {"lang", lang}}});
    else if (r.path == "/api/public/email/check" || r.path == "/api/public/nickname/check")
        body = {{"isDuplicated", false}};
    else if (r.path == "/api/public/user/signup")
        body = signedIn(false);
    else if (r.path == "/api/user")
        body = signedIn(true);
    else if (r.path.size() > 10 && r.path.compare(r.path.size() - 10, 10, "/join.json") == 0)
        body = {{"isJoinStop", false}};
    // A path that matched no branch still gets status 200, with an empty object.
    return http::Reply::text(200, body.dump(), "application/json");
}

// The stand-in server, started once and left running for the gallery's life.
void ensureServer() {
    // Being static, the server outlives this call and later screens share it. If the start fails
    // the pointer stays null, the addresses below are left as they were, and the next call tries
    // again.
    static std::unique_ptr<http::HttpServer> server;
    if (!server) {
        auto started = http::HttpServer::start({}, answer, fnd::RunLoop::main());
        server = std::move(started.server);
    }
    if (!server) return;
    const std::string base = "http://127.0.0.1:" + std::to_string(server->port());
    CurrencyRateClient::setServerBase(base);
    CloudSettings::setNoticeBase(base + "/notice");
}

// Lets the server's answers come back (real time passes; the clock moves).
void settle(GalleryDriver& d, double seconds = 1.5) {
    // The deadline is in real time, while each turn moves the gallery's clock by 0.05 s. With
    // turns of a full 20 ms, 1.5 real seconds make about 75 turns, or 3.75 s on the gallery's
    // clock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        fnd::RunLoop::main().runOnce(0.02);
        d.wait(0.05);
    }
}

// The server comes first, so the base addresses already point to it when the notice brings up the
// screen.
void signIn(GalleryDriver& d) {
    ensureServer();
    fnd::NotificationCenter::defaultCenter().post("WelComeViewController");
    settle(d, 1);
}

void agreement(GalleryDriver& d) {
    signIn(d);
    d.run("tap @sign_up");
    d.run("tap @sign_up_email");
    settle(d);
}

// Each field is tapped by its title before the typing, since the type command names no field.
void signUpForm(GalleryDriver& d) {
    agreement(d);
    d.run("tap @sign_policy_agree_all");
    d.run("tap @next_text");
    d.run("tap @sign_email_short_title");
    d.type("mina@example.com");
    d.run("tap @sign_email_password_short_title");
    d.type("Secret12!");
    d.run("tap @sign_email_nickname_big_title");
    d.type("mina");
}

// The sign-up request is answered during settle(), so the steps that follow start from the
// verification screen.
void verification(GalleryDriver& d) {
    signUpForm(d);
    d.run("tap @next_text");
    settle(d);
}

}  // namespace

void addSignInScreens(ScreensGallery& gallery) {
    gallery.add("account", "WelComeViewController", [](GalleryDriver& d) { signIn(d); });
    gallery.add("account", "JoinTypeSelectViewController", [](GalleryDriver& d) {
        signIn(d);
        d.run("tap @sign_up");
    });
    gallery.add("account", "AgreeViewController", [](GalleryDriver& d) { agreement(d); });
    gallery.add("account", "EmailViewController_SignUp", [](GalleryDriver& d) { signUpForm(d); });
    gallery.add("account", "EmailViewController_Reset", [](GalleryDriver& d) {
        signIn(d);
        d.run("tap @sign_email_password_search");
    });
    gallery.add("account", "VerifiedEmailViewController", [](GalleryDriver& d) { verification(d); });
    gallery.add("account", "JoinCompleteViewController", [](GalleryDriver& d) {
        verification(d);
        d.run("tap @next_text");
        settle(d);
    });
    // Kakao's page is the server's (blank here); outside Korean the button
    // is not offered, so the page is put over the sign-in screen directly.
    gallery.add("account", "SocialWeblLoginViewController", [](GalleryDriver& d) {
        signIn(d);
        if (Config::IsKorean()) return d.run("tap kakao");
        auto tabs = d.app().tabBarViewController();
        // Null both when there are no tabs and when nothing is presented over them; either case
        // ends in the failing tap below.
        auto front = tabs ? tabs->presentedViewController() : nullptr;
        if (!front) return d.run("tap (no sign-in screen)");
        auto web = std::make_shared<SocialWeblLoginViewController>([](SocialWeblLoginViewController&, int) {});
        web->providerName = "apple";
        // The sign-in screen already lies over the tabs, so the page is presented from that screen
        // and not from the tabs.
        front->presentViewController(BaseViewController::getModalNavi(web), false);
    });
}
