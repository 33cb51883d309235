#include "messages/SmsParsing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "foundation/DateHelper.h"
#include "messages/SmsRecordHints.h"
#include "messages/SmsText.h"
#include "messages/SmsWordSet.h"
#include "messages/SmsWords.h"
#include "platform/foundation/Text.h"
#include "storage/Currency.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"
#include "storage/RecordKind.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::Pattern;
using smstext::remove;

namespace {

const smstext::WordList& closingPhrases() {
    return SmsWords::list("closing", SmsWords::Order::LongestFirst);
}

// Whether a text may hold a time of the time patterns. Each of them needs a
// digit, then ":" or "h" (either case) and a digit 0-5, or two digits and
// "시", or a digit and "时". The digit before ":" or "h" may be any decimal
// digit (`\d`), so there a byte of a character outside ASCII counts as one;
// the others are ASCII. A text that fails this holds no match.
bool mayHoldClockTime(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto asciiDigit = [&](std::size_t i) { return byte(i) >= '0' && byte(i) <= '9'; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if ((c == ':' || c == 'h' || c == 'H') && (asciiDigit(i - 1) || byte(i - 1) >= 0x80) &&
            byte(i + 1) >= '0' && byte(i + 1) <= '5')
            return true;
    }
    for (std::string_view mark : {std::string_view("시"), std::string_view("时")})
        for (auto at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1))
            if (at > 0 && asciiDigit(at - 1)) return true;
    return false;
}

// The words the income test looks for (`incomeWord` names one, checked when
// compiling).
constexpr auto kIncomeWords = std::to_array<std::string_view>(
    {// messages that look like income but are spending
     "써니뱅크", "입금계좌", "위비모바일페이", "입금되었습니다", "카카오뱅크", "입금완료",
     "받으셨습니다", "신한은행", "계좌로", "결제 완료", "결제가 완료되었습니다", "캐시백",
     "내 캐시 잔액", "체크취소", "카드입금", "[KB]", "캐쉬백", "현금IC", "지방세입금",
     "지자체세입금", "취소나 반품 및 교환은", "다음 기회에", "토스머니", "입금", "출금", "세입금",
     "온통대전", "전주사랑상품권", "결제했습니다", "승인", "급여", "SOL알리미", "하나", "부산",
     "KDB",
     // income
     "카카오페이", "송금", "보낸", "도착했습니다", " 출취", " 받기완료 ", "원을 받으세요",
     "충전이 완료되었습니다", "월급여통장", "포인트 적립 캐시", "토스머니카드", "포인트", "적립",
     "]입      ", " Direct Deposit ", "deposit on ", "휴대폰결제가 완료되었습니다.",
     "OK캐쉬백Pro카드"});

consteval std::size_t incomeWord(std::string_view word) {
    return SmsWordSet<kIncomeWords.size()>::id(kIncomeWords, word);
}

// Removing marks in turn, in one pass where that gives the same text: on a
// text that searches on bytes, the words of several characters (the list
// holds them first) are cut in their order, then every mark of one
// character wherever it stands, since cutting whole characters never makes
// another one.
class MarkRemoval {
  public:
    MarkRemoval(const std::vector<std::string>& marks, std::vector<std::string> after) {
        bool single = false;
        for (const std::string& m : marks) {
            const bool one = fnd::text::length(m) == 1;
            usable_ = usable_ && fnd::text::searchesOnBytes(m) && !(single && !one);
            single = single || one;
            (one ? singles_ : words_).push_back(m);
        }
        for (std::string& m : after) {
            usable_ = usable_ && fnd::text::length(m) == 1 && fnd::text::searchesOnBytes(m);
            singles_.push_back(std::move(m));
        }
        for (const std::string& m : singles_) {
            const auto lead = static_cast<unsigned char>(m[0]);
            if (lead < 0x80) {
                asciiMark_[lead] = true;
            } else {
                lead_[lead] = true;
                wideSingles_.push_back(m);
            }
        }
    }

    // False (out untouched) when the one pass does not apply. The result
    // searches on bytes (pieces of such a text).
    bool removes(std::string_view text, std::string& out) const {
        if (!usable_ || !fnd::text::searchesOnBytes(text)) return false;
        out.assign(text);
        for (const std::string& w : words_) smstext::replaceBytesIn(out, w);
        // The marks of one character dropped in place, runs kept moved down.
        char* d = out.data();
        const auto* p = reinterpret_cast<const unsigned char*>(d);
        std::size_t kept = 0, run = 0;
        const std::size_t n = out.size();
        for (std::size_t i = 0; i < n;) {
            const unsigned char b = p[i];
            const std::size_t len = std::min<std::size_t>(
                b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4, n - i);
            const bool drop = b < 0x80 ? asciiMark_[b]
                                       : lead_[b] && std::find(wideSingles_.begin(), wideSingles_.end(),
                                                               std::string_view(d + i, len)) !=
                                                         wideSingles_.end();
            if (drop) {
                std::memmove(d + kept, d + run, i - run);
                kept += i - run;
                run = i + len;
            }
            i += len;
        }
        std::memmove(d + kept, d + run, n - run);
        out.resize(kept + n - run);
        return true;
    }

  private:
    std::vector<std::string> words_, singles_;
    // Marks of one byte, and the first bytes of the longer ones.
    std::array<bool, 256> asciiMark_{}, lead_{};
    std::vector<std::string> wideSingles_;
    bool usable_ = true;
};

// The hour of a time text, or nothing when it is not a time of day.
std::optional<int> hourOf(std::string_view text) {
    const int h = fnd::text::intValue(text);
    if (h < 0 || h > 23) return std::nullopt;
    return h;
}

}  // namespace

