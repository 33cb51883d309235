// Budgets of older data: the one-amount-per-row format and rows without
// uids.

#include <map>
#include <set>

#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/Context.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetRepository.h"
#include "storage/BudgetRepositorySupport.h"
#include "storage/CalcCurrency.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"

using store::Predicate;
using mb::budgets::direction;
using mb::budgets::exactKey;
using mb::budgets::stamp;

namespace {

// Converts older budget rows in two independent ways. One path reads every old row into plain
// structs, deletes the rows and rebuilds each as a budget with amounts through putBudgetOld. The
// other gives uids to rows that lack them, budgets first, because an amount's uid is composed from
// its budget's. Both work on pending changes in the store context and end in a single save, so the
// helpers that change rows never save themselves.
constexpr std::string_view kBudgetRepositoryLegacyTag = "BudgetRepository";

// The pseudo uid counts as missing too; migration2192Fix has to select by the same forms in its
// predicate.
bool isNoUid(const std::string& uid) {
    return uid.empty() || uid == mb::PseudoUid::None;
}

// A budget of the old format with its one amount.
struct OldBudget {
    int transType = 0;
    std::string targetUid;
    int inOutType = 0;
    int periodType = 0;
    double money = 0;
    int day = 0;  // yyyyMMdd
};

// The old period text as a day: a month "yyyyMM" and a year "yyyy" get
// their first day; a week's day stays.
int dayOfPeriodText(const std::string& text, int periodType) {
    std::string day = text;
    if (periodType == mb::PeriodType::Month) day += "01";
    if (periodType == mb::PeriodType::Year) day += "0101";
    return fnd::text::intValue(day);
}

// Copies the values out, since the row is deleted right after it is read.
OldBudget readOld(const Budget& row) {
    OldBudget old;
    old.transType = row.transTypeInt();
    // Rows written by the import of the oldest format name their category
    // by conIdStr only.
    old.targetUid = row.targetUid().empty() ? row.conIdStr() : row.targetUid();
    old.inOutType = fnd::text::intValue(row.doTypeStr());
    old.periodType = row.periodTypeInt();
    old.money = fnd::text::doubleValue(row.moneyStr());
    old.day = dayOfPeriodText(row.dayStr(), old.periodType);
    return old;
}

// Old amounts of currencies with decimals were kept in hundredths.
bool amountsInHundredths(CurrencyRepository currencies) {
    auto main = currencies.getMainCurrency();
    const std::string iso = main ? main->iso() : std::string();
    return CalcCurrency::migrationCheckCurrencyType(CalcCurrency::currencySymoblFromISO(iso));
}

}  // namespace

// Reads soft-deleted rows as well, because budgetListAll does not filter. The deletions stay
// pending until the save at the end.
bool BudgetRepository::migrationBudget() {
    store::Context* ctx = getContext();
    if (!ctx) return false;
    std::vector<OldBudget> olds;
    for (const auto& row : budgetListAll()) {
        olds.push_back(readOld(*row));
        ctx->deleteObject(row);
    }
    // Both settings are read once and applied to every row; the hundredths rule depends on the
    // main currency, not on anything in the row.
    const int startDay = mb::PeriodSettings::shared().appStartDay;
    const bool hundredths = amountsInHundredths(appDelegate() ? CurrencyRepository(*appDelegate())
                                                              : CurrencyRepository());
    // The month shift has to come before the key is derived from the day: the text "202312" is
    // read as 20231201, moves to 20240101 and ends up under key 202401.
    for (OldBudget& old : olds) {
        // A late month start day labels a period by the month it ends in.
        if (old.periodType == mb::PeriodType::Month && Util::isOverMonth(startDay))
            if (auto date = DateHelper::dateFromInt(old.day))
                old.day = DateHelper::intDefault(DateHelper::addMonth(*date, 1));
        // For example, a stored 12345 becomes 123.45.
        if (hundredths) old.money /= 100;
        // Day 0 gives the amount that holds from the beginning, the second call the one from the
        // row's own period. Rows of one target share a budget, so with 100 for 202401 and then 200
        // for 202402, the amount at 0 is overwritten and ends as 200, while each month keeps its
        // own.
        if (!putBudgetOld(old.transType, old.targetUid, old.inOutType, 0, old.periodType,
                          old.money) ||
            !putBudgetOld(old.transType, old.targetUid, old.inOutType, old.day, old.periodType,
                          old.money)) {
            // Drops the pending deletions along with the new rows.
            ctx->rollback();
            return false;
        }
    }
    // One save: the old rows go only together with the new ones coming.
    return saved("migrationBudget");
}

bool BudgetRepository::updateBudgetOld(int transType, const std::string& conId, int inOutType,
                                       int dayInt, int periodType, double money) {
    if (!putBudgetOld(transType, conId, inOutType, dayInt, periodType, money)) return false;
    return saved("updateBudget");
}

