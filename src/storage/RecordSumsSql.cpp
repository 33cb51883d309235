// Aggregates run as SQL on the raw connection. Every uid, text and date is
// a bound parameter, summed columns come from a fixed list, and an IN list
// has one placeholder per value. Rows are counted with COUNT(*): Z_PK is
// never null, and reading it costs a tenth of a grouped total.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "foundation/DelegateSettings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "storage/AssetGroup.h"
#include "storage/CachedLookups.h"
#include "storage/CommonData.h"
#include "storage/LiveRows.h"
#include "storage/RecordSums.h"

#include "foundation/DelegateSettings.h"
#include "platform/foundation/Text.h"
#include "storage/RecordRepositorySupport.h"
#include "storage/QuentaModel.h"
#include "storage/RawSql.h"
#include "storage/StoreStack.h"
#include "storage/RecordKind.h"

using mb::records::cardAccounting;
using mb::records::distinctUids;
using mb::records::inKinds;
using mb::records::linkedCards;
using mb::records::outKinds;
using mb::kindTexts;
using mb::RecordKind;

namespace {

// The SQL column of an amount name the callers may pass; "" for any other.
std::string amountColumn(const std::string& name) {
    if (name == "amount") return "I.ZAMOUNT";
    if (name == "amountAccount") return "I.ZAMOUNTACCOUNT";
    return "";
}

using Sql = mb::RawSql;

// TOTAL(CASE WHEN I.ZDO_TYPE IN (kinds) THEN column ELSE 0 END)
Sql& totalOf(Sql& sql, const std::vector<std::string>& kinds, const std::string& column) {
    sql.add("TOTAL(CASE WHEN I.ZDO_TYPE IN ").list(kinds);
    return sql.add(" THEN " + column + " ELSE 0 END)");
}

// The accounts (of `uids`, else all) whose amounts the series converts,
// with the rate the join to their currency gives (uid, rate as stored);
// nothing when a uid has more than one row, as a join then counts a record
// once per row.
std::optional<std::vector<std::pair<std::string, store::Value>>> conversions(
    store::Connection* db, const std::vector<std::string>& uids) {
    Sql sql;
    sql.add(
        "SELECT A.ZUID, (C.ZISMAINCURRENCY IS NULL OR C.ZISMAINCURRENCY == 1), C.ZRATE FROM "
        "ZASSET A LEFT OUTER JOIN ZCURRENCY C ON C.ZUID = A.ZCURRENCYUID WHERE A.ZUID IS NOT "
        "NULL");
    if (!uids.empty()) sql.add(" AND A.ZUID IN ").list(uids);
    store::Statement st = sql.prepare(db);
    if (!st.ok()) return std::nullopt;
    std::vector<std::pair<std::string, store::Value>> out;
    std::set<std::string> seen;
    while (st.next()) {
        std::string uid = st.columnText(0);
        if (!seen.insert(uid).second) return std::nullopt;
        if (st.columnInt(1) == 0) out.emplace_back(std::move(uid), st.columnValue(2));
    }
    if (!st.ok()) return std::nullopt;
    return out;
}

// What the period figures read of a record's account: whether it is a
// credit card and whether it is a transfer-expense account.
struct AccountClass {
    bool card = false, transferExpense = false;
    auto operator<=>(const AccountClass&) const = default;
};
constexpr AccountClass kPlainAccount{};

// The book's accounts by class as the shared cache sees them; plain ones
// are left out, as they are all other uids too.
std::map<AccountClass, std::vector<std::string>> accountClasses(store::Connection* db) {
    std::map<AccountClass, std::vector<std::string>> out;
    CachedLookups& cache = CachedLookups::current();
    if (!db || !db->isOpen()) return out;
    store::Statement st = db->prepare("SELECT DISTINCT ZUID FROM ZASSET WHERE ZUID IS NOT NULL");
    while (st.ok() && st.next()) {
        std::string uid = st.columnText(0);
        auto asset = cache.assetByUid(uid);
        if (!asset) continue;
        auto group = cache.getAssetGroupPk(asset->groupUid());
        const AccountClass c{group && group->Status() == mb::AssetGroupStatus::CreditCard,
                             asset->transferExpense() != 0};
        if (c != kPlainAccount) out[c].push_back(std::move(uid));
    }
    return out;
}

// Whether a record of the kind between accounts of these uids is spending.
using IsSpending =
    std::function<bool(RecordKind kind, const std::string& asset, const std::string& toAsset)>;

// The condition that an income, expense or outgoing leg is spending. How a record
// counts depends on its kind and on the classes of its two accounts, so
// `isSpending` is asked once per kind and pair of classes (with one account
// of each class) and the answers become IN lists of the classes' accounts.
void spendingCondition(Sql& sql, const std::map<AccountClass, std::vector<std::string>>& classes,
                       const IsSpending& isSpending) {
    std::vector<AccountClass> present = {kPlainAccount};
    for (const auto& entry : classes) present.push_back(entry.first);
    auto sample = [&](const AccountClass& c) {
        return c == kPlainAccount ? std::string() : classes.at(c).front();
    };
    auto has = [](const std::vector<AccountClass>& list, const AccountClass& c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    // " AND <column> holds an account of one of `wanted`", nothing for all.
    auto among = [&](const char* column, const std::vector<AccountClass>& wanted) {
        if (wanted.size() == present.size()) return;
        const bool plain = has(wanted, kPlainAccount);
        std::vector<std::string> uids;
        for (const auto& [c, list] : classes)
            if (has(wanted, c) != plain) uids.insert(uids.end(), list.begin(), list.end());
        const std::string col = column;
        if (plain)
            sql.add(" AND (" + col + " IS NULL OR " + col + " NOT IN ").list(uids).add(")");
        else
            sql.add(" AND " + col + " IN ").list(uids);
    };
    bool any = false;
    sql.add("(");
    for (RecordKind kind : {RecordKind::Income, RecordKind::Expense, RecordKind::TransferOut}) {
        // Accounts' classes grouped by the other accounts' classes that make
        // the record spending.
        std::map<std::vector<AccountClass>, std::vector<AccountClass>> byOther;
        for (const auto& a : present) {
            std::vector<AccountClass> others;
            for (const auto& b : present)
                if (isSpending(kind, sample(a), sample(b))) others.push_back(b);
            if (!others.empty()) byOther[others].push_back(a);
        }
        for (const auto& [others, accounts] : byOther) {
            sql.add(any ? " OR " : "").add("(I.ZDO_TYPE = ").value(kind.text());
            among("I.ZASSETUID", accounts);
            among("I.ZTOASSETUID", others);
            sql.add(")");
            any = true;
        }
    }
    sql.add(any ? ")" : "0)");
}

}  // namespace

InOutAmount RecordSums::sumInOutAmount(const std::string& column, bool multiDoType,
                                                const Assets& assets, OptDate start, OptDate end) {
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
            .window(start, end)
            .accounts(distinctUids(assets));
        store::Statement st = sql.prepare(rawDB());
        while (st.ok() && st.next()) {
            in += st.columnDouble(0);
            out += st.columnDouble(1);
        }
    }
    return {in, out};
}

