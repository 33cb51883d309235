#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

class InOutCome;
class InOutComeRepository;

// The search screen's record search: what the person typed and chose, the
// records found and their totals.
namespace RecordSearch {

struct Query {
    std::string text;  // as typed; trimmed of blanks before the search
    std::optional<fnd::Date> start, end;
    std::vector<std::string> assetUids;
    std::vector<std::string> inCategoryUids, outCategoryUids;
    std::optional<double> minMoney, maxMoney;
};

// The records found come in pages: `records` holds those read so far, in
// order, and `keys` names every record found (empty when `records` holds
// them all, as when the book has unsaved changes).
struct Result {
    std::string text;  // the trimmed text searched
    std::vector<std::int64_t> keys;
    std::vector<std::shared_ptr<InOutCome>> records;
    double income = 0, expense = 0, transfer = 0;
    std::size_t count() const { return keys.empty() ? records.size() : keys.size(); }
};

// The records a page reads at a time.
inline constexpr std::size_t kPageRecords = 50;

// Blanks and tabs off both ends; line ends stay.
std::string trimmed(const std::string& text);
// Swaps a minimum above the maximum; answers whether it did.
bool orderRange(std::optional<double>& minMoney, std::optional<double>& maxMoney);
// The live records but incoming legs that meet the query, newest first:
// with a text, those whose content or memo holds it ignoring case, or the
// message text while the records show their message ("isShowSmsOrg").
// The first page is read; the totals are of every record found.
Result search(InOutComeRepository& repo, const Query& query);
// The found record at `row`, reading the pages up to it; nullptr past the
// end. A record gone since the search leaves the list (and `keys`).
std::shared_ptr<InOutCome> recordAt(InOutComeRepository& repo, Result& result, std::size_t row);

}  // namespace RecordSearch
