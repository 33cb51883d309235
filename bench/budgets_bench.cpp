// The main budget list of a month (the budget tab's and the dashboard's
// rows, with the amounts in force and the used amounts) through the budget
// store (ours), beside the two grouped statements a person would write by
// hand for the same used amounts (bare): one over the month's expenses by
// main category, one over the transfers into the transfer-expense accounts
// by account group. Both run on the same file, back to back in alternating
// rounds (mb::bench::PairRunner). Beside it, the budget tab's reload (its
// rows, the period's income and expense and the total row) against the
// statements a person would write for those figures, and the twelve amounts
// in force of the amounts-by-period screen against one fetch of the budget's
// amounts resolved in memory.
//
// Books: the standard books of 100k and 1M records (QUICK=1: 10k) with 300
// categories: the generator's 42 and 43 more expense main categories with
// five sub-categories each, the expense records spread over every live
// expense category, and monthly budgets for every expense main category
// (from the beginning and from two months before the books' last), every second sub-category,
// the transfer-expense account and its group, and the total. Each is made
// once from the standard book and kept beside it.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "budgets/BudgetMainView.h"
#include "platform/store/Context.h"
#include "storage/BudgetAmount.h"
#include "storage/BudgetModel.h"
#include "storage/BudgetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono;
using namespace mb::bench;

constexpr int kMoreMains = 43, kSubsPerMain = 5;
constexpr int kExpense = 1, kMonth = 6;

// A stable weight per uid, so that the answer folds which row got which sum.
double weight(const std::string& uid) {
    return 1 + static_cast<double>(std::hash<std::string>{}(uid) % 89);
}

bool addCategories(store::Context& ctx) {
    for (int m = 0; m < kMoreMains; ++m) {
        const std::string main = "bench-main-" + std::to_string(m);
        auto row = std::dynamic_pointer_cast<CategoryMO>(ctx.insertObject("Category", main));
        row->setName("Main " + std::to_string(m));
        row->setDoType(kExpense);
        row->setStatus(0);
        row->setOrder(100 + m);
        row->setIsDel(0);
        for (int k = 0; k < kSubsPerMain; ++k) {
            auto sub = std::dynamic_pointer_cast<CategoryMO>(
                ctx.insertObject("Category", main + "-" + std::to_string(k)));
            sub->setName("Sub " + std::to_string(k));
            sub->setDoType(kExpense);
            sub->setStatus(2);
            sub->setPUid(main);
            sub->setOrder(k);
            sub->setIsDel(0);
        }
    }
    return static_cast<bool>(ctx.save());
}

bool addBudgets(sqlite3* db) {
    BudgetRepository budgets;
    bool ok = true;
    const year_month_day last{lastMonthStart()};
    const year_month before = last.year() / last.month() - months(2);
    const int twoMonthsBefore = static_cast<int>(before.year()) * 10000 +
                                static_cast<int>(unsigned(before.month())) * 100 + 1;
    const auto mains = uidsOf(db,
                              "SELECT ZUID FROM ZCATEGORY WHERE ZDOTYPE = 1 AND ZSTATUS != 2 AND "
                              "IFNULL(ZISDEL, 0) != 1");
    for (const auto& uid : mains) {
        ok = ok && budgets.updateBudget(0, uid, kExpense, 0, kMonth, 0, 500);
        ok = ok && budgets.updateBudget(0, uid, kExpense, twoMonthsBefore, kMonth, 0, 600);
    }
    const auto subs = uidsOf(db,
                             "SELECT ZUID FROM ZCATEGORY WHERE ZDOTYPE = 1 AND ZSTATUS = 2 AND "
                             "IFNULL(ZISDEL, 0) != 1 ORDER BY ZUID");
    for (std::size_t i = 0; i < subs.size(); i += 2)
        ok = ok && budgets.updateBudget(0, subs[i], kExpense, 0, kMonth, 0, 100);
    for (const auto& uid : uidsOf(db, "SELECT ZUID FROM ZASSET WHERE ZTRANSFEREXPENSE = 1"))
        ok = ok && budgets.updateBudget(1, uid, kExpense, 0, kMonth, 0, 900);
    for (const auto& uid :
         uidsOf(db, "SELECT DISTINCT ZGROUPUID FROM ZASSET WHERE ZTRANSFEREXPENSE = 1"))
        ok = ok && budgets.updateBudget(3, uid, kExpense, 0, kMonth, 0, 1000);
    return ok && budgets.updateBudget(0, "", kExpense, 0, kMonth, 1, 40000);
}

