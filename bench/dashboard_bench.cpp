// The records tab's summary dashboard on generated books: building one
// page for a period (week, month, year) through the view itself (ours),
// beside the bare statements a person would write for the same figures
// (bare): the period's expenses summed by the status of their account's
// group, the transfers into transfer-expense accounts, the total budget in
// force and whether any other budget is set (only then the expenses by
// category that the budget gauge adds up), and the recurring rules due in
// the period. Both sides run on the same
// file, back to back in alternating rounds (mb::bench::PairRunner).
//
// Ours: a DashboardView of a phone's width, its build (spending, budget
// rows and total, recurring rules, every block's views). Books: 100k and 1M
// records (QUICK=1: 10k), the clock at the book's last day, 20:00; the
// period is the one holding that day.

#include <sqlite3.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "records/DashboardView.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

const std::string kLive = "(I.ZISDEL != 1 OR I.ZISDEL IS NULL)";

struct Period {
    const char* name;
    int dpType;
};
const Period kPeriods[] = {{"week", 8}, {"month", 6}, {"year", 4}};

std::vector<std::string> transferExpenseAccounts() {
    std::vector<std::string> uids;
    for (const auto& a : CommonData::assetList())
        if (a->transferExpense() == 1) uids.push_back(a->uid());
    return uids;
}

// The same figures by hand, one statement each. The answer folds them.
double bareFigures(Bare& bare, double start, double end, double nextFrom, double nextTo,
                   int budgetKey, int periodType, int amountKey,
                   const std::vector<std::string>& te) {
    double answer = 0, spentByCategory = 0;
    const std::string window = " AND I.ZDATE >= ? AND I.ZDATE < ?";
    // Expenses by the status of the account's group (card, debit, cash and bank).
    bare.run("SELECT G.ZSTATUS, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I JOIN ZASSET A ON A.ZUID = "
             "I.ZASSETUID JOIN ZASSETGROUP G ON G.ZUID = A.ZGROUPUID WHERE " +
                 kLive + window + " AND I.ZDO_TYPE = '1' GROUP BY G.ZSTATUS",
             {start, end}, {}, [&](sqlite3_stmt* st) {
                 const int status = sqlite3_column_int(st, 0);
                 if (status == 1 || status == 11 || status == 2 || status == 3)
                     answer += sqlite3_column_double(st, 1);
             });
    // Transfers into a transfer-expense account from an ordinary one.
    const std::string in = "(" + placeholders(te.size()) + ")";
    std::vector<std::string> twice = te;
    twice.insert(twice.end(), te.begin(), te.end());
    bare.run("SELECT TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE " + kLive + window +
                 " AND I.ZDO_TYPE = '3' AND I.ZTOASSETUID IN " + in + " AND I.ZASSETUID NOT IN " + in,
             {start, end}, twice, [&](sqlite3_stmt* st) { answer += sqlite3_column_double(st, 0); });
    // The total budget in force and whether a category or account budget
    // holds an amount; only then are the expenses summed by category for
    // the budget rows.
    double totalBudget = 0;
    bare.run(
        "SELECT A.ZAMOUNT FROM ZBUDGETAMOUNT A JOIN ZBUDGET B ON B.ZUID = A.ZBUDGETUID WHERE "
        "B.ZTOTALTYPEINT = 1 AND B.ZDOTYPESTR = '1' AND (A.ZISDEL = 0 OR A.ZISDEL IS NULL) AND "
        "A.ZBUDGETPERIOD <= ? ORDER BY A.ZBUDGETPERIOD DESC LIMIT 1",
        {static_cast<double>(budgetKey)}, {},
        [&](sqlite3_stmt* st) { totalBudget = sqlite3_column_double(st, 0); });
    answer += totalBudget;
    bool budgetSet = false;
    bare.run(
        "SELECT 1 FROM ZBUDGETAMOUNT A JOIN ZBUDGET B ON B.ZUID = A.ZBUDGETUID WHERE "
        "(B.ZTOTALTYPEINT = 0 OR B.ZTOTALTYPEINT IS NULL) AND B.ZDOTYPESTR = '1' AND "
        "B.ZPERIODTYPEINT = ? "
        "AND (B.ZISDEL = 0 OR B.ZISDEL IS NULL) AND (A.ZISDEL = 0 OR A.ZISDEL IS NULL) AND "
        "A.ZBUDGETPERIOD <= ? AND A.ZAMOUNT != 0 LIMIT 1",
        {static_cast<double>(periodType), static_cast<double>(amountKey)}, {},
        [&](sqlite3_stmt*) { budgetSet = true; });
    if (totalBudget != 0 || budgetSet)
        bare.run("SELECT I.ZCATEGORYUID, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE " + kLive +
                     window + " AND I.ZDO_TYPE = '1' GROUP BY I.ZCATEGORYUID",
                 {start, end}, {},
                 [&](sqlite3_stmt* st) { spentByCategory += sqlite3_column_double(st, 1); });
    // The recurring rules due in the period.
    bare.run("SELECT ZNEXTDATE, ZAMOUNTSUB, ZPAYEE, ZREPEATTYPE, ZDOTYPE FROM ZREPEATTRANSACTION "
             "WHERE (ZISDEL = 0 OR ZISDEL IS NULL) AND ZNEXTDATE >= ? AND ZNEXTDATE < ? ORDER BY ZNEXTDATE",
             {nextFrom, nextTo}, {}, [&](sqlite3_stmt*) { answer += 1; });
    // No budget is set in the generated books, so neither side sums by
    // category and the gauge's spending is 0 on both.
    return answer + 0 * spentByCategory;
}

