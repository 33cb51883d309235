// The records tab's chain of start-up checks, the in-app update check and
// the server notice banner.
#include <nlohmann/json.hpp>

#include "screenkit/base/ProgramLifetime.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/AdsService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "records/InOutRootViewController.h"
#include "screenkit/controls/NoticeBanner.h"
#include "screenkit/controls/NoticeAddress.h"
#include "records/StartupPopups.h"

namespace {

constexpr const char* kInOutRootStartChainTag = "InOutRoot";
// The notification name that marks a step as finished; code that posts or observes it must use
// this exact string.
constexpr const char* kNextStep = "inOutRootCheckStart";
// The step counter stops here, so this step and every later call land in the default case.
constexpr int kLastStep = 10;
constexpr double kNoAnswerDelay = 0.1;
constexpr double kUpdateCheckDelay = 0.01;
constexpr double kExitDelay = 3;
// The hosts (comma-separated) whose notice addresses may open: a build
// setting, because a notice names its address and the server controls it.
#ifndef MB_NOTICE_LINK_HOSTS
#define MB_NOTICE_LINK_HOSTS ""
#endif
constexpr const char* kNoticeHosts = MB_NOTICE_LINK_HOSTS;

void postNextStep() { fnd::NotificationCenter::defaultCenter().post(kNextStep); }

void postNextStepAfter(double seconds) { fnd::RunLoop::main().after(seconds, postNextStep); }

}  // namespace

// Each call runs one step, and the chain moves on when kNextStep is posted. Cases that return
// without posting leave that to the code they called, so a new step must make sure that each of
// its outcomes either posts or ends the chain deliberately.
void InOutRootViewController::checkStart() {
    const bool firstApp = UserSettings::isFirstApp();
    const int step = isStartChecked;
    // Advanced before the step runs, because a step may post at once and re-enter this method.
    // With the counter at 3, step is 3 and the counter becomes 4, so the post inside case 3
    // reaches case 4 and does not repeat case 3.
    if (isStartChecked < kLastStep) ++isStartChecked;
    switch (step) {
        case 0:
            Navigator::current().checkTrackingConsent();
            return;
        // The numbers set the sequence, not the order in the source: this runs after 3 and before
        // 5.
        case 4:
            // A banner ends the chain for this launch.
            if (!showServiceStopBanner()) postNextStep();
            return;
        case 1:
            ShellServices::current().checkNotification();
            return;
        case 2: {
            auto& app = ui::Application::sharedApplication();
            const bool first = app.canOpenURL("Zentally2://");
            // The question is asked only on a first run and only if one of the two addresses can
            // be opened. When both can, the first one wins.
            if (!firstApp || (!first && !app.canOpenURL("MirabookGetData://"))) {
                postNextStep();
                return;
            }
            // Yes opens the other edition to hand its data over; the chain
            // does not go on from there.
            std::weak_ptr<InOutRootViewController> weak =
                std::static_pointer_cast<InOutRootViewController>(shared_from_this());
            const std::string url = first ? "Zentally2://" : "MirabookGetData://";
            CommonView::ShowNewAlert(shared_from_this(), NSStringEasy::localized("GetDataOtherApp"),
                                     NSStringLocalized::localizedXml("no_text"),
                                     NSStringLocalized::localizedXml("yes_text"), [weak, url](int answer) {
                                         CommonView::HideLoadingWaiting();
                                         // The alert may outlive the controller, hence the weak
                                         // reference; a lock that fails is treated like a No.
                                         auto s = weak.lock();
                                         auto ask = answer == 1 && s
                                                        ? Navigator::current().makeOtherEditionDataRequest(url)
                                                        : nullptr;
                                         // A No, a controller that is gone and a request page that
                                         // could not be made all end here, and the chain goes on
                                         // after a tenth of a second.
                                         if (!ask) {
                                             postNextStepAfter(kNoAnswerDelay);
                                             return;
                                         }
                                         s->presentViewController(ask, false);
                                     });
            return;
        }
        case 3:
            // The app-icon chooser belongs to the settings; it posts the next
            // step when it closes, so without it the chain moves on.
            postNextStep();
            return;
        case 5:
            StartupPopups::showPopup(*this);
            return;
        case 6:
            // The one-time data fixes of older books; the chain goes on when
            // they are done.
            fnd::RunLoop::main().after(0.001, [] {
                DataService::current().fixDataBefore(postNextStep);
            });
            return;
        case 7: {
            std::weak_ptr<InOutRootViewController> weak =
                std::static_pointer_cast<InOutRootViewController>(shared_from_this());
            // If the controller is gone when the delay ends, the update check is dropped and
            // nothing is posted.
            fnd::RunLoop::main().after(kUpdateCheckDelay, [weak] {
                if (auto s = weak.lock()) s->showInAppUpdate();
            });
            return;
        }
        case 8:
            StartupPopups::checkShowUpdateDetailReview(*this);
            return;
        case 9:
            AdsService::current().checkShowTabulo(*this);
            return;
        default:
            // The first-run flag is cleared at the end of the chain, so the steps before still see
            // a first run. A chain that halts sooner, for example at the service-stop banner, does
            // not get to this write.
            if (firstApp)
                fnd::UserDefaults::standardUserDefaults().setObject(std::string("NO"),
                                                                     UserSettings::kIsFirstApp);
            if (!isConsentChecked) {
                // The consent step runs once; later posts end the chain.
                isConsentChecked = true;
                // The flag is set before this call, so a post that arrives while consent is being
                // requested cannot start a second request.
                AdsService::current().requestConsent();
            }
            return;
    }
}

