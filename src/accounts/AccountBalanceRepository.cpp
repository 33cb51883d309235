/*
 * Turns stored records into account figures: balances, a debit card's month, a credit card's
 * settlement and its usage against a target. SQL on ZINOUTCOME does the summing, either grouped
 * per account by totalsByAccount or split by billing cycle in cardSumAmount. sumAssetAll then
 * joins those sums to the cached groups and accounts, converts linked cards into the account's
 * currency and rounds last. cardSettlement reuses the credit card part alone, while
 * periodCardUsage runs a statement of its own. A statement that fails to run leaves empty or zero
 * totals rather than an error.
 */
#include "accounts/AccountBalanceRepository.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/RawSql.h"
#include "storage/RecordKind.h"
#include "storage/StoreCodes.h"

using mb::RawSql;
using mb::RecordKind;

namespace {

constexpr const char* kAccountBalanceRepositoryTag = "accounts";

// These two lists decide the sign of every record in the balance sums: a kind found in neither
// adds nothing. They share no kind, so no record counts on both sides.
std::vector<std::string> inKinds() {
    return mb::kindTexts({RecordKind::Income, RecordKind::TransferIn, RecordKind::BalanceIncrease});
}
std::vector<std::string> outKinds() {
    return mb::kindTexts({RecordKind::Expense, RecordKind::TransferOut, RecordKind::BalanceDecrease});
}

// The SQL column of a summable amount name; "" for any other name.
std::string cardColumn(const std::string& name) {
    if (name == "amountAccount") return "I.ZAMOUNTACCOUNT";
    if (name == "amount") return "I.ZAMOUNT";
    if (name == "amount_sub") return "I.ZAMOUNTSUB";
    return "";
}

double since2001(fnd::Date date) {
    return date.timeIntervalSinceReferenceDate();
}

// Falls back to the main currency when the account's own is not found. The result can still be
// null if no main currency is set, so callers test it.
std::shared_ptr<Currency> currencyOf(const Asset& asset) {
    if (auto c = CommonData::currencyByUid(asset.currencyUid())) return c;
    return mb::CurrencySettings::shared().mainCurrency;
}

// A null currency counts as main, which means its amounts are taken without conversion.
bool isMain(const std::shared_ptr<Currency>& currency) {
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    return !currency || currency->isMainCurrency() == 1 || (main && main->uid() == currency->uid());
}

double rounded(double value, const std::shared_ptr<Currency>& currency) {
    return Util::getAmountByMaximumFractionDigits(value, currency ? currency->point() : 0);
}

// Keeps the order of first appearance and drops null accounts, empty uids and repeats. The result
// may be empty, which totalsByAccount reads as every account, so callers test for that first.
std::vector<std::string> uidsOf(const std::vector<std::shared_ptr<Asset>>& assets) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& a : assets) {
        if (!a) continue;
        std::string uid = a->uid();
        if (!uid.empty() && seen.insert(uid).second) out.push_back(std::move(uid));
    }
    return out;
}

// " AND NOT EXISTS (a live link of the record `alias` to the tag)".
void withoutTag(RawSql& sql, const std::string& alias, std::string_view tagUid) {
    // NOT EXISTS is used instead of a join because a record with several links would be repeated
    // by a join and summed more than once. Only the alias is pasted in; the tag's uid is bound.
    sql.add(" AND NOT EXISTS (SELECT 1 FROM ZTXTAG T WHERE T.ZTXUID = " + alias + ".ZUID");
    sql.add(" AND T.ZTAGUID = ").value(std::string(tagUid));
    sql.add(" AND " + mb::liveRowsSql("T") + ")");
}

}  // namespace

std::map<std::string, AccountBalanceRepository::Totals> AccountBalanceRepository::totalsByAccount(
    const std::vector<std::string>& uids, OptDate start, OptDate end) {
    std::map<std::string, Totals> out;
    RawSql sql;
    // Adds one conditional sum per call. TOTAL yields 0.0 where SUM would yield NULL, so an
    // account with inflows only still reads as a plain zero for its outflows. The order of the
    // four calls must match the fields of Totals, which is filled by column position below.
    auto total = [&](const std::vector<std::string>& kinds, const char* column) {
        sql.add("TOTAL(CASE WHEN I.ZDO_TYPE IN ").list(kinds);
        sql.add(std::string(" THEN ") + column + " ELSE 0 END)");
    };
    sql.add("SELECT I.ZASSETUID, ");
    total(inKinds(), "I.ZAMOUNTACCOUNT");
    sql.add(", ");
    total(outKinds(), "I.ZAMOUNTACCOUNT");
    sql.add(", ");
    total(inKinds(), "I.ZAMOUNT");
    sql.add(", ");
    total(outKinds(), "I.ZAMOUNT");
    sql.add(" FROM ZINOUTCOME I WHERE ").live().window(start, end).accounts(uids);
    // Without the NULL test, records that belong to no account would form a group of their own and
    // enter the map.
    sql.add(" AND I.ZASSETUID IS NOT NULL GROUP BY I.ZASSETUID");
    store::Statement st = sql.prepare(myDB());
    while (st.ok() && st.next())
        out[st.columnText(0)] = {st.columnDouble(1), st.columnDouble(2), st.columnDouble(3),
                                 st.columnDouble(4)};
    return out;
}

