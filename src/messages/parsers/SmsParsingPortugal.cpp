#include "messages/parsers/SmsParsingPortugal.h"

#include "messages/SmsText.h"

using smstext::Pattern;

void SmsParsingPortugal::parsing(const std::string& text, const std::string& findMacroName,
                                 const std::string& findUserMacroName) {
    static const Pattern kApproval(
        R"re(Compra\saprovada\sno\s\D{0,20}final\s\d{4}|compra(\s)crédito(\s)aprovada(\s\s)no(\s)valor(\s\s)no(\s)cartao\sfinal(\s)\d{4})re");
    static const Pattern kLimitUsage(R"re(Utilizado\s[0-9]{2}%\sdo\slimite)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::removeMatches(w, smspatterns::telephoneNumbers());
    w = smstext::removeMatches(w, kApproval);
    w = removeAllFilter(kLimitUsage, w);
    decideDirection(w, {});
    w = filterUrl(w);
    w = removeListedWords(w, "portugal", false);
    finishPayee(w);
}

std::string SmsParsingPortugal::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(R"re((RS|R\$)(\s)?[0-9]{1,3}((.)?[0-9]{3})*(\,[0-9]{1,2})?)re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?))re");
    return readAmount(
        text,
        {.amount = kAmount, .number = kNumber, .convention = SmsNumberConvention::commaDecimal()});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingPortugal::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "pt_PT"});
}

std::string SmsParsingPortugal::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bank of America", "Discover Card", "Unicred"});
}
