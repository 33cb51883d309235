#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "messages/SmsNameIndex.h"

// The built-in message-category hints: rows "main name;sub name;keyword"
// read once from the item list "category_sms.xml". A row's text is the
// whole text of its item, however the XML reader splits it into runs.
class SmsCategory {
  public:
    // Reads the list from the main bundle; a missing file gives no rows.
    // The list is read again when the bundle folder or the device settings
    // change, not when the file does.
    SmsCategory();
    // Reads the list from the file.
    explicit SmsCategory(const std::string& path);

    // [main name, sub name] of the first row of exactly three fields whose
    // keyword the text contains (case-sensitive), or nothing.
    std::optional<std::pair<std::string, std::string>> findCategoryString(
        std::string_view text) const;

    const std::vector<std::string>& arrayItem() const { return list_->rows; }

    // The rows as read, and those of three fields split once.
    struct List {
        std::vector<std::string> rows;
        std::vector<std::array<std::string, 3>> hints;
        // Per hint: whether its keyword may be searched as bytes.
        std::vector<bool> keywordOnBytes;
        // Every keyword in one index, when all of them search on bytes.
        bool indexed = false;
        SmsNameIndex keywords;
    };

  private:
    std::shared_ptr<const List> list_;
};
