#pragma once

#include <string>

// Texts the entry screen's lists (favourites, the record picker, recurring
// rules) show in their rows.
namespace entryrows {

// The account's nickname, or the stand-in name of a missing account.
std::string accountName(const std::string& assetUid);
// "from → to".
std::string arrow(const std::string& from, const std::string& to);
// The text up to its first line break.
std::string firstLine(const std::string& text);

}  // namespace entryrows
