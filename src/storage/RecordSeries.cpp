// Series that screens draw: account balances per period (cards by billing
// cycle), card spending, account-history headers, calendar day cells,
// filtered totals, a group's transfer rows and the date bounds.

#include <chrono>
#include <unordered_map>

#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/AssetGroup.h"
#include "storage/CachedLookups.h"
#include "storage/CalcCurrency.h"
#include "storage/CurrencySettings.h"
#include "storage/RecordSeries.h"
#include "storage/StoreStack.h"
#include "storage/RecordRepositorySupport.h"
#include "storage/RecordKind.h"

using mb::records::FilterIds;
using mb::records::cachedAsset;
using mb::records::cardAccounting;
using mb::records::contains;
using mb::records::dateRange;
using mb::records::distinctUids;
using mb::records::inKinds;
using mb::records::inTexts;
using mb::records::isNoUid;
using mb::records::linkedCards;
using mb::records::outKinds;
using mb::records::readFilterIds;
using store::Predicate;

namespace {

// An account whose group is not in the cache counts as no credit card, so callers then treat it by
// plain periods.
bool isCreditCard(const Asset& asset) {
    auto group = CachedLookups::current().getAssetGroupPk(asset.groupUid());
    return group && group->Status() == mb::AssetGroupStatus::CreditCard;
}

// Text that is empty or does not start with a number gives day 0, not an error.
int cardDay(const Asset& asset) {
    return std::atoi(asset.Card_DayFin().c_str());
}

// The window of a period for a credit card: the billing cycle holding the
// period's display date, else the period itself.
std::pair<fnd::Date, fnd::Date> cardWindow(const Asset& asset, const EasyDate& period, int dpType) {
    fnd::Date s = period.startDate.value_or(fnd::Date());
    fnd::Date e = period.endDate.value_or(fnd::Date());
    if (!period.displayDate) return {s, e};
    const fnd::Date d = *period.displayDate;
    // A month takes the billing cycle named by the display date's year and month. Other period
    // types build an EasyDate around the display date with the card's day. Where either yields no
    // dates, the period's own bounds stand in.
    if (dpType == mb::PeriodType::Month) {
        auto pair = Util::getArrayDateByYearMonth(DateHelper::year(d), DateHelper::month(d),
                                                  cardDay(asset), false);
        if (pair.size() == 2) return {pair[0], pair[1]};
        return {s, e};
    }
    EasyDate cycle(DateHelper::intDefault(d), dpType, false, cardDay(asset));
    return {cycle.startDate.value_or(s), cycle.endDate.value_or(e)};
}

}  // namespace

std::vector<InOutMoney> RecordSeries::listInOutComeByAssetDate(const std::string& assetUid,
                                                                      OptDate start, OptDate end) {
    if (isNoUid(assetUid)) return {};
    Predicate p = mb::liveRows() && Predicate::equal(InOutCome::Key::assetUid, assetUid);
    if (auto range = dateRange(start, end)) p = p && *range;
    // Oldest first, so the history's month runs close at their last record.
    store::FetchRequest request(InOutCome::kEntityName, p);
    // The uid settles ties between records of the same moment, so the row order is the same on
    // every call.
    request.sortDescriptors = {{InOutCome::Key::Date, true}, {InOutCome::Key::uid, true}};
    Records rows = fetch(request);
    auto asset = assetRepository().assetByUid(assetUid);
    // With isHeader false there is a row for each record, not one for each month.
    return ChangeDataAssetDetail(rows, AssetRepository::getStartDayByAsset(asset), false,
                                 asset.get());
}

