// Budgets and their amounts: lookups, amounts of a period and the writes.

#include "storage/BudgetRepository.h"

#include "foundation/DateHelper.h"
#include "foundation/PeriodType.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepositorySupport.h"
#include "storage/StoreCodes.h"
#include "storage/RecordKind.h"

using store::Predicate;
using mb::budgets::AmountKey;
using mb::budgets::BudgetKey;
using mb::budgets::direction;
using mb::budgets::exactKey;
using mb::budgets::inForceKey;
using mb::budgets::isSingle;
using mb::budgets::isTotal;
using mb::budgets::latestFirst;
using mb::budgets::live;
using mb::budgets::notAfter;
using mb::budgets::ofDirection;
using mb::budgets::stamp;

namespace {

constexpr std::string_view kBudgetRepositoryTag = "BudgetRepository";

// The budgets of a kind (see BudgetRepository::listBudget).
Predicate selection(int transType, const std::string& targetUid, int inOutType, int periodType,
                    int totalType) {
    // Direction, period type and transaction type narrow every selection. A total is then matched
    // without its targetUid, so totals stored under different target texts are all found. For the
    // rest the target must match too; Any adds no further condition, Single uses its own test, and
    // another value is compared with totalTypeInt directly.
    Predicate p =
        ofDirection(inOutType, periodType) && Predicate::equal(BudgetKey::transTypeInt, transType);
    if (totalType == mb::BudgetTotal::Total) return p && isTotal();
    p = p && Predicate::equal(BudgetKey::targetUid, targetUid);
    if (totalType == mb::BudgetTotal::Any) return p;
    if (totalType == mb::BudgetTotal::Single) return p && isSingle();
    return p && Predicate::equal(BudgetKey::totalTypeInt, totalType);
}

// The first day of next week, next month or next year from today, as the
// key of that period; 0 for other period types.
int nextPeriodKey(int periodType) {
    // On 31 December 2024 the month key is 202501 (the yyyyMMdd date divided by 100) and the year
    // key 2025. The month is the calendar month; a custom start day plays no part here.
    const fnd::Date today = fnd::Date::now();
    switch (periodType) {
        case mb::PeriodType::Week:
            return DateHelper::intDefault(
                DateHelper::addDay(DateHelper::beginningOfAppWeek(today), 7));
        case mb::PeriodType::Month:
            return DateHelper::intDefault(DateHelper::addMonth(today, 1)) / 100;
        case mb::PeriodType::Year:
            return DateHelper::year(DateHelper::addYear(today, 1));
        default:
            return 0;
    }
}

}  // namespace

// ---- uids

std::string BudgetRepository::newBudgetUid(const std::string& targetUid, int inOutType,
                                           int totalType, int transType, int periodType) {
    // The uid is built from the five values that identify a budget, so the same choice gives the
    // same text again. updateBudget() depends on this to find an existing row instead of adding a
    // second one.
    return fnd::format(mb::UidFormat::Budget, targetUid, inOutType, totalType, transType,
                       periodType);
}

// Budget uid and period together name one amount, so writing the same period twice reaches the
// same row.
std::string BudgetRepository::newBudgetAmountUid(const std::string& budgetUid, int budgetPeriod) {
    return fnd::format(mb::UidFormat::BudgetAmount, budgetUid, budgetPeriod);
}

// ---- fetching

BudgetRepository::Budgets BudgetRepository::liveBudgets(const Predicate& condition) {
    // The live condition is added here, so callers pass just their own condition and cannot forget
    // the deleted rows.
    return fetchEntities<Budget>(store::FetchRequest(Budget::kEntityName, live() && condition));
}

BudgetRepository::Amounts BudgetRepository::liveAmounts(const Predicate& condition,
                                                        std::vector<store::SortDescriptor> sort) {
    store::FetchRequest request(BudgetAmount::kEntityName, live() && condition);
    request.sortDescriptors = std::move(sort);
    return fetchEntities<BudgetAmount>(request);
}

BudgetRepository::Amounts BudgetRepository::amountsOf(const Budgets& budgets,
                                                      const Predicate& condition,
                                                      std::vector<store::SortDescriptor> sort) {
    // Without budgets there can be no amounts, so the store is not asked with an empty list of
    // uids.
    if (budgets.empty()) return {};
    std::vector<store::Value> uids;
    for (const auto& b : budgets) uids.emplace_back(b->uid());
    return liveAmounts(Predicate::in(AmountKey::budgetUid, std::move(uids)) && condition,
                       std::move(sort));
}

