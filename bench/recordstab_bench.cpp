// The records tab on generated books: opening its daily list and moving it
// by one period (week, month, year), through the screen itself (ours),
// beside the bare statements a person would write for the same rows and
// totals (bare): the newest 2,201 live rows of the period that the list
// shows, their columns read into rows, and one statement of the period's
// income and expense. Then a bulk
// edit of 500 records through the bulk-edit bar beside one UPDATE of the
// same rows. Both sides run on the same file, back to back in alternating
// rounds (mb::bench::PairRunner).
//
// Ours: the tab's root screen made and laid out in a headless window size,
// its reload (fetch, day sections, summary totals) and the layout that
// places the visible rows; "open" makes a new root each time, so its list is
// read from the store. Books: 100k and 1M records (QUICK=1: 10k) ending on
// the day of the run, the clock at their last day, 20:00; sub-tab swipe
// mode, no carry-over.

#include <malloc.h>
#include <sqlite3.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "records/InOutRootViewController.h"
#include "screenkit/lists/MultiSelectView.h"
#include "records/TxEntryRowSink.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSums.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

constexpr int kListCap = 2201;
constexpr int kBulk = 500;
const std::string kLive = "(ZISDEL != 1 OR ZISDEL IS NULL)";

struct Period {
    const char* name;
    int dpType;
};
const Period kPeriods[] = {{"week", 8}, {"month", 6}, {"year", 4}};

// The accounts that count transfers into them as spending.
std::vector<std::string> transferExpenseAccounts() {
    std::vector<std::string> uids;
    for (const auto& a : CommonData::assetList())
        if (a->transferExpense() == 1) uids.push_back(a->uid());
    return uids;
}

// A listed row as a hand-written list keeps it.
struct BareRow {
    std::string uid, doType, currencyUid, assetUid, toAssetUid, categoryUid, content, memo,
        divideMonth, divideMonthStr;
    double date = 0, amount = 0, amountSub = 0;
    std::int64_t utime = 0;
    int mark = 0, aId = 0;
};

std::string textAt(sqlite3_stmt* st, int column) {
    const auto* text = sqlite3_column_text(st, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(st, column)))
                : std::string();
}

// The list's columns of the newest rows of [start, end), read into rows;
// the answer folds their count and amounts.
double bareList(Bare& bare, double start, double end) {
    std::vector<BareRow> rows;
    bare.run("SELECT ZUID, ZDATE, ZDO_TYPE, ZAMOUNT, ZAMOUNTSUB, ZCURRENCYUID, ZASSETUID, "
             "ZTOASSETUID, ZCATEGORYUID, ZCONTENT, ZMEMO, ZMARK, ZCARDDIVIDEMONTH, "
             "ZCARDDIVIDEMONTHSTR, ZUTIME, ZAID FROM ZINOUTCOME WHERE " +
                 kLive +
                 " AND ZDO_TYPE NOT IN ('4', '7', '8') AND ZDATE >= ? AND ZDATE < ? ORDER BY "
                 "ZDATE DESC LIMIT " +
                 std::to_string(kListCap),
             {start, end}, {}, [&](sqlite3_stmt* st) {
                 BareRow& r = rows.emplace_back();
                 r.uid = textAt(st, 0);
                 r.date = sqlite3_column_double(st, 1);
                 r.doType = textAt(st, 2);
                 r.amount = sqlite3_column_double(st, 3);
                 r.amountSub = sqlite3_column_double(st, 4);
                 r.currencyUid = textAt(st, 5);
                 r.assetUid = textAt(st, 6);
                 r.toAssetUid = textAt(st, 7);
                 r.categoryUid = textAt(st, 8);
                 r.content = textAt(st, 9);
                 r.memo = textAt(st, 10);
                 r.mark = sqlite3_column_int(st, 11);
                 r.divideMonth = textAt(st, 12);
                 r.divideMonthStr = textAt(st, 13);
                 r.utime = sqlite3_column_int64(st, 14);
                 r.aId = sqlite3_column_int(st, 15);
             });
    double answer = static_cast<double>(rows.size());
    for (const auto& r : rows) answer += r.amount;
    return answer;
}

