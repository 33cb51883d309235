// The records tab's calendar and sums on generated books: the calendar
// sub-tab drawn with its three pages (period swipe mode) and with one,
// a one-period move of the three pages, and the year's sums, through the
// screen itself (ours), beside the bare statements a person would write for
// the same figures (bare): one statement of each day's income, expense and
// transfer count with the transfer-expense rule written out, grouped by the
// day, and one of the memos of the days shown; for the year, one statement
// grouped by month and one by week of the expanded month. Both sides run on
// the same file, back to back in alternating rounds (mb::bench::PairRunner).
//
// Ours: the tab's root made and laid out at a phone's size, its reload on
// the sub-tab (the day sums' statement, the memos, three or one grids of
// 35-49 cells drawn, the summary bar) and the layout. "day sums" is the
// data path alone. Books: 100k and 1M records (QUICK=1: 10k) in UTC, the
// clock at the book's last day, 20:00; no carry-over.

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
#include "records/DaySums.h"
#include "records/InOutRootViewController.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRepository.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

const std::string kLive = "(ZISDEL != 1 OR ZISDEL IS NULL)";
constexpr double kUnix2001 = 978307200;

std::vector<std::string> transferExpenseAccounts() {
    std::vector<std::string> uids;
    for (const auto& a : CommonData::assetList())
        if (a->transferExpense() == 1) uids.push_back(a->uid());
    return uids;
}

// Income, expense and the transfer count of [start, end) grouped by
// `group` (an SQL expression of ZDATE), with the rule of the
// transfer-expense accounts written out; the answer folds income and
// expense of the groups (and the number of groups when asked).
double bareSums(Bare& bare, const std::string& group, double start, double end,
                const std::vector<std::string>& te) {
    // The dates are ?1 and ?2; each of the four lists of accounts has its
    // own numbered placeholders after them.
    int next = 3;
    auto in = [&] {
        std::string list = "(";
        for (std::size_t i = 0; i < te.size(); ++i) list += (i ? ", ?" : "?") + std::to_string(next++);
        return list + ")";
    };
    std::vector<std::string> texts;
    for (int k = 0; k < 4; ++k) texts.insert(texts.end(), te.begin(), te.end());
    double answer = 0;
    bare.run("SELECT " + group +
                 " AS g, TOTAL(CASE WHEN ZDO_TYPE = '0' OR (ZDO_TYPE = '3' AND ZASSETUID IN " + in() +
                 " AND ZTOASSETUID NOT IN " + in() +
                 ") THEN ZAMOUNT END), TOTAL(CASE WHEN ZDO_TYPE = '1' OR (ZDO_TYPE = '3' AND "
                 "ZTOASSETUID IN " +
                 in() + " AND ZASSETUID NOT IN " + in() +
                 ") THEN ZAMOUNT END), SUM(ZDO_TYPE = '3') FROM ZINOUTCOME WHERE ZDATE >= ?1 AND "
                 "ZDATE < ?2 AND " +
                 kLive + " AND ZDO_TYPE IN ('0', '1', '3') GROUP BY g",
             {start, end}, texts, [&](sqlite3_stmt* st) {
                 answer += sqlite3_column_double(st, 1) + sqlite3_column_double(st, 2);
             });
    return answer;
}

const std::string kByDay = "CAST((ZDATE + 978307200) / 86400 AS INTEGER)";

// The memos of [start, end): their count.
double bareMemos(Bare& bare, double start, double end) {
    double count = 0;
    bare.run("SELECT ZMEMOTIME, ZCOLOR FROM ZMEMO WHERE " + kLive +
                 " AND ZMEMOTIME >= ? AND ZMEMOTIME < ?",
             {(start + kUnix2001) * 1000, (end + kUnix2001) * 1000}, {},
             [&](sqlite3_stmt*) { ++count; });
    return 0 * count;
}

std::shared_ptr<InOutRootViewController> makeRoot() {
    auto root = std::make_shared<InOutRootViewController>();
    root->view()->setFrame({0, 0, 390, 753});
    root->viewWillAppear(false);
    root->view()->layoutIfNeeded();
    return root;
}

void showTab(InOutRootViewController& root, const char* tab) {
    root.reload();
    root.tabAction = tab;
    root.reloadViewController();
    root.view()->layoutIfNeeded();
}

// Income plus expense of the days each drawn grid shows in its own period.
double oursCalendar(InOutRootViewController& root) {
    double answer = 0;
    for (const auto& page : root.threePageCalendarTxView->threePageList) {
        if (page->isHidden() || !page->startDate) continue;
        const int from = DateHelper::intDefault(*page->startDate);
        const int to = DateHelper::intDefault(*page->endDate);
        for (const auto& m : page->txList)
            if (m.intStartDate >= from && m.intStartDate <= to) answer += m.inmoney + m.outmoney;
    }
    return answer;
}