SmsParsing::SmsParsing() = default;

SmsParsing::SmsParsing(MessageBook& book) : book_(&book) {}

SmsParsing::~SmsParsing() = default;

void SmsParsing::parsing(const std::string& text, const std::string& findMacroName,
                         const std::string& findUserMacroName) {
    (void)findMacroName;
    (void)findUserMacroName;
    arrayMacro_ = book().builtInMacroNames();
    smsOrigine_ = removeLineChange(text);
    doTypeStr_ = (isInCome(text) ? mb::RecordKind::Income : mb::RecordKind::Expense).text();
}

void SmsParsing::parsingFoVi(const std::string& text, const std::string& str2,
                             const std::string& str3, const std::string& lang) {
    (void)str2;
    (void)str3;
    (void)lang;
    smsOrigine_ = removeLineChange(text);
}

// ---- filters


namespace {

// Whether one of the eight bytes is below 0x0E (line ends and backspace
// are) or is 0xC2 (the no-break space's first byte).
bool mayHoldBreak(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    const std::uint64_t x = w ^ (kOnes * 0xC2);
    return (((w - kOnes * 0x0E) & ~w) | ((x - kOnes) & ~x)) & kHigh;
}

// The place of the first line break, backspace or no-break space (its
// first byte) from `from`, or the text's size when there is none; eight
// bytes at a time where none of them can be one.
std::size_t nextBreak(std::string_view text, std::size_t from) {
    const std::size_t n = text.size();
    for (std::size_t i = from; i < n;) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, 8);
            if (!mayHoldBreak(w)) {
                i += 8;
                continue;
            }
        }
        for (const std::size_t end = std::min(n, i + 8); i < end; ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n' || c == '\b' ||
                (c == '\xC2' && i + 1 < n && text[i + 1] == '\xA0'))
                return i;
        }
    }
    return n;
}

std::size_t firstBreak(std::string_view text) {
    return nextBreak(text, 0);
}

}  // namespace

std::string SmsParsing::removeLineChange(std::string_view text) {
    // A parse asks twice for the same message (the first step, then the
    // country parser): the thread's last answer is kept.
    thread_local std::string lastText, lastResult;
    if (text.size() == lastText.size() && text == lastText) return lastResult;
    std::string t = lineBreaksAndEndsAway(text);
    lastText.assign(text);
    lastResult = t;
    return t;
}

std::string SmsParsing::lineBreaksAndEndsAway(std::string_view text) {
    // Most texts hold none of the breaks: then only trimming is left (it
    // mends bad bytes as replacing would; a bad byte never hides a break).
    // The byte test asked first keeps the text for the steps after, which
    // ask it too, and spares the trim its check of the bytes.
    if (firstBreak(text) == text.size()) {
        fnd::text::searchesOnBytes(text);
        return fnd::text::trimWhitespace(text);
    }
    std::string t = lineBreaksAsBlanks(text);
    fnd::text::trimWhitespaceIn(t);
    return t;
}

std::string SmsParsing::lineBreaksAsBlanks(std::string_view text) {
    const std::size_t first = firstBreak(text);
    if (first == text.size()) return std::string(text);
    std::string t(text);
    if (fnd::text::searchesOnBytes(text)) {
        // One pass in place from the first break: on bytes each replacement
        // below is a plain one, and none of them makes or breaks an
        // occurrence of a later one.
        char* d = t.data();
        const std::size_t n = t.size();
        std::size_t w = first;
        for (std::size_t r = first; r < n;) {
            const std::size_t next = nextBreak(text, r);
            std::memmove(d + w, d + r, next - r);
            w += next - r;
            if (next >= n) break;
            // "\r\n" and the no-break space are two bytes, the rest one.
            const bool pair = (d[next] == '\r' && next + 1 < n && d[next + 1] == '\n') ||
                              d[next] == '\xC2';
            r = next + (pair ? 2 : 1);
            d[w++] = ' ';
        }
        t.resize(w);
        // Pieces of a text that searches on bytes, and blanks.
        fnd::text::keepSearchingOnBytes(t);
        return t;
    }
    for (std::string_view brk : {"\r\n", "\n", "\r", "\u00A0", "\b"})
        t = smstext::replace(t, brk, " ");
    return t;
}

namespace {

// A text of printable ASCII, tab, line feed, form feed and Hangul syllables
// read on its bytes. There a pattern's `\d` is an ASCII digit and `\s` a
// space, tab, line feed or form feed, and an ASCII letter folds only to its
// other case, so a pattern's branch is a fixed run of byte tests; the
// branches are tried in the pattern's order at each character from the
// left, a search going on where a match ended, as the engine does.
class PlainBytes {
  public:
    explicit PlainBytes(std::string_view text)
        : b_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()) {}

    // Whether the text is of that kind.
    bool readable() const {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
        for (std::size_t i = 0; i < n_;) {
            // Eight bytes at a time while they are ASCII at or above the space.
            if (i + 8 <= n_) {
                std::uint64_t w;
                std::memcpy(&w, b_ + i, 8);
                if (!((w | ((w - kOnes * 0x20) & ~w)) & kHigh)) {
                    i += 8;
                    continue;
                }
            }
            const unsigned char c = b_[i];
            if (c >= 0x80) {
                if (!fnd::text::hangulSyllableAt(b_, i, n_)) return false;
                i += 3;
                continue;
            }
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\f') return false;
            ++i;
        }
        return true;
    }

