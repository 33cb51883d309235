// The account screens of a signed-in person, reached from the more tab's
// signed-in box: my page, the nickname editor, the password change, the
// terms and consents, the account deletion and its password step, and the
// dormant account over the tabs. No server answers here: the cloud's address
// is a closed loopback port, so the profile refresh fails at once and its
// toast is gone before the picture.
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "ScreensGallery.h"
#include "account/profile/SleepUserViewController.h"
#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "online/CloudSettings.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Date.h"

namespace {

constexpr const char* kGalleryCode = "1357";

std::string tokenPart(const std::string& text) {
    std::string out = fnd::Base64::encode(text);
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

// A token the device reads as valid for a day.
std::string galleryToken(const char* id) {
    const long long now = static_cast<long long>(fnd::Date::now().timeIntervalSince1970());
    const nlohmann::json claims = {{"sub", "gallery"}, {"iat", now * 1000}, {"exp", (now + 86400) * 1000}, {"jti", id}};
    return tokenPart(R"({"alg":"HS256"})") + "." + tokenPart(claims.dump()) + ".c2ln";
}

void signInGallery(const std::string& status) {
    CloudSettings::setApiBaseSource([] { return std::string("http://127.0.0.1:9"); });
    const nlohmann::json reply = {
        {"user", {{"id", "gallery"}, {"email", "kim@example.com"}, {"nickname", "kim"}, {"lang", "en"},
                  {"isVerifiedEmail", true}, {"status", status}, {"marketingConsent", true},
                  {"statusUpdateTime", "2026-01-10T09:30:00.000000+0000"}}},
        {"book", nlohmann::json::array({{{"id", "b1"}, {"bookId", 1}, {"name", "Book"}, {"isDefault", true}}})},
        {"device", {{"id", "device-gallery"}}},
        {"accessToken", galleryToken("a")},
        {"refreshToken", galleryToken("r")},
        {"userProviders", nlohmann::json::array({{{"providerId", "email"}, {"email", "kim@example.com"}},
                                                 {{"providerId", "google"}}})}};
    if (!CurrentUser::setLoginInfo(reply, true))
        fnd::Log::error("ScreensGallery", "the gallery's sign-in was not stored");
}

void openMyPage(GalleryDriver& d) {
    if (!d.app().isPassWordPass()) d.type(kGalleryCode);
    signInGallery("NORMAL");
    d.run("tab 3");
    // The box shows the nickname, with the honorific in Korean.
    d.tap(Config::IsKorean() ? std::string("kim") + "님" : std::string("kim"));
    // The refresh's error arrives from the network thread; its toast fades
    // before the picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    d.wait(0.2);
    d.wait(3);
}

}  // namespace

void addAccountProfileScreens(ScreensGallery& gallery) {
    gallery.add("account", "MyPageViewController", [](GalleryDriver& d) { openMyPage(d); });
    gallery.add("account", "NickNameViewController", [](GalleryDriver& d) {
        openMyPage(d);
        d.tap(GalleryDriver::text("sign_email_nickname_short_title"));
    });
    gallery.add("account", "PWViewController", [](GalleryDriver& d) {
        openMyPage(d);
        d.tap(GalleryDriver::text("sign_email_password_change"));
    });
    gallery.add("account", "TermsAgreeViewController", [](GalleryDriver& d) {
        openMyPage(d);
        d.tap(GalleryDriver::text("cloud_my_page_terms_agree"));
    });
    gallery.add("account", "DeleteMeViewController", [](GalleryDriver& d) {
        openMyPage(d);
        d.tap(GalleryDriver::text("deleteMe"));
    });
    gallery.add("account", "PWViewControllerDeleteMe", [](GalleryDriver& d) {
        openMyPage(d);
        d.tap(GalleryDriver::text("deleteMe"));
        d.tap(GalleryDriver::text("cloud_delete_me_allow_all_desc"));
        d.tap(GalleryDriver::text("do_delete_me"));
    });
    gallery.add("account", "SleepUserViewController", [](GalleryDriver& d) {
        if (!d.app().isPassWordPass()) d.type(kGalleryCode);
        signInGallery("SLEEP");
        SleepUserViewController::showDormantAccount();
        d.wait(0.5);
    });
}
