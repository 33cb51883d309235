#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "messages/SmsText.h"
#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsWonNumber.h"
#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::Pattern;
using smstext::remove;

namespace {

// The separators Korean card and bank messages write amounts with, in won
// and in foreign currencies alike ("$11.29", "EUR 1,234.50"): the message's
// convention, not the device's, so a message reads the same on every device.
struct Separators {
    std::string grouping;
    std::string decimal;
};

Separators localeSeparators() {
    return {",", "."};
}

// Fills each "%@" of the format with the next argument, as written.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@' &&
            arg != args.end()) {
            out.append(*arg++);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// A pattern built at run time from a format, compiled once per text.
const Pattern& patternFor(const std::string& text) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Pattern>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[text];
    if (!slot) slot = std::make_unique<Pattern>(text);
    return *slot;
}

enum class Shape { Euro, Yen, Yuan, Dong, WholeOrDecimal, Decimal };

struct ForeignRow {
    const char* code;
    std::initializer_list<std::string_view> triggers;
    Shape shape;
    double rate;
};

// Tried in this order while no amount is found. The rates are the value of
// one unit in won.
const ForeignRow kForeignRows[] = {
    {"EUR", {"EUR", " 유로 ", "€"}, Shape::Euro, 1338.1286},
    {"JPY", {"JPY", " 엔 "}, Shape::Yen, 11.3031},
    {"CNY", {" 위안", "CNY"}, Shape::Yuan, 173.5622},
    {"VND", {"VND"}, Shape::Dong, 0.0519},
    {"TWD", {"TWD"}, Shape::WholeOrDecimal, 38.2842},
    {"IDR", {"IDR"}, Shape::WholeOrDecimal, 0.0846},
    {"THB", {"THB"}, Shape::WholeOrDecimal, 39.1653},
    {"GBP", {"GBP"}, Shape::Decimal, 1463.7478},
    {"SGD", {"SGD"}, Shape::Decimal, 874.8486},
    {"HKD", {"HKD"}, Shape::Decimal, 153.8693},
    {"INR", {"INR"}, Shape::Decimal, 17.2889},
    {"AED", {"AED"}, Shape::Decimal, 327.9795},
    {"CHF", {"CHF"}, Shape::Decimal, 1225.8428},
    {"TRY", {"TRY"}, Shape::Decimal, 44.669},
    {"AUD", {"AUD"}, Shape::Decimal, 862.5},
    {"NZD", {"NZD"}, Shape::Decimal, 786.4362},
    {"RUB", {"RUB"}, Shape::Decimal, 18.4539},
    {"MYR", {"MYR"}, Shape::Decimal, 281.6792},
    {"ARS", {"ARS"}, Shape::Decimal, 12.84401},
    {"CAD", {"CAD"}, Shape::Decimal, 912.0234},
    {"RM", {"RM"}, Shape::Decimal, 281.6792},
    {"KHR", {"KHR"}, Shape::Decimal, 1},
    {"SAR", {"SAR"}, Shape::Decimal, 350.8},
    {"UYU", {"UYU"}, Shape::Decimal, 32.9},
    {"UAH", {"UAH"}, Shape::Decimal, 0.029},
    {"CZK", {"CZK"}, Shape::Decimal, 58.04},
};
constexpr double kDollarRate = 1204.6088;