    // Every match from the left, handed over as its place in the text.
    template <typename At, typename Each>
    void forEachMatch(At at, Each each) const {
        for (std::size_t i = 0; i < n_;) {
            if (const std::size_t e = at(i)) {
                each(i, e);
                i = e;
            } else {
                i += b_[i] < 0x80 ? 1 : 3;
            }
        }
    }

    // The first match's place, or nothing.
    template <typename At>
    std::optional<std::pair<std::size_t, std::size_t>> firstMatch(At at) const {
        for (std::size_t i = 0; i < n_; i += b_[i] < 0x80 ? 1 : 3)
            if (const std::size_t e = at(i)) return std::pair{i, e};
        return std::nullopt;
    }

  protected:
    bool is(std::size_t i, char c) const { return i < n_ && b_[i] == static_cast<unsigned char>(c); }
    bool in(std::size_t i, char lo, char hi) const {
        return i < n_ && b_[i] >= static_cast<unsigned char>(lo) &&
               b_[i] <= static_cast<unsigned char>(hi);
    }
    bool digit(std::size_t i) const { return in(i, '0', '9'); }
    bool blank(std::size_t i) const {
        return i < n_ && (b_[i] == ' ' || b_[i] == '\t' || b_[i] == '\n' || b_[i] == '\f');
    }
    bool word(std::size_t i, std::string_view w) const {
        return i + w.size() <= n_ && std::memcmp(b_ + i, w.data(), w.size()) == 0;
    }
    // How many ASCII digits "[0-9]{1,2}" takes at i (0 when none): the
    // patterns follow it with something other than a digit.
    std::size_t digits(std::size_t i) const { return !digit(i) ? 0 : digit(i + 1) ? 2 : 1; }

    const unsigned char* b_;
    std::size_t n_;
};

// The time patterns on such bytes, where "时" cannot occur. The branch
// "[0-2]{1}[0-9]{1}:[0-5]{1}[0-9]{1}…" never wins: the earlier
// "[0-2]\d:[0-5]\d…" matches wherever it does.
class ClockTimeBytes : public PlainBytes {
  public:
    using PlainBytes::PlainBytes;

    // Where a match of the strict time pattern starting at i ends, or 0.
    std::size_t strictAt(std::size_t i) const {
        if (b_[i] >= 0x80) {
            // (오전|오후)\s?[0-2]\d:[0-5]\d
            if (!word(i, "오전") && !word(i, "오후")) return 0;
            std::size_t k = i + 6;
            if (blank(k)) ++k;
            return hourMinute(k) ? k + 5 : 0;
        }
        // Every branch from a digit has ":" one or two places on, or "h",
        // "H" or "시" (lead byte EC) two places on.
        if (!digit(i) || !(is(i + 1, ':') || is(i + 2, ':') || is(i + 2, 'h') || is(i + 2, 'H') ||
                           (i + 2 < n_ && b_[i + 2] == 0xEC)))
            return 0;
        // [0-2]\d:[0-5]\d:[0-5]\d(\.[0-9]\d)?(\s(PM|AM))?(\sEDT)?
        if (hourMinute(i) && is(i + 5, ':') && in(i + 6, '0', '5') && digit(i + 7)) {
            std::size_t e = i + 8;
            if (is(e, '.') && digit(e + 1) && digit(e + 2)) e += 3;
            if (blank(e) && meridiem(e + 1)) e += 3;
            if (blank(e) && caseless(e + 1, "edt")) e += 4;
            return e;
        }
        // [0-2]\d:[0-5]\d((\s)?(PM|AM)\s)?
        if (hourMinute(i)) return meridiemAfter(i + 5);
        // [0-9][0-9]시(\s)?[0-9][0-9]분
        if (digit(i + 1) && word(i + 2, "시")) {
            std::size_t k = i + 5;
            if (blank(k)) ++k;
            if (digit(k) && digit(k + 1) && word(k + 2, "분")) return k + 5;
        }
        // ([0-1]{1})?\d:[0-5]\d(\s)?(PM|AM)
        if (in(i, '0', '1'))
            if (const std::size_t e = minuteMeridiem(i + 1)) return e;
        if (const std::size_t e = minuteMeridiem(i)) return e;
        // [0-2]\dh[0-5]\d
        if (in(i, '0', '2') && digit(i + 1) && (is(i + 2, 'h') || is(i + 2, 'H')) &&
            in(i + 3, '0', '5') && digit(i + 4))
            return i + 5;
        // [0-9]{1}:[0-5]{1}[0-9]{1}(\s)
        if (is(i + 1, ':') && in(i + 2, '0', '5') && digit(i + 3) && blank(i + 4)) return i + 5;
        return 0;
    }

    // The same for the loose pattern (\s[0-9]|[0-2][0-9]):[0-5]\d((\s)?(PM|AM)\s)?
    std::size_t looseAt(std::size_t i) const {
        if (!(is(i + 2, ':') && (blank(i) || in(i, '0', '2')) && digit(i + 1) &&
              in(i + 3, '0', '5') && digit(i + 4)))
            return 0;
        return meridiemAfter(i + 5);
    }

