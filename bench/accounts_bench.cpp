// The accounts' figures through the program (ours) beside the statements a
// person would write by hand for the same answers (bare), on the same file,
// back to back in alternating rounds (mb::bench::PairRunner).
//
// - "sumAssetAll": every account's figures, as the accounts tab reads them:
//   the balance of each ordinary account with the debit cards that draw on
//   it, each debit card's month, each credit card's settlement. Bare: one
//   grouped statement of every account's all-time net, one of the debit
//   cards' month, one per credit card summing its payments and spending
//   around its cycles, and the settlement worked out by hand. Each reads
//   the account index alone: the prepaid records are found once, by row
//   key, from the tag links (a test per record by its uid would read the
//   table for every row).
// - "card usage month": a card's spending in a month with 200 instalment
//   plans starting in it. Bare: one sum of the month's outflows outside
//   plans and one of the plans whose first instalment falls in the month.
//
// Books: the standard books (QUICK=1: 10k) with 50 accounts that are not
// credit cards (the generator's nine live ones and its debit card, 38 more and
// two more debit cards) and
// 15 credit cards (its three and 12 more with settlement days from 1 to 28);
// a third of the ordinary accounts' records and half of the cards' records
// move to the new accounts, and one new card gets 200 three-month plans
// from the books' last month. Each is made once from the standard book and kept
// beside it.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "accounts/AccountBalanceRepository.h"
#include "accounts/CardSettlement.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/DateHelper.h"
#include "platform/store/Context.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/InOutCome.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono;
using namespace mb::bench;

constexpr int kMoreAccounts = 38, kMoreDebitCards = 2, kMoreCards = 12, kPlans = 200;
const std::string kUsageCard = "bench-card-0";

// A stable weight per uid, so that the answer folds which account got which
// figure.
double weight(const std::string& uid) {
    return 1 + static_cast<double>(std::hash<std::string>{}(uid) % 89);
}

std::string uidWithName(sqlite3* db, const std::string& name) {
    const auto uids = uidsOf(
        db, ("SELECT ZUID FROM ZASSET WHERE ZNICNAME = '" + name + "' LIMIT 1").c_str());
    return uids.empty() ? std::string() : uids.front();
}

bool addAccounts(store::Context& ctx, const std::string& usd, const std::string& checking) {
    auto account = [&](const std::string& uid, const std::string& group, int order) {
        auto a = std::dynamic_pointer_cast<Asset>(ctx.insertObject("Asset", uid));
        a->setNicName(uid);
        a->setGroupUid(group);
        a->setCurrencyUid(usd);
        a->setOrder(order);
        a->setIsDel(0);
        return a;
    };
    const char* groups[] = {"1", "11", "4", "5"};
    for (int i = 0; i < kMoreAccounts; ++i)
        account("bench-account-" + std::to_string(i), groups[i % 4], 100 + i);
    for (int i = 0; i < kMoreDebitCards; ++i)
        account("bench-debit-" + std::to_string(i), "3", 200 + i)
            ->setCardAssetUid("bench-account-" + std::to_string(4 * i));
    for (int i = 0; i < kMoreCards; ++i) {
        auto card = account("bench-card-" + std::to_string(i), "2", 300 + i);
        card->setCard_DayFin(std::to_string(1 + (i * 5) % 28));
        card->setCard_DayPay(std::to_string(1 + (i * 7) % 28));
        card->setCardAssetUid(checking);
    }
    return static_cast<bool>(ctx.save());
}

// 200 plans of three monthly instalments on the usage card, the first in
// the books' last month.
bool addPlans(store::Context& ctx, const std::string& usd) {
    const int last = lastMonth();
    const fnd::Date december = DateHelper::makeDate(last / 100, last % 100, 1, 12, 0, 0);
    for (int p = 0; p < kPlans; ++p) {
        const std::string plan = "bench-plan-" + std::to_string(p);
        for (int k = 0; k < 3; ++k) {
            auto r = std::dynamic_pointer_cast<InOutCome>(
                ctx.insertObject("InOutCome", plan + "-" + std::to_string(k)));
            const double amount = 10 + p % 37;
            r->setDo_Type("1");
            r->setAssetUid(kUsageCard);
            r->setCurrencyUid(usd);
            r->setAmount(amount);
            r->setAmountSub(amount);
            r->setAmountAccount(amount);
            r->setDate(DateHelper::addDay(DateHelper::addMonth(december, k), p % 28));
            r->setCardDivideUid(plan);
            r->setIsDel(0);
        }
    }
    return static_cast<bool>(ctx.save());
}

