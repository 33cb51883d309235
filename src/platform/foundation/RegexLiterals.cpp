#include "platform/foundation/RegexLiterals.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <optional>

namespace fnd::detail {
namespace {

// A text holds at least one of `any`; `known` false: nothing is promised.
struct Need {
    bool known = false;
    std::vector<std::u32string> any;

    std::size_t shortest() const {
        std::size_t n = SIZE_MAX;
        for (const auto& s : any) n = std::min(n, s.size());
        return n;
    }
    // The more selective of two promises: longer texts, then fewer of them.
    bool betterThan(const Need& other) const {
        if (!other.known) return known;
        if (!known) return false;
        if (shortest() != other.shortest()) return shortest() > other.shortest();
        return any.size() < other.any.size();
    }
};

bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads ICU pattern syntax far enough to find required literals. Anything
// it does not follow with certainty (inline flags, named groups, back
// references, \p, \x, \Q and the like) makes it give up on the whole pattern.
class Reader {
  public:
    // asciiLetters: read for ASCII texts under folding (letters count,
    // lower-cased).
    Reader(std::u32string pattern, bool caseInsensitive, bool asciiLetters = false)
        : p_(std::move(pattern)), caseInsensitive_(caseInsensitive), asciiLetters_(asciiLetters) {}

    std::optional<Need> read() {
        Need need = alternation();
        if (failed_ || at_ != p_.size()) return std::nullopt;
        return need;
    }

    struct Top {
        std::size_t begin, end;
        int groups;
        Need need;
    };
    const std::vector<Top>& branches() const { return branches_; }
    const std::u32string& points() const { return p_; }

  private:
    enum class Kind { Literal, Group, Other };
    struct Atom {
        Kind kind = Kind::Other;
        char32_t ch = 0;
        Need need;
    };

    bool more() const { return !failed_ && at_ < p_.size(); }
    char32_t peek(std::size_t ahead = 0) const {
        return at_ + ahead < p_.size() ? p_[at_ + ahead] : 0;
    }
    void fail() { failed_ = true; }

    // A character that matches only itself under the pattern's options.
    bool plain(char32_t c) const {
        if (c == 0xFFFD) return false;  // stands for bad input bytes
        if (!caseInsensitive_) return true;
        if (c >= 0x20 && c < 0x7F) return asciiLetters_ || !isAsciiLetter(c);
        return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x4E00 && c <= 0x9FFF);
    }

    Need alternation() {
        Need all;
        all.known = true;
        for (;;) {
            const std::size_t begin = at_;
            const int before = captures_;
            Need branch = sequence();
            if (depth_ == 0) branches_.push_back({begin, at_, captures_ - before, branch});
            if (!branch.known) all.known = false;
            if (all.known) all.any.insert(all.any.end(), branch.any.begin(), branch.any.end());
            if (more() && peek() == U'|') {
                ++at_;
                continue;
            }
            break;
        }
        if (!all.known) all.any.clear();
        return all;
    }

    Need sequence() {
        Need best;
        std::u32string run;
        auto offer = [&](Need n) {
            if (n.betterThan(best)) best = std::move(n);
        };
        auto flush = [&] {
            if (!run.empty()) offer(Need{true, {run}});
            run.clear();
        };
        while (more() && peek() != U'|' && peek() != U')') {
            Atom a = atom();
            if (failed_) break;
            bool quantified = false;
            const std::size_t min = quantifier(quantified);
            if (failed_) break;
            if (a.kind == Kind::Literal && !quantified) {
                run += a.ch;
                continue;
            }
            flush();
            if (min == 0) continue;
            if (a.kind == Kind::Literal) offer(Need{true, {std::u32string(1, a.ch)}});
            if (a.kind == Kind::Group) offer(std::move(a.need));
        }
        flush();
        return best;
    }

    Atom atom() {
        Atom a;
        const char32_t c = peek();
        switch (c) {
            case U'(':
                return group();
            case U'[':
                skipSet();
                return a;
            case U'\\':
                return escape();
            case U'.':
            case U'^':
            case U'$':
                ++at_;
                return a;
            case U'{':
            case U'}':
            case U']':
            case U'*':
            case U'+':
            case U'?':
                fail();
                return a;
            default:
                ++at_;
                if (plain(c)) {
                    a.kind = Kind::Literal;
                    a.ch = asciiLetters_ && c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
                }
                return a;
        }
    }