  private:
    // Letters of `lower` in either case.
    bool caseless(std::size_t i, std::string_view lower) const {
        if (i + lower.size() > n_) return false;
        for (std::size_t k = 0; k < lower.size(); ++k)
            if ((b_[i + k] | 0x20) != static_cast<unsigned char>(lower[k])) return false;
        return true;
    }
    bool meridiem(std::size_t i) const { return caseless(i, "am") || caseless(i, "pm"); }
    // [0-2]\d:[0-5]\d
    bool hourMinute(std::size_t i) const {
        return in(i, '0', '2') && digit(i + 1) && is(i + 2, ':') && in(i + 3, '0', '5') &&
               digit(i + 4);
    }
    // The end after ((\s)?(PM|AM)\s)? from e.
    std::size_t meridiemAfter(std::size_t e) const {
        if (blank(e) && meridiem(e + 1) && blank(e + 3)) return e + 4;
        if (meridiem(e) && blank(e + 2)) return e + 3;
        return e;
    }
    // \d:[0-5]\d(\s)?(PM|AM) from i.
    std::size_t minuteMeridiem(std::size_t i) const {
        if (!(digit(i) && is(i + 1, ':') && in(i + 2, '0', '5') && digit(i + 3))) return 0;
        if (blank(i + 4) && meridiem(i + 5)) return i + 7;
        return meridiem(i + 4) ? i + 6 : 0;
    }

};

// The instalment patterns on such bytes.
class InstalmentBytes : public PlainBytes {
  public:
    using PlainBytes::PlainBytes;

    // Where a match of SmsParsing::kInstalmentPattern starting at i ends, or 0.
    std::size_t monthsAt(std::size_t i) const {
        // \s([0-9]{1,2}개월)\s?할부
        if (blank(i))
            if (const std::size_t d = digits(i + 1); d && word(i + 1 + d, "개월")) {
                std::size_t k = i + 1 + d + 6;
                if (blank(k)) ++k;
                if (word(k, "할부")) return k + 6;
            }
        // (할부\s?\/?\s?)?([0-9]{1,2}개월|\([0-9]{1,2}개월\)): each optional
        // part taken where it can be (what follows starts with neither a
        // blank nor "/"), then without the group.
        if (word(i, "할부")) {
            std::size_t k = i + 6;
            if (blank(k)) ++k;
            if (is(k, '/')) ++k;
            if (blank(k)) ++k;
            if (const std::size_t e = monthsOnly(k)) return e;
        }
        if (const std::size_t e = monthsOnly(i)) return e;
        // 할부\([0-9]{1,2}\)
        if (word(i, "할부") && is(i + 6, '('))
            if (const std::size_t d = digits(i + 7); d && is(i + 7 + d, ')')) return i + 8 + d;
        return 0;
    }

    // The same for SmsParsing::kMonthMarkPattern: \([0-9]{1,2}월\)
    std::size_t monthMarkAt(std::size_t i) const {
        if (!is(i, '(')) return 0;
        const std::size_t d = digits(i + 1);
        return d && word(i + 1 + d, "월") && is(i + 4 + d, ')') ? i + 5 + d : 0;
    }

  private:
    // [0-9]{1,2}개월|\([0-9]{1,2}개월\)
    std::size_t monthsOnly(std::size_t i) const {
        if (const std::size_t d = digits(i); d && word(i + d, "개월")) return i + d + 6;
        if (is(i, '('))
            if (const std::size_t d = digits(i + 1); d && word(i + 1 + d, "개월") && is(i + 7 + d, ')'))
                return i + 8 + d;
        return 0;
    }
};

// UTF-16 length of a text of ASCII and Hangul syllables.
std::size_t unitsOf(std::string_view t) {
    return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The time texts of a text the reader can read, in the text's order.
std::vector<std::string_view> timesOnBytes(const ClockTimeBytes& bytes, std::string_view text) {
    std::vector<std::string_view> out;
    bytes.forEachMatch([&](std::size_t i) { return bytes.strictAt(i); },
                       [&](std::size_t from, std::size_t to) {
                           out.push_back(text.substr(from, to - from));
                       });
    if (!out.empty()) return out;
    // The loose form's texts trimmed of tabs and spaces (the blanks trimming
    // takes in such a text).
    bytes.forEachMatch([&](std::size_t i) { return bytes.looseAt(i); },
                       [&](std::size_t from, std::size_t to) {
                           std::string_view m = text.substr(from, to - from);
                           m.remove_prefix(std::min(m.find_first_not_of(" \t"), m.size()));
                           m.remove_suffix(m.size() - (m.find_last_not_of(" \t") + 1));
                           out.push_back(m);
                       });
    return out;
}

}  // namespace

std::optional<std::vector<std::string_view>> SmsParsing::clockTimesOnBytes(std::string_view text) {
    const ClockTimeBytes bytes(text);
    if (!bytes.readable()) return std::nullopt;
    return timesOnBytes(bytes, text);
}

namespace {

// The word operations reading a time text: on bytes for a text of ASCII
// and Hangul syllables (where they answer as the text layer's), else the
// text layer's.
struct TimeTextOps {
    bool onBytes;