InOutAmount RecordSums::sumInOutAmount(const std::string& column, const Assets& assets,
                                                OptDate start, OptDate end) {
    return sumInOutAmount(column, true, assets, start, end);
}

std::vector<AssetInOut> RecordSums::sumAssetInOutForFilter(const std::string& column,
                                                                    OptDate start, OptDate end,
                                                                    const Strings& cardUids) {
    std::vector<AssetInOut> rows;
    const std::string col = amountColumn(column);
    if (col.empty()) return rows;
    Sql sql;
    sql.add("SELECT I.ZASSETUID, COUNT(*), ");
    totalOf(sql, kindTexts({RecordKind::Income}), col).add(", ");
    totalOf(sql, kindTexts({RecordKind::Expense}), col).add(", ");
    if (cardAccounting() && !cardUids.empty()) {
        sql.add("TOTAL(CASE WHEN I.ZDO_TYPE = ").value(RecordKind::TransferOut.text());
        sql.add(" AND I.ZTOASSETUID IN ").list(cardUids);
        sql.add(" THEN " + col + " ELSE 0 END)");
    } else {
        sql.add("0");
    }
    sql.add(" FROM ZINOUTCOME I WHERE ").live().window(start, end);
    // Rows without an account belong to no account's line.
    sql.add(" AND I.ZASSETUID IS NOT NULL GROUP BY I.ZASSETUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next())
        rows.push_back({st.columnText(0), st.columnInt(1), st.columnDouble(2), st.columnDouble(3),
                        st.columnDouble(4)});
    return rows;
}

std::vector<AssetCount> RecordSums::countTxListGroupByAsset(const Assets& assets,
                                                                     const Strings& doTypes,
                                                                     OptDate start, OptDate end) {
    std::vector<AssetCount> rows;
    Sql sql;
    sql.add("SELECT I.ZASSETUID, COUNT(*) FROM ZINOUTCOME I WHERE ").live();
    sql.window(start, end).accounts(distinctUids(assets));
    if (!doTypes.empty()) sql.add(" AND I.ZDO_TYPE IN ").list(doTypes);
    sql.add(" AND I.ZASSETUID IS NOT NULL GROUP BY I.ZASSETUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next()) rows.push_back({st.columnText(0), st.columnInt(1)});
    return rows;
}

namespace {

// The condition under which a live record counts as income or expense
// (`counted`) in period figures, as displayDoType
// classes it: the kind's own records (an expense on a card not when card
// spending counts as it is paid), and the outgoing transfer legs whose pair
// of account classes counts so. The classes come from a CASE over the few
// flagged accounts: cheaper per row than IN lists.
void addCountsAs(Sql& sql, const CommonData::TransferLegClasses& classes, RecordKind counted) {
    auto classOf = [&](const char* column) {
        if (classes.accounts.empty()) {
            sql.add("0");
            return;
        }
        sql.add("(CASE ").add(column);
        for (const auto& [uid, c] : classes.accounts)
            sql.add(" WHEN ").value(uid).add(" THEN " + std::to_string(c));
        sql.add(" ELSE 0 END)");
    };
    const bool income = counted.isIncome();
    sql.add("(I.ZDO_TYPE = ").value((income ? RecordKind::Income : RecordKind::Expense).text());
    if (!income && classes.cardAccounting) {
        sql.add(" AND ");
        classOf("I.ZASSETUID");
        sql.add(" < 2");
    }
    std::string codes;
    for (std::size_t c = 0; c < classes.legCounts.size(); ++c)
        if (classes.legCounts[c] == counted) codes += (codes.empty() ? "" : ", ") + std::to_string(c);
    if (!codes.empty()) {
        sql.add(" OR I.ZDO_TYPE = ").value(RecordKind::TransferOut.text()).add(" AND ");
        classOf("I.ZASSETUID");
        sql.add(" * 4 + ");
        classOf("I.ZTOASSETUID");
        sql.add(" IN (" + codes + ")");
    }
    sql.add(")");
}

// The statement of sumInOutForPeriod under the given classes.
InOutTotal periodStatement(StoreStack* stack, fnd::Date start, fnd::Date end,
                           const CommonData::TransferLegClasses& classes) {
    InOutTotal totals;
    Sql sql;
    // FILTER: a row is handed only to the sum it belongs to.
    sql.add("SELECT TOTAL(I.ZAMOUNT) FILTER (WHERE ");
    addCountsAs(sql, classes, RecordKind::Income);
    sql.add("), TOTAL(I.ZAMOUNT) FILTER (WHERE ");
    addCountsAs(sql, classes, RecordKind::Expense);
    sql.add(") FROM ZINOUTCOME I WHERE ").live().window(start, end);
    // Run at every period move: kept prepared (its text changes only with
    // the accounts' flags).
    store::Statement* st = stack ? stack->keptStatement(sql.text) : nullptr;
    if (!st) return totals;
    const store::StatementUse use(*st);
    sql.bindTo(*st);
    if (st->next()) {
        totals.inTotal = st->columnDouble(0);
        totals.outTotal = st->columnDouble(1);
    }
    return totals;
}

// The class of an account as addCountsAs's CASE gives it.
int classOf(const CommonData::TransferLegClasses& classes, const std::string& uid) {
    for (const auto& [account, c] : classes.accounts)
        if (account == uid) return c;
    return 0;
}

}  // namespace

InOutTotal RecordSums::sumInOutForPeriod(OptDate start, OptDate end) {
    if (!start || !end) return {};
    // One pass over the date index: incomes and expenses (unless card
    // spending counts when the card is paid) need nothing else; only the
    // transfer legs, and then the expenses, read their accounts from the
    // table, classed by the flags of the two accounts.
    return periodStatement(appDelegate(), *start, *end, CommonData::transferLegClasses());
}

RecordSums::PeriodTotals RecordSums::periodTotals(fnd::Date start, fnd::Date end,
                                                  const std::optional<PeriodTotals>& held) {
    StoreStack* stack = appDelegate();
    store::Context* ctx = getContext();
    store::Connection* db = rawDB();
    PeriodTotals out{start, end, CommonData::transferLegClasses(), std::nullopt, {}};
    if (ctx && !ctx->hasChanges() && db && db->fileMark().opening != 0) out.mark = db->fileMark();
    const bool same = held && out.mark && held->mark && held->start == start && held->end == end &&
                      held->classes == out.classes;
    if (same && *held->mark == *out.mark) {
        out.totals = held->totals;
        return out;
    }
    const auto added = same && stack ? stack->recordChanges().addedBetween(*held->mark, *out.mark) : std::nullopt;
    if (added) {
        const InOutTotal more = addedToPeriod(*added, start, end, out.classes);
        out.totals = {held->totals.inTotal + more.inTotal, held->totals.outTotal + more.outTotal};
        return out;
    }
    out.totals = periodStatement(stack, start, end, out.classes);
    return out;
}

InOutTotal RecordSums::addedToPeriod(const std::vector<InOutComeRow>& rows, fnd::Date start, fnd::Date end,
                                     const CommonData::TransferLegClasses& classes) {
    InOutTotal totals;
    const double from = start.timeIntervalSinceReferenceDate();
    const double to = DateHelper::addDay(end, 1).timeIntervalSinceReferenceDate();
    for (const InOutComeRow& row : rows) {
        const double at = row.date.timeIntervalSinceReferenceDate();
        if (!mb::isLiveRow(row.isDel) || at < from || at >= to) continue;
        const mb::RecordKind kind = row.kind();
        CommonData::CountedAs counted;
        if (kind == mb::RecordKind::Income)
            counted = kind;
        else if (kind == mb::RecordKind::Expense && !(classes.cardAccounting && classOf(classes, row.assetUid) >= 2))
            counted = kind;
        else if (kind == mb::RecordKind::TransferOut)
            counted = classes.legCounts[static_cast<std::size_t>(classOf(classes, row.assetUid) * 4 +
                                                                 classOf(classes, row.toAssetUid))];
        if (counted == mb::RecordKind::Income) totals.inTotal += row.amount;
        if (counted == mb::RecordKind::Expense) totals.outTotal += row.amount;
    }
    return totals;
}

std::vector<ContentSum> RecordSums::sumByContentCountedAs(OptDate start, OptDate end,
                                                          RecordKind countedAs) {
    std::vector<ContentSum> rows;
    if (!start || !end) return rows;
    Sql sql;
    sql.add("SELECT I.ZCONTENT, COUNT(*), TOTAL(I.ZAMOUNT) FROM ZINOUTCOME I WHERE ").live();
    sql.window(start, end).add(" AND I.ZCONTENT IS NOT NULL AND ");
    addCountsAs(sql, CommonData::transferLegClasses(), countedAs);
    // Texts group by their exact bytes; "+" keeps the window a range of the
    // date index.
    sql.add(" GROUP BY +I.ZCONTENT");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next()) rows.push_back({st.columnText(0), st.columnInt(1), st.columnDouble(2)});
    return rows;
}

std::vector<RecordSums::WindowKindSum> RecordSums::sumByWindowKindAndAccounts(
    const std::vector<DateWindow>& windows) {
    std::vector<WindowKindSum> rows;
    if (windows.empty()) return rows;
    const bool byCard = fnd::text::intValue(mb::DelegateSettings::shared().cardCashbookStr) == 1;
    Sql sql;
    sql.add("WITH W(k, s, e) AS (VALUES ");
    for (std::size_t w = 0; w < windows.size(); ++w) {
        sql.add(w ? ", (" : "(").add(std::to_string(w)).add(", ");
        sql.value(windows[w].first.timeIntervalSinceReferenceDate()).add(", ");
        sql.value(windows[w].second.timeIntervalSinceReferenceDate()).add(")");
    }
    sql.add(")");
    // Incomes (and expenses unless card spending counts when paid) read
    // the date index alone; "+" keeps the grouping
    // off the account index. Each window is a range of the date index.
    auto part = [&](const std::string& kind, bool byAccounts, bool first) {
        sql.add(first ? " " : " UNION ALL ");
        sql.add(byAccounts ? "SELECT W.k, ?, I.ZASSETUID, I.ZTOASSETUID, TOTAL(I.ZAMOUNT), COUNT(*)"
                           : "SELECT W.k, ?, '', '', TOTAL(I.ZAMOUNT), COUNT(*)");
        sql.params.emplace_back(kind);
        sql.add(" FROM W JOIN ZINOUTCOME I ON I.ZDATE >= W.s AND I.ZDATE < W.e WHERE ").live();
        // "+": else SQLite builds an automatic index on the kind over the
        // whole table for the rows it reads through the table.
        sql.add(" AND +I.ZDO_TYPE = ").value(kind);
        sql.add(byAccounts ? " GROUP BY W.k, +I.ZASSETUID, +I.ZTOASSETUID" : " GROUP BY W.k");
    };
    part(RecordKind::Income.text(), false, true);
    part(RecordKind::Expense.text(), byCard, false);
    part(RecordKind::TransferOut.text(), true, false);
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next()) {
        const auto w = static_cast<std::size_t>(st.columnInt(0));
        if (w >= windows.size()) continue;
        rows.push_back({w, {st.columnText(1), st.columnText(2), st.columnText(3), st.columnDouble(4)},
                        st.columnInt(5)});
    }
    return rows;
}

