#include "messages/parsers/SmsMessageWords.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "messages/parsers/SmsCountryRules.h"
#include "platform/foundation/Text.h"

namespace smsmessagewords {

namespace {

// Whether the byte ends or starts a letter of a Latin or Cyrillic word
// (ASCII letters and digits, and the two-byte letters of UTF-8).
bool wordByte(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
           (b >= 0x80 && b < 0xE0);
}

bool startsWord(std::string_view text, std::size_t at) {
    return at == 0 || !wordByte(static_cast<unsigned char>(text[at - 1]));
}

bool endsWord(std::string_view text, std::size_t end) {
    return end >= text.size() || !wordByte(static_cast<unsigned char>(text[end]));
}

// Whether the word stands at `at` as a whole word (a CJK word anywhere).
bool wordAt(std::string_view text, std::size_t at, std::string_view word, bool stem) {
    const bool cjk = static_cast<unsigned char>(word.front()) >= 0xE0;
    if (cjk) return true;
    return startsWord(text, at) && (stem || endsWord(text, at + word.size()));
}

// The earliest place of a whole word of the list, or npos.
std::size_t firstWord(std::string_view lowered, std::initializer_list<std::string_view> words,
                      bool stems) {
    std::size_t best = std::string_view::npos;
    for (std::string_view w : words)
        for (std::size_t at = lowered.find(w); at != std::string_view::npos && at < best;
             at = lowered.find(w, at + 1))
            if (wordAt(lowered, at, w, stems)) {
                best = at;
                break;
            }
    return best;
}

struct Token {
    std::string text;        // as written, marks at its ends removed
    std::string lowered;     // lower-cased, marks at its ends removed
    bool endsName = false;   // a full stop, comma or semicolon followed it
    bool semicolon = false;  // a semicolon followed it
};

std::vector<Token> tokensOf(std::string_view message) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < message.size()) {
        while (i < message.size() && (message[i] == ' ' || message[i] == '\t' ||
                                      message[i] == '\n' || message[i] == '\r'))
            ++i;
        std::size_t end = i;
        while (end < message.size() && message[end] != ' ' && message[end] != '\t' &&
               message[end] != '\n' && message[end] != '\r')
            ++end;
        if (end == i) break;
        std::string_view raw = message.substr(i, end - i);
        Token t;
        while (!raw.empty() && (raw.front() == '(' || raw.front() == '"')) raw.remove_prefix(1);
        while (!raw.empty()) {
            const char c = raw.back();
            // A dotted abbreviation ("S.A.") keeps its dot.
            if (c == '.' && raw.size() >= 3 && raw[raw.size() - 3] == '.') break;
            if (c == '.' || c == ',' || c == ';' || c == '!') {
                t.endsName = true;
                t.semicolon = t.semicolon || c == ';';
                raw.remove_suffix(1);
                continue;
            }
            if (c == ')' && raw.find('(') == std::string_view::npos) {
                raw.remove_suffix(1);
                continue;
            }
            break;
        }
        t.text = std::string(raw);
        t.lowered = fnd::text::lowercase(raw);
        if (!t.text.empty() || t.endsName) out.push_back(std::move(t));
        i = end;
    }
    return out;
}

bool hasDigit(std::string_view s) {
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

std::size_t lettersOf(std::string_view lowered) {
    std::size_t letters = 0;
    for (unsigned char c : lowered)
        if (!(c >= '0' && c <= '9') && c != '.' && c != ',' && c != '-' && c != '*' && c != '#' &&
            c != '/' && c != '\'' && c != '&')
            ++letters;
    return letters;
}

// A clock time: "14:22", "14:22:10".
bool clockTime(std::string_view t) {
    const std::size_t colon = t.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= t.size()) return false;
    return t.find_first_not_of("0123456789:") == std::string_view::npos;
}

// A masked card or account number: "*1234", "XX1234", "VISA1234", "4.1234".
bool maskedCard(std::string_view t) {
    std::size_t i = 0;
    bool masked = false;
    for (std::string_view brand : {"visa", "mir", "ecmc", "maes", "mc", "card"})
        if (t.substr(0, brand.size()) == brand) {
            i = brand.size();
            masked = true;
            break;
        }
    if (i == 0 && t.size() > 2 && t[0] >= '0' && t[0] <= '9' && t[1] == '.') {
        i = 2;
        masked = true;
    }
    while (i < t.size() && (t[i] == 'x' || t[i] == '*' || t[i] == '#' || t[i] == '.')) {
        ++i;
        masked = true;
    }
    const std::size_t digits = t.size() - i;
    return masked && digits >= 3 && digits <= 6 &&
           t.find_first_not_of("0123456789", i) == std::string_view::npos;
}

