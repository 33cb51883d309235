#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/SmsParsing.h"
#include "messages/parsers/SmsDates.h"

class Currency;
namespace smstext {
class Pattern;
class WordList;
}  // namespace smstext

// The separators a country writes numbers with. A number is read by its
// own shape wherever that is plain (a last "." or "," followed by one or two
// digits is the decimal point; a sign used twice, or before another sign,
// groups thousands); only a single "." or "," followed by exactly three
// digits is a tie, which the country's convention decides. The device's
// locale decides only a tie in a sign the convention leaves open, so a
// message reads the same on every machine.
struct SmsNumberConvention {
    char grouping = ',';
    char decimal = '.';

    static constexpr SmsNumberConvention dotDecimal() { return {',', '.'}; }
    static constexpr SmsNumberConvention commaDecimal() { return {'.', ','}; }
};

// How many decimals an amount is written with.
enum class SmsDecimals {
    // `appCurrency` first, else the currency found or the main currency; a
    // point outside 0-3 gives 2, no currency at all none.
    Family,
    // The currency found or the main currency first, else `appCurrency`;
    // a point outside 1-3 (0 included) gives none.
    Conversion,
};

// How one parser reads its amount: the amount pattern (leftmost match), the
// number inside it, the currency and the built-in rate.
struct SmsAmountRule {
    const smstext::Pattern& amount;
    const smstext::Pattern& number;
    SmsNumberConvention convention = SmsNumberConvention::dotDecimal();
    // ISO code looked up among the user's sub-currencies; empty: none.
    std::string_view iso = {};
    // Built-in rate: units of `rateBase` per unit of `iso`. It applies only
    // when the book's main currency is `rateBase` and the user keeps no
    // sub-currency of `iso`; the book's own currency is never converted.
    double rate = 1;
    std::string_view rateBase = {};
    SmsDecimals decimals = SmsDecimals::Family;
    // "취소" in what is left makes a positive amount negative (and leaves).
    bool cancelWord = false;
};

// The base of the country parsers: the steps they share, each taking the
// working text and returning what is left of it after recording what it
// recognised. A parser object serves one message.
class SmsParsingCountry : public SmsParsing {
  public:
    using SmsParsing::SmsParsing;

    // A number text read with the convention (see SmsNumberConvention); a
    // leading "-" makes it negative. 0 when it holds no digit.
    static double readNumber(std::string_view text, SmsNumberConvention convention);

  protected:
    // The base entry, then the message with line breaks made blanks.
    std::string beginParse(const std::string& text, const std::string& findMacroName,
                           const std::string& findUserMacroName);
    // doTypeStr = the direction code (kIncome, kExpense, kTransfer).
    void setDirection(const char* code);
    // "1" expense, or "0" income when the text holds "(+)" or an income word.
    void decideDirection(std::string_view text,
                         std::initializer_list<std::string_view> incomeWords);
    // The payee: no white space, no marks, no user removal words; then the
    // fallback date.
    void finishPayee(std::string_view text);
    std::string payeeOf(std::string_view text) const;
    std::string removeUserWords(std::string text) const;
    std::string removeListedWords(std::string_view text, std::string_view list,
                                  bool longestFirst) const;

    // moneyMainStr = "0": no amount found yet.
    void clearAmount();
    // The leftmost match of the rule's pattern leaves the text; the number
    // in it becomes moneyMainStr (and the currency). Without a match the
    // text comes back unchanged; without a number moneyMainStr stays.
    std::string readAmount(std::string_view text, const SmsAmountRule& rule);
    // The same with the leftmost match already found.
    std::string readAmount(std::string_view text, const SmsAmountRule& rule,
                           const std::optional<std::string>& found);
    // The currency an amount of the ISO code is in, and the rate left to
    // apply (see SmsAmountRule::rate). Sets `currency` to a sub-currency found.
    struct Resolved {
        std::shared_ptr<Currency> record;
        double rate = 1;
    };
    Resolved resolveCurrency(std::string_view iso, double rate, std::string_view rateBase);
    // The value written with the decimals the rule gives for the record.
    std::string formatAmount(double value, const Currency* record, SmsDecimals decimals) const;

    // The message's date by the reading every country parser shares
    // (smsdate::findDate over the whole message): its text leaves the
    // working text and dpDate becomes its day, or today without one (then
    // the compact day of the two issuers that write one).
    std::string messageDate(std::string_view text, const smsdate::DateStyle& style);
    // dpDate = 00:00 of the fields (carried when out of range).
    void setDate(const smsdate::Ymd& date);

    // Of the names, the one found nearest the start (the earlier listed on a
    // tie) leaves the text wherever it occurs; "" for an empty text.
    static std::string removeEarliestName(std::string_view text,
                                          std::initializer_list<std::string_view> names);
    static std::string removeEarliestName(std::string_view text,
                                          const std::vector<std::string_view>& names);
    // The same over the built-in macro names, then the extra names.
    std::string removeEarliestMacroName(std::string_view text,
                                        std::initializer_list<std::string_view> extra = {}) const;
};

// Patterns several country parsers share, and texts of those that some
// parsers extend with alternatives of their own.
namespace smspatterns {

// Service numbers (1544-1234) and dotted telephone numbers.
const smstext::Pattern& telephoneNumbers();
// Card and account numbers of English-language alerts.
extern const char* const kCardNumbers;
// Reference numbers and masked fragments.
extern const char* const kReferences;
// Reward-point notes of Korean issuers.
extern const char* const kPointNotes;
// Masked holder names and approval marks of Korean issuers.
extern const char* const kMaskedNames;

}  // namespace smspatterns
