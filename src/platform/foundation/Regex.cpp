#include "platform/foundation/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/foundation/RegexLiterals.h"
#include "platform/foundation/RegexSyntax.h"
#include "platform/foundation/Text.h"

namespace fnd {

namespace {

// Frees a compiled PCRE2 pattern.
struct PcreCodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using PcreCode = std::unique_ptr<pcre2_code, PcreCodeFree>;

struct ByteSubject;
struct ByteMatch;

}  // namespace

struct Regex::Compiled {
    std::string pattern;
    Options options = 0;
    std::unique_ptr<icu::RegexPattern> icu;  // matcher() is safe from many threads
    // The same pattern for PCRE2 over the UTF-8 bytes, when that engine reads
    // it as ICU does; texts outside `needs` still go to ICU.
    PcreCode pcre;
    bool jit = false;
    // The same without Unicode's classes: \d, \D, \s and \S read ASCII only.
    // For a text whose characters beyond ASCII are neither decimal digits
    // nor white space it matches as `pcre` does, and PCRE2 then knows the
    // bytes a match may start with (with Unicode's \d or \s every
    // character beyond ASCII is a place to try, and each is looked up).
    PcreCode narrow;
    bool narrowJit = false;
    detail::ByteEngineNeeds needs;
    std::size_t groups = 0;

    // A text holding none of these cannot match (empty: no such promise);
    // with folding, the same for ASCII texts with letters, lower-cased.
    std::vector<std::string> required;
    std::vector<std::string> requiredInAscii;

    // Top-level branches and the literals each requires. ICU tries every
    // branch at every position; for a text that lacks a branch's literals a
    // variant with that branch emptied is used, compiled once per set of
    // emptied branches (a few kept per pattern).
    std::vector<detail::Branch> branches;
    mutable std::mutex variantsMutex;
    mutable std::map<std::vector<bool>, std::unique_ptr<icu::RegexPattern>> variants;

    // Which branches the text can match: nothing when none can, an empty
    // list when all may, else the branches to drop.
    std::optional<std::vector<bool>> branchesFor(std::string_view text) const;
    // Whether some branch can match (PCRE2 needs no variants: it tries a
    // branch only where its first characters are).
    bool mayMatch(std::string_view text) const;
    // ICU's pattern for that answer.
    const icu::RegexPattern* icuPattern(const std::vector<bool>& drop) const;

    // Calls `each` with the matcher at every match until it returns false.
    // The matcher reads `input` in place, so the caller keeps it alive.
    template <typename Each>
    void forEachMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& input,
                      Each each) const;

    // The engine that answered a search; none when the text cannot match.
    enum class Engine { None, Bytes, Icu };
    // Every match of the text in order until a visitor returns false: on
    // PCRE2 when the pattern and the text take it, `onBytes(match)` over
    // `bytes.text`; else on ICU, `onIcu(matcher)` over `utf16`, filled here.
    // `restart` runs when PCRE2 gives up part-way, before ICU searches again
    // from the start. The caller keeps both subjects for what it cuts out.
    template <typename OnBytes, typename OnIcu, typename Restart>
    Engine search(std::string_view text, ByteSubject& bytes, icu::UnicodeString& utf16,
                  OnBytes onBytes, OnIcu onIcu, Restart restart) const;

    // Matchers of the pattern and its variants, lent to one search at a
    // time: making a matcher costs about as much as a short search. Declared
    // last, so they go before the patterns they read.
    mutable std::mutex matchersMutex;
    mutable std::map<const icu::RegexPattern*, std::vector<std::unique_ptr<icu::RegexMatcher>>>
        matchers;
};

namespace {

// Patterns come from the program and from user rules; bounding the cache
// keeps a stream of distinct patterns from growing it without end.
constexpr std::size_t kCacheLimit = 512;

// Patterns may come from stored and downloaded macros: a search that
// backtracks without end is cut off. PCRE2 stops after this many steps (or
// this backtracking depth) and the search is handed to ICU, which stops
// after about a second; a search cut off there finds nothing more.
constexpr uint32_t kPcreMatchLimit = 10'000'000;
constexpr uint32_t kPcreDepthLimit = 100'000;
constexpr int32_t kIcuTimeLimit = 1000;

icu::UnicodeString toUnicode(std::string_view s) {
    auto n = static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), n));
}

uint32_t icuFlags(Regex::Options options) {
    uint32_t flags = 0;
    if (options & Regex::CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::IgnoreMetacharacters) flags |= UREGEX_LITERAL;
    if (options & Regex::DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & Regex::AnchorsMatchLines) flags |= UREGEX_MULTILINE;
    return flags;
}