// A date, a time, an amount or a masked number: not part of a name. A
// word of letters keeps its own signs and digits ("AMZN*2K4", "7-ELEVEN").
bool figureLike(const Token& t) {
    // A masked number ("XXXX", "***") is of marks and x only.
    if (!hasDigit(t.lowered))
        return !t.lowered.empty() && t.lowered.find_first_not_of("x*#-") == std::string::npos &&
               (t.lowered.find('*') != std::string::npos ||
                t.lowered.find("xx") != std::string::npos);
    if (maskedCard(t.lowered)) return true;
    for (std::string_view sign : {"/", ":", "$", "€", "£", "₹", "₺", "₫", "¥", "₽"})
        if (t.lowered.find(sign) != std::string::npos) return true;
    std::size_t digits = 0;
    for (unsigned char c : t.lowered) digits += c >= '0' && c <= '9';
    const std::size_t letters = lettersOf(t.lowered);
    if (t.lowered.find('*') != std::string::npos) return letters < 2;
    return letters == 0 || digits > letters;
}

// A store or branch number written alone ("0123", "#0123").
bool storeNumber(const Token& t) {
    std::string_view n = t.lowered;
    if (!n.empty() && n.front() == '#') n.remove_prefix(1);
    return !n.empty() && n.size() <= 6 && n.find_first_not_of("0123456789") == std::string::npos;
}

// Currency codes and words that close a name.
constexpr std::string_view kStops[] = {
    "on",
    "for",
    "with",
    "using",
    "via",
    "ref",
    "ref.",
    "avl",
    "avbl",
    "available",
    "bal",
    "balance",
    "card",
    "date",
    "dated",
    "the",
    "your",
    "is",
    "was",
    "has",
    "if",
    "not",
    "call",
    "from",
    "to",
    "at",
    "in",
    "by",
    "and",
    "value",
    "amount",
    "txn",
    "transaction",
    "approved",
    "usd",
    "sgd",
    "inr",
    "rs",
    "rs.",
    "aed",
    "sar",
    "sr",
    "cad",
    "aud",
    "gbp",
    "eur",
    "mxn",
    "brl",
    "cop",
    "rub",
    "try",
    "tl",
    "vnd",
    "cny",
    "rmb",
    "chf",
    "amd",
    "lbp",
    "dop",
    "rd$",
    "r$",
    "mx$",
    "ca$",
    "s$",
    "euro",
    "euros",
    "dollar",
    "dollars",
    "rupees",
    "riyal",
    "riyals",
    "dirham",
    "dirhams",
    "pesos",
    "reais",
    "рублей",
    "руб",
    "lira",
    // Spanish and Portuguese
    "por",
    "con",
    "el",
    "monto",
    "fecha",
    "tarjeta",
    "saldo",
    "valor",
    "no",
    "na",
    "cartao",
    "cartão",
    "limite",
    "utilizado",
    "aprovada",
    "em",
    "en",
    "hora",
    "respuesta",
    // Russian
    "на",
    "по",
    "с",
    "баланс",
    "остаток",
    "доступно",
    "карта",
    "карты",
    "сумма",
    "января",
    "февраля",
    "марта",
    "апреля",
    "мая",
    "июня",
    "июля",
    "августа",
    "сентября",
    "октября",
    "ноября",
    "декабря",
    // Italian, German, Turkish
    "data",
    "ora",
    "carta",
    "am",
    "um",
    "betrag",
    "tarihinde",
    "tutarinda",
    "islem",
    // month names and days of the week that start a date
    "jan",
    "feb",
    "mar",
    "apr",
    "may",
    "jun",
    "jul",
    "aug",
    "sep",
    "sept",
    "oct",
    "nov",
    "dec",
    "january",
    "february",
    "march",
    "april",
    "june",
    "july",
    "august",
    "september",
    "october",
    "november",
    "december",
    "mon",
    "tue",
    "wed",
    "thu",
    "fri",
    "sat",
    "sun",
    "today",
    "yesterday",
    // Vietnamese
    "luc",
    "lúc",
    "sd",
    "so",
    "số",
    "ngay",
    "ngày",
    "gd",
    "tk",
};

bool listed(const Token& t, const std::vector<std::string_view>& words) {
    for (std::string_view w : words)
        if (t.lowered == w) return true;
    return false;
}

