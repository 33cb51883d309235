#pragma once

#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"

// An account's message keywords are one text, the keywords joined by ";".
namespace smskeywords {

// The keywords of a keyword text, each trimmed, empty ones dropped.
std::vector<std::string> split(const std::string& text);
// Whether the whole typed text (trimmed) is already one of the keywords.
bool isDuplicate(const std::string& current, const std::string& typed);
// The current keywords followed by those typed that are not among them.
std::string merged(const std::string& current, const std::string& typed);
// Where each ";"-separated part of the field occurs in the sample, taken
// literally and case-sensitively, in UTF-16 units; an empty part finds
// nothing.
std::vector<ui::TextRange> ranges(const std::string& sample, const std::string& field);
// The text with white space and line breaks cut from both ends.
std::string trimmed(const std::string& text);

}  // namespace smskeywords