// ICU's line ends (CR, LF, CRLF, VT, FF, NEL, LS, PS) are PCRE2's "any";
// "\d", "\s" and case are Unicode's.
uint32_t pcreFlags(Regex::Options options, bool unicodeClasses = true) {
    uint32_t flags = PCRE2_UTF | PCRE2_NO_UTF_CHECK;
    if (options & Regex::CaseInsensitive) flags |= PCRE2_CASELESS;
    if (options & Regex::IgnoreMetacharacters) return flags | PCRE2_LITERAL;
    if (unicodeClasses) flags |= PCRE2_UCP;
    if (options & Regex::DotMatchesLineSeparators) flags |= PCRE2_DOTALL;
    if (options & Regex::AnchorsMatchLines) flags |= PCRE2_MULTILINE;
    return flags;
}

// Variants kept per pattern; texts of other shapes use the whole pattern.
constexpr std::size_t kVariantLimit = 16;

// Whether the text holds the literal, looked for by its last byte: in
// Korean text nearly every third byte is a syllable's lead byte, where a
// search for the first byte stops each time.
bool holdsLiteral(std::string_view text, std::string_view literal) {
    const std::size_t n = literal.size();
    if (n < 2) return text.find(literal) != std::string_view::npos;
    if (text.size() < n) return false;
    const char* data = text.data();
    const char last = literal[n - 1];
    for (std::size_t from = n - 1; from < text.size();) {
        const void* hit = std::memchr(data + from, last, text.size() - from);
        if (!hit) return false;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (std::memcmp(data + at + 1 - n, literal.data(), n - 1) == 0) return true;
        from = at + 1;
    }
    return false;
}

// The texts of which a text must hold one, without those that hold
// another of them (a text holding the longer holds the shorter too) and
// without repeats: the same promise in fewer searches ("승" for "승인",
// "승인번호" and "정상승인").
std::vector<std::string> fewestTexts(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<std::string> kept;
    for (std::string& t : texts)
        if (std::none_of(kept.begin(), kept.end(), [&](const std::string& k) {
                return t.find(k) != std::string::npos;
            }))
            kept.push_back(std::move(t));
    return kept;
}

bool holdsAny(std::string_view text, const std::vector<std::string>& literals) {
    return std::any_of(literals.begin(), literals.end(),
                       [&](const std::string& r) { return holdsLiteral(text, r); });
}

// The text lower-cased when it is all ASCII (nullptr otherwise), folded
// once per text into a buffer of the thread.
class AsciiFolded {
  public:
    explicit AsciiFolded(std::string_view text) : text_(text) {}
    const std::string* get() {
        if (!read_) {
            read_ = true;
            thread_local std::string buffer;
            buffer.resize(text_.size());
            for (std::size_t i = 0; i < text_.size(); ++i) {
                const char c = text_[i];
                if (static_cast<unsigned char>(c) >= 0x80) return nullptr;
                buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
            }
            folded_ = &buffer;
        }
        return folded_;
    }

  private:
    std::string_view text_;
    bool read_ = false;
    const std::string* folded_ = nullptr;
};

}  // namespace

std::optional<std::vector<bool>> Regex::Compiled::branchesFor(std::string_view text) const {
    if (!required.empty() && !holdsAny(text, required)) return std::nullopt;
    AsciiFolded folded(text);
    if (!requiredInAscii.empty())
        if (const std::string* f = folded.get(); f && !holdsAny(*f, requiredInAscii))
            return std::nullopt;
    if (branches.size() == 1) {
        if (!detail::holdsRun(text, branches[0].run)) return std::nullopt;
        return std::vector<bool>{};
    }
    if (branches.size() < 2) return std::vector<bool>{};
    std::vector<bool> drop(branches.size(), false);
    bool any = false, all = true;
    for (std::size_t i = 0; i < branches.size(); ++i) {
        const auto& b = branches[i];
        drop[i] = !b.required.empty() && !holdsAny(text, b.required);
        if (!drop[i] && !b.requiredInAscii.empty())
            if (const std::string* f = folded.get(); f && !holdsAny(*f, b.requiredInAscii))
                drop[i] = true;
        if (!drop[i] && !detail::holdsRun(text, b.run)) drop[i] = true;
        any = any || drop[i];
        all = all && drop[i];
    }
    if (all) return std::nullopt;
    if (!any) return std::vector<bool>{};
    return drop;
}

