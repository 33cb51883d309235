#include "messages/parsers/SmsParsingBrazil.h"

#include "messages/SmsText.h"

using smsdate::Ymd;
using smstext::Pattern;

void SmsParsingBrazil::parsing(const std::string& text, const std::string& findMacroName,
                               const std::string& findUserMacroName) {
    static const Pattern kApproval(
        R"re(COMPRA\sAPROVADA\sNO\sCARTAO\sFINAL\s\d{4}|\d{4}\sCOMPRA\sAPROVADA|final\s\d{4}\s(COMPRA\sAPROVADA)?)re");
    static const Pattern kNotes(
        R"re(\([0-1][0-9]/[0-3][0-9]기준\)|[0-9]{3}CD[0-9]{7}|(\d{3}-\d{3}-\d{1}\s)|\s+\d{5,10}|(\s.\*.)|Utilizado\s[0-9]{1,3}\%\sdo\slimite|Limite\sDisponivel\sde\s([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?|[0-9]{1}.[0-9]{1}\sPL\sfinal|[0-9]{1}.[0-9]{1}\sVS\sPLAT\sfinal|Pre-autorizacao aprovada no seu)re");

    std::string w = beginParse(text, findMacroName, findUserMacroName);
    w = timerFilter(w);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = smstext::removeMatches(w, smspatterns::telephoneNumbers());
    w = smstext::cutFirstMatch(w, kApproval);
    w = smstext::removeMatches(w, kNotes);
    decideDirection(w, {});
    w = lastWordsFilter(w);
    finishPayee(w);
}

std::string SmsParsingBrazil::moneyMainStrFilter(std::string_view text) {
    clearAmount();
    static const Pattern kAmount(
        R"re(R\$\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})|(RS)?\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2})|(US)?\s?([0-9]{1,3}(.[0-9]{3})+|[0-9]{1,10})(\,[0-9]{1,2}))re");
    static const Pattern kNumber(R"re(((-)?([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?))re");
    return readAmount(
        text,
        {.amount = kAmount, .number = kNumber, .convention = SmsNumberConvention::commaDecimal()});
}

// The shared reading of a message date, in the order and month names
// this country's banks write.
std::string SmsParsingBrazil::dateFilter(std::string_view text) {
    return messageDate(text, {.order = smsdate::DayOrder::DayFirst, .locale = "pt_BR", .unrealFallsBack = true});
}

std::string SmsParsingBrazil::accountFilter(std::string_view text) const {
    return removeEarliestName(
        text, {"ITAU PERSONNALITE", "Itau Personnalite", "UNICLASS MULT 2.0 PL",
               "UNICLASS 2.0 VS PLAT", "UNICLASS MULT", "PERSON BLACK MC", "ITAUCARD MC PLAT",
               "BRADESCO CARTOES", "CREDICARD CASH BACK"});
}

std::string SmsParsingBrazil::lastWordsFilter(std::string_view text) const {
    return removeListedWords(text, "brazil", true);
}