BudgetRepository::AmountPtr BudgetRepository::firstAmountOf(
    const Budgets& budgets, const Predicate& condition, std::vector<store::SortDescriptor> sort) {
    // All matching rows are fetched and the first is taken, so the sort order decides the answer.
    // Without one, the choice among several matches is not defined.
    Amounts rows = amountsOf(budgets, condition, std::move(sort));
    return rows.empty() ? nullptr : rows.front();
}

// ---- lookups

BudgetRepository::BudgetPtr BudgetRepository::budgetWithUid(const std::string& uid) {
    // Deleted rows are found too. The writes need this: a deleted budget with the same composed
    // uid is brought back rather than inserted a second time.
    return mb::entity::as<Budget>(dataByUid(Budget::kEntityName, uid));
}

BudgetRepository::BudgetPtr BudgetRepository::budgetNotDeleteWithUid(const std::string& uid) {
    // For readers that must not see a deleted budget; it goes through the live filter instead of
    // dataByUid().
    Budgets rows = liveBudgets(Predicate::equal(BudgetKey::uid, uid));
    return rows.empty() ? nullptr : rows.front();
}

BudgetRepository::AmountPtr BudgetRepository::budgetAmountWithUid(const std::string& uid) {
    return mb::entity::as<BudgetAmount>(dataByUid(BudgetAmount::kEntityName, uid));
}

BudgetRepository::BudgetPtr BudgetRepository::getBudgetByAid(int aId) {
    // No live condition is set, so a deleted budget can be the answer.
    store::FetchRequest request(Budget::kEntityName, Predicate::equal(BudgetKey::aId, aId));
    request.fetchLimit = 1;
    Budgets rows = fetchEntities<Budget>(request);
    return rows.empty() ? nullptr : rows.front();
}

BudgetRepository::Budgets BudgetRepository::listBudget(int transType, const std::string& targetUid,
                                                       int inOutType, int periodType,
                                                       int totalType) {
    return liveBudgets(selection(transType, targetUid, inOutType, periodType, totalType));
}

BudgetRepository::BudgetPtr BudgetRepository::budgetWithData(int transType,
                                                             const std::string& targetUid,
                                                             int inOutType, int periodType,
                                                             int totalType) {
    // Several live budgets may fit, above all for Total and Any; the first one fetched is
    // returned, in no set order.
    Budgets rows = listBudget(transType, targetUid, inOutType, periodType, totalType);
    return rows.empty() ? nullptr : rows.front();
}

BudgetRepository::BudgetPtr BudgetRepository::getBudgetOld(int transType,
                                                           const std::string& targetUid,
                                                           int inOutType, int periodType) {
    // Any leaves the total type out of the search, so the budget is found whichever total type it
    // was stored with.
    return budgetWithData(transType, targetUid, inOutType, periodType, mb::BudgetTotal::Any);
}

BudgetRepository::Amounts BudgetRepository::listBudgetAmountWithBudgetUids(
    const std::vector<std::string>& budgetUids) {
    if (budgetUids.empty()) return {};
    std::vector<store::Value> uids(budgetUids.begin(), budgetUids.end());
    return liveAmounts(Predicate::in(AmountKey::budgetUid, std::move(uids)));
}

BudgetRepository::Budgets BudgetRepository::budgetListAll() {
    // Deleted budgets are included, since live() is not applied.
    return fetchEntities<Budget>(store::FetchRequest(Budget::kEntityName));
}

std::optional<BudgetRepository::Amounts> BudgetRepository::listBudgetAmountAll() {
    // Fetches directly rather than through fetchObjects(), which answers an empty list on failure.
    // Here nullopt means the read failed and an empty list means there are no amounts. Deleted
    // amounts are included.
    store::Context* ctx = getContext();
    if (!ctx) return std::nullopt;
    auto rows = ctx->fetch(store::FetchRequest(BudgetAmount::kEntityName));
    if (!rows) {
        fnd::Log::error(kBudgetRepositoryTag, "listBudgetAmountAll: " + rows.error().message);
        return std::nullopt;
    }
    return mb::entity::as<BudgetAmount>(*rows);
}

// ---- amounts of a period

BudgetRepository::AmountPtr BudgetRepository::budgetAmountPastLatelyWithData(
    int transType, const std::string& targetUid, int inOutType, int dayInt, int periodType,
    int totalType) {
    // An amount holds until a later one replaces it. With amounts at 202401 and 202404, a search
    // key of 202403 leaves the first as the newest not after the key, so that one is returned.
    return firstAmountOf(listBudget(transType, targetUid, inOutType, periodType, totalType),
                         notAfter(inForceKey(dayInt, periodType)), latestFirst());
}

