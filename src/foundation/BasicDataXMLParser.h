#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

// Reads the program's XML resources: the string tables (`string` elements
// keyed by a `name` attribute) and the item lists (`item` elements, one entry
// each). An inline element (the underline mark "u" of the string tables) is
// kept in the text as literal markup. Texts are kept as written: untrimmed,
// escapes unconverted. Files go through the platform XML reader, which
// refuses document type declarations.
class BasicDataXMLParser {
  public:
    // One entry: its key and its text. Items of a list without a key
    // attribute carry their text as the key; an entry of a keyed table that
    // lacks a usable key has the empty key.
    using Entry = std::pair<std::string, std::string>;

    // A reader of the file for item lists: entry element "item", no key
    // attribute, no inline element.
    explicit BasicDataXMLParser(std::string path);

    const std::string& xmlFilePath() const { return xmlFilePath_; }
    const std::string& searchElement() const { return searchElement_; }
    void setSearchElement(std::string name) { searchElement_ = std::move(name); }
    // Name of the attribute holding an entry's key; empty for none.
    const std::string& searchName() const { return searchName_; }
    void setSearchName(std::string name) { searchName_ = std::move(name); }
    // Name of the inline element carried as markup; empty for none.
    const std::string& exceptionElement() const { return exceptionElement_; }
    void setExceptionElement(std::string name) { exceptionElement_ = std::move(name); }

    // Empties the entries and reads the whole file. A missing file gives no
    // entries; a malformed one the entries before the fault.
    void startPasing();
    // The entries in document order.
    const std::vector<Entry>& getBasicData() const { return arrayItem_; }

    // True for null, the empty text and a missing value.
    static bool isStringEmpty(const nlohmann::json& object);

  private:
    class Handler;

    std::vector<Entry> arrayItem_;
    std::string xmlFilePath_;
    std::string searchName_;
    std::string searchElement_ = "item";
    std::string exceptionElement_;
};
