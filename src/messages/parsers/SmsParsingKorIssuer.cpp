// What is left of the card issuer or bank around the payee once the
// built-in name is gone: bracketed headers and tags, issuer names joined to
// card kinds and brands, older and co-operative banks' names, and the
// labels and tails that are never part of a merchant's name.
#include <string>
#include <string_view>

#include "messages/SmsText.h"
#include "messages/parsers/SmsParsingKor.h"

namespace {

using smstext::Pattern;

// Issuer names; a name comes before the shorter names it begins with, so
// that the alternation takes the whole name.
constexpr const char* kIssuers =
    "KB Pay|KBPay|토스페이|카카오페이|네이버페이|PAYCO|페이코|미래에셋|한국투자|신한투자|"
    "NH투자|MG새마을금고|KEB하나|DGB대구|BNK부산|BNK경남|KDB산업|IBK기업|NH농협|KB국민|SC제일|"
    "Sh수협|새마을금고|한국씨티|카카오뱅크|케이뱅크|토스뱅크|지역농협|우체국|새마을|하나SK|"
    "키움|대신|한화|메리츠|유안타|웰컴|페퍼|씨티|제일|수협|신협|광주|전북|제주|경남|부산|대구|외환|"
    "국민|신한|현대|삼성|롯데|하나|"
    "우리|농협|기업|산업|KEB|IBK|BNK|DGB|KDB|SBI|OK|NH|KB|SC|MG|BC|JB|iM|Sh";

// Card kinds, brands and bank words an issuer is joined to.
constexpr const char* kSuffixes =
    "체크카드|신용카드|법인카드|가족카드|\\(가족\\)|투자증권|저축은행|증권|체크|신용|법인|가족|"
    "카드|은행|뱅크|금고|"
    "BC|비씨|VISA|마스터|SOL|스마트알림|알림|페이|Pay";

// What may follow a whole issuer word: a blank, the end, a figure, a mark,
// or the word of the transaction kind glued to it.
constexpr const char* kAfter =
    "(?=$|[\\s\\d*()\\[\\]:,./|\\-]|승인|취소|해외|결제|출금|입금|사용|이용)";

// Starts of a word: the text's start, a blank or an opening bracket.
constexpr const char* kWordStart = "(?<![^\\s\\[(])";

std::string alternation(const char* list) {
    return std::string("(?:") + list + ")";
}

const Pattern& joinedIssuer() {
    // An issuer joined to at least one kind or brand, perhaps in brackets,
    // perhaps followed by a product name (현대카드 ZERO).
    static const Pattern p(std::string(kWordStart) + "[\\[(]*" + alternation(kIssuers) +
                               alternation(kSuffixes) +
                               "+\\]?(?:\\s+(?:ZERO|Zero|M2|M|X2|X)(?=\\s|$))?" + kAfter,
                           false);
    return p;
}

const Pattern& bareIssuer() {
    // A bare issuer name is a whole word only when bracketed or glued to
    // the card number, a mark or the approval word.
    static const Pattern p(std::string("\\[\\s*") + alternation(kIssuers) + "\\s*\\]|" +
                               kWordStart + alternation(kIssuers) +
                               "(?=[\\d*\\[]|\\((?=[\\d*])|승인|해외승인)",
                           false);
    return p;
}

const Pattern& leadingTrace() {
    // At the start of what is left: an issuer word, or the kind or brand
    // the removed built-in name left behind.
    static const Pattern p(std::string("^[\\s\\[(]*(?:(?:") + kIssuers + "|" + kSuffixes +
                               "|ZERO|Zero)\\]?\\s*)+" + kAfter,
                           false);
    return p;
}

const Pattern& headerTags() {
    // A bracketed header holding only kind words ([결제], [체크승인], [승인취소]).
    static const Pattern p(
        "\\[\\s*(?:Web발신|체크|신용|해외|승인|취소|결제|일시불|입금|출금|입출금|알림|안내|사용|\\."
        "|\\s)+\\s*\\]",
        false);
    return p;
}

const Pattern& labelsAndTails() {
    static const Pattern p(
        // discount lines: "10% 할인", "(5%청구할인)", "할인율 10%"
        "\\(?\\d{1,2}(?:\\.\\d)?\\s?%\\s?(?:청구|즉시)?할인(?:\\s?(?:적용|예정))?\\)?|할인율\\s?:?"
        "\\s?\\d{1,2}(?:\\.\\d)?\\s?%|"
        // the paying bank of a card bill
        "(?:결제|출금)(?:계좌|은행)?\\s?:\\s?\\S{1,8}은행|"
        // the "discount expected" and account labels as whole words
        "(?<![^\\s\\[(])할인예정(?:금액)?\\s?:?\\s?(?:\\d[\\d,]*\\s?원)?|"
        // the instalment word an instalment-cancel word leaves
        "(?<![^\\s\\[(])할부(?:취소)?(?=$|\\s)|"
        "(?<![^\\s\\[(])(?:결제계좌|출금계좌|입금계좌|(?:출금|결제|입금)예정일?|보통예금|저축예금|"
        "입출금통장|통장)(?=$|[\\s:)\\]])|"
        // country marks after a foreign merchant
        "\\((?:USA|US|JPN|JP|CHN|CN|THA|TH|SGP|SG|HKG|HK|VNM|VN|ARE|AE|NZL|NZ|TWN|TW|RUS|RU|MYS|MY|"
        "GBR|GB|"
        "FRA|FR|DEU|DE|ITA|IT|ESP|ES|AUS|AU|CAN|CA|PHL|PH|IDN|ID)\\)|"
        // an advertising tail and the refusal number to its end
        "(?<=\\S)\\s*\\(광고\\).*$|무료\\s?수신\\s?거부.*$",
        false);
    return p;
}

}  // namespace

void SmsParsingKor::removeIssuerTraces(std::string& w) {
    smstext::removeMatchesIn(w, headerTags());
    smstext::removeMatchesIn(w, joinedIssuer());
    smstext::removeMatchesIn(w, bareIssuer());
    smstext::cutFirstMatchIn(w, leadingTrace());
    smstext::removeMatchesIn(w, headerTags());
}

void SmsParsingKor::removeLabelsAndTails(std::string& w) {
    smstext::removeMatchesIn(w, labelsAndTails());
}
