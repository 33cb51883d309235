#include "messages/parsers/SmsParsingColombia.h"

#include "messages/SmsText.h"

using smstext::Pattern;

void SmsParsingColombia::parsing(const std::string& text, const std::string& findMacroName,
                                 const std::string& findUserMacroName) {
    static const Pattern kCardAndHelpLine(
        R"re(T\.(Cred|Deb)\s\*\d{4}\.\sInquietudes\sal\s\d{10}\/\d{12})re");
    static const Pattern kNotes(
        R"re(Utilizado\s[0-9]{2}%\sdo\slimite|Inquietudes\sal\s\d{8,11}\/\d{10,12}|en\sla\scuenta\s\*\d{4})re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = filterPastStr(kCardAndHelpLine, w);
    w = removeAllFilter(kNotes, w);
    decideDirection(w, {});
    w = filterUrl(w);
    w = removeListedWords(w, "colombia", false);
    finishPayee(w);
}

std::string SmsParsingColombia::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    if (!smstext::contains(text, "$")) return std::string(text);
    static const Pattern kAmount(
        R"re(\D?\$\D?\s*([0-9]{1,3}(.[0-9]{3})+(\,[0-9]{1,2})|([0-9]{1,10})(\,[0-9]{1,2}))|\D?\$\D?\s*([0-9]{1,3}(.[0-9]{3})+|([0-9]{1,10})))re");
    return currencyMoneyFilter(text, kAmount, "COP", 1);
}

std::string SmsParsingColombia::currencyMoneyFilter(std::string_view text, const Pattern& expre,
                                                    const std::string& strIso, double rate) {
    static const Pattern kNumber(R"re((-)?[0-9]+((\.|,|\s|')[0-9]+)*)re");
    SmsNumberConvention convention = SmsNumberConvention::commaDecimal();
    if (groupingSeparator_.size() == 1) convention.grouping = groupingSeparator_[0];
    if (decimalSeparator_.size() == 1) convention.decimal = decimalSeparator_[0];
    return readAmount(text, {.amount = expre,
                             .number = kNumber,
                             .convention = convention,
                             .iso = strIso,
                             .rate = rate,
                             .rateBase = {},
                             .decimals = SmsDecimals::Conversion,
                             .cancelWord = true});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingColombia::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "es_CO"});
}

std::string SmsParsingColombia::accountFilter(std::string_view text) const {
    return removeEarliestName(text, {"Bancolombia"});
}