bool isStop(const Token& t, const SmsPayeeRules& rules) {
    // A label ("Amount:") starts the next field.
    if (!t.lowered.empty() && t.lowered.back() == ':') return true;
    if (listed(t, rules.closers)) return true;
    for (std::string_view s : kStops) {
        if (t.lowered == s) return true;
        // A month name glued to its day ("Mar05").
        if (s.size() >= 3 && t.lowered.size() > s.size() &&
            t.lowered.compare(0, s.size(), s) == 0 &&
            t.lowered.find_first_not_of("0123456789", s.size()) == std::string::npos &&
            s.find_first_of("0123456789$") == std::string_view::npos)
            return true;
    }
    return false;
}

// Introducers in order of trust: labels first, then prepositions of a
// merchant, then of a counterpart. Several words are matched in turn.
struct Introducer {
    std::array<std::string_view, 3> words;
};
constexpr Introducer kIntroducers[] = {
    {{"merchant", "name:"}},
    {{"merchant:"}},
    {{"transaction", "with"}},
    {{"nombre", "del", "comercio:"}},
    {{"comercio:"}},
    {{"local:"}},
    {{"info:"}},
    {{"магазин:"}},
    {{"в", "магазине"}},
    {{"at"}},
    {{"presso"}},
    {{"bei"}},
    {{"chez"}},
    {{"tai"}},
    {{"tại"}},
    {{"pos"}},
    {{"в"}},
    {{"to", "vpa"}},
    {{"to"}},
    {{"from"}},
    {{"от"}},
    {{"ot"}},
    {{"em"}},
    {{"en"}},
};

// Whether the token is what the introducer's word stands for.
bool introducerWord(const Token& t, std::string_view w) {
    if (w == "<time>") return clockTime(t.lowered);
    if (w == "<card>") return maskedCard(t.lowered);
    if (w.size() > 1 && w.back() == ';') {
        if (w == "*;") return t.semicolon;
        return t.semicolon && t.lowered == w.substr(0, w.size() - 1);
    }
    std::string_view word = t.lowered;
    // "At:" introduces as "at" does.
    if (w.back() != ':' && !word.empty() && word.back() == ':') word.remove_suffix(1);
    return word == w;
}

// The tokens after an introducer that starts at token i, or 0 when none does.
std::size_t matchIntroducer(const std::vector<Token>& tokens, std::size_t i,
                            std::span<const std::string_view> words) {
    std::size_t k = 0;
    for (std::string_view w : words) {
        if (w.empty()) break;
        if (i + k >= tokens.size()) return 0;
        if (!introducerWord(tokens[i + k], w)) return 0;
        // An introducer inside a sentence that ended before its last word;
        // a token kind (a card, a time, a closing semicolon) may end one.
        const bool kind = w.front() == '<' || w.back() == ';';
        if (tokens[i + k].endsName && !kind) return 0;
        ++k;
    }
    return k;
}

// The name after the introducer's words, or nothing. After a token kind
// the figures and dropped words before the name may end sentences.
std::optional<std::string> nameAfter(const std::vector<Token>& tokens, std::size_t from,
                                     const SmsPayeeRules& rules, bool pastSentences) {
    std::size_t i = from;
    while (i < tokens.size() && (figureLike(tokens[i]) || listed(tokens[i], rules.dropped)) &&
           (pastSentences || !tokens[i].endsName))
        ++i;
    // An article before the name ("en el OXXO").
    while (i < tokens.size() &&
           (tokens[i].lowered == "el" || tokens[i].lowered == "la" || tokens[i].lowered == "the"))
        ++i;
    std::string name;
    int words = 0;
    for (; i < tokens.size() && words < 5; ++i) {
        const Token& t = tokens[i];
        if (t.text.empty() || isStop(t, rules)) break;
        if (listed(t, rules.dropped)) {
            if (t.endsName) break;
            continue;
        }
        if (figureLike(t)) {
            // The store's own number: signed, or inside the name.
            const bool signedNumber = storeNumber(t) && t.lowered.front() == '#';
            const bool inside = storeNumber(t) && !t.endsName && i + 1 < tokens.size() &&
                                !tokens[i + 1].text.empty() && !isStop(tokens[i + 1], rules) &&
                                !figureLike(tokens[i + 1]) && !listed(tokens[i + 1], rules.dropped);
            if (name.empty() || !(signedNumber || inside)) break;
        }
        name += t.text;
        ++words;
        if (t.endsName) break;
    }
    if (name.empty()) return std::nullopt;
    return name;
}