std::vector<AccountBalanceRepository::InOut> AccountBalanceRepository::normalAssetSumAmount(
    const Assets& assets, OptDate start, OptDate end) {
    std::vector<InOut> out;
    for (const auto& [uid, t] : totalsByAccount(uidsOf(assets), start, end))
        out.push_back({uid, t.inAccount, t.outAccount});
    return out;
}

double AccountBalanceRepository::linkedCardsNet(const Asset& asset,
                                                const std::map<std::string, Totals>& totals) {
    const auto accountCurrency = currencyOf(asset);
    double net = 0;
    // The totals must already cover these cards, since nothing is queried here. A card missing
    // from the map has no live records in the range and is skipped.
    for (const auto& card : CommonData::checkCardListByAsset(asset.uid(), true)) {
        auto it = totals.find(card->uid());
        if (it == totals.end()) continue;
        const Totals& t = it->second;
        const auto cardCurrency = currencyOf(*card);
        // The same currency may be held as two objects, so the uids are compared as well. Its
        // amounts then add up directly, without a detour through the main currency and its
        // rounding or rate.
        if (cardCurrency == accountCurrency ||
            (cardCurrency && accountCurrency && cardCurrency->uid() == accountCurrency->uid())) {
            net += t.inAccount - t.outAccount;
            continue;
        }
        // Another currency: the card's net as booked in the main currency,
        // expressed in the account's currency at its rate.
        const double main = t.inMain - t.outMain;
        const double rate = accountCurrency ? accountCurrency->rate() : 1;
        // With a net of 13000 in the main currency and a rate of 1300, the account gains 10. A
        // rate of zero or less cannot be divided by, so the main amount is then taken unchanged.
        net += isMain(accountCurrency) || rate <= 0 ? main : main / rate;
    }
    return net;
}

double AccountBalanceRepository::sumCheckCardByDate(const Asset& asset) {
    const auto cards = CommonData::checkCardListByAsset(asset.uid(), true);
    // An empty uid list would total every account, so an account without linked cards has to leave
    // here.
    if (cards.empty()) return 0;
    return linkedCardsNet(asset, totalsByAccount(uidsOf(cards), std::nullopt, std::nullopt));
}

