// The query plans of the records' screen totals. Without statistics SQLite
// plans from the schema alone, so the plans on the fixture book are those on
// a book of any size: an index added for one statement must not turn
// another into a walk of that index with a fetch per row.

#include <sqlite3.h>

#include <functional>

#include "RecordBookTest.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

class RecordPlansTest : public RecordBookTest {
  protected:
    // The statements on the records that `call` runs on the raw
    // connection, with their values written in.
    std::vector<std::string> statementsOf(const std::function<void()>& call) {
        std::vector<std::string> seen;
        sqlite3* db = stack.myDB().handle();
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                if (sql && std::string(sql).find("ZINOUTCOME") != std::string::npos)
                    static_cast<std::vector<std::string>*>(context)->push_back(sql);
                sqlite3_free(sql);
                return 0;
            },
            &seen);
        call();
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        return seen;
    }
    // The plan's lines, joined.
    std::string planOf(const std::string& sql) {
        std::string plan;
        for (const auto& line : planLines("EXPLAIN QUERY PLAN " + sql)) plan += line + "\n";
        return plan;
    }
    std::vector<std::string> planLines(const std::string& sql) {
        std::vector<std::string> out;
        store::Statement st = stack.myDB().prepare(sql);
        while (st.next()) out.push_back(st.columnText(3));
        EXPECT_TRUE(st.ok()) << sql;
        return out;
    }
};

TEST_F(RecordPlansTest, ScreenTotalsReadTheirIndexes) {
    const std::optional<fnd::Date> from = day(2, 1), to = day(2, 29);
    const InOutComeRepository::Assets accounts = {asset(RecordBook::CASH), asset(RecordBook::BANK)};
    const struct {
        const char* what;
        std::function<void()> call;
        const char* plan;  // every statement's plan holds this
    } cases[] = {
        {"month totals", [&] { sums.sumInOutAmount("amount", false, {}, from, to); },
         "COVERING INDEX MB_INOUTCOME_DATE (ZDATE>? AND ZDATE<?)"},
        {"a month of some accounts",
         [&] { sums.sumInOutAmount("amountAccount", accounts, from, to); },
         "INDEX MB_INOUTCOME_DATE (ZDATE>? AND ZDATE<?)"},
        {"balances of some accounts",
         [&] { sums.sumInOutAmount("amountAccount", accounts, std::nullopt, std::nullopt); },
         "COVERING INDEX MB_INOUTCOME_ASSETUID (ZASSETUID=?)"},
        {"all-time by category",
         [&] {
             sums.sumTxGroupByCategory({}, {"0", "1"}, std::nullopt, std::nullopt);
         },
         "SCAN I USING COVERING INDEX MB_INOUTCOME_CATEGORYUID"},
        {"a month by category",
         [&] {
             sums.sumTxGroupByCategory({}, {"0", "1"}, from, to);
         },
         "INDEX MB_INOUTCOME_DATE (ZDATE>? AND ZDATE<?)"},
        {"all-time by account",
         [&] { sums.sumAssetInOutForFilter("amount", std::nullopt, std::nullopt, {}); },
         "COVERING INDEX MB_INOUTCOME_ASSETUID (ZASSETUID>?)"},
        {"a month by account", [&] { sums.sumAssetInOutForFilter("amount", from, to, {}); },
         "INDEX MB_INOUTCOME_DATE (ZDATE>? AND ZDATE<?)"},
        {"a month by account, counted",
         [&] { sums.countTxListGroupByAsset(accounts, {"1"}, from, to); },
         "INDEX MB_INOUTCOME_DATE (ZDATE>? AND ZDATE<?)"},
        {"the balance trend",
         [&] {
             std::vector<EasyDate> months;
             for (int m : {20240101, 20240201, 20240301}) months.emplace_back(m, 6, false, 1);
             sums.sumTrend(months, 6);
         },
         // A running balance: the accounts' rows off the account index (and
         // the first date off the date index), never the table.
         "COVERING INDEX MB_INOUTCOME_"},
        {"the widget", [&] { sums.widgetFigures(); },
         "INDEX MB_INOUTCOME_DATE (ZDATE>? AND ZDATE<?)"},
    };
    for (const auto& c : cases) {
        const auto statements = statementsOf(c.call);
        EXPECT_FALSE(statements.empty()) << c.what;
        for (const auto& sql : statements) {
            const std::string plan = planOf(sql);
            EXPECT_NE(plan.find(c.plan), std::string::npos) << c.what << "\n"
                                                            << sql << "\n"
                                                            << plan;
            // Grouped all-time totals come in index order: nothing to sort.
            if (std::string(c.what).starts_with("all-time")) {
                EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.what << "\n" << plan;
            }
        }
    }
}

}  // namespace

}  // namespace storagetest
