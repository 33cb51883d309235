#include "messages/parsers/SmsParsingKor.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "messages/SmsText.h"
#include "messages/SmsWordSet.h"
#include "messages/SmsWords.h"
#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::containsIgnoringCase;
using smstext::Pattern;
using smstext::remove;
using smstext::removeMatches;

namespace {

constexpr const char* kUsRegion = "US";

const smstext::WordList& usClosingWords() {
    return SmsWords::list("closing.us", SmsWords::Order::LongestFirst);
}

// The closing phrases removed in their order, as the base class removes
// them, but one pass finds which of them the text holds and only those are
// removed (most messages hold a few of some hundred). The lists are kept
// for the process, so a list's address names its words.
std::string removeClosingPhrases(std::string text, const smstext::WordList& list) {
    thread_local const smstext::WordList* gated = nullptr;
    thread_local std::size_t gatedSize = 0;
    thread_local std::optional<SmsWordGate> gate;
    const std::vector<std::string>& words = list.words();
    if (!gate || gated != &list || gatedSize != words.size()) {
        std::vector<SmsWordGate::Group> groups;
        for (const std::string& w : words) groups.push_back({w});
        gate.emplace(std::move(groups));
        gated = &list;
        gatedSize = words.size();
    }
    thread_local std::vector<std::uint64_t> bits;
    gate->groupsIn(text, bits);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if ((bits[i / 64] & (std::uint64_t{1} << (i % 64))) == 0) continue;
        std::string next = remove(text, words[i]);
        if (next != text) {
            text = std::move(next);
            gate->groupsIn(text, bits);
        }
    }
    return text;
}

// Whether the first character after the leading blanks may begin one of the
// issuer fragments (우리BC, BC, KB, SK카드, 법인카드, letters in either
// case). A character outside ASCII and Hangul may be a blank or fold to a
// letter, so it always may.
bool mayStartWithIssuerFragment(std::string_view w) {
    std::size_t i = 0;
    while (i < w.size() && static_cast<unsigned char>(w[i]) <= 0x20) ++i;
    if (i == w.size()) return false;
    const char c = w[i];
    if (static_cast<unsigned char>(c) < 0x80)
        return std::string_view("BbKkSs").find(c) != std::string_view::npos;
    const std::string_view rest = w.substr(i);
    if (rest.substr(0, 3) == "우" || rest.substr(0, 3) == "법") return true;
    return !SmsWordGate::plainText(rest.substr(0, 3));
}

// Whether the text may hold a boiler-plate form: each holds a digit, "*",
// "," or one of these words. In a text outside ASCII and Hangul a digit may
// be another script's, so such a text always may.
bool mayHoldBoilerPlate(std::string_view w) {
    if (!SmsWordGate::plainText(w) || w.find_first_of("0123456789*,") != std::string_view::npos)
        return true;
    static const SmsWordGate kWords({{"연회비", "결제:", "출금예정(기준)", "구매처",
                                      "메시지:", "이체", "수수료:", "자세한", "사명:"}});
    return kWords.anyIn(w);
}

}  // namespace

bool SmsParsingKor::isUsRegion() const {
    return services_.regionCode && services_.regionCode() == kUsRegion;
}

void SmsParsingKor::parsing(const std::string& text, const std::string& findMacroName,
                            const std::string& findUserMacroName) {
    const std::string message = MGCheckCardException(text);
    SmsParsing::parsing(message, findMacroName, findUserMacroName);
    std::string w = removeWordNotNecessary(removeLineChange(message));
    oriStr_ = w;

    w = applyExceptionRules(std::move(w));
    w = timerFilter(w);
    w = removeFiguresThatAreNotTheAmount(w);
    w = moneyMainStrFilter(w);
    w = removeFiguresBesideTheAmount(w);
    w = dateFilter(w);
    w = removeLumpSumMarks(w);
    w = installmentFilter(w);
    w = removeIssuerWords(w, findMacroName, findUserMacroName);
    w = removeApprovalNumbers(w);
    w = removeNamesAndNumbers(w);
    w = removeBoilerPlate(w);
    mainContentStr_ = payeeText(w);
    guessCategory(findMacroName, findUserMacroName);
    checkDpDate();
}