// Finds or creates the budget, then its amount at the day's key, and fills both in the context.
// The fields set on the budget are those getBudgetOld selects by, so a later call for the same
// target can reuse it.
bool BudgetRepository::putBudgetOld(int transType, const std::string& conId, int inOutType,
                                    int dayInt, int periodType, double money) {
    BudgetPtr budget = getBudgetOld(transType, conId, inOutType, periodType);
    if (!budget) budget = mb::entity::as<Budget>(newObjectForEntityForName(Budget::kEntityName));
    if (!budget) return false;
    budget->setTargetUid(conId);
    budget->setDoTypeStr(direction(inOutType));
    budget->setPeriodTypeInt(periodType);
    budget->setIsDel(mb::IsDel::Live);
    budget->setTransTypeInt(transType);
    stamp(*budget);

    // Any total type is accepted, as in the budget lookup above, because this method never sets
    // one.
    AmountPtr amount =
        budgetAmountWithData(transType, conId, inOutType, dayInt, periodType, mb::BudgetTotal::Any);
    if (!amount)
        amount = mb::entity::as<BudgetAmount>(newObjectForEntityForName(BudgetAmount::kEntityName));
    if (!amount) return false;
    amount->setAmount(money);
    amount->setBudgetPeriod(exactKey(dayInt, periodType));
    // A new amount has no link yet; this uid is what ties it to its budget.
    amount->setBudgetUid(budget->uid());
    amount->setUtime(DateHelper::timeIntervalMillisecondNow());
    amount->setIsDel(mb::IsDel::Live);
    return true;
}

// A failed fetch of the amounts ends here before any row is changed; an empty table still goes on.
bool BudgetRepository::migration2192() {
    auto amounts = listBudgetAmountAll();
    if (!amounts) return false;
    return migration2192(budgetListAll(), *amounts);
}

// Rows that already have a uid keep it, so running this again leaves them alone. The budget loop
// must finish before the amounts are handled, as they take over the uids it sets.
bool BudgetRepository::migration2192(const Budgets& budgets, const Amounts& amounts) {
    for (const auto& b : budgets) {
        if (!isNoUid(b->uid())) continue;
        int totalType = b->totalTypeInt();
        std::string target = b->targetUid();
        // Older total budgets carried a marker in place of a target.
        if (fnd::text::contains(target, "bT")) {
            target.clear();
            totalType = mb::BudgetTotal::Total;
            b->setTargetUid(target);
        }
        // The order of the parts matches newBudgetUid: target "c7", direction 1, single, category,
        // month gives "c7_1_0_0_6"; a total budget with its target cleared gives "_1_1_0_6".
        b->setUid(fnd::format("%@_%@_%d_%d_%d", target, b->doTypeStr(), totalType,
                              b->transTypeInt(), b->periodTypeInt()));
        b->setTotalTypeInt(totalType);
    }
    // Amounts reach their budget through the legacy ids.
    std::map<int, BudgetPtr> byAid;
    // Uses all budgets rather than the argument, since an amount without a uid may belong to a
    // budget that already has one. Null ids are left out on both sides so that they never match
    // each other; for a repeated aId the first budget is kept.
    for (const auto& b : budgetListAll())
        if (!b->value(Budget::Attr::aId).isNull()) byAid.emplace(b->aId(), b);
    std::set<std::string> taken;
    for (const auto& a : amounts) {
        auto found = a->value(BudgetAmount::Attr::budgetId).isNull() ? byAid.end()
                                                                     : byAid.find(a->budgetId());
        const BudgetPtr budget = found == byAid.end() ? nullptr : found->second;
        // Done before the uid check below, so an amount that has a uid but no budget link still
        // gets the link.
        if (isNoUid(a->budgetUid()) && budget) a->setBudgetUid(budget->uid());
        if (!isNoUid(a->uid())) continue;
        const std::string uid =
            budget ? newBudgetAmountUid(budget->uid(), a->budgetPeriod()) : std::string();
        // The first amount of a budget and period takes the composed uid, such as
        // "c7_1_0_0_6_202403". Later ones, and amounts whose budget is not found, get a fresh uid
        // and are soft-deleted, which keeps uids distinct without removing rows.
        if (!budget || !taken.insert(uid).second) {
            a->setUid(newUid());
            a->setIsDel(mb::IsDel::Deleted);
        } else {
            a->setUid(uid);
        }
    }
    return saved("migration2192");
}

// Selects by the row's own uid, so an amount lacking only its budget uid is not picked up here.
// With nothing to repair it answers true without saving.
bool BudgetRepository::migration2192Fix() {
    const char* uid = mb::entity::CommonKey::uid;
    const Predicate noUid = Predicate::isNull(uid) || Predicate::equal(uid, "") ||
                            Predicate::equal(uid, std::string(mb::PseudoUid::None));
    Budgets budgets = fetchEntities<Budget>(store::FetchRequest(Budget::kEntityName, noUid));
    Amounts amounts =
        fetchEntities<BudgetAmount>(store::FetchRequest(BudgetAmount::kEntityName, noUid));
    if (!budgets.empty()) fnd::Log::info(kBudgetRepositoryLegacyTag, "budgets migration fix");
    if (!amounts.empty()) fnd::Log::info(kBudgetRepositoryLegacyTag, "budgetAmounts migration fix");
    if (budgets.empty() && amounts.empty()) return true;
    return migration2192(budgets, amounts);
}
