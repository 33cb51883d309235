#pragma once

#include <memory>
#include <string>

#include "storage/Budget.h"
#include "storage/BudgetAmount.h"

namespace store {
class Context;
}

namespace mbtest {

// Budgets on the hand-computed RecordBook, written as rows (not through the
// budget repository) and saved. All are live and in the main currency.
//
//  budget uid                 target     kind   direction  period  amounts (key: amount)
//  C-FOOD_1_0_0_6             FOOD       cat.   expense    month   0: 100, 202402: 150
//  C-LUNCH_1_0_0_6            LUNCH      cat.   expense    month   202402: 30
//  C-FOOD_1_0_0_8             FOOD       cat.   expense    week    20240107: 20
//  C-FOOD_1_0_0_4             FOOD       cat.   expense    year    2024: 1200
//  G-SAVINGS_1_0_3_6          Savings    group  expense    month   0: 120
//  A-SAVE_1_0_1_6             SAVE       acct.  expense    month   0: 80
//  C-SALARY_0_0_0_6           SALARY     cat.   income     month   0: 900
//  totalExpense_1_1_0_6       (older total row, target "totalExpense")  0: 400
//  _1_1_0_6                   total      -      expense    month   202402: 500
//
// Amount uids are "<budget uid>_<key>".
struct BudgetBook {
    explicit BudgetBook(store::Context& context);

    // A live budget row with the uid composed from the fields.
    std::shared_ptr<Budget> budget(const std::string& target, int inOutType, int totalType,
                                   int transType, int periodType);
    // A live amount row of the budget at the key.
    std::shared_ptr<BudgetAmount> amount(const std::string& budgetUid, int key, double money);
    // Saves what the two above added.
    void save();

  private:
    store::Context& context_;
};

}  // namespace mbtest