bool Regex::Compiled::mayMatch(std::string_view text) const {
    if (!required.empty() && !holdsAny(text, required)) return false;
    AsciiFolded folded(text);
    if (!requiredInAscii.empty())
        if (const std::string* f = folded.get(); f && !holdsAny(*f, requiredInAscii))
            return false;
    if (branches.size() < 2) return branches.empty() || detail::holdsRun(text, branches[0].run);
    return std::any_of(branches.begin(), branches.end(), [&](const detail::Branch& b) {
        if (!b.required.empty() && !holdsAny(text, b.required)) return false;
        if (!b.requiredInAscii.empty())
            if (const std::string* f = folded.get(); f && !holdsAny(*f, b.requiredInAscii))
                return false;
        return detail::holdsRun(text, b.run);
    });
}

const icu::RegexPattern* Regex::Compiled::icuPattern(const std::vector<bool>& drop) const {
    if (drop.empty()) return icu.get();
    {
        std::lock_guard lock(variantsMutex);
        if (auto it = variants.find(drop); it != variants.end()) return it->second.get();
        if (variants.size() >= kVariantLimit) return icu.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> variant(icu::RegexPattern::compile(
        toUnicode(detail::withoutBranches(pattern, branches, drop)), icu->flags(), where, status));
    if (U_FAILURE(status) || !variant) return icu.get();
    std::lock_guard lock(variantsMutex);
    auto [it, inserted] = variants.emplace(drop, std::move(variant));
    (void)inserted;  // another thread may have made the same one
    return it->second.get();
}

namespace {

Range rangeOfGroup(const icu::RegexMatcher& m, int32_t group) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t start = m.start(group, status);
    const int32_t end = m.end(group, status);
    if (U_FAILURE(status) || start < 0) return Range{};
    return Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}

Regex::Match currentMatch(const icu::RegexMatcher& m) {
    Regex::Match match;
    const int32_t groups = m.groupCount();
    match.ranges.reserve(static_cast<std::size_t>(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) match.ranges.push_back(rangeOfGroup(m, g));
    return match;
}

// Matchers kept per pattern for later searches.
constexpr std::size_t kMatchersKept = 4;

}  // namespace

template <typename Each>
void Regex::Compiled::forEachMatch(const icu::RegexPattern& pattern,
                                   const icu::UnicodeString& input, Each each) const {
    std::unique_ptr<icu::RegexMatcher> m;
    {
        std::lock_guard lock(matchersMutex);
        auto it = matchers.find(&pattern);
        if (it != matchers.end() && !it->second.empty()) {
            m = std::move(it->second.back());
            it->second.pop_back();
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    if (m) {
        m->reset(input);
    } else {
        m.reset(pattern.matcher(input, status));
        if (U_SUCCESS(status) && m) m->setTimeLimit(kIcuTimeLimit, status);
    }
    if (U_FAILURE(status) || !m) return;
    while (m->find(status) && U_SUCCESS(status)) {
        if (!each(*m)) break;
    }
    // A kept matcher reads no text of a finished search.
    static const icu::UnicodeString kNothing;
    m->reset(kNothing);
    std::lock_guard lock(matchersMutex);
    auto& kept = matchers[&pattern];
    if (kept.size() < kMatchersKept) kept.push_back(std::move(m));
}

namespace {

// Expands a replacement template for the current match: "$n" takes the
// longest run of digits that names an existing group, "\" quotes.
void appendExpanded(icu::UnicodeString& out, const icu::UnicodeString& templ,
                    const icu::RegexMatcher& m, const icu::UnicodeString& input) {
    const int32_t groups = m.groupCount();
    for (int32_t i = 0, n = templ.length(); i < n; ++i) {
        const char16_t c = templ.charAt(i);
        if (c == u'\\' && i + 1 < n) {
            out.append(templ.charAt(++i));
            continue;
        }
        if (c != u'$' || i + 1 >= n || templ.charAt(i + 1) < u'0' || templ.charAt(i + 1) > u'9') {
            out.append(c);
            continue;
        }
        int32_t group = templ.charAt(++i) - u'0';
        while (i + 1 < n && templ.charAt(i + 1) >= u'0' && templ.charAt(i + 1) <= u'9' &&
               group * 10 + (templ.charAt(i + 1) - u'0') <= groups) {
            group = group * 10 + (templ.charAt(++i) - u'0');
        }
        if (group > groups) continue;
        const Range r = rangeOfGroup(m, group);
        if (r.found())
            out.append(input, static_cast<int32_t>(r.location), static_cast<int32_t>(r.length));
    }
}

// --- PCRE2 over the UTF-8 bytes ---

// What one pass over a UTF-8 text tells the choice of engine.
struct TextScan {
    bool valid = true;
    bool ascii = true;
    bool crlf = false;       // a CR followed by LF
    bool spaceRisk = false;  // VT, NEL or the Mongolian vowel separator
    bool foldRisk = false;   // a character the engines fold apart
    bool ageRisk = false;    // a character newer than PCRE2's tables
    bool wideClasses = false;  // beyond ASCII, a decimal digit or white space
};

// Whether Unicode's \d or \s takes the character (beyond ASCII): decimal
// digits, separators and white space. Kept per BMP character once asked
// (0: not yet, 1: yes, 2: no).
bool inUnicodeClasses(char32_t c) {
    auto ask = [](UChar32 p) {
        const int8_t type = u_charType(p);
        return type == U_DECIMAL_DIGIT_NUMBER || type == U_SPACE_SEPARATOR ||
               type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR ||
               u_hasBinaryProperty(p, UCHAR_WHITE_SPACE);
    };
    if (c > 0xFFFF) return ask(static_cast<UChar32>(c));
    static std::array<std::atomic<std::uint8_t>, 0x10000> known{};
    auto& slot = known[c];
    std::uint8_t answer = slot.load(std::memory_order_relaxed);
    if (answer == 0) {
        answer = ask(static_cast<UChar32>(c)) ? 1 : 2;
        slot.store(answer, std::memory_order_relaxed);
    }
    return answer == 1;
}

TextScan scanText(std::string_view text, bool folding) {
    TextScan t;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    auto cont = [&](std::size_t k) { return k < n && (b[k] & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            if (c == '\r' && i + 1 < n && b[i + 1] == '\n') t.crlf = true;
            if (c == 0x0B) t.spaceRisk = true;
            ++i;
            // Then eight bytes at a time while they are ASCII from 0x0E on
            // (neither CR nor VT).
            constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = kOnes * 0x80;
            for (std::uint64_t w; i + 8 <= n; i += 8) {
                std::memcpy(&w, b + i, 8);
                if ((w | ((w - kOnes * 0x0E) & ~w)) & kHigh) break;
            }
            continue;
        }
        t.ascii = false;
        // Hangul syllables: no case, not new, neither digits nor blanks.
        if (text::hangulSyllableAt(b, i, n)) {
            i += 3;
            continue;
        }
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            cp = ((c & 0x1Fu) << 6) | (b[i + 1] & 0x3Fu);
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2) &&
                   (c != 0xE0 || b[i + 1] >= 0xA0) && (c != 0xED || b[i + 1] <= 0x9F)) {
            cp = ((c & 0x0Fu) << 12) | ((b[i + 1] & 0x3Fu) << 6) | (b[i + 2] & 0x3Fu);
            i += 3;
            if (cp >= 0xAC00 && cp <= 0xD7A3) continue;  // Hangul syllables: no case, not new
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3) &&
                   (c != 0xF0 || b[i + 1] >= 0x90) && (c != 0xF4 || b[i + 1] <= 0x8F)) {
            cp = ((c & 0x07u) << 18) | ((b[i + 1] & 0x3Fu) << 12) | ((b[i + 2] & 0x3Fu) << 6) |
                 (b[i + 3] & 0x3Fu);
            i += 4;
        } else {
            t.valid = false;
            return t;
        }
        if (cp == 0x85 || cp == 0x180E) t.spaceRisk = true;
        if (!t.wideClasses && inUnicodeClasses(cp)) t.wideClasses = true;
        if (detail::ageRisk(cp)) t.ageRisk = true;
        if (folding && detail::foldRisk(cp)) t.foldRisk = true;
    }
    return t;
}

// scanText through the last text scanned on this thread: a step of a
// parser matches one text against several patterns in a row.
TextScan scanTextKept(std::string_view text, bool folding) {
    constexpr std::size_t kWorthKeeping = 24;
    if (text.size() < kWorthKeeping) return scanText(text, folding);
    thread_local std::string lastText;
    thread_local bool lastFolding = false;
    thread_local TextScan last;
    if (lastFolding == folding && lastText.size() == text.size() && lastText == text) return last;
    last = scanText(text, folding);
    lastText.assign(text);
    lastFolding = folding;
    return last;
}

// After a failed try at a CR followed by LF, PCRE2 with newline ANY moves
// on past both (unless the pattern names CR or LF), where ICU tries at the
// LF too; and the two read "^" and "$" between them apart. Such texts go to
// ICU whatever the pattern.
bool byteEngineFits(const TextScan& t, const detail::ByteEngineNeeds& needs) {
    return !t.crlf && !t.ageRisk && !(needs.folding && t.foldRisk) &&
           !(needs.spaces && t.spaceRisk);
}

// The text as ICU reads it: invalid UTF-8 becomes U+FFFD as its
// conversion makes it, so places and matches are the same.
std::string repairedUtf8(std::string_view text) {
    std::string out;
    toUnicode(text).toUTF8String(out);
    return out;
}

// The UTF-8 text a search runs over (repaired when the given one was not
// valid), and whether it is all ASCII.
struct ByteSubject {
    std::string repaired;
    std::string_view text;
    bool ascii = true;
};

// Per thread: the match context with its limits and JIT stack, and match
// data large enough for the patterns met so far.
class PcreThread {
  public:
    PcreThread() {
        context_ = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(context_, kPcreMatchLimit);
        pcre2_set_depth_limit(context_, kPcreDepthLimit);
        stack_ = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        if (stack_) pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    ~PcreThread() {
        if (data_) pcre2_match_data_free(data_);
        if (stack_) pcre2_jit_stack_free(stack_);
        pcre2_match_context_free(context_);
    }
    PcreThread(const PcreThread&) = delete;
    PcreThread& operator=(const PcreThread&) = delete;

    pcre2_match_context* context() const { return context_; }
    pcre2_match_data* data(std::size_t groups) {
        if (!data_ || pairs_ < groups + 1) {
            if (data_) pcre2_match_data_free(data_);
            pairs_ = std::max<std::size_t>(groups + 1, 16);
            data_ = pcre2_match_data_create(static_cast<uint32_t>(pairs_), nullptr);
        }
        return data_;
    }

  private:
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* stack_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    std::size_t pairs_ = 0;
};

PcreThread& pcreThread() {
    thread_local PcreThread thread;
    return thread;
}

// UTF-16 places of byte offsets, counted on from the last one asked for
// (backwards when an offset lies before it), so a walk over increasing
// offsets reads the text once.
class Utf16Places {
  public:
    explicit Utf16Places(const ByteSubject& s)
        : bytes_(reinterpret_cast<const unsigned char*>(s.text.data())), ascii_(s.ascii) {}
    std::size_t at(std::size_t byte) {
        if (ascii_) return byte;
        for (; byte_ < byte; ++byte_) unit_ += units(bytes_[byte_]);
        for (; byte_ > byte; --byte_) unit_ -= units(bytes_[byte_ - 1]);
        return unit_;
    }

  private:
    static std::size_t units(unsigned char b) {
        return (b & 0xC0) == 0x80 ? 0 : b >= 0xF0 ? 2 : 1;
    }
    const unsigned char* bytes_;
    bool ascii_;
    std::size_t byte_ = 0, unit_ = 0;
};

// One PCRE2 match: the offsets of group g, or nothing when it took no part.
struct ByteMatch {
    const PCRE2_SIZE* ovector;
    int count;
    bool found(std::size_t g) const {
        return static_cast<int>(g) < count && ovector[2 * g] != PCRE2_UNSET;
    }
    std::size_t start(std::size_t g = 0) const { return ovector[2 * g]; }
    std::size_t end(std::size_t g = 0) const { return ovector[2 * g + 1]; }
};

// The match's ranges in UTF-16, its offsets converted in increasing order.
Regex::Match utf16Match(const ByteMatch& m, std::size_t groups, Utf16Places& places) {
    thread_local std::vector<std::pair<std::size_t, std::size_t>> offsets;
    offsets.clear();
    for (std::size_t g = 0; g <= groups; ++g)
        if (m.found(g)) {
            offsets.emplace_back(m.start(g), 2 * g);
            offsets.emplace_back(m.end(g), 2 * g + 1);
        }
    std::sort(offsets.begin(), offsets.end());
    std::vector<std::size_t> units(2 * (groups + 1), 0);
    for (const auto& [byte, slot] : offsets) units[slot] = places.at(byte);
    Regex::Match match;
    match.ranges.resize(groups + 1);
    for (std::size_t g = 0; g <= groups; ++g)
        if (m.found(g)) match.ranges[g] = Range{units[2 * g], units[2 * g + 1] - units[2 * g]};
    return match;
}

// Whether a search ran to its end, or PCRE2 stopped it (a limit) and ICU
// must answer instead.
enum class Outcome { Done, GaveUp };

// The same as the template's expansion over ICU's matcher, on UTF-8.
void appendExpanded(std::string& out, std::string_view templ, const ByteMatch& m,
                    std::size_t groups, std::string_view text) {
    auto digit = [&](std::size_t k) { return k < templ.size() && templ[k] >= '0' && templ[k] <= '9'; };
    for (std::size_t i = 0, n = templ.size(); i < n; ++i) {
        const char c = templ[i];
        if (c == '\\' && i + 1 < n) {
            // The whole next character, as ICU's next code unit and its pair.
            std::size_t j = i + 2;
            while (j < n && (static_cast<unsigned char>(templ[j]) & 0xC0) == 0x80) ++j;
            out.append(templ, i + 1, j - (i + 1));
            i = j - 1;
            continue;
        }
        if (c != '$' || !digit(i + 1)) {
            out += c;
            continue;
        }
        std::size_t group = static_cast<std::size_t>(templ[++i] - '0');
        while (digit(i + 1) && group * 10 + static_cast<std::size_t>(templ[i + 1] - '0') <= groups)
            group = group * 10 + static_cast<std::size_t>(templ[++i] - '0');
        if (group > groups) continue;
        if (m.found(group)) out.append(text, m.start(group), m.end(group) - m.start(group));
    }
}

}  // namespace

namespace {

// Calls `each` with every match, in ICU's order: the next search starts
// where a match ended, one character further after an empty one.
template <typename Each>
Outcome pcreForEach(const pcre2_code* code, bool jit, std::size_t groups, std::string_view text,
                    Each each) {
    PcreThread& thread = pcreThread();
    pcre2_match_data* data = thread.data(groups);
    const auto* s = reinterpret_cast<PCRE2_SPTR>(text.data());
    const std::size_t n = text.size();
    for (std::size_t start = 0; start <= n;) {
        const int rc = jit ? pcre2_jit_match(code, s, n, start, 0, data, thread.context())
                           : pcre2_match(code, s, n, start, PCRE2_NO_UTF_CHECK, data,
                                         thread.context());
        if (rc == PCRE2_ERROR_NOMATCH) return Outcome::Done;
        if (rc <= 0) return Outcome::GaveUp;
        const ByteMatch m{pcre2_get_ovector_pointer(data), rc};
        if (!each(m)) return Outcome::Done;
        std::size_t next = m.end();
        if (m.start() == next) {
            if (next >= n) return Outcome::Done;
            ++next;
            while (next < n && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        }
        start = next;
    }
    return Outcome::Done;
}

}  // namespace

namespace {

// Readies the text for the byte engine: false when the pattern or the text
// is one that ICU must match.
bool prepareBytes(const pcre2_code* code, const detail::ByteEngineNeeds& needs,
                  std::string_view text, ByteSubject& s, bool& wideClasses) {
    if (!code) return false;
    TextScan t = scanTextKept(text, needs.folding);
    s.text = text;
    if (!t.valid) {
        s.repaired = repairedUtf8(text);
        s.text = s.repaired;
        t = scanText(s.text, needs.folding);
    }
    s.ascii = t.ascii;
    wideClasses = t.wideClasses;
    return byteEngineFits(t, needs);
}

// Whether the pattern names \d, \D, \s or \S (an escaped backslash before
// one of those letters counts too: the narrow form is then merely not
// needed).
bool namesClasses(std::string_view pattern) {
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
        if (pattern[i] == '\\') {
            const char e = pattern[i + 1];
            if (e == 'd' || e == 'D' || e == 's' || e == 'S') return true;
            ++i;
        }
    return false;
}

// The PCRE2 form of a pattern ICU compiled, when PCRE2 reads it alike.
PcreCode compileForBytes(const std::string& pattern, Regex::Options options, std::size_t groups,
                         bool unicodeClasses = true) {
    static pcre2_compile_context* const context = [] {
        pcre2_compile_context* c = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(c, PCRE2_NEWLINE_ANY);
        return c;
    }();
    int error = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2 takes no other options with a literal pattern.
    const uint32_t flags = options & Regex::IgnoreMetacharacters
                               ? pcreFlags(options)
                               : pcreFlags(options, unicodeClasses) | PCRE2_NEVER_BACKSLASH_C;
    PcreCode code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                flags, &error, &offset, context));
    if (!code) return nullptr;
    uint32_t captures = 0;
    if (pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captures) != 0 ||
        captures != groups)
        return nullptr;
    return code;
}

}  // namespace