std::vector<CategorySum> RecordSums::sumTxGroupByCategory(const Assets& assets,
                                                                   const Strings& doTypes,
                                                                   OptDate start, OptDate end) {
    std::vector<CategorySum> rows;
    Sql sql;
    sql.add("SELECT I.ZCATEGORYUID, COUNT(*), SUM(I.ZAMOUNT) FROM ZINOUTCOME I WHERE ").live();
    // Over more than a year (or all time) the category index, which covers
    // the sum, serves the grouping in order without reading the table, or
    // the account index finds a filter's rows: through the date index every
    // row in the window would be read from the table for its category.
    constexpr double kLongWindowSeconds = 366 * 86400.0;
    const bool longWindow =
        !start || !end ||
        end->timeIntervalSinceReferenceDate() - start->timeIntervalSinceReferenceDate() > kLongWindowSeconds;
    if (longWindow) {
        sql.windowNotIndexed(start, end);
        if (const Strings uids = distinctUids(assets); !uids.empty())
            sql.add(" AND I.ZASSETUID IN ").list(uids);
    } else {
        sql.window(start, end).accounts(distinctUids(assets));
    }
    if (!doTypes.empty()) sql.add(" AND I.ZDO_TYPE IN ").list(doTypes);
    sql.add(" GROUP BY I.ZCATEGORYUID");
    store::Statement st = sql.prepare(rawDB());
    while (st.ok() && st.next()) {
        std::string uid = st.columnText(0);
        if (uid.empty()) continue;
        rows.push_back({std::move(uid), st.columnInt(1), st.columnDouble(2)});
    }
    return rows;
}

