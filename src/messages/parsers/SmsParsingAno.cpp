#include "messages/parsers/SmsParsingAno.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "messages/SmsText.h"
#include "platform/foundation/Text.h"

using smsdate::Ymd;
using smstext::contains;
using smstext::Pattern;
using smstext::remove;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whole numbers are kept below this, so no product overflows.
constexpr std::int64_t kAmountLimit = 100000000000000;

// Digits (and the signs allowed among them) at the end of a text.
std::string numberAtEnd(std::string_view text, std::string_view signs) {
    std::size_t start = text.size();
    while (start > 0 && (isDigit(text[start - 1]) || signs.find(text[start - 1]) != signs.npos))
        --start;
    return std::string(text.substr(start));
}

// Digits (and the signs allowed among them) at the start of a text.
std::string numberAtStart(std::string_view text, std::string_view signs) {
    std::size_t end = 0;
    while (end < text.size() && (isDigit(text[end]) || signs.find(text[end]) != signs.npos)) ++end;
    return std::string(text.substr(0, end));
}

std::int64_t digitsValue(std::string_view text) {
    std::int64_t value = 0;
    for (char c : text)
        if (isDigit(c) && value < kAmountLimit) value = value * 10 + (c - '0');
    return value;
}

// Hundredths of a number written with a point or a comma before its
// decimals (one decimal counts ten hundredths), or whole.
std::int64_t hundredthsOf(const std::string& number) {
    for (char mark : {'.', ','}) {
        const std::size_t at = number.rfind(mark);
        if (at == std::string::npos) continue;
        const std::int64_t value = digitsValue(number);
        return number.size() - at - 1 == 1 ? value * 10 : value;
    }
    return digitsValue(number) * 100;
}

// The first `count` characters of a text (whole characters, never past its end).
std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < text.size(); ++n) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(0, end));
}

}  // namespace

void SmsParsingAno::parsing(const std::string& text, const std::vector<std::string>& titleArr) {
    (void)titleArr;
    static const Pattern kAmount(
        R"re((SAR)?(\s)?(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})))re");
    static const Pattern kNumber(
        R"re(((-)?(([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2}))))re");
    static const Pattern kDecimalNumber(
        R"re((([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})))re");

    std::string w = timerFilter(text);
    clearAmount();
    if (auto amount = smstext::firstMatch(w, kAmount)) {
        w = remove(w, *amount);
        if (auto number = smstext::firstMatch(*amount, kNumber)) {
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.2f",
                          readNumber(*number, SmsNumberConvention::dotDecimal()) * 100);
            moneyMainStr_ = buf;
        }
    }
    // A day-first date with its year; without one the fallback date.
    dpDate_ = pastDate_;
    w = readDate(std::move(w), {.order = smsdate::DayOrder::DayFirst}, true);
    w = smstext::cutFirstMatch(w, kDecimalNumber);

    // Macro names: once one is found, a short name ends the walk.
    bool found = false;
    for (const std::string& name : arrayMacro_) {
        if (name.empty()) continue;
        const bool inText = contains(w, name);
        if (!found && !inText) continue;
        if (inText) w = remove(w, name);
        found = true;
        if (fnd::text::length(name) < 3) break;
    }

    w = removeListedWords(w, "ano", false);
    decideDirection(w, rules());
    w = emptyStringFilter(w);
    if (!contains(w, ")")) w = remove(w, "(");
    if (!contains(w, "(")) w = remove(w, ")");
    mainContentStr_ = fnd::text::trimWhitespace(removeUserWords(std::move(w)));
}

void SmsParsingAno::parsingFoVi(const std::string& text, const std::string& str2,
                                const std::string& str3, const std::string& lang) {
    SmsParsing::parsingFoVi(text, str2, str3, lang);
    std::string w = readAmountByWord(text);
    w = readDateByWords(std::move(w), lang);
    w = readTimeBySign(std::move(w));
    if (!str3.empty()) w = remove(w, str3);
    if (!str2.empty()) w = remove(w, str2);
    w = smstext::removeWords(std::move(w), {"\r", "\n", ",", ";"});
    w = removeUserWords(std::move(w));
    w = smstext::removeWords(std::move(w), {"Pokupka", "Uspeshno", "Summa"});
    for (std::string_view end : {"现余额为", "余额", "Call no. on", "conta *"}) {
        const fnd::Range at = fnd::text::rangeOf(w, end);
        if (at.found()) {
            w = fnd::text::substringTo(w, at.location);
            break;
        }
    }
    const fnd::Range first = fnd::text::rangeOf(w, "Purchase");
    if (first.found()) {
        std::string after = fnd::text::substringFrom(w, first.end());
        const fnd::Range second = fnd::text::rangeOf(after, "Purchase");
        w = second.found() ? fnd::text::substringTo(after, second.location) : after;
    }
    mainContentStr_ = w;
    checkDpDate();
}

