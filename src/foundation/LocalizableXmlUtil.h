#pragma once

#include <string>
#include <unordered_map>

// The program's string table: "LocalizableXml.xml" in the string-resource
// format (`<string name="key">text</string>`), one copy per localisation and
// one in the base localisation. Both copies are loaded once at launch; a
// lookup answers the running localisation's text, else the base text, else
// the empty text.
class LocalizableXmlUtil {
  public:
    using Table = std::unordered_map<std::string, std::string>;

    // Loads the running localisation's table and the base table from the main
    // bundle. Call once at launch, before any screen; a missing file gives an
    // empty table.
    static void appLocalizableXmlFilePasing();

    // Key to text of one string-table file. With isReplace the texts are
    // converted for display: \n becomes a line feed, "%1$s" and "%2$s" become
    // "%@", "%1$d" and "%2$d" become "%d", \' and \" lose their backslash.
    // The inline underline element stays as the markup "<u>" … "</u>".
    // Entries without a key are dropped; a later entry replaces an earlier one.
    static Table parsing(const std::string& path, bool isReplace);
    // The same with the texts as written (developer tools).
    static Table parsing(const std::string& path);

    // The text of the key: localised, else base, else empty. An empty text in
    // the localised table is the answer (no fallback).
    static std::string textLocalizebleOfStringsWithKeyName(const std::string& key);

    // Puts the two tables in place (tests, and tools that load other copies).
    static void setTables(Table localized, Table base);
};
