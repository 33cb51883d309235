#include "messages/parsers/SmsParsingCountry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "messages/SmsText.h"
#include "messages/SmsWords.h"
#include "messages/parsers/SmsMessageWords.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"

using smsdate::Ymd;
using smstext::contains;
using smstext::remove;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digitsEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && isDigit(text[from])) ++from;
    return from;
}

// Bytes of a sign that may stand between digit groups at `at`; 0 for none.
std::size_t signLength(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == '.' || c == ',' || c == '\'' || c == ' ') return 1;
    for (std::string_view wide : {"\u00A0", "\u202F", "\u2009", "\u2019"})
        if (text.substr(at, wide.size()) == wide) return wide.size();
    return 0;
}

bool decidesAsDecimal(const std::vector<std::string_view>& signs,
                      const std::vector<std::string_view>& groups, SmsNumberConvention convention) {
    if (signs.empty()) return false;
    const std::string_view last = signs.back();
    if (last != "." && last != ",") return false;
    if (groups.back().size() != 3) return true;
    for (std::size_t i = 0; i + 1 < signs.size(); ++i)
        if (signs[i] != last) return true;
    if (signs.size() > 1) return false;
    // One sign before three digits: the country's convention, then the
    // device's, says what it is.
    if (last[0] == convention.decimal) return true;
    if (last[0] == convention.grouping) return false;
    return fnd::NumberFormatter::decimalSeparatorOf() == last;
}

int placesOf(int point, SmsDecimals rule) {
    if (rule == SmsDecimals::Family) return point >= 0 && point <= 3 ? point : 2;
    return point >= 1 && point <= 3 ? point : 0;
}

// The digits of a number whose signs all group thousands; a leading "-"
// makes it negative.
double readWholeUnits(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (isDigit(c) || (c == '-' && digits.empty())) digits += c;
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace

double SmsParsingCountry::readNumber(std::string_view text, SmsNumberConvention convention) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    std::size_t end = digitsEnd(text, i);
    if (end == i) return 0;
    std::vector<std::string_view> groups{text.substr(i, end - i)};
    std::vector<std::string_view> signs;
    for (i = end; i < text.size();) {
        const std::size_t sign = signLength(text, i);
        if (sign == 0) break;
        end = digitsEnd(text, i + sign);
        if (end == i + sign) break;
        signs.push_back(text.substr(i, sign));
        groups.push_back(text.substr(i + sign, end - i - sign));
        i = end;
    }
    std::string plain;
    for (std::size_t g = 0; g + 1 < groups.size(); ++g) plain.append(groups[g]);
    if (decidesAsDecimal(signs, groups, convention)) plain += '.';
    plain.append(groups.back());
    double value = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return negative ? -value : value;
}

std::string SmsParsingCountry::beginParse(const std::string& text, const std::string& findMacroName,
                                          const std::string& findUserMacroName) {
    SmsParsing::parsing(text, findMacroName, findUserMacroName);
    return smsOrigine_;  // the text without line changes
}

void SmsParsingCountry::setDirection(mb::RecordKind kind) {
    doTypeStr_ = kind.text();
}

void SmsParsingCountry::decideDirection(std::string_view text, const SmsCountryRules& rules) {
    std::optional<mb::RecordKind> kind;
    for (const SmsDirectionSign& sign : rules.directionSigns)
        if (contains(text, sign.word)) {
            kind = sign.kind;
            break;
        }
    if (!kind && contains(text, "(+)")) kind = mb::RecordKind::Income;
    // Else the first word of direction in the whole message ("credited",
    // "refund", "зачисление" …).
    if (!kind && rules.directionByWords)
        kind = smsmessagewords::incomeByWords(smsOrigine_).value_or(false) ? mb::RecordKind::Income
                                                                          : mb::RecordKind::Expense;
    setDirection(kind.value_or(mb::RecordKind::Expense));
    if (rules.cancellationWords.empty()) return;
    const std::string lowered = fnd::text::lowercase(smsOrigine_);
    for (std::string_view word : rules.cancellationWords)
        if (smsmessagewords::holdsWord(lowered, word)) {
            // A reversal gives the money of an expense back: the expense
            // cancelled, not an income.
            setDirection(mb::RecordKind::Expense);
            if (!moneyMainStr_.empty() && moneyMainStr_.front() != '-' &&
                fnd::text::doubleValue(moneyMainStr_) > 0)
                moneyMainStr_.insert(0, 1, '-');
            return;
        }
}

