#include "screenkit/lists/MemoLink.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cctype>

#include "screenkit/controls/WebAddressPattern.h"

namespace {

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The scheme before the first ":" when the address starts with one
// (letters, digits, "+", "-", "." after a letter); empty otherwise.
std::string schemeOf(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (char c : url) {
        if (c == ':') return scheme;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return {};
}

}  // namespace

std::vector<MemoLink> MemoLink::find(std::string_view body) {
    std::vector<MemoLink> links;
    std::size_t i = 0, units = 0;
    while (i < body.size()) {
        if (isSpace(static_cast<unsigned char>(body[i]))) {
            ++i;
            ++units;
            continue;
        }
        const std::size_t start = i, startUnits = units;
        // Turns match positions, counted in UTF-16 units, into byte offsets. For "é.kr" it holds
        // 0, 2, 3, 4 and the end 5; a character of two units enters its offset twice.
        std::vector<std::size_t> byteAtUnit;  // the run's byte offset of each UTF-16 unit
        while (i < body.size() && !isSpace(static_cast<unsigned char>(body[i]))) {
            // Counted as the text's own length counts it: an ill-formed
            // sequence is one replacement character.
            const std::size_t at = i;
            UChar32 c;
            U8_NEXT_OR_FFFD(body.data(), i, body.size(), c);
            const std::size_t n = U16_LENGTH(c);
            for (std::size_t k = 0; k < n; ++k) byteAtUnit.push_back(at - start);
            units += n;
        }
        const std::string_view run = body.substr(start, i - start);
        // Skipping is harmless to later ranges, as both counters have already passed the run.
        if (run.size() > kMaxRun) continue;
        // The end entry lets a match that reaches the run's end look up where it stops.
        byteAtUnit.push_back(run.size());
        for (const auto& match : WebAddressPattern::regex().matches(run)) {
            const fnd::Range r = match.range();
            if (r.location + r.length >= byteAtUnit.size()) continue;
            const std::size_t from = byteAtUnit[r.location];
            const std::size_t to = byteAtUnit[r.location + r.length];
            const std::string text(run.substr(from, to - from));
            links.push_back({{startUnits + r.location, r.length},
                             schemeOf(text).empty() ? "https://" + text : text});
        }
    }
    return links;
}

MemoLink::Open MemoLink::openKind(std::string_view url) {
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") return Open::Direct;
    if (scheme == "mailto" || scheme == "tel") return Open::Confirm;
    return Open::Refuse;
}