// Every expense record with a category moves to one of the live expense
// categories, by its row key.
bool spreadExpenses(const fs::path& file) {
    Bare db(file, false);
    return db.exec(
        "BEGIN; CREATE TEMP TABLE C AS SELECT ROW_NUMBER() OVER (ORDER BY ZUID) - 1 AS I, ZUID AS "
        "U "
        "FROM ZCATEGORY WHERE ZDOTYPE = 1 AND IFNULL(ZISDEL, 0) != 1; "
        "UPDATE ZINOUTCOME SET ZCATEGORYUID = (SELECT U FROM C WHERE I = ZINOUTCOME.Z_PK % "
        "(SELECT COUNT(*) FROM C)) WHERE ZDO_TYPE = '1' AND ZCATEGORYUID IS NOT NULL AND "
        "ZCATEGORYUID NOT IN ('-2', '-4'); COMMIT;");
}

// The standard book with 300 categories and budgets, made once.
std::optional<fs::path> budgetBook(std::int64_t records) {
    auto base = BookGenerator(standardBook(records)).cached(cacheFolder());
    if (!base) {
        std::cerr << "book of " << records << ": " << base.error().message << "\n";
        return std::nullopt;
    }
    const fs::path file = cacheFolder() / ("budgets-v1-" + base->filename().string());
    if (fs::exists(file)) return file;
    const auto started = steady_clock::now();
    const fs::path part = file.string() + ".part-" + std::to_string(getpid());
    std::error_code ec;
    fs::copy_file(*base, part, fs::copy_options::overwrite_existing, ec);
    bool ok =
        !ec && Program::open(part) && addCategories(*Program::stack()->managedObjectContext());
    if (ok) {
        Bare db(part);
        ok = addBudgets(db.handle());
    }
    Program::close();
    ok = ok && spreadExpenses(part);
    if (ok) fs::rename(part, file, ec);
    if (!ok || ec) {
        std::cerr << "budget book of " << records << " not made\n";
        fs::remove(part, ec);
        return std::nullopt;
    }
    std::cerr << "budget book " << file.string() << " ("
              << duration<double>(steady_clock::now() - started).count() << " s)\n";
    return file;
}

const std::string kLiveRecord = "(I.ZISDEL != 1 OR I.ZISDEL IS NULL)";

// The month's expenses by main category, by hand.
std::string byCategorySql() {
    return "SELECT M, T FROM (SELECT COALESCE(CASE WHEN C.ZSTATUS = 2 THEN C.ZPUID END, S.U) AS "
           "M, TOTAL(S.T) AS T FROM (SELECT I.ZCATEGORYUID AS U, TOTAL(I.ZAMOUNT) AS T FROM "
           "ZINOUTCOME I WHERE I.ZDATE >= ? AND I.ZDATE < ? AND I.ZDO_TYPE = '1' AND " +
           kLiveRecord +
           " GROUP BY I.ZCATEGORYUID) S LEFT JOIN ZCATEGORY C ON C.ZUID = S.U GROUP BY M) WHERE "
           "M IN (SELECT ZUID FROM ZCATEGORY WHERE ZDOTYPE = 1 AND ZSTATUS != 2 AND "
           "IFNULL(ZISDEL, 0) != 1)";
}