    Atom group() {
        Atom a;
        ++at_;  // "("
        const bool capturing = peek() != U'?';
        bool lookaround = false;
        if (peek() == U'?') {
            const char32_t k = peek(1);
            if (k == U':' || k == U'>') {
                at_ += 2;
            } else if (k == U'=' || k == U'!') {
                at_ += 2;
                lookaround = true;
            } else if (k == U'<' && (peek(2) == U'=' || peek(2) == U'!')) {
                at_ += 3;
                lookaround = true;
            } else {
                fail();  // inline flags, named groups, comments
                return a;
            }
        }
        if (capturing) ++captures_;
        ++depth_;
        Need inner = alternation();
        --depth_;
        if (failed_ || peek() != U')') {
            fail();
            return a;
        }
        ++at_;
        if (!lookaround) {
            a.kind = Kind::Group;
            a.need = std::move(inner);
        }
        return a;
    }

    Atom escape() {
        Atom a;
        const char32_t e = peek(1);
        if (e == 0) {
            fail();
            return a;
        }
        at_ += 2;
        if (e >= U'0' && e <= U'9') {
            fail();  // back reference or octal
        } else if (e < 0x80 && isAsciiLetter(e)) {
            // Classes and assertions; any other letter escape is not followed.
            if (std::u32string_view(U"dDsSwWhHvVRXbBAzZGntrfea").find(e) ==
                std::u32string_view::npos)
                fail();
        } else if (plain(e)) {
            a.kind = Kind::Literal;
            a.ch = e;
        }
        return a;
    }

    // A set, nested sets included; its contents are never required.
    void skipSet() {
        int depth = 0;
        while (at_ < p_.size()) {
            const char32_t c = p_[at_];
            if (c == U'\\') {
                at_ += 2;
                continue;
            }
            if (c == U'{') break;  // string members: not followed
            ++at_;
            if (c == U'[') {
                ++depth;
                if (peek() == U'^') ++at_;
                if (peek() == U']') break;  // a leading "]": not followed
            } else if (c == U']') {
                if (--depth == 0) return;
            }
        }
        fail();
    }

    // The least count of the quantifier after an atom (1 without one).
    std::size_t quantifier(bool& quantified) {
        std::size_t min = 1;
        const char32_t c = peek();
        if (c == U'?' || c == U'*') {
            min = 0;
        } else if (c == U'+') {
            min = 1;
        } else if (c == U'{') {
            std::size_t i = at_ + 1, n = 0;
            bool digits = false;
            while (i < p_.size() && p_[i] >= U'0' && p_[i] <= U'9') {
                n = std::min<std::size_t>(n * 10 + (p_[i] - U'0'), 1000000);
                digits = true;
                ++i;
            }
            if (i < p_.size() && p_[i] == U',') {
                ++i;
                while (i < p_.size() && p_[i] >= U'0' && p_[i] <= U'9') ++i;
            }
            if (!digits || i >= p_.size() || p_[i] != U'}') {
                fail();
                return 0;
            }
            at_ = i;  // on "}"
            min = n;
        } else {
            return 1;
        }
        quantified = true;
        ++at_;
        if (peek() == U'?' || peek() == U'+') ++at_;  // lazy or possessive
        return min;
    }

    std::u32string p_;
    bool caseInsensitive_;
    bool asciiLetters_;
    std::size_t at_ = 0;
    bool failed_ = false;
    int depth_ = 0;
    int captures_ = 0;
    std::vector<Top> branches_;
};

std::string toUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        char buf[4];
        int32_t n = 0;
        UBool error = false;
        U8_APPEND(buf, n, 4, static_cast<UChar32>(c), error);
        if (error) return {};
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::optional<std::u32string> decode(std::string_view pattern) {
    std::u32string points;
    for (std::size_t i = 0; i < pattern.size();) {
        UChar32 c;
        U8_NEXT(pattern.data(), i, pattern.size(), c);
        if (c < 0) return std::nullopt;
        points += static_cast<char32_t>(c);
    }
    return points;
}

std::vector<std::string> texts(const Need& need) {
    std::vector<std::string> out;
    if (!need.known) return out;
    for (const auto& s : need.any) {
        std::string utf8 = toUtf8(s);
        if (utf8.empty()) return {};
        out.push_back(std::move(utf8));
    }
    return out;
}

}  // namespace