// Balances, running totals, limits, points and loans: figures that would
// otherwise be taken for the amount.
std::string SmsParsingKor::removeFiguresThatAreNotTheAmount(std::string_view text) const {
    std::string w(text);
    static const Pattern kNotAmount[] = {
        Pattern(R"re(공급가액\s([0-9]{1,3}(,[0-9]{3})+)\s?원?)re"),
        Pattern(
            R"re((총)?누적(:)?\s?(이용|결제)?(금액|액)?(\s)?(:)?\s*-?([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\s?원?|누계\s?([0-9]{1,3}(,[0-9]{3})+)\s?원?|누적사용\s금액\s\:\s\[([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\]\s?원?|누적?\*+\,\*+원?)re"),
        Pattern(
            R"re(사용가능\s금액\s\:\s\[([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\]\s?원?|\/총([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))원|(Remaining\s)?Credit\slimit\:\s([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10})))re"),
        Pattern(
            R"re((\s카드\s|통장)?잔액(:|-)?\s?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})\s?원?|잔여(한도)?\s?(:)?([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?\s?원?|(지급)?(출금)?가능(금)?액(\s|\-)*([0-9]{1,3}(,[0-9]{3})+)\s*원?|(할인예정|잔액|결제예정)\s*(-)?([0-9]{1,3}(,[0-9]{3})+)원?|청구\s([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?\s?원?\s중?|잔액충전(\s)?:\s([0-9]{1,3}(,[0-9]{3})+)\s?원|잔액\s?\**원|잔액((\s)+)?\d|충전(금액|전액|잔액)(:)?\s?([0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2}))\s?원?|\-\s(할인)금액\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원|(잔여)?TOP\d{1,3}\(기준\)|총한도(:)?\d+\s?원?|잔여한도(:)?\d+\s?원?|남은금액\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원|(거래\s후\s)?잔(\s)?액\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원)re"),
    };
    static const Pattern kUsLimits(
        R"re(Remaining\slimit\s(([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?)\s(SAR)?|\$([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2})\slimit)re");
    static const Pattern kNotAmountTail[] = {
        Pattern(
            R"re(누적\s회수대행\s금액\s\:\s\[([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\]\s?원?)re"),
        Pattern(
            R"re((NH포인트\s)?([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))(TOP)?적립예정|\d+TOP적립예정|\(POINT[0-9]*점\s사용\)|잔여TOP[0-9]{1,5}|\(POINT([0-9]{1,3}(,[0-9]{3})+)?점\s사용\)|채움P\s[0-9]{1,3}(,[0-9]{3})*\s?적립예정|[0-9]{1,2}\.[0-9]{1}%(\s)?적립|적립\s예정\s스마일캐시\s+\-+\s+([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원|\-\s적립금액\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원|\&[0-9]{1,3}(,[0-9]{1,3})P|캐시백\s\d{2}\%는\s다음\s기회에|gm\*\sPOINT\d{1,9}점\s사용|스마일캐시\s[0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원이\s곧\s적립됩니다\.|추가\s적립\s\:\s([0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원)?|기본\s적립\s\:\s([0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원)?|\s스마일클럽은\s\d{2}월\s\d{2}일에 적립됩니다\.|([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))포인트사용|HI\-POINT\d{3}|([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))원캐쉬백주|페이포인트\s사용\s\:\s([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10})))re"),
        Pattern("대출금[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원"),
    };
    for (const Pattern& p : kNotAmount) w = removeMatches(w, p);
    if (isUsRegion()) w = removeMatches(w, kUsLimits);
    for (const Pattern& p : kNotAmountTail) w = removeMatches(w, p);
    // A cash-back figure beside another amount is a note; when it is the
    // only figure in won, it is the amount.
    static const Pattern kCashBackFigure(
        R"re(캐시백\s[0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원)re");
    static const Pattern kWonFigure(R"re([0-9]\s?원)re");
    if (std::string without = removeMatches(w, kCashBackFigure);
        without != w && smstext::firstMatch(without, kWonFigure))
        w = std::move(without);
    return w;
}

