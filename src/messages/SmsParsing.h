#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/SmsParseResult.h"
#include "platform/foundation/Date.h"
#include "storage/CalcCurrency.h"
#include "storage/MessageBook.h"

class Currency;
namespace smstext {
class Pattern;
}

// Declares a result property: a reader `name()` and a writer `setter()`.
#define MB_SMS_PROPERTY(Type, name, setter) \
  public:                                   \
    const Type& name() const {              \
        return name##_;                     \
    }                                       \
    void setter(Type value) {               \
        name##_ = std::move(value);         \
    }                                       \
                                            \
  protected:                                \
    Type name##_

// The base of every message parser: one object per message text holds what
// was read from it (amount, direction, date, time, instalment, payee,
// the text to guess the category from, currency) for the entry screen to
// show. It supplies the first step of every parse, the text filters the
// country parsers chain and the income test; the category guess and the
// duplicate check are the resolver's (SmsParseResolver). Main thread only,
// synchronous.
class SmsParsing {
  public:
    // The built-in message-category list.
    static constexpr const char* kCategoryResource = "category_sms";

    // Reads the installed book at each use.
    SmsParsing();
    explicit SmsParsing(MessageBook& book);
    virtual ~SmsParsing();
    SmsParsing(const SmsParsing&) = delete;
    SmsParsing& operator=(const SmsParsing&) = delete;

    // The first step of every parse: the macro names, the message text with
    // line breaks made blanks, and the direction from the income test. The
    // macro arguments are for the country parsers.
    virtual void parsing(const std::string& text, const std::string& findMacroName,
                         const std::string& findUserMacroName);
    void parsingFoVi(const std::string& text, const std::string& str2, const std::string& str3,
                     const std::string& lang);

    // ---- shared filters: each takes a text and returns it filtered
    static std::string removeLineChange(std::string_view text);
    // Each line break ("\r\n", "\n", "\r"), no-break space and backspace
    // as one blank.
    static std::string lineBreaksAsBlanks(std::string_view text);
    // Sets timeStampStr (default: now) and removes the time of day.
    std::string timerFilter(std::string_view text);
    // The time patterns timerFilter reads (the loose one when the first
    // finds nothing).
    static constexpr const char* kClockTimePattern =
        R"re([0-2]\d:[0-5]\d:[0-5]\d(\.[0-9]\d)?(\s(PM|AM))?(\sEDT)?|(오전|오후)\s?[0-2]\d:[0-5]\d|[0-2]\d:[0-5]\d((\s)?(PM|AM)\s)?|[0-9][0-9]시(\s)?[0-9][0-9]분|([0-1]{1})?\d:[0-5]\d(\s)?(PM|AM)|[0-2]\dh[0-5]\d|[0-2]{1}[0-9]{1}:[0-5]{1}[0-9]{1}(\s)?(PM|AM)?|[0-9]{1}:[0-5]{1}[0-9]{1}(\s)|([0-2])?[0-9]时(\s)?([0-5])?[0-9]分(向)?)re";
    static constexpr const char* kLooseClockTimePattern =
        R"re((\s[0-9]|[0-2][0-9]):[0-5]\d((\s)?(PM|AM)\s)?)re";
    // The time texts timerFilter finds (before ordering them), read on the
    // bytes of a text of printable ASCII, tab, line feed, form feed and
    // Hangul syllables; nothing for any other text (the patterns read it).
    static std::optional<std::vector<std::string_view>> clockTimesOnBytes(std::string_view text);
    // Sets installment and removes the instalment phrase.
    std::string installmentFilter(std::string_view text);
    // Its patterns: the months, and for spending a month in parentheses.
    static constexpr const char* kInstalmentPattern =
        R"re(\s([0-9]{1,2}개월)\s?할부|(할부\s?\/?\s?)?([0-9]{1,2}개월|\([0-9]{1,2}개월\))|할부\([0-9]{1,2}\))re";
    static constexpr const char* kMonthMarkPattern = R"re((\([0-9]{1,2}월\)))re";
    // The first match of one of them read on the bytes of a text of the
    // kind clockTimesOnBytes reads (empty when there is none); nothing for
    // any other text.
    static std::optional<std::string_view> instalmentOnBytes(std::string_view text, bool monthMark);
    std::string lastWordsFilter(std::string_view text) const;
    std::string ectSpeciallCharFilter(std::string_view text) const;
    std::string emptyStringFilter(std::string_view text) const;
    std::string filterUrl(std::string_view text) const;
    // The leftmost match's text removed wherever it occurs.
    std::string filterPastStr(const smstext::Pattern& pattern, std::string_view text) const;
    // Every match's text removed wherever it occurs.
    std::string removeAllFilter(const smstext::Pattern& pattern, std::string_view text) const;
    static std::string removeWordNotNecessary(std::string_view text);
    void checkDpDate();
    bool isInCome(std::string_view text) const;
    static bool isSmsTailAssetName(std::string_view text);
    // Whether the cash-back word names what the message is about: a figure
    // follows it, or it comes before the first won amount. Later and without
    // a figure it belongs to an advertising tail.
    static bool mentionsCashBack(std::string_view text, std::string_view word);

    // What was read, as plain values (valid after the parse entry).
    SmsParseResult result() const;

    MessageBook& book() const { return MessageBook::handedOr(book_); }

    MB_SMS_PROPERTY(std::string, smsOrigine, setSmsOrigine);
    MB_SMS_PROPERTY(std::string, moneyMainStr, setMoneyMainStr);
    MB_SMS_PROPERTY(std::string, installment, setInstallment);
    MB_SMS_PROPERTY(std::string, doTypeStr, setDoTypeStr);
    MB_SMS_PROPERTY(std::string, mainContentStr, setMainContentStr);
    MB_SMS_PROPERTY(std::string, timeStampStr, setTimeStampStr);
    MB_SMS_PROPERTY(std::optional<fnd::Date>, pastDate, setPastDate);
    MB_SMS_PROPERTY(std::optional<fnd::Date>, dpDate, setDpDate);
    MB_SMS_PROPERTY(std::optional<AppCurrency>, appCurrency, setAppCurrency);
    MB_SMS_PROPERTY(std::shared_ptr<Currency>, currency, setCurrency);
    // Built-in macro names, longest first, without the excluded one.
    MB_SMS_PROPERTY(std::vector<std::string>, arrayMacro, setArrayMacro);
    MB_SMS_PROPERTY(std::string, oriStr, setOriStr);
    MB_SMS_PROPERTY(std::string, groupingSeparator, setGroupingSeparator);
    MB_SMS_PROPERTY(std::string, decimalSeparator, setDecimalSeparator);

  protected:
    // The category guess is the resolver's: the parser names the second
    // text it reads besides the payee.
    void noteCategoryGuess(std::string secondFindTargetStr);

    MessageBook* book_ = nullptr;
    bool guessesCategory_ = false;
    std::string categoryText_;

  private:
    // The first match of an instalment pattern, on bytes where it can be.
    static std::optional<std::string> instalmentText(std::string_view text, bool monthMark);
    // removeLineChange's work, without the kept last answer.
    static std::string lineBreaksAndEndsAway(std::string_view text);
};