// A third of the ordinary accounts' records and half of the cards' move to
// the new accounts, by their row key.
bool spreadRecords(const fs::path& file) {
    Bare db(file, false);
    const std::string live = "(ZISDEL != 1 OR ZISDEL IS NULL)";
    return db.exec(
        "BEGIN; "
        "UPDATE ZINOUTCOME SET ZASSETUID = 'bench-account-' || (Z_PK % " +
        std::to_string(kMoreAccounts) +
        ") WHERE Z_PK % 3 = 0 AND ZASSETUID IN (SELECT A.ZUID FROM ZASSET A JOIN ZASSETGROUP G "
        "ON G.ZUID = A.ZGROUPUID WHERE G.ZSTATUS NOT IN (2, 3) AND A.ZCURRENCYUID = (SELECT "
        "ZCURRENCYUID FROM ZASSET WHERE ZUID = 'bench-account-0')); "
        "UPDATE ZINOUTCOME SET ZASSETUID = 'bench-card-' || (1 + Z_PK % " +
        std::to_string(kMoreCards - 1) +
        ") WHERE Z_PK % 2 = 0 AND ZASSETUID IN (SELECT A.ZUID FROM ZASSET A JOIN ZASSETGROUP G "
        "ON G.ZUID = A.ZGROUPUID WHERE G.ZSTATUS = 2 AND A.ZCURRENCYUID = (SELECT ZCURRENCYUID "
        "FROM ZASSET WHERE ZUID = 'bench-account-0')); "
        "UPDATE ZINOUTCOME SET ZASSETUID = 'bench-debit-' || (Z_PK % 2) WHERE Z_PK % 2 = 0 AND "
        "ZASSETUID IN (SELECT A.ZUID FROM ZASSET A JOIN ZASSETGROUP G ON G.ZUID = A.ZGROUPUID "
        "WHERE G.ZSTATUS = 3 AND A.ZUID NOT LIKE 'bench-%') AND " +
        live + "; COMMIT;");
}

// The standard book with the accounts, cards and plans above, made once.
std::optional<fs::path> accountsBook(std::int64_t records) {
    auto base = BookGenerator(standardBook(records)).cached(cacheFolder());
    if (!base) {
        std::cerr << "book of " << records << ": " << base.error().message << "\n";
        return std::nullopt;
    }
    const fs::path file = cacheFolder() / ("accounts-v1-" + base->filename().string());
    if (fs::exists(file)) return file;
    const auto started = steady_clock::now();
    const fs::path part = file.string() + ".part-" + std::to_string(getpid());
    std::error_code ec;
    fs::copy_file(*base, part, fs::copy_options::overwrite_existing, ec);
    std::string usd, checking;
    if (!ec) {
        Bare db(part);
        usd = uidsOf(db.handle(), "SELECT ZUID FROM ZCURRENCY WHERE ZISO = 'USD' LIMIT 1").front();
        checking = uidWithName(db.handle(), "Checking");
    }
    bool ok = !ec && !usd.empty() && !checking.empty() && Program::open(part) &&
              addAccounts(*Program::stack()->managedObjectContext(), usd, checking) &&
              addPlans(*Program::stack()->managedObjectContext(), usd);
    Program::close();
    ok = ok && spreadRecords(part);
    if (ok) fs::rename(part, file, ec);
    if (!ok || ec) {
        std::cerr << "accounts book of " << records << " not made\n";
        fs::remove(part, ec);
        return std::nullopt;
    }
    std::cerr << "accounts book " << file.string() << " ("
              << duration<double>(steady_clock::now() - started).count() << " s)\n";
    return file;
}

// ---- the bare side's own arithmetic

double roundTo(double value, int point) {
    const double scale = std::pow(10.0, point);
    const double r = std::round(value * scale) / scale;
    return r == 0 ? 0 : r;
}

