// The budget rows of a period with their used amounts.

#include <map>
#include <utility>

#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "storage/AssetRepository.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetModel.h"
#include "storage/BudgetRepositorySupport.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"
#include "storage/RecordKind.h"
#include "storage/StoreStack.h"

using store::Predicate;
using mb::budgets::inForceKey;
using mb::budgets::isSingle;
using mb::budgets::latestFirst;
using mb::budgets::notAfter;
using mb::budgets::ofDirection;

namespace {

// Transfers count as income by their incoming legs, as expense by their
// outgoing ones.
int moveTypeOf(int inOutType) {
    return mb::RecordKind::fromCode(inOutType).isIncome() ? mb::RecordKind::TransferIn.code()
                                                          : mb::RecordKind::TransferOut.code();
}

// The amounts in force at one day for every non-total budget of a direction
// and period type, from two fetches instead of two per target.
class AmountsInForce {
  public:
    // Both pointers are set together or both are null, so a test of `amount` alone tells whether
    // the target has something in force.
    struct Found {
        BudgetRepository::AmountPtr amount;
        BudgetRepository::BudgetPtr budget;
    };

    // `budgets`: live, of the direction and period type, not totals.
    // `amounts`: live, with keys not after the day's, greatest key first.
    AmountsInForce(const BudgetRepository::Budgets& budgets,
                   const BudgetRepository::Amounts& amounts) {
        // Points into `budgets`, so it must not outlive the constructor; found_ keeps copies of
        // the pointers instead. For a repeated uid the first budget stays.
        std::map<std::string, const BudgetRepository::BudgetPtr*> byUid;
        for (const auto& b : budgets) byUid.emplace(b->uid(), &b);
        // The first amount of a target in key order is its amount in force.
        for (const auto& a : amounts) {
            auto it = byUid.find(a->budgetUid());
            // The amounts are fetched by key alone, so those of other directions, period types and
            // totals arrive too and are dropped here. For the month key 202403 a yearly amount
            // with key 2024 also passes the fetch, but its budget is not among the monthly ones.
            if (it == byUid.end()) continue;
            const auto& budget = *it->second;
            // try_emplace does not replace an entry, which is why the amounts must come greatest
            // key first: with keys 202403 and 202401 for one target, 202403 stays. The map is
            // keyed by target, not by budget, so two budgets of one target share one entry and the
            // greatest key of both wins.
            found_.try_emplace({budget->transTypeInt(), budget->targetUid()}, Found{a, budget});
        }
    }

    // A target without an amount in force gives a Found with null pointers, not an error, and the
    // callers test for that.
    Found at(int transType, const std::string& targetUid) const {
        auto it = found_.find({transType, targetUid});
        return it == found_.end() ? Found{} : it->second;
    }

    // Whether some target has an amount other than 0 in force.
    bool anySet() const {
        // Only the amount in force counts: a target set to 50000 at 202401 and to 0 at 202403 is
        // not set for 202404.
        for (const auto& [target, found] : found_)
            if (found.amount->amount() != 0) return true;
        return false;
    }