BudgetRepository::AmountPtr BudgetRepository::budgetAmountTotalWithData(int inOutType, int dayInt,
                                                                        int periodType) {
    // Looks across the totals of the direction whatever their transaction type, and bounds the
    // period with exactKey() where the method above uses inForceKey().
    return firstAmountOf(liveBudgets(ofDirection(inOutType, periodType) && isTotal()),
                         notAfter(exactKey(dayInt, periodType)), latestFirst());
}

BudgetRepository::AmountPtr BudgetRepository::budgetAmountWithData(int transType,
                                                                   const std::string& targetUid,
                                                                   int inOutType, int dayInt,
                                                                   int periodType, int totalType) {
    // The period must match exactly, so an amount carried over from an earlier period is not
    // found. updateBudget() needs this to avoid overwriting that earlier amount.
    return firstAmountOf(listBudget(transType, targetUid, inOutType, periodType, totalType),
                         Predicate::equal(AmountKey::budgetPeriod, exactKey(dayInt, periodType)));
}

BudgetRepository::AmountPtr BudgetRepository::budgetAmountDefault(int transType,
                                                                  const std::string& targetUid,
                                                                  int inOutType, int /*dayInt*/,
                                                                  int periodType, int totalType) {
    // No bound is set on the period, so an amount for a future period wins over the one in force
    // today; the day is ignored.
    return firstAmountOf(listBudget(transType, targetUid, inOutType, periodType, totalType),
                         Predicate::truePredicate(), latestFirst());
}

// ---- writes

BudgetRepository::BudgetPtr BudgetRepository::insertBudget(const std::string& uid) {
    // The object is pending in the context until a caller saves it, and nullptr comes back without
    // a context.
    return mb::entity::as<Budget>(newObjectForEntityForName(Budget::kEntityName, uid));
}

BudgetRepository::AmountPtr BudgetRepository::insertAmount(const std::string& uid) {
    return mb::entity::as<BudgetAmount>(newObjectForEntityForName(BudgetAmount::kEntityName, uid));
}

bool BudgetRepository::updateBudget(int transType, const std::string& targetUid, int inOutType,
                                    int dayInt, int periodType, int totalType, double money) {
    if (!getContext()) return false;
    const std::string uid = newBudgetUid(targetUid, inOutType, totalType, transType, periodType);
    // Looks for the composed uid first, deleted rows included. A total may also be stored under an
    // older target text, so that uid is tried next, among live rows only, before a new budget is
    // made.
    BudgetPtr budget = budgetWithUid(uid);
    if (!budget && totalType == mb::BudgetTotal::Total) {
        const std::string_view older = mb::RecordKind::fromCode(inOutType).isIncome()
                                            ? mb::BudgetLegacyTarget::TotalIncome
                                            : mb::BudgetLegacyTarget::TotalExpense;
        budget = budgetNotDeleteWithUid(
            newBudgetUid(std::string(older), inOutType, totalType, transType, periodType));
    }
    const bool inserted = !budget;
    if (inserted) budget = insertBudget(uid);
    if (!budget) return false;
    // The fields are written for found rows as well, so a revived or older row matches the
    // selection used below. Its uid is left alone, because its amounts refer to it through
    // budgetUid.
    budget->setTargetUid(targetUid);
    budget->setDoTypeStr(direction(inOutType));
    budget->setPeriodTypeInt(periodType);
    budget->setTransTypeInt(transType);
    budget->setTotalTypeInt(totalType);
    budget->setIsDel(mb::IsDel::Live);
    stamp(*budget);

    const int key = exactKey(dayInt, periodType);
    // The search goes from the live amount of exactly this period, to a row with the composed uid
    // that may be deleted, to a new row. Inserting without the second step could give two rows the
    // same uid. The budget's fields must be set before this, as the first search selects budgets
    // by them.
    AmountPtr amount =
        budgetAmountWithData(transType, targetUid, inOutType, dayInt, periodType, totalType);
    if (!amount) amount = budgetAmountWithUid(newBudgetAmountUid(budget->uid(), key));
    if (!amount) amount = insertAmount(newBudgetAmountUid(budget->uid(), key));
    if (!amount) return false;
    amount->setAmount(money);
    amount->setBudgetPeriod(key);
    amount->setBudgetUid(budget->uid());
    amount->setIsDel(mb::IsDel::Live);
    stamp(*amount);
    // Amounts that arrived before their budget take the amount just set.
    if (inserted)
        for (const auto& other : listBudgetAmountWithBudgetUids({budget->uid()})) {
            // For a budget that already existed this is skipped, so amounts set for its other
            // periods keep their values.
            other->setAmount(money);
            stamp(*other);
        }
    return saved("updateBudget");
}

