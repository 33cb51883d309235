#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/TextFile.h"

class CategoryMO;

// One data line of a tab-separated import file: what its cells say, the
// book's rows they name, and the first problem that keeps it from being
// saved. It also carries the line into the entry screen, which takes the
// line out of its file once the record is saved.
class RecoveryData {
  public:
    // The first problem of a line; its code is the one the import screen
    // offers a fix for.
    struct Problem {
        std::string menuId;  // "1" date, "2" type, "3" category, "4" account, "5" sub-category, "6" amount past the bound, "9" currency
        std::string text;    // the message under the line
        // What the fix needs: the name (category, account, sub-category or
        // ISO code), and for a category the type number.
        std::vector<std::string> arraySubMenu;
        std::shared_ptr<CategoryMO> parentCategory;  // code "5"
    };
    static constexpr int kIncome = 0;
    static constexpr int kExpense = 1;
    static constexpr int kTransferOut = 2;
    static constexpr int kTransferIn = 4;
    static constexpr int kUnknownType = -1;

    std::string recoverStrOrg;  // the line as read, without its double quotes; shown in the list
    // The 0-based line of the file it was read from (the file keeps its
    // bytes, written back unchanged).
    std::size_t fileLine = 0;
    std::optional<fnd::Date> date;
    int intDate = 0;            // yyyyMMdd
    std::string fileName;       // relative to the documents folder
    int doTypeInt = kUnknownType;
    std::string currency;       // ISO code of the record's currency
    std::string assetUid;
    // The category or sub-category; for a transfer the other account.
    std::string categoryUid;
    std::string amount;         // amount texts (see Util::getMoneyCheckDot)
    std::string amountSub;
    std::string amountAccount;
    std::string content;
    std::string memo;
    // None for most lines, so the list of a large file holds no room for one.
    std::shared_ptr<const Problem> menuItem;
    fnd::TextFile::Encoding recoveryFileEncoding = fnd::TextFile::Encoding::Utf8;

    bool isTransfer() const { return doTypeInt == kTransferOut || doTypeInt == kTransferIn; }

    // Takes this line out of its file (after the entry screen saved it): the
    // first line equal to it goes, the rest stays byte for byte; a file left
    // with only its header is deleted. False when the file could not be
    // read or written or no such line is in it.
    bool saveAction() const;
};