  private:
    std::map<std::pair<int, std::string>, Found> found_;
};

// Fills in the uids only; the money itself is left to the callers. Without an amount in force both
// uids stay untouched, even when the target has a budget whose amounts all start later.
void setAmountInForce(BudgetModel& row, const AmountsInForce::Found& found) {
    if (!found.amount) return;
    row.budgetAmountUid = found.amount->uid();
    if (found.budget) row.budgetUid = found.budget->uid();
}

// A sub-row's amount in force, when set and not 0, counts in its row's
// sub-budget total.
void addSubAmount(BudgetModel& row, const AmountsInForce::Found& found) {
    if (!found.amount || found.amount->amount() == 0) return;
    row.subCateBudgetMoneyTotal += found.amount->amount();
    row.subBudgetAmountList.push_back(found.amount);
}

// The period of the sub-category list: the month period labelled by the
// day's month, the app week of the day, or for other types the twelve
// month periods of the day's year.
std::pair<fnd::Date, fnd::Date> periodOfDay(int dayInt, int periodType) {
    const int startDay = mb::PeriodSettings::shared().appStartDay;
    // 20240315 gives year 2024 and month 3 (20240315 / 100 is 202403, and 202403 % 100 is 3).
    const int year = dayInt / 10000, month = dayInt / 100 % 100;
    if (periodType == mb::PeriodType::Month) {
        auto period = Util::getArrayDateByYearMonth(year, month, startDay, true);
        // Any other size falls through to the year's period below, so the caller still gets a
        // range.
        if (period.size() == 2) return {period[0], period[1]};
    }
    if (periodType == mb::PeriodType::Week) {
        // The end is the seventh day itself, hence first day plus 6. A day that gives no date
        // falls through to the year's period.
        if (auto day = DateHelper::dateFromInt(dayInt)) {
            const fnd::Date first = DateHelper::beginningOfAppWeek(*day);
            return {first, DateHelper::addDay(first, 6)};
        }
    }
    auto months = Util::getArrayDateByYear(year, startDay, true);
    // The range is read from the first and last month, so the list must have twelve months and
    // those two must have both their dates; otherwise the calendar year from 1 January to 31
    // December stands in.
    if (months.size() == 12 && months.front().size() == 2 && months.back().size() == 2)
        return {months.front()[0], months.back()[1]};
    const fnd::Date first = DateHelper::makeDateByInt(year, 1, 1);
    return {first, DateHelper::makeDateByInt(year, 12, 31)};
}

}  // namespace

// Two fetches serve a whole list. The amounts are not narrowed to the budgets; AmountsInForce
// joins the two and relies on the latestFirst order given here.
std::pair<BudgetRepository::Budgets, BudgetRepository::Amounts> BudgetRepository::inForceRows(
    int inOutType, int periodType, int dayInt) {
    return {liveBudgets(ofDirection(inOutType, periodType) && isSingle()),
            liveAmounts(notAfter(inForceKey(dayInt, periodType)), latestFirst())};
}

bool BudgetRepository::hasAmountInForce(int inOutType, int periodType, int dayInt) {
    const auto [budgets, amounts] = inForceRows(inOutType, periodType, dayInt);
    return AmountsInForce(budgets, amounts).anySet();
}

