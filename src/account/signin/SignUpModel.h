#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

// The rules of a sign-up that do not depend on a screen: the agreement
// rows and their checks, the choice of the policy versions from the
// server's list, the cleaning of what was typed and the sign-up body.
namespace SignUpModel {

// ---- the agreement
struct AgreeRow {
    std::string policyType;  // "agreeAll", "S", "P", "L", "age"
    std::string content;     // its text
    bool essential = false;
    std::optional<std::string> contentUrl;
    bool isCheck = false;
};
// The five rows in order: all, terms, privacy, marketing, age.
std::vector<AgreeRow> agreeRows();
// Row 0 gives every row its new state; any other row flips, and row 0 is
// checked exactly when all others are.
void toggleRow(std::vector<AgreeRow>& rows, size_t row);
bool isCheckAllEssential(const std::vector<AgreeRow>& rows);
bool isChecked(const std::vector<AgreeRow>& rows, const std::string& policyType);

struct PolicyChoice {
    int privacyPolicyVersion = 0;
    int servicePolicyVersion = 0;
    std::optional<std::string> privacyPolicyLang;
    std::optional<std::string> servicePolicyLang;
};
// Keeps the items of the app's language; for "P" and "S" the versions and
// languages (a later item of a type overrides an earlier one), and copies
// each item's "contentUrl" into the row of its type.
PolicyChoice choosePolicies(const nlohmann::json& list, const std::string& language,
                            std::vector<AgreeRow>& rows);
// Both policy languages are known (Next may go on).
bool isCheckPolicyLang(const PolicyChoice& choice);

// ---- the form
// Lower case (ASCII letters) and trimmed of white space.
std::string cleanEmail(const std::string& typed);
// Trimmed of white space; letters keep their case.
std::string cleanTrimmed(const std::string& typed);
// Whether an address is one of Apple's private relay (its domain is the
// setting given).
bool isPrivateRelayAddress(const std::string& email, const std::string& relayDomain);

struct SignUp {
    std::string emailAddress, password, nickName;
    std::string provider;  // "" for an e-mail sign-up
    std::string providerToken, signUpToken;
    int privacyPolicyVersion = 0, servicePolicyVersion = 0;
    std::string privacyPolicyLang, servicePolicyLang;
    bool marketingConsent = false;
    std::string lang, locale;  // of the current locale
};
// The body of "api/public/user/signup"; `device` is the device record
// without an id.
nlohmann::json signUpBody(const SignUp& s, const nlohmann::json& device);

}  // namespace SignUpModel