// Works from a remote JSON text such as
// {"updateType":{"immediate":{"use":true,"versionCode":"2.1"}}}. Each way out that shows no alert
// posts the next step; otherwise the user's answer decides whether the chain goes on.
void InOutRootViewController::showInAppUpdate() {
    const std::string text =
        RemoteConfigCommon::configValueWithKey("IN_APP_UPDATE_CONDITION").stringValue();
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // catches, instead of throwing.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // The order of the tests matters: the key may be read from a const object only after contains
    // has found it, since nlohmann's const operator[] does not allow a missing key.
    if (text.empty() || json.is_discarded() || !json.is_object() || !json.contains("updateType") ||
        !json["updateType"].is_object()) {
        postNextStep();
        return;
    }
    const auto& types = json["updateType"];
    // A kind counts only if its entry is an object with use set to true; a missing use means off.
    auto usable = [&](const char* name) {
        return types.contains(name) && types[name].is_object() &&
               types[name].value("use", false) == true;
    };
    // Immediate wins when both kinds are on, and the flexible entry is then not looked at.
    const bool immediate = usable("immediate");
    if (!immediate && !usable("flexible")) {
        postNextStep();
        return;
    }
    const auto& entry = types[immediate ? "immediate" : "flexible"];
    // A versionCode that is missing or not a string becomes an empty text, so a number such as 21
    // is not taken as a version.
    const std::string code = entry.contains("versionCode") && entry["versionCode"].is_string()
                                 ? entry["versionCode"].get<std::string>()
                                 : std::string();
    const std::string running = Config::appShortVersion();
    // Equal versions end the check before isCheckVersion is asked: running 3.2.0 against code
    // 3.2.0 goes straight to the next step.
    if (code == running || !Util::isCheckVersion(running, code)) {
        postNextStep();
        return;
    }
    const std::string message =
        NSStringEasy::localized(immediate ? "immediateUpdateAppMsg" : "flexibleUpdateAppMsg");
    // Shared by both alerts. It captures nothing, so it works even if the controller is gone by
    // the time of the answer.
    auto onAnswer = [](int answer) {
        if (answer != 1) {
            postNextStep();
            return;
        }
        ui::Application::sharedApplication().openURL(Config::UrlForReview());
        // The process ends three seconds after the address was opened, and the chain is not
        // continued on this path.
        fnd::RunLoop::main().after(kExitDelay, [] {
            ProgramLifetime::current().exitProcess(0);
        });
    };
    if (immediate) {
        // The immediate kind records the need to update and puts up the waiting view before its
        // alert; the flexible kind just asks, and a No there continues the chain through onAnswer.
        Config::SetNeedAppUpdate(true);
        CommonView::ShowLoadingWaiting(message, true, false);
        CommonView::ShowNewAlert(shared_from_this(), message, "", NSStringEasy::localized("Update"),
                                 onAnswer);
    } else {
        CommonView::ShowNewAlert(shared_from_this(), message, NSStringLocalized::localizedXml("no_text"),
                                 NSStringEasy::localized("Update"), onAnswer);
    }
}

