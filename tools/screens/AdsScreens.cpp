/*
 * Registers the ad-related screens with the gallery, each as a step that brings one screen up on
 * the running app and then waits for it to settle. Nothing is opened at registration: the lambdas
 * run later, when the gallery plays a step. The steps ask the shell for the visible view
 * controller and put their screen on top of it, except the house ad, which goes through the ads
 * service's own check. When there is no visible controller, a step opens nothing and only waits.
 */
#include "ScreensGallery.h"

#include <nlohmann/json.hpp>

#include "ads/AppTrackingViewController.h"
#include "ads/DebugViewController.h"
#include "ads/ServiceStopBanner.h"
#include "ads/WeatherViewController.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "screenkit/base/AdsService.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"

void addAdsScreens(ScreensGallery& gallery) {
    // The house-ad sheet the records tab's start-up chain shows a few days
    // after the first launch.
    gallery.add("ads", "TabuloAdViewController", [](GalleryDriver& d) {
        // The stored first launch is moved back 3 * 86400 = 259200 seconds, three days, and this
        // has to happen before the check below, which is asked to show the ad as it would at
        // start-up.
        Util::setUserDefaultStandard(
            UserSettings::kFirstAppLaunchTime,
            fnd::Date::fromReferenceSeconds(fnd::Date::now().timeIntervalSinceReferenceDate() -
                                            3 * 86400));
        if (auto root = ShellServices::current().appVisibleViewController())
            AdsService::current().checkShowTabulo(*root);
        d.wait(1);
    });

    // Captures nothing, so each step can hold its own copy after this function has returned. The
    // controller is looked up when the step runs, not when it is registered.
    auto visibleRoot = [] { return ShellServices::current().appVisibleViewController(); };
    // The explanation before the tracking prompt, as the settings row opens it.
    gallery.add("ads", "AppTrackingViewController", [visibleRoot](GalleryDriver& d) {
        if (auto root = visibleRoot())
            AppTrackingViewController::appTrackingAuth(*root, AppTrackingViewController::kFromSettings);
        d.wait(1);
    });
    // The developers' ad screen behind the version button.
    gallery.add("ads", "DebugViewController", [visibleRoot](GalleryDriver& d) {
        if (auto root = visibleRoot()) root->presentViewController(DebugViewController::init(), false);
        d.wait(0.5);
    });
    // The page behind the service-stop banner.
    gallery.add("ads", "ServiceStopViewController", [visibleRoot](GalleryDriver& d) {
        if (auto root = visibleRoot()) root->presentViewController(ServiceStopBanner::makeServiceStopPage(), false);
        d.wait(0.5);
    });
    // The weather page with a day of sample figures.
    gallery.add("ads", "WeatherViewController", [visibleRoot](GalleryDriver& d) {
        const double now = fnd::Date::now().timeIntervalSince1970();
        nlohmann::json hourly = nlohmann::json::array(), daily = nlohmann::json::array();
        const char* const kHourIcons[] = {"02d", "03d", "04d", "10d"};
        const char* const kDayIcons[] = {"02d", "01d", "10d", "11d", "04d", "13d", "50d"};
        // Eight entries one hour apart, the first at the present moment. Four icons serve all
        // eight through i % 4, so i = 5 takes "03d"; the last entry has temp 12.9 and pop 0.7.
        for (int i = 0; i < 8; ++i)
            hourly.push_back({{"dt", now + 3600 * i}, {"temp", 8 + i * 0.7}, {"pop", 0.1 * i},
                              {"weather", {{{"icon", kHourIcons[i % 4]}}}}});
        // The day icons are indexed without a modulo, so the loop's limit must not exceed the
        // seven icons in the array. The last day gets min 8, max 17 and pop 0.3.
        for (int i = 0; i < 7; ++i)
            daily.push_back({{"dt", now + 86400 * i}, {"temp", {{"min", 2 + i}, {"max", 11 + i}}}, {"pop", 0.05 * i},
                             {"weather", {{{"icon", kDayIcons[i]}}}}});
        auto page = std::make_shared<WeatherViewController>();
        // Brace depth matters here: two levels make a JSON object, and a third wraps it in an
        // array of one, as for "weather" and the "list" of "airPollution".
        page->setWeatherAll({{"current",
                              {{"temp", 12.1}, {"wind_speed", 3.4}, {"humidity", 41},
                               {"weather", {{{"description", "구름 조금"}, {"icon", "02d"}}}}}},
                             {"airPollution", {{"list", {{{"main", {{"aqi", 2}}}}}}}},
                             {"hourly", hourly},
                             {"daily", daily}});
        page->cityName = "서울";
        // Presented as it is, without a navigation bar of its own.
        if (auto root = visibleRoot()) root->presentViewController(page, false);
        d.wait(0.5);
    });
}
