// Aggregates run as SQL on the raw connection. Every uid, text and date is
// a bound parameter, summed columns come from a fixed list, and an IN list
// has one placeholder per value.

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/foundation/Format.h"
#include "storage/InOutComeRepository.h"
#include "storage/InOutComeRepositorySupport.h"

using namespace mb::records;
using mb::kindTexts;
using mb::RecordKind;

namespace {

// The SQL column of an amount name the callers may pass; "" for any other.
std::string amountColumn(const std::string& name) {
    // A column name cannot be a bound parameter, so this text goes straight into the statement and
    // has to come from these literals. Callers stop on "" before they build any SQL.
    if (name == "amount") return "I.ZAMOUNT";
    if (name == "amountAccount") return "I.ZAMOUNTACCOUNT";
    return "";
}

// SQL text with its parameters in placeholder order.
struct Sql {
    // The text and params grow together: the n-th "?" belongs to the n-th value. Pieces therefore
    // have to be added in the order in which they stand in the statement.
    std::string text;
    std::vector<store::Value> params;

    Sql& add(std::string_view more) {
        text += more;
        return *this;
    }
    Sql& value(store::Value v) {
        text += "?";
        params.push_back(std::move(v));
        return *this;
    }
    // "(?, ?, …)" with one placeholder per value.
    Sql& list(const std::vector<std::string>& values) {
        text += "(";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) text += ", ";
            value(values[i]);
        }
        text += ")";
        return *this;
    }
    Sql& live() { return add(mb::liveRowsSql("I")); }
    // [start, end + 1 day) when both are given.
    Sql& window(std::optional<fnd::Date> start, std::optional<fnd::Date> end) {
        // With one end missing there is no date condition at all. An end of 31 May 00:00 gives
        // "before 1 June 00:00", so a record of 31 May 18:00 is still inside.
        if (!start || !end) return *this;
        add(" AND (I.ZDATE >= ").value(start->timeIntervalSinceReferenceDate());
        add(" AND I.ZDATE < ").value(DateHelper::addDay(*end, 1).timeIntervalSinceReferenceDate());
        return add(")");
    }
    Sql& accounts(const std::vector<std::string>& uids) {
        // An empty list sets no condition, which means every account and not none. A caller that
        // wants nothing for an empty list has to handle that itself, as sumTrend does.
        if (uids.empty()) return *this;
        return add(" AND I.ZASSETUID IN ").list(uids);
    }
    // The same test kept off the account index ("+"), for statements whose
    // rows the date index finds: else SQLite may walk the account index
    // once per joined row of another table.
    Sql& accountsNotIndexed(const std::vector<std::string>& uids) {
        if (uids.empty()) return *this;
        return add(" AND +I.ZASSETUID IN ").list(uids);
    }

    // Prepared with its parameters bound; check ok().
    store::Statement prepare(store::Connection* db) const {
        // Without an open connection a default Statement goes back, so callers test ok() before
        // they step through rows.
        if (!db || !db->isOpen()) return {};
        store::Statement st = db->prepare(text);
        for (std::size_t i = 0; i < params.size() && st.ok(); ++i)
            st.bind(static_cast<int>(i + 1), params[i]);
        return st;
    }
};

// TOTAL(CASE WHEN I.ZDO_TYPE IN (kinds) THEN column ELSE 0 END)
Sql& totalOf(Sql& sql, const std::vector<std::string>& kinds, const std::string& column) {
    // TOTAL gives 0.0 where SUM would give NULL for no rows. The kinds are bound here, so in a
    // SELECT list their parameters come before those of the WHERE part.
    sql.add("TOTAL(CASE WHEN I.ZDO_TYPE IN ").list(kinds);
    return sql.add(" THEN " + column + " ELSE 0 END)");
}

}  // namespace

// Sums both directions in one pass. With multiDoType the kinds come from inKinds() and outKinds();
// without it, plain income and expense count. An unknown column name skips the statement and gives
// two zeros.
nlohmann::json InOutComeRepository::sumInOutAmount(const std::string& column, bool multiDoType,
                                                   const Assets& assets, OptDate start,
                                                   OptDate end) {
    double in = 0, out = 0;
    const std::string col = amountColumn(column);
    if (!col.empty()) {
        Sql sql;
        sql.add("SELECT ");
        totalOf(sql, multiDoType ? inKinds() : kindTexts({RecordKind::Income}), col)
            .add(" AS inAmount, ");
        totalOf(sql, multiDoType ? outKinds() : kindTexts({RecordKind::Expense}), col)
            .add(" AS outAmount");
        sql.add(" FROM ZINOUTCOME I WHERE ")
            .live()
            .accounts(distinctUids(assets))
            .window(start, end);
        store::Statement st = sql.prepare(rawDB());
        // Without GROUP BY the statement yields a single row, even when no record matches.
        while (st.ok() && st.next()) {
            in += st.columnDouble(0);
            out += st.columnDouble(1);
        }
    }
    return {{"inAmount", in}, {"outAmount", out}};
}

