/*
 * Turns a period's records into ranked income and expense lists. A single pass over the records
 * sums them by category uid and by account; the later loops read only those sums, folding
 * sub-categories into their main category and accounts into their group. Both lists are cleared
 * first and sorted last, so a calculator can be used again for another period.
 */
#include "pcmanager/CategoryCalculator.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/RecordKind.h"

namespace {

constexpr int kSubCategoryStatus = 2;

struct KindSums {
    double income = 0, expense = 0;
};

// The sort is stable, so elements with equal sums keep the order in which they were added.
void sortHighestFirst(std::vector<CategoryCalculator::Element>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.MONEY > b.MONEY; });
}

}  // namespace

CategoryCalculator::CategoryCalculator() = default;
CategoryCalculator::~CategoryCalculator() = default;

AssetRepository& CategoryCalculator::assetRepository() {
    if (!assetRepository_) assetRepository_ = std::make_unique<AssetRepository>();
    return *assetRepository_;
}

void CategoryCalculator::categoryCalculator3(const std::vector<InOutComeRow>& records) {
    dpInArray_.clear();
    dpOutArray_.clear();

    // One pass: sums by category uid and kind, transfer sums by account, and
    // the category uids in order of appearance.
    std::unordered_map<std::string, KindSums> byCategory;
    std::unordered_map<std::string, double> transfersByAccount;
    std::vector<std::string> categoryUids;
    for (const auto& r : records) {
        const mb::RecordKind kind = r.kind();
        if (kind.isIncomeOrExpense()) {
            auto [it, added] = byCategory.try_emplace(r.categoryUid);
            if (added) categoryUids.push_back(r.categoryUid);
            (kind.isIncome() ? it->second.income : it->second.expense) += r.amount;
        } else if (kind.isTransfer()) {
            // Nets each account's transfers: 300 received and 100 sent leave 200.
            transfersByAccount[r.assetUid] +=
                kind.isTransferOut() ? -r.amountAccount : r.amountAccount;
        }
    }

    std::unordered_set<std::string> mainsTaken;
    for (const auto& uid : categoryUids) {
        CommonData::CategoryPtr category = CommonData::categoryByUid(uid);
        // A record may name a sub-category; its parent stands in for it, so the element is always
        // a main category.
        if (category && category->Status() == kSubCategoryStatus)
            category = CommonData::categoryByUid(category->pUid());
        // Skips records whose category cannot be found and main categories already done. With 30
        // on a main category and 20 on its listed sub-category, both uids lead to the same main
        // category, which yields one element of 50.
        if (!category || !mainsTaken.insert(category->uid()).second) continue;
        KindSums sums;
        auto add = [&](const std::string& id) {
            auto it = byCategory.find(id);
            if (it == byCategory.end()) return;
            sums.income += it->second.income;
            sums.expense += it->second.expense;
        };
        add(category->uid());
        if (auto subs = CommonData::getSubCategoryIdsByParentId(category->uid()))
            for (const auto& sub : *subs) add(sub);
        const auto kind = mb::RecordKind::fromCode(category->doType());
        // The category's own type picks the list and which of the two sums is used, not the kind
        // of the single records.
        if (!kind.isIncomeOrExpense()) continue;
        Element element{category->uid(), category->Name(),
                        kind.isIncome() ? sums.income : sums.expense};
        (kind.isIncome() ? dpInArray_ : dpOutArray_).push_back(std::move(element));
    }

    const auto expenseAccounts = assetRepository().getAssetTransferExpenseList();
    for (const auto& group : assetRepository().assetGroupList(false)) {
        double h = 0;
        for (const auto& account : expenseAccounts) {
            if (account->groupUid() != group->uid()) continue;
            auto it = transfersByAccount.find(account->uid());
            if (it != transfersByAccount.end()) h += it->second;
        }
        // A group whose transfers cancel out, or that had none, gets no element; a positive net,
        // more received than sent, counts as expense.
        if (h == 0) continue;
        (h > 0 ? dpOutArray_ : dpInArray_).push_back({group->uid(), group->AssetGroupName(), h});
    }

    sortHighestFirst(dpInArray_);
    sortHighestFirst(dpOutArray_);
}