// Gives the running balance after each period: the net of a period is added to the sum so far, so
// nets of 100, -30 and 50 draw 100, 70 and 120. Periods must therefore come oldest first and
// without gaps. An account that is not cached gives no series at all.
std::optional<std::vector<double>> RecordSeries::getInOutForChartByAsset(
    const std::vector<EasyDate>& periods, const std::string& assetUid, int dpType) {
    auto asset = cachedAsset(assetUid);
    if (!asset) return std::nullopt;
    const bool card = isCreditCard(*asset);

    std::vector<PeriodInOut> totals;
    if (!card) {
        std::vector<RecordSums::DateRange> dates;
        for (std::size_t i = 0; i < periods.size(); ++i) {
            fnd::Date s = periods[i].startDate.value_or(fnd::Date());
            // The first period reaches back 100 years, so that the records before the chart form
            // its opening balance. Without this the line would start from zero.
            if (i == 0) s = DateHelper::addYear(s, -100);
            dates.push_back({s, periods[i].endDate.value_or(fnd::Date())});
        }
        // The linked cards' records count towards the account's balance, so they are summed
        // together with it in one call for all periods.
        Assets accounts = linkedCards(asset->uid());
        accounts.push_back(asset);
        totals = sums().normalTotalAssetSumAmount(accounts, dates, "amountAccount");
    }

    std::vector<double> series;
    double b = 0;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (card) {
            auto [s, e] = cardWindow(*asset, periods[i], dpType);
            if (i == 0) s = DateHelper::addYear(s, -100);
            // Each card has its own cycle, so the window is worked out per period and summed here
            // instead of in the batch above. The card's own records and the getSumCheckCard part
            // must use the same window and kinds, or in and out would not match.
            b += sums().getAmountSum("amountAccount", {asset}, inKinds(), s, e) -
                 sums().getAmountSum("amountAccount", {asset}, outKinds(), s, e);
            b += sums().getSumCheckCard(*asset, inKinds(), s, e, 0) -
                 sums().getSumCheckCard(*asset, outKinds(), s, e, 0);
        } else {
            // If there are fewer totals than periods, the remaining points repeat the last balance
            // and the series keeps one point per period.
            if (i < totals.size()) b += totals[i].totalIn - totals[i].totalOut;
        }
        series.push_back(b);
    }
    return series;
}

// Unlike getInOutForChartByAsset this does not accumulate: each point is the money that left the
// account within that period alone, so the first period is not stretched back either. An account
// that is not cached gives no series.
std::optional<std::vector<double>> RecordSeries::getInOutForChartByCardAsset(
    const std::vector<EasyDate>& periods, const std::string& assetUid, int dpType) {
    auto asset = cachedAsset(assetUid);
    if (!asset) return std::nullopt;
    const bool card = isCreditCard(*asset);
    std::vector<double> series;
    for (const auto& period : periods) {
        if (card) {
            auto [s, e] = cardWindow(*asset, period, dpType);
            series.push_back(sums().getAmountSum("amountAccount", {asset}, outKinds(), s, e) +
                             sums().getSumCheckCard(*asset, outKinds(), s, e, 0));
        } else {
            series.push_back(sums().getAmountSum("amountAccount", {asset}, outKinds(), period.startDate,
                                          period.endDate));
        }
    }
    return series;
}

// Walks the records once and closes a month's run when the next record falls in another month, so
// the records must be sorted by date; unsorted input would split a month into several rows. With
// isHeader there is one row per run holding its totals. Without it each record closes its own row,
// and as the sums restart after every row, they hold that record's amount only.
std::vector<InOutMoney> RecordSeries::ChangeDataAssetDetail(const Records& records,
                                                                   int startDay, bool isHeader,
                                                                   const Asset* asset) {
    // Credit cards switch off the weekend rule for their month starts; a null asset is treated as
    // an ordinary account.
    const bool weekendRule = !(asset && isCreditCard(*asset));
    auto monthKey = [&](const Record& r) {
        return Util::intDateByAppStartDay(r->Date().value_or(fnd::Date()), startDay,
                                          mb::PeriodType::Month, weekendRule);
    };
    std::vector<InOutMoney> out;
    double in = 0, exp = 0;
    int key = records.empty() || !records[0] ? 0 : monthKey(records[0]);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (!r) continue;
        // The key is a day number, so dividing by 100 drops the day: 20240325 becomes 202403.
        const int month = key / 100;
        // The last record has no successor and gets key 0, which matches no real month and so
        // closes the final run.
        const int nextKey = i + 1 < records.size() && records[i + 1] ? monthKey(records[i + 1]) : 0;
        const int nextMonth = nextKey / 100;
        const mb::RecordKind kind = r->kind();
        const double v = r->amountAccount();
        bool isBreak = false;
        if (kind.addsToAccount()) {
            in += v;
            isBreak = nextMonth != month;
        } else if (kind.takesFromAccount()) {
            exp += v;
            isBreak = nextMonth != month;
        }
        if (isBreak || !isHeader) {
            InOutMoney m;
            m.inmoney = in;
            m.outmoney = exp;
            m.startDate = DateHelper::dateFromInt(key);
            // The end is one month after the start, less a day: if getAddDay turns 202403 and
            // start day 25 into 20240325, the row ends on 24 April 2024.
            auto first = DateHelper::dateFromInt(
                std::atoi(BaseRepository::getAddDay(std::to_string(month), startDay).c_str()));
            if (first) m.endDate = DateHelper::addDay(DateHelper::addMonth(*first, 1), -1);
            m.type = "month";
            const fnd::Date date = r->Date().value_or(fnd::Date());
            // Hour and minute packed into one number: 14:05 becomes 1405.
            m.hourMinute = DateHelper::hour(date) * 100 + DateHelper::minute(date);
            m.intStartDate = m.startDate ? DateHelper::intDefault(*m.startDate) : 0;
            m.inOutCome = r;
            m.intDate = DateHelper::intDefault(date);
            out.push_back(std::move(m));
            in = exp = 0;
        }
        key = nextKey;
    }
    return out;
}