nlohmann::json InOutComeRepository::sumInOutAmount(const std::string& column, const Assets& assets,
                                                   OptDate start, OptDate end) {
    return sumInOutAmount(column, true, assets, start, end);
}

// Gives one line per account that has live records in the window. The count takes in records of
// any kind, so an account with three transfers and nothing else shows a count of 3 with zero
// income and expense.
nlohmann::json InOutComeRepository::sumAssetInOutForFilter(const std::string& column, OptDate start,
                                                           OptDate end, const Strings& cardUids) {
    nlohmann::json rows = nlohmann::json::array();
    const std::string col = amountColumn(column);
    if (col.empty()) return rows;
    Sql sql;
    sql.add("SELECT I.ZASSETUID, COUNT(I.Z_PK), ");
    totalOf(sql, kindTexts({RecordKind::Income}), col).add(", ");
    totalOf(sql, kindTexts({RecordKind::Expense}), col).add(", ");
    // The card column sums the transfers from this account to one of the given cards, on the
    // paying account's line.
    if (cardAccounting() && !cardUids.empty()) {
        sql.add("TOTAL(CASE WHEN I.ZDO_TYPE = ").value(RecordKind::TransferOut.text());
        sql.add(" AND I.ZTOASSETUID IN ").list(cardUids);
        sql.add(" THEN " + col + " ELSE 0 END)");
    } else {
        // The constant keeps the fifth column in place, so the reading loop works the same with
        // and without cards.
        sql.add("0");
    }
    sql.add(" FROM ZINOUTCOME I WHERE ").live().window(start, end);
    // Rows without an account belong to no account's line.
    sql.add(" AND I.ZASSETUID IS NOT NULL GROUP BY I.ZASSETUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next())
        rows.push_back({{"assetUid", st.columnText(0)},
                        {"count", st.columnInt(1)},
                        {"inAmount", st.columnDouble(2)},
                        {"outAmount", st.columnDouble(3)},
                        {"outAmountCard", st.columnDouble(4)}});
    return rows;
}

// Counts records per account. An account without a match gets no line rather than a zero, and
// empty assets or doTypes leave that condition out.
nlohmann::json InOutComeRepository::countTxListGroupByAsset(const Assets& assets,
                                                            const Strings& doTypes, OptDate start,
                                                            OptDate end) {
    nlohmann::json rows = nlohmann::json::array();
    Sql sql;
    sql.add("SELECT I.ZASSETUID, COUNT(I.Z_PK) FROM ZINOUTCOME I WHERE ").live();
    sql.accounts(distinctUids(assets)).window(start, end);
    if (!doTypes.empty()) sql.add(" AND I.ZDO_TYPE IN ").list(doTypes);
    sql.add(" AND I.ZASSETUID IS NOT NULL GROUP BY I.ZASSETUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next())
        rows.push_back({{"assetUid", st.columnText(0)}, {"count", st.columnInt(1)}});
    return rows;
}

// Counts records and sums ZAMOUNT per category. An empty doTypes mixes all kinds in one sum,
// without a sign for income or expense.
nlohmann::json InOutComeRepository::sumTxGroupByCategory(const Assets& assets,
                                                         const Strings& doTypes, OptDate start,
                                                         OptDate end) {
    nlohmann::json rows = nlohmann::json::array();
    Sql sql;
    sql.add("SELECT I.ZCATEGORYUID, COUNT(I.Z_PK), SUM(I.ZAMOUNT) FROM ZINOUTCOME I WHERE ");
    sql.live().accounts(distinctUids(assets)).window(start, end);
    if (!doTypes.empty()) sql.add(" AND I.ZDO_TYPE IN ").list(doTypes);
    sql.add(" GROUP BY I.ZCATEGORYUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next()) {
        std::string uid = st.columnText(0);
        // A group whose category uid reads as empty text gets no line.
        if (uid.empty()) continue;
        rows.push_back(
            {{"categoryUid", uid}, {"count", st.columnInt(1)}, {"sum", st.columnDouble(2)}});
    }
    return rows;
}

// Sums the records with exactly this content; inOutType 1 asks for expense, any other value for
// income. An unknown column name gives 0.
double InOutComeRepository::getAmountSumByContent(const std::string& column,
                                                  const std::string& content, int inOutType,
                                                  OptDate start, OptDate end) {
    const std::string col = amountColumn(column);
    if (col.empty()) return 0;
    const bool expense = inOutType == 1;
    const Strings transfer = distinctUids(assetRepository_.getAssetTransferExpenseList(true));
    Sql sql;
    sql.add("SELECT TOTAL(CASE WHEN I.ZDO_TYPE = ")
        .value((expense ? RecordKind::Expense : RecordKind::Income).text());
    sql.add(" THEN " + col + " ELSE 0 END)");
    // Transfers naming a listed account in ZTOASSETUID are added to the plain sum: an expense of
    // 30 and an outgoing transfer of 50 to such an account, both with this content, give 80. With
    // no such account the term is left out.
    if (!transfer.empty()) {
        sql.add(" + TOTAL(CASE WHEN I.ZDO_TYPE = ")
            .value((expense ? RecordKind::TransferOut : RecordKind::TransferIn).text());
        sql.add(" AND I.ZTOASSETUID IN ").list(transfer).add(" THEN " + col + " ELSE 0 END)");
    }
    sql.add(" FROM ZINOUTCOME I WHERE ").live().add(" AND I.ZCONTENT = ").value(content);
    sql.window(start, end);
    store::Statement st = sql.prepare(rawDB());
    return st.ok() && st.next() ? st.columnDouble(0) : 0;
}

// Sums the transfers of one account, leaving out those whose other side is in transferUids or,
// with card accounting on, in cardUids.
nlohmann::json InOutComeRepository::sumTransFilter(const std::string& column, const Asset& asset,
                                                   OptDate start, OptDate end,
                                                   Strings& transferUids, Strings& cardUids) {
    const std::string own = asset.uid();
    // Both lists are the caller's own and stay changed after the return, even when the column name
    // is unknown. With the account itself removed, the exclusions below cannot name it.
    std::erase(transferUids, own);
    std::erase(cardUids, own);
    double in = 0, out = 0;
    const std::string col = amountColumn(column);
    if (!col.empty()) {
        Sql sql;
        sql.add("SELECT ");
        totalOf(sql, kindTexts({RecordKind::TransferIn}), col).add(", ");
        totalOf(sql, kindTexts({RecordKind::TransferOut}), col);
        sql.add(" FROM ZINOUTCOME I WHERE ").live().add(" AND I.ZASSETUID = ").value(own);
        sql.window(start, end);
        // The test is added only for a filled list. Once it is there, rows with a NULL ZTOASSETUID
        // drop out too, since NULL NOT IN (…) is not true in SQL.
        if (!transferUids.empty()) sql.add(" AND I.ZTOASSETUID NOT IN ").list(transferUids);
        if (cardAccounting() && !cardUids.empty())
            sql.add(" AND I.ZTOASSETUID NOT IN ").list(cardUids);
        store::Statement st = sql.prepare(rawDB());
        if (st.ok() && st.next()) {
            in = st.columnDouble(0);
            out = st.columnDouble(1);
        }
    }
    return {{"moveInAmount", in}, {"moveOutAmount", out}};
}

// Fills totalIn0, totalOut0, totalIn1 and so on, numbered by the position in dateList. No dates or
// an unknown amount name give an empty object. Windows may overlap; a record in two of them counts
// in both.
nlohmann::json InOutComeRepository::normalTotalAssetSumAmount(
    const Assets& assets, const std::vector<DateRange>& dateList, const std::string& strAmount) {
    nlohmann::json totals = nlohmann::json::object();
    std::string expr;
    // With no name given, the account amount is converted by its currency's rate: 100 at rate 1.5
    // adds 150. An account in the main currency, or one whose currency is not found, adds its
    // amount unchanged.
    if (strAmount.empty())
        expr =
            "(CASE WHEN (CUR.ZISMAINCURRENCY IS NULL OR CUR.ZISMAINCURRENCY == 1) "
            "THEN I.ZAMOUNTACCOUNT ELSE (I.ZAMOUNTACCOUNT * CUR.ZRATE) END)";
    else
        expr = amountColumn(strAmount);
    if (dateList.empty() || expr.empty()) return totals;

    // A window without records yields no row from GROUP BY, so its two keys are set to zero
    // beforehand.
    for (std::size_t i = 0; i < dateList.size(); ++i) {
        totals[fnd::format("totalIn%d", static_cast<int>(i))] = 0.0;
        totals[fnd::format("totalOut%d", static_cast<int>(i))] = 0.0;
    }
    // One pass: every period is a bucket of a joined list of windows, and
    // each record adds to every window it lies in (the date index finds
    // each window's rows).
    Sql sql;
    sql.add("WITH B(I, LO, HI) AS (VALUES ");
    for (std::size_t i = 0; i < dateList.size(); ++i) {
        if (i) sql.add(", ");
        // The index travels through the query as B.I, which lets the result rows arrive in any
        // order and still find their keys.
        sql.add("(").value(static_cast<std::int64_t>(i)).add(", ");
        sql.value(dateList[i].sDate.timeIntervalSinceReferenceDate()).add(", ");
        sql.value(DateHelper::addDay(dateList[i].eDate, 1).timeIntervalSinceReferenceDate());
        sql.add(")");
    }
    sql.add(") SELECT B.I, ");
    totalOf(sql, inKinds(), expr).add(", ");
    totalOf(sql, outKinds(), expr);
    // The left joins keep records whose account or currency row is missing; the CASE above then
    // sees NULL and takes the amount as it is.
    sql.add(
        " FROM B JOIN ZINOUTCOME I ON I.ZDATE >= B.LO AND I.ZDATE < B.HI"
        " LEFT OUTER JOIN (SELECT ZUID, ZCARDASSETUID, ZCURRENCYUID FROM ZASSET) AS ASSET"
        " ON ASSET.ZUID = I.ZASSETUID"
        " LEFT OUTER JOIN (SELECT ZUID, ZISMAINCURRENCY, ZRATE FROM ZCURRENCY) AS CUR"
        " ON CUR.ZUID = ASSET.ZCURRENCYUID WHERE ");
    sql.live().accountsNotIndexed(distinctUids(assets)).add(" GROUP BY B.I");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next()) {
        const int i = st.columnInt(0);
        totals[fnd::format("totalIn%d", i)] = st.columnDouble(1);
        totals[fnd::format("totalOut%d", i)] = st.columnDouble(2);
    }
    return totals;
}

// Builds a running balance, one value per period. Net sums of 500, -200 and 50 give 500, 300 and
// 350. The periods have to be in time order and without gaps, as a record between two of them
// would be missing from the line.
std::vector<double> InOutComeRepository::sumTrend(const std::vector<EasyDate>& periods,
                                                  int dpType) {
    (void)dpType;
    auto& seam = CommonDataSeam::shared();
    Assets accounts;
    for (const auto& group : assetRepository_.assetGroupList(true)) {
        if (group->isDel() != 0 || group->Status() == mb::AssetGroupStatus::DebitCard) continue;
        // Without this callback no accounts can be listed, and the result is a line of zeros.
        if (!seam.getAssetListByGroupId) break;
        for (const auto& a : seam.getAssetListByGroupId(group->uid(), false)) {
            // Deleted accounts and those with a non-zero isReflect stay out, and so do the cards
            // linked to them, because the cards are added after this test.
            if (a->isReflect() != 0 || !mb::isLiveAccount(a->isDel())) continue;
            for (auto& card : linkedCards(a->uid())) accounts.push_back(card);
            accounts.push_back(a);
        }
    }
    std::vector<DateRange> dates;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        fnd::Date s = periods[i].startDate.value_or(fnd::Date());
        // Moving the first start back 100 years brings the earlier records into the first value as
        // the opening balance.
        if (i == 0) s = DateHelper::addYear(s, -100);
        dates.push_back({s, periods[i].endDate.value_or(fnd::Date())});
    }
    std::vector<double> out;
    // No counted account: a flat line, not the total of every account.
    nlohmann::json totals = accounts.empty() ? nlohmann::json::object()
                                             : normalTotalAssetSumAmount(accounts, dates, "");
    double b = 0;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        // The default 0.0 serves the case of no counted account, where totals is an empty object.
        b += totals.value(fnd::format("totalIn%d", static_cast<int>(i)), 0.0) -
             totals.value(fnd::format("totalOut%d", static_cast<int>(i)), 0.0);
        out.push_back(b);
    }
    return out;
}

