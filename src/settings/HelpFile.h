#pragma once

#include <string>
#include <string_view>
#include <vector>

// The help topics file the maker's server keeps per language: sections,
// each with rows that link to help pages. The Korean file is read as JSON;
// the others are cut at fixed markers, as the files of those languages have
// always been read (their titles and addresses lose quotes, commas, braces
// and square brackets).
namespace HelpFile {

struct Row {
    std::string title;
    std::string url;
};
struct Section {
    std::string title;
    std::vector<Row> rows;
};

// Sections of a JSON file; nothing when it is not JSON or not an array.
std::vector<Section> parseJson(std::string_view bytes);
// Sections by the markers; every piece of text gives a section.
std::vector<Section> parseText(std::string_view bytes);
// One text field of the marker parse, cleaned.
std::string clearStr(std::string text);
// The address a row opens: trimmed, "http://" made "https://", blanks
// dropped.
std::string openableAddress(std::string_view url);
// The file's name below the help-file base ("koHelp2.json", "jaHelp.json",
// "enHelp.json"), and the FAQ file of the other languages ("enFaq.json").
std::string helpFileName(bool korean, bool japanese, const std::string& language);
std::string faqFileName(bool korean, bool japanese, const std::string& language);
// The largest file read; a bigger answer is dropped.
inline constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

}  // namespace HelpFile
