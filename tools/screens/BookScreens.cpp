// The book chooser, the books list and the book editor of a signed-in user,
// reached from the more tab's log-in box. Their books come from the
// test kit's fake cloud, so they are pictured only in builds with the tests.
#include "ScreensGallery.h"

#if MB_GALLERY_FAKE_CLOUD
#include <chrono>
#include <memory>

#include "app/quentaAppDelegate.h"
#include "foundation/CurrentUser.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "settings/BookSettingViewController.h"
#include "cloudfake/FakeCloud.h"
#include "GalleryClock.h"

namespace {

mbtest::FakeCloud& cloud() {
    static auto* fake = [] {
        auto* made = new mbtest::FakeCloud();
        mbtest::FakeCloud::User user;
        user.id = "u1";
        user.email = "kim@example.com";
        user.nickname = "kim";
        made->addUser(user);
        made->addBook("u1", 1, "Household", true);
        made->addBook("u1", 2, "Trip to Jeju", false);
        made->addBook("u1", 3, "Small business", false);
        return made;
    }();
    return *fake;
}

// Signs the fake's user in on the running program and opens the book
// chooser from the more tab's log-in box.
bool openBookChooser(GalleryDriver& d) {
    net::Reachability::setOverride(2);
    CurrencyRateClient::setServerBase(cloud().base());
    CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
    if (!CurrentUser::setLoginInfo(cloud().signInReply("u1", "gallery"))) return false;
    d.run("tab 3");
    d.tap(GalleryDriver::text("config_cloud_realtime_sync_on"));
    return true;
}

// The books list, waiting (in real time) for the server's list to arrive.
bool openBooks(GalleryDriver& d) {
    if (!openBookChooser(d)) return false;
    d.tap(GalleryDriver::text("cloud_multi_book_config"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        fnd::RunLoop::main().runOnce(0.05);
        GalleryClock::pump(0);
        auto nav = d.app().settingNavi();
        auto list = nav ? std::dynamic_pointer_cast<BookSettingViewController>(nav->topViewController())
                        : nullptr;
        if (list && !list->list().empty()) {
            d.wait(0.5);
            return true;
        }
    }
    return false;
}

}  // namespace

void addBookScreens(ScreensGallery& gallery) {
    gallery.add("settings", "BookChooserSheet", [](GalleryDriver& d) {
        if (!openBookChooser(d)) d.run("tap (the user could not sign in)");
        d.wait(0.5);
    });
    gallery.add("settings", "BookSettingViewController", [](GalleryDriver& d) {
        if (!openBooks(d)) d.run("tap (the books did not arrive)");
    });
    gallery.add("settings", "BookAddViewController", [](GalleryDriver& d) {
        if (!openBooks(d)) d.run("tap (the books did not arrive)");
        d.tap("Trip to Jeju");
        d.wait(0.5);
    });
}
#else
void addBookScreens(ScreensGallery&) {}
#endif
