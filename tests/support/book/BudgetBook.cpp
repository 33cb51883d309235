/*
 * Fills a store context with a fixed set of budget and amount rows and saves them once at the end
 * of construction. budget() derives each uid from the row's fields, and that uid is handed to
 * amount() to tie the amounts to their budget. Rows a test adds later through the same two
 * functions need its own call to save().
 */
#include "support/book/BudgetBook.h"

#include "platform/foundation/Format.h"
#include "platform/store/Context.h"
#include "support/book/RecordBook.h"

namespace mbtest {

BudgetBook::BudgetBook(store::Context& context) : context_(context) {
    using B = RecordBook;
    auto food = budget(B::FOOD, 1, 0, 0, 6);
    amount(food->uid(), 0, 100);
    // The key's form follows the budget's period: 202402 for a month, 20240107 for a week, 2024
    // for a year.
    amount(food->uid(), 202402, 150);
    amount(budget(B::LUNCH, 1, 0, 0, 6)->uid(), 202402, 30);
    amount(budget(B::FOOD, 1, 0, 0, 8)->uid(), 20240107, 20);
    amount(budget(B::FOOD, 1, 0, 0, 4)->uid(), 2024, 1200);
    amount(budget(B::G_SAVINGS, 1, 0, 3, 6)->uid(), 0, 120);
    amount(budget(B::SAVE, 1, 0, 1, 6)->uid(), 0, 80);
    amount(budget(B::SALARY, 0, 0, 0, 6)->uid(), 0, 900);
    amount(budget("totalExpense", 1, 1, 0, 6)->uid(), 0, 400);
    // An empty target leaves the uid starting with the underscore, "_1_1_0_6".
    amount(budget("", 1, 1, 0, 6)->uid(), 202402, 500);
    save();
}

std::shared_ptr<Budget> BudgetBook::budget(const std::string& target, int inOutType, int totalType,
                                           int transType, int periodType) {
    const std::string uid =
        fnd::format("%@_%d_%d_%d_%d", target, inOutType, totalType, transType, periodType);
    // Needs a context that makes Budget objects for this entity name.
    auto b = std::dynamic_pointer_cast<Budget>(context_.insertObject(Budget::kEntityName, uid));
    b->setTargetUid(target);
    b->setDoTypeStr(std::to_string(inOutType));
    b->setTotalTypeInt(totalType);
    b->setTransTypeInt(transType);
    b->setPeriodTypeInt(periodType);
    b->setIsDel(0);
    return b;
}

std::shared_ptr<BudgetAmount> BudgetBook::amount(const std::string& budgetUid, int key,
                                                 double money) {
    auto a = std::dynamic_pointer_cast<BudgetAmount>(
        context_.insertObject(BudgetAmount::kEntityName, fnd::format("%@_%d", budgetUid, key)));
    a->setBudgetUid(budgetUid);
    a->setBudgetPeriod(key);
    a->setAmount(money);
    a->setIsDel(0);
    return a;
}

void BudgetBook::save() {
    (void)context_.save();
}

}  // namespace mbtest
