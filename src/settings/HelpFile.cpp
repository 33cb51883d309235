/*
 * Turns downloaded help files into sections with rows, names the file to ask for and prepares
 * addresses for opening. There are two readers: one uses a JSON parser, the other cuts the text at
 * fixed markers and strips the punctuation left on each piece. Both leave a missing title or
 * address empty instead of failing.
 */
#include "settings/HelpFile.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"

namespace HelpFile {

namespace {

constexpr std::string_view kSectionMarker = "{\"section\":\"";
constexpr std::string_view kContentMarker = "\",\"content\":\"";
constexpr std::string_view kTitleMarker = "\"title\":\"";
constexpr std::string_view kUrlMarker = "\",\"url\":\"";

void removeAll(std::string& text, std::string_view what) {
    // An empty pattern would match at the same place forever.
    if (what.empty()) return;
    std::string out;
    out.reserve(text.size());
    // One pass over the original text: a match formed by a removal stays, so taking }] out of }}]]
    // leaves }].
    size_t from = 0;
    for (size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        out.append(text, from, at - from);
    out.append(text, from, std::string::npos);
    text.swap(out);
}

// The result is never empty: n markers give n + 1 pieces, empty ones included.
std::vector<std::string> split(std::string_view text, std::string_view marker) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at; (at = text.find(marker, from)) != std::string_view::npos; from = at + marker.size())
        pieces.emplace_back(text.substr(from, at - from));
    pieces.emplace_back(text.substr(from));
    return pieces;
}

std::string textOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<Section> parseJson(std::string_view bytes) {
    // With exceptions turned off, malformed input gives a discarded value, which is not an array
    // and so yields no sections.
    const auto doc = nlohmann::json::parse(bytes, nullptr, false);
    std::vector<Section> sections;
    if (!doc.is_array()) return sections;
    for (const auto& item : doc) {
        Section section{textOf(item, "section"), {}};
        if (item.is_object()) {
            const auto content = item.find("content");
            if (content != item.end() && content->is_array())
                for (const auto& row : *content) section.rows.push_back({textOf(row, "title"), textOf(row, "url")});
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::string clearStr(std::string text) {
    // The longer fragments must go first: "section":"A becomes ":"A, then "A, then A. With the
    // bare quote taken first, the word section would stay.
    for (std::string_view fragment : {"section\"", "title\"", ":\"", "\"", ",", "}", "{", "[", "]"})
        removeAll(text, fragment);
    return text;
}

std::vector<Section> parseText(std::string_view bytes) {
    std::string text(bytes);
    // Taking out [{ also removes the brace before the first section, so the marker misses that one
    // and its leading "section":" is left for clearStr.
    for (std::string_view gone : {"\n", "\t", "[{", "}]"}) removeAll(text, gone);
    std::vector<Section> sections;
    for (const auto& piece : split(text, kSectionMarker)) {
        const size_t cut = piece.find(kContentMarker);
        Section section{clearStr(piece.substr(0, cut)), {}};
        if (cut != std::string::npos) {
            for (const auto& rowText : split(std::string_view(piece).substr(cut + kContentMarker.size()), kTitleMarker)) {
                const size_t urlCut = rowText.find(kUrlMarker);
                Row row{clearStr(rowText.substr(0, urlCut)), {}};
                if (urlCut != std::string::npos) row.url = clearStr(rowText.substr(urlCut + kUrlMarker.size()));
                section.rows.push_back(std::move(row));
            }
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::string openableAddress(std::string_view url) {
    std::string address = fnd::text::trimWhitespace(url);
    // Blanks go first, so that none can hide an "http://" from the upgrade.
    removeAll(address, " ");
    for (size_t at = 0; (at = address.find("http://", at)) != std::string::npos; at += 8)
        address.replace(at, 7, "https://");
    return address;
}

std::string helpFileName(bool korean, bool japanese, const std::string& language) {
    // With language ja, Japanese gets jaHelp.json; anything but Korean and Japanese gets
    // enHelp.json, whatever the language.
    const std::string code = korean || japanese ? language : "en";
    return code + (korean ? "Help2.json" : "Help.json");
}

std::string faqFileName(bool korean, bool japanese, const std::string& language) {
    const std::string code = korean || japanese ? language : "en";
    // The Korean questions sit in the same Help2 file as the help topics, so both names must stay
    // equal.
    return korean ? code + "Help2.json" : code + "Faq.json";
}

}  // namespace HelpFile
