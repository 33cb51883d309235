#pragma once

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

struct Result {
    std::string text;  // the trimmed text searched
    std::vector<std::shared_ptr<InOutCome>> records;
    double income = 0, expense = 0, transfer = 0;
};

// Blanks and tabs off both ends; line ends stay.
std::string trimmed(const std::string& text);
// Swaps a minimum above the maximum; answers whether it did.
bool orderRange(std::optional<double>& minMoney, std::optional<double>& maxMoney);
// The live records but incoming legs that meet the query, newest first:
// with a text, those whose content or memo holds it ignoring case, or the
// message text while the records show their message ("isShowSmsOrg").
Result search(InOutComeRepository& repo, const Query& query);

}  // namespace RecordSearch