    bool has(std::string_view t, std::string_view w) const {
        return onBytes ? t.find(w) != std::string_view::npos : contains(t, w);
    }
    bool hasAny(std::string_view t, std::initializer_list<std::string_view> ws) const {
        return onBytes ? std::any_of(ws.begin(), ws.end(), [&](std::string_view w) { return has(t, w); })
                       : containsAny(t, ws);
    }
    std::string without(std::string_view t, std::initializer_list<std::string_view> ws) const {
        if (!onBytes) return smstext::removeWords(std::string(t), ws);
        std::string out(t);
        for (std::string_view w : ws) smstext::replaceBytesIn(out, w);
        return out;
    }
    // The first two pieces between separators (the second empty when the
    // separator does not occur).
    std::pair<std::string, std::string> firstTwo(std::string_view t, std::string_view sep) const {
        if (!onBytes) {
            auto parts = fnd::text::componentsSeparatedBy(t, sep);
            return {parts[0], parts.size() > 1 ? parts[1] : std::string()};
        }
        const std::size_t a = t.find(sep);
        if (a == std::string_view::npos) return {std::string(t), std::string()};
        const std::size_t from = a + sep.size();
        const std::size_t b = t.find(sep, from);
        return {std::string(t.substr(0, a)),
                std::string(t.substr(from, b == std::string_view::npos ? b : b - from))};
    }
    std::string trimmed(std::string_view t) const {
        if (!onBytes) return fnd::text::trimWhitespace(t);
        const std::size_t from = t.find_first_not_of(" \t");
        if (from == std::string_view::npos) return std::string();
        return std::string(t.substr(from, t.find_last_not_of(" \t") + 1 - from));
    }
};

// The time texts the patterns find, longest first (the loose form's,
// trimmed, when the strict one finds none).
std::vector<std::string> timesByPattern(std::string_view work, bool meridiem) {
    static const Pattern kTimes(SmsParsing::kClockTimePattern);
    // The same for a text without "AM" or "PM": the branch that needs one
    // and the optional "AM"/"PM" parts, which then match nothing, left out.
    // That branch begins with any decimal digit, so every character beyond
    // ASCII was a place to try the whole pattern at.
    static const Pattern kTimesWithoutMeridiem(
        R"re([0-2]\d:[0-5]\d:[0-5]\d(\.[0-9]\d)?(\sEDT)?|(오전|오후)\s?[0-2]\d:[0-5]\d|[0-2]\d:[0-5]\d|[0-9][0-9]시(\s)?[0-9][0-9]분|[0-2]\dh[0-5]\d|[0-2]{1}[0-9]{1}:[0-5]{1}[0-9]{1}(\s)?|[0-9]{1}:[0-5]{1}[0-9]{1}(\s)|([0-2])?[0-9]时(\s)?([0-5])?[0-9]分(向)?)re");
    static const Pattern kLooseTimes(SmsParsing::kLooseClockTimePattern);
    static const Pattern kLooseTimesWithoutMeridiem(R"re((\s[0-9]|[0-2][0-9]):[0-5]\d)re");
    std::vector<std::string> found;
    if (mayHoldClockTime(work)) {
        found = smstext::allMatches(work, meridiem ? kTimes : kTimesWithoutMeridiem);
        if (found.empty())
            for (const std::string& m :
                 smstext::allMatches(work, meridiem ? kLooseTimes : kLooseTimesWithoutMeridiem))
                found.push_back(fnd::text::trimWhitespace(m));
    }
    return smstext::longestFirst(std::move(found));
}

}  // namespace

std::string SmsParsing::timerFilter(std::string_view text) {
    std::string work(text);
    const TimeTextOps ops{ClockTimeBytes(work).readable()};
    // No character but "m" and "M" folds to "m": without either byte the
    // text holds no "AM" or "PM" in any case.
    const bool meridiem =
        work.find('m') != std::string::npos || work.find('M') != std::string::npos;
    if (meridiem && ops.hasAny(work, {"AM", "PM"})) work += " ";

    // The found texts longest first, as views of `kept` (the working text
    // changes as they are cut out).
    std::string kept;
    std::vector<std::string_view> found;
    std::vector<std::string> byPattern;
    if (ops.onBytes) {
        found = timesOnBytes(ClockTimeBytes(work), work);
        if (found.size() > 1)
            std::stable_sort(found.begin(), found.end(), [](std::string_view a, std::string_view b) {
                return unitsOf(a) > unitsOf(b);
            });
        for (std::string_view f : found) kept += f;
        std::size_t at = 0;
        for (std::string_view& f : found) {
            f = std::string_view(kept).substr(at, f.size());
            at += f.size();
        }
    } else {
        byPattern = timesByPattern(work, meridiem);
        found.assign(byPattern.begin(), byPattern.end());
    }

    // Writes hours and minutes when the hour is a time of day; a 12 o'clock
    // hour before noon is 0, one after noon stays 12.
    bool timeRead = false;
    auto setTime = [this, &timeRead](std::string_view hourText, std::string_view minutes, int half) {
        auto h = hourOf(hourText);
        if (!h) return;
        if (half > 0 && *h < 12) *h += 12;
        if (half < 0 && *h == 12) *h = 0;
        timeStampStr_ = std::to_string(*h);
        timeStampStr_ += ':';
        timeStampStr_ += minutes;
        timeRead = true;
    };
    // Without a time of day in the message, the clock's (asked only then: a
    // calendar's fields cost more than the rest of this step's own work).
    auto clockTimeUnlessRead = [this, &timeRead] {
        if (timeRead) return;
        const fnd::DateComponents c = DateHelper::sharedCalendar().components(fnd::Date::now());
        timeStampStr_ =
            std::to_string(c.hour.value_or(0)) + ":" + std::to_string(c.minute.value_or(0));
    };

    if (!found.empty()) {
        if (ops.onBytes) {
            // Pieces of a text that searches on bytes.
            for (std::string_view candidate : found) smstext::replaceBytesIn(work, candidate);
            fnd::text::keepSearchingOnBytes(work);
        } else {
            for (std::string_view candidate : found) smstext::removeIn(work, candidate);
        }
        const std::string_view first = found.front();
        // "AM" and "PM" need an "m" or "M" in the text.
        if (meridiem && ops.hasAny(first, {" PM", " pm"})) {
            const auto [hour, minutes] = ops.firstTwo(ops.without(first, {" PM"}), ":");
            setTime(hour, minutes, 1);
        } else if (ops.has(first, ":")) {
            auto [hour, minutes] = ops.firstTwo(first, ":");
            int half = meridiem && ops.hasAny(first, {" AM", " am"}) ? -1 : 0;
            // A time written after the words for morning or afternoon.
            const bool afternoon = ops.has(hour, "오후"), morning = ops.has(hour, "오전");
            if (afternoon) half = 1;
            if (morning) half = -1;
            hour = ops.trimmed(afternoon || morning ? ops.without(hour, {"오후", "오전"}) : hour);
            setTime(hour, minutes, half);
        } else if (ops.has(first, "시")) {
            const auto [hour, minutes] = ops.firstTwo(first, "시");
            setTime(hour, ops.without(minutes, {" ", "분"}), 0);
        } else if (ops.has(first, "h")) {
            const auto [hour, minutes] = ops.firstTwo(first, "h");
            setTime(hour, minutes, 0);
        } else if (ops.has(first, "时")) {
            const auto [hour, minutes] = ops.firstTwo(first, "时");
            setTime(hour, ops.without(minutes, {" ", "分向"}), 0);
        }
        clockTimeUnlessRead();
        return work;
    }

    static const Pattern kDottedTime(R"re(\d{2}.\d{2}.\d{2}\s([0-2])?[0-9]\.([0-5])?[0-9])re");
    static const Pattern kDottedDate(R"re(\d{2}.\d{2}.\d{2}\s)re");
    if (auto m = smstext::firstMatch(work, kDottedTime)) {
        const std::string time = filterPastStr(kDottedDate, *m);
        smstext::removeIn(work, time);
        const fnd::Range dot = fnd::text::rangeOf(time, ".");
        if (dot.found())
            setTime(fnd::text::substringTo(time, dot.location),
                    fnd::text::substringFrom(time, dot.location + 1), 0);
    }
    clockTimeUnlessRead();
    return work;
}