// The period's income and expense in one statement, with the rule for the
// transfer-expense accounts written out; the answer is their sum.
double bareTotals(sqlite3* db, double start, double end, const std::vector<std::string>& te) {
    const std::string in = "(" + placeholders(te.size()) + ")";
    const std::string sql =
        "SELECT TOTAL(CASE WHEN ZDO_TYPE = '0' OR (ZDO_TYPE = '3' AND ZASSETUID IN " + in +
        " AND ZTOASSETUID NOT IN " + in +
        ") THEN ZAMOUNT END), TOTAL(CASE WHEN ZDO_TYPE = '1' OR (ZDO_TYPE = '3' AND ZTOASSETUID "
        "IN " +
        in + " AND ZASSETUID NOT IN " + in + ") THEN ZAMOUNT END) FROM ZINOUTCOME WHERE " + kLive +
        " AND ZDATE >= ? AND ZDATE < ?";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return -1;
    int i = 0;
    for (int k = 0; k < 4; ++k)
        for (const auto& uid : te)
            sqlite3_bind_text(st, ++i, uid.data(), static_cast<int>(uid.size()), SQLITE_STATIC);
    sqlite3_bind_double(st, ++i, start);
    sqlite3_bind_double(st, ++i, end);
    double answer = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        answer = sqlite3_column_double(st, 0) + sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    return answer;
}

// The screen: made once per figure, laid out at a phone's size. The app
// records its window's metrics at launch (a 390 × 844 phone here); without
// them the list's page has no height and places no rows.
std::shared_ptr<InOutRootViewController> makeRoot() {
    Config::SetWindowSize(390, 844);
    Config::SetDeviceSize(47, 34, 83);
    auto root = std::make_shared<InOutRootViewController>();
    root->view()->setFrame({0, 0, 390, 753});
    root->viewWillAppear(false);
    root->view()->layoutIfNeeded();
    return root;
}

// The root's answer: the listed entries' count and amounts and the totals.
double oursAnswer(InOutRootViewController& root) {
    double answer = root.summaryTotals.inTotal + root.summaryTotals.outTotal;
    double listed = 0;
    const auto& entries = root.threePageTxTableView->mainTxTableView()->arrayInOutCome;
    for (const auto& e : entries) {
        if (auto* r = std::get_if<InOutComeRow>(&e)) listed += r->amount;
        if (auto* r = std::get_if<std::shared_ptr<InOutCome>>(&e)) listed += (*r)->amount();
    }
    return listed + static_cast<double>(entries.size()) + answer;
}