std::string SmsParsingCountry::removeUserWords(std::string text) const {
    for (const std::string& word : book().removalWords())
        if (!word.empty()) text = remove(text, word);
    return text;
}

namespace {

// Whether the byte is part of a Latin or Cyrillic word (ASCII letters and
// digits, and the bytes of two-byte UTF-8 letters).
bool wordByte(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
           (b >= 0x80 && b < 0xE0);
}

// Every whole-word occurrence of the word removed: a word that starts or
// ends with a letter is not cut out of a longer word ("at" stays in
// "Qatar"). Words of other scripts go wherever they stand.
std::string removeWholeWord(std::string text, std::string_view word) {
    if (word.empty()) return text;
    const bool checkStart = wordByte(static_cast<unsigned char>(word.front())) &&
                            static_cast<unsigned char>(word.front()) < 0x80;
    const bool checkEnd = wordByte(static_cast<unsigned char>(word.back())) &&
                          static_cast<unsigned char>(word.back()) < 0x80;
    std::size_t at = text.find(word);
    while (at != std::string::npos) {
        const bool startOk =
            !checkStart || at == 0 || !wordByte(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool endOk =
            !checkEnd || end >= text.size() || !wordByte(static_cast<unsigned char>(text[end]));
        if (startOk && endOk) {
            text.erase(at, word.size());
            at = text.find(word, at);
        } else {
            at = text.find(word, at + 1);
        }
    }
    return text;
}

}  // namespace

std::string SmsParsingCountry::removeListedWords(std::string_view text, std::string_view list,
                                                 bool longestFirst) const {
    const smstext::WordList& words = SmsWords::list(
        list, longestFirst ? SmsWords::Order::LongestFirst : SmsWords::Order::AsListed);
    std::string out(text);
    for (const std::string& w : words.words()) out = removeWholeWord(std::move(out), w);
    return out;
}

std::string SmsParsingCountry::payeeOf(std::string_view text) const {
    std::string w = ectSpeciallCharFilter(emptyStringFilter(text));
    return fnd::text::trimWhitespace(removeUserWords(std::move(w)));
}

std::string SmsParsingCountry::introducedNameOf(std::string_view name) const {
    static const smstext::WordList kMarks(
        smstext::longestFirst({"\u00A0", ":", "!", ",", "<",  ">",  "_",  "\\", "\"", "[", "]",
                               "|",      "@", "“", "”", "。", "，", "【", "】", "「", "」"}));
    std::string w = smstext::removeWords(emptyStringFilter(name), kMarks);
    return fnd::text::trimWhitespace(removeUserWords(std::move(w)));
}

void SmsParsingCountry::finishPayee(std::string_view text, const SmsPayeeRules& rules) {
    // The name the message introduces ("at", "Merchant:", "в магазине",
    // the row's own …); what the steps left only when it introduces none.
    const std::optional<std::string> named =
        rules.noWordBreaks ? smsmessagewords::chineseIntroducedPayee(smsOrigine_, rules)
                           : smsmessagewords::introducedPayee(smsOrigine_, rules);
    mainContentStr_ = named ? introducedNameOf(*named) : payeeOf(leftoverBeforeCloser(text, rules));
    checkDpDate();
}

std::string SmsParsingCountry::leftoverBeforeCloser(std::string_view text,
                                                    const SmsPayeeRules& rules) {
    // The words from a closer of the row on ("Avl Lmt", "Dostupno", "If …")
    // are no name; a closer at the start does not count. Words without
    // breaks have no such place.
    if (rules.noWordBreaks) return std::string(text);
    const std::string lowered = fnd::text::lowercase(text);
    if (lowered.size() != text.size()) return std::string(text);
    std::size_t cut = std::string::npos;
    for (std::string_view closer : rules.closers)
        for (std::size_t at = smsmessagewords::wordPlace(lowered, closer); at < cut;
             at = smsmessagewords::wordPlace(lowered.substr(0, cut), closer, at + 1))
            if (!fnd::text::trimWhitespace(text.substr(0, at)).empty()) {
                cut = at;
                break;
            }
    return std::string(text.substr(0, std::min(cut, text.size())));
}

// ---- the pipeline

const SmsCountryRules& SmsParsingCountry::rules() const {
    static const SmsCountryRules kNone;
    return kNone;
}

std::string SmsParsingCountry::applyCuts(std::string_view text, const SmsCuts& cuts) {
    std::string w(text);
    for (const SmsCut& cut : cuts) {
        switch (cut.how) {
            case SmsCut::How::FirstMatch:
                w = smstext::cutFirstMatch(w, cut.pattern);
                break;
            case SmsCut::How::AllMatches:
                w = smstext::removeMatches(w, cut.pattern);
                break;
            case SmsCut::How::AllMatchTexts:
                w = smstext::cutAllMatchTexts(w, cut.pattern);
                break;
        }
    }
    return w;
}

void SmsParsingCountry::parsing(const std::string& text, const std::string& findMacroName,
                                const std::string& findUserMacroName) {
    const SmsCountryRules& row = rules();
    findMacroName_ = findMacroName;
    findUserMacroName_ = findUserMacroName;
    std::string w = beginParse(text, findMacroName, findUserMacroName);
    if (row.keepsOriginal) oriStr_ = w;
    for (std::string_view tail : row.tails) w = smstext::cutAt(w, tail);
    for (std::string_view phrase : row.phrases) w = remove(w, phrase);
    w = timerFilter(w);
    w = applyCuts(w, row.notTheAmount);
    w = moneyMainStrFilter(w);
    w = dateFilter(w);
    w = installmentFilter(w);
    w = accountFilter(w);
    w = applyCuts(w, row.cuts);
    decideDirection(w, row);
    w = applyCuts(w, row.cutsAfterDirection);
    if (row.webAddresses) w = filterUrl(w);
    w = ownRemovals(w);
    w = lastWordsFilter(w);
    if (row.guessesCategory) noteCategoryGuess(smsOrigine_);
    finishPayee(w, row.payee);
}

std::string SmsParsingCountry::moneyMainStrFilter(std::string_view text) {
    return readAmountChoices(text, rules().amounts);
}

std::string SmsParsingCountry::dateFilter(std::string_view text) {
    return messageDate(text, rules().date);
}

std::string SmsParsingCountry::accountFilter(std::string_view text) const {
    const SmsCountryRules& row = rules();
    std::vector<std::string_view> names;
    if (row.macroIssuers) names.assign(arrayMacro_.begin(), arrayMacro_.end());
    names.insert(names.end(), row.issuers.begin(), row.issuers.end());
    return removeEarliestName(text, names);
}

std::string SmsParsingCountry::lastWordsFilter(std::string_view text) const {
    const SmsCountryRules& row = rules();
    if (row.words.empty()) return std::string(text);
    return removeListedWords(text, row.words, row.wordsLongestFirst);
}

std::string SmsParsingCountry::filterUrl(std::string_view text) const {
    const SmsCountryRules& row = rules();
    if (row.webWords.empty()) return SmsParsing::filterUrl(text);
    static const smstext::Pattern kAddress(
        R"re((https|http)\:\/\/([a-z0-9-]+\.)+[a-z0-9]{2,4}.*$)re");
    return smstext::cutFirstMatch(removeListedWords(text, row.webWords, true), kAddress);
}

std::string SmsParsingCountry::ownRemovals(std::string_view text) const {
    return std::string(text);
}

std::string SmsParsingCountry::readAmountChoices(std::string_view text,
                                                 const std::vector<SmsAmountChoice>& choices) {
    clearAmount();
    std::string carried;
    for (const SmsAmountChoice& choice : choices) {
        if (!choice.gates.empty()) {
            bool open = false;
            for (std::string_view gate : choice.gates) open = open || contains(text, gate);
            if (!open) continue;
        }
        const std::optional<std::string> found = smstext::firstMatch(text, choice.amount);
        if (!found && !choice.decides) continue;
        if (!found) return std::string(text);
        std::string_view iso = choice.iso;
        for (std::string_view named : choice.namedIsos)
            if (found && contains(*found, named)) {
                iso = named;
                break;
            }
        SmsNumberConvention convention = choice.convention;
        if (choice.ownSeparators) {
            if (groupingSeparator_.size() == 1) convention.grouping = groupingSeparator_[0];
            if (decimalSeparator_.size() == 1) convention.decimal = decimalSeparator_[0];
        }
        std::string rest = readAmount(text,
                                      {.amount = choice.amount,
                                       .number = choice.number,
                                       .convention = convention,
                                       .iso = iso,
                                       .rate = choice.rate,
                                       .rateBase = choice.rateBase,
                                       .decimals = choice.decimals,
                                       .cancelWord = choice.cancelWord,
                                       .wholeUnits = choice.wholeUnits},
                                      found);
        const double value = fnd::text::doubleValue(moneyMainStr_);
        const bool none = choice.belowOneIsNone ? std::abs(value) < 1 : value == 0;
        if (choice.decides || !none) return rest;
        // The text goes on without what this choice read.
        carried = std::move(rest);
        text = carried;
        clearAmount();
    }
    return std::string(text);
}

// ---- amount

void SmsParsingCountry::clearAmount() {
    moneyMainStr_.assign(1, '0');
}

SmsParsingCountry::Resolved SmsParsingCountry::resolveCurrency(std::string_view iso, double rate,
                                                               std::string_view rateBase) {
    // The currency of an amount read before (a parser that tries a second
    // currency) never stays on this one.
    currency_ = nullptr;
    Resolved out;
    out.record = book().mainCurrency();
    if (iso.empty()) return out;
    const std::string mainIso = out.record ? out.record->iso() : std::string();
    if (!mainIso.empty() && mainIso == iso) return out;
    if (auto sub = book().subCurrencyByIso(std::string(iso))) {
        currency_ = sub;
        out.record = sub;
        return out;
    }
    if (!rateBase.empty() && mainIso == rateBase) out.rate = rate;
    return out;
}

std::string SmsParsingCountry::formatAmount(double value, const Currency* record,
                                            SmsDecimals decimals) const {
    int places = 0;
    if (decimals == SmsDecimals::Family) {
        if (appCurrency_)
            places = placesOf(appCurrency_->point, decimals);
        else if (record)
            places = placesOf(record->point(), decimals);
    } else {
        if (record)
            places = placesOf(record->point(), decimals);
        else if (appCurrency_)
            places = placesOf(appCurrency_->point, decimals);
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", places, value);
    return buf;
}

std::string SmsParsingCountry::readAmount(std::string_view text, const SmsAmountRule& rule) {
    return readAmount(text, rule, smstext::firstMatch(text, rule.amount));
}

std::string SmsParsingCountry::readAmount(std::string_view text, const SmsAmountRule& rule,
                                          const std::optional<std::string>& found) {
    if (!found) return std::string(text);
    std::string rest = remove(text, *found);
    auto number = smstext::firstMatch(*found, rule.number);
    if (!number) return rest;
    double value = rule.wholeUnits ? readWholeUnits(*number) : readNumber(*number, rule.convention);
    const Resolved resolved = resolveCurrency(rule.iso, rule.rate, rule.rateBase);
    if (rule.cancelWord && value > 0 && contains(rest, "취소")) {
        rest = remove(rest, "취소");
        value = -value;
    }
    moneyMainStr_ = formatAmount(value * resolved.rate, resolved.record.get(), rule.decimals);
    return rest;
}

// ---- date

void SmsParsingCountry::setDate(const Ymd& date) {
    dpDate_ = smsdate::startOfDayOrToday(date);
}

std::string SmsParsingCountry::messageDate(std::string_view text, const smsdate::DateStyle& style) {
    const Ymd today = smsdate::today();
    const smsdate::FoundDates found = smsdate::findDates(smsOrigine_, style, today);
    std::string w(text);
    for (const auto& [at, length] : found.texts)
        w = remove(w, std::string_view(smsOrigine_).substr(at, length));
    if (found.decided) {
        setDate(found.decided->date);
        return w;
    }
    setDate(today);
    if (!found.texts.empty()) {
        if (style.unrealFallsBack) dpDate_ = std::nullopt;
        return w;
    }
    if (smsdate::namesCompactDayIssuer(text))
        if (auto compact = smsdate::compactIssuerDay(text, today)) {
            setDate(compact->date);
            return std::move(compact->rest);
        }
    return std::string(text);
}

// ---- names

std::string SmsParsingCountry::removeEarliestName(std::string_view text,
                                                  const std::vector<std::string_view>& names) {
    if (text.empty()) return {};
    std::string_view chosen;
    std::size_t nearest = fnd::NotFound;
    for (std::string_view name : names) {
        if (name.empty()) continue;
        const fnd::Range at = fnd::text::rangeOf(text, name);
        if (at.found() && at.location < nearest) {
            nearest = at.location;
            chosen = name;
        }
    }
    return chosen.empty() ? std::string(text) : remove(text, chosen);
}

std::string SmsParsingCountry::removeEarliestMacroName(
    std::string_view text, std::initializer_list<std::string_view> extra) const {
    std::vector<std::string_view> names(arrayMacro_.begin(), arrayMacro_.end());
    names.insert(names.end(), extra.begin(), extra.end());
    return removeEarliestName(text, names);
}

// ---- shared patterns

namespace smspatterns {

using smstext::Pattern;

const char* const kCardNumbers =
    R"re(\[\d{6,14}\]|(\d{6}\*\*\d{2,3})|(\s.+\([\d\-\*]*\*[\d\-\*]*\))|(\d{3}\-\d{2,3}\-\d{4,6})|([0-9]{3}-[0-9]{3}-XXX[0-9]{3})|-\d{4}-\d{2}|-\d+\/\d+-\*+-\d+|\s\d+xxx\d+|\s(account|on card)(\s)+\d{4}|\s(TARGET)\s\D{1}\-\d{4}|(Chase)\s(account)\s\d{4}\:|(Chase\s)?acct\s\d{4})re";
const char* const kReferences =
    R"re(\([0-1][0-9]/[0-3][0-9]기준\)|[0-9]{3}CD[0-9]{7}|(\d{3}-\d{3}-\d{1}\s)|\s+\d{5,10}|(\s.\*.))re";
const char* const kPointNotes =
    R"re(([0-9]{1,3}(,[0-9]{3})+)TOP적립예정|\d+TOP적립예정|\(POINT[0-9]*점\s사용\)|잔여TOP[0-9]{1,5}|\(POINT([0-9]{1,3}(,[0-9]{3})+)?점\s사용\)|채움P\s[0-9]{1,3}(,[0-9]{3})*\s?적립예정|(잔여)?TOP\d{1,3}\(기준\))re";
const char* const kMaskedNames =
    R"re(\(\d{4}\).{2,4}님|\[\].\*.님|(\).{2,4}님)|((\s)?.{2,4}님\.)|(해외)?(-?승인.{2,4}님\s)|(\].{2,4}님\s)|((해외)?(승인)?.{2,3}\*\()|(.{1}\*.{1}님\()|.\*.님|\].{2,4}\(.{8,13}\)님|승인\d{4}.\*.|(.{2,4}님승인내역)|\s\(\*{4}\)\*{3}님|(\s.\*.님)|\[\].\*.|((해외)?(승인)\s.\*.\s님?)|.\*(.)?\(\d{4}\)|체크카드.\*.님|\s?.\*\s{3}님\s|\s?.{2,4}님\s|\s안내\s.\*.{1,2}\(\d{1,4}\)|승인\s.\*.{2,2}\s)re";

const char* const kDotNumber = R"re(((-)?([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?))re";
const char* const kCommaNumber = R"re(((-)?([0-9]{1,14}(.[0-9]{3})*)(\,[0-9]{1,2})?))re";
const char* const kForeignAmounts =
    R"re((?<![A-Za-z])(USD|EUR|GBP|AED|SAR|SGD|AUD|CAD|JPY|THB|CHF|HKD|MYR|QAR|INR)\s?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?|([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})(\.[0-9]{1,2})?\s?(USD|EUR|GBP|AED|SAR|SGD|AUD|CAD|JPY|THB|CHF|HKD|MYR|QAR|INR)(?![A-Za-z]))re";
const std::vector<std::string_view> kForeignCodes = {"USD", "EUR", "GBP", "AED", "SAR",
                                                     "SGD", "AUD", "CAD", "JPY", "THB",
                                                     "CHF", "HKD", "MYR", "QAR", "INR"};

const char* const kTelephoneNumbers = R"re(((1544|1522|1599)-?\d{4})|\d.\d\d\d.\d\d\d.\d\d\d\d)re";

SmsPayeeRules cyrillicCardPayee() {
    return {.introducers = {{"<card>"}},
            .closers = {"dostupno", "доступно", "balans", "баланс", "ostatok", "остаток"},
            .dropped = {"pokupka", "oplata", "покупка", "оплата", "rub", "byn", "rur", "руб", "р",
                        "₽", "uspeshno", "summa:", "сумма:"}};
}

const Pattern& telephoneNumbers() {
    static const Pattern p(kTelephoneNumbers);
    return p;
}

}  // namespace smspatterns