std::vector<std::string> requiredLiterals(std::string_view pattern, bool caseInsensitive) {
    auto points = decode(pattern);
    if (!points) return {};
    const auto need = Reader(std::move(*points), caseInsensitive).read();
    return need ? texts(*need) : std::vector<std::string>{};
}

std::vector<std::string> requiredAsciiLiterals(std::string_view pattern) {
    auto points = decode(pattern);
    if (!points) return {};
    const auto need = Reader(std::move(*points), true, true).read();
    return need ? texts(*need) : std::vector<std::string>{};
}

namespace {

// The bit of a character set standing for "any character beyond ASCII"
// (NUL is never a member of a pattern's set here).
constexpr unsigned char kBeyondAscii = 0;

// Reads one branch's bytes atom by atom for requiredRun. Anything it does
// not know ends the current run; anything it cannot step over with
// certainty ends the reading.
class RunReader {
  public:
    RunReader(std::string_view p, bool caseInsensitive) : p_(p), ci_(caseInsensitive) {}

    CharRun read() {
        while (at_ < p_.size()) {
            CharSet set{};
            const std::size_t before = at_;
            const Atom atom = this->atom(set);
            if (atom == Atom::Stop) break;
            int times = 0;
            bool endsRun = false;
            if (!quantifier(times, endsRun)) break;
            if (atom == Atom::Set && times > 0) {
                for (int k = 0; k < times; ++k) current_.push_back(set);
            } else {
                endRun();
            }
            if (atom == Atom::Set && (endsRun || times == 0)) endRun();
            if (at_ == before) break;
        }
        endRun();
        return selective(best_) >= 3 ? best_ : CharRun{};
    }

  private:
    enum class Atom { Set, Other, Stop };

    static void add(CharSet& set, unsigned char c) { set[c >> 6] |= std::uint64_t{1} << (c & 63); }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isSign(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && !isLetter(c) && !(c >= '0' && c <= '9');
    }

    // Atoms that rule characters out: fewer than a quarter of ASCII.
    static std::size_t selective(const CharRun& run) {
        std::size_t n = 0;
        for (const CharSet& set : run)
            if (std::popcount(set[0] & ~std::uint64_t{1}) + std::popcount(set[1]) < 32) ++n;
        return n;
    }

    void endRun() {
        if (selective(current_) > selective(best_)) best_ = current_;
        current_.clear();
    }

    // A plain character usable in a set: ASCII, not a letter under folding.
    bool plain(char c) const {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F && !(ci_ && isLetter(c));
    }

    // One escape at at_ (the backslash): a sign gives that sign; \d \D \s
    // \S \w \W  \B are stepped over as Other; anything else stops.
    Atom escape(CharSet& set) {
        if (at_ + 1 >= p_.size()) return Atom::Stop;
        const char e = p_[at_ + 1];
        at_ += 2;
        if (isSign(e)) {
            add(set, static_cast<unsigned char>(e));
            return Atom::Set;
        }
        if (e == 'b' || e == 'B') return Atom::Other;
        if (e == 'd') {
            for (unsigned char c = '0'; c <= '9'; ++c) add(set, c);
            add(set, kBeyondAscii);
            return Atom::Set;
        }
        if (e == 's') {
            for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) add(set, c);
            add(set, kBeyondAscii);
            return Atom::Set;
        }
        if (e == 'D' || e == 'S' || e == 'w' || e == 'W') {
            set = anyCharacter();
            return Atom::Set;
        }
        return Atom::Stop;
    }

    // Every ASCII character and any other single character.
    static CharSet anyCharacter() {
        CharSet set{~std::uint64_t{0}, ~std::uint64_t{0}};
        return set;
    }