double RecordSums::getAmountSumByContent(const std::string& column,
                                                  const std::string& content, int inOutType,
                                                  OptDate start, OptDate end) {
    const std::string col = amountColumn(column);
    if (col.empty()) return 0;
    const bool expense = mb::RecordKind::fromCode(inOutType).isExpense();
    const Strings transfer = distinctUids(assetRepository_.getAssetTransferExpenseList(true));
    Sql sql;
    sql.add("SELECT TOTAL(CASE WHEN I.ZDO_TYPE = ")
        .value((expense ? RecordKind::Expense : RecordKind::Income).text());
    sql.add(" THEN " + col + " ELSE 0 END)");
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

MoveAmount RecordSums::sumTransFilter(const std::string& column, const Asset& asset,
                                               OptDate start, OptDate end, Strings& transferUids,
                                               Strings& cardUids) {
    const std::string own = asset.uid();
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
        if (!transferUids.empty()) sql.add(" AND I.ZTOASSETUID NOT IN ").list(transferUids);
        if (cardAccounting() && !cardUids.empty())
            sql.add(" AND I.ZTOASSETUID NOT IN ").list(cardUids);
        store::Statement st = sql.prepare(rawDB());
        if (st.ok() && st.next()) {
            in = st.columnDouble(0);
            out = st.columnDouble(1);
        }
    }
    return {in, out};
}

