#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/RegexLiterals.h"

namespace fnd {

struct Regex::Compiled {
    std::string pattern;
    Options options = 0;
    std::unique_ptr<icu::RegexPattern> icu;  // matcher() is safe from many threads
    // A text holding none of these cannot match (empty: no such promise).
    std::vector<std::string> required;

    bool mayMatch(std::string_view text) const {
        if (required.empty()) return true;
        for (const std::string& r : required)
            if (text.find(r) != std::string_view::npos) return true;
        return false;
    }

    // Top-level branches and the literals each requires. The matcher tries
    // every branch at every position; for a text that lacks a branch's
    // literals a variant with that branch emptied is used, compiled once per
    // set of emptied branches (a few kept per pattern).
    std::vector<detail::Branch> branches;
    mutable std::mutex variantsMutex;
    mutable std::map<std::vector<bool>, std::unique_ptr<icu::RegexPattern>> variants;

    const icu::RegexPattern& patternFor(std::string_view text) const;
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

const icu::RegexPattern& Regex::Compiled::patternFor(std::string_view text) const {
    if (branches.size() < 2) return *icu;
    std::vector<bool> drop(branches.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < branches.size(); ++i) {
        const auto& required = branches[i].required;
        if (required.empty()) continue;
        drop[i] = std::none_of(required.begin(), required.end(), [&](const std::string& r) {
            return text.find(r) != std::string_view::npos;
        });
        any = any || drop[i];
    }
    if (!any) return *icu;
    {
        std::lock_guard lock(variantsMutex);
        if (auto it = variants.find(drop); it != variants.end()) return *it->second;
        if (variants.size() >= kVariantLimit) return *icu;
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> variant(icu::RegexPattern::compile(
        toUnicode(detail::withoutBranches(pattern, branches, drop)), icu->flags(), where, status));
    if (U_FAILURE(status) || !variant) return *icu;
    std::lock_guard lock(variantsMutex);
    auto [it, inserted] = variants.emplace(std::move(drop), std::move(variant));
    (void)inserted;  // another thread may have made the same one
    return *it->second;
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

// Calls `each` with the matcher at every match until it returns false. The
// matcher reads `input` in place, so the caller keeps it alive.
template <typename Each>
void forEachMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& input, Each each) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(input, status));
    if (U_FAILURE(status) || !m) return;
    while (m->find(status) && U_SUCCESS(status)) {
        if (!each(*m)) break;
    }
}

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
    if (!(options & IgnoreMetacharacters))
        compiled->required = detail::requiredLiterals(pattern, options & CaseInsensitive);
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
    if (!compiled_->mayMatch(text)) return std::nullopt;
    std::optional<Match> first;
    forEachMatch(compiled_->patternFor(text), toUnicode(text), [&](const icu::RegexMatcher& m) {
        first = currentMatch(m);
        return false;
    });
    return first;
}

std::vector<Regex::Match> Regex::matches(std::string_view text) const {
    if (!compiled_->mayMatch(text)) return {};
    std::vector<Match> all;
    forEachMatch(compiled_->patternFor(text), toUnicode(text), [&](const icu::RegexMatcher& m) {
        all.push_back(currentMatch(m));
        return true;
    });
    return all;
}

std::size_t Regex::numberOfMatches(std::string_view text) const {
    if (!compiled_->mayMatch(text)) return 0;
    std::size_t count = 0;
    forEachMatch(compiled_->patternFor(text), toUnicode(text), [&](const icu::RegexMatcher&) {
        ++count;
        return true;
    });
    return count;
}

std::optional<std::string> Regex::firstMatchString(std::string_view text) const {
    if (!compiled_->mayMatch(text)) return std::nullopt;
    std::optional<std::string> first;
    const icu::UnicodeString input = toUnicode(text);
    forEachMatch(compiled_->patternFor(text), input, [&](const icu::RegexMatcher& m) {
        UErrorCode status = U_ZERO_ERROR;
        first.emplace();
        m.group(status).toUTF8String(*first);
        return false;
    });
    return first;
}

std::vector<std::string> Regex::matchStrings(std::string_view text) const {
    if (!compiled_->mayMatch(text)) return {};
    std::vector<std::string> all;
    const icu::UnicodeString input = toUnicode(text);
    forEachMatch(compiled_->patternFor(text), input, [&](const icu::RegexMatcher& m) {
        UErrorCode status = U_ZERO_ERROR;
        m.group(status).toUTF8String(all.emplace_back());
        return true;
    });
    return all;
}

std::string Regex::replaceAll(std::string_view text, std::string_view templ) const {
    if (!compiled_->mayMatch(text)) return std::string(text);
    const icu::UnicodeString input = toUnicode(text);
    const icu::UnicodeString replacement = toUnicode(templ);
    icu::UnicodeString out;
    int32_t copied = 0;
    forEachMatch(compiled_->patternFor(text), input, [&](const icu::RegexMatcher& m) {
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