mb::card::CardTotals AccountBalanceRepository::cardSumAmount(const std::string& column,
                                                             const Asset& card, fnd::Date now) {
    mb::card::CardTotals totals;
    const std::string col = cardColumn(column);
    if (col.empty() || card.uid().empty()) return totals;
    std::vector<std::shared_ptr<Asset>> accounts = CommonData::checkCardListByAsset(card.uid(), true);
    std::vector<std::string> uids = uidsOf(accounts);
    // The card's own uid makes the list non-empty, which keeps the statement limited to this card
    // and its linked debit cards.
    uids.insert(uids.begin(), card.uid());

    const auto cycles = mb::card::cyclesAt(now, mb::card::settlementDay(card.Card_DayFin()));
    const double closedStart = since2001(cycles.closed.start);
    // Upper bounds are the day after the cycle's last day and are compared with "<", so a record
    // late on that last day still belongs to the cycle.
    const double closedEnd = since2001(DateHelper::addDay(cycles.closed.end, 1));
    const double currentStart = since2001(cycles.current.start);
    const double currentEnd = since2001(DateHelper::addDay(cycles.current.end, 1));

    RawSql sql;
    // Each condition opens with AND, which is why the CASE expressions without another test start
    // from the constant 1. Values are bound in the order they are added, so the order of these
    // calls is the order of the parameters.
    auto from = [&](double d) { sql.add(" AND D >= ").value(d); };
    auto before = [&](double d) { sql.add(" AND D < ").value(d); };
    // The outer select reads the four columns D, pay, spend and pre of the inner one and makes
    // seven sums in a single pass. Payments from currentStart and prepaid spending from
    // currentStart have no upper bound, while ordinary current spending stops at currentEnd.
    // Spending before closedStart is summed whether prepaid or not. A CASE without ELSE gives
    // NULL, which TOTAL ignores.
    sql.add("SELECT TOTAL(CASE WHEN 1");
    before(closedEnd);
    sql.add(" THEN pay END), TOTAL(CASE WHEN 1");
    from(currentStart);
    sql.add(" THEN pay END), TOTAL(CASE WHEN pre");
    from(closedStart);
    before(closedEnd);
    sql.add(" THEN spend END), TOTAL(CASE WHEN pre");
    from(currentStart);
    sql.add(" THEN spend END), TOTAL(CASE WHEN 1");
    before(closedStart);
    sql.add(" THEN spend END), TOTAL(CASE WHEN NOT pre");
    from(closedStart);
    before(closedEnd);
    sql.add(" THEN spend END), TOTAL(CASE WHEN NOT pre");
    from(currentStart);
    before(currentEnd);
    // Payments are inflows of a positive amount; spending is an outflow's
    // amount, or the size of a negative inflow. Prepaid records (a live link
    // to the prepayment tag) are found once, from the links.
    sql.add(" THEN spend END) FROM (SELECT I.ZDATE AS D, CASE WHEN I.ZDO_TYPE IN ").list(inKinds());
    // An inflow of -3000 gives pay 0 and spend 3000. An outflow of -500 keeps its sign and lowers
    // the spending by 500.
    sql.add(" AND " + col + " > 0 THEN " + col + " ELSE 0 END AS pay, CASE WHEN I.ZDO_TYPE IN ");
    sql.list(outKinds()).add(" THEN " + col + " WHEN I.ZDO_TYPE IN ").list(inKinds());
    // Membership gives 1 or 0 for each record, so a record linked twice to the tag still appears
    // once in the sums.
    sql.add(" AND " + col + " < 0 THEN -" + col + " ELSE 0 END AS spend, I.Z_PK IN (SELECT P.Z_PK");
    sql.add(" FROM ZTXTAG T JOIN ZINOUTCOME P ON P.ZUID = T.ZTXUID WHERE T.ZTAGUID = ");
    sql.value(std::string(mb::SystemTag::Prepayment)).add(" AND " + mb::liveRowsSql("T"));
    sql.add(") AS pre FROM ZINOUTCOME I WHERE ").live().accounts(uids).add(")");

    store::Statement st = sql.prepare(myDB());
    if (st.ok() && st.next()) {
        // The column numbers follow the order of the seven sums above; moving one there means
        // moving it here.
        totals.inBefore = st.columnDouble(0);
        totals.inAfter = st.columnDouble(1);
        totals.olderPrepayment = st.columnDouble(2);
        totals.prepayment = st.columnDouble(3);
        totals.olderPayAmount = st.columnDouble(4);
        totals.payAmount = st.columnDouble(5);
        totals.willPayAmount = st.columnDouble(6);
    }
    return totals;
}

// Fills in identity, order and currency and leaves the amounts at their defaults. The asset must
// not be null; a null group is accepted and gives group order 0.
AccountFigures AccountBalanceRepository::figuresOf(const std::shared_ptr<Asset>& asset,
                                                   const std::shared_ptr<AssetGroup>& group) {
    AccountFigures f;
    f.key = asset->uid();
    f.assetName = asset->NicName();
    f.order = asset->Order();
    f.groupOrder = group ? group->Order() : 0;
    f.asset = asset;
    f.group = group;
    f.currency = currencyOf(*asset);
    return f;
}

namespace {

void roundFigures(AccountFigures& f) {
    for (double* v :
         {&f.money, &f.lastMonthMoney, &f.displayPastPayAmount, &f.thisMonthMoney}) {
        *v = rounded(*v, f.currency);
        // Negative zero compares equal to zero, so this assignment replaces -0.0 with 0.0 and
        // keeps a minus sign from showing on an empty balance.
        if (*v == 0) *v = 0;
    }
}

// Does not touch money, so the balance may be set before or after the settlement.
void applySettlement(AccountFigures& f, const mb::card::Settlement& s,
                     const mb::card::Cycles& cycles) {
    f.lastMonthMoney = s.lastMonthMoney;
    f.displayPastPayAmount = s.displayPastPayAmount;
    f.thisMonthMoney = s.thisMonthMoney;
    f.dateWillEnd = cycles.dateWillEnd();
    f.datePastEnd = cycles.datePastEnd();
}

}  // namespace