namespace {

// The most accounts for which reading their rows off the account index
// beats one date-index range per period: the account screens sum one
// account with its few debit cards.
constexpr std::size_t kFewAccounts = 16;

// Periods in ascending order that do not overlap, as a year's months or a
// run of years are.
bool ascendingApart(const std::vector<RecordSums::DateRange>& dateList) {
    for (std::size_t i = 1; i < dateList.size(); ++i)
        if (dateList[i].sDate.timeIntervalSinceReferenceDate() <=
            dateList[i - 1].eDate.timeIntervalSinceReferenceDate())
            return false;
    return true;
}

// The periods' totals of the accounts from one read of their rows on the
// account index (which covers date, kind and both amounts), each row put
// into its period by a binary search; `amount` writes the summed amount.
// nullopt when the statement cannot be prepared (a store without that
// index).
std::optional<std::vector<PeriodInOut>> accountIndexTotals(
    store::Connection* db, const std::vector<std::string>& uids,
    const std::vector<RecordSums::DateRange>& dateList,
    const std::function<void(Sql&)>& amount) {
    std::vector<double> starts, ends;
    for (const auto& d : dateList) {
        starts.push_back(d.sDate.timeIntervalSinceReferenceDate());
        ends.push_back(DateHelper::addDay(d.eDate, 1).timeIntervalSinceReferenceDate());
    }
    const auto ins = inKinds(), outs = outKinds();
    std::vector<std::string> both = ins;
    both.insert(both.end(), outs.begin(), outs.end());
    // The kind is told apart in the statement: 1 inflow, else outflow.
    Sql sql;
    sql.add("SELECT I.ZDATE, I.ZDO_TYPE IN ").list(ins).add(", ");
    amount(sql);
    sql.add(" FROM ZINOUTCOME I INDEXED BY MB_INOUTCOME_ASSETUID WHERE I.ZASSETUID IN ").list(uids);
    sql.add(" AND ").live().add(" AND I.ZDO_TYPE IN ").list(both);
    sql.add(" AND I.ZDATE >= ").value(starts.front());
    sql.add(" AND I.ZDATE < ").value(ends.back());
    store::Statement st = sql.prepare(db);
    if (!st.ok()) return std::nullopt;
    std::vector<PeriodInOut> totals(dateList.size());
    while (st.next()) {
        const double date = st.columnDouble(0);
        auto it = std::upper_bound(starts.begin(), starts.end(), date);
        if (it == starts.begin()) continue;
        const std::size_t i = static_cast<std::size_t>(it - starts.begin()) - 1;
        if (date >= ends[i]) continue;
        (st.columnInt(1) ? totals[i].totalIn : totals[i].totalOut) += st.columnDouble(2);
    }
    if (!st.ok()) return std::nullopt;
    return totals;
}

// True when the first period starts at or before the book's first record,
// so that every row of the accounts lies in the window: one read of the
// account index then reads no row it does not sum.
bool reachesBack(store::Connection* db,
                 const std::vector<RecordSums::DateRange>& dateList) {
    if (!db || !db->isOpen() || dateList.empty()) return false;
    store::Statement st = db->prepare("SELECT MIN(ZDATE) FROM ZINOUTCOME");
    if (!st.ok() || !st.next()) return false;
    return st.columnValue(0).isNull() ||
           dateList.front().sDate.timeIntervalSinceReferenceDate() <= st.columnDouble(0);
}

}  // namespace

