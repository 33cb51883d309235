#pragma once

// The figures of one account as the accounts screens, the account editor,
// the automatic card payment and the PC manager read them. Computed for
// every account at once by the accounts subsystem and kept in the shared
// cache (CommonData::theAccMoneyDic), so every screen reads the same table.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

class Asset;
class AssetGroup;
class Currency;

struct AccountFigures {
    std::string key;        // the account's uid
    std::string assetName;  // its NicName, "" when it has none
    // In the account's own currency, rounded to its decimals.
    // Ordinary account: the balance (with the net of the debit cards that
    // draw on it). Debit card: the current app month's net. Credit card: 0
    // in the table of all accounts, the card's own balance when it is
    // computed alone.
    double money = 0;
    // Credit cards only (0 for the others): minus the part of the closed
    // cycle's bill that payments do not cover; minus the older debt and
    // prepaid spending that payments do not cover; the credit left after
    // settlement less the current cycle's spending.
    double lastMonthMoney = 0;
    double displayPastPayAmount = 0;
    double thisMonthMoney = 0;
    // Credit cards only: the last day of the closed cycle and the day before
    // it began.
    std::optional<fnd::Date> dateWillEnd;
    std::optional<fnd::Date> datePastEnd;
    int order = 0;       // the account's Order
    int groupOrder = 0;  // its group's Order
    std::shared_ptr<Asset> asset;
    std::shared_ptr<AssetGroup> group;
    // The account's currency, else the main currency.
    std::shared_ptr<Currency> currency;
};

// Account uid → figures.
using AccountFiguresTable = std::map<std::string, AccountFigures>;