AccountFiguresTable AccountBalanceRepository::sumAssetAll(const std::shared_ptr<Asset>& asset) {
    const auto started = std::chrono::steady_clock::now();
    AccountFiguresTable out;
    const fnd::Date now = fnd::Date::now();
    const int startDay = std::max(1, mb::PeriodSettings::shared().appStartDay);
    const auto month = Util::getStartEndDate(now, mb::PeriodType::Month, startDay, true);
    // If the month does not come back as two dates, both bounds stay empty and the debit card sums
    // cover all time.
    const OptDate monthStart = month.size() == 2 ? OptDate(month[0]) : std::nullopt;
    const OptDate monthEnd = month.size() == 2 ? OptDate(month[1]) : std::nullopt;

    AssetRepository assets = appDelegate() ? AssetRepository(*appDelegate()) : AssetRepository();
    const auto groups = assets.assetGroupList(false);

    // Cycles and sums are built from the same captured moment, so a run across midnight cannot
    // pair the dates of one cycle with the amounts of another.
    auto card = [&](AccountFigures& f, const Asset& a) {
        const auto cycles = mb::card::cyclesAt(now, mb::card::settlementDay(a.Card_DayFin()));
        applySettlement(f, mb::card::settle(cardSumAmount("amountAccount", a, now)), cycles);
    };

    if (asset) {
        const std::string uid = asset->uid();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
            // The test for an empty uid keeps an account without a group from matching a group
            // without a uid.
            return !g->uid().empty() && g->uid() == asset->groupUid();
        });
        if (uid.empty() || group == groups.end()) return out;
        AccountFigures f = figuresOf(asset, *group);
        const int status = (*group)->Status();
        if (status == mb::AssetGroupStatus::CreditCard) {
            card(f, *asset);
            // Indexing the returned map creates a zero entry when the account has no live records,
            // so no separate test is needed.
            auto own = totalsByAccount({uid}, std::nullopt, std::nullopt)[uid];
            f.money = own.inAccount - own.outAccount + sumCheckCardByDate(*asset);
        } else if (status == mb::AssetGroupStatus::DebitCard) {
            auto m = totalsByAccount({uid}, monthStart, monthEnd)[uid];
            f.money = m.inAccount - m.outAccount;
        } else {
            auto own = totalsByAccount({uid}, std::nullopt, std::nullopt)[uid];
            f.money = own.inAccount - own.outAccount + sumCheckCardByDate(*asset);
        }
        roundFigures(f);
        out[uid] = std::move(f);
        return out;
    }

    // The ordinary accounts with the debit cards that draw on them, all
    // time, in one statement; every debit card's month in another.
    std::vector<std::shared_ptr<Asset>> allTime = CommonData::normalAssetList(false);
    // Walks a second copy of the list, because appending to allTime while iterating over it would
    // invalidate the loop.
    for (const auto& a : CommonData::normalAssetList(false))
        for (auto& linked : CommonData::checkCardListByAsset(a->uid(), true))
            allTime.push_back(linked);
    const auto allTimeUids = uidsOf(allTime);
    const auto totals = allTimeUids.empty()
                            ? std::map<std::string, Totals>{}
                            : totalsByAccount(allTimeUids, std::nullopt, std::nullopt);
    const auto debitUids = uidsOf(assets.assetListWithAssetGroupType({mb::AssetGroupStatus::DebitCard}));
    const auto monthly = debitUids.empty() ? std::map<std::string, Totals>{}
                                           : totalsByAccount(debitUids, monthStart, monthEnd);

    for (const auto& group : groups) {
        if (group->uid().empty()) continue;
        const int status = group->Status();
        for (const auto& a : CommonData::getAssetListByGroupId(group->uid(), false)) {
            const std::string uid = a->uid();
            if (uid.empty()) continue;
            AccountFigures f = figuresOf(a, group);
            if (status == mb::AssetGroupStatus::CreditCard) {
                // Runs one statement per credit card for its settlement; money keeps its default
                // in this branch.
                card(f, *a);
            } else if (status == mb::AssetGroupStatus::DebitCard) {
                if (auto it = monthly.find(uid); it != monthly.end())
                    f.money = it->second.inAccount - it->second.outAccount;
            } else {
                if (auto it = totals.find(uid); it != totals.end())
                    f.money = it->second.inAccount - it->second.outAccount;
                // Outside the test above, because an account with no records of its own can still
                // have linked cards with spending. Their totals were read with the accounts', so
                // this costs no further statement.
                f.money += linkedCardsNet(*a, totals);
            }
            roundFigures(f);
            out[uid] = std::move(f);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::debug(kAccountBalanceRepositoryTag, fnd::format("sumAssetAll took %f s", seconds));
    return out;
}

AccountFiguresTable AccountBalanceRepository::cardSettlement(const std::shared_ptr<Asset>& card) {
    AccountFiguresTable out;
    if (!card || card->uid().empty()) return out;
    AssetRepository assets = appDelegate() ? AssetRepository(*appDelegate()) : AssetRepository();
    const auto groups = assets.assetGroupList(false);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
        return !g->uid().empty() && g->uid() == card->groupUid();
    });
    if (group == groups.end()) return out;
    const fnd::Date now = fnd::Date::now();
    AccountFigures f = figuresOf(card, *group);
    const auto cycles = mb::card::cyclesAt(now, mb::card::settlementDay(card->Card_DayFin()));
    applySettlement(f, mb::card::settle(cardSumAmount("amountAccount", *card, now)), cycles);
    roundFigures(f);
    out[card->uid()] = std::move(f);
    return out;
}

