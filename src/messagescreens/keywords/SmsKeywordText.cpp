/*
 * Handles keyword texts as plain strings, without state, so every function depends on its
 * arguments alone. All splitting goes through one helper that keeps empty and untrimmed parts;
 * split cleans them for storing, while ranges uses them raw for colouring. Offsets are counted in
 * bytes while searching and turned into UTF-16 units only for the result.
 */
#include "messagescreens/keywords/SmsKeywordText.h"

#include <algorithm>

namespace smskeywords {
namespace {

// Returns one part more than there are semicolons: "a;;b" gives "a", "" and "b", and an empty text
// gives a single empty part.
std::vector<std::string> parts(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(';', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

size_t utf16Units(const std::string& text, size_t bytes) {
    size_t units = 0;
    for (size_t i = 0; i < bytes && i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Continuation bytes add nothing; a lead byte counts one unit, or two for a four-byte
        // character, which needs a surrogate pair. "é" is 1 unit and an emoji of four bytes is 2.
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

std::string trimmed(const std::string& text) {
    const char* space = " \t\n\r\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    std::string out = text.substr(first, text.find_last_not_of(space) - first + 1);
    // A no-break space at either end counts as white space too.
    static const std::string nbsp = "\xC2\xA0";
    while (out.size() >= 2 && out.compare(0, 2, nbsp) == 0) out.erase(0, 2);
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, nbsp) == 0) out.erase(out.size() - 2);
    // Cutting a no-break space can expose ordinary white space behind it, so the text is trimmed
    // again until a pass removes nothing. Each pass shortens it, so this ends.
    return out.size() == text.size() ? out : trimmed(out);
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& part : parts(text)) {
        std::string word = trimmed(part);
        if (!word.empty()) out.push_back(std::move(word));
    }
    return out;
}

// The typed text is not split: against "a;b", typing "b" is a duplicate but "a;b" is not. An empty
// typed text matches an empty part, so it is a duplicate of an empty current text.
bool isDuplicate(const std::string& current, const std::string& typed) {
    const std::string whole = trimmed(typed);
    for (const auto& part : parts(current))
        if (trimmed(part) == whole) return true;
    return false;
}

std::string merged(const std::string& current, const std::string& typed) {
    std::vector<std::string> words = split(current);
    // New words are checked against the growing list, so repeats within the typed text drop out
    // too: "a" with "b; a;b" gives "a;b".
    for (auto& word : split(typed))
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
    std::string out;
    for (const auto& word : words) {
        if (!out.empty()) out += ';';
        out += word;
    }
    return out;
}

std::vector<ui::TextRange> ranges(const std::string& sample, const std::string& field) {
    std::vector<ui::TextRange> out;
    if (sample.empty()) return out;
    for (const auto& part : parts(field)) {
        // An empty part would be found at every position without moving on, and the search below
        // would never end.
        if (part.empty()) continue;
        // Continues after each hit, so hits of one part don't overlap: "aa" in "aaaa" gives 0 to 2
        // and 2 to 4. Different parts may still overlap.
        for (size_t at = sample.find(part); at != std::string::npos; at = sample.find(part, at + part.size())) {
            const size_t from = utf16Units(sample, at);
            out.push_back({from, utf16Units(sample, at + part.size()) - from});
        }
    }
    return out;
}

}  // namespace smskeywords