template <typename OnBytes, typename OnIcu, typename Restart>
Regex::Compiled::Engine Regex::Compiled::search(std::string_view text, ByteSubject& bytes,
                                                icu::UnicodeString& utf16, OnBytes onBytes,
                                                OnIcu onIcu, Restart restart) const {
    if (pcre && !mayMatch(text)) return Engine::None;
    bool wideClasses = true;
    if (prepareBytes(pcre.get(), needs, text, bytes, wideClasses)) {
        const bool useNarrow = narrow && !wideClasses;
        if (pcreForEach(useNarrow ? narrow.get() : pcre.get(), useNarrow ? narrowJit : jit, groups,
                        bytes.text, onBytes) == Outcome::Done)
            return Engine::Bytes;
        restart();
    }
    const auto drop = branchesFor(text);
    if (!drop) return Engine::None;
    utf16 = toUnicode(text);
    forEachMatch(*icuPattern(*drop), utf16, onIcu);
    return Engine::Icu;
}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options, std::string* error) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const Compiled>> cache;
    std::string key = std::to_string(options) + '/';
    key.append(pattern);
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return Regex(it->second);
    }

    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = std::string(pattern);
    compiled->options = options;
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    const icu::UnicodeString unicodePattern = toUnicode(pattern);
    compiled->icu.reset(icu::RegexPattern::compile(unicodePattern, icuFlags(options), where, status));
    if (U_FAILURE(status) || !compiled->icu) {
        if (error) {
            *error = std::string("invalid pattern (") + u_errorName(status) + ")";
            if (where.offset >= 0) *error += " at offset " + std::to_string(where.offset);
        }
        return std::nullopt;
    }
    {
        std::unique_ptr<icu::RegexMatcher> m(compiled->icu->matcher(status));
        compiled->groups = U_SUCCESS(status) && m ? static_cast<std::size_t>(m->groupCount()) : 0;
    }
    // ICU decides what is valid; PCRE2 takes over the patterns it reads the
    // same way, from the pattern as ICU read it (invalid UTF-8 repaired).
    std::string utf8Pattern;
    unicodePattern.toUTF8String(utf8Pattern);
    const bool caseInsensitive = options & CaseInsensitive;
    if (auto needs = detail::byteEngineReading(utf8Pattern, caseInsensitive,
                                               options & IgnoreMetacharacters)) {
        compiled->needs = *needs;
        compiled->pcre = compileForBytes(utf8Pattern, options, compiled->groups);
        if (compiled->pcre)
            compiled->jit = pcre2_jit_compile(compiled->pcre.get(), PCRE2_JIT_COMPLETE) == 0;
        if (compiled->pcre && !(options & IgnoreMetacharacters) && namesClasses(utf8Pattern)) {
            compiled->narrow = compileForBytes(utf8Pattern, options, compiled->groups, false);
            if (compiled->narrow)
                compiled->narrowJit =
                    pcre2_jit_compile(compiled->narrow.get(), PCRE2_JIT_COMPLETE) == 0;
        }
    }
    // Literal texts are read from plain patterns only; the line options do
    // not change which characters a match must hold.
    if (!(options & IgnoreMetacharacters)) {
        compiled->required = fewestTexts(detail::requiredLiterals(pattern, caseInsensitive));
        if (caseInsensitive)
            compiled->requiredInAscii = fewestTexts(detail::requiredAsciiLiterals(pattern));
    }
    compiled->branches = detail::topLevelBranches(pattern, caseInsensitive);
    for (detail::Branch& b : compiled->branches) {
        b.required = fewestTexts(std::move(b.required));
        b.requiredInAscii = fewestTexts(std::move(b.requiredInAscii));
    }

    std::lock_guard lock(mutex);
    if (cache.size() >= kCacheLimit) cache.clear();
    auto [it, inserted] = cache.emplace(std::move(key), std::move(compiled));
    (void)inserted;  // another thread may have won the race; its copy is as good
    return Regex(it->second);
}

