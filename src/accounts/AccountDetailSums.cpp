/*
 * Builds the rows of an account's detail view at three depths: years, the months of a year, and
 * the records of a period. detailAccount comes first and gathers the account, its linked cards and
 * its period settings, which the other functions take as input. Running balances pass downward:
 * getDataYear accumulates them, preYearRow picks the year that getMonthData starts from, and a
 * month row lets takeOutDisplayData work out the balance after each record. Balances are computed
 * oldest first, and the rows are put into display order only afterwards.
 */
#include "accounts/AccountDetailSums.h"

#include <algorithm>
#include <chrono>

#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordSeries.h"
#include "storage/RecordSums.h"
#include "storage/StoreCodes.h"

namespace mb::accounts {

namespace {

constexpr const char* kAccountDetailSumsTag = "AccountDetail";
constexpr int kYearsAhead = 10;
// How many years preYearRow looks back before it gives up.
constexpr int kYearsBack = 50;

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

std::string moneyText(double value, const Asset& asset) {
    auto currency = CommonData::currencyByUid(asset.currencyUid());
    return CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::SignAndSymbol, value, currency.get());
}

// The account's years: from the year before the first record's month less
// one, to the year after the last record's month plus one, never past the
// current year + 11.
std::vector<int> yearsOf(const DetailAccount& account, int currentYear) {
    // Records from 15 January 2021 to 20 December 2023, seen in 2024, give first 2020 and last
    // 2024, so the list runs from 2019 to 2025. The spare month on each side allows for periods
    // that do not start on the first of the month.
    const DateSpan span = RecordSeries().firstLastDateWithAssetUid(account.asset->uid());
    const int first = DateHelper::year(DateHelper::addMonth(span.minDate, -1));
    const int last = DateHelper::year(DateHelper::addMonth(span.maxDate, 1));
    // The outer max matters when the first record lies beyond the cap: the list then still holds
    // three years instead of none.
    const int through = std::max(first, std::min(last, currentYear + kYearsAhead)) + 1;
    std::vector<int> years;
    for (int y = first - 1; y <= through; ++y) years.push_back(y);
    return years;
}

std::vector<PeriodInOut> sums(const DetailAccount& account,
                              const std::vector<RecordSums::DateRange>& ranges) {
    return RecordSums().normalTotalAssetSumAmount(account.accountSet, ranges,
                                                           "amountAccount");
}

bool addsToBalance(const InOutCome& r) {
    return r.kind().addsToAccount();
}

// A linked card's record in the account's currency: its own amount when the
// card keeps the account's currency, else its main-currency amount by the
// account currency's rate.
double amountInAccount(const InOutCome& r, const Asset& account,
                       const std::shared_ptr<Currency>& currency) {
    // The account's own records need no conversion. A card that is not found in the cache is
    // treated like one in another currency, and a rate of 0 falls back to the main amount to avoid
    // dividing by zero.
    if (r.assetUid() == account.uid()) return r.amountAccount();
    auto card = CommonData::assetByUid(r.assetUid());
    if (card && card->currencyUid() == account.currencyUid()) return r.amountAccount();
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    if (!currency || (main && main->uid() == currency->uid()) || currency->rate() == 0)
        return r.amount();
    return r.amount() / currency->rate();
}

// Time order: day, then (when times are kept) the time of day, then the
// moment of writing and the row number.
void sortTimeOrder(std::vector<InOutMoney>& rows, int t) {
    const bool byTime = t >= 1 && t <= 4;
    // For any other setting the rows stay as loaded, one account after another.
    if (!byTime && t != 0 && t != 5) return;
    std::stable_sort(rows.begin(), rows.end(), [byTime](const InOutMoney& a, const InOutMoney& b) {
        if (a.intDate != b.intDate) return a.intDate < b.intDate;
        if (byTime && a.hourMinute != b.hourMinute) return a.hourMinute < b.hourMinute;
        if (a.inOutCome->utime() != b.inOutCome->utime())
            return a.inOutCome->utime() < b.inOutCome->utime();
        return a.inOutCome->aId() < b.inOutCome->aId();
    });
}

// Display order: newest day first; within a day ascending for the time
// settings 0, 3 and 4, descending for 1, 2 and 5; any other keeps time order.
void sortTxUserSetting(std::vector<InOutMoney>& rows, int t) {
    if (t < 0 || t > 5) return;
    const bool byTime = t >= 1 && t <= 4;
    const bool ascending = t == 0 || t == 3 || t == 4;
    std::stable_sort(rows.begin(), rows.end(),
                     [byTime, ascending](const InOutMoney& a, const InOutMoney& b) {
                         if (a.intDate != b.intDate) return a.intDate > b.intDate;
                         // One direction serves all keys within a day, so records of equal time
                         // follow the same direction by writing moment and row number.
                         auto less = [&](auto x, auto y) { return ascending ? x < y : x > y; };
                         if (byTime && a.hourMinute != b.hourMinute)
                             return less(a.hourMinute, b.hourMinute);
                         if (a.inOutCome->utime() != b.inOutCome->utime())
                             return less(a.inOutCome->utime(), b.inOutCome->utime());
                         return less(a.inOutCome->aId(), b.inOutCome->aId());
                     });
}

}  // namespace