std::optional<std::string_view> SmsParsing::instalmentOnBytes(std::string_view text, bool monthMark) {
    const InstalmentBytes bytes(text);
    if (!bytes.readable()) return std::nullopt;
    const auto found =
        monthMark ? bytes.firstMatch([&](std::size_t i) { return bytes.monthMarkAt(i); })
                  : bytes.firstMatch([&](std::size_t i) { return bytes.monthsAt(i); });
    return found ? text.substr(found->first, found->second - found->first) : std::string_view();
}

std::optional<std::string> SmsParsing::instalmentText(std::string_view text, bool monthMark) {
    static const Pattern kMonths(kInstalmentPattern);
    static const Pattern kMonthMark(kMonthMarkPattern);
    // Every match holds "개월" or "할부", or with the mark "월)", as bytes
    // (repairing ill-formed bytes never makes them).
    if (monthMark ? text.find("월)") == std::string_view::npos
                  : text.find("개월") == std::string_view::npos &&
                        text.find("할부") == std::string_view::npos)
        return std::nullopt;
    if (const auto read = instalmentOnBytes(text, monthMark)) {
        if (read->empty()) return std::nullopt;
        return std::string(*read);
    }
    return smstext::firstMatch(text, monthMark ? kMonthMark : kMonths);
}

std::string SmsParsing::installmentFilter(std::string_view text) {
    if (containsAll(text, {"제주은행", "급여"})) return std::string(text);
    installment_ = "0";
    auto m = instalmentText(text, false);
    if (!m) {
        if (!mb::RecordKind::of(doTypeStr_).isExpense()) return std::string(text);
        m = instalmentText(text, true);
        if (!m) return std::string(text);
    }
    std::string result = remove(text, *m);
    // The first one or two ASCII digits ("[0-9]{1,2}"): an ASCII byte is
    // always a character of its own, even among ill-formed bytes.
    const std::size_t at = m->find_first_of("0123456789");
    if (at != std::string::npos) {
        const bool two = at + 1 < m->size() && (*m)[at + 1] >= '0' && (*m)[at + 1] <= '9';
        installment_ = std::to_string(fnd::text::intValue(std::string_view(*m).substr(at, two ? 2 : 1)));
    }
    return result;
}

std::string SmsParsing::lastWordsFilter(std::string_view text) const {
    return smstext::removeWords(std::string(text), closingPhrases());
}

namespace {

// The parentheses step below for a text that searches on bytes: there each
// search is a byte search and a parenthesis is its own byte.
std::string parenthesesOnBytes(std::string t) {
    smstext::replaceBytesIn(t, "（", "(");
    smstext::replaceBytesIn(t, "）", ")");
    smstext::replaceBytesIn(t, "()");
    if (t.find(')') == std::string::npos) smstext::replaceBytesIn(t, "(");
    if (t.find('(') == std::string::npos) smstext::replaceBytesIn(t, ")");
    if (t.starts_with(')')) t.erase(0, 1);
    if (t.starts_with('(') && t.find(')') == t.size() - 1) {
        smstext::replaceBytesIn(t, "(");
        smstext::replaceBytesIn(t, ")");
    }
    // The length is counted last: it reads every character.
    if (!t.starts_with("(주)") && t.starts_with('(') && t.ends_with(')') &&
        fnd::text::length(t) > 4)
        t = t.substr(1, t.size() - 2);
    fnd::text::keepSearchingOnBytes(t);  // pieces of such a text
    return t;
}

}  // namespace