// Words that follow the name they introduce (Turkish: "MIGROS firmasindan").
constexpr std::string_view kAfterName[] = {"firmasindan", "firmasından", "isyerinden",
                                           "işyerinden",  "isyerinde",   "işyerinde"};

// Whether a marker of the words starts at token i.
bool markerAt(const std::vector<Token>& tokens, std::size_t i,
              const std::vector<std::string_view>& words) {
    for (std::size_t k = 0; k < words.size(); ++k)
        if (i + k >= tokens.size() || tokens[i + k].lowered != words[k]) return false;
    return !words.empty();
}

// The name before a word that follows it, or nothing.
std::optional<std::string> nameBefore(const std::vector<Token>& tokens,
                                      const SmsPayeeRules& rules) {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        bool marker = false;
        for (std::string_view w : kAfterName) marker = marker || tokens[i].lowered == w;
        for (const auto& words : rules.markersAfter) marker = marker || markerAt(tokens, i, words);
        if (!marker) continue;
        std::size_t from = i;
        while (from > 0 && i - from < 4) {
            const Token& t = tokens[from - 1];
            if (t.text.empty() || t.endsName || isStop(t, rules) || figureLike(t) ||
                listed(t, rules.dropped))
                break;
            --from;
        }
        std::string name;
        for (std::size_t k = from; k < i; ++k) name += tokens[k].text;
        if (!name.empty()) return name;
    }
    return std::nullopt;
}

}  // namespace

std::size_t wordPlace(std::string_view lowered, std::string_view word, std::size_t from) {
    if (word.empty()) return std::string_view::npos;
    for (std::size_t at = lowered.find(word, from); at != std::string_view::npos;
         at = lowered.find(word, at + 1))
        if (wordAt(lowered, at, word, false)) return at;
    return std::string_view::npos;
}

bool holdsWord(std::string_view lowered, std::string_view word) {
    return wordPlace(lowered, word) != std::string_view::npos;
}

std::optional<std::string> introducedPayee(std::string_view message) {
    return introducedPayee(message, SmsPayeeRules{});
}

std::optional<std::string> introducedPayee(std::string_view message, const SmsPayeeRules& rules) {
    const std::vector<Token> tokens = tokensOf(message);
    if (auto name = nameBefore(tokens, rules)) return name;
    for (const auto& words : rules.introducers) {
        const bool kind =
            !words.empty() && (words.front().front() == '<' || words.front().back() == ';');
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (std::size_t k = matchIntroducer(tokens, i, words))
                if (auto name = nameAfter(tokens, i + k, rules, kind)) return name;
    }
    for (const Introducer& in : kIntroducers)
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (std::size_t k = matchIntroducer(tokens, i, in.words))
                if (auto name = nameAfter(tokens, i + k, rules, false)) return name;
    return std::nullopt;
}

namespace {

struct CjkIntroducer {
    std::string_view start;
    std::array<std::string_view, 8> closers;  // none: a label, ended by a mark
};
constexpr CjkIntroducer kCjkIntroducers[] = {
    {"商户名称：", {}},
    {"商户名称:", {}},
    {"商户：", {}},
    {"商户:", {}},
    {"在", {"消费", "支付", "快捷", "刷卡", "购物", "付款", "扣款", "交易"}},
    {"向", {"转账", "转出", "付款", "支付", "汇款"}},
    {"于", {"支付", "消费", "付款", "扣款"}},
    {"来自", {"的转账", "的汇款", "转账", "汇款", "汇入"}},
    {"收到", {"的转账", "的汇款", "转账", "汇款"}},
};

// Marks that end a name.
constexpr std::string_view kCjkMarks[] = {"。", "，", "；", "、", "！", ",", ";", "!", "\n"};

// A name longer than this is a sentence, not a name.
constexpr std::size_t kCjkNameLimit = 90;

bool dateOrTimeByte(std::string_view s, std::size_t i, std::size_t& length) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') || c == ':' || c == '/' || c == '-' || c == '.' || c == ' ') {
        length = 1;
        return true;
    }
    for (std::string_view w : {"年", "月", "日", "时", "分", "：", "号"})
        if (s.compare(i, w.size(), w) == 0) {
            length = w.size();
            return true;
        }
    return false;
}