struct Span {
    double start, end;  // seconds since 2001, [start, end)
};

Span shownSpan(InOutRootViewController& root, bool three) {
    auto& b = *root.basicScrollView;
    const fnd::Date s = three ? *b.preStartDate : *b.startDate;
    const fnd::Date e = three ? *b.nextEndDate : *b.endDate;
    return {s.timeIntervalSinceReferenceDate(), DateHelper::addDay(e, 1).timeIntervalSinceReferenceDate()};
}

void calendar(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto te = transferExpenseAccounts();
    mb::PeriodSettings::shared().appPeriodType = 6;
    mb::DelegateSettings::shared().nextMonth = "0";
    for (bool three : {true, false}) {
        mb::DelegateSettings::shared().scrollMoveType = three ? 1 : 0;
        auto root = makeRoot();
        showTab(*root, "calendar");
        const Span span = shownSpan(*root, three);
        const std::string figure = three ? "calendar, three pages" : "calendar, one page";
        runner.run(
            figure, book,
            [&] {
                root->reloadViewController();
                root->view()->layoutIfNeeded();
                return oursCalendar(*root);
            },
            [&] {
                return bareSums(bare, kByDay, span.start, span.end, te) +
                       bareMemos(bare, span.start, span.end);
            });
        if (!three) continue;
        InOutComeRepository repository;
        auto& b = *root->basicScrollView;
        const fnd::Date p = *b.preStartDate, n = *b.nextEndDate;
        runner.run(
            "day sums, three months", book,
            [&] {
                double answer = 0;
                for (const auto& m : DaySums::read(repository, p, n)) answer += m.inmoney + m.outmoney;
                return answer;
            },
            [&] { return bareSums(bare, kByDay, span.start, span.end, te); });

        // One month back and forth: the page beside is reused, one grid
        // is drawn; the bare side reads the new page's month.
        const int here = root->scrollPoint, hereDay = root->dayCalcInt;
        const int backDay = DateHelper::intDefault(b.fromDayArray()[static_cast<std::size_t>(here - 1)]);
        root->didMovePageBasicScrollView(backDay, here - 1);
        const Span backNew = {b.preStartDate->timeIntervalSinceReferenceDate(),
                              b.startDate->timeIntervalSinceReferenceDate()};
        root->didMovePageBasicScrollView(hereDay, here);
        const Span hereNew = {DateHelper::addDay(*b.endDate, 1).timeIntervalSinceReferenceDate(),
                              span.end};
        bool back = true, bareBack = true;
        runner.run(
            "calendar, move of three pages", book,
            [&] {
                root->didMovePageBasicScrollView(back ? backDay : hereDay, back ? here - 1 : here);
                back = !back;
                root->view()->layoutIfNeeded();
                return 0.0;
            },
            [&] {
                const Span s = bareBack ? backNew : hereNew;
                bareBack = !bareBack;
                return 0 * (bareSums(bare, kByDay, s.start, s.end, te) + bareMemos(bare, s.start, s.end));
            });
    }
}

void sums(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto te = transferExpenseAccounts();
    mb::DelegateSettings::shared().scrollMoveType = 0;
    auto root = makeRoot();
    showTab(*root, "month");
    const Span year = shownSpan(*root, false);
    auto& page = *root->threePageWeekMonthSumView->mainSumView();
    runner.note("sums " + book + ": " + std::to_string(page.monthList.size()) + " months, " +
                std::to_string(page.weekList.size()) + " weeks");
    // The expanded month's weeks: from the week holding its first day.
    const double weeksFrom = page.startDate ? page.startDate->timeIntervalSinceReferenceDate() : 0;
    const double weeksTo =
        page.endDate ? DateHelper::addDay(*page.endDate, 1).timeIntervalSinceReferenceDate() : 0;
    const double weekDay0 = weeksFrom + kUnix2001;
    runner.run(
        "sums, a year and a month's weeks", book,
        [&] {
            root->reloadViewController();
            root->view()->layoutIfNeeded();
            double answer = 0;
            for (const auto& m : page.monthList) answer += m.inmoney + m.outmoney;
            return answer;
        },
        [&] {
            const double months = bareSums(bare, "strftime('%m', ZDATE + 978307200, 'unixepoch')",
                                           year.start, year.end, te);
            bareSums(bare, "CAST((ZDATE + 978307200 - " + std::to_string(weekDay0) + ") / 604800 AS INTEGER)",
                     weeksFrom, weeksTo, te);
            return months;
        });
}

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardBooks(argc, argv, [](PairRunner& runner, const std::string& book,
                                             const std::filesystem::path& file) {
        calendar(runner, book, file);
        sums(runner, book, file);
    });
}
