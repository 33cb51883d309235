#pragma once

// The figures of one account's detail screen: its year rows and the month
// rows of a year with their closing balances, and the records of a month
// period with the balance after each. An account's sums cover the account
// set: the account and the debit cards that draw on it (deleted ones too).
// Main thread only; reads the store and the shared cache.

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutValues.h"

class Asset;
class Currency;

namespace mb::accounts {

struct DetailAccount {
    std::shared_ptr<Asset> asset;
    std::vector<std::shared_ptr<Asset>> accountSet;  // the account first
    int startDay = 1;            // first day of its month periods
    bool isCheckStartDay = true;  // the weekend rule (off for credit cards)
    int accType = 0;              // its group's status
};

// The account as the sums see it; nullopt when it is not in the cache.
std::optional<DetailAccount> detailAccount(const std::string& assetUid);

// Year rows, newest first: from the year before the first record's month
// (less one) to the year after the last record's (plus one), cut at the
// current year + 11; years without sums and with a zero balance are left
// out, except the current year. Each row's balance is the running total.
std::vector<InOutMoney> getDataYear(const DetailAccount& account, int currentYear);

// The listed year row nearest before `year` (up to 50 years back).
const InOutMoney* preYearRow(const std::vector<InOutMoney>& yearRows, int year);

// The twelve month rows of the year, December first; the balance carries
// from `preYear` and month to month, except for a debit card, whose every
// month stands alone.
std::vector<InOutMoney> getMonthData(const DetailAccount& account, int year,
                                     const InOutMoney* preYear);

// The records of [start, end] (linked debit cards' too) in display order
// for the time setting, each with the balance after it in
// `cumulativeAmount`, starting from what `monthRow` carried in. Without a
// month row every balance is 0. A linked card in another currency counts
// its main-currency amount converted into `currency` (the account's).
std::vector<InOutMoney> takeOutDisplayData(const DetailAccount& account, fnd::Date start,
                                           fnd::Date end, const InOutMoney* monthRow,
                                           int inputTimeType,
                                           const std::shared_ptr<Currency>& currency);

}  // namespace mb::accounts