// Without a notice, or with one that is not an object, nothing changes on screen. Missing text
// fields fall back to empty ones.
void InOutRootViewController::showMainBanner() {
    const auto notice = Util::noticeWithType("main_banner");
    if (!notice || !notice->is_object()) return;
    const int type = NoticeBanner::typeOfIcon(notice->value("icon", std::string()));
    const std::string url = notice->value("url", std::string());
    // The field has a more general type than NoticeBanner, so the cast is needed to reach the
    // labels and the close handler. An existing banner is reused rather than stacked.
    auto banner = std::dynamic_pointer_cast<NoticeBanner>(noticeMainBanner);
    if (!banner) {
        banner = std::make_shared<NoticeBanner>(type, [url] {
            // The address comes from the server, so it is checked against the build's host list at
            // the moment of the tap. One that fails is not opened, and the log line leaves the
            // address out.
            if (mb::notice::isTrustedNoticeAddress(url, kNoticeHosts))
                PopUpUrlUtil::presentSafariWithUrl(url);
            else
                fnd::Log::warning(kInOutRootStartChainTag, "notice address not opened");
        });
        noticeMainBanner = banner;
    }
    banner->lblTitle->setText(notice->value("title", std::string()) + "\uFF1E");
    banner->lblDescription->setText(notice->value("description", std::string()));
    view()->addSubview(banner);
    // An id that is missing or not an integer becomes 0; the string "12" also gives 0.
    const std::int64_t id = notice->contains("id") && (*notice)["id"].is_number_integer()
                                ? (*notice)["id"].get<std::int64_t>()
                                : 0;
    // The controller holds the banner and the banner holds its close handler, so a strong
    // reference here would keep both alive for good.
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    // Set again on every call, so that a reused banner marks the current notice's id as showed
    // when it is closed.
    banner->setNoticeBannerCloseHandler([weak, id] {
        auto s = weak.lock();
        if (!s) return;
        s->isShowServerStopBanner = false;
        Util::showedListNotice({id});
        s->view()->setNeedsLayout();
    });
    // This flag is shared with the service-stop banner: both set it on showing and clear it on
    // closing, and each change is followed by a layout request.
    isShowServerStopBanner = true;
    view()->setNeedsLayout();
}

// The result steers step 4 of checkStart: false, when the navigator makes no banner, lets the
// chain go on, and true ends it for this launch.
bool InOutRootViewController::showServiceStopBanner() {
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    auto banner = Navigator::current().makeServiceStopBanner(*this, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->isShowServerStopBanner = false;
        // Captures the weak reference again rather than the locked one, so the wait of 0.3 seconds
        // does not keep the controller alive.
        fnd::RunLoop::main().after(0.3, [weak] {
            if (auto again = weak.lock()) again->view()->setNeedsLayout();
        });
    });
    if (!banner) return false;
    // The previous banner is taken off before the field is overwritten; afterwards there would be
    // no reference here to remove it by, and two banners would lie on top of each other.
    if (serviceStopBanner) serviceStopBanner->removeFromSuperview();
    serviceStopBanner = banner;
    view()->addSubview(banner);
    isShowServerStopBanner = true;
    fnd::RunLoop::main().after(0.01, [weak] {
        if (auto s = weak.lock()) s->view()->setNeedsLayout();
    });
    return true;
}
