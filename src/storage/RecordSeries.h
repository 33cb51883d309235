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
#include "storage/RecordSums.h"

// The series read from the records: chart balances per period, the
// account history and calendar rows, and the date bounds of an account.
class RecordSeries : public RecordRepositoryBase {
  public:
    using RecordRepositoryBase::RecordRepositoryBase;

    // ---- series
    // Balance at the end of each period; nullopt when no such account.
    std::optional<std::vector<double>> getInOutForChartByAsset(const std::vector<EasyDate>& periods,
                                                               const std::string& assetUid,
                                                               int dpType);
    std::optional<std::vector<double>> getInOutForChartByCardAsset(
        const std::vector<EasyDate>& periods, const std::string& assetUid, int dpType);
    // The history rows of one account (see ChangeDataAssetDetail).
    std::vector<InOutMoney> listInOutComeByAssetDate(const std::string& assetUid, OptDate start,
                                                     OptDate end);
    std::vector<InOutMoney> ChangeDataAssetDetail(const Records& records, int startDay,
                                                  bool isHeader, const Asset* asset);
    // Now for a bound without records.
    DateSpan firstLastDateWithAssetUid(const std::string& assetUid = "");
    std::vector<AssetTransfer> getAssetTransferByDayAndGroup(OptDate start, OptDate end,
                                                             const std::string& groupUid,
                                                             int inOutType, int dpType);
    InOutSimple getTotalMoneyByCategoryAsset(const Records& records, const Strings& categoryIds,
                                             const Strings& cateAssetIds, const Strings& assetIds);
    std::vector<InOutMoney> changeInOutMoneyForCalendar(const std::vector<DayItem>& items);

  private:
    RecordSums sums() const { return sibling<RecordSums>(); }
};