std::optional<DetailAccount> detailAccount(const std::string& assetUid) {
    auto asset = CommonData::assetByUid(assetUid);
    if (!asset) return std::nullopt;
    DetailAccount d;
    d.asset = asset;
    d.accountSet.push_back(asset);
    // The account is already first in the set; adding it again would double its sums.
    for (const auto& card : CommonData::checkCardListByAsset(asset->uid(), true))
        if (card && card->uid() != asset->uid()) d.accountSet.push_back(card);
    d.accType = CommonData::getAssetGroupTypeAsset(asset);
    d.startDay = AssetRepository::getStartDayByAsset(asset);
    d.isCheckStartDay = d.accType != mb::AssetGroupStatus::CreditCard;
    return d;
}

std::vector<InOutMoney> getDataYear(const DetailAccount& account, int currentYear) {
    const auto began = std::chrono::steady_clock::now();
    const std::vector<int> years = yearsOf(account, currentYear);
    std::vector<RecordSums::DateRange> ranges;
    for (int y : years) {
        const auto firstLast =
            Util::getArrayFirstLastDateByYear(y, account.startDay, account.isCheckStartDay);
        // A year runs from the first day of its first period to the last day of its last, so with
        // a shifted start day it need not match the calendar year.
        ranges.push_back({firstLast.front().front(), firstLast.back().back()});
    }
    const auto totals = sums(account, ranges);
    InOutComeRepository repository;
    std::vector<InOutMoney> rows;
    for (std::size_t i = 0; i < years.size() && i < totals.size(); ++i) {
        const double in = totals[i].totalIn, out = totals[i].totalOut;
        InOutMoney row = RecordSums(repository).inOutMoney(in, out, ranges[i].sDate, ranges[i].eDate,
                                               years[i], account.asset.get());
        // Adds to the last row kept, not the last year visited. That is sound because a year is
        // dropped only when it has no movement and a balance of 0, which leaves the running sum as
        // it was.
        row.cumulativeAmount = (rows.empty() ? 0 : rows.back().cumulativeAmount) + in - out;
        row.cumulativeAmountStr = moneyText(row.cumulativeAmount, *account.asset);
        row.intDpDate = EasyDate(DateHelper::intDefault(ranges[i].sDate), mb::PeriodType::Year,
                                 account.isCheckStartDay, account.startDay)
                            .intDisplayDate;
        // The current year is kept even when empty, so it can always be opened.
        if (in != 0 || out != 0 || row.cumulativeAmount != 0 || years[i] == currentYear)
            rows.push_back(std::move(row));
    }
    std::reverse(rows.begin(), rows.end());
    fnd::Log::debug(kAccountDetailSumsTag, fnd::format("getDataYear executionTime = %f", secondsSince(began)));
    return rows;
}