// Figures that stay once the amount is known (paid lines, tax, service
// charge, totals, fuel and accrual dates) and must reach neither the payee
// nor the date.
std::string SmsParsingKor::removeFiguresBesideTheAmount(std::string_view text) const {
    std::string w(text);
    static const Pattern kPaidLine(
        R"re(결제금액\s\:\s[0-9]{1,3}(,[0-9]{3})+(\.\d{2})?(원)?|출금금액\s\:)re");
    if (moneyMainStr_ != "0") w = removeMatches(w, kPaidLine);
    static const Pattern kTax(R"re(세금(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원)re"),
        kSubsidy(R"re(보조금(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})원)re"),
        kService(R"re(봉사료(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원)re"),
        kTotal(R"re(합계(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원)re");
    w = smstext::cutFirstMatch(w, kTax);
    if (auto m = smstext::firstMatch(w, kSubsidy)) w = smstext::replace(w, *m, "보조금");
    w = smstext::cutFirstMatch(w, kService);
    w = smstext::cutFirstMatch(w, kTotal);
    static const Pattern kLitres("잔여리터[0-9]{1,5}");
    if (contains(w, "잔여리터")) w = removeMatches(w, kLitres);
    static const Pattern kAccrualDate(R"re(적립(\s)?예정일\s\:\s[0-1][0-9]\/[0-3][0-9])re");
    w = removeMatches(w, kAccrualDate);
    return w;
}

std::string SmsParsingKor::removeLumpSumMarks(std::string_view text) const {
    static const Pattern kLumpSum(
        R"re(일시불\s[0-1][0-9]\/[0-3][0-9]\s|\s[0-1][0-9]\/[0-3][0-9]\s\s\s\s)re");
    return removeMatches(text, kLumpSum);
}

// The words that named the issuer or account. The macro name is matched as
// plain text, never as pattern syntax.
std::string SmsParsingKor::removeIssuerWords(std::string_view text,
                                             const std::string& findMacroName,
                                             const std::string& findUserMacroName) const {
    std::string w(text);
    if (findUserMacroName.empty() && contains(findMacroName, "롯데")) {
        if (auto re = smstext::compile(fnd::Regex::escapedPattern(findMacroName) + R"(\*\d\*)"))
            w = re->replaceAll(w, "");
    }
    w = accountFilter(w, findMacroName, findUserMacroName);
    // What is left of a card issuer's name in front of the payee once the
    // built-in name is gone (우리BC, 농협BC, 하나SK카드, 신한법인카드 …).
    static const Pattern kIssuerFragment(
        R"re(^\s*(우리BC|BC|KB|SK카드|법인카드)(?=[\s(]|$))re");
    if (!mayStartWithIssuerFragment(w)) return w;
    return smstext::cutFirstMatch(w, kIssuerFragment);
}

std::string SmsParsingKor::removeApprovalNumbers(std::string_view text) const {
    std::string w(text);
    static const Pattern kApprovalName(
        R"re((\(\d{3,4}\)||((\d)?\*\d\*)||\d{3,4})(\s)?((해외|체크)?승인)(\])?\s[^\d\s(\*]{1,3}\*{1,2}([^\d\s(\*]{1})?\s)re");
    static const Pattern kMaskedApproval(R"re((\d)?\*\d\*승인\s)re");
    static const Pattern kApprovalNumbers(
        R"re((해외(\()?[0-9]{4}(\))?)|승인번호\s(\:)?(\s)?\d{4,8}|승인\s\d{4}|승인\d{4}|승\d{4}\D{2,3}\s|\d{4}\s정상승인|\d{1,4}(\s)?승인|신용\d{4}|주문번호\d{10,16}|Grab\*\s\S\-[:alnum:]{5,15}|\s\*{2,3}\d{5})re");
    // A masked name glued to 승인 (홍*동승인, 홍*길동승인) goes whole before
    // the rules below, which would leave part of it or of 승인.
    static const Pattern kMaskedNameBeforeApproval(
        R"re([^*\d\s()\[\]]{1,2}\*{1,2}[^*\d\s()\[\]]{0,2}(?=승인))re");
    // The first three patterns match only where a "*" is.
    const bool star = w.find('*') != std::string::npos;
    if (star) {
        w = removeMatches(w, kMaskedNameBeforeApproval);
        w = smstext::cutFirstMatch(w, kApprovalName);
        if (auto m = smstext::firstMatch(w, kMaskedApproval)) return remove(w, *m);
    }
    return removeMatches(w, kApprovalNumbers);
}

