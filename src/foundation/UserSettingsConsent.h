#pragma once

#include <string>

// What the ads layer answers to the settings about tracking and consent.
// The ads layer implements it (AdsUserConsent) and the app's ads service
// installs it (fnd::Installed<UserSettingsConsent>::Scope). Main thread only.
class UserSettingsConsent {
  public:
    virtual ~UserSettingsConsent() = default;

    // The tracking-authorisation status text: "NotDetermined",
    // "Restricted", "Denied" or "Authorized".
    virtual std::string appTrackingStatusString() = 0;
    // The consent platform: the user is under GDPR; the second banner
    // network has consent.
    virtual bool isGDPRUser() = 0;
    virtual bool appLovingConset() = 0;

    // The installed answers; while none are, NoUserSettingsConsent.
    static UserSettingsConsent& current();
};

// No status, no GDPR, no consent, and an error written for each use:
// nothing was installed.
class NoUserSettingsConsent final : public UserSettingsConsent {
  public:
    std::string appTrackingStatusString() override;
    bool isGDPRUser() override;
    bool appLovingConset() override;
};