void periods(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto te = transferExpenseAccounts();
    for (const Period& p : kPeriods) {
        mb::PeriodSettings::shared().appPeriodType = p.dpType;
        mb::DelegateSettings::shared().scrollMoveType = 0;
        mb::DelegateSettings::shared().nextMonth = "0";
        auto root = makeRoot();
        root->reload();
        auto& b = *root->basicScrollView;
        const double s = b.startDate->timeIntervalSinceReferenceDate();
        const double e = DateHelper::addDay(*b.endDate, 1).timeIntervalSinceReferenceDate();
        runner.note(std::string("open ") + p.name + " " + book + ": " +
                    std::to_string(root->threePageTxTableView->mainTxTableView()->arrayInOutCome.size()) +
                    " rows listed, " +
                    std::to_string(root->threePageTxTableView->mainTxTableView()->myTableView->visibleCells().size()) +
                    " placed");
        // Opening the tab: a new root each call, so that its list is read
        // from the store as on a first open; the previous one is released
        // untimed.
        std::shared_ptr<InOutRootViewController> opened;
        Pair open{std::string("open ") + p.name, book,
                  [&] {
                      opened = makeRoot();
                      opened->reload();
                      opened->view()->layoutIfNeeded();
                      return oursAnswer(*opened);
                  },
                  [&] { return bareList(bare, s, e) + bareTotals(bare.handle(), s, e, te); },
                  [&] { opened.reset(); }, nullptr};
        runner.run(open);
        opened.reset();
        // The tab's data path alone: the period's rows as the list takes
        // them, its day sections and the totals, without views.
        // The entries are refilled in place by each call, as a page's are.
        InOutComeRepository repository;
        TxTableView::Entries entries;
        runner.run(
            std::string("rows and totals ") + p.name, book,
            [&] {
                entries.reserve(TxTableView::kMaxEntries);
                TxEntryRowSink rows(entries);
                repository.getListRowsByDate(*b.startDate, *b.endDate, TxTableView::kMaxEntries, rows);
                rows.finish();
                double answer = static_cast<double>(entries.size());
                for (const auto& e : entries) answer += std::get<InOutComeRow>(e).amount;
                const auto sections = TxTableView::makeSections(entries, {}, TxTableView::kTypeRecordsTab, 5, {}, nullptr);
                const InOutTotal totals = RecordSums(repository).sumInOutForPeriod(*b.startDate, *b.endDate);
                answer += totals.inTotal + totals.outTotal;
                return answer + 0 * static_cast<double>(sections.size());
            },
            [&] { return bareList(bare, s, e) + bareTotals(bare.handle(), s, e, te); });

        // One period back: every timed call moves from the period shown at
        // open to the one before, as the pager reports a completed move;
        // the way back is taken untimed before it. The bare side reads the
        // period the screen moved to, after reading the one it came from
        // untimed, so both sides' page caches see the same two periods.
        const int here = root->scrollPoint;
        const int hereDay = root->dayCalcInt;
        const int backDay = DateHelper::intDefault(b.fromDayArray()[static_cast<std::size_t>(here - 1)]);
        root->didMovePageBasicScrollView(backDay, here - 1);
        const double bs = b.startDate->timeIntervalSinceReferenceDate();
        const double be = DateHelper::addDay(*b.endDate, 1).timeIntervalSinceReferenceDate();
        Pair move{std::string("move ") + p.name, book,
                  [&] {
                      root->didMovePageBasicScrollView(backDay, here - 1);
                      root->view()->layoutIfNeeded();
                      return oursAnswer(*root);
                  },
                  [&] { return bareList(bare, bs, be) + bareTotals(bare.handle(), bs, be, te); },
                  [&] {
                      root->didMovePageBasicScrollView(hereDay, here);
                      root->view()->layoutIfNeeded();
                  },
                  [&] {
                      (void)bareList(bare, s, e);
                      (void)bareTotals(bare.handle(), s, e, te);
                  }};
        runner.run(move);
    }
    mb::PeriodSettings::shared().appPeriodType = 6;
}

// 500 expenses of the last months get a new content text, alternating
// between two texts.
void bulkEdit(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file, false);
    const auto uids = uidsOf(bare.handle(),
                             ("SELECT ZUID FROM ZINOUTCOME WHERE " + kLive +
                              " AND ZDO_TYPE = '1' ORDER BY ZDATE DESC LIMIT " + std::to_string(kBulk))
                                 .c_str());
    auto records = std::make_shared<MultiSelectView::Records>();
    InOutComeRepository repository;
    for (const auto& uid : uids) records->push_back(repository.inOutComeByUid(uid));
    auto bar = MultiSelectView::sharedInstance();
    int ours = 0, bareCount = 0;
    runner.run(
        "bulk edit 500", book,
        [&] {
            bar->arraySelectData = std::make_shared<MultiSelectView::Records>(*records);
            bar->applyContent(++ours % 2 ? "Groceries" : "Market");
            return static_cast<double>(records->size());
        },
        [&] {
            const std::string text = ++bareCount % 2 ? "Groceries" : "Market";
            const double now = static_cast<double>(DateHelper::timeIntervalMillisecondNow());
            bare.exec("BEGIN");
            std::vector<std::string> texts{text};
            texts.insert(texts.end(), uids.begin(), uids.end());
            bare.run("UPDATE ZINOUTCOME SET ZCONTENT = ?2, ZUTIME = ?1 + rowid % 1000, ZISSYNCED = 1 "
                     "WHERE ZUID IN (" +
                         placeholders(uids.size()) + ")",
                     {now}, texts, [](sqlite3_stmt*) {});
            bare.exec("COMMIT");
            return static_cast<double>(uids.size());
        });
}

}  // namespace

int main(int argc, char** argv) {
    // Fixed allocator thresholds: with glibc's adaptive ones, whether the
    // bare list's growing vector is mapped and unmapped at every call (and
    // so takes twice as long) depends on which large blocks ours happened
    // to free before; fixed, neither side's blocks decide the other's.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return runOnStandardBooks(argc, argv, [](PairRunner& runner, const std::string& book,
                                             const std::filesystem::path& file) {
        periods(runner, book, file);
        bulkEdit(runner, book, file);
    });
}