const Pattern& foreignPattern(const ForeignRow& row, const Separators& sep) {
    static const Pattern kYen(
        R"re((JPY\s)(([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?|([0-9]{1,10}))|\[JPY\]\s([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2})?|([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2})?(\s엔\s|\(JPY\))|\sJPY\d{2,14}/해외승인|해외승인\sJPY\d{2,14}|\sJPY\d{2,14}\s)re");
    static const Pattern kYuan(
        R"re(\D?CNY\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?CNY\D?|\D?위안\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?위안\D?)re");
    static const Pattern kDong(
        R"re(\D?VND\D?\s*([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))|\s([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\s*\D?VND\D?)re");
    switch (row.shape) {
        case Shape::Euro: {
            const std::string g = sep.grouping, d = sep.decimal;
            const std::string ea = fill(
                R"re(\D?€\D?\s*([0-9]{1,3}(%@[0-9]{3})+(\%@[0-9]{1,2})|([0-9]{1,10})(\%@[0-9]{1,2})))re",
                {g, d, d});
            const std::string eb = fill(
                R"re(([0-9]{1,3}(%@[0-9]{3})+(\%@[0-9]{1,2})|([0-9]{1,10})(\%@[0-9]{1,2}))\s*\D?€\D?)re",
                {g, d, d});
            return patternFor(fill(
                R"re(\D?EUR\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?EUR\D?|\D?유로\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?유로\D?|%@|%@)re",
                {ea, eb}));
        }
        case Shape::Yen:
            return kYen;
        case Shape::Yuan:
            return kYuan;
        case Shape::Dong:
            return kDong;
        case Shape::WholeOrDecimal:
            return patternFor(fill(
                R"re(\D?%@\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?%@\D?|\D?%@\D?\s*([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))|\s([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\s*\D?%@\D?)re",
                {row.code, row.code, row.code, row.code}));
        case Shape::Decimal:
            return patternFor(fill(
                R"re(\D?%@\D?\s*([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))|([0-9]{1,3}(,[0-9]{3})+(\.[0-9]{1,2})|([0-9]{1,10})(\.[0-9]{1,2}))\s*\D?%@\D?)re",
                {row.code, row.code}));
    }
    return kYen;
}

bool plainKorean(std::string_view text);

// Full-width digits and commas read as their ASCII forms in won amounts.
std::string asciiDigits(std::string text) {
    static const char* const kWide[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    // Those forms all begin with the byte EF, which a text of ASCII and
    // Hangul lacks; such a text is also left as it is by a replacement.
    if (text.find('\xEF') == std::string::npos && plainKorean(text)) return text;
    text = smstext::replace(text, "，", ",");
    if (text.find("\xEF\xBC") == std::string::npos) return text;  // no full-width form
    for (int i = 0; i < 10; ++i)
        text = smstext::replace(text, kWide[i], std::string(1, char('0' + i)));
    return text;
}

std::string formatted(double value, int decimals) {
    char buf[64];
    // A whole number (most amounts) is written as its integer; -0 keeps
    // its sign through the general form.
    if (decimals == 0 && value == std::trunc(value) && std::fabs(value) < 1e15 &&
        !(value == 0 && std::signbit(value))) {
        const auto [end, error] =
            std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        if (error == std::errc()) return std::string(buf, end);
    }
    // to_chars writes what printf's "%.*f" writes, without parsing a format.
    const auto [end, error] =
        std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, decimals);
    if (error == std::errc()) return std::string(buf, end);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

int decimalsOfPoint(int point) {
    return point >= 1 && point <= 3 ? point : 0;
}

}  // namespace

bool SmsParsingKor::amountIsZero() const {
    // A figure (digits, "-" and "." as the step writes it) that starts with
    // a digit other than 0 is not zero, and needs no reading.
    const std::string& m = moneyMainStr_;
    const std::size_t first = !m.empty() && m[0] == '-' ? 1 : 0;
    if (first < m.size() && m[first] >= '1' && m[first] <= '9') return false;
    return m == "0" || fnd::text::doubleValue(m) == 0;
}

namespace {

// The rows of kForeignRows come first among the trigger groups, then these
// words.
enum ExtraTrigger : std::size_t { kDollarWords = std::size(kForeignRows), kWonCode, kDueDateWord };
constexpr std::size_t kTriggerGroups = kDueDateWord + 1;
static_assert(kTriggerGroups <= 64);

// Which groups of the currencies' words a text holds, in one pass over its
// bytes, and whether it holds only ASCII and Hangul syllables. Such a text
// holds a word exactly where the word's bytes are (the platform's search
// finds the same there), and the gate finds any other text's words as that
// search does. "€" is left out of the gate, as a plain text cannot hold it:
// its groups are reported for every other text.
class AmountTriggers {
  public:
    struct Found {
        std::uint64_t groups = 0;
        bool plain = false;
    };

