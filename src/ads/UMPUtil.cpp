/*
 * Answers consent questions from texts in the standard user defaults and turns the device's
 * tracking answer into a status text. hasAddtlConsent loads its three texts on each call and hands
 * them to hasAttribute and addtlConsentLists, which work on plain text alone. An absent text
 * counts as empty and so as no consent.
 */
#include "ads/UMPUtil.h"

#include <string>

#include "foundation/Config.h"
#include "foundation/Util.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"

namespace {
std::string standardText(std::string_view key) {
    return fnd::UserDefaults::standardUserDefaults().stringForKey(key).value_or("");
}
}  // namespace

bool UMPUtil::isGDPRUser() {
    return fnd::UserDefaults::standardUserDefaults().integerForKey("IABTCF_gdprApplies") != 0;
}

bool UMPUtil::appLovingConset() { return hasAddtlConsent(kAppLovinId); }

bool UMPUtil::hasAttribute(std::string_view text, int index) {
    // Index 1301 reads text[1300], so a text shorter than 1301 characters means no consent.
    return index >= 1 && text.size() >= static_cast<size_t>(index) && text[index - 1] == '1';
}

bool UMPUtil::addtlConsentLists(std::string_view text, int providerId) {
    const auto start = text.find("2~");
    const auto end = text.rfind("~dv");
    // Also keeps the length below from wrapping round: in "2~dv.70" the end is 1, before start +
    // 2.
    if (start == std::string_view::npos || end == std::string_view::npos || end <= start + 2)
        return false;
    const std::string wanted = std::to_string(providerId);
    std::string_view ids = text.substr(start + 2, end - start - 2);
    // For "2~43.1301~dv.70" the ids are "43.1301"; the first turn drops "43.", the second matches
    // "1301". An id of 13 would not match.
    while (!ids.empty()) {
        const auto dot = ids.find('.');
        if (ids.substr(0, dot) == wanted) return true;
        if (dot == std::string_view::npos) break;
        ids.remove_prefix(dot + 1);
    }
    return false;
}

bool UMPUtil::hasAddtlConsent(int providerId) {
    const std::string vendors = standardText("IABTCF_VendorConsents");
    const std::string interests = standardText("IABTCF_VendorLegitimateInterests");
    const std::string additional = standardText("IABTCF_AddtlConsent");
    return hasAttribute(vendors, providerId) || hasAttribute(interests, providerId) ||
           addtlConsentLists(additional, providerId);
}

std::string AppTrackingUtil::statusText(int status) {
    switch (status) {
        case 1: return "Restricted";
        case 2: return "Denied";
        case 3: return "Authorized";
        default: return "NotDetermined";
    }
}

std::string AppTrackingUtil::appTrackingStatusString() {
    auto device = fnd::Device::current();
    // Without a device the result is the same as with no answer yet.
    const std::string answer = device ? device->tracking : "";
    if (answer == "restricted") return "Restricted";
    if (answer == "denied") return "Denied";
    if (answer == "authorized") return "Authorized";
    return "NotDetermined";
}

bool AppTrackingUtil::isCanNotDetermine() { return appTrackingStatusString() == "NotDetermined"; }

void AppTrackingUtil::userDefalutSetFirstAppTrackingStatus() {
    if (!Config::isAppFree()) return;
    if (!standardText(kFirstAppTrackingStatus).empty()) return;
    const std::string status = appTrackingStatusString();
    // An undetermined status is not stored, so a later call can still record the first real
    // answer.
    if (status != "NotDetermined") Util::setUserDefaultStandard(kFirstAppTrackingStatus, status);
}
