#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ads {

// The networks a slot or the interstitial asks for an ad.
enum class Network { GoogleBanner, AppLovinBanner, GoogleInterstitial, GoogleNative };

// What a network answers a load with.
enum class Answer { NoFill, Received };

struct AdError {
    int code = 0;
    std::string description;
};

// What a received native ad carries (the parts the screens fill in); empty
// texts stand for missing assets.
struct NativeAd {
    std::string headline;
    std::string body;
    std::string callToAction;
    bool hasIcon = false;
    double mediaAspectRatio = 0;
    bool hasVideo = false;
    std::vector<std::string> muteReasons;
};

// The system's tracking prompt answers: 0 not determined, 1 restricted,
// 2 denied, 3 authorized.
enum class TrackingStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The ad networks and the consent platform as this program sees them. No
// third-party service is reached and no third-party ad is shown: every load
// answers "no fill" on the next turn of the main loop unless a test said
// "received", so the fallback chains of the screens run as they would
// without an ad to show. Everything the program tells the networks (tracking,
// consent, volume, rating, the units it asks for) is recorded for tests.
// Main thread only.
class AdNetworks {
  public:
    static AdNetworks& shared();
    // Back to a fresh process: nothing started, every answer "no fill",
    // ads may be requested, nothing recorded.
    void reset();

    // Google's SDK: the completion runs on a later turn of the main loop.
    void startGoogle(std::function<void()> completion);
    bool isGoogleStarted() const { return googleStarted_; }
    void setApplicationVolume(double volume) { applicationVolume_ = volume; }
    std::optional<double> applicationVolume() const { return applicationVolume_; }
    void setMaxAdContentRating(std::string rating) { maxAdContentRating_ = std::move(rating); }
    const std::string& maxAdContentRating() const { return maxAdContentRating_; }

    // The mediated Meta network's advertiser-tracking flag.
    void setAdvertiserTrackingEnabled(bool enabled) { advertiserTracking_ = enabled; }
    std::optional<bool> advertiserTrackingEnabled() const { return advertiserTracking_; }

    // AppLovin's SDK: the key and mediation provider it was started with.
    void startAppLovin(const std::string& sdkKey, const std::string& mediationProvider);
    bool isAppLovinStarted() const { return !appLovinKey_.empty(); }
    const std::string& appLovinSdkKey() const { return appLovinKey_; }
    const std::string& appLovinMediationProvider() const { return appLovinMediation_; }
    void setAppLovinHasUserConsent(bool consent) { appLovinConsent_ = consent; }
    std::optional<bool> appLovinHasUserConsent() const { return appLovinConsent_; }

    // Whether the consent platform lets ads be requested (a person's answer
    // on a real device; set by tests).
    bool canRequestAds() const { return canRequestAds_; }
    void setCanRequestAds(bool can) { canRequestAds_ = can; }
    // A consent-information update; no form is ever required here. `done`
    // hears nothing or the error set by a test, on a later turn.
    void requestConsentInfoUpdate(std::function<void(std::optional<AdError> error)> done);
    void setConsentUpdateError(std::optional<AdError> error) { consentError_ = std::move(error); }
    int consentUpdates() const { return consentUpdates_; }
    // The consent information's reset: the stored answers (the standard
    // "IABTCF_" defaults the platform writes) are removed, so the next
    // update asks again. False when the defaults could not be written.
    [[nodiscard]] bool resetConsentInformation();

    // Asks `network` for an ad of `unit`; `done` hears nothing (received)
    // or the error, on a later turn of the main loop.
    void load(Network network, const std::string& unit,
              std::function<void(std::optional<AdError> error)> done);
    void setAnswer(Network network, Answer answer) { answers_[network] = answer; }
    // The units asked for, in order.
    std::vector<std::string> requests(Network network) const;

    // The native ad a "received" answer carries.
    void setNativeAd(NativeAd ad) { nativeAd_ = std::move(ad); }
    const NativeAd& nativeAd() const { return nativeAd_; }

    // The consent platform's privacy-options form, where a person changes
    // the answers; here only counted, `done` runs on a later turn.
    void presentPrivacyOptionsForm(std::function<void()> done);
    int privacyOptionsShown() const { return privacyOptionsShown_; }

    // The AppLovin SDK's mediation debugger (its own screen on a phone);
    // here only counted.
    void showMediationDebugger() { ++mediationDebuggerShown_; }
    int mediationDebuggerShown() const { return mediationDebuggerShown_; }

    // The system's tracking prompt: `done` hears the person's answer on a
    // later turn of the main loop; from then on it is the status (kept in
    // the device file, as the system keeps it). The answer is what a test
    // set, else "denied".
    void requestTrackingAuthorization(std::function<void(TrackingStatus status)> done);
    void setTrackingPromptAnswer(TrackingStatus answer) { trackingAnswer_ = answer; }
    int trackingPrompts() const { return trackingPrompts_; }
    // The answer given at the prompt in this process, if any.
    std::optional<TrackingStatus> trackingAnswered() const { return trackingAnswered_; }

    // Shows the loaded interstitial; the stand-in has nothing to show, so
    // it is dismissed on a later turn of the main loop.
    void presentInterstitial(std::function<void()> dismissed);
    int interstitialsPresented() const { return interstitialsPresented_; }

    // The height of an anchored adaptive banner at `width` points: 15 % of
    // the width, rounded, kept between 50 and 90 points.
    static double adaptiveBannerHeight(double width);

  private:
    bool googleStarted_ = false;
    std::optional<double> applicationVolume_;
    std::string maxAdContentRating_;
    std::optional<bool> advertiserTracking_;
    std::string appLovinKey_;
    std::string appLovinMediation_;
    std::optional<bool> appLovinConsent_;
    bool canRequestAds_ = true;
    int interstitialsPresented_ = 0;
    std::optional<AdError> consentError_;
    int consentUpdates_ = 0;
    std::map<Network, Answer> answers_;
    NativeAd nativeAd_;
    int mediationDebuggerShown_ = 0;
    int privacyOptionsShown_ = 0;
    TrackingStatus trackingAnswer_ = TrackingStatus::Denied;
    int trackingPrompts_ = 0;
    std::optional<TrackingStatus> trackingAnswered_;
    std::map<Network, std::vector<std::string>> requests_;
};

}  // namespace ads