DateSpan RecordSeries::firstLastDateWithAssetUid(const std::string& assetUid) {
    const auto began = std::chrono::steady_clock::now();
    const double now = fnd::Date::now().timeIntervalSinceReferenceDate();
    // Both bounds start at the present moment, so with no context or no matching records the span
    // is now to now instead of empty.
    double minDate = now, maxDate = now;
    if (store::Context* ctx = getContext()) {
        Predicate p =
            mb::liveRows() &&
            mb::kindIn({mb::RecordKind::Income, mb::RecordKind::Expense, mb::RecordKind::TransferIn,
                        mb::RecordKind::TransferOut, mb::RecordKind::BalanceIncrease,
                        mb::RecordKind::BalanceDecrease});
        // An empty uid spans all accounts. Otherwise the account goes in front of its linked
        // cards, so its own records count even when it has none.
        if (!assetUid.empty()) {
            Strings uids = distinctUids(linkedCards(assetUid));
            uids.insert(uids.begin(), assetUid);
            p = p && inTexts(InOutCome::Key::assetUid, uids);
        }
        store::AggregateRequest request(InOutCome::kEntityName, p);
        request.columns = {
            {store::AggregateRequest::Function::Min, InOutCome::Key::Date, "minDate"},
            {store::AggregateRequest::Function::Max, InOutCome::Key::Date, "maxDate"}};
        if (auto rows = ctx->aggregate(request); rows && !rows->empty()) {
            const auto& row = (*rows)[0];
            // A null column means no date was found, and the bound stays at now. The values are
            // seconds since the reference date, the same scale as the starting value.
            if (!row["minDate"].isNull()) minDate = row["minDate"].asDouble();
            if (!row["maxDate"].isNull()) maxDate = row["maxDate"].asDouble();
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    fnd::Log::debug("InOutComeRepository",
                    fnd::format("fistLastDateWithAssetUid executionTime3 = %f", seconds));
    return {fnd::Date::fromReferenceSeconds(minDate), fnd::Date::fromReferenceSeconds(maxDate)};
}

// Builds one row per transfer account of the group, largest sum first. An income code reads the
// transfers in; any other code reads the transfers out.
std::vector<AssetTransfer> RecordSeries::getAssetTransferByDayAndGroup(
    OptDate start, OptDate end, const std::string& groupUid, int inOutType, int dpType) {
    (void)dpType;
    std::vector<AssetTransfer> rows;
    auto main = mb::CurrencySettings::shared().mainCurrency;
    for (const auto& a : assetRepository_.getAssetTransferExpenseList(true)) {
        if (a->groupUid() != groupUid) continue;
        const auto r = sums().sumTransAmount(
            "amount", Assets{a},
            mb::RecordKind::fromCode(inOutType).isIncome() ? mb::RecordKind::TransferIn.code()
                                                           : mb::RecordKind::TransferOut.code(),
            start, end, "", 2);
        const double money = r ? r->sum : 0.0;
        const int count = r ? r->count : 0;
        const bool deleted = !mb::isLiveAccount(a->isDel());
        // A deleted account is listed only while it still has transfers in the range; a live one
        // also appears with a sum of zero.
        if (count == 0 && deleted) continue;
        rows.push_back(
            {a->uid(), a->NicName(), money,
             CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, money, main.get())});
    }
    // The stable sort leaves accounts with equal sums in the order the repository listed them.
    std::stable_sort(rows.begin(), rows.end(), [](const AssetTransfer& x, const AssetTransfer& y) {
        return x.money > y.money;
    });
    return rows;
}

// A record must pass the account filter and then match either a category or a filter id. The two
// are alternatives, so giving both widens the result. An empty list switches its filter off, and
// with all of them empty every record is kept.
InOutSimple RecordSeries::getTotalMoneyByCategoryAsset(const Records& records,
                                                              const Strings& categoryIds,
                                                              const Strings& cateAssetIds,
                                                              const Strings& assetIds) {
    const FilterIds ids = readFilterIds(cateAssetIds, assetRepository_);
    const Strings &outTrans = ids.outTrans, &inTrans = ids.inTrans, &outCard = ids.outCard;
    const Strings &te = ids.transferExpense, &cc = ids.cards;
    const bool anyIds = ids.any();
    const bool card = cardAccounting();

    auto accountOk = [&](const InOutCome& r, mb::RecordKind kind) {
        // Transfers are tested on their outgoing record, against both accounts. An incoming record
        // does not pass once accounts are given.
        if (assetIds.empty()) return true;
        if (kind.isIncomeOrExpense() && contains(assetIds, r.assetUid())) return true;
        return kind.isTransferOut() &&
               (contains(assetIds, r.assetUid()) || contains(assetIds, r.toAssetUid()));
    };
    const Strings categories = mb::FilterId::categoryUids(categoryIds);
    auto categoryOk = [&](const InOutCome& r, mb::RecordKind kind) {
        return kind.isIncomeOrExpense() && contains(categories, r.categoryUid());
    };
    auto idOk = [&](const InOutCome& r, mb::RecordKind kind) {
        if (!kind.isTransferOut()) return false;
        const std::string from = r.assetUid(), to = r.toAssetUid();
        // Card accounting changes what the ids match. With it on, outCard ids are compared with
        // the receiving account and the other side is checked against the card or transfer
        // accounts; with it off, outCard ids are compared with the paying account and the other
        // side is ignored.
        if (card)
            return (contains(outTrans, to) && !contains(cc, from)) ||
                   (contains(inTrans, from) && !contains(cc, to)) ||
                   (contains(outCard, to) && !contains(te, from));
        return contains(outTrans, to) || contains(inTrans, from) || contains(outCard, from);
    };

    InOutSimple result;
    for (const auto& r : records) {
        if (!r) continue;
        const mb::RecordKind kind = r->kind();
        if (!accountOk(*r, kind)) continue;
        const bool hasCategory = !categoryIds.empty();
        if ((hasCategory || anyIds) &&
            !((hasCategory && categoryOk(*r, kind)) || (anyIds && idOk(*r, kind))))
            continue;
        // The totals follow the displayed kind, which may differ from the stored one or be none. A
        // record that counts as neither is still listed but adds to no total.
        const auto type = displayDoType(*r, 1);
        if (type == mb::RecordKind::Income) result.inmoney += r->amount();
        if (type == mb::RecordKind::Expense) result.outmoney += r->amount();
        result.arrayInOut.push_back(r);
    }
    return result;
}

// Merges records and carry-over rows into one cell per day. Cells come in the order their days
// first appear, so callers get date order only from items in date order.
std::vector<InOutMoney> RecordSeries::changeInOutMoneyForCalendar(
    const std::vector<DayItem>& items) {
    std::vector<InOutMoney> cells;
    std::unordered_map<int, std::size_t> byDay;
    for (const auto& item : items) {
        mb::RecordKind kind = mb::RecordKind::Income;
        int day = 0;
        double in = 0, out = 0;
        if (const auto* record = std::get_if<Record>(&item)) {
            if (!*record) continue;
            const InOutCome& r = **record;
            kind = r.kind();
            day = DateHelper::intDefault(r.Date().value_or(fnd::Date()));
            const auto type = displayDoType(r, 1);
            if (type == mb::RecordKind::Income) in = r.amount();
            if (type == mb::RecordKind::Expense) out = r.amount();
        } else {
            const CarryoverRow& row = std::get<CarryoverRow>(item);
            kind = mb::RecordKind::of(row.doType);
            day = DateHelper::intDefault(row.date);
            // The amount is text here, and text that is no number counts as 0. A carry-over of a
            // kind other than expense goes to the income side.
            const double amount = std::atof(row.amount.c_str());
            (kind.isExpense() ? out : in) = amount;
        }
        // The map holds positions, as pointers into the vector would break when it grows. Items on
        // days 5, 7 and 5 get positions 0 and 1, and the third finds 0 again.
        auto [it, added] = byDay.try_emplace(day, cells.size());
        if (added) {
            InOutMoney cell;
            cell.intStartDate = day;
            cells.push_back(std::move(cell));
        }
        InOutMoney& cell = cells[it->second];
        cell.inmoney += in;
        cell.outmoney += out;
        // Counts by the stored kind, so a transfer is counted even when it adds no money to the
        // cell.
        if (kind.isTransfer()) ++cell.countMove;
    }
    return cells;
}
