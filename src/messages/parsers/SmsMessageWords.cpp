#include "messages/parsers/SmsMessageWords.h"

#include <algorithm>
#include <array>
#include <vector>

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
    std::string text;     // as written, marks at its ends removed
    std::string lowered;  // lower-cased, marks at its ends removed
    bool endsName = false;  // a full stop, comma or semicolon followed it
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

// A date, a time, an amount or a masked number: not part of a name.
bool figureLike(const Token& t) {
    // A masked number ("XXXX", "***") is of marks and x only.
    if (!hasDigit(t.lowered))
        return !t.lowered.empty() && t.lowered.find_first_not_of("x*#-") == std::string::npos &&
               (t.lowered.find('*') != std::string::npos || t.lowered.find("xx") != std::string::npos);
    for (std::string_view sign : {"/", ":", "$", "€", "£", "₹", "₺", "₫", "¥", "*"})
        if (t.lowered.find(sign) != std::string::npos) return true;
    std::size_t digits = 0, letters = 0;
    for (unsigned char c : t.lowered) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c != '.' && c != ',' && c != '-')
            ++letters;
    }
    return letters == 0 || digits > letters;
}

// Currency codes and words that close a name.
constexpr std::string_view kStops[] = {
    "on", "for", "with", "using", "via", "ref", "ref.", "avl", "avbl", "available", "bal",
    "balance", "card", "date", "dated", "the", "your", "is", "was", "has", "if", "not", "call",
    "from", "to", "at", "in", "by", "and", "value", "amount", "txn", "transaction", "approved",
    "usd", "sgd", "inr", "rs", "rs.", "aed", "sar", "sr", "cad", "aud", "gbp", "eur", "mxn",
    "brl", "cop", "rub", "try", "tl", "vnd", "cny", "rmb", "chf", "amd", "lbp", "dop", "rd$",
    "r$", "mx$", "ca$", "s$", "euro", "euros", "dollar", "dollars", "rupees", "riyal",
    "riyals", "dirham", "dirhams", "pesos", "reais", "рублей", "руб", "lira",
    // Spanish and Portuguese
    "por", "con", "el", "monto", "fecha", "tarjeta", "saldo", "valor", "no", "na", "cartao",
    "cartão", "limite", "utilizado", "aprovada", "em", "en", "hora", "respuesta",
    // Russian
    "на", "по", "с", "баланс", "остаток", "доступно", "карта", "карты", "сумма",
    // Italian, German, Turkish
    "data", "ora", "carta", "am", "um", "betrag", "tarihinde", "tutarinda", "islem",
    // month names and days of the week that start a date
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec",
    "january", "february", "march", "april", "june", "july", "august", "september", "october",
    "november", "december", "mon", "tue", "wed", "thu", "fri", "sat", "sun", "today",
    "yesterday",
    // Vietnamese
    "luc", "lúc", "sd", "so", "số", "ngay", "ngày", "gd", "tk",
};