// Masked names, addresses, telephone, account and card numbers.
std::string SmsParsingKor::removeNamesAndNumbers(std::string_view text) const {
    std::string w(text);
    static const Pattern kMaskedNames(
        R"re((\s)?([^*\d\s]{1}\s\*\s){1,2}\s?님|(\s)?(\])?[^*\d\s]{2}\*(\s님)?\s?님|(\(주\)|해외승인|승인)?[^*\)\d\s]{1,4}\s?님|\[\]\D{2}\*\s님|\D\*(\D)?\(\d{4}\)|체크카드[^*\d\s]\*\D님|\s?\D{1,2}\*\D{1,2}\s*님\s|(\s)?[^*\d\s]\*{1,2}[^*\d\s]{1,2}\s(님)?|\s안내\s\D\*\D{1,2}\(\d{1,4}\)|\s\D\*님계좌|받는사람:\s\D{1}\*\D{1}|받는사람\:\s\S{1,3}\(\S{1}\*\S{1}\)|메시지\:\s\D{3}|\(\s\D\*\D님\)|입금액\s\D\*\D|\D\*\D님\,\s|(납부자명\s\:\s)?(\()?\D(\*|\＊)\D(\))?님|\d{4}님\s|^님\s|\S{2}\s님\,|.{2,5}\s고객님|(\s[^\d\s\(\*][^\d\s\(\*]\*|\s[^\d\s\(\*]\*[^\d\s\(\*])님?(의)?|\s[^\d\s][^\d\s]\s\s님|\(\*{4}\)\*{3}님)re");
    // Each masked-name form holds "님", "*" or "메시지".
    if (w.find("님") != std::string::npos || w.find('*') != std::string::npos ||
        w.find("메시지") != std::string::npos)
        w = removeMatches(w, kMaskedNames);
    if (containsAny(oriStr_, {"비씨카드", "우리카드", "우리체크카드"})) w = addressStringFilter(w);
    static const Pattern kPhones[] = {
        Pattern(R"re(결제\s대행사\s\:\s다날\[(1544|1522|1599|1588|1566|1644|1577)\-\d{4}\])re"),
        Pattern(
            R"re(((비씨카드\s)?고객센터(\s)?\:(\s)?(\s)?)?(1544|1522|1599|1588|1566|1644|1577)(\-?)\d{4}|고객센터\s\((1544|1522|1599|1588|1566|1644|1577)\d{4}\)|\[고객센터\](1544|1522|1599|1588|1566|1644|1577)\-\d{4}|\*\s문의\s\:\s고객센터\s\(\☎1599\-8000\)|발신번호\s1544\-7000)re"),
        Pattern(
            R"re(\-\s(전화번호)\s:\s\d{8,10}|\-\s(전화번호)\s:\s\d{2}\-\d{3}\-\d{4}|\-\s(전화번호)\s:\s)re")};
    for (const Pattern& p : kPhones) w = removeMatches(w, p);
    static const Pattern kNumbers[] = {Pattern(R"re(고객번호\s\d{2}\-\d{4}\-\d{4})re"),
                                       Pattern(R"re(매장\s연락처\s\:\s\d{9,10})re"),
                                       Pattern(R"re(010\d{7,8})re")};
    for (const Pattern& p : kNumbers) w = smstext::cutFirstMatch(w, p);
    static const Pattern kAccounts(
        R"re(\[?\d{6,14}\]|받는\s사람:\s\D{2,3}\/\/\*{3}\d{4}|내\s계좌\:\s\s\/\s\*{3}\d{4}\s\/(\s\D\*(\D)?)?|내\s계좌\s\d{4}\-\d{3}\-\d{3}\*{3}|\]\d{4,14}로|(\d{6}\*\*\d{2,3})|\d{3}\*{1}\_\*{4}\_\*{1}\d{3}|(\[[0-9]{12}\])|(\d{3}\-\d{2,3}\-\d{4,6})|([0-9]{3}-[0-9]{3}-XXX[0-9]{3})|\d{3}-\D{3}-\D\d{5}|\([0-1][0-9]/[0-3][0-9]기준\)|-\d{4}-\d{2}|-\d+\/\d+-\*+-\d+|\s\d+xxx\d+|\-\d{3}\[\d{2}\]계좌|충전계좌(\s)?:\s\D{2}(\s)?[*]*\d{4}|충전계좌(\s)?\:\S{4,20}|\s\*{3}\d{4}|\(\d{3}\-\d{6}\-\d{5}\)\s계좌로|xxxx\d{4}|\#\d{12}|\d{5}\s+지급|\[\]\d{4}\s|카드번호\s(\:\s)?\d{4}\-\d{2}\*{2}\-\*{4}\-\d{4}|((계좌번호|상대계좌)\s\:\s)?((\d|\*)+\-)+((\d|\*)+)|(\d|\*)+(카드)|\d{1,9}\*{1,9}\d{1,9}(\*{1,9})?|\((\d\*)+(\))?|\d{1,15}\*{3,15})re");
    // Every account form holds a digit or "*", or names a top-up account;
    // in a text of ASCII and Hangul only a digit is an ASCII one.
    if (!SmsWordGate::plainText(w) || w.find_first_of("0123456789*") != std::string::npos ||
        w.find("충전계좌") != std::string::npos)
        w = removeMatches(w, kAccounts);
    return w;
}

