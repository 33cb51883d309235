/*
 * Offers small text helpers: emptiness tests, cutting at a suffix or marker, joining paths,
 * matching patterns and deleting ranges. Most pass the work to fnd::text or fnd::Regex and return
 * a new string, leaving the input as it was. The pattern functions compile their pattern anew on
 * each call through one shared helper, and a pattern that fails to compile is logged and treated
 * as no match.
 */
#include "foundation/NSStringEasy.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace NSStringEasy {
namespace {

std::optional<fnd::Regex> compileCaseInsensitive(const std::string& pattern) {
    std::string error;
    auto regex = fnd::Regex::compile(pattern, fnd::Regex::CaseInsensitive, &error);
    if (!regex) fnd::Log::warning("NSStringEasy", "pattern does not compile: " + error);
    return regex;
}

}  // namespace

bool isEmpty(const char* value) {
    return value == nullptr || *value == '\0';
}

bool isEmpty(const std::string& value) {
    return value.empty();
}

bool isEmpty(const std::optional<std::string>& value) {
    return !value || value->empty();
}

bool isEmpty(const nlohmann::json& value) {
    if (value.is_null()) return true;
    // The kind is tested first because get_ref throws on a value that is not a string.
    return value.is_string() && value.get_ref<const std::string&>().empty();
}

bool isEmpty(const nlohmann::json* value) {
    return value == nullptr || isEmpty(*value);
}

std::string stringInt(int value) {
    return std::to_string(value);
}

std::string checkLastStringRemove(const std::string& text, const std::string& suffix) {
    if (!fnd::text::hasSuffix(text, suffix)) return text;
    // This cut counts bytes, unlike removeInRange, which works with UTF-16 ranges: "a.png" without
    // ".png" keeps 1 byte.
    return text.substr(0, text.size() - suffix.size());
}

std::string removeLastStrWithStandardStr(const std::string& text, const std::string& marker) {
    const fnd::Range at = fnd::text::rangeOf(text, marker);
    if (!at.found()) return text;
    // The tail runs from the first marker to the end: "photo.jpg.tmp" with the marker ".jpg" has
    // the tail ".jpg.tmp" and becomes "photo".
    return fnd::text::replaceOccurrences(text, fnd::text::substringFrom(text, at.location), "");
}

std::string localized(const std::string& key, const std::string& /*unused*/) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

std::string addPath(const std::string& path, const std::string& component) {
    std::string joined = path;
    // Leading slashes of the component and trailing slashes of the path are dropped before
    // joining: "/a//" and "//b/" give "/a/b". Slashes inside the component stay.
    const size_t start = component.find_first_not_of('/');
    if (start != std::string::npos) {
        while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
        // An empty path gets no separator, so a relative component stays relative, and the root
        // already ends in one.
        if (!joined.empty() && joined != "/") joined += '/';
        joined += component.substr(start);
    } else if (joined.empty() && !component.empty()) {
        // The component is nothing but slashes here, so an empty path becomes the root.
        joined = "/";
    }
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined;
}

std::string removeMatchAllPattern(const std::string& text, const std::string& pattern) {
    const auto regex = compileCaseInsensitive(pattern);
    if (!regex) return text;
    return regex->replaceAll(text, "");
}

std::string removeMatchFirstPattern(const std::string& text, const std::string& pattern) {
    const auto regex = compileCaseInsensitive(pattern);
    if (!regex) return text;
    const auto match = regex->firstMatch(text);
    if (!match) return text;
    // Only this one match is deleted, by its position, so the same text further on stays.
    return removeInRange(text, match->range());
}

std::string stringMatchFirstPattern(const std::string& text, const std::string& pattern) {
    const auto regex = compileCaseInsensitive(pattern);
    if (!regex) return {};
    const auto match = regex->firstMatch(text);
    if (!match) return {};
    return fnd::text::substring(text, match->range());
}

std::string trimWhitespaceAndNewline(const std::string& text) {
    return fnd::text::trimWhitespaceAndNewlines(text);
}

std::string trimWhitespace(const std::string& text) {
    return fnd::text::trimWhitespace(text);
}

std::string removeInRange(const std::string& text, fnd::Range range) {
    // A range that was not found has no usable location, so it must be turned away before the
    // arithmetic below.
    if (!range.found()) return text;
    const std::string head = fnd::text::substringTo(text, range.location);
    // A length reaching past the largest index deletes to the end.
    if (range.length > fnd::NotFound - range.location) return head;
    // Deleting location 1, length 2 from "abcd" joins "a" and "d".
    return head + fnd::text::substringFrom(text, range.end());
}

}  // namespace NSStringEasy
