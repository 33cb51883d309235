#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/CardSettlement.h"
#include "platform/foundation/Date.h"
#include "storage/AccountFigures.h"
#include "storage/Asset.h"
#include "storage/BaseRepository.h"
#include "storage/InOutValues.h"

// The figures of the accounts: the balance of an ordinary account (with the
// net of the debit cards that draw on it), the current month's net of a
// debit card, the settlement of a credit card's billing cycles, and a card's
// usage of a month against its target.
//
// Every sum is one statement on the raw connection: all ordinary accounts
// (and the debit cards linked to them) in one, all debit cards' month in
// one, one per credit card. Uids and dates are bound parameters; the summed
// column comes from a fixed list. Accounts and groups come from the shared
// cache, which must be loaded. "Now" is the clock's. Main thread only.
class AccountBalanceRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using Assets = std::vector<std::shared_ptr<Asset>>;
    using OptDate = std::optional<fnd::Date>;

    // Every account of every live group (hidden ones too) when `asset` is
    // null; else that account alone, or nothing when its uid is empty or its
    // group is not live.
    AccountFiguresTable sumAssetAll(const std::shared_ptr<Asset>& asset = nullptr);

    // A credit card's settlement figures as sumAssetAll(card) gives them,
    // without its balance (money stays 0); nothing when its group is not
    // live. One statement.
    AccountFiguresTable cardSettlement(const std::shared_ptr<Asset>& card);

    // All-time (without both dates) or [start, end + 1 day) totals of
    // amountAccount, inflow kinds against outflow kinds, per account of the
    // list (every account when empty) that has live rows.
    struct InOut {
        std::string assetUid;
        double inAmount = 0;
        double outAmount = 0;
    };
    std::vector<InOut> normalAssetSumAmount(const Assets& assets, OptDate start, OptDate end);

    // The all-time net of the debit cards (deleted ones too) that draw on
    // the account, in the account's currency.
    double sumCheckCardByDate(const Asset& asset);

    // The totals of a credit card and its linked debit cards around `now`.
    // The column is "amountAccount", "amount" or "amount_sub"; any other
    // name gives zeros.
    mb::card::CardTotals cardSumAmount(const std::string& column, const Asset& card,
                                       fnd::Date now);

    // The card's spending in the month (yyyyMM), or in the three months
    // ending with it for the three-month basis: outflows, each instalment
    // plan counted whole in the period of its first instalment, records
    // tagged as card-usage exceptions left out.
    PeriodTotalAmount periodCardUsage(const Asset& card, int selectedMonth);

  private:
    struct Totals {
        double inAccount = 0, outAccount = 0;  // amountAccount
        double inMain = 0, outMain = 0;        // amount (main currency)
    };
    std::map<std::string, Totals> totalsByAccount(const std::vector<std::string>& uids,
                                                  OptDate start, OptDate end);
    // The linked debit cards' net in the account's currency, from totals
    // read before.
    double linkedCardsNet(const Asset& asset, const std::map<std::string, Totals>& totals);
    AccountFigures figuresOf(const std::shared_ptr<Asset>& asset,
                             const std::shared_ptr<AssetGroup>& group);
};