std::string SmsParsing::ectSpeciallCharFilter(std::string_view text) const {
    static const smstext::WordList kMarks(
        smstext::longestFirst({"*",  "▶",  ":", "!",  ".",   ",", "\u00A0", "<",  ">", "-", "_",
                               "\\", "￦", "/", "\"", "( (", "[", "]",      "|",  "※", "@", "★",
                               "♣",  "°",  "“", "”",  "■",   "☞", "。",     "，", "®", "◆", "→"}));
    static const MarkRemoval kRemoval(kMarks.words(), {"【", "】"});
    std::string t;
    if (kRemoval.removes(text, t)) return parenthesesOnBytes(std::move(t));
    t = smstext::removeWords(std::string(text), kMarks);
    t = smstext::removeWords(t, {"【", "】"});
    t = smstext::replace(t, "（", "(");
    t = smstext::replace(t, "）", ")");
    smstext::removeIn(t, "()");
    if (!contains(t, ")")) smstext::removeIn(t, "(");
    if (!contains(t, "(")) smstext::removeIn(t, ")");
    // In a text that searches on bytes a parenthesis is its byte (no mark
    // can join it), and its UTF-16 place is the last one when its byte is.
    const bool bytes = fnd::text::searchesOnBytes(t);
    if (bytes ? t.starts_with(')') : fnd::text::rangeOf(t, ")").location == 0) t.erase(0, 1);
    if (bytes ? t.starts_with('(') && t.find(')') == t.size() - 1 : [&] {
            const std::size_t len = fnd::text::length(t);
            return fnd::text::rangeOf(t, "(").location == 0 && len > 0 &&
                   fnd::text::rangeOf(t, ")").location == len - 1;
        }())
        t = smstext::removeWords(t, {"(", ")"});
    // The length is counted last: it reads every character.
    if (!fnd::text::hasPrefix(t, "(주)") && fnd::text::hasPrefix(t, "(") &&
        fnd::text::hasSuffix(t, ")") && fnd::text::length(t) > 4)
        t = t.substr(1, t.size() - 2);
    return t;
}

namespace {

// The text without its blanks when it is made of printable ASCII, tab,
// line feed, form feed, carriage return and Hangul syllables only: there
// the pattern's white space is exactly tab, line feed, form feed, carriage
// return and space (no other character of such a text is white space, and
// the result is valid UTF-8 with nothing left to trim). Nothing for any
// other text.
std::optional<std::string> withoutBlanksOnBytes(std::string_view text) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0, n = text.size(); i < n;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
                ++i;
                continue;
            }
            if (c < 0x20 || c == 0x7F) return std::nullopt;
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0xEA || c > 0xED || i + 2 >= n || (b[i + 1] & 0xC0) != 0x80 ||
            (b[i + 2] & 0xC0) != 0x80)
            return std::nullopt;
        const char32_t cp = ((c & 0x0Fu) << 12) | ((b[i + 1] & 0x3Fu) << 6) | (b[i + 2] & 0x3Fu);
        if (cp < 0xAC00 || cp > 0xD7A3) return std::nullopt;
        out.append(text.substr(i, 3));
        i += 3;
    }
    return out;
}

}  // namespace

std::string SmsParsing::emptyStringFilter(std::string_view text) const {
    if (auto out = withoutBlanksOnBytes(text)) {
        fnd::text::keepSearchingOnBytes(*out);  // ASCII and Hangul syllables
        return std::move(*out);
    }
    static const Pattern kSpace(R"re(\s)re");
    return fnd::text::trimWhitespace(smstext::removeMatches(text, kSpace));
}

std::string SmsParsing::filterUrl(std::string_view text) const {
    static constexpr std::string_view kWords[] = {"WWW.", "www.", ".COM", ".com",
                                                  ".DE",  ".NET", ".net", ".ae"};
    std::string t(text);
    if (fnd::text::searchesOnBytes(text)) {
        // On bytes each removal is the plain one; every word holds a ".".
        if (t.find('.') != std::string::npos) {
            for (std::string_view w : kWords) smstext::replaceBytesIn(t, w);
            fnd::text::keepSearchingOnBytes(t);  // pieces of such a text
        }
    } else {
        for (std::string_view w : kWords) t = smstext::remove(t, w);
    }
    static const Pattern kAddress(R"re((https|http):\/\/([a-z0-9-]+\.)+[a-z0-9]{2,4}.*$)re");
    smstext::cutFirstMatchIn(t, kAddress);
    return t;
}

std::string SmsParsing::filterPastStr(const Pattern& pattern, std::string_view text) const {
    return smstext::cutFirstMatch(text, pattern);
}

std::string SmsParsing::removeAllFilter(const Pattern& pattern, std::string_view text) const {
    return smstext::cutAllMatchTexts(text, pattern);
}


std::string SmsParsing::removeWordNotNecessary(std::string_view text) {
    // The web-sender markers in the order they are removed, made once: six
    // for each way of writing "web", all starting with "[" and it.
    static constexpr const char* kWebs[] = {"Web", "WEB", "web"};
    static const smstext::WordList kWebMarkers([] {
        std::vector<std::string> words;
        for (const char* web : kWebs) {
            const std::string tight = std::string("[") + web + "발신]";
            const std::string spaced = std::string("[") + web + " 발신]";
            for (const std::string& w : {tight + "\n", tight + " ", tight, spaced + "\n",
                                         spaced + " ", spaced})
                words.push_back(w);
        }
        return words;
    }());
    std::string t;
    if (fnd::text::searchesOnBytes(text)) {
        // On bytes each removal is the plain one, made here in place; every
        // marker ends in "발신]", so a text without it holds none.
        // A way of writing whose "[" and word the text lacks (at its turn)
        // has none of its markers there.
        t.assign(text);
        if (text.find("발신]") != std::string_view::npos) {
            const auto& words = kWebMarkers.words();
            for (std::size_t k = 0; k < std::size(kWebs); ++k) {
                if (t.find(std::string_view(words[6 * k]).substr(0, 4)) == std::string::npos)
                    continue;
                for (std::size_t i = 6 * k; i < 6 * k + 6; ++i) smstext::replaceBytesIn(t, words[i]);
            }
            fnd::text::keepSearchingOnBytes(t);  // pieces of such a text
        }
        if (t.find("토스카드") == std::string::npos) return t;
    } else {
        t = smstext::removeWords(std::string(text), kWebMarkers);
    }
    if (contains(t, "토스카드")) {
        t = smstext::replace(t, "토스카드 결제", "토스");
        t = smstext::replace(t, "토스카드", "토스");
        t = remove(t, "토스머니");
    }
    return t;
}