// Web addresses, boiler-plate and closing words.
std::string SmsParsingKor::removeBoilerPlate(std::string_view text) const {
    std::string w(text);
    w = filterUrl(w);
    static const Pattern kBoilerPlate(
        R"re(\([0-1][0-9]/[0-3][0-9]기준\)|[0-9]{3}CD[0-9]{7}|(\d{3}-\d{3}-\d{1}\s)|(\s\D\*\D$)|\d{6}\*\*\d{2,3},\d{3}|\d{9}\*{3}로\s이체|<[0-1][0-9]/[0-3][0-9]\s기준>|연회비\D+포함|결제:\D+은행|[0-9]{1,2}\.[0-9]{1}% 할인|출금예정\(기준\)|\-\s(구매처)\s:\s(\d)?|메시지\:\s\S{3}|로\s이체|수수료\:\s무료|자세한\s내역은\s\[이용내역\]에서\s확인하세요|[0-1][0-9]\.[0-3][0-9]\s구입\s항목|PG사명\:\s\D{2,10}|Purchase\son\s[0-1][0-9]\.[0-3][0-9]|기프트\d{4}|수수료\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?|외국납부세액\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?|with\syour\scard\sending\sin\s\d{4}|.{1,10}(?=,)\,\syou\sspent\s{1,3}at|\d\s[^\d\s]{2}\s([^\d\s]{4}\d{4})?)re");
    const auto boiler =
        mayHoldBoilerPlate(w) ? smstext::allMatches(w, kBoilerPlate) : std::vector<std::string>{};
    if (containsAll(w, {"입출금통장", "→"})) w = remove(w, "→");
    for (const std::string& b : boiler) w = remove(w, b);
    w = removeClosingPhrases(std::move(w),
                             SmsWords::list("closing", SmsWords::Order::LongestFirst));
    if (isUsRegion()) w = lastWordsFilterUS(w);
    if (contains(w, "은행업무마감시간이후") && contains(oriStr_, "우리카드"))
        w = fnd::text::substringTo(w, fnd::text::rangeOf(w, "은행업무마감시간이후").location);
    return w;
}

// What is left made the payee: no white space, long digit runs, marks or
// the user's removal words.
std::string SmsParsingKor::payeeText(std::string_view text) const {
    std::string w = emptyStringFilter(text);
    static const Pattern kLongDigits(R"(\d{4,}(\-\d+)?)");
    if (!contains(w, "1000CC")) w = smstext::cutAllMatchTexts(w, kLongDigits);
    w = ectSpeciallCharFilter(w);
    if (contains(oriStr_, "네이버페이") && w.empty()) w = "네이버페이";
    if (contains(oriStr_, "토스뱅크") && contains(w, "카드")) w = remove(w, "카드");
    if (services_.removalWords)
        for (const std::string& word : services_.removalWords()) w = remove(w, word);
    return fnd::text::trimWhitespace(w);
}

// The category guess runs on the payee, and on the message without the
// macro's name and keyword.
void SmsParsingKor::guessCategory(const std::string& findMacroName,
                                  const std::string& findUserMacroName) {
    std::string second;
    if (!findMacroName.empty()) {
        second = remove(oriStr_, findMacroName);
        if (!findUserMacroName.empty()) second = remove(second, findUserMacroName);
    }
    findCategoryFromSMSKo(mainContentStr_, second);
}

