#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/store/Predicate.h"

class InOutCome;

// The subject of a drill-down and the records behind it: the statistics
// tab's totals, one category (with or without its sub-categories, or a
// main category's own records), one note text, or the transfers between
// two accounts. Every text from the book reaches the store as a bound value.
namespace CategorySubRecords {

using Records = std::vector<std::shared_ptr<InOutCome>>;

// The kinds of subject.
inline constexpr int kTotal = 84;
inline constexpr int kCategory = 15;
inline constexpr int kCategoryWithSubs = 35;
inline constexpr int kSubCategory = 32;
inline constexpr int kParentOwn = 38;
inline constexpr int kNoteText = 34;
inline constexpr int kTransfers = 82;

struct Subject {
    int categoryType = kCategory;
    int inOutType = 1;  // 0 income, 1 expense; transfers: 3 out, 4 in
    std::string categoryUid;
    std::string payeeStr;
    std::string assetUid;    // the account, or the counterpart of transfers
    std::string toAssetUid;  // transfers: the account the user came from
    std::optional<fnd::Date> fromDate, toDate;
};

// The conditions of one fetch: X is the account (or a linked card, with
// isCard set) the records are restricted to.
store::Predicate predTakeOutDataByDate(const Subject& subject, const std::string& X, bool isCard);
// Whether a fetched record stays under the direction filter (kinds 34, 84
// and 82 only; the others keep every record).
bool passesDirection(const Subject& subject, const InOutCome& record);
// The subject's records of the period with those of the account's linked
// debit cards, under the direction filter, newest first.
Records takeOutDataByDate(const Subject& subject);
// The records of a category with sub-categories for its share table:
// those of its own direction, sorted by category.
Records takeOutDataByDateSubGraph(const Subject& subject);

}  // namespace CategorySubRecords