bool isStop(const Token& t) {
    // A label ("Amount:") starts the next field.
    if (!t.lowered.empty() && t.lowered.back() == ':') return true;
    for (std::string_view s : kStops) {
        if (t.lowered == s) return true;
        // A month name glued to its day ("Mar05").
        if (s.size() >= 3 && t.lowered.size() > s.size() && t.lowered.compare(0, s.size(), s) == 0 &&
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

// The tokens after an introducer that starts at token i, or 0 when none does.
std::size_t matchIntroducer(const std::vector<Token>& tokens, std::size_t i, const Introducer& in) {
    std::size_t k = 0;
    for (std::string_view w : in.words) {
        if (w.empty()) break;
        if (i + k >= tokens.size()) return 0;
        std::string_view word = tokens[i + k].lowered;
        // "At:" introduces as "at" does.
        if (w.back() != ':' && !word.empty() && word.back() == ':') word.remove_suffix(1);
        if (word != w) return 0;
        // An introducer inside a sentence that ended before its last word.
        if (tokens[i + k].endsName) return 0;
        ++k;
    }
    return k;
}

// The name after the introducer's words, or nothing.
std::optional<std::string> nameAfter(const std::vector<Token>& tokens, std::size_t from) {
    std::size_t i = from;
    while (i < tokens.size() && figureLike(tokens[i]) && !tokens[i].endsName) ++i;
    // An article before the name ("en el OXXO").
    while (i < tokens.size() && (tokens[i].lowered == "el" || tokens[i].lowered == "la" ||
                                 tokens[i].lowered == "the"))
        ++i;
    std::string name;
    int words = 0;
    for (; i < tokens.size() && words < 5; ++i) {
        const Token& t = tokens[i];
        if (t.text.empty() || isStop(t)) break;
        if (figureLike(t)) break;
        name += t.text;
        ++words;
        if (t.endsName) break;
    }
    if (name.empty()) return std::nullopt;
    return name;
}

// Words that follow the name they introduce (Turkish: "MIGROS firmasindan").
constexpr std::string_view kAfterName[] = {"firmasindan", "firmasından", "isyerinden",
                                           "işyerinden", "isyerinde", "işyerinde"};

// The name before a word that follows it, or nothing.
std::optional<std::string> nameBefore(const std::vector<Token>& tokens) {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        bool marker = false;
        for (std::string_view w : kAfterName) marker = marker || tokens[i].lowered == w;
        if (!marker) continue;
        std::size_t from = i;
        while (from > 0 && i - from < 4) {
            const Token& t = tokens[from - 1];
            if (t.text.empty() || t.endsName || isStop(t) || figureLike(t)) break;
            --from;
        }
        std::string name;
        for (std::size_t k = from; k < i; ++k) name += tokens[k].text;
        if (!name.empty()) return name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> introducedPayee(std::string_view message) {
    const std::vector<Token> tokens = tokensOf(message);
    if (auto name = nameBefore(tokens)) return name;
    for (const Introducer& in : kIntroducers)
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (std::size_t k = matchIntroducer(tokens, i, in))
                if (auto name = nameAfter(tokens, i + k)) return name;
    return std::nullopt;
}

namespace {

struct CjkIntroducer {
    std::string_view start;
    std::array<std::string_view, 8> closers;  // none: a label, ended by a mark
};
constexpr CjkIntroducer kCjkIntroducers[] = {
    {"商户名称：", {}}, {"商户名称:", {}}, {"商户：", {}}, {"商户:", {}},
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
    for (std::string_view bracket : {"【", "】", "[", "]", "「", "」", "（", "）", "(", ")", "“", "”", "\""})
        for (std::size_t at = out.find(bracket); at != std::string::npos; at = out.find(bracket))
            out.erase(at, bracket.size());
    if (out.size() >= 3 && out.compare(out.size() - 3, 3, "的") == 0) out.erase(out.size() - 3);
    out = fnd::text::trimWhitespace(out);
    bool hasLetter = false;
    for (unsigned char c : out) hasLetter = hasLetter || (!(c >= '0' && c <= '9') && c != '.' && c != ',');
    return hasLetter ? out : std::string();
}

std::size_t firstMark(std::string_view text, std::size_t from) {
    std::size_t best = std::string_view::npos;
    for (std::string_view m : kCjkMarks) best = std::min(best, text.find(m, from));
    return best;
}

}  // namespace

std::optional<std::string> chineseIntroducedPayee(std::string_view message) {
    for (const CjkIntroducer& in : kCjkIntroducers) {
        for (std::size_t at = message.find(in.start); at != std::string_view::npos;
             at = message.find(in.start, at + in.start.size())) {
            const std::size_t from = at + in.start.size();
            const std::size_t mark = firstMark(message, from);
            std::size_t end = std::string_view::npos;
            if (in.closers.front().empty()) {
                end = mark == std::string_view::npos ? message.size() : mark;
                // A label's name also ends at a blank after it.
                const std::size_t blank = message.find(' ', from);
                if (blank != std::string_view::npos && blank > from) end = std::min(end, blank);
            } else {
                for (std::string_view closer : in.closers) {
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
    }
    return std::nullopt;
}

std::optional<bool> incomeByWords(std::string_view message) {
    const std::string lowered = fnd::text::lowercase(message);
    const std::size_t income = firstWord(
        lowered,
        {"credited", "received", "deposited", "refund", "reversal", "reversed", "abono",
         "depósito", "deposito", "reembolso", "devolución", "devolucion", "recibiste",
         "recebido", "recebida", "recebeu", "estorno", "зачислен", "поступлен", "пополнен",
         "возврат", "zachislenie", "popolnenie", "postuplenie", "iade", "yatırıldı",
         "yatirildi", "accredito", "accreditato", "ricevuto", "rimborso", "gutschrift",
         "rückerstattung", "入账", "收到", "存入", "转入", "退款", "收入"},
        true);
    const std::size_t expense = firstWord(
        lowered,
        {"debited", "spent", "purchase", "paid", "charged", "withdrawn", "withdrawal", "compra",
         "pago", "cargo", "retiro", "consumo", "débito", "pagamento", "saque", "покупка",
         "оплата", "списан", "снятие", "pokupka", "oplata", "spisanie", "harcama", "ödeme",
         "odeme", "addebito", "prelievo", "belastung", "zahlung", "einkauf", "支出", "消费",
         "支付", "转出", "扣款"},
        true);
    if (income == std::string_view::npos && expense == std::string_view::npos) return std::nullopt;
    return income < expense;
}

}  // namespace smsmessagewords