double oursAnswer(const DashboardView& view) {
    const auto& s = view.spending;
    return s.bankCashMoney + s.cardMoney + s.debitMoney + s.transEx + view.budget.bSpendMoney +
           view.budget.totalBudgetInt + static_cast<double>(view.repeats.size());
}

void periods(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto te = transferExpenseAccounts();
    mb::DelegateSettings::shared().cardCashbookStr = "0";
    for (const Period& p : kPeriods) {
        mb::PeriodSettings::shared().appPeriodType = p.dpType;
        // The period holding the book's last day (month start day 1).
        const fnd::Date now = fnd::Date::now();
        std::vector<fnd::Date> range = p.dpType == 4
                                           ? std::vector<fnd::Date>{DateHelper::beginningOfYear(now),
                                                                    DateHelper::endOfYear(now)}
                                           : Util::getStartEndDate(now, p.dpType, 1, false);
        if (range.size() != 2) continue;
        const fnd::Date start = DateHelper::dateFromInt(DateHelper::intDefault(range[0])).value_or(range[0]);
        const fnd::Date end = DateHelper::dateFromInt(DateHelper::intDefault(range[1])).value_or(range[1]);
        auto view = DashboardView::initWithFrame({0, 0, 390, 600});
        view->startDate = start;
        view->endDate = end;
        view->buildDashboard();
        const double s = start.timeIntervalSinceReferenceDate();
        const double e = DateHelper::addDay(end, 1).timeIntervalSinceReferenceDate();
        const double ms0 = static_cast<double>(DateHelper::timeIntervalMillisecond(start));
        const double ms1 = static_cast<double>(DateHelper::timeIntervalMillisecond(DateHelper::addDay(end, 1)));
        const int budgetKey = DateHelper::intDefault(start) / 100;
        // A category budget's amount key: the week's first day, yyyyMM or yyyy.
        const int amountKey = DateHelper::intDefault(start) / (p.dpType == 8   ? 1
                                                               : p.dpType == 6 ? 100
                                                                               : 10000);
        runner.note(std::string("dashboard ") + p.name + " " + book + ": spending " +
                    std::to_string(view->spending.bankCashMoney + view->spending.cardMoney +
                                   view->spending.debitMoney + view->spending.transEx) +
                    ", " + std::to_string(view->arrayViewData.size()) + " blocks");
        runner.run(
            std::string("dashboard ") + p.name, book,
            [&] {
                view->buildDashboard();
                return oursAnswer(*view);
            },
            [&] { return bareFigures(bare, s, e, ms0, ms1, budgetKey, p.dpType, amountKey, te); });
    }
    mb::PeriodSettings::shared().appPeriodType = 6;
}

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardBooks(argc, argv, [](PairRunner& runner, const std::string& book,
                                             const std::filesystem::path& file) {
        periods(runner, book, file);
    });
}
