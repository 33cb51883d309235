#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace fnd {
class Timer;
}

// The interstitial shown when a person leaves the entry screen, at most once
// per configured number of hours. Pacing rests on one stored date, the last
// time one was shown: a new one loads only once that date plus the interval
// has passed, and a loaded one not shown within 30 minutes is replaced.
// Main thread only.
class AdmobAdFull : public std::enable_shared_from_this<AdmobAdFull> {
  public:
    static constexpr std::string_view kLastDateFullAdKey = "com.korvanapps.Zentally.LastDateFullAd.1.9";
    static constexpr int kStatusNone = 0;
    static constexpr int kStatusLoading = 1;
    static constexpr int kStatusLoaded = 2;
    static constexpr double kRefreshSeconds = 15;
    static constexpr int kStaleMinutes = 30;
    static constexpr double kShowDelay = 0.3;

    // Picks the unit and starts the 15-second refresh timer.
    static std::shared_ptr<AdmobAdFull> initAdmobAdFull();
    ~AdmobAdFull();

    bool isCanLoadFullAd();
    void loadFullAd();
    void loadInterstitial();
    void showFullAd();
    void checkFullAdRefresh();
    // The review prompt pushes the last-shown date one day later.
    static void postponeByOneDay();

    const std::string& keyStr() const { return keyStr_; }
    int admobAdFullStauts() const { return status_; }
    std::optional<fnd::Date> fullAdReceiveDate() const { return fullAdReceiveDate_; }

    // The unit for the remote "AD_EXP_I_SAVE_INTERVAL" type.
    static std::string unitForType(const std::optional<std::string>& type);

  private:
    AdmobAdFull() = default;
    void didDismiss();

    std::string keyStr_;
    int status_ = kStatusNone;
    std::optional<fnd::Date> fullAdReceiveDate_;
    std::shared_ptr<fnd::Timer> timer_;
};