std::vector<PeriodInOut> RecordSums::normalTotalAssetSumAmount(
    const Assets& assets, const std::vector<DateRange>& dateList, const std::string& strAmount) {
    std::vector<PeriodInOut> totals;
    const bool converted = strAmount.empty();
    const std::string column = converted ? "I.ZAMOUNTACCOUNT" : amountColumn(strAmount);
    if (dateList.empty() || column.empty()) return totals;

    const Strings uids = distinctUids(assets);
    const bool apart = ascendingApart(dateList);
    if (!converted && !uids.empty() && uids.size() <= kFewAccounts && apart)
        if (auto few =
                accountIndexTotals(rawDB(), uids, dateList, [&](Sql& sql) { sql.add(column); }))
            return *few;
    totals.resize(dateList.size());
    // The accounts' rates are read first and written into the statement,
    // rather than joined to every record; only an account uid with more
    // than one row (which the join counts once per row) keeps the join.
    const auto rates = conversions(rawDB(), uids);
    auto amount = [&](Sql& sql) {
        if (!converted) {
            sql.add(column);
        } else if (!rates) {
            sql.add(
                "(CASE WHEN (CUR.ZISMAINCURRENCY IS NULL OR CUR.ZISMAINCURRENCY == 1) "
                "THEN I.ZAMOUNTACCOUNT ELSE (I.ZAMOUNTACCOUNT * CUR.ZRATE) END)");
        } else if (rates->empty()) {
            sql.add("I.ZAMOUNTACCOUNT");
        } else {
            sql.add("(CASE I.ZASSETUID");
            for (const auto& [uid, rate] : *rates) {
                sql.add(" WHEN ").value(uid).add(" THEN (I.ZAMOUNTACCOUNT * ").value(rate);
                sql.add(")");
            }
            sql.add(" ELSE I.ZAMOUNTACCOUNT END)");
        }
    };
    // A running balance (the first period reaching back to the first
    // record) sums every row of the accounts: one read of the account index
    // takes them without the table, where the date index would read each
    // row's account and amount from it.
    if (!uids.empty() && apart && (!converted || rates) && reachesBack(rawDB(), dateList))
        if (auto all = accountIndexTotals(rawDB(), uids, dateList, amount)) return *all;
    // Each period is a run of one prepared statement over a range of the
    // date index, so every row is read once per period holding it; a join
    // of the periods grouped by period would also sort every row.
    Sql sql;
    sql.add("SELECT TOTAL(CASE WHEN I.ZDO_TYPE IN ").list(inKinds()).add(" THEN ");
    amount(sql);
    sql.add(" ELSE 0 END), TOTAL(CASE WHEN I.ZDO_TYPE IN ").list(outKinds()).add(" THEN ");
    amount(sql);
    sql.add(" ELSE 0 END) FROM ZINOUTCOME I");
    if (!rates)
        sql.add(
            " LEFT OUTER JOIN (SELECT ZUID, ZCARDASSETUID, ZCURRENCYUID FROM ZASSET) AS ASSET"
            " ON ASSET.ZUID = I.ZASSETUID"
            " LEFT OUTER JOIN (SELECT ZUID, ZISMAINCURRENCY, ZRATE FROM ZCURRENCY) AS CUR"
            " ON CUR.ZUID = ASSET.ZCURRENCYUID");
    sql.add(" WHERE ").live().add(" AND I.ZDATE >= ");
    const int low = static_cast<int>(sql.params.size()) + 1;
    sql.value(0.0).add(" AND I.ZDATE < ").value(0.0);
    sql.accountsNotIndexed(uids);
    store::Statement st = sql.prepare(rawDB());
    for (std::size_t i = 0; i < dateList.size() && st.ok(); ++i) {
        st.reset();
        st.bindDouble(low, dateList[i].sDate.timeIntervalSinceReferenceDate());
        st.bindDouble(low + 1,
                      DateHelper::addDay(dateList[i].eDate, 1).timeIntervalSinceReferenceDate());
        if (!st.next()) break;
        totals[i] = {st.columnDouble(0), st.columnDouble(1)};
    }
    return totals;
}

