#pragma once

// The small value objects in which period figures travel between the
// transaction repository and the screens.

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