std::string SmsParsingKor::accountFilter(std::string_view text, const std::string& findMacroName,
                                         const std::string& findUserMacroName) const {
    std::string t(text);
    const std::string& m = findMacroName;
    const std::string& k = findUserMacroName;
    if (!m.empty() && !k.empty() && contains(m, k)) t = remove(t, m);
    if (!k.empty() && containsIgnoringCase(t, k)) t = remove(t, k);
    if (t.empty()) return t;

    std::string name = m;
    if (m.empty()) {
        // One pass finds which names the text may hold; only those are
        // searched for their place.
        thread_local std::vector<std::string> gatedNames;
        thread_local std::optional<SmsWordGate> gate;
        if (!gate || gatedNames != arrayMacro_) {
            gatedNames = arrayMacro_;
            std::vector<SmsWordGate::Group> groups;
            for (const std::string& macro : arrayMacro_) groups.push_back({macro});
            gate.emplace(std::move(groups));
        }
        thread_local std::vector<std::uint64_t> held;
        gate->groupsIn(t, held);
        std::size_t nearest = fnd::NotFound;
        for (std::size_t i = 0; i < arrayMacro_.size(); ++i) {
            const std::string& macro = arrayMacro_[i];
            if (held[i / 64] & (std::uint64_t{1} << (i % 64))) {
                const fnd::Range at = fnd::text::rangeOf(t, macro);
                if (at.found() && at.location < nearest) {
                    nearest = at.location;
                    name = macro;
                }
            }
            // Only these names are also looked for without case.
            if (macro != "토스머니" && !isSmsTailAssetName(macro)) continue;
            const fnd::Range folded = fnd::text::rangeOf(t, macro, smstext::caseOptions(macro));
            if ((macro == "토스머니" && folded.found()) ||
                (isSmsTailAssetName(macro) && folded.found() &&
                 folded.end() == fnd::text::length(t))) {
                name = macro;
                break;
            }
        }
    }
    // A built-in name written with a trailing blank ("우리 ") also names the
    // issuer when a "(" follows the name.
    if (name.size() > 1 && name.back() == ' ' && !containsIgnoringCase(t, name)) {
        const std::string bare = fnd::text::trimWhitespace(name);
        const fnd::Range at = fnd::text::rangeOf(t, bare + "(");
        if (at.found())
            return fnd::text::substringTo(t, at.location) +
                   fnd::text::substringFrom(t, at.location + fnd::text::length(bare));
    }
    if (name.empty() || !containsIgnoringCase(t, name)) return t;

    if (name == "롯데" || name == "삼성" || name == "하나") {
        if (name == "롯데" &&
            containsAny(t, {"롯데마트", "롯데프레시", "롯데백화점", "롯데리아", "롯데물산"}))
            return t;
        const fnd::Range at = fnd::text::rangeOf(t, name, smstext::caseOptions(name));
        return fnd::text::substringTo(t, at.location) + fnd::text::substringFrom(t, at.end());
    }
    if (name == "우리(") name = "우리";
    if ((name == "토스" && contains(t, "이삭토스트")) || (name == "차이" && contains(t, "차이나")))
        name.clear();
    if (!name.empty() && !(name == "신한" && contains(t, "신한라이프생"))) t = remove(t, name);
    if (name == "삼성카드" && !contains(t, "삼성화재해상")) t = remove(t, "삼성");
    if (containsAny(name, {"현대카드 X", "현대카드 M"}) && contains(t, "BOOST"))
        t = remove(t, "BOOST");
    return t;
}

std::string SmsParsingKor::addressStringFilter(std::string_view text) const {
    std::string t = smstext::removeWords(std::string(text),
                                         {"특별시 ", "광역시 ", "특별자치시 ", "특별자치도 "});
    // The first region in the list's order that the text names, found in
    // one pass.
    static constexpr auto kRegions = std::to_array<std::string_view>(
        {"서울시",   "서울",     "부산",     "부산시",   "대구",     "대구시", "인천",
         "인천시",   "광주",     "광주시",   "대전",     "대전시",   "울산",   "울산시",
         "세종",     "세종시",   "경기",     "경기도",   "강원",     "강원도", "충북",
         "충청북도", "충남",     "충청남도", "전북",     "전라북도", "전남",   "전라남도",
         "경북",     "경상북도", "경남",     "경상남도", "제주",     "제주도"});
    static const SmsWordSet<kRegions.size()> kRegionSet(kRegions);
    const auto held = kRegionSet.in(t);
    for (std::size_t i = 0; i < kRegions.size(); ++i) {
        if (!held.has(i)) continue;
        if (auto re = smstext::compile(std::string(R"re((\(\s)?)re") + std::string(kRegions[i]) +
                                       R"re(\s\D{1,4}(구|군|시))re")) {
            if (auto match = re->firstMatch(t))
                t = remove(t, fnd::text::substringFrom(t, match->range().location));
        }
        break;
    }
    return t;
}

std::string SmsParsingKor::lastWordsFilterUS(std::string_view text) const {
    return smstext::removeWords(std::string(text), usClosingWords());
}
