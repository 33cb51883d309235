// The statistics' second half on generated books, each beside the
// statement a person would write by hand for the same answer (bare), with
// the same indexes, back to back in alternating rounds (mb::bench::PairRunner):
// - the trend chart's 16 monthly sums of the busiest expense category with
//   its sub-categories (ours: ChartView::graph, drawing included) beside one
//   grouped statement over the 16 windows;
// - a year's drill-down of that category (ours: the record objects the
//   screen lists) beside one statement reading the same rows;
// - the note-text page's groups over a year whose records carry 10,000
//   distinct texts (ours: one grouped statement by text, kind and
//   accounts, classed and merged in one pass with a hash map) beside one statement grouping the expense side by text;
// - the period list's year rows (ours: DayTypeViewController::getDataYear)
//   beside one statement grouping income, expense and the transfers that
//   count as either by calendar year.
//
// Books: 100k and 1M records (QUICK=1: 10k), the clock at the book's last
// day, 20:00.

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "charts/ChartView.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "statistics/CategorySubRecords.h"
#include "statistics/DayTypeViewController.h"
#include "statistics/PayeeView.h"
#include "storage/InOutComeRepository.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"

namespace {
namespace fs = std::filesystem;
using namespace mb::bench;

const std::string kLive = "(I.ZISDEL != 1 OR I.ZISDEL IS NULL)";

// The expense category with the most records, and its sub-categories.
std::vector<std::string> busiestCategory(Bare& db) {
    std::vector<std::string> out;
    db.run("SELECT I.ZCATEGORYUID FROM ZINOUTCOME I JOIN ZCATEGORY C ON C.ZUID = I.ZCATEGORYUID WHERE " + kLive +
               " AND I.ZDO_TYPE = '1' AND C.ZSTATUS = 0 GROUP BY I.ZCATEGORYUID ORDER BY COUNT(*) DESC LIMIT 1",
           {}, {}, [&](sqlite3_stmt* st) { out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); });
    if (out.empty()) return out;
    db.run("SELECT ZUID FROM ZCATEGORY WHERE ZPUID = ? AND ZSTATUS = 2", {}, {out.front()},
           [&](sqlite3_stmt* st) { out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); });
    return out;
}

// The 16 windows in one statement: a row per window joined on the date index.
double bareSeries(Bare& db, const std::vector<EasyDate>& periods, const std::vector<std::string>& categories) {
    std::string windows;
    std::vector<double> bounds;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        windows += std::string(i ? " UNION ALL " : "") + "SELECT ? AS s, ? AS e";
        bounds.push_back(periods[i].startDate->timeIntervalSinceReferenceDate());
        bounds.push_back(DateHelper::addDay(*periods[i].endDate, 1).timeIntervalSinceReferenceDate());
    }
    double answer = 0;
    db.run("SELECT W.s, TOTAL(I.ZAMOUNT) FROM (" + windows +
               ") W JOIN ZINOUTCOME I ON I.ZDATE >= W.s AND I.ZDATE < W.e WHERE " + kLive +
               " AND I.ZDO_TYPE = '1' AND I.ZCATEGORYUID IN (" + placeholders(categories.size()) + ") GROUP BY W.s",
           bounds, categories, [&](sqlite3_stmt* st) { answer += sqlite3_column_double(st, 1); });
    return answer;
}

// The year's records of the category by hand: every column of each row.
double bareDrillDown(Bare& db, double start, double end, const std::vector<std::string>& categories) {
    double answer = 0;
    db.run("SELECT * FROM ZINOUTCOME I WHERE " + kLive + " AND I.ZDATE >= ? AND I.ZDATE < ? AND I.ZCATEGORYUID IN (" +
               placeholders(categories.size()) + ") AND I.ZDO_TYPE = '1' ORDER BY I.ZDATE DESC",
           {start, end}, categories, [&](sqlite3_stmt*) { answer += 1; });
    return answer;
}

// Income and expense by calendar year, transfers into or out of the
// transfer-expense accounts included, in one statement.
double bareYears(Bare& db, const std::vector<std::string>& te) {
    const std::string flagged = te.empty() ? "''" : placeholders(te.size());
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) texts.insert(texts.end(), te.begin(), te.end());
    double answer = 0;
    db.run("SELECT strftime('%Y', I.ZDATE + 978307200, 'unixepoch') AS Y, TOTAL(CASE WHEN I.ZDO_TYPE IN ('0', '1') "
           "THEN I.ZAMOUNT WHEN I.ZDO_TYPE = '3' AND I.ZTOASSETUID IN (" +
               flagged + ") AND I.ZASSETUID NOT IN (" + flagged +
               ") THEN I.ZAMOUNT WHEN I.ZDO_TYPE = '3' AND I.ZASSETUID IN (" + flagged +
               ") AND I.ZTOASSETUID NOT IN (" + flagged + ") THEN I.ZAMOUNT ELSE 0 END) FROM ZINOUTCOME I WHERE " +
               kLive + " GROUP BY Y",
           {}, texts, [&](sqlite3_stmt* st) { answer += sqlite3_column_double(st, 1); });
    return answer;
}

