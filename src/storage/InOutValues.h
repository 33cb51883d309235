#pragma once

// The small value objects in which period figures travel between the
// transaction repository and the screens. Sums are values rather than JSON
// dictionaries, so their readers need no JSON library.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

class InOutCome;

// One period's figures in the weekly and monthly lists and the filter list.
struct InOutSimple {
    double inmoney = 0;
    double outmoney = 0;
    int intStartDate = 0;
    std::string type;
    std::optional<fnd::Date> startDate;
    std::vector<std::shared_ptr<InOutCome>> arrayInOut;
    std::string strDate;
    std::string strDatePeriod;
    std::string inmoneyStr;
    std::string outmoneyStr;
    int intDpDate = 0;
};

// One period or day of an account or of the calendar.
struct InOutMoney {
    double inmoney = 0;
    double outmoney = 0;
    int intStartDate = 0;
    std::string type;  // "month" for account-history headers
    std::optional<fnd::Date> startDate;
    std::optional<fnd::Date> endDate;
    std::shared_ptr<InOutCome> inOutCome;
    int intDate = 0;
    double cumulativeAmount = 0;
    int countMove = 0;  // transfer records of the day
    std::string inmoneyStr;
    std::string outmoneyStr;
    std::string cumulativeAmountStr;
    std::string sumMoneyStr;
    int intDpDate = 0;
    int hourMinute = 0;
};

// A transfer-expense account row of a group.
struct AssetTransfer {
    std::string key;  // account uid
    std::string name;
    double money = 0;
    std::string moneyStr;
};

// Card usage of one period. A new value covers 1 January 1980 (local
// midnight) to the same day, with amount 0.
struct PeriodTotalAmount {
    PeriodTotalAmount();
    fnd::Date startDate;
    fnd::Date endDate;
    double amount = 0;
};

// Income and expense totals of a set of records (sumInOutAmount).
struct InOutAmount {
    double inAmount = 0;
    double outAmount = 0;
};

// Income and expense as period figures count them (CommonData::inOutSumWithTx).
struct InOutTotal {
    double inTotal = 0;
    double outTotal = 0;
};

// Transfers into and out of one account (sumTransFilter).
struct MoveAmount {
    double moveInAmount = 0;
    double moveOutAmount = 0;
};

// The counted transfers of a period and their number (sumTransAmount).
struct TransferSum {
    double sum = 0;
    int count = 0;
};

// One account's records of a period (sumAssetInOutForFilter).
struct AssetInOut {
    std::string assetUid;
    int count = 0;
    double inAmount = 0;
    double outAmount = 0;
    double outAmountCard = 0;  // paid to the card accounts, under card accounting
};

// The number of one account's records (countTxListGroupByAsset).
struct AssetCount {
    std::string assetUid;
    int count = 0;
};

// One category's records and their total (sumTxGroupByCategory).
struct CategorySum {
    std::string categoryUid;
    int count = 0;
    double sum = 0;
};

// The records of one kind between two accounts (sumByWindowKindAndAccounts).
struct KindAccountsSum {
    std::string doType;
    std::string assetUid;
    std::string toAssetUid;
    double amount = 0;
};

// The records of one note text (sumByContentCountedAs).
struct ContentSum {
    std::string content;
    int count = 0;
    double amount = 0;
};

// Income and expense of one period of a series (normalTotalAssetSumAmount).
struct PeriodInOut {
    double totalIn = 0;
    double totalOut = 0;
};

// The first and last record dates (firstLastDateWithAssetUid).
struct DateSpan {
    fnd::Date minDate;
    fnd::Date maxDate;
};

// The carry-over row of a day list: shown like a record of the first day
// of a period, income for a positive balance, expense for a negative one.
struct CarryoverRow {
    std::string uid;          // mb::PseudoUid::CarryOver
    std::string displayName;  // "[<carried-over text>]"
    fnd::Date date;
    std::string doType;     // "0" or "1"
    std::string amountSub;  // the balance's magnitude as "%f" text
    std::string amount;     // the same
};

// The carry-over rows of three consecutive periods (threeMonthCarryover);
// a period whose balance is 0 has none.
struct ThreeCarryover {
    std::optional<CarryoverRow> carryoverPre;
    std::optional<CarryoverRow> carryoverCurrent;
    std::optional<CarryoverRow> carryoverNext;
};
