// The payee rules of the Korean parser, each named by the class of what it
// removes or keeps: card products and bonus or discount labels before the
// merchant, approval status words, masked Latin holder names, and the notes
// after the merchant (monthly-billing remarks, the authentication word, the
// account word, promotional sentences); the masked sender of a deposit is
// kept, and a branch name alone is no payee.
#include <string>
#include <string_view>

#include "messages/SmsText.h"
#include "messages/parsers/SmsParsingKor.h"
#include "platform/foundation/Text.h"

namespace {

using smstext::Pattern;

struct PayeeRule {
    const char* what;  // the class of text the rule removes
    // Texts one of which every match holds (none: the rule always runs).
    std::vector<std::string_view> needs;
    Pattern pattern;
};

// Before the issuer leaves: what stands between the card and the approval
// word, or in front of the merchant.
const std::vector<PayeeRule>& rulesBeforeTheIssuer() {
    static const std::vector<PayeeRule> kRules{
        {"card product",
         {"승인", "("},
         Pattern("(?<=카드|체크|\\])\\s?(?:(?:신한|삼성|현대|국민|하나|우리|롯데|KB|NH|BC|IBK)\\s)?"
                 "(?:[A-Za-z][A-Za-z0-9.+]*\\s?){1,3}(?=\\(\\d{3,4}\\)|\\s?(?:해외|체크)?승인)",
                 false)},
        {"bonus or discount label",
         {"%"},
         Pattern("\\d{1,2}(?:\\.\\d)?\\s?%\\s?\\S{0,12}(?:클럽|멤버십|혜택|적립|할인)"
                 "(?:\\s?(?:할인|적립|예정|적용))*",
                 false)},
        {"approval status",
         {"승인거절", "승인완료", "승인정상"},
         Pattern("(?<=승인)(?:거절|완료|정상)(?=$|\\s)", false)},
        {"approval word", {"사용승인"}, Pattern("(?<![^\\s\\[(])사용(?=승인)", false)},
    };
    return kRules;
}

// Masked holder names in Latin letters (HONG*GD) or in parentheses
// ("(홍*동)"): the card holder's, in a message of spending.
const Pattern& latinHolderName() {
    static const Pattern p(
        "(?<![^\\s\\[(])[A-Z]{1,12}\\*+[A-Z]{0,12}(?=$|\\s)|\\(\\s?[가-힣]{1,2}\\*{1,2}[가-힣]{0,2}"
        "\\s?\\)",
        false);
    return p;
}

// After everything else: the notes after the merchant and the letters
// before it.
const std::vector<PayeeRule>& rulesAtTheEnd() {
    static const std::vector<PayeeRule> kRules{
        {"promotional sentence",
         {"\xF0", "\xE2", "?", "!", "요"},
         Pattern("(?<=\\S)\\s*[\\x{1F000}-\\x{1FAFF}\\x{2600}-\\x{27BF}\\x{2B00}-\\x{2BFF}].*$|"
                 "(?<=\\S)\\s+(?:지금|이벤트|혜택|쿠폰|포인트|최대|신규|오늘|매일|놓치지|응모|추첨|"
                 "경품|당첨)[^\\n]*(?:\\?|!|요\\.?)\\s*$",
                 false)},
        {"monthly-billing remark",
         {"달", "월"},
         Pattern("(?<=\\S)\\s+(?:이번\\s?달|이달|당월|금월|월)(?:\\s*(?:"
                 "누적|이용|결제|예정|금액|합계))*"
                 "\\s*$",
                 false)},
        {"closing thanks",
         {"감사합니다"},
         Pattern("(?<=\\S)\\s+(?:\\S+\\s+)?이용\\s?(?:해\\s?주셔서\\s?)?감사합니다.*$", false)},
        {"authentication word",
         {"인증"},
         Pattern("(?<=\\S)\\s+(?:본인)?인증(?:완료)?\\s*$", false)},
        {"account word", {"계좌"}, Pattern("(?<![^\\s\\[(])계좌(?=$|\\s)", false)},
        // One letter only: two are often a brand (CU, GS).
        {"letter before the merchant", {}, Pattern("^\\s*[A-Za-z]\\s+(?=[가-힣])", false)},
    };
    return kRules;
}

// A masked person's name: letters with "*" (김*수, 홍**, 이*희).
const Pattern& maskedPerson() {
    static const Pattern p("(?<![^\\s\\[(\\]])[가-힣]{1,2}\\*{1,2}[가-힣]{0,2}?(?=님|\\s|$)",
                           false);
    return p;
}

// A bank's branch, standing alone where a merchant would.
const Pattern& branchOnly() {
    static const Pattern p("^\\s*\\S{1,12}(?:지점|출장소|영업부|영업점)\\s*$", false);
    return p;
}

bool holdsAny(std::string_view w, const std::vector<std::string_view>& words) {
    for (std::string_view word : words)
        if (w.find(word) != std::string_view::npos) return true;
    return words.empty();
}

void apply(std::string& w, const std::vector<PayeeRule>& rules) {
    for (const PayeeRule& rule : rules)
        if (holdsAny(w, rule.needs)) smstext::removeMatchesIn(w, rule.pattern);
}

}  // namespace

void SmsParsingKor::removeCardProductsAndLabels(std::string& w) const {
    apply(w, rulesBeforeTheIssuer());
    if (doTypeStr_ != mb::RecordKind::Income.text() && w.find('*') != std::string::npos)
        smstext::removeMatchesIn(w, latinHolderName());
}

void SmsParsingKor::removeNotesAroundThePayee(std::string& w) {
    apply(w, rulesAtTheEnd());
    if (holdsAny(w, {"지점", "출장소", "영업부", "영업점"}) && smstext::firstMatch(w, branchOnly()))
        w.clear();
}

std::optional<std::string> SmsParsingKor::maskedSender(std::string_view w) const {
    if (doTypeStr_ != mb::RecordKind::Income.text() || w.find('*') == std::string_view::npos)
        return std::nullopt;
    return smstext::firstMatch(w, maskedPerson());
}
