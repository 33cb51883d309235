/*
 * Resolves a list row's stored uids to live objects and formats its remaining money; lookups
 * happen on each call, so later changes are seen.
 */
#include "storage/BudgetModel.h"

#include "platform/foundation/Text.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/CalcCurrency.h"
#include "storage/RecordKind.h"

std::shared_ptr<Budget> BudgetModel::budget() const {
    return budgetUid.empty() ? nullptr : repository_.budgetNotDeleteWithUid(budgetUid);
}

// Unlike budget(), this lookup also finds an amount marked as deleted.
std::shared_ptr<BudgetAmount> BudgetModel::budgetAmount() const {
    return budgetAmountUid.empty() ? nullptr : repository_.budgetAmountWithUid(budgetAmountUid);
}

std::string BudgetModel::leftMoneyStr() const {
    std::string text =
        CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, leftMoney, nullptr);
    const auto owner = budget();
    const bool income = owner ? mb::RecordKind::of(owner->doTypeStr()).isIncome()
                              : mb::RecordKind::fromCode(screenDoType).isIncome();
    // Only the sign is swapped: an income rest shown as "-50" becomes "+50", and an expense keeps
    // its minus.
    if (income && leftMoney < 0 && !text.empty() && text.front() == '-') text.front() = '+';
    return text;
}

bool BudgetModel::isBudetAmountSetting(const BudgetModel& model) {
    const auto amount = model.budgetAmount();
    return amount && amount->amount() != 0;
}
