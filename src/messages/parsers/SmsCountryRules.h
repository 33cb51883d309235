#pragma once

#include <string_view>
#include <vector>

#include "messages/SmsText.h"
#include "messages/parsers/SmsDates.h"
#include "storage/RecordKind.h"

// Separators a country writes numbers with. A number is read by its own
// shape wherever that is plain (a last "." or "," followed by one or two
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

// One removal of a country's pipeline.
struct SmsCut {
    enum class How {
        // The leftmost match's text, wherever it occurs.
        FirstMatch,
        // Every match.
        AllMatches,
        // The texts of all matches, each wherever it occurs.
        AllMatchTexts,
    };
    smstext::Pattern pattern;
    How how = How::FirstMatch;

    SmsCut(std::string_view text, How how = How::FirstMatch) : pattern(text), how(how) {}
};
using SmsCuts = std::vector<SmsCut>;

// One way a country writes an amount. The choices of a row are tried in
// order; one applies when the text holds one of its gate words (no gate
// words: always).
struct SmsAmountChoice {
    std::vector<std::string_view> gates;
    smstext::Pattern amount;
    smstext::Pattern number;
    SmsNumberConvention convention = SmsNumberConvention::dotDecimal();
    // The ISO code looked up among the user's sub-currencies; empty: none.
    std::string_view iso = {};
    // Codes one of which the matched text names (a foreign amount): the
    // first found is the ISO code.
    std::vector<std::string_view> namedIsos = {};
    // Built-in rate: units of `rateBase` per unit of `iso`. It applies only
    // when the book's main currency is `rateBase` and the user keeps no
    // sub-currency of `iso`; the book's own currency is never converted.
    double rate = 1;
    std::string_view rateBase = {};
    SmsDecimals decimals = SmsDecimals::Family;
    // "취소" in what is left makes a positive amount negative (and leaves).
    bool cancelWord = false;
    // Every sign between digits groups thousands (currencies without cents).
    bool wholeUnits = false;
    // The parser's own separators (when set) replace the convention.
    bool ownSeparators = false;
    // When the gate holds this choice decides, even without an amount;
    // otherwise a choice that read none hands over to the next.
    bool decides = false;
    // An amount below one unit counts as none (a fee beside the amount).
    bool belowOneIsNone = false;
};

// A word of a message that decides the direction where it stands in the
// working text.
struct SmsDirectionSign {
    std::string_view word;
    mb::RecordKind kind;
};

// How a country's messages name the merchant or counterpart.
struct SmsPayeeRules {
    // Introducers of this country's banks, tried before the shared ones,
    // each of one to three words (lower-cased). Two stand for a kind of
    // token: "<time>" a clock time, "<card>" a masked card number; a word
    // ending in ";" stands for any word closed by a semicolon.
    std::vector<std::vector<std::string_view>> introducers = {};
    // Words that end a name here besides the shared ones (lower-cased).
    std::vector<std::string_view> closers = {};
    // Words that follow the name they mark ("firmasında", "adlı alıcıya").
    std::vector<std::vector<std::string_view>> markersAfter = {};
    // Words skipped where a name starts and dropped inside it (lower-cased).
    std::vector<std::string_view> dropped = {};
    // Words stand without blanks (Chinese): labels and closers are found
    // inside the text.
    bool noWordBreaks = false;
};

// Everything a country's pipeline needs to read its messages: a country's
// fix is a change of its row.
struct SmsCountryRules {
    // From the first of these texts on, the message is not read.
    std::vector<std::string_view> tails = {};
    // Phrases removed before anything is read.
    std::vector<std::string_view> phrases = {};
    // Amounts that are not the transaction's (balances, limits).
    SmsCuts notTheAmount = {};
    std::vector<SmsAmountChoice> amounts = {};
    smsdate::DateStyle date = {};
    // Issuer names; the built-in macro names come first when asked.
    std::vector<std::string_view> issuers = {};
    bool macroIssuers = false;
    // Card and account numbers, references, boiler-plate.
    SmsCuts cuts = {};
    // Signs of the direction in what is left, in order; then, when asked,
    // the first word of direction in the whole message; else expense.
    std::vector<SmsDirectionSign> directionSigns = {};
    bool directionByWords = true;
    // Words that make a positive amount a cancellation (negative, expense).
    std::vector<std::string_view> cancellationWords = {};
    SmsCuts cutsAfterDirection = {};
    // Web addresses: the shared fragments, or a word list of the country's
    // (then an address and everything after it).
    bool webAddresses = true;
    std::string_view webWords = {};
    // The country's word list, used longest first or as listed.
    std::string_view words = {};
    bool wordsLongestFirst = true;
    SmsPayeeRules payee = {};
    // The message kept as the original text (for the record's memo).
    bool keepsOriginal = false;
    // The category guess reads the whole message besides the payee.
    bool guessesCategory = false;
};