// The month's transfers into the transfer-expense accounts by group, by hand.
std::string byGroupSql() {
    return "SELECT A.ZGROUPUID, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I JOIN ZASSET A ON A.ZUID = "
           "I.ZTOASSETUID WHERE I.ZDATE >= ? AND I.ZDATE < ? AND I.ZDO_TYPE = '3' AND " +
           kLiveRecord +
           " AND A.ZTRANSFEREXPENSE = 1 AND I.ZASSETUID NOT IN (SELECT ZUID FROM ZASSET WHERE "
           "ZTRANSFEREXPENSE = 1) GROUP BY A.ZGROUPUID";
}

void mainList(PairRunner& runner, const std::string& book, const fs::path& file) {
    const double start = storeSeconds(lastMonthStart());
    const double end = storeSeconds(nextMonthStart());
    Bare bare(file);
    const std::string byCategory = byCategorySql(), byGroup = byGroupSql();
    runner.run(
        "BudgetMainList month", book,
        [&] {
            double answer = 0;
            for (const auto& row : BudgetRepository().listBudgetWithData(
                     kExpense, kMonth, false, dateOf(start), dateOf(end - 86400)))
                answer += row.cateMoney * weight(row.key);
            return answer;
        },
        [&] {
            double answer = 0;
            auto add = [&](sqlite3_stmt* st) {
                answer += sqlite3_column_double(st, 1) *
                          weight(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            };
            bare.run(byCategory, {start, end}, {}, add);
            bare.run(byGroup, {start, end}, {}, add);
            return answer;
        });
}

// The budget tab's reload (rows, the period's income and expense, the total
// budget and the total row) beside the statements a person would write for
// its figures: the two grouped statements of the main list, the period's
// income and expense, and the total budget's amount in force. The answer
// compares the rows' used amounts.
void budgetTab(PairRunner& runner, const std::string& book, const fs::path& file) {
    const double start = storeSeconds(lastMonthStart());
    const double end = storeSeconds(nextMonthStart());
    Bare bare(file);
    const std::string byCategory = byCategorySql(), byGroup = byGroupSql();
    const std::string inOut =
        "SELECT I.ZDO_TYPE, TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE I.ZDATE >= ? AND I.ZDATE < ? "
        "AND I.ZDO_TYPE IN ('0', '1') AND " +
        kLiveRecord + " GROUP BY I.ZDO_TYPE";
    const std::string totalBudget =
        "SELECT A.ZAMOUNT FROM ZBUDGETAMOUNT A JOIN ZBUDGET B ON B.ZUID = A.ZBUDGETUID WHERE "
        "B.ZDOTYPESTR = '1' AND B.ZPERIODTYPEINT = 6 AND B.ZTOTALTYPEINT = 1 AND "
        "IFNULL(B.ZISDEL, 0) = 0 AND IFNULL(A.ZISDEL, 0) = 0 AND A.ZBUDGETPERIOD <= " +
        std::to_string(lastMonth()) + " ORDER BY A.ZBUDGETPERIOD DESC LIMIT 1";
    auto tab = std::make_shared<BudgetMainView>();
    runner.run(
        "BudgetTab totals month", book,
        [&] {
            tab->reloadCateView(kMonth, lastMonth() * 100 + 1, kExpense);
            double answer = 0;
            for (const auto& row : tab->budgetArray()) answer += row.cateMoney * weight(row.key);
            return answer;
        },
        [&] {
            double answer = 0, figures = 0;
            auto add = [&](sqlite3_stmt* st) {
                answer += sqlite3_column_double(st, 1) *
                          weight(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            };
            bare.run(byCategory, {start, end}, {}, add);
            bare.run(byGroup, {start, end}, {}, add);
            bare.run(inOut, {start, end}, {},
                     [&](sqlite3_stmt* st) { figures += sqlite3_column_double(st, 1); });
            bare.run(totalBudget, {}, {},
                     [&](sqlite3_stmt* st) { figures += sqlite3_column_double(st, 0); });
            return figures > 0 ? answer : -1;
        });
}

// The twelve amounts in force of one budget (the amounts by period of a
// monthly budget over the books' last year) beside one fetch of the budget's amounts
// resolved in memory by hand.
void amountsByPeriod(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto mains = uidsOf(bare.handle(),
                              "SELECT ZUID FROM ZCATEGORY WHERE ZDOTYPE = 1 AND ZSTATUS != 2 AND "
                              "IFNULL(ZISDEL, 0) != 1 ORDER BY ZUID LIMIT 1");
    if (mains.empty()) return;
    const std::string target = mains.front();
    std::vector<int> days;
    for (int m = 1; m <= 12; ++m) days.push_back(lastMonth() / 100 * 10000 + m * 100 + 1);
    const std::string amounts =
        "SELECT A.ZBUDGETPERIOD, A.ZAMOUNT FROM ZBUDGETAMOUNT A WHERE IFNULL(A.ZISDEL, 0) = 0 AND "
        "A.ZBUDGETUID IN (SELECT ZUID FROM ZBUDGET WHERE ZTRANSTYPEINT = 0 AND ZTARGETUID = ? AND "
        "ZDOTYPESTR = '1' AND ZPERIODTYPEINT = 6 AND IFNULL(ZTOTALTYPEINT, 0) = 0 AND "
        "IFNULL(ZISDEL, 0) = 0) ORDER BY A.ZBUDGETPERIOD DESC";
    // The budget's amounts, greatest key first; each month takes the first
    // not after its key.
    auto byHand = [&] {
        std::vector<std::pair<int, double>> rows;
        bare.run(amounts, {}, {target}, [&](sqlite3_stmt* st) {
            rows.emplace_back(sqlite3_column_int(st, 0), sqlite3_column_double(st, 1));
        });
        double answer = 0;
        for (size_t i = 0; i < days.size(); ++i) {
            const int key = days[i] / 100;
            for (const auto& [period, amount] : rows)
                if (period <= key) {
                    answer += amount * static_cast<double>(i + 1);
                    break;
                }
        }
        return answer;
    };
    BudgetRepository store;
    runner.run(
        "BudgetValue 12 months", book,
        [&] {
            double answer = 0;
            const auto found = store.budgetAmountsPastLately(0, target, kExpense, days, kMonth, 0);
            for (size_t i = 0; i < found.size(); ++i)
                if (found[i]) answer += found[i]->amount() * static_cast<double>(i + 1);
            return answer;
        },
        byHand);
    // The same twelve read one period at a time, for the record.
    runner.run(
        "BudgetValue 12 months, one look-up each", book,
        [&] {
            double answer = 0;
            for (size_t i = 0; i < days.size(); ++i)
                if (auto a = store.budgetAmountPastLatelyWithData(0, target, kExpense, days[i],
                                                                  kMonth, 0))
                    answer += a->amount() * static_cast<double>(i + 1);
            return answer;
        },
        byHand);
}

}  // namespace

int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const std::vector<std::int64_t> sizes =
        quick() ? std::vector<std::int64_t>{10000} : std::vector<std::int64_t>{100000, 1000000};
    if (!Program::ensureHome()) return 1;
    for (std::int64_t records : sizes) {
        if (!runner.selected("BudgetMainList month", label(records)) &&
            !runner.selected("BudgetTab totals month", label(records)) &&
            !runner.selected("BudgetValue 12 months", label(records)))
            continue;
        auto file = budgetBook(records);
        if (!file) return 1;
        if (!Program::open(*file)) {
            std::cerr << "the store stack does not open " << *file << "\n";
            return 1;
        }
        mainList(runner, label(records), *file);
        budgetTab(runner, label(records), *file);
        amountsByPeriod(runner, label(records), *file);
        Program::close();
    }
    Program::shutDown();
    runner.printTable(quick() ? "" : "100k");
    return 0;
}