// Returns a pair of sums per window, indexed by the 0 or 1 that displayDoType gives. The windows
// are half-open and used as passed, with no day added to the end.
std::vector<std::array<double, 2>> InOutComeRepository::sumPeriodInOut(
    const std::vector<DateWindow>& windows) {
    std::vector<std::array<double, 2>> sums(windows.size(), {0, 0});
    if (windows.empty()) return sums;
    // The query covers the span from the earliest start to the latest end. Rows in a gap between
    // windows are read too, but add to no window.
    double low = windows[0].first.timeIntervalSinceReferenceDate();
    double high = windows[0].second.timeIntervalSinceReferenceDate();
    for (const auto& [from, to] : windows) {
        low = std::min(low, from.timeIntervalSinceReferenceDate());
        high = std::max(high, to.timeIntervalSinceReferenceDate());
    }
    // How a record counts depends only on its kind and its two accounts, so
    // one pass over the span of all windows sums each window per kind and
    // account pair.
    // Rows are summed here rather than by GROUP BY: the groups are few and
    // SQLite would sort every row of the span to find them.
    Sql sql;
    sql.add("SELECT I.ZDO_TYPE, I.ZASSETUID, I.ZTOASSETUID, I.ZUID, I.ZDATE, I.ZAMOUNT");
    sql.add(" FROM ZINOUTCOME I WHERE ").live();
    sql.add(" AND I.ZDO_TYPE IN ")
        .list(kindTexts({RecordKind::Income, RecordKind::Expense, RecordKind::TransferOut}))
        .add(" AND I.ZDATE >= ")
        .value(low);
    sql.add(" AND I.ZDATE < ").value(high);
    // A group is one combination of kind, account and other account, with a sum per window. Its
    // uid names one record that stands for the whole group when the kind of display is decided.
    struct Group {
        std::string uid, kind, asset, toAsset;
        std::vector<double> totals;
        bool counted = false;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    std::vector<std::pair<double, double>> bounds;
    for (const auto& [from, to] : windows)
        bounds.emplace_back(from.timeIntervalSinceReferenceDate(),
                            to.timeIntervalSinceReferenceDate());
    store::Statement st = sql.prepare(rawDB());
    std::string key;
    while (st.ok() && st.next()) {
        // The separator keeps neighbouring fields apart: without it, accounts "a" and "bc" would
        // give the same key as "ab" and "c".
        key = st.columnText(0);
        key += '\x1f';
        key += st.columnText(1);
        key += '\x1f';
        key += st.columnText(2);
        // The size is taken before the push below, so it is the index the new group will have. For
        // a known key the stored index stays.
        auto [at, added] = groupOf.try_emplace(key, groups.size());
        if (added) {
            groups.push_back({st.columnText(3), st.columnText(0), st.columnText(1),
                              st.columnText(2), std::vector<double>(windows.size(), 0.0)});
        }
        Group& g = groups[at->second];
        const std::string uid = st.columnText(3);
        // Keeping the smallest uid makes the choice of the representative independent of the order
        // of the rows.
        if (uid < g.uid) g.uid = uid;
        const double date = st.columnDouble(4);
        const double amount = st.columnDouble(5);
        for (std::size_t w = 0; w < bounds.size(); ++w)
            if (date >= bounds[w].first && date < bounds[w].second) g.totals[w] += amount;
    }
    Strings uids;
    for (const auto& g : groups) uids.push_back(g.uid);
    // With no groups there is no representative to load, and the zero sums go back as they are.
    if (groups.empty()) return sums;
    // displayDoType needs a record object, so one record per group is loaded instead of every row
    // of the span.
    for (const auto& r : fetch(store::FetchRequest(
             InOutCome::kEntityName, mb::liveRows() && inTexts(InOutCome::Key::uid, uids)))) {
        // The group the record stands for (a uid may be shared by mistake).
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            // All four fields are compared, since another record with the same uid may belong to a
            // different group. The counted flag keeps a group from being added twice when two
            // loaded records fit it.
            return !g.counted && g.uid == r->uid() && g.kind == r->Do_Type() &&
                   g.asset == r->assetUid() && g.toAsset == r->toAssetUid();
        });
        if (g == groups.end()) continue;
        g->counted = true;
        // The answer for the one record holds for its group. If expenses of 10, 20 and 30 in the
        // first window form a group of type 1, sums[0][1] grows by 60.
        const int type = displayDoType(*r, 1);
        // Other types count on neither side, and the test also keeps the index within the
        // two-element array.
        if (type != 0 && type != 1) continue;
        for (std::size_t w = 0; w < windows.size(); ++w) sums[w][type] += g->totals[w];
    }
    return sums;
}