std::string Regex::escapedPattern(std::string_view text) {
    static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}/";
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

const std::string& Regex::pattern() const {
    return compiled_->pattern;
}

Regex::Options Regex::options() const {
    return compiled_->options;
}

std::size_t Regex::numberOfCaptureGroups() const {
    return compiled_->groups;
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    const Compiled& c = *compiled_;
    std::optional<Match> first;
    ByteSubject bytes;
    icu::UnicodeString utf16;
    c.search(
        text, bytes, utf16,
        [&](const ByteMatch& m) {
            Utf16Places places(bytes);
            first = utf16Match(m, c.groups, places);
            return false;
        },
        [&](const icu::RegexMatcher& m) {
            first = currentMatch(m);
            return false;
        },
        [&] { first.reset(); });
    return first;
}

std::vector<Regex::Match> Regex::matches(std::string_view text) const {
    const Compiled& c = *compiled_;
    std::vector<Match> all;
    ByteSubject bytes;
    icu::UnicodeString utf16;
    std::optional<Utf16Places> places;
    c.search(
        text, bytes, utf16,
        [&](const ByteMatch& m) {
            if (!places) places.emplace(bytes);
            all.push_back(utf16Match(m, c.groups, *places));
            return true;
        },
        [&](const icu::RegexMatcher& m) {
            all.push_back(currentMatch(m));
            return true;
        },
        [&] { all.clear(); });
    return all;
}

