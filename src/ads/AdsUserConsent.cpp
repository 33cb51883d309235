/*
 * Forwards each consent question to the tracking and consent helpers and keeps no state.
 */
#include "ads/AdsUserConsent.h"

#include "ads/UMPUtil.h"

std::string AdsUserConsent::appTrackingStatusString() {
    return AppTrackingUtil::appTrackingStatusString();
}

bool AdsUserConsent::isGDPRUser() {
    return UMPUtil::isGDPRUser();
}

bool AdsUserConsent::appLovingConset() {
    return UMPUtil::appLovingConset();
}
