/*
 * Answers the program's ad, consent and tracking calls locally, without reaching a network. A call
 * that takes a callback first records the request in the object's fields, then queues the callback
 * on the main loop, so callers must not expect the result when the call returns. Answers set
 * beforehand are copied at the time of the call, so changing one affects later calls and not those
 * already queued.
 */
#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace ads {

namespace {
constexpr int kNoFillCode = 3;
constexpr const char* kConsentKeyPrefix = "IABTCF_";
}

AdNetworks& AdNetworks::shared() {
    static AdNetworks networks;
    return networks;
}

// Assigns over the singleton in place, so references obtained from shared() stay valid.
void AdNetworks::reset() { *this = AdNetworks{}; }

bool AdNetworks::resetConsentInformation() {
    return fnd::UserDefaults::standardUserDefaults().updateValues([](fnd::UserDefaults::Dictionary& values) {
        // rfind with position 0 matches only at the start of the key: "IABTCF_x" is erased,
        // "my_IABTCF_x" stays.
        std::erase_if(values, [](const auto& entry) { return entry.first.rfind(kConsentKeyPrefix, 0) == 0; });
    });
}

void AdNetworks::startGoogle(std::function<void()> completion) {
    googleStarted_ = true;
    fnd::RunLoop::main().async([completion = std::move(completion)] {
        if (completion) completion();
    });
}

void AdNetworks::startAppLovin(const std::string& sdkKey, const std::string& mediationProvider) {
    appLovinKey_ = sdkKey;
    appLovinMediation_ = mediationProvider;
}

void AdNetworks::load(Network network, const std::string& unit,
                      std::function<void(std::optional<AdError> error)> done) {
    requests_[network].push_back(unit);
    const auto it = answers_.find(network);
    // A network with no entry in answers_ counts as no fill.
    const bool received = it != answers_.end() && it->second == Answer::Received;
    fnd::RunLoop::main().async([received, done = std::move(done)] {
        if (!done) return;
        if (received)
            done(std::nullopt);
        else
            done(AdError{kNoFillCode, "Request Error: No ad to show."});
    });
}

void AdNetworks::requestTrackingAuthorization(std::function<void(TrackingStatus status)> done) {
    ++trackingPrompts_;
    const TrackingStatus answer = trackingAnswer_;
    fnd::RunLoop::main().async([this, answer, done = std::move(done)] {
        // The status changes on this later turn, not at the call, and the device copy is saved
        // before done runs.
        trackingAnswered_ = answer;
        // The system keeps the answer: the device file's tracking status.
        if (auto device = fnd::Device::current()) {
            static constexpr const char* kTexts[] = {"notDetermined", "restricted", "denied", "authorized"};
            fnd::DeviceSettings changed = *device;
            // The table is indexed by the enum's value, so both must keep the same order: Denied
            // is 2 and gives "denied".
            changed.tracking = kTexts[static_cast<int>(answer)];
            fnd::Device::save(changed);
        }
        if (done) done(answer);
    });
}

void AdNetworks::presentPrivacyOptionsForm(std::function<void()> done) {
    ++privacyOptionsShown_;
    fnd::RunLoop::main().async([done = std::move(done)] {
        if (done) done();
    });
}

void AdNetworks::requestConsentInfoUpdate(std::function<void(std::optional<AdError> error)> done) {
    ++consentUpdates_;
    fnd::RunLoop::main().async([error = consentError_, done = std::move(done)] {
        if (done) done(error);
    });
}

void AdNetworks::presentInterstitial(std::function<void()> dismissed) {
    ++interstitialsPresented_;
    fnd::RunLoop::main().async([dismissed = std::move(dismissed)] {
        if (dismissed) dismissed();
    });
}

std::vector<std::string> AdNetworks::requests(Network network) const {
    const auto it = requests_.find(network);
    return it == requests_.end() ? std::vector<std::string>{} : it->second;
}

double AdNetworks::adaptiveBannerHeight(double width) {
    // A width of 320 gives 48, raised to 50; 400 gives 60; 728 gives 109, lowered to 90.
    return std::clamp(std::round(width * 0.15), 50.0, 90.0);
}

}  // namespace ads