// The seven totals of a card, settled: payments pay the older debt, then
// the prepaid spending from the current cycle on, then the closed bill,
// then what prepaid spending is still open; the rest is credit.
struct CardSums {
    double inBefore, inAfter, olderPre, pre, older, closed, current;
};
double settledSum(const CardSums& t, int point) {
    const double olderDebt = t.olderPre + t.older;
    double carried = 0, unpaidOlder = 0, available = 0;
    if (olderDebt <= t.inBefore) {
        carried = t.inBefore - olderDebt;
        available = t.inAfter;
    } else if (olderDebt - t.inBefore > t.inAfter) {
        unpaidOlder = olderDebt - t.inBefore - t.inAfter;
    } else {
        available = t.inAfter - (olderDebt - t.inBefore);
    }
    double unpaidPre = std::max(0.0, t.pre - available);
    double credit = carried + std::max(0.0, available - t.pre);
    const double bill = -std::max(0.0, t.closed - credit);
    credit = std::max(0.0, credit - t.closed);
    const double stillPre = std::max(0.0, unpaidPre - credit);
    credit = std::max(0.0, credit - unpaidPre);
    return roundTo(bill, point) + roundTo(-(unpaidOlder + stillPre), point) +
           roundTo(credit - t.current, point);
}

// What the bare side knows before it starts timing: the accounts, their
// kinds, links, decimals and the cards' cycles.
struct Plan {
    struct Account {
        std::string uid;
        int point = 2;
        std::vector<std::string> debitCards;  // that draw on it
    };
    std::vector<Account> ordinary, debit;
    struct Card {
        std::string uid;
        int point = 2;
        double closedStart, closedEnd, currentStart, currentEnd;
    };
    std::vector<Card> cards;
    double monthStart = 0, monthEnd = 0;
};

Plan planOf(const AccountFiguresTable& figures) {
    Plan plan;
    const fnd::Date now = fnd::Date::now();
    for (const auto& [uid, f] : figures) {
        const int point = f.currency ? f.currency->point() : 0;
        const int status = f.group ? f.group->Status() : 0;
        if (status == mb::AssetGroupStatus::CreditCard) {
            const auto cycles =
                mb::card::cyclesAt(now, mb::card::settlementDay(f.asset->Card_DayFin()));
            auto s = [](fnd::Date d) { return d.timeIntervalSinceReferenceDate(); };
            plan.cards.push_back({uid, point, s(cycles.closed.start),
                                  s(DateHelper::addDay(cycles.closed.end, 1)),
                                  s(cycles.current.start),
                                  s(DateHelper::addDay(cycles.current.end, 1))});
        } else if (status == mb::AssetGroupStatus::DebitCard) {
            plan.debit.push_back({uid, point, {}});
        } else {
            Plan::Account a{uid, point, {}};
            for (const auto& card : CommonData::checkCardListByAsset(uid, true))
                a.debitCards.push_back(card->uid());
            plan.ordinary.push_back(std::move(a));
        }
    }
    const auto month = DateHelper::makeDate(lastMonth() / 100, lastMonth() % 100, 1, 0, 0, 0);
    plan.monthStart = month.timeIntervalSinceReferenceDate();
    plan.monthEnd = DateHelper::addMonth(month, 1).timeIntervalSinceReferenceDate();
    return plan;
}

const std::string kLive = "(I.ZISDEL != 1 OR I.ZISDEL IS NULL)";
const std::string kNet =
    "TOTAL(CASE WHEN I.ZDO_TYPE IN ('0', '4', '7') THEN I.ZAMOUNTACCOUNT WHEN I.ZDO_TYPE IN "
    "('1', '3', '8') THEN -I.ZAMOUNTACCOUNT ELSE 0 END)";