    AmountTriggers() : gate_(groups()) {
        for (std::size_t g = 0; g < std::size(kForeignRows); ++g)
            for (std::string_view w : kForeignRows[g].triggers)
                if (w == "€") euroGroups_ |= std::uint64_t{1} << g;
    }

    Found in(std::string_view text) const {
        thread_local std::vector<std::uint64_t> bits;
        const bool plain = gate_.groupsIn(text, bits);
        return {plain ? bits[0] : bits[0] | euroGroups_, plain};
    }

  private:
    static std::vector<SmsWordGate::Group> groups() {
        std::vector<SmsWordGate::Group> out(kTriggerGroups);
        for (std::size_t g = 0; g < std::size(kForeignRows); ++g)
            for (std::string_view w : kForeignRows[g].triggers)
                if (w != "€") out[g].emplace_back(w);
        out[kDollarWords] = {"USD", "US$", "달러", "$"};
        out[kWonCode] = {"KRW"};
        out[kDueDateWord] = {"기일출금"};
        return out;
    }

    SmsWordGate gate_;
    std::uint64_t euroGroups_ = 0;  // the groups with "€"
};

const AmountTriggers& amountTriggers() {
    static const AmountTriggers triggers;
    return triggers;
}

// Whether the text holds only ASCII and Hangul syllables. The amount step
// asks this of one text several times: the last answer is kept per thread.
struct PlainAnswer {
    std::string text;
    bool plain = false;
    bool valid = false;
};

PlainAnswer& lastPlainAnswer() {
    thread_local PlainAnswer answer;
    return answer;
}

void rememberPlain(std::string_view text, bool plain) {
    PlainAnswer& last = lastPlainAnswer();
    last.text.assign(text);
    last.plain = plain;
    last.valid = true;
}

bool plainKorean(std::string_view text) {
    const PlainAnswer& last = lastPlainAnswer();
    if (last.valid && text == last.text) return last.plain;
    const bool plain = SmsWordGate::plainText(text);
    rememberPlain(text, plain);
    return plain;
}

bool holds(std::uint64_t may, std::size_t group) {
    return (may & (std::uint64_t{1} << group)) != 0;
}

// A won amount grouped by commas, or written before 입금 or after 금액.
const Pattern& groupedWon() {
    static const Pattern pattern(smswonnumber::kGroupedAmountPattern);
    return pattern;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The earliest place where a match of the pattern can start in a text of
// ASCII and Hangul syllables (a blank is one byte there), or npos when the
// text holds none; 0 for a pattern not read here. Searching from there
// finds what searching the whole text finds: the patterns have no anchors
// or look-behinds.
std::size_t earliestStart(const Pattern& pattern, std::string_view w) {
    if (&pattern != &groupedWon()) return 0;
    // The form after 금액 may start anywhere before it.
    if (w.find("금액") != std::string_view::npos) return 0;
    // Every other form holds a digit, a comma and three digits, at most 16
    // bytes after its start ("KRW", a blank, "(금액)", "-", three digits),
    // or a blank and up to seven digits before 입금.
    std::size_t from = std::string_view::npos;
    for (std::size_t c = w.find(','); c != std::string_view::npos; c = w.find(',', c + 1))
        if (c > 0 && isDigit(w[c - 1]) && c + 3 < w.size() && isDigit(w[c + 1]) &&
            isDigit(w[c + 2]) && isDigit(w[c + 3])) {
            from = c > 16 ? c - 16 : 0;
            break;
        }
    if (const std::size_t deposit = w.find("입금"); deposit != std::string_view::npos)
        from = std::min(from, deposit > 8 ? deposit - 8 : 0);
    if (from == std::string_view::npos) return from;
    while (from > 0 && (static_cast<unsigned char>(w[from]) & 0xC0) == 0x80) --from;
    return from;
}

}  // namespace

std::string SmsParsingKor::moneyMainStrFilter(std::string_view text) {
    moneyMainStr_ = "0";
    std::string w(text);
    const AmountTriggers& triggers = amountTriggers();
    auto readTriggers = [&] {
        const AmountTriggers::Found found = triggers.in(w);
        rememberPlain(w, found.plain);
        return found.groups;
    };
    std::uint64_t may = readTriggers();
    for (std::size_t i = 0; i < std::size(kForeignRows); ++i) {
        const ForeignRow& row = kForeignRows[i];
        if (holds(may, i) && amountIsZero() && containsAny(w, row.triggers)) {
            std::string rest =
                currencyMoneyFilter(w, foreignPattern(row, localeSeparators()), row.code, row.rate);
            if (rest != w) {
                w = std::move(rest);
                may = readTriggers();
            }
        }
    }

    static const Pattern kDollar(
        R"re(((USD\s)?\$)(([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2}))|(\[USD\]\s)(([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2}))|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2})?)|(USD(\s)?)(([0-9]{1,3}(,[0-9]{3})*)?(\.[0-9]{1,2}))|(([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2}))((\s)?달러)|(([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2}))(\(US\$\))|(\d+)(\.[0-9]{1,2})(\(US\$\))|(([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2})?)\s?\(?USD\)?)re");
    if (holds(may, kDollarWords) && containsAny(w, {"USD", "US$", "달러", "$"})) {
        std::string rest = currencyMoneyFilter(w, kDollar, "USD", kDollarRate);
        if (rest != w) {
            w = std::move(rest);
            may = readTriggers();
        }
    }

    static const Pattern kWonAbroad(
        R"re(KRW\s?([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))(원)?|([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\(KRW\))re");
    if (amountIsZero() && holds(may, kWonCode) && contains(w, "KRW") &&
        (containsAny(w, {"신용해외", "해외승인", "삼성카드"}) ||
         containsAll(w, {"KB국민카드", "미국"}))) {
        if (auto x = smstext::firstMatch(w, kWonAbroad)) {
            if (contains(w, *x + ".00")) w = remove(w, *x + ".00");
            w = remove(w, *x);
            moneyMainStr_ = smstext::removeWords(*x, {"원", "KRW", " ", "(", ")", ","});
            may = readTriggers();
        }
    }

    static const Pattern kDueDate(R"re(기일출금\s[0-9]{1,3}(,[0-9]{3})*)re");
    static const Pattern kLooseWon(
        R"re(\d+원|(카드출금|카드입금)\(\s*[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원?|(통지수수료출|입금|지급|NH카드대금|체크카드출금|(자동)?입금|대출이자|(자동)?출금)(:)?\s*([0-9]{1,3}(,[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)원?|(SMS통지요금)\s\\*([0-9]{1,3}(,[0-9]{3})+|[1-9]{1}([0-9]{1,10})?)원?|\s[1-9]{1}([0-9]{1,10})?원?\s*(체크할인|잔액|해외)|\sKRW\d{2,14}/해외승인|\sKRW\d{2,14}\s|수수료\s\d{2,3}출금|(\s\d+\s원)|\s+[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?출금|NH카드대금\s\\[0-9]{1,3}|(출|주문)금액(:)?\s?([0-9]{1,3}(,[0-9]{3})*)\s?원?|현금IC\s([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10})))re");
    static const Pattern kSecondWon(R"re(\s([0-9]{1,3}((,)?[0-9]{3})+)원)re");
    if (amountIsZero() && holds(may, kDueDateWord) && contains(w, "기일출금"))
        w = krwMoneyFilter(w, kDueDate, {});
    if (amountIsZero()) {
        w = asciiDigits(std::move(w));
        w = krwMoneyFilter(w, groupedWon(), {"NH카드대금", "대출이자"});
    }
    if (amountIsZero()) {
        w = asciiDigits(std::move(w));
        w = krwMoneyFilter(w, kLooseWon, {"NH카드대금", "대출이자"});
    }
    if (!amountIsZero()) w = smstext::cutFirstMatch(w, kSecondWon);
    return w;
}

namespace {

// The text without an amount match and the longer number it is a piece of:
// no amount is read from it, and none of it is left for the payee.
std::string withoutLongerNumber(const std::string& w, std::size_t from, std::size_t length,
                                smswonnumber::Span longer) {
    const std::size_t begin = std::min(from, longer.begin);
    const std::size_t end = std::max(from + length, longer.end);
    return w.substr(0, begin) + w.substr(end);
}

}  // namespace

std::string SmsParsingKor::currencyMoneyFilter(std::string_view text, const Pattern& expre,
                                               const std::string& strIso, double rate) {
    auto found = smstext::firstMatch(text, expre);
    if (!found) return std::string(text);
    std::string amount = *found;
    std::string rest = remove(text, amount);

    static const Pattern kBareCents(R"re(USD\s\.[0-9]{1,2})re");
    if (smstext::firstMatch(amount, kBareCents)) amount = smstext::replace(amount, " ", "0");

    const Separators sep = localeSeparators();
    auto number = smstext::firstMatch(
        amount, patternFor(fill(R"re(((-)?([0-9]{1,14}(%@[0-9]{3})*)(\%@[0-9]{1,2})?))re",
                                {sep.grouping, sep.decimal})));
    if (!number) return rest;
    // The match is the text's first occurrence of its text (the pattern has
    // no anchors), and so is the number's in the match.
    if (const std::size_t from = text.find(*found); from != std::string_view::npos)
        if (auto longer = smswonnumber::longerNumberAround(text, from + amount.find(*number),
                                                           number->size()))
            return withoutLongerNumber(std::string(text), from, found->size(), *longer);

    // Which currency the amount is in, and whether a fallback rate applies:
    // a currency the user keeps stays as it is; the book's own currency is
    // never converted; the built-in rates are worth won, so they convert only
    // into a won book.
    std::shared_ptr<Currency> record;
    const std::shared_ptr<Currency> main = book().mainCurrency();
    const std::string mainIso = main ? main->iso() : std::string();
    const std::string iso = strIso == "RM" ? std::string("MYR") : strIso;
    if (!mainIso.empty() && iso == mainIso) {
        record = main;
        rate = 1;
    } else if (auto sub = book().subCurrencyByIso(strIso)) {
        currency_ = sub;
        record = sub;
        rate = 1;
    } else {
        record = main;
        if (mainIso != kRateBaseIso) rate = 1;
    }

    std::string digits = sep.grouping.empty() ? *number : remove(*number, sep.grouping);
    if (sep.decimal == ",") digits = smstext::replace(digits, ",", ".");
    double value = fnd::text::doubleValue(digits);

    if (contains(rest, "취소") && value > 0) {
        rest = remove(rest, "취소");
        value = -value;
    }

    int decimals = 0;
    if (record)
        decimals = decimalsOfPoint(record->point());
    else if (appCurrency_)
        decimals = decimalsOfPoint(appCurrency_->point);
    moneyMainStr_ = formatted(rate * value, decimals);
    return rest;
}

std::string SmsParsingKor::krwMoneyFilter(
    std::string_view text, const Pattern& expre,
    std::initializer_list<std::string_view> arrayNotDeleteStr) {
    std::string w(text);
    // In a text of ASCII and Hangul syllables a word is found by its bytes
    // (there the platform's search finds the same), and cutting out such
    // words and matches keeps the text so.
    const bool plain = plainKorean(w);
    auto has = [plain](std::string_view in, std::string_view word) {
        return plain ? in.find(word) != std::string_view::npos : contains(in, word);
    };
    auto cut = [plain](std::string& in, std::string_view word) {
        if (!plain) {
            in = remove(in, word);
            return;
        }
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = in.find(word); at != std::string::npos; at = in.find(word, from)) {
            out.append(in, from, at - from);
            from = at + word.size();
        }
        if (from == 0) return;
        out.append(in, from);
        in = std::move(out);
    };
    static const Pattern kHanaBalance(
        R"re(은행 하나 알리미\]\s([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?원?)re");
    if (has(w, "하나 알리미")) w = smstext::cutAllMatchTexts(w, kHanaBalance);