    // A set at at_ ("["): ASCII members and ranges; a negated, nested or
    // escaped-letter set is Other when its end is certain, else Stop.
    Atom bracket(CharSet& set) {
        std::size_t i = at_ + 1;
        bool usable = true;
        if (i < p_.size() && p_[i] == '^') {
            usable = false;
            ++i;
        }
        if (i < p_.size() && p_[i] == ']') return Atom::Stop;
        // A named class ("[:alnum:]") stands for characters of its own.
        if (i < p_.size() && p_[i] == ':') usable = false;
        int depth = 1;
        int last = -1;  // the member before, for a range
        bool range = false;
        for (; i < p_.size() && depth > 0; ++i) {
            const char c = p_[i];
            if (c == '\\') {
                if (i + 1 >= p_.size()) return Atom::Stop;
                const char e = p_[++i];
                if (!isSign(e)) {
                    if (isLetter(e) && std::string_view("dDsSwW").find(e) == std::string_view::npos)
                        return Atom::Stop;
                    usable = false;
                    continue;
                }
                if (!member(set, static_cast<unsigned char>(e), last, range)) usable = false;
                continue;
            }
            if (c == '[') {
                ++depth;
                usable = false;
                continue;
            }
            if (c == ']') {
                --depth;
                continue;
            }
            if (depth > 1) continue;
            if (c == '-' && last >= 0 && !range && i + 1 < p_.size() && p_[i + 1] != ']') {
                range = true;
                continue;
            }
            if (!plain(c) || c == '&') {
                usable = false;
                continue;
            }
            if (!member(set, static_cast<unsigned char>(c), last, range)) usable = false;
        }
        if (depth != 0) return Atom::Stop;
        at_ = i;
        return usable ? Atom::Set : Atom::Other;
    }

    bool member(CharSet& set, unsigned char c, int& last, bool& range) {
        if (range) {
            range = false;
            if (last < 0 || last > c) return false;
            for (int x = last; x <= c; ++x) {
                if (ci_ && isLetter(static_cast<char>(x))) return false;
                add(set, static_cast<unsigned char>(x));
            }
            last = -1;
            return true;
        }
        add(set, c);
        last = c;
        return true;
    }

    // A group at at_ ("("): "(?:" with alternatives of one set each is a
    // set; any other group is stepped over as Other.
    Atom group(CharSet& set) {
        std::size_t i = at_ + 1;
        bool plainGroup = true;
        if (i < p_.size() && p_[i] == '?') {
            if (i + 1 < p_.size() && p_[i + 1] == ':')
                i += 2;
            else
                plainGroup = false;
        }
        if (plainGroup) {
            RunReader inner(p_.substr(i), ci_);
            CharSet joined{};
            bool single = true;
            for (;;) {
                CharSet one{};
                const std::size_t start = inner.at_;
                if (inner.atom(one) != Atom::Set || inner.at_ == start) {
                    single = false;
                    break;
                }
                joined[0] |= one[0];
                joined[1] |= one[1];
                if (inner.at_ >= inner.p_.size()) {
                    single = false;
                    break;
                }
                if (inner.p_[inner.at_] == '|') {
                    ++inner.at_;
                    continue;
                }
                if (inner.p_[inner.at_] == ')') break;
                single = false;
                break;
            }
            if (single) {
                at_ = i + inner.at_ + 1;
                set = joined;
                return Atom::Set;
            }
        }
        // Step over the group to its closing parenthesis.
        int depth = 0;
        for (std::size_t k = at_; k < p_.size(); ++k) {
            const char c = p_[k];
            if (c == '\\') {
                ++k;
                continue;
            }
            if (c == '[') {
                CharSet ignored{};
                const std::size_t saved = at_;
                at_ = k;
                const Atom a = bracket(ignored);
                const std::size_t end = at_;
                at_ = saved;
                if (a == Atom::Stop) return Atom::Stop;
                k = end - 1;
                continue;
            }
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) {
                at_ = k + 1;
                return Atom::Other;
            }
        }
        return Atom::Stop;
    }

    Atom atom(CharSet& set) {
        if (at_ >= p_.size()) return Atom::Stop;
        const char c = p_[at_];
        switch (c) {
            case '\\':
                return escape(set);
            case '[':
                return bracket(set);
            case '(':
                return group(set);
            case '.':
                ++at_;
                set = anyCharacter();
                return Atom::Set;
            case '^':
            case '$':
                ++at_;
                return Atom::Other;
            case '|':
            case ')':
            case '?':
            case '*':
            case '+':
            case '{':
                return Atom::Stop;
            default:
                if (!plain(c)) {
                    if (static_cast<unsigned char>(c) < 0x80 && !isLetter(c)) return Atom::Stop;
                    // A letter under folding (which may match several
                    // characters) or a character of several bytes.
                    ++at_;
                    while (at_ < p_.size() && (static_cast<unsigned char>(p_[at_]) & 0xC0) == 0x80)
                        ++at_;
                    if (ci_ || static_cast<unsigned char>(c) < 0x80) return Atom::Other;
                    add(set, kBeyondAscii);
                    return Atom::Set;
                }
                add(set, static_cast<unsigned char>(c));
                ++at_;
                return Atom::Set;
        }
    }

    // The quantifier after an atom: times the atom certainly repeats in a
    // row (0: maybe not at all), and whether the run must end after them.
    bool quantifier(int& times, bool& endsRun) {
        times = 1;
        endsRun = false;
        if (at_ >= p_.size()) return true;
        const char c = p_[at_];
        if (c == '?' || c == '*') {
            times = 0;
            ++at_;
        } else if (c == '+') {
            endsRun = true;
            ++at_;
        } else if (c == '{') {
            const std::size_t close = p_.find('}', at_);
            if (close == std::string_view::npos) return false;
            const std::string_view body = p_.substr(at_ + 1, close - at_ - 1);
            const std::size_t comma = body.find(',');
            const std::string_view low = body.substr(0, comma);
            if (low.empty() || low.size() > 2 ||
                !std::all_of(low.begin(), low.end(), [](char d) { return d >= '0' && d <= '9'; }))
                return false;
            times = std::stoi(std::string(low));
            endsRun = comma != std::string_view::npos;
            at_ = close + 1;
        } else {
            return true;
        }
        // Lazy and possessive forms change how, not what, a match holds.
        if (at_ < p_.size() && (p_[at_] == '?' || p_[at_] == '+')) ++at_;
        return true;
    }

    std::string_view p_;
    bool ci_;
    std::size_t at_ = 0;
    CharRun current_, best_;
};

}  // namespace