double bareFigures(Bare& bare, const Plan& plan) {
    std::map<std::string, double> net, month;
    auto into = [](std::map<std::string, double>& m) {
        return [&m](sqlite3_stmt* st) {
            const auto* uid = sqlite3_column_text(st, 0);
            if (uid) m[reinterpret_cast<const char*>(uid)] = sqlite3_column_double(st, 1);
        };
    };
    bare.run("SELECT I.ZASSETUID, " + kNet + " FROM ZINOUTCOME I WHERE " + kLive +
                 " GROUP BY I.ZASSETUID",
             {}, {}, into(net));
    std::vector<std::string> debitUids;
    for (const auto& d : plan.debit) debitUids.push_back(d.uid);
    bare.run("SELECT I.ZASSETUID, " + kNet + " FROM ZINOUTCOME I WHERE " + kLive +
                 " AND I.ZDATE >= ? AND I.ZDATE < ? AND +I.ZASSETUID IN (" +
                 placeholders(debitUids.size()) + ") GROUP BY I.ZASSETUID",
             {plan.monthStart, plan.monthEnd}, debitUids, into(month));

    double answer = 0;
    for (const auto& a : plan.ordinary) {
        double money = net[a.uid];
        for (const auto& card : a.debitCards) money += net[card];
        answer += roundTo(money, a.point) * weight(a.uid);
    }
    for (const auto& d : plan.debit) answer += roundTo(month[d.uid], d.point) * weight(d.uid);

    const std::string cardSql =
        "SELECT TOTAL(CASE WHEN D < ?3 THEN pay END), TOTAL(CASE WHEN D >= ?4 THEN pay END), "
        "TOTAL(CASE WHEN pre AND D >= ?2 AND D < ?3 THEN spend END), "
        "TOTAL(CASE WHEN pre AND D >= ?4 THEN spend END), "
        "TOTAL(CASE WHEN D < ?2 THEN spend END), "
        "TOTAL(CASE WHEN NOT pre AND D >= ?2 AND D < ?3 THEN spend END), "
        "TOTAL(CASE WHEN NOT pre AND D >= ?4 AND D < ?5 THEN spend END) "
        "FROM (SELECT I.ZDATE AS D, "
        "CASE WHEN I.ZDO_TYPE IN ('0', '4', '7') AND I.ZAMOUNTACCOUNT > 0 THEN I.ZAMOUNTACCOUNT "
        "ELSE 0 END AS pay, "
        "CASE WHEN I.ZDO_TYPE IN ('1', '3', '8') THEN I.ZAMOUNTACCOUNT WHEN I.ZDO_TYPE IN ('0', "
        "'4', '7') AND I.ZAMOUNTACCOUNT < 0 THEN -I.ZAMOUNTACCOUNT ELSE 0 END AS spend, "
        "I.Z_PK IN (SELECT P.Z_PK FROM ZTXTAG T JOIN ZINOUTCOME P ON P.ZUID = T.ZTXUID WHERE "
        "T.ZTAGUID = 'system_prepayment' AND (T.ZISDEL != 1 OR T.ZISDEL IS NULL)) AS pre "
        "FROM ZINOUTCOME I WHERE " +
        kLive + " AND I.ZASSETUID = ?1)";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(bare.handle(), cardSql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::cerr << "bare card statement: " << sqlite3_errmsg(bare.handle()) << "\n";
        return 0;
    }
    for (const auto& c : plan.cards) {
        sqlite3_bind_text(st, 1, c.uid.data(), static_cast<int>(c.uid.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 2, c.closedStart);
        sqlite3_bind_double(st, 3, c.closedEnd);
        sqlite3_bind_double(st, 4, c.currentStart);
        sqlite3_bind_double(st, 5, c.currentEnd);
        if (sqlite3_step(st) == SQLITE_ROW) {
            CardSums t{};
            double* v[] = {&t.inBefore, &t.inAfter, &t.olderPre, &t.pre,
                           &t.older,    &t.closed,  &t.current};
            for (int i = 0; i < 7; ++i) *v[i] = sqlite3_column_double(st, i);
            answer += settledSum(t, c.point) * weight(c.uid);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return answer;
}

double oursFigures() {
    double answer = 0;
    for (const auto& [uid, f] : AccountBalanceRepository().sumAssetAll()) {
        const bool card = f.group && f.group->Status() == mb::AssetGroupStatus::CreditCard;
        answer += (card ? f.lastMonthMoney + f.displayPastPayAmount + f.thisMonthMoney : f.money) *
                  weight(uid);
    }
    return answer;
}

void figures(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto table = AccountBalanceRepository().sumAssetAll();
    const Plan plan = planOf(table);
    runner.note("sumAssetAll " + book + ": " + std::to_string(plan.ordinary.size()) +
                " ordinary accounts, " + std::to_string(plan.debit.size()) + " debit cards, " +
                std::to_string(plan.cards.size()) + " credit cards");
    runner.run("sumAssetAll", book, oursFigures, [&] { return bareFigures(bare, plan); });
}

void cardUsage(PairRunner& runner, const std::string& book, const fs::path& file) {
    Bare bare(file);
    const auto card = CommonData::assetByUid(kUsageCard);
    if (!card) {
        std::cerr << "no usage card\n";
        return;
    }
    const auto month = DateHelper::makeDate(lastMonth() / 100, lastMonth() % 100, 1, 0, 0, 0);
    const double from = month.timeIntervalSinceReferenceDate();
    const double to = DateHelper::addMonth(month, 1).timeIntervalSinceReferenceDate();
    const std::string noTag =
        " AND NOT EXISTS (SELECT 1 FROM ZTXTAG T WHERE T.ZTXUID = %.ZUID AND T.ZTAGUID = "
        "'system_card_usage_exception' AND (T.ZISDEL != 1 OR T.ZISDEL IS NULL))";
    auto noTagOf = [&](const std::string& alias) {
        std::string s = noTag;
        s.replace(s.find('%'), 1, alias);
        return s;
    };
    const std::string outside =
        "SELECT TOTAL(I.ZAMOUNTACCOUNT) FROM ZINOUTCOME I WHERE " + kLive +
        " AND I.ZASSETUID = ?3 AND I.ZDATE >= ?1 AND I.ZDATE < ?2 AND I.ZDO_TYPE IN ('1', '3', "
        "'8') AND (I.ZCARDDIVIDEUID IS NULL OR I.ZCARDDIVIDEUID IN ('', '0'))" +
        noTagOf("I");
    const std::string plans =
        "SELECT TOTAL(G.ZAMOUNTACCOUNT) FROM ZINOUTCOME G WHERE (G.ZISDEL != 1 OR G.ZISDEL IS "
        "NULL) AND G.ZDO_TYPE IN ('1', '3') AND G.ZCARDDIVIDEUID IN (SELECT F.ZCARDDIVIDEUID "
        "FROM ZINOUTCOME F WHERE (F.ZISDEL != 1 OR F.ZISDEL IS NULL) AND F.ZASSETUID = ?3 AND "
        "F.ZDATE >= ?1 AND F.ZDATE < ?2 AND F.ZCARDDIVIDEUID NOT IN ('', '0')" +
        noTagOf("F") +
        " AND F.ZDATE = (SELECT MIN(E.ZDATE) FROM ZINOUTCOME E WHERE E.ZCARDDIVIDEUID = "
        "F.ZCARDDIVIDEUID AND (E.ZISDEL != 1 OR E.ZISDEL IS NULL)))";
    runner.run(
        "card usage month", book,
        [&] { return AccountBalanceRepository().periodCardUsage(*card, lastMonth()).amount; },
        [&] {
            double answer = 0;
            auto add = [&](sqlite3_stmt* st) { answer += sqlite3_column_double(st, 0); };
            bare.run(outside, {from, to}, {kUsageCard}, add);
            bare.run(plans, {from, to}, {kUsageCard}, add);
            return answer;
        });
}

}  // namespace

int main(int argc, char** argv) {
    PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const std::vector<std::int64_t> sizes =
        quick() ? std::vector<std::int64_t>{10000} : std::vector<std::int64_t>{100000, 1000000};
    if (!Program::ensureHome()) return 1;
    for (std::int64_t records : sizes) {
        const std::string book = label(records);
        if (!runner.selected("sumAssetAll", book) && !runner.selected("card usage month", book))
            continue;
        auto file = accountsBook(records);
        if (!file) return 1;
        if (!Program::open(*file)) {
            std::cerr << "the store stack does not open " << *file << "\n";
            return 1;
        }
        if (runner.selected("sumAssetAll", book)) figures(runner, book, *file);
        if (runner.selected("card usage month", book)) cardUsage(runner, book, *file);
        Program::close();
    }
    Program::shutDown();
    runner.printTable(quick() ? "" : "100k");
    return 0;
}
