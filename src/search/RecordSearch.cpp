/*
 * Turns what was typed and chosen into repository conditions, then gathers the matching records
 * and their totals. When the repository can answer with keys, kinds and amounts, search sums the
 * totals from those and loads only the first page, and recordAt loads further pages as rows are
 * asked for. Otherwise the whole list is loaded at once and keys stays empty. Paging relies on the
 * loaded records lining up with the front of keys.
 */
#include "search/RecordSearch.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/DelegateSettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"

namespace RecordSearch {

std::string trimmed(const std::string& text) {
    constexpr const char* kBlanks = " \t\u00a0";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Nothing moves when a limit is missing or both are equal; 500 and 100 become 100 and 500.
bool orderRange(std::optional<double>& minMoney, std::optional<double>& maxMoney) {
    if (!minMoney || !maxMoney || *minMoney <= *maxMoney) return false;
    std::swap(minMoney, maxMoney);
    return true;
}

namespace {

void addTo(Result& result, mb::RecordKind kind, double amount) {
    if (kind.isIncome()) result.income += amount;
    if (kind.isExpense()) result.expense += amount;
    if (kind.isTransfer()) result.transfer += amount;
}

// Reads the next page of keys into `records`; keys whose records are gone
// leave `keys`.
void readPage(InOutComeRepository& repo, Result& result) {
    // The number of records already read marks where the next page starts, so 120 keys come as 50,
    // 50 and 20.
    const std::size_t from = result.records.size();
    const std::size_t to = std::min(result.keys.size(), from + kPageRecords);
    const std::vector<std::int64_t> page(result.keys.begin() + from, result.keys.begin() + to);
    auto read = repo.recordsWithKeys(page);
    if (read.size() < page.size()) {
        std::unordered_set<std::int64_t> held;
        for (const auto& r : read) held.insert(r->primaryKey());
        const auto gone = std::remove_if(result.keys.begin() + from, result.keys.begin() + to,
                                         [&](std::int64_t key) { return !held.count(key); });
        // Dropping the missing keys keeps records.size() a valid start in keys: with 48 of 50
        // read, 120 keys become 118 and the next page starts at 48.
        result.keys.erase(gone, result.keys.begin() + to);
    }
    result.records.insert(result.records.end(), read.begin(), read.end());
}

}  // namespace

Result search(InOutComeRepository& repo, const Query& query) {
    Result result;
    result.text = trimmed(query.text);
    InOutComeRepository::SearchConditions c;
    c.start = query.start;
    c.end = query.end;
    c.assetUids = query.assetUids;
    c.inCategoryUids = query.inCategoryUids;
    c.outCategoryUids = query.outCategoryUids;
    c.minMoney = query.minMoney;
    c.maxMoney = query.maxMoney;
    orderRange(c.minMoney, c.maxMoney);
    c.text = result.text;
    c.withMessageText = mb::DelegateSettings::shared().isShowSmsOrg == "1";
    if (auto found = repo.searchFound(c)) {
        result.keys.reserve(found->size());
        for (const auto& f : *found) {
            result.keys.push_back(f.key);
            addTo(result, f.kind, f.amount);
        }
        if (!result.keys.empty()) readPage(repo, result);
        return result;
    }
    result.records = repo.searchRecords(c);
    for (const auto& r : result.records) addTo(result, r->kind(), r->amount());
    return result;
}

// The loop ends because a page read either lengthens records or, when all its records are gone,
// shortens keys.
std::shared_ptr<InOutCome> recordAt(InOutComeRepository& repo, Result& result, std::size_t row) {
    while (row >= result.records.size() && result.records.size() < result.keys.size()) readPage(repo, result);
    return row < result.records.size() ? result.records[row] : nullptr;
}

}  // namespace RecordSearch
