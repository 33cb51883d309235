#include "platform/foundation/RegexLiterals.h"

#include <unicode/utf8.h>

#include <algorithm>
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
        out.push_back({toUtf8(reader.points().substr(0, b.begin)).size(),
                       toUtf8(reader.points().substr(0, b.end)).size(), b.groups, texts(b.need),
                       withAscii ? texts(ascii.branches()[i].need) : std::vector<std::string>{}});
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
