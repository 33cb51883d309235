#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/BaseRepository.h"

class Budget;
class BudgetAmount;
class BudgetModel;

namespace mb {

// `Budget.transTypeInt`: what a budget watches.
namespace BudgetTarget {
inline constexpr int Category = 0;  // a main or sub-category
inline constexpr int Account = 1;   // the counted transfers of one account
inline constexpr int AccountGroup = 3;
}  // namespace BudgetTarget

// `Budget.totalTypeInt` and the total type argument of the keyed operations.
namespace BudgetTotal {
inline constexpr int Single = 0;  // one target; a null value reads as this
inline constexpr int Total = 1;   // the whole income or expense of the book
inline constexpr int Any = -1;    // selections only: the target, any total type
}  // namespace BudgetTotal

// Target uids of total budgets written by older versions.
namespace BudgetLegacyTarget {
inline constexpr std::string_view TotalExpense = "totalExpense";
inline constexpr std::string_view TotalIncome = "totalIncome";
}  // namespace BudgetLegacyTarget

}  // namespace mb

// The budgets of the book (entity Budget) and the amounts each has had over
// time (entity BudgetAmount), and the budget rows of a period with their used
// amounts (BudgetModel.h).
//
// A budget is keyed by kind of target (mb::BudgetTarget), target uid,
// direction (0 income, 1 expense), total type and period type (8 week,
// 6 month, 4 year); its uid composes the five. An amount holds from its
// period key on: yyyyMMdd of a week's first day, yyyyMM, yyyy, or 0 for
// "from the beginning". The amount in force for a period is the live amount
// with the greatest key not after the period's key. Days are int yyyyMMdd
// (the period's display day); amounts are in the main currency.
//
// Every write except the migrations and deleteAll stamps the rows (utime
// now, isSynced 1) so that they travel by sync; deletions are soft. A write
// that fails is rolled back and answers false. Live rows have isDel null or
// 0. Main thread only; the repository holds no state.
class BudgetRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using BudgetPtr = std::shared_ptr<Budget>;
    using AmountPtr = std::shared_ptr<BudgetAmount>;
    using Budgets = std::vector<BudgetPtr>;
    using Amounts = std::vector<AmountPtr>;

    // ---- uids
    // "<target>_<direction>_<total type>_<kind>_<period type>".
    static std::string newBudgetUid(const std::string& targetUid, int inOutType, int totalType,
                                    int transType, int periodType);
    // "<budget uid>_<period key>".
    static std::string newBudgetAmountUid(const std::string& budgetUid, int budgetPeriod);

    // ---- lookups
    // Deleted or not; nullptr for "" and "0".
    BudgetPtr budgetWithUid(const std::string& uid);
    BudgetPtr budgetNotDeleteWithUid(const std::string& uid);
    AmountPtr budgetAmountWithUid(const std::string& uid);  // deleted or not
    BudgetPtr getBudgetByAid(int aId);                      // by the legacy integer id
    // The live budgets of a kind. Total type Total selects every total
    // budget of the direction and period type whatever its target (so the
    // older "totalExpense" rows join the current ones); Any selects the
    // target with any total type; Single the target's non-total budgets.
    Budgets listBudget(int transType, const std::string& targetUid, int inOutType, int periodType,
                       int totalType);
    BudgetPtr budgetWithData(int transType, const std::string& targetUid, int inOutType,
                             int periodType, int totalType);
    // The first live budget of the target, any total type.
    BudgetPtr getBudgetOld(int transType, const std::string& targetUid, int inOutType,
                           int periodType);
    Amounts listBudgetAmountWithBudgetUids(const std::vector<std::string>& budgetUids);  // live
    // Every row, deleted ones included; nothing when the fetch fails.
    Budgets budgetListAll();
    std::optional<Amounts> listBudgetAmountAll();

    // ---- amounts of a period
    // The amount in force at the day: the greatest live key not after the
    // day's key (week: the day itself; month: day / 100; year: day / 10000)
    // over every selected budget. An amount of 0 is an amount.
    AmountPtr budgetAmountPastLatelyWithData(int transType, const std::string& targetUid,
                                             int inOutType, int dayInt, int periodType,
                                             int totalType);
    // The amounts in force at each of the days, in the days' order (nullptr
    // where none is): the rule above, read with one fetch of the amounts.
    Amounts budgetAmountsPastLately(int transType, const std::string& targetUid, int inOutType,
                                    const std::vector<int>& days, int periodType, int totalType);
    // The same for the direction's total budgets, whatever their kind of
    // target.
    AmountPtr budgetAmountTotalWithData(int inOutType, int dayInt, int periodType);
    // The live amount at exactly the day's key (a week's key is its first
    // day, so a day inside the week finds nothing).
    AmountPtr budgetAmountWithData(int transType, const std::string& targetUid, int inOutType,
                                   int dayInt, int periodType, int totalType);
    // The live amount with the greatest key; the day is not used.
    AmountPtr budgetAmountDefault(int transType, const std::string& targetUid, int inOutType,
                                  int dayInt, int periodType, int totalType);

    // ---- writes
    // Creates or revives the budget (an older total row is taken over and
    // its target emptied) and sets its amount at the day's key.
    [[nodiscard]] bool updateBudget(int transType, const std::string& targetUid, int inOutType,
                                    int dayInt, int periodType, int totalType, double money);
    // From the next period after today on: every amount that still equals
    // the current default takes the new amount (amounts set for single
    // periods keep theirs), and the next period gets an amount when it has
    // none. Nothing is written when the kind has no live budget.
    [[nodiscard]] bool updateBudgetDefault(int transType, const std::string& targetUid,
                                           int inOutType, int periodType, int totalType,
                                           double money, const AmountPtr& budgetAmountDefault);
    // Sets the budget's amount at the key, creating or reviving its row.
    [[nodiscard]] bool updateBudgetAmount(const std::string& budgetUid, int period, double amount);
    // Stamp and save one row; isAdd also makes it live. The sync flag is
    // accepted and changes nothing: every write marks the row.
    [[nodiscard]] bool updateBudget(const BudgetPtr& budget, bool isAdd, bool isSync = true);
    [[nodiscard]] bool updateBudgetAmount(const AmountPtr& amount, bool isAdd, bool isSync = true);
    // Soft-deletes the budget and its live amounts.
    [[nodiscard]] bool deleteBudget(const BudgetPtr& budget);
    // Removes every Budget and BudgetAmount row (the data reset); unmarked.
    [[nodiscard]] bool deleteAll();

    // ---- migrations of older data; no row is marked for upload
    // The old format kept one amount per Budget row (moneyStr, dayStr):
    // each becomes a budget with an amount from the beginning and one from
    // its period, in the main currency. All or nothing: a failure leaves
    // the old rows as they were.
    [[nodiscard]] bool migrationBudget();
    // The budget of the target (made when missing) with the amount at the
    // day's key; one save.
    [[nodiscard]] bool updateBudgetOld(int transType, const std::string& conId, int inOutType,
                                       int dayInt, int periodType, double money);
    // Composed uids for budgets without one, and budget and amount uids for
    // amounts without one (from the legacy aId / budgetId link); repeated
    // amount uids are retired. One save.
    [[nodiscard]] bool migration2192();
    [[nodiscard]] bool migration2192(const Budgets& budgets, const Amounts& amounts);
    // The same over the rows still without a uid only.
    [[nodiscard]] bool migration2192Fix();

    // ---- rows of a period (BudgetRepositoryRows.cpp); include BudgetModel.h
    // Whether some non-total budget of the direction and period type has an
    // amount other than 0 in force at the day (its target may be gone).
    bool hasAmountInForce(int inOutType, int periodType, int dayInt);
    // Account groups with transfer-expense accounts, then the live main
    // categories of the direction, each with its amount in force and the
    // used amount of the days start … end; names of sub-rows when isEdit.
    std::vector<BudgetModel> listBudgetWithData(int inOutType, int periodType, bool isEdit,
                                                fnd::Date startDate, fnd::Date endDate);
    // The group row, then one row per live transfer-expense account of the
    // group; empty when there is no such group.
    std::vector<BudgetModel> listAssetTransferBudgetWithData(int inOutType, int periodType,
                                                             const std::string& groupId,
                                                             fnd::Date startDate,
                                                             fnd::Date endDate);
    // The category row, then one row per live sub-category, over the period
    // of the day; empty when the uid names no main category.
    std::vector<BudgetModel> listCategoryBudgetWithData(int inOutType, int dayInt, int periodType,
                                                        const std::string& parentId);
    // One category row with the amounts in force of parentId's live
    // sub-categories added up; nothing when targetUid names no main category.
    std::optional<BudgetModel> budgetModelWithData(int inOutType, int dayInt, int periodType,
                                                   const std::string& parentId,
                                                   const std::string& targetUid);

  private:
    // Live rows matching the condition, in the given order.
    Budgets liveBudgets(const store::Predicate& condition);
    Amounts liveAmounts(const store::Predicate& condition,
                        std::vector<store::SortDescriptor> sort = {});
    // Live amounts of the budgets matching the condition.
    Amounts amountsOf(const Budgets& budgets, const store::Predicate& condition,
                      std::vector<store::SortDescriptor> sort = {});
    AmountPtr firstAmountOf(const Budgets& budgets, const store::Predicate& condition,
                            std::vector<store::SortDescriptor> sort = {});
    // What the amounts in force of every non-total budget of a direction
    // and period type at the day are read from: the budgets and their live
    // amounts with keys not after the day's, greatest key first.
    std::pair<Budgets, Amounts> inForceRows(int inOutType, int periodType, int dayInt);
    BudgetPtr insertBudget(const std::string& uid);
    AmountPtr insertAmount(const std::string& uid);
    // Puts the amount at the key on the budget in the context, stamped; no
    // save.
    AmountPtr setAmountAt(const std::string& budgetUid, int period, double amount);
    // The migration's writes in the context, unsaved.
    bool putBudgetOld(int transType, const std::string& conId, int inOutType, int dayInt,
                      int periodType, double money);
    // The one save; a failure is rolled back, logged under the operation's
    // name and answered false.
    bool saved(std::string_view operation) { return static_cast<bool>(save(operation)); }
};
