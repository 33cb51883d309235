/*
 * Loads one interstitial ahead of time, shows it on request and paces both by a stored last-shown
 * date. A repeating timer calls checkFullAdRefresh, which requests an ad once the interval has
 * passed and replaces a stale one. The status runs from none to loading to loaded, and returns to
 * none on a failed load or a dismissal. Callbacks hold weak pointers, so a pending timer, load or
 * presentation does not keep the object alive.
 */
#include "ads/AdmobAdFull.h"

#include <nlohmann/json.hpp>

#include "ads/AdUnits.h"
#include "foundation/DateHelper.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {
constexpr const char* kAdmobAdFullTag = "AdmobAdFull";

std::optional<fnd::Date> lastShown() {
    return Util::getUserDefaultStandard(AdmobAdFull::kLastDateFullAdKey).asDate();
}
void setLastShown(fnd::Date date) {
    Util::setUserDefaultStandard(AdmobAdFull::kLastDateFullAdKey, date);
}
}  // namespace

// Test mode wins over the type. A missing or unknown type gets the Exp1 unit.
std::string AdmobAdFull::unitForType(const std::optional<std::string>& type) {
    if (AdUnits::isTestAdMode()) return AdUnits::TestInterstitialUnit();
    if (type && *type == "default") return AdUnits::InterstitialUnitDefault();
    if (type && *type == "exp2") return AdUnits::InterstitialUnitExp2();
    return AdUnits::InterstitialUnitExp1();
}

std::shared_ptr<AdmobAdFull> AdmobAdFull::initAdmobAdFull() {
    auto full = std::shared_ptr<AdmobAdFull>(new AdmobAdFull());
    std::optional<std::string> type;
    if (auto json = UserSettings::AD_EXP_I_SAVE_INTERVAL()) {
        auto it = json->find("type");
        if (it != json->end() && it->is_string()) type = it->get<std::string>();
    }
    full->keyStr_ = unitForType(type);
    // The object owns the timer, so a strong capture would form a cycle and the destructor that
    // invalidates the timer would not run.
    std::weak_ptr<AdmobAdFull> weak = full;
    full->timer_ = fnd::RunLoop::main().scheduleTimer(kRefreshSeconds, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->checkFullAdRefresh();
    });
    return full;
}

AdmobAdFull::~AdmobAdFull() {
    if (timer_) timer_->invalidate();
}

// This check also writes: when no date is stored, or the stored one lies in the future, it stores
// now and returns false, so the first ad waits a full interval. With an interval of 4 hours and a
// last showing at 10:00, it returns true from 14:00 on.
bool AdmobAdFull::isCanLoadFullAd() {
    const fnd::Date now = fnd::Date::now();
    const auto last = lastShown();
    if (last && last->timeIntervalSinceDate(now) <= 0) {
        const fnd::Date next = DateHelper::addHour(*last, UserSettings::FullAdInterval());
        fnd::Log::debug(kAdmobAdFullTag, "next interstitial in " +
                                  std::to_string(DateHelper::diffMinOfDaysBetween(now, next)) +
                                  " min");
        return next.timeIntervalSinceDate(now) <= 0;
    }
    setLastShown(now);
    return false;
}

void AdmobAdFull::loadFullAd() {
    // The pacing check runs first, so it can store a start date even when the status then prevents
    // a load.
    if (isCanLoadFullAd() && status_ == kStatusNone) loadInterstitial();
}

void AdmobAdFull::loadInterstitial() {
    if (status_ == kStatusLoading) return;
    status_ = kStatusLoading;
    std::weak_ptr<AdmobAdFull> weak = shared_from_this();
    ads::AdNetworks::shared().load(
        ads::Network::GoogleInterstitial, keyStr_, [weak](std::optional<ads::AdError> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                // Back to none, so a later timer tick can try again.
                self->status_ = kStatusNone;
                fnd::Log::info(kAdmobAdFullTag, "Failed to load interstitial ad with error: " +
                                         error->description);
                return;
            }
            self->status_ = kStatusLoaded;
            self->fullAdReceiveDate_ = fnd::Date::now();
        });
}

void AdmobAdFull::showFullAd() {
    if (status_ != kStatusLoaded) return;
    std::weak_ptr<AdmobAdFull> weak = shared_from_this();
    fnd::RunLoop::main().after(kShowDelay, [weak] {
        auto self = weak.lock();
        // The status is checked again because it can change during the delay.
        if (!self || self->status_ != kStatusLoaded) return;
        // Stored before presenting, so the interval counts from the showing and not from the
        // dismissal.
        setLastShown(fnd::Date::now());
        ads::AdNetworks::shared().presentInterstitial([weak] {
            if (auto s = weak.lock()) s->didDismiss();
        });
    });
}

void AdmobAdFull::didDismiss() {
    fnd::Log::info(kAdmobAdFullTag, "Ad did dismiss full screen content.");
    status_ = kStatusNone;
}

void AdmobAdFull::checkFullAdRefresh() {
    if (!isCanLoadFullAd()) return;
    if (status_ != kStatusNone) {
        // Without a receive date the status can only be loading, since loaded is set together with
        // the date.
        if (!fullAdReceiveDate_) return;
        if (DateHelper::diffMinOfDaysBetween(*fullAdReceiveDate_, fnd::Date::now()) < kStaleMinutes)
            return;
    }
    // loadFullAd starts only from none, so a stale ad's status must be cleared first.
    status_ = kStatusNone;
    loadFullAd();
}

void AdmobAdFull::postponeByOneDay() {
    if (auto last = lastShown()) setLastShown(DateHelper::addHour(*last, 24));
}