namespace {
std::size_t anchorOf(const CharRun& run);
}  // namespace

CharRun requiredRun(std::string_view branch, bool caseInsensitive) {
    CharRun run = RunReader(branch, caseInsensitive).read();
    run.anchor = anchorOf(run);
    return run;
}

namespace {

bool inSet(const CharSet& set, unsigned char c) {
    return ((set[c >> 6] >> (c & 63)) & 1) != 0;
}

// The start of the character that ends at `end`, as ICU reads the text
// from its start (a character's lead byte always begins one there), -1
// when the bytes before `end` are not one well-formed character.
int32_t charBefore(const unsigned char* b, int32_t end) {
    int32_t q = end - 1;
    if (b[q] < 0x80) return q;
    while (q > 0 && end - q < 4 && (b[q] & 0xC0) == 0x80) --q;
    if (b[q] < 0xC0) return -1;
    int32_t i = q;
    UChar32 c;
    U8_NEXT(b, i, end, c);
    return c >= 0 && i == end ? q : -1;
}

// The rarest atom of a run that takes ASCII characters only (the size of
// the run when there is none).
std::size_t anchorOf(const CharRun& run) {
    std::size_t anchor = run.size();
    int fewest = 129;
    for (std::size_t j = 0; j < run.size(); ++j) {
        if (inSet(run[j], kBeyondAscii)) continue;
        const int members = std::popcount(run[j][0]) + std::popcount(run[j][1]);
        if (members < fewest) {
            fewest = members;
            anchor = j;
        }
    }
    return anchor;
}

// The run looked for around the places of its rarest atom that takes ASCII
// characters only (with memchr when that atom is one character): an ASCII
// byte is always a character of its own where ICU reads the text (its
// conversion never folds one into a repaired sequence), so those places
// are exact; from there the other atoms are read forward and back
// character by character. An ill-formed character met on the way gives no
// promise. False when the run has no such atom (`read` is then false).
bool holdsAnchoredRun(std::string_view text, const CharRun& run, bool& read) {
    const std::size_t k = run.size();
    const std::size_t anchor = run.anchor == CharRun::kNoAnchor ? anchorOf(run) : run.anchor;
    read = anchor < k;
    if (!read) return false;
    // One member: one word holds one bit (no popcount: it may be a call).
    const std::uint64_t w0 = run[anchor][0], w1 = run[anchor][1];
    const bool single = (w0 == 0) != (w1 == 0) && ((w0 | w1) & ((w0 | w1) - 1)) == 0;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const auto n = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    // Whether the run is there around the anchor's place p; an ill-formed
    // character on the way answers Unsure, which counts as there.
    enum class Around { Absent, Present, Unsure };
    auto around = [&](int32_t p) {
        int32_t at = p + 1;
        for (std::size_t j = anchor + 1; j < k; ++j) {
            if (at >= n) return Around::Absent;
            if (b[at] < 0x80) {
                if (!inSet(run[j], b[at])) return Around::Absent;
                ++at;
                continue;
            }
            if (!inSet(run[j], kBeyondAscii)) return Around::Absent;
            UChar32 c;
            U8_NEXT(b, at, n, c);
            if (c < 0) return Around::Unsure;
        }
        int32_t end = p;
        for (std::size_t j = anchor; j-- > 0;) {
            if (end <= 0) return Around::Absent;
            if (b[end - 1] < 0x80) {
                if (!inSet(run[j], b[end - 1])) return Around::Absent;
                --end;
                continue;
            }
            if (!inSet(run[j], kBeyondAscii)) return Around::Absent;
            end = charBefore(b, end);
            if (end < 0) return Around::Unsure;
        }
        return Around::Present;
    };
    const CharSet& a = run[anchor];
    if (single) {
        const auto c = static_cast<unsigned char>(a[0] ? std::countr_zero(a[0])
                                                       : 64 + std::countr_zero(a[1]));
        for (int32_t at = 0; at < n;) {
            const void* hit = std::memchr(b + at, c, static_cast<std::size_t>(n - at));
            if (!hit) return false;
            at = static_cast<int32_t>(static_cast<const unsigned char*>(hit) - b);
            if (around(at) != Around::Absent) return true;
            ++at;
        }
        return false;
    }
    for (int32_t at = 0; at < n; ++at)
        if (b[at] < 0x80 && inSet(a, b[at]) && around(at) != Around::Absent) return true;
    return false;
}

}  // namespace

