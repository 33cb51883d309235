#pragma once

#include <string>
#include <unordered_map>

// The app's string table: texts by key, from the running localisation's
// table with the base table behind it.
class LocalizableXmlUtil {
  public:
    // The localised table's text; else the base table's; else "". An empty
    // text in the localised table is an answer, not a gap. Before the tables
    // are loaded every key answers "".
    static std::string textLocalizebleOfStringsWithKeyName(const std::string& key);
    // Puts the two tables in place (the loader of the table files calls this).
    static void setTables(std::unordered_map<std::string, std::string> localized,
                          std::unordered_map<std::string, std::string> base);
};
