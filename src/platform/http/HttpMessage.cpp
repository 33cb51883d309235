/*
 * Looks up values in a parsed request, builds text replies and works out byte ranges. Lookups are
 * linear: headers and cookies give the first match, arguments and form fields the last.
 * parseByteRange() has three outcomes: nothing, when the header is to be ignored; a range marked
 * unsatisfiable; or an inclusive range clipped to the file.
 */
#include "platform/http/HttpMessage.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/http/FileFolder.h"

namespace http {

std::string Request::header(std::string_view name) const {
    // Sizes are compared first, since a comparison over the name's length alone would let
    // "Range-X" match "Range". A missing header and an empty one look the same to the caller.
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    return {};
}

std::optional<std::string> Request::cookie(std::string_view name) const {
    for (const auto& [key, value] : cookies)
        if (key == name) return value;
    return std::nullopt;
}

namespace {

// A later pair of the same name replaces an earlier one.
std::string lastOf(const Headers& pairs, std::string_view name) {
    // Searching from the back makes "a=1&a=2" give 2.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->first == name) return it->second;
    return {};
}

}  // namespace

std::string Request::argument(std::string_view name) const {
    return lastOf(arguments, name);
}

std::string Request::field(std::string_view name) const {
    return lastOf(form, name);
}

Reply Reply::text(int status, std::string body, std::string contentType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    if (!contentType.empty()) reply.headers.emplace_back("Content-Type", std::move(contentType));
    return reply;
}

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A decimal number filling the whole text.
std::optional<uint64_t> number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    uint64_t value = 0;
    // from_chars skips no blanks, takes no sign for an unsigned type and reports overflow; the end
    // check turns away text such as "12x".
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ByteRange> parseByteRange(std::string_view header, uint64_t size) {
    header = trimmed(header);
    constexpr std::string_view unit = "bytes=";
    if (header.size() < unit.size() || ::strncasecmp(header.data(), unit.data(), unit.size()) != 0)
        return std::nullopt;
    std::string_view spec = trimmed(header.substr(unit.size()));
    if (spec.find(',') != std::string_view::npos) return std::nullopt;
    const size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view from = trimmed(spec.substr(0, dash));
    const std::string_view to = trimmed(spec.substr(dash + 1));
    ByteRange range;
    // For "bytes=-500" and a size of 2000 the range is 1500 to 1999; asking for more than the size
    // gives the whole file.
    if (from.empty()) {
        // The last n bytes.
        auto n = number(to);
        if (!n) return std::nullopt;
        if (*n == 0 || size == 0) return ByteRange{0, 0, false};
        range.first = *n >= size ? 0 : size - *n;
        range.last = size - 1;
        return range;
    }
    auto first = number(from);
    if (!first) return std::nullopt;
    // An open end counts as the largest number and is clipped below: "bytes=500-" of 1000 bytes
    // gives 500 to 999.
    std::optional<uint64_t> last = to.empty() ? std::optional<uint64_t>(UINT64_MAX) : number(to);
    if (!last || *last < *first) return std::nullopt;
    // This also catches a size of 0, so size - 1 below cannot wrap.
    if (*first >= size) return ByteRange{0, 0, false};
    range.first = *first;
    range.last = std::min(*last, size - 1);
    return range;
}

std::optional<std::filesystem::path> fileUnder(const std::filesystem::path& root,
                                               std::string_view path) {
    return FileFolder(root).fileFor(path);
}

}  // namespace http