std::size_t Regex::numberOfMatches(std::string_view text) const {
    std::size_t count = 0;
    ByteSubject bytes;
    icu::UnicodeString utf16;
    const auto counted = [&](const auto&) {
        ++count;
        return true;
    };
    compiled_->search(text, bytes, utf16, counted, counted, [&] { count = 0; });
    return count;
}

std::optional<std::string> Regex::firstMatchString(std::string_view text) const {
    std::optional<std::string> first;
    ByteSubject bytes;
    icu::UnicodeString utf16;
    compiled_->search(
        text, bytes, utf16,
        [&](const ByteMatch& m) {
            first.emplace(bytes.text.substr(m.start(), m.end() - m.start()));
            return false;
        },
        [&](const icu::RegexMatcher& m) {
            UErrorCode status = U_ZERO_ERROR;
            first.emplace();
            m.group(status).toUTF8String(*first);
            return false;
        },
        [&] { first.reset(); });
    return first;
}

std::vector<std::string> Regex::matchStrings(std::string_view text) const {
    std::vector<std::string> all;
    ByteSubject bytes;
    icu::UnicodeString utf16;
    compiled_->search(
        text, bytes, utf16,
        [&](const ByteMatch& m) {
            all.emplace_back(bytes.text.substr(m.start(), m.end() - m.start()));
            return true;
        },
        [&](const icu::RegexMatcher& m) {
            UErrorCode status = U_ZERO_ERROR;
            m.group(status).toUTF8String(all.emplace_back());
            return true;
        },
        [&] { all.clear(); });
    return all;
}