// The number next to the first currency word that has one.
std::string SmsParsingAno::readAmountByWord(std::string w) {
    struct Word {
        const char* word;
        bool before;  // the number stands before the word
        const char* drop;
        const char* signs;
    };
    static const Word kWords[] = {{"元", true, ", ", "."},  {"金额-", false, ",", "."},
                                  {"CAD", true, ", ", "."}, {"R$", false, ". ", ","},
                                  {"RUR", true, ", ", "."}, {"$", true, ",", "."}};
    for (const Word& word : kWords) {
        const std::size_t at = w.find(word.word);
        if (at == std::string::npos) continue;
        const std::string side =
            word.before ? w.substr(0, at) : w.substr(at + std::strlen(word.word));
        std::string plain = side;
        for (const char* d = word.drop; *d; ++d) plain = remove(plain, std::string(1, *d));
        std::string number =
            word.before ? numberAtEnd(plain, word.signs) : numberAtStart(plain, word.signs);
        if (std::string_view(word.word) == "R$") {
            // At most one comma among the digits.
            const std::size_t comma = number.find(',');
            if (comma != std::string::npos) {
                const std::size_t next = number.find(',', comma + 1);
                if (next != std::string::npos) number.resize(next);
            }
        }
        if (digitsValue(number) == 0 && number.find_first_of("0123456789") == std::string::npos)
            continue;
        moneyMainStr_ = std::to_string(hundredthsOf(number));
        const std::string w0(word.word);
        if (w0 == "元" || w0 == "RUR") return remove(w, number + w0);
        if (w0 == "金额-") return remove(w, w0 + number);
        if (w0 == "R$") return remove(w, "R$ " + number);
        if (w0 == "CAD" && contains(w, "CAD.")) return remove(w, " for " + number + " CAD.");
        return remove(w, number);
    }
    return w;
}

std::string SmsParsingAno::readDateByWords(std::string w, const std::string& lang) {
    dpDate_ = pastDate_;
    if (lang == "zh_CN")
        return readDate(std::move(w), {.order = smsdate::DayOrder::MonthFirst, .locale = "zh_CN"},
                        false);
    if (lang == "R$" || lang == "other")
        return readDate(std::move(w), {.order = smsdate::DayOrder::DayFirst}, false);
    return w;
}

// The shared reading of a date over the working text: every date text
// leaves it and the decided day becomes the date (the fallback date stays
// without one, or with only a date without a year when `withYearOnly`).
std::string SmsParsingAno::readDate(std::string w, const smsdate::DateStyle& style,
                                    bool withYearOnly) {
    const smsdate::FoundDates found = smsdate::findDates(w, style, smsdate::today());
    if (found.decided && (!withYearOnly || found.decidedWithYear))
        dpDate_ = smsdate::startOfDayOrToday(found.decided->date);
    std::string out = w;
    for (const auto& [at, length] : found.texts) out = remove(out, w.substr(at, length));
    return out;
}

// A time written with ":" or "时" between digits; fewer than two characters
// after the sign give what there is.
std::string SmsParsingAno::readTimeBySign(std::string w) {
    timeStampStr_.clear();
    for (std::string_view sign : {std::string_view(":"), std::string_view("时")}) {
        const std::size_t at = w.find(sign);
        if (at == std::string::npos || at == 0 || at + sign.size() >= w.size()) continue;
        const std::string_view before = std::string_view(w).substr(0, at);
        const std::string_view after = std::string_view(w).substr(at + sign.size());
        if (!isDigit(before.back()) || !isDigit(after.front())) continue;
        std::string time = numberAtEnd(before, "") + std::string(sign) + firstCharacters(after, 2);
        if (sign == "时") time += "分";
        timeStampStr_ = time;
        return remove(w, time);
    }
    return w;
}