PeriodTotalAmount AccountBalanceRepository::periodCardUsage(const Asset& card, int selectedMonth) {
    PeriodTotalAmount result;
    auto first = DateHelper::dateFromInt(selectedMonth, "yyyyMM");
    if (!first) return result;
    const fnd::Date month = DateHelper::beginningOfMonth(*first);
    const int basis = card.card_usage_hurdle_type();
    result.endDate = DateHelper::endOfMonth(month);
    // For 202403 the bases 0 and 1 cover 1 to 31 March; any other basis starts two months earlier
    // and covers 1 January to 31 March.
    result.startDate = basis == 0 || basis == 1 ? month : DateHelper::addMonth(month, -2);
    // The dates are already set at this point, so a card without a uid still reports its period.
    if (card.uid().empty()) return result;

    const double from = since2001(result.startDate);
    const double to = since2001(DateHelper::addDay(result.endDate, 1));
    // These values, like NULL, mean a record outside any plan. The first sum accepts them and the
    // second rejects them, so no record is counted by both.
    const std::vector<std::string> noPlan = {"", std::string(mb::PseudoUid::None)};
    RawSql sql;
    // Outflows outside instalment plans, each record once.
    sql.add("SELECT (SELECT TOTAL(I.ZAMOUNTACCOUNT) FROM ZINOUTCOME I WHERE ").live();
    sql.add(" AND I.ZASSETUID = ").value(card.uid()).add(" AND I.ZDATE >= ").value(from);
    sql.add(" AND I.ZDATE < ").value(to).add(" AND I.ZDO_TYPE IN ").list(outKinds());
    sql.add(" AND (I.ZCARDDIVIDEUID IS NULL OR I.ZCARDDIVIDEUID IN ").list(noPlan).add(")");
    withoutTag(sql, "I", mb::SystemTag::CardUsageException);
    // Every plan whose first instalment (by date, then row) is a record of
    // the card in the period: all its expenses and outgoing legs.
    sql.add(") + (SELECT TOTAL(G.ZAMOUNTACCOUNT) FROM ZINOUTCOME G WHERE ");
    // G is bound by plan only, not by date or account. A plan of three instalments of 100 starting
    // on 10 January gives January 300, and February and March nothing.
    sql.add(mb::liveRowsSql("G")).add(" AND G.ZDO_TYPE IN ");
    sql.list(mb::kindTexts({RecordKind::Expense, RecordKind::TransferOut}));
    sql.add(" AND G.ZCARDDIVIDEUID IN (SELECT F.ZCARDDIVIDEUID FROM ZINOUTCOME F WHERE ");
    sql.add(mb::liveRowsSql("F")).add(" AND F.ZASSETUID = ").value(card.uid());
    sql.add(" AND F.ZDATE >= ").value(from).add(" AND F.ZDATE < ").value(to);
    sql.add(" AND F.ZCARDDIVIDEUID IS NOT NULL AND F.ZCARDDIVIDEUID NOT IN ").list(noPlan);
    // The exception tag is tested on the first instalment alone: there it removes the whole plan,
    // on a later instalment it changes nothing.
    withoutTag(sql, "F", mb::SystemTag::CardUsageException);
    // Keeps F only if no live record of the plan comes earlier, with the row number settling equal
    // dates. That leaves one first record per plan. E is not limited to the card, so a plan that
    // began on another account is not counted here.
    sql.add(" AND NOT EXISTS (SELECT 1 FROM ZINOUTCOME E WHERE E.ZCARDDIVIDEUID = F.ZCARDDIVIDEUID");
    sql.add(" AND " + mb::liveRowsSql("E"));
    sql.add(" AND (E.ZDATE < F.ZDATE OR (E.ZDATE = F.ZDATE AND E.Z_PK < F.Z_PK)))))");
    store::Statement st = sql.prepare(myDB());
    if (st.ok() && st.next()) result.amount = st.columnDouble(0);
    return result;
}