bool BudgetRepository::updateBudgetDefault(int transType, const std::string& targetUid,
                                           int inOutType, int periodType, int totalType,
                                           double money, const AmountPtr& budgetAmountDefault) {
    // The change starts with the next period, so the amount of the running period stays as it is.
    // For a period type without a next key this is 0, and the range below then takes in the rows
    // from period 0 on.
    const int nextKey = nextPeriodKey(periodType);
    Budgets budgets = listBudget(transType, targetUid, inOutType, periodType, totalType);
    // With no budget to change, the call counts as done and nothing is saved.
    if (budgets.empty()) return true;
    // Read first: the current default may be one of the rows changed below.
    const bool hasCurrent = budgetAmountDefault != nullptr;
    const double current = hasCurrent ? budgetAmountDefault->amount() : 0;
    bool nextHasAmount = false;
    for (const auto& amount : amountsOf(
             budgets,
             Predicate::compare(AmountKey::budgetPeriod, Predicate::Op::GreaterEqual, nextKey))) {
        if (amount->budgetPeriod() == nextKey) nextHasAmount = true;
        // Only later amounts that still equal the old default follow the new one. If the default
        // goes from 100 to 120, later rows of 100 become 120, while a row of 80 was set
        // differently and stays.
        if (hasCurrent && amount->amount() == current) {
            amount->setAmount(money);
            stamp(*amount);
        }
    }
    // A row for the next period, even one with a different amount, is left as the loop decided. If
    // there is none, one is added to the first budget so that the new default takes hold from
    // there. Key 0 is written in either case.
    if (!nextHasAmount || nextKey == 0) setAmountAt(budgets.front()->uid(), nextKey, money);
    return saved("updateBudgetAmount");
}

BudgetRepository::AmountPtr BudgetRepository::setAmountAt(const std::string& budgetUid, int period,
                                                          double amount) {
    const std::string uid = newBudgetAmountUid(budgetUid, period);
    // The lookup includes deleted rows, and setting isDel below brings such a row back. Nothing is
    // saved here: the caller saves, which lets updateBudgetDefault() write this row and its other
    // changes together.
    AmountPtr row = budgetAmountWithUid(uid);
    if (!row) row = insertAmount(uid);
    if (!row) return nullptr;
    row->setBudgetUid(budgetUid);
    row->setBudgetPeriod(period);
    row->setAmount(amount);
    row->setIsDel(mb::IsDel::Live);
    stamp(*row);
    return row;
}

bool BudgetRepository::updateBudgetAmount(const std::string& budgetUid, int period, double amount) {
    // A null row means it could neither be found nor inserted, so there is nothing to save.
    if (!setAmountAt(budgetUid, period, amount)) return false;
    return saved("updateBudgetAmount");
}

bool BudgetRepository::updateBudget(const BudgetPtr& budget, bool isAdd, bool /*isSync*/) {
    if (!budget) return false;
    // The caller has already changed the object's fields; isAdd additionally makes the row live.
    // Without it, the deleted flag is kept as the caller left it.
    if (isAdd) budget->setIsDel(mb::IsDel::Live);
    stamp(*budget);
    return saved("updateBudget");
}

bool BudgetRepository::updateBudgetAmount(const AmountPtr& amount, bool isAdd, bool /*isSync*/) {
    if (!amount) return false;
    // Same rule as for a budget: without isAdd, a deleted amount stays deleted.
    if (isAdd) amount->setIsDel(mb::IsDel::Live);
    stamp(*amount);
    return saved("updateBudgetAmount");
}

bool BudgetRepository::deleteBudget(const BudgetPtr& budget) {
    if (!budget) return false;
    // Budget and live amounts are marked and saved together. Marking the budget alone would leave
    // live amounts that listBudgetAmountWithBudgetUids() still returns. The rows remain in the
    // store, so a later updateBudget() can revive them by uid.
    for (const auto& amount : listBudgetAmountWithBudgetUids({budget->uid()})) {
        amount->setIsDel(mb::IsDel::Deleted);
        stamp(*amount);
    }
    budget->setIsDel(mb::IsDel::Deleted);
    stamp(*budget);
    return saved("updateBudget");
}

bool BudgetRepository::deleteAll() {
    store::Context* ctx = getContext();
    if (!ctx) return false;
    // Removes the rows themselves, including those already marked as deleted, where deleteBudget()
    // just marks them. Nothing is final until the save at the end, which covers both entities.
    for (const auto& row : fetchObjects(store::FetchRequest(BudgetAmount::kEntityName)))
        ctx->deleteObject(row);
    for (const auto& row : fetchObjects(store::FetchRequest(Budget::kEntityName)))
        ctx->deleteObject(row);
    return saved("deleteAll");
}
