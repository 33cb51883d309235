#pragma once

#include <memory>
#include <string>

#include "RecordBookTest.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetModel.h"
#include "storage/BudgetRepository.h"
#include "support/book/BudgetBook.h"

namespace storagetest {

// The record book with the budgets of BudgetBook, sub-categories on, the
// clock at 2024-03-02 15:00.
class BudgetTest : public RecordBookTest {
  protected:
    BudgetTest() : budgets(context()), store(stack) {}

    static constexpr int kExpense = 1, kIncome = 0;
    static constexpr int kWeek = 8, kMonth = 6, kYear = 4;

    // The amount of an amount row, or -1 when there is none.
    static double amountOf(const std::shared_ptr<BudgetAmount>& a) { return a ? a->amount() : -1; }
    // The amount row of the budget at the key, deleted or not.
    std::shared_ptr<BudgetAmount> amountRow(const std::string& budgetUid, int key) {
        return store.budgetAmountWithUid(BudgetRepository::newBudgetAmountUid(budgetUid, key));
    }

    mbtest::BudgetBook budgets;
    BudgetRepository store;
};

}  // namespace storagetest