// The expense side's groups by text by hand: expenses and the transfers
// into transfer-expense accounts, one grouped statement.
double bareNoteTexts(Bare& db, double start, double end, const std::vector<std::string>& te) {
    const std::string flagged = te.empty() ? "''" : placeholders(te.size());
    std::vector<std::string> texts = te;
    texts.insert(texts.end(), te.begin(), te.end());
    double answer = 0;
    db.run("SELECT I.ZCONTENT, COUNT(*), TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE " + kLive +
               " AND I.ZDATE >= ? AND I.ZDATE < ? AND I.ZCONTENT IS NOT NULL AND (I.ZDO_TYPE = '1' OR (I.ZDO_TYPE = "
               "'3' AND I.ZTOASSETUID IN (" +
               flagged + ") AND I.ZASSETUID NOT IN (" + flagged + "))) GROUP BY I.ZCONTENT",
           {start, end}, texts, [&](sqlite3_stmt* st) { answer += 1 + sqlite3_column_double(st, 2); });
    return answer;
}

// A copy of the book whose records of the window carry 10,000 distinct
// note texts, opened as the program's book while `run` measures.
void onNoteTextCopy(const std::string& book, const fs::path& file, double start, double end,
                    const std::function<void(const fs::path&)>& run) {
    const fs::path copy = fs::temp_directory_path() / ("mirabook-note-texts-" + book + ".sqlite");
    Program::close();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    {
        Bare writer(copy, false);
        writer.run("UPDATE ZINOUTCOME SET ZCONTENT = 'payee ' || (Z_PK % 10000) WHERE ZDATE >= ? AND ZDATE < ?",
                   {start, end}, {}, [](sqlite3_stmt*) {});
    }
    if (Program::open(copy)) run(copy);
    Program::close();
    fs::remove(copy);
    Program::open(file);
}

void measure(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare db(file);
    const auto categories = busiestCategory(db);
    if (categories.empty()) return;
    std::vector<std::string> te;
    for (const auto& a : CommonData::assetList())
        if (a->transferExpense() == 1) te.push_back(a->uid());
    const fnd::Date now = fnd::Date::now();
    const int today = DateHelper::intDefault(now);

    auto chart = std::make_shared<ChartView>(ui::Rect{0, 0, 375, Config::TrendScrollHeight()});
    chart->dpStartDay = 1;
    const auto periods = Util::createArrayPeriod(now, 0, 6, 1, true);
    runner.run("trend series, 16 months of a category", book,
               [&] {
                   chart->graph(6, 1, today, 0, categories.front(), std::nullopt, "");
                   double sum = 0;
                   for (double v : chart->dataArray) sum += v;
                   return sum;
               },
               [&] { return bareSeries(db, periods, categories); });

    CategorySubRecords::Subject year;
    year.categoryType = CategorySubRecords::kCategory;
    year.inOutType = 1;
    year.categoryUid = categories.front();
    year.fromDate = DateHelper::dateFromInt(DateHelper::intDefault(DateHelper::beginningOfYear(now)));
    year.toDate = DateHelper::dateFromInt(DateHelper::intDefault(DateHelper::endOfYear(now)));
    std::vector<std::string> listed{categories.front()};
    if (auto subs = CommonData::getSubCategoryIdsByParentId(categories.front()))
        listed.insert(listed.end(), subs->begin(), subs->end());
    const double s = year.fromDate->timeIntervalSinceReferenceDate();
    const double e = DateHelper::addDay(*year.toDate, 1).timeIntervalSinceReferenceDate();
    runner.run("drill-down records, a year of a category", book,
               [&] { return static_cast<double>(CategorySubRecords::takeOutDataByDate(year).size()); },
               [&] { return bareDrillDown(db, s, e, listed); });

    onNoteTextCopy(book, file, s, e, [&](const fs::path& copy) {
        Bare texts(copy);
        runner.run("note texts, a year of 10,000 texts", book,
                   [&] {
                       double answer = 0;
                       for (const auto& g : PayeeView::groupByContent(year.fromDate, year.toDate, 1))
                           answer += 1 + g.MONEY;
                       return answer;
                   },
                   [&] { return bareNoteTexts(texts, s, e, te); });
    });

    runner.run("period list, the year rows", book,
               [&] {
                   double sum = 0;
                   for (const auto& row : DayTypeViewController::getDataYear({})) sum += row.inmoney + row.outmoney;
                   return sum;
               },
               [&] { return bareYears(db, te); });
}

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardBooks(argc, argv, measure);
}
