#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/Date.h"
#include "storage/InOutValues.h"
#include "storage/RecordRepositoryBase.h"

class Currency;

// The two legs of a transfer and its fee record: finding and repairing
// broken pairs, the fee record of a leg, and an account's amounts in a new
// currency.
class TransferLegs : public RecordRepositoryBase {
  public:
    using RecordRepositoryBase::RecordRepositoryBase;

    // ---- transfer fees
    Record feeWithInOutCome(const InOutCome& leg);
    Record feeLastMoveOutWithAssetUidToAssetUid(const InOutCome& leaveOut,
                                                const std::string& assetUid,
                                                const std::string& toAssetUid);
    // Creates or refreshes the leg's fee record; false when it could not
    // be saved (rolled back).
    bool updateFee(const Record& leg, double feeMoney, const Record& lastFee,
                   const std::shared_ptr<Currency>& feeCurrency, const std::string& oldAssetUid,
                   const std::string& oldToAssetUid);

    // ---- transfer pairs and account currency
    // The live transfer legs whose pair is broken, in row order.
    Records moveInOutComeProblem();
    // Whether the other leg of the leg's transfer exists but is deleted.
    bool hasDeletedPartner(const InOutCome& leg);
    // Re-ties each broken live leg to a same-day counterpart under a new key.
    void fixMoveInOutComeData();
    // Ties each lone live leg to a same-second counterpart under its key;
    // the dates' texts from the shared formatter (main thread) or `dateText`.
    void fixMoveInOutComeData2192();
    void fixMoveInOutComeData2192(const DateText& dateText);
    // The account's balance (linked cards included) in the new currency.
    double getInOutComeAmountAccountByCurrnecy(const Asset& asset, const Currency* orgCurrency,
                                               const Currency& newCurrency);
    // Rewrites amountAccount of the account's live records in the new
    // currency, saves, then stamps them for sync; false when a save failed.
    bool updateInOutComeAmountAccountByCurrnecy(const Asset& asset, const Currency& currency);
};
