#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/BudgetRepository.h"

// One row of a budget list: a category, sub-category, account or account
// group (or the total row a screen adds) with the amount in force for the
// period on screen and the amount used in it. The repository's builders fill
// the identity, the amount in force and the used amount; the screen that
// lists the rows finishes rest, percent and gauge (Util::budgetPercentString).
// A plain value; the row's budget and amount are looked up each time they
// are read, through a repository of its own.
class BudgetModel {
  public:
    // A row over StoreStack::shared().
    BudgetModel() = default;
    // A row whose look-ups go through the repository's store stack.
    explicit BudgetModel(const BudgetRepository& repository) : repository_(repository) {}

    std::string key;       // the target's uid; empty for a total row
    std::string name;      // category name, account nickname, group name or the total's title
    double cateMoney = 0;  // used in the period
    double percent = 0;    // -1 for a negative share, 10000 for use without a budget
    double leftMoney = 0;  // budget - used
    double budgetMoney = 0;
    std::string percentStr;
    std::string budgetUid;        // the live budget owning the amount in force; empty when none
    std::string budgetAmountUid;  // the amount in force; empty when none
    int transfer = 0;             // kind of target (mb::BudgetTarget)
    int order = 0;
    int status = 0;  // the category's Status
    float gageWidth = 0;
    double subCateBudgetMoneyTotal = 0;  // the non-zero amounts in force of the sub-rows
    int countSubCate = 0;
    std::string subCateName;  // the sub-rows' names, each followed by a blank (settings lists)
    std::vector<std::shared_ptr<BudgetAmount>> subBudgetAmountList;
    bool isTotal = false;
    int screenDoType = 0;  // direction of the screen showing the row

    // The live budget named by budgetUid; nullptr when none.
    std::shared_ptr<Budget> budget() const;
    // The amount named by budgetAmountUid; nullptr when none.
    std::shared_ptr<BudgetAmount> budgetAmount() const;
    // The rest as money text of the main currency without symbol. For an
    // income row (its budget's direction, else the screen's) a rest below
    // zero reads with "+": earning more than the budget.
    std::string leftMoneyStr() const;

    // The row has an amount in force and it is not 0.
    static bool isBudetAmountSetting(const BudgetModel& model);

  private:
    mutable BudgetRepository repository_;
};
