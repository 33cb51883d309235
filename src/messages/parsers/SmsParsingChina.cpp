#include "messages/parsers/SmsParsingChina.h"

#include <algorithm>
#include <optional>
#include <utility>

using How = SmsCut::How;
using smstext::Pattern;

namespace {

constexpr const char* kAmount =
    R"re(\D?(元人民币|元)\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?(元人民币|元)\D?|\D?(元人民币|元)\D?\s*([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))|(\s)?([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\s*\D?(元人民币|元))re";
constexpr const char* kNumber =
    R"re(([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2})?))re";

}  // namespace

const SmsCountryRules& SmsParsingChina::rules() const {
    static const SmsCountryRules kRules{
        // The balance leaves before the amount is read, so a balance
        // written before the spent amount is never taken for it.
        .notTheAmount =
            {{R"re(现人民币可用余额为\s?((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?)元。|(当前|活期)?余额\s?((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?)元。)re"}},
        .date = {.order = smsdate::DayOrder::MonthFirst, .locale = "zh_CN"},
        .cuts =
            {{smspatterns::kPointNotes},
             {R"re(您的尾号为\d{4}的借记卡于)re", How::AllMatchTexts},
             {smspatterns::kMaskedNames},
             {R"re(详询([0-9]{1,10})|您的信用卡\d{4}于)re"},
             {R"re(((1544|1522|1599)-?\d{4}))re", How::AllMatches},
             {R"re(您尾号为([0-9]{4})的韩亚卡于|您尾号([0-9]{4})的信用卡|您尾号([0-9]{4})的储蓄卡账户|您尾号\d{4}(卡|的储蓄卡)?|\d{3}账户)re"}},
        .cutsAfterDirection = {{R"re(\d{1}-微信转账消费支出人民币)re"}},
        .webAddresses = false,
        .words = "china",
        .wordsLongestFirst = false,
        // "您尾号1234卡3月8日14:22美团外卖支出58.00元": after the card and
        // time words, before the word of the spending.
        .payee = {.introducers = {{"卡"}, {"账户"}},
                  .closers = {"支出", "消费", "付款"},
                  .noWordBreaks = true},
        .guessesCategory = true,
    };
    return kRules;
}

// Its own search start; the patterns of the row.
std::string SmsParsingChina::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "元")) {
        // An amount after "人民币" with no "元" after it.
        static const Pattern kAfterName(
            R"re(人民币\s?(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?))re");
        static const Pattern kNumberPattern(kNumber);
        return readAmount(text, {.amount = kAfterName, .number = kNumberPattern});
    }
    static const Pattern kAmountPattern(kAmount);
    static const Pattern kNumberPattern(kNumber);
    // The search from there finds the leftmost amount of the whole text.
    const std::optional<std::string> found =
        smstext::firstMatch(text.substr(amountSearchStart(text)), kAmountPattern);
    return readAmount(text, {.amount = kAmountPattern, .number = kNumberPattern}, found);
}

namespace {

// A character that `\s` matches (White_Space), a digit, "," or ".".
bool numberOrSpace(char32_t c) {
    return (c >= '0' && c <= '9') || c == ',' || c == '.' || (c >= 0x09 && c <= 0x0D) ||
           c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The start of the character before byte `at` and that character (U+FFFD
// when it is not well formed, which is in no set above).
std::pair<std::size_t, char32_t> before(std::string_view text, std::size_t at) {
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t n = at - start;
    const std::size_t expect = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (expect != n) return {start, 0xFFFD};
    char32_t c = n == 1 ? lead : lead & (0x3F >> (n - 1));
    for (std::size_t k = 1; k < n; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[start + k]) & 0x3F);
    return {start, c};
}

}  // namespace

// Every branch of the amount pattern holds "元"; before it a match holds at
// most one other character, then blanks, digits, "," and "." only. So no
// match starts before the earliest such run ending one character before a
// "元": the search starts there instead of trying every position (the
// pattern begins with an optional `\D`, which defeats the matcher's own
// scan).
std::size_t SmsParsingChina::amountSearchStart(std::string_view text) {
    static constexpr std::string_view kYuan = "元";
    std::size_t earliest = std::string_view::npos;
    for (auto at = text.find(kYuan); at != std::string_view::npos; at = text.find(kYuan, at + 1)) {
        std::size_t from = at;
        if (from > 0) {
            // The optional other character; a malformed one may not end
            // where the matcher's reading of it ends: search everything.
            const auto [start, c] = before(text, from);
            if (c == 0xFFFD) return 0;
            from = start;
        }
        while (from > 0) {
            const auto [start, c] = before(text, from);
            if (!numberOrSpace(c)) break;
            from = start;
        }
        earliest = std::min(earliest, from);
    }
    return earliest == std::string_view::npos ? 0 : earliest;
}

std::string SmsParsingChina::accountFilter(std::string_view text) const {
    std::string t(text);
    const std::string& m = findMacroName_;
    const std::string& k = findUserMacroName_;
    if (!m.empty() && !k.empty() && smstext::contains(m, k)) t = smstext::remove(t, m);
    if (!k.empty() && smstext::containsIgnoringCase(t, k)) t = smstext::remove(t, k);
    return removeEarliestMacroName(t, {"建设银行", "工商银行", "交通银行", "中国农业银行",
                                       "新韩银行", "韩亚银行", "中国银行", "邮储银行", "友利银行"});
}
