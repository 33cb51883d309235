/*
 * Answers questions about tracking and consent while no ads layer is installed: each use is
 * reported, then gets an empty status or false, so consent reads as not given.
 */
#include "foundation/UserSettingsConsent.h"

#include "platform/foundation/Installed.h"

std::string NoUserSettingsConsent::appTrackingStatusString() {
    fnd::reportUninstalled("UserSettingsConsent");
    return {};
}

bool NoUserSettingsConsent::isGDPRUser() {
    fnd::reportUninstalled("UserSettingsConsent");
    return false;
}

bool NoUserSettingsConsent::appLovingConset() {
    fnd::reportUninstalled("UserSettingsConsent");
    return false;
}

UserSettingsConsent& UserSettingsConsent::current() {
    return fnd::Installed<UserSettingsConsent>::currentOr<NoUserSettingsConsent>();
}
