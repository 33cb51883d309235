#include "search/RecordSearch.h"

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

bool orderRange(std::optional<double>& minMoney, std::optional<double>& maxMoney) {
    if (!minMoney || !maxMoney || *minMoney <= *maxMoney) return false;
    std::swap(minMoney, maxMoney);
    return true;
}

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
    result.records = repo.searchRecords(c);
    for (const auto& r : result.records) {
        const mb::RecordKind kind = r->kind();
        if (kind.isIncome()) result.income += r->amount();
        if (kind.isExpense()) result.expense += r->amount();
        if (kind.isTransfer()) result.transfer += r->amount();
    }
    return result;
}

}  // namespace RecordSearch