const InOutMoney* preYearRow(const std::vector<InOutMoney>& yearRows, int year) {
    // Takes the nearest earlier year that has a row, since empty years may be missing: for 2024
    // with rows for 2024 and 2021 it returns 2021. The pointer refers into yearRows and is valid
    // only while that vector is unchanged.
    for (int back = 1; back <= kYearsBack; ++back)
        for (const auto& row : yearRows)
            if (row.intStartDate == year - back) return &row;
    return nullptr;
}

std::vector<InOutMoney> getMonthData(const DetailAccount& account, int year,
                                     const InOutMoney* preYear) {
    const auto began = std::chrono::steady_clock::now();
    const auto periods = Util::getArrayDateByYear(year, account.startDay, account.isCheckStartDay);
    std::vector<RecordSums::DateRange> ranges;
    for (const auto& p : periods) ranges.push_back({p.front(), p.back()});
    const auto totals = sums(account, ranges);
    const bool debit = account.accType == mb::AssetGroupStatus::DebitCard;
    InOutComeRepository repository;
    std::vector<InOutMoney> rows;
    // A debit card shows each month's own net, so nothing is carried in. Other accounts start from
    // the earlier year's closing balance, or from 0 without one.
    double carried = debit || !preYear ? 0 : preYear->cumulativeAmount;
    for (std::size_t j = 0; j < ranges.size() && j < totals.size(); ++j) {
        const double in = totals[j].totalIn, out = totals[j].totalOut;
        const int first = DateHelper::intDefault(ranges[j].sDate);
        InOutMoney row = RecordSums(repository).inOutMoney(in, out, ranges[j].sDate, ranges[j].eDate, first,
                                               account.asset.get());
        // Every period adds a row, so from the second one on the last row is the preceding month.
        // Starting from 500, a month with 100 in and 30 out closes at 570, and the next begins
        // there.
        if (j > 0 && !debit) carried = rows.back().cumulativeAmount;
        row.cumulativeAmount = carried + in - out;
        row.cumulativeAmountStr = moneyText(row.cumulativeAmount, *account.asset);
        row.intDpDate = EasyDate(first, mb::PeriodType::Month, account.isCheckStartDay,
                                 account.startDay)
                            .intDisplayDate;
        rows.push_back(std::move(row));
    }
    std::reverse(rows.begin(), rows.end());
    fnd::Log::debug(kAccountDetailSumsTag, fnd::format("getMonthData executionTime = %f", secondsSince(began)));
    return rows;
}

std::vector<InOutMoney> takeOutDisplayData(const DetailAccount& account, fnd::Date start,
                                           fnd::Date end, const InOutMoney* monthRow,
                                           int inputTimeType,
                                           const std::shared_ptr<Currency>& currency) {
    InOutComeRepository repository;
    std::vector<InOutMoney> rows;
    for (const auto& member : account.accountSet) {
        auto more = RecordSeries(repository).listInOutComeByAssetDate(member->uid(), start, end);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    // Both sorts and the balance loop dereference the record, so rows without one have to go
    // first.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const InOutMoney& r) { return !r.inOutCome; }),
               rows.end());
    for (auto& r : rows) r.cumulativeAmount = 0;
    sortTimeOrder(rows, inputTimeType);
    if (monthRow) {
        // Undoes the month's movement to get its opening balance: 570 + 30 - 100 = 500. An expense
        // of 30 then shows 470 and an income of 100 after it 570, the month's closing balance
        // again. Without a month row the balances stay 0.
        double balance = monthRow->cumulativeAmount + monthRow->outmoney - monthRow->inmoney;
        for (auto& r : rows) {
            const double a = amountInAccount(*r.inOutCome, *account.asset, currency);
            balance += addsToBalance(*r.inOutCome) ? a : -a;
            r.cumulativeAmount = balance;
        }
    }
    // Must follow the balance loop, which needs time order; each row keeps its computed balance
    // when it moves.
    sortTxUserSetting(rows, inputTimeType);
    return rows;
}

}  // namespace mb::accounts
