/*
 * Holds the sign-up rules as plain functions over data the caller owns. A screen takes the rows
 * from agreeRows, passes them to choosePolicies for their links and to toggleRow for each tap, and
 * asks the check functions whether it may go on. The chosen versions and languages then travel in
 * a SignUp to signUpBody, which builds the JSON to send.
 */
#include "account/signin/SignUpModel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "account/signin/SignInViews.h"
#include "platform/foundation/Text.h"

namespace SignUpModel {

std::vector<AgreeRow> agreeRows() {
    using SignInViews::xml;
    // The "agreeAll" row must stay first, because toggleRow treats index 0 as the master. The
    // policyType strings are the keys that choosePolicies and isChecked compare with.
    return {
        {"agreeAll", xml("sign_policy_agree_all"), false, std::nullopt, false},
        {"S", xml("sign_policy_service"), true, std::nullopt, false},
        {"P", xml("sign_policy_privacy"), true, std::nullopt, false},
        {"L", xml("sign_policy_app_push"), false, std::nullopt, false},
        {"age", xml("sign_policy_age"), false, std::nullopt, false},
    };
}

void toggleRow(std::vector<AgreeRow>& rows, size_t row) {
    if (row >= rows.size()) return;
    rows[row].isCheck = !rows[row].isCheck;
    if (row == 0) {
        for (auto& r : rows) r.isCheck = rows[0].isCheck;
        return;
    }
    // Starting at begin() + 1 leaves the master out of its own test. With S, P and L checked,
    // checking age also checks row 0, and unchecking one of them later clears it again.
    rows[0].isCheck = std::all_of(rows.begin() + 1, rows.end(), [](const AgreeRow& r) { return r.isCheck; });
}

bool isCheckAllEssential(const std::vector<AgreeRow>& rows) {
    size_t essential = 0, checked = 0;
    for (const auto& r : rows) {
        if (!r.essential) continue;
        ++essential;
        if (r.isCheck) ++checked;
    }
    // For the rows of agreeRows this needs S and P, so 2 == 2. A list without essential rows
    // compares 0 with 0 and passes.
    return essential == checked;
}

bool isChecked(const std::vector<AgreeRow>& rows, const std::string& policyType) {
    for (const auto& r : rows)
        if (r.policyType == policyType) return r.isCheck;
    return false;
}

namespace {

std::optional<int> intOf(const nlohmann::json& value) {
    // Going through double drops a fraction, so 3 and 3.7 both give 3.
    if (value.is_number()) return static_cast<int>(value.get<double>());
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (!text.empty()) return fnd::text::intValue(text);
    }
    return std::nullopt;
}

}  // namespace

PolicyChoice choosePolicies(const nlohmann::json& list, const std::string& language,
                            std::vector<AgreeRow>& rows) {
    PolicyChoice choice;
    if (!list.is_array()) return choice;
    for (const auto& item : list) {
        if (!item.is_object()) continue;
        const auto lang = item.find("lang");
        // The language must match exactly: an item marked "en-US" is skipped when the app asks for
        // "en".
        if (lang == item.end() || !lang->is_string() || lang->get<std::string>() != language) continue;
        const auto type = item.find("policyType");
        const std::string policyType = type != item.end() && type->is_string() ? type->get<std::string>() : "";
        const auto version = item.find("version");
        // A missing version, or one that is neither a number nor a non-empty string, becomes 0.
        // The language is still recorded below, so isCheckPolicyLang can hold with version 0.
        const int v = version != item.end() ? intOf(*version).value_or(0) : 0;
        if (policyType == "P") {
            choice.privacyPolicyVersion = v;
            choice.privacyPolicyLang = language;
        } else if (policyType == "S") {
            choice.servicePolicyVersion = v;
            choice.servicePolicyLang = language;
        }
        const auto url = item.find("contentUrl");
        // An item without a link has already set its version, and the row keeps the link it had.
        if (url == item.end() || !url->is_string()) continue;
        for (auto& r : rows)
            if (r.policyType == policyType) r.contentUrl = url->get<std::string>();
    }
    return choice;
}

bool isCheckPolicyLang(const PolicyChoice& choice) {
    return choice.privacyPolicyLang && !choice.privacyPolicyLang->empty() &&
           choice.servicePolicyLang && !choice.servicePolicyLang->empty();
}

std::string cleanTrimmed(const std::string& typed) {
    return fnd::text::trimWhitespace(typed);
}

std::string cleanEmail(const std::string& typed) {
    std::string text = cleanTrimmed(typed);
    // Changing A-Z alone leaves the bytes of multi-byte UTF-8 letters whole and does not depend on
    // the locale.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isPrivateRelayAddress(const std::string& email, const std::string& relayDomain) {
    if (relayDomain.empty()) return false;
    // The domain is what follows the last "@". Both sides are cleaned, so case and outer spaces
    // make no difference.
    const auto at = email.rfind('@');
    return at != std::string::npos && cleanEmail(email.substr(at + 1)) == cleanEmail(relayDomain);
}

nlohmann::json signUpBody(const SignUp& s, const nlohmann::json& device) {
    nlohmann::json provider = {{"providerId", s.provider}};
    // Just one token key is sent: providerToken wins over signUpToken, and with neither, as an
    // e-mail sign-up may have, providerToken goes out empty.
    if (!s.providerToken.empty()) provider["providerToken"] = s.providerToken;
    else if (!s.signUpToken.empty()) provider["signUpToken"] = s.signUpToken;
    else provider["providerToken"] = "";
    nlohmann::json userDevice = device;
    // Erasing by key throws on JSON that is not an object, hence the test. The work is done on a
    // copy, so the caller's record keeps its id.
    if (userDevice.is_object()) userDevice.erase("id");
    // Both policies are written as agreed without consulting the rows, so the caller must have
    // checked isCheckAllEssential before. For "apple" the password is sent empty whatever the form
    // holds.
    return {
        {"user",
         {{"nickname", s.nickName},
          {"password", s.provider == "apple" ? std::string() : s.password},
          {"photoUrl", ""},
          {"lang", s.lang},
          {"locale", s.locale},
          {"email", s.emailAddress},
          {"marketingConsent", s.marketingConsent}}},
        {"privacyPolicy",
         {{"policyType", "P"}, {"version", s.privacyPolicyVersion}, {"agree", true}, {"lang", s.privacyPolicyLang}}},
        {"servicePolicy",
         {{"policyType", "S"}, {"version", s.servicePolicyVersion}, {"agree", true}, {"lang", s.servicePolicyLang}}},
        {"userDevice", userDevice},
        {"provider", provider},
    };
}

}  // namespace SignUpModel