    const fnd::Regex* re = expre.regex();
    if (!re) return w;
    std::string amount, rest;
    std::size_t from = 0;
    if (plain) {
        // These patterns have no anchors or look-arounds: a match's text
        // matches wherever it occurs, so the leftmost match is its text's
        // first occurrence from where a match can start.
        const auto read = &expre == &groupedWon() ? smswonnumber::firstGroupedAmount(w)
                                                  : smswonnumber::FirstAmount{};
        if (read.read) {
            // The grouped amount is read on the bytes.
            if (!read.amount) return w;
            from = static_cast<std::size_t>(read.amount->data() - w.data());
            amount = std::string(*read.amount);
        } else {
            const std::size_t start = earliestStart(expre, w);
            if (start == std::string::npos) return w;
            auto found = re->firstMatchString(std::string_view(w).substr(start));
            if (!found) return w;
            from = w.find(*found, start);
            amount = std::move(*found);
        }
        rest.reserve(w.size() - amount.size());
        rest.append(w, 0, from).append(w, from + amount.size());
    } else {
        auto match = re->firstMatch(w);
        if (!match) return w;
        const fnd::Range r = match->range();
        amount = fnd::text::substring(w, r);
        from = fnd::text::substringTo(w, r.location).size();
        rest = fnd::text::substringTo(w, r.location) + fnd::text::substringFrom(w, r.end());
    }
    if (fnd::text::hasSuffix(amount, "이")) rest = remove(rest, remove(amount, "이"));

