// The amounts in force over several periods of one budget at once (the
// amounts by period of the budget screens).
#include <algorithm>

#include "storage/BudgetRepository.h"
#include "storage/BudgetRepositorySupport.h"

using mb::budgets::inForceKey;
using mb::budgets::latestFirst;
using mb::budgets::notAfter;

BudgetRepository::Amounts BudgetRepository::budgetAmountsPastLately(int transType,
                                                                    const std::string& targetUid,
                                                                    int inOutType,
                                                                    const std::vector<int>& days,
                                                                    int periodType, int totalType) {
    Amounts result(days.size());
    if (days.empty()) return result;
    int latest = inForceKey(days.front(), periodType);
    for (int day : days) latest = std::max(latest, inForceKey(day, periodType));
    // Greatest key first, as the single look-up reads them: the first amount
    // not after a period's key is the one in force there.
    const Amounts amounts =
        amountsOf(listBudget(transType, targetUid, inOutType, periodType, totalType),
                  notAfter(latest), latestFirst());
    for (size_t i = 0; i < days.size(); ++i) {
        const int key = inForceKey(days[i], periodType);
        auto found = std::find_if(amounts.begin(), amounts.end(),
                                  [key](const AmountPtr& a) { return a->budgetPeriod() <= key; });
        if (found != amounts.end()) result[i] = *found;
    }
    return result;
}
