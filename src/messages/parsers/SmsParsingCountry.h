#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/SmsParsing.h"
#include "messages/parsers/SmsCountryRules.h"
#include "messages/parsers/SmsDates.h"

class Currency;
namespace smstext {
class Pattern;
class WordList;
}  // namespace smstext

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
    // Every sign between digits groups thousands.
    bool wholeUnits = false;
};

// The base of the country parsers: one pipeline of steps over the row of
// the country's rules, each step taking the working text and returning what
// is left of it after recording what it recognised. A class overrides a
// step only where it reads its own way. A parser object serves one message.
class SmsParsingCountry : public SmsParsing {
  public:
    using SmsParsing::SmsParsing;

    // The pipeline over rules().
    void parsing(const std::string& text, const std::string& findMacroName,
                 const std::string& findUserMacroName) override;
    // The country's row (an empty row for a reader with its own entry).
    virtual const SmsCountryRules& rules() const;

    // The steps the pipeline runs, from the row unless a class reads its own
    // way.
    virtual std::string moneyMainStrFilter(std::string_view text);
    virtual std::string dateFilter(std::string_view text);
    virtual std::string accountFilter(std::string_view text) const;
    std::string lastWordsFilter(std::string_view text) const;
    std::string filterUrl(std::string_view text) const;
    // Further removals of a class after the web addresses (none by default).
    virtual std::string ownRemovals(std::string_view text) const;

    // A number text read with the convention (see SmsNumberConvention); a
    // leading "-" makes it negative. 0 when it holds no digit.
    static double readNumber(std::string_view text, SmsNumberConvention convention);

  protected:
    // The base entry, then the message with line breaks made blanks.
    std::string beginParse(const std::string& text, const std::string& findMacroName,
                           const std::string& findUserMacroName);
    // doTypeStr = the kind's code (income, expense or the transfer choice).
    void setDirection(mb::RecordKind kind);
    // The direction by the row's signs, "(+)", then the first word of
    // direction in the message; a cancellation word makes a positive amount
    // negative and the record an expense.
    void decideDirection(std::string_view text, const SmsCountryRules& rules);
    // The payee: the name the message introduces by the row's and the
    // shared introducers, kept with its own digits and signs; what the steps
    // left (no white space, no marks) only when it introduces none. No user
    // removal words; then the fallback date.
    void finishPayee(std::string_view text, const SmsPayeeRules& rules);
    // What was left, up to the first closer of the row that follows a word.
    static std::string leftoverBeforeCloser(std::string_view text, const SmsPayeeRules& rules);
    std::string payeeOf(std::string_view text) const;
    // A name as written: without blanks and the marks around words, with
    // the merchant's own signs ("*", "#", "/", ".", "-", "&").
    std::string introducedNameOf(std::string_view name) const;
    // The text after the row's cuts.
    static std::string applyCuts(std::string_view text, const SmsCuts& cuts);
    // The amount by the row's choices.
    std::string readAmountChoices(std::string_view text,
                                  const std::vector<SmsAmountChoice>& choices);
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
                                          const std::vector<std::string_view>& names);
    // The same over the built-in macro names, then the extra names.
    std::string removeEarliestMacroName(std::string_view text,
                                        std::initializer_list<std::string_view> extra = {}) const;

    // The macro names the entry was given.
    std::string findMacroName_;
    std::string findUserMacroName_;
};

// Patterns several country parsers share, and texts of those that some
// parsers extend with alternatives of their own.
namespace smspatterns {

// Service numbers (1544-1234) and dotted telephone numbers.
const smstext::Pattern& telephoneNumbers();
extern const char* const kTelephoneNumbers;
// Card and account numbers of English-language alerts.
extern const char* const kCardNumbers;
// Reference numbers and masked fragments.
extern const char* const kReferences;
// Reward-point notes of Korean issuers.
extern const char* const kPointNotes;
// Masked holder names and approval marks of Korean issuers.
extern const char* const kMaskedNames;
// The number inside an amount: dot decimals with comma groups, and comma
// decimals with groups of any sign.
extern const char* const kDotNumber;
extern const char* const kCommaNumber;
// Foreign amounts by their ISO code before or after the number, and the
// codes they name.
extern const char* const kForeignAmounts;
extern const std::vector<std::string_view> kForeignCodes;
// The merchant of Russian and Belarusian card messages: after the card's
// name and number, before the balance.
SmsPayeeRules cyrillicCardPayee();

}  // namespace smspatterns