void SmsParsing::checkDpDate() {
    if (!dpDate_) dpDate_ = pastDate_;
}

bool SmsParsing::isInCome(std::string_view t) const {
    using Words = SmsWordSet<kIncomeWords.size()>;
    static const Words set(kIncomeWords);
    // Each rule's words as one mask, tested at once.
    auto words = [](std::initializer_list<std::string_view> w) consteval {
        return Words::mask(kIncomeWords, w);
    };
    const auto in = set.in(t);
    const bool expense =
        in.all(words({"써니뱅크", "입금계좌"})) || in.all(words({"위비모바일페이", "입금되었습니다"})) ||
        in.all(words({"카카오뱅크", "입금완료", "받으셨습니다"})) ||
        in.all(words({"신한은행", "계좌로", "입금완료"})) ||
        in.all(words({"결제 완료", "결제가 완료되었습니다", "캐시백", "내 캐시 잔액"})) ||
        in.all(words({"체크취소", "카드입금"})) || in.all(words({"[KB]", "캐쉬백", "현금IC"})) ||
        in.any(words({"지방세입금", "지자체세입금", "취소나 반품 및 교환은"})) ||
        in.all(words({"캐시백", "다음 기회에"})) ||
        (in.all(words({"토스머니", "캐시백"})) && !in.has(incomeWord("입금"))) ||
        in.all(words({"출금", "세입금"})) || in.all(words({"온통대전", "캐시백"})) ||
        (in.all(words({"전주사랑상품권", "캐시백"})) && in.any(words({"결제했습니다", "승인"}))) ||
        (in.all(words({"출금", "급여"})) && in.any(words({"SOL알리미", "하나", "부산", "KDB"})));
    if (expense) return false;
    if (in.all(words({"카카오페이", "송금", "보낸", "도착했습니다"}))) return true;
    // On bytes a text without "캐시백" or "캐쉬백" holds neither word form
    // the cash-back test looks for.
    auto cashBack = [&](std::string_view word, std::size_t stem) {
        return (!in.onBytes() || in.has(stem)) && mentionsCashBack(t, word);
    };
    if (!in.any(words({"입금", " 출취", " 받기완료 ", "원을 받으세요", "충전이 완료되었습니다"})) &&
        !cashBack("캐시백 ", incomeWord("캐시백")) && !cashBack("캐쉬백", incomeWord("캐쉬백"))) {
        const bool salary = in.has(incomeWord("급여")) && !in.has(incomeWord("월급여통장"));
        const bool exception =
            in.all(words({"포인트 적립 캐시", "월급여통장"})) ||
            in.all(words({"토스머니카드", "포인트", "적립"})) ||
            in.any(words({"]입      ", " Direct Deposit ", "deposit on "}));
        if (!salary && !exception) return false;
    }
    return !in.any(words({"휴대폰결제가 완료되었습니다.", "OK캐쉬백Pro카드"}));
}

bool SmsParsing::mentionsCashBack(std::string_view text, std::string_view word) {
    // Most texts do not hold the word: then the figures need no reading.
    if (text.find(word) == std::string_view::npos) return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The first figure written with 원 after it.
    size_t firstAmount = std::string_view::npos;
    for (size_t i = 0; i < text.size() && firstAmount == std::string_view::npos; ++i) {
        if (!isDigit(text[i]) || (i > 0 && (isDigit(text[i - 1]) || text[i - 1] == ','))) continue;
        size_t j = i;
        while (j < text.size() && (isDigit(text[j]) || text[j] == ',')) ++j;
        if (j < text.size() && text[j] == ' ') ++j;
        if (text.substr(j, 3) == "원") firstAmount = i;
    }
    for (size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + word.size())) {
        size_t after = at + word.size();
        if (after < text.size() && text[after] == ' ') ++after;
        if (at < firstAmount || (after < text.size() && isDigit(text[after]))) return true;
    }
    return false;
}

bool SmsParsing::isSmsTailAssetName(std::string_view text) {
    return text == "기업" || text == "KB스타알림" || text == "씨티 카드";
}

// ---- result, category guess and duplicate check

SmsParseResult SmsParsing::result() const {
    SmsParseResult out;
    out.amount = fnd::text::doubleValue(moneyMainStr_);
    out.kind = doTypeStr_.empty() ? mb::RecordKind::Expense : mb::RecordKind::of(doTypeStr_);
    out.date = dpDate_;
    out.time = SmsParseResult::clockTimeOf(timeStampStr_);
    out.payee = mainContentStr_;
    out.instalment = fnd::text::intValue(installment_);
    if (currency_) out.currencyIso = currency_->iso();
    out.message = smsOrigine_;
    out.guessesCategory = guessesCategory_;
    out.categoryText = categoryText_;
    return out;
}

void SmsParsing::noteCategoryGuess(std::string secondFindTargetStr) {
    guessesCategory_ = true;
    categoryText_ = std::move(secondFindTargetStr);
}