// Sums the used money of the range once, then builds the rows from maps in memory: account groups
// first, then main categories. A target is not left out for want of an amount in force. The
// amounts come as uids and sub-budget totals; budgetMoney is not assigned here.
std::vector<BudgetModel> BudgetRepository::listBudgetWithData(int inOutType, int periodType,
                                                              bool isEdit, fnd::Date startDate,
                                                              fnd::Date endDate) {
    StoreStack* stack = appDelegate();
    if (!stack) return {};
    // Keyed by sum type and uid, as the two kinds of target are looked up with different types
    // below: 2 for account groups, 1 for categories. Sums that share a key are added up.
    std::map<std::pair<int, std::string>, double> used;
    for (const auto& sum : RecordSums(*stack).sumCategoryTransferByDoTypeStartEndDate(
             inOutType, startDate, endDate))
        used[{sum.type, sum.uid}] += sum.money;
    auto usedOf = [&](int type, const std::string& uid) {
        auto it = used.find({type, uid});
        return it == used.end() ? 0.0 : it->second;
    };

    // The amounts in force are those of the one period that startDate falls in, while the used
    // money covers startDate to endDate, so the two match only when the range is that period.
    const int dayInt = EasyDate(DateHelper::intDefault(startDate), periodType).intDisplayDate;
    const auto [budgets, amounts] = inForceRows(inOutType, periodType, dayInt);
    const AmountsInForce inForce(budgets, amounts);

    std::vector<BudgetModel> rows;
    AssetRepository assets(*stack);
    const auto transferAccounts = assets.getAssetTransferExpenseList(false);
    for (const auto& group : assets.assetGroupList(false)) {
        BudgetModel row(*this);
        for (const auto& account : transferAccounts) {
            if (account->groupUid() != group->uid()) continue;
            ++row.countSubCate;
            addSubAmount(row, inForce.at(mb::BudgetTarget::Account, account->uid()));
            if (isEdit) row.subCateName += account->NicName() + " ";
        }
        // Groups without a transfer-expense account are left out. The test has to follow the loop
        // above, which does the counting.
        if (row.countSubCate == 0) continue;
        row.transfer = mb::BudgetTarget::AccountGroup;
        row.key = group->uid();
        row.name = group->AssetGroupName();
        row.order = group->Order();
        setAmountInForce(row, inForce.at(mb::BudgetTarget::AccountGroup, group->uid()));
        row.cateMoney = usedOf(2, group->uid());
        rows.push_back(std::move(row));
    }

    // With sub-categories switched off, the count, the sub-budget total and the names are left
    // alone, but the used money of the category is taken all the same.
    const bool useSubCategories = mb::DelegateSettings::shared().isUseSubCategory;
    for (const auto& category :
         CategoryRepository(*stack).mainCategoryByInOutType(inOutType, false, false)) {
        BudgetModel row(*this);
        row.transfer = mb::BudgetTarget::Category;
        row.key = category.uid;
        row.name = category.name;
        row.status = category.status;
        row.order = category.order;
        setAmountInForce(row, inForce.at(mb::BudgetTarget::Category, category.uid));
        row.cateMoney = usedOf(1, category.uid);
        if (useSubCategories) {
            row.countSubCate = static_cast<int>(category.subCategoryList.size());
            for (const auto& sub : category.subCategoryList) {
                addSubAmount(row, inForce.at(mb::BudgetTarget::Category, sub.uid));
                if (isEdit) row.subCateName += sub.name + " ";
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The first row is the group itself, followed by one row for each of its transfer-expense
// accounts. The head gathers its totals while the account rows are built, so it is put in front
// only at the end.
std::vector<BudgetModel> BudgetRepository::listAssetTransferBudgetWithData(
    int inOutType, int periodType, const std::string& groupId, fnd::Date startDate,
    fnd::Date endDate) {
    StoreStack* stack = appDelegate();
    if (!stack) return {};
    AssetRepository assets(*stack);
    const auto group = assets.getAsseGrouptByUid(groupId);
    if (!group) return {};
    const int dayInt = EasyDate(DateHelper::intDefault(startDate), periodType).intDisplayDate;
    const auto [budgets, amounts] = inForceRows(inOutType, periodType, dayInt);
    const AmountsInForce inForce(budgets, amounts);
    auto amountOf = [](const AmountsInForce::Found& found) {
        return found.amount ? found.amount->amount() : 0.0;
    };

    BudgetModel head(*this);
    head.transfer = mb::BudgetTarget::AccountGroup;
    head.key = group->uid();
    head.name = group->AssetGroupName();
    const auto groupAmount = inForce.at(mb::BudgetTarget::AccountGroup, group->uid());
    setAmountInForce(head, groupAmount);
    head.budgetMoney = amountOf(groupAmount);

    std::vector<BudgetModel> rows;
    RecordSums records(*stack);
    for (const auto& account : assets.getAssetTransferExpenseList(false)) {
        if (account->groupUid() != group->uid()) continue;
        BudgetModel row(*this);
        row.transfer = mb::BudgetTarget::Account;
        row.key = account->uid();
        row.name = account->NicName();
        const auto found = inForce.at(mb::BudgetTarget::Account, account->uid());
        setAmountInForce(row, found);
        row.budgetMoney = amountOf(found);
        const auto sum = records.sumTransAmount(
            InOutCome::Key::amount, InOutComeRepository::Assets{account}, moveTypeOf(inOutType),
            startDate, endDate, "", CommonData::kSumTypeCategory);
        row.cateMoney = sum ? sum->sum : 0.0;
        head.subCateBudgetMoneyTotal += row.budgetMoney;
        head.cateMoney += row.cateMoney;
        rows.push_back(std::move(row));
    }
    // Taken before the head goes in, so that it counts the accounts alone: three accounts give a
    // count of 3 and a list of 4 rows.
    head.countSubCate = static_cast<int>(rows.size());
    rows.insert(rows.begin(), std::move(head));
    return rows;
}

// The caller passes a day, not a range: periodOfDay works out the range for the used money, and
// the same day picks the amounts in force. The head row comes first, then a row for each
// sub-category.
std::vector<BudgetModel> BudgetRepository::listCategoryBudgetWithData(int inOutType, int dayInt,
                                                                      int periodType,
                                                                      const std::string& parentId) {
    StoreStack* stack = appDelegate();
    if (!stack) return {};
    CategoryRepository categories(*stack);
    const auto category = categories.parentCategoryByUid(parentId);
    if (!category) return {};
    const auto [budgets, amounts] = inForceRows(inOutType, periodType, dayInt);
    const AmountsInForce inForce(budgets, amounts);

    BudgetModel head(*this);
    head.transfer = mb::BudgetTarget::Category;
    head.key = category->uid();
    head.name = category->Name();
    head.status = category->Status();
    setAmountInForce(head, inForce.at(mb::BudgetTarget::Category, category->uid()));

    // Records of either direction count.
    const auto [start, end] = periodOfDay(dayInt, periodType);
    std::map<std::string, double> used;
    for (const auto& sum : RecordSums(*stack).sumTxGroupByCategory(
             {}, mb::kindTexts({mb::RecordKind::Income, mb::RecordKind::Expense}), start, end))
        used[sum.categoryUid] += sum.sum;
    auto usedOf = [&](const std::string& uid) {
        auto it = used.find(uid);
        return it == used.end() ? 0.0 : it->second;
    };

    std::vector<BudgetModel> rows;
    double subsUsed = 0;
    for (const auto& sub : categories.subCategoryByPuid(category->uid())) {
        BudgetModel row(*this);
        row.transfer = mb::BudgetTarget::Category;
        row.key = sub->uid();
        row.name = sub->Name();
        row.status = sub->Status();
        const auto found = inForce.at(mb::BudgetTarget::Category, sub->uid());
        setAmountInForce(row, found);
        if (found.amount) {
            row.budgetMoney = found.amount->amount();
            head.subCateBudgetMoneyTotal += row.budgetMoney;
        }
        row.cateMoney = usedOf(sub->uid());
        subsUsed += row.cateMoney;
        rows.push_back(std::move(row));
    }
    head.countSubCate = static_cast<int>(rows.size());
    // Records put on the main category itself are added to those of its sub-categories: 300 and
    // 200 used below it and 50 of its own give 550.
    head.cateMoney = subsUsed + usedOf(category->uid());
    rows.insert(rows.begin(), std::move(head));
    return rows;
}

// Builds one row without summing records, so cateMoney is not assigned. The row describes
// targetUid, while the sub-budget total is taken over the sub-categories of parentId.
std::optional<BudgetModel> BudgetRepository::budgetModelWithData(int inOutType, int dayInt,
                                                                 int periodType,
                                                                 const std::string& parentId,
                                                                 const std::string& targetUid) {
    StoreStack* stack = appDelegate();
    if (!stack) return std::nullopt;
    CategoryRepository categories(*stack);
    const auto category = categories.parentCategoryByUid(targetUid);
    if (!category) return std::nullopt;
    const auto [budgets, amounts] = inForceRows(inOutType, periodType, dayInt);
    const AmountsInForce inForce(budgets, amounts);

    BudgetModel row(*this);
    row.transfer = mb::BudgetTarget::Category;
    row.key = category->uid();
    row.name = category->Name();
    row.status = category->Status();
    setAmountInForce(row, inForce.at(mb::BudgetTarget::Category, category->uid()));
    for (const auto& sub : categories.subCategoryByPuid(parentId))
        if (const auto found = inForce.at(mb::BudgetTarget::Category, sub->uid()); found.amount)
            row.subCateBudgetMoneyTotal += found.amount->amount();
    return row;
}