std::vector<double> RecordSums::sumTrend(const std::vector<EasyDate>& periods,
                                                  int dpType) {
    (void)dpType;
    CachedLookups& cache = CachedLookups::current();
    Assets accounts;
    for (const auto& group : assetRepository_.assetGroupList(true)) {
        if (group->isDel() != 0 || group->Status() == mb::AssetGroupStatus::DebitCard) continue;
        for (const auto& a : cache.getAssetListByGroupId(group->uid(), false)) {
            if (a->isReflect() != 0 || !mb::isLiveAccount(a->isDel())) continue;
            for (auto& card : linkedCards(a->uid())) accounts.push_back(card);
            accounts.push_back(a);
        }
    }
    std::vector<DateRange> dates;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        fnd::Date s = periods[i].startDate.value_or(fnd::Date());
        if (i == 0) s = DateHelper::addYear(s, -100);
        dates.push_back({s, periods[i].endDate.value_or(fnd::Date())});
    }
    std::vector<double> out;
    // No counted account: a flat line, not the total of every account.
    const std::vector<PeriodInOut> totals = accounts.empty()
                                                ? std::vector<PeriodInOut>()
                                                : normalTotalAssetSumAmount(accounts, dates, "");
    double b = 0;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (i < totals.size()) b += totals[i].totalIn - totals[i].totalOut;
        out.push_back(b);
    }
    return out;
}

