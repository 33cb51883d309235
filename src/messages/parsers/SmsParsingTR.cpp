#include "messages/parsers/SmsParsingTR.h"

#include "messages/SmsText.h"

using smstext::Pattern;

namespace {

constexpr int kEnglishSeparators = 1;

}  // namespace

void SmsParsingTR::parsing(const std::string& text, const std::string& findMacroName,
                           const std::string& findUserMacroName) {
    static const Pattern kLimits(
        R"re(\$([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})\slimit|Kullanilabilir(\s)limit(\s)\:(\s)([0-9]{1,3}(.[0-9]{3})+(\,[0-9]{1,2})|([0-9]{1,10})(\,[0-9]{1,2}))(\s)*\D?TL\D?)re");
    static const Pattern kCardEnding(
        R"re(tarihinde\s\d{4}\sile\sbiten\skartinizla|SON\s\d\sHANESI\s\d{4}\sOLAN\sKARTINIZLA|\d{4}(\s)ile(\s)biten(\s)kartinizla)re");
    static const Pattern kCardNumber(R"re(\s\d{11,16}\s[^\s\d]{1}\d{3})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = smstext::removeMatches(w, kLimits);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::cutFirstMatch(w, kCardEnding);
    w = smstext::cutFirstMatch(w, kCardNumber);
    decideDirection(w, {"Deposit"});
    w = filterUrl(w);
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingTR::moneyPattern(int kind) {
    const bool english = kind == kEnglishSeparators;
    const std::string g = english ? "," : ".";
    const std::string d = english ? "." : ",";
    const std::string number = "([0-9]{1,3}(" + g + "[0-9]{3})+(\\" + d +
                               "[0-9]{1,2})|([0-9]{1,10})(\\" + d + "[0-9]{1,2}))";
    return "\\D?TL\\D?\\s*" + number + "|" + number + "\\s*\\D?TL\\D?";
}

// A match of the English-separator pattern is read with those separators.
std::string SmsParsingTR::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "TL")) return std::string(text);
    static const Pattern kTurkish(moneyPattern(0));
    static const Pattern kEnglish(moneyPattern(kEnglishSeparators));
    static const Pattern kCommaNumber(R"re(((-)?([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?))re");
    static const Pattern kDotNumber(R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re");
    if (auto turkish = smstext::firstMatch(text, kTurkish))
        return readAmount(text,
                          {.amount = kTurkish,
                           .number = kCommaNumber,
                           .convention = SmsNumberConvention::commaDecimal(),
                           .iso = "TRY"},
                          turkish);
    return readAmount(text, {.amount = kEnglish, .number = kDotNumber, .iso = "TRY"});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingTR::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "tr_TR"});
}

std::string SmsParsingTR::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Monzo"});
}

std::string SmsParsingTR::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "turkey", true);
}