std::string Regex::replaceAll(std::string_view text, std::string_view templ) const {
    if (auto out = replaced(text, templ)) return std::move(*out);
    return std::string(text);
}

bool Regex::replaceAllIn(std::string& text, std::string_view templ) const {
    auto out = replaced(text, templ);
    if (!out) return false;
    text = std::move(*out);
    return true;
}

std::optional<std::string> Regex::replaced(std::string_view text, std::string_view templ) const {
    const Compiled& c = *compiled_;
    ByteSubject bytes;
    icu::UnicodeString utf16;
    // What each engine has written so far, and up to where it copied its subject.
    std::string out;
    std::size_t copied = 0;
    icu::UnicodeString icuOut;
    int32_t icuCopied = 0;
    // The template as each engine reads it, made at the first match.
    std::optional<std::string> byteTempl;
    std::optional<icu::UnicodeString> icuTempl;
    const Compiled::Engine engine = c.search(
        text, bytes, utf16,
        [&](const ByteMatch& m) {
            if (!byteTempl) {
                byteTempl = scanText(templ, false).valid ? std::string(templ) : repairedUtf8(templ);
                out.reserve(bytes.text.size());  // a removal never outgrows its text
            }
            out.append(bytes.text, copied, m.start() - copied);
            appendExpanded(out, *byteTempl, m, c.groups, bytes.text);
            copied = m.end();
            return true;
        },
        [&](const icu::RegexMatcher& m) {
            if (!icuTempl) icuTempl = toUnicode(templ);
            UErrorCode status = U_ZERO_ERROR;
            const int32_t start = m.start(status);
            icuOut.append(utf16, icuCopied, start - icuCopied);
            appendExpanded(icuOut, *icuTempl, m, utf16);
            icuCopied = m.end(status);
            return true;
        },
        [&] {
            out.clear();
            copied = 0;
        });
    if (engine == Compiled::Engine::Bytes && (copied != 0 || !out.empty())) {
        out.append(bytes.text, copied);
        // Matches begin and end at character boundaries: what is left of a
        // text that searches on bytes does too, and the next search of it
        // need not test it again.
        if (templ.empty() && bytes.text.data() == text.data() &&
            text::knownToSearchOnBytes(text))
            text::keepSearchingOnBytes(out);
        return out;
    }
    if (engine == Compiled::Engine::Icu && (icuCopied != 0 || !icuOut.isEmpty())) {
        icuOut.append(utf16, icuCopied, utf16.length() - icuCopied);
        std::string result;
        icuOut.toUTF8String(result);
        return result;
    }
    return std::nullopt;
}

}  // namespace fnd