std::vector<double> RecordSums::sumPeriodSpending(const std::vector<DateWindow>& windows) {
    std::vector<double> sums(windows.size(), 0.0);
    if (windows.empty()) return sums;
    double low = windows[0].first.timeIntervalSinceReferenceDate();
    double high = windows[0].second.timeIntervalSinceReferenceDate();
    for (const auto& [from, to] : windows) {
        low = std::min(low, from.timeIntervalSinceReferenceDate());
        high = std::max(high, to.timeIntervalSinceReferenceDate());
    }
    // One pass over the span of all windows; which rows are spending is
    // decided in the statement, from their kind and accounts.
    Sql sql;
    sql.add("SELECT ");
    for (std::size_t w = 0; w < windows.size(); ++w) {
        sql.add(w ? ", " : "").add("TOTAL(CASE WHEN I.ZDATE >= ");
        sql.value(windows[w].first.timeIntervalSinceReferenceDate()).add(" AND I.ZDATE < ");
        sql.value(windows[w].second.timeIntervalSinceReferenceDate()).add(" THEN I.ZAMOUNT END)");
    }
    sql.add(" FROM ZINOUTCOME I WHERE ").live();
    sql.add(" AND I.ZDATE >= ").value(low).add(" AND I.ZDATE < ").value(high).add(" AND ");
    // A record that stands for each pair of account classes, never saved.
    auto model = QuentaModel::shared();
    InOutCome probe(store::ObjectInit{
        std::shared_ptr<const store::Entity>(model, model->entityNamed(InOutCome::kEntityName)),
        nullptr});
    spendingCondition(sql, accountClasses(rawDB()),
                      [&](RecordKind kind, const std::string& asset, const std::string& toAsset) {
                          probe.setKind(kind);
                          probe.setAssetUid(asset);
                          probe.setToAssetUid(toAsset);
                          return displayDoType(probe, 1) == RecordKind::Expense;
                      });
    store::Statement st = sql.prepare(rawDB());
    if (st.ok() && st.next())
        for (std::size_t w = 0; w < windows.size(); ++w)
            sums[w] = st.columnDouble(static_cast<int>(w));
    return sums;
}