    static const Pattern kNumber(smswonnumber::kPattern);
    std::optional<std::string> number;
    const smswonnumber::FirstNumber read = smswonnumber::first(amount);
    if (!read.read) {
        number = smstext::firstMatch(amount, kNumber);
        if (number)
            if (auto longer = smswonnumber::longerNumberAround(w, from + amount.find(*number),
                                                               number->size()))
                return withoutLongerNumber(w, from, amount.size(), *longer);
        if (number) *number = remove(*number, ",");
    } else if (read.number) {
        const std::size_t at = from + static_cast<std::size_t>(read.number->data() - amount.data());
        if (auto longer = smswonnumber::longerNumberAround(w, at, read.number->size()))
            return withoutLongerNumber(w, from, amount.size(), *longer);
        // ASCII only: its commas are cut as bytes.
        number.emplace();
        for (char c : *read.number)
            if (c != ',') number->push_back(c);
    }
    if (number) {
        double value = fnd::text::doubleValue(*number);
        if (value < 0 && has(rest, "웰컴저축은행") && has(rest, "계좌 출금")) value = -value;
        bool refund = false;
        if (mb::RecordKind::of(doTypeStr_).isExpense()) {
            if (has(rest, "취소") && !has(rest, "기존에 승인된 예상 요금은 자동 취소")) {
                cut(rest, "취소");
                refund = true;
            } else if (!has(rest, "취소") &&
                       // Without the word there is no mention of it.
                       w.find("캐시백") != std::string::npos && mentionsCashBack(w, "캐시백") &&
                       !has(rest, "입금")) {
                refund = true;
            }
        } else if (has(rest, "매출취소")) {
            cut(rest, "매출취소");
            refund = true;
        }
        if (refund && value > 0) value = -value;
        moneyMainStr_ = formatted(value, 0);
    }
    for (std::string_view keep : arrayNotDeleteStr)
        if (has(amount, keep)) {
            rest.append(keep);
            break;
        }
    return rest;
}
