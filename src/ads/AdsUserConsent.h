#pragma once

#include "foundation/UserSettingsConsent.h"

// The tracking status and the consent platform's answers, as the ads
// layer reads them (AppTrackingUtil, UMPUtil).
class AdsUserConsent final : public UserSettingsConsent {
  public:
    std::string appTrackingStatusString() override;
    bool isGDPRUser() override;
    bool appLovingConset() override;
};