bool holdsRun(std::string_view text, const CharRun& run) {
    if (run.empty()) return true;
    bool anchored = false;
    if (holdsAnchoredRun(text, run, anchored)) return true;
    if (anchored) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const auto n = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    const std::size_t k = run.size();
    auto in = [](const CharSet& set, unsigned char c) { return inSet(set, c); };
    // Character by character: ICU reads a stray byte as U+FFFD, a character
    // a run may start at, so an ill-formed text gives no promise.
    for (int32_t next = 0; next < n;) {
        const int32_t i = next;
        if (b[i] < 0x80) {
            ++next;
            if (!in(run[0], b[i])) continue;
        } else {
            UChar32 c;
            U8_NEXT(b, next, n, c);
            if (c < 0) return true;
            if (!in(run[0], kBeyondAscii)) continue;
        }
        int32_t at = i;
        std::size_t j = 0;
        for (; j < k && at < n; ++j) {
            if (b[at] < 0x80) {
                if (!in(run[j], b[at])) break;
                ++at;
                continue;
            }
            if (!in(run[j], kBeyondAscii)) break;
            UChar32 c;
            U8_NEXT(b, at, n, c);
            if (c < 0) return true;  // ill-formed text: no promise
        }
        if (j == k) return true;
    }
    return false;
}

std::vector<Branch> topLevelBranches(std::string_view pattern, bool caseInsensitive) {
    auto points = decode(pattern);
    if (!points) return {};
    Reader reader(*points, caseInsensitive);
    if (!reader.read()) return {};
    // The same syntax read again with letters, branch for branch.
    Reader ascii(std::move(*points), true, true);
    const bool withAscii =
        caseInsensitive && ascii.read() && ascii.branches().size() == reader.branches().size();
    std::vector<Branch> out;
    for (std::size_t i = 0; i < reader.branches().size(); ++i) {
        const auto& b = reader.branches()[i];
        const std::size_t begin = toUtf8(reader.points().substr(0, b.begin)).size();
        const std::size_t end = toUtf8(reader.points().substr(0, b.end)).size();
        out.push_back({begin, end, b.groups, texts(b.need),
                       withAscii ? texts(ascii.branches()[i].need) : std::vector<std::string>{},
                       requiredRun(pattern.substr(begin, end - begin), caseInsensitive)});
    }
    return out;
}

std::string withoutBranches(std::string_view pattern, const std::vector<Branch>& branches,
                            const std::vector<bool>& drop) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < branches.size() && i < drop.size(); ++i) {
        if (!drop[i]) continue;
        out.append(pattern.substr(copied, branches[i].begin - copied)).append("(?-i:[^\\s\\S])");
        for (int g = 0; g < branches[i].groups; ++g) out.append("()");
        copied = branches[i].end;
    }
    return out.append(pattern.substr(copied));
}

}  // namespace fnd::detail
