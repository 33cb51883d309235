#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/foundation/RegexLiterals.h"

namespace fnd {

struct Regex::Compiled {
    std::string pattern;
    Options options = 0;
    std::unique_ptr<icu::RegexPattern> icu;  // matcher() is safe from many threads
    // A text holding none of these cannot match (empty: no such promise);
    // with folding, the same for ASCII texts with letters, lower-cased.
    std::vector<std::string> required;
    std::vector<std::string> requiredInAscii;

    // Top-level branches and the literals each requires. The matcher tries
    // every branch at every position; for a text that lacks a branch's
    // literals a variant with that branch emptied is used, compiled once per
    // set of emptied branches (a few kept per pattern).
    std::vector<detail::Branch> branches;
    mutable std::mutex variantsMutex;
    mutable std::map<std::vector<bool>, std::unique_ptr<icu::RegexPattern>> variants;

    // The pattern to match the text with, or nullptr when it cannot match.
    const icu::RegexPattern* patternFor(std::string_view text) const;

    // Calls `each` with the matcher at every match until it returns false.
    // The matcher reads `input` in place, so the caller keeps it alive.
    template <typename Each>
    void forEachMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& input,
                      Each each) const;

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

// Variants kept per pattern; texts of other shapes use the whole pattern.
constexpr std::size_t kVariantLimit = 16;

}  // namespace

namespace {

bool holdsAny(std::string_view text, const std::vector<std::string>& literals) {
    return std::any_of(literals.begin(), literals.end(), [&](const std::string& r) {
        return text.find(r) != std::string_view::npos;
    });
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

const icu::RegexPattern* Regex::Compiled::patternFor(std::string_view text) const {
    if (!required.empty() && !holdsAny(text, required)) return nullptr;
    AsciiFolded folded(text);
    if (!requiredInAscii.empty())
        if (const std::string* f = folded.get(); f && !holdsAny(*f, requiredInAscii))
            return nullptr;
    if (branches.size() == 1) return detail::holdsRun(text, branches[0].run) ? icu.get() : nullptr;
    if (branches.size() < 2) return icu.get();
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
    if (all) return nullptr;
    if (!any) return icu.get();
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
    auto [it, inserted] = variants.emplace(std::move(drop), std::move(variant));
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
    if (m)
        m->reset(input);
    else
        m.reset(pattern.matcher(input, status));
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

}  // namespace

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
    compiled->icu.reset(
        icu::RegexPattern::compile(toUnicode(pattern), icuFlags(options), where, status));
    if (U_FAILURE(status) || !compiled->icu) {
        if (error) {
            *error = std::string("invalid pattern (") + u_errorName(status) + ")";
            if (where.offset >= 0) *error += " at offset " + std::to_string(where.offset);
        }
        return std::nullopt;
    }
    // Literal texts are read from plain patterns only; the line options do
    // not change which characters a match must hold.
    if (!(options & IgnoreMetacharacters)) {
        compiled->required = detail::requiredLiterals(pattern, options & CaseInsensitive);
        if (options & CaseInsensitive)
            compiled->requiredInAscii = detail::requiredAsciiLiterals(pattern);
    }
    compiled->branches = detail::topLevelBranches(pattern, options & CaseInsensitive);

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
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->icu->matcher(status));
    return U_SUCCESS(status) && m ? static_cast<std::size_t>(m->groupCount()) : 0;
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    const icu::RegexPattern* pattern = compiled_->patternFor(text);
    if (!pattern) return std::nullopt;
    std::optional<Match> first;
    compiled_->forEachMatch(*pattern, toUnicode(text), [&](const icu::RegexMatcher& m) {
        first = currentMatch(m);
        return false;
    });
    return first;
}

std::vector<Regex::Match> Regex::matches(std::string_view text) const {
    const icu::RegexPattern* pattern = compiled_->patternFor(text);
    if (!pattern) return {};
    std::vector<Match> all;
    compiled_->forEachMatch(*pattern, toUnicode(text), [&](const icu::RegexMatcher& m) {
        all.push_back(currentMatch(m));
        return true;
    });
    return all;
}

std::size_t Regex::numberOfMatches(std::string_view text) const {
    const icu::RegexPattern* pattern = compiled_->patternFor(text);
    if (!pattern) return 0;
    std::size_t count = 0;
    compiled_->forEachMatch(*pattern, toUnicode(text), [&](const icu::RegexMatcher&) {
        ++count;
        return true;
    });
    return count;
}

std::optional<std::string> Regex::firstMatchString(std::string_view text) const {
    const icu::RegexPattern* pattern = compiled_->patternFor(text);
    if (!pattern) return std::nullopt;
    std::optional<std::string> first;
    const icu::UnicodeString input = toUnicode(text);
    compiled_->forEachMatch(*pattern, input, [&](const icu::RegexMatcher& m) {
        UErrorCode status = U_ZERO_ERROR;
        first.emplace();
        m.group(status).toUTF8String(*first);
        return false;
    });
    return first;
}

std::vector<std::string> Regex::matchStrings(std::string_view text) const {
    const icu::RegexPattern* pattern = compiled_->patternFor(text);
    if (!pattern) return {};
    std::vector<std::string> all;
    const icu::UnicodeString input = toUnicode(text);
    compiled_->forEachMatch(*pattern, input, [&](const icu::RegexMatcher& m) {
        UErrorCode status = U_ZERO_ERROR;
        m.group(status).toUTF8String(all.emplace_back());
        return true;
    });
    return all;
}

std::string Regex::replaceAll(std::string_view text, std::string_view templ) const {
    const icu::RegexPattern* pattern = compiled_->patternFor(text);
    if (!pattern) return std::string(text);
    const icu::UnicodeString input = toUnicode(text);
    const icu::UnicodeString replacement = toUnicode(templ);
    icu::UnicodeString out;
    int32_t copied = 0;
    compiled_->forEachMatch(*pattern, input, [&](const icu::RegexMatcher& m) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = m.start(status);
        out.append(input, copied, start - copied);
        appendExpanded(out, replacement, m, input);
        copied = m.end(status);
        return true;
    });
    if (copied == 0 && out.isEmpty()) return std::string(text);
    out.append(input, copied, input.length() - copied);
    std::string result;
    out.toUTF8String(result);
    return result;
}

}  // namespace fnd
