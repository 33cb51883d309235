#pragma once

#include <string>
#include <string_view>

// Reads the consent values the consent platform leaves in the standard user
// defaults under the TCF version 2 in-app keys: does the GDPR apply to this
// person, and has the second banner network consent.
class UMPUtil {
  public:
    // The second banner network's vendor position and provider id.
    static constexpr int kAppLovinId = 1301;

    static bool isGDPRUser();
    static bool appLovingConset();
    // Vendor consent, legitimate interest, or the provider among the
    // consented ids of the additional-consent text (version 2).
    static bool hasAddtlConsent(int providerId);
    // The character at `index` (from 1) is "1".
    static bool hasAttribute(std::string_view text, int index);
    // The additional-consent text "2~<ids joined by .>~dv.<disclosed>" lists
    // the id among the consented ones, compared as whole ids.
    static bool addtlConsentLists(std::string_view text, int providerId);
};

// The tracking answer as text, and the first answer a person gave.
class AppTrackingUtil {
  public:
    static constexpr std::string_view kFirstAppTrackingStatus = "FirstAppTrackingStatus";
    // "NotDetermined", "Restricted", "Denied" or "Authorized".
    static std::string appTrackingStatusString();
    // The text of a status number: 1-3 as above, anything else "NotDetermined".
    static std::string statusText(int status);
    static bool isCanNotDetermine();
    // Ad-supported edition: keeps the first determined status, never replaced.
    static void userDefalutSetFirstAppTrackingStatus();
};