std::string cleanCjkName(std::string_view name) {
    // A date or time right after the introducer ("于03月08日14:22").
    std::size_t i = 0, length = 0;
    while (i < name.size() && dateOrTimeByte(name, i, length)) i += length;
    name.remove_prefix(i);
    for (std::string_view label : {"商户"})
        if (name.substr(0, label.size()) == label) name.remove_prefix(label.size());
    std::string out(name);
    for (std::string_view bracket :
         {"【", "】", "[", "]", "「", "」", "（", "）", "(", ")", "“", "”", "\""})
        for (std::size_t at = out.find(bracket); at != std::string::npos; at = out.find(bracket))
            out.erase(at, bracket.size());
    if (out.size() >= 3 && out.compare(out.size() - 3, 3, "的") == 0) out.erase(out.size() - 3);
    out = fnd::text::trimWhitespace(out);
    bool hasLetter = false;
    for (unsigned char c : out)
        hasLetter = hasLetter || (!(c >= '0' && c <= '9') && c != '.' && c != ',');
    return hasLetter ? out : std::string();
}

std::size_t firstMark(std::string_view text, std::size_t from) {
    std::size_t best = std::string_view::npos;
    for (std::string_view m : kCjkMarks) best = std::min(best, text.find(m, from));
    return best;
}

}  // namespace

namespace {

// The name between the start and the nearest closer before a mark (no
// closers: a label, ended by a mark or a blank), for each place of the
// start in turn; nothing when none gives a name.
template <typename Closers>
std::optional<std::string> cjkNameAfter(std::string_view message, std::string_view start,
                                        const Closers& closers) {
    const bool label = std::empty(closers) || std::begin(closers)->empty();
    for (std::size_t at = message.find(start); at != std::string_view::npos;
         at = message.find(start, at + start.size())) {
        const std::size_t from = at + start.size();
        const std::size_t mark = firstMark(message, from);
        std::size_t end = std::string_view::npos;
        if (label) {
            end = mark == std::string_view::npos ? message.size() : mark;
            // A label's name also ends at a blank after it.
            const std::size_t blank = message.find(' ', from);
            if (blank != std::string_view::npos && blank > from) end = std::min(end, blank);
        } else {
            for (std::string_view closer : closers) {
                if (closer.empty()) break;
                const std::size_t c = message.find(closer, from);
                if (c != std::string_view::npos && (mark == std::string_view::npos || c < mark))
                    end = std::min(end, c);
            }
        }
        if (end == std::string_view::npos || end <= from || end - from > kCjkNameLimit) continue;
        std::string name = cleanCjkName(message.substr(from, end - from));
        if (!name.empty()) return name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> chineseIntroducedPayee(std::string_view message) {
    return chineseIntroducedPayee(message, SmsPayeeRules{});
}

std::optional<std::string> chineseIntroducedPayee(std::string_view message,
                                                  const SmsPayeeRules& rules) {
    for (const CjkIntroducer& in : kCjkIntroducers)
        if (auto name = cjkNameAfter(message, in.start, in.closers)) return name;
    // The country's own places: after the card and time words, before the
    // word of the spending.
    for (const auto& words : rules.introducers)
        for (std::string_view start : words)
            if (auto name = cjkNameAfter(message, start, rules.closers)) return name;
    return std::nullopt;
}

std::optional<bool> incomeByWords(std::string_view message) {
    const std::string lowered = fnd::text::lowercase(message);
    const std::size_t income = firstWord(
        lowered, {"credited",   "received",    "deposited",      "refund",      "reversal",
                  "reversed",   "abono",       "depósito",       "deposito",    "reembolso",
                  "devolución", "devolucion",  "recibiste",      "recebido",    "recebida",
                  "recebeu",    "estorno",     "зачислен",       "поступлен",   "пополнен",
                  "возврат",    "zachislenie", "popolnenie",     "postuplenie", "iade",
                  "yatırıldı",  "yatirildi",   "accredito",      "accreditato", "ricevuto",
                  "rimborso",   "gutschrift",  "rückerstattung", "入账",        "收到",
                  "存入",       "转入",        "退款",           "收入"},
        true);
    const std::size_t expense = firstWord(
        lowered,
        {"debited",  "spent",   "purchase", "paid",   "charged",  "withdrawn", "withdrawal",
         "compra",   "pago",    "cargo",    "retiro", "consumo",  "débito",    "pagamento",
         "saque",    "покупка", "оплата",   "списан", "снятие",   "pokupka",   "oplata",
         "spisanie", "harcama", "ödeme",    "odeme",  "addebito", "prelievo",  "belastung",
         "zahlung",  "einkauf", "支出",     "消费",   "支付",     "转出",      "扣款"},
        true);
    if (income == std::string_view::npos && expense == std::string_view::npos) return std::nullopt;
    return income < expense;
}

}  // namespace smsmessagewords
