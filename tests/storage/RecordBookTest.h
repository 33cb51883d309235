#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordPhotos.h"
#include "storage/RecordRepairs.h"
#include "storage/RecordSeries.h"
#include "storage/RecordSums.h"
#include "storage/TransferLegs.h"
#include "support/StorageReset.h"
#include "support/ManualClock.h"
#include "support/book/RecordBook.h"

namespace storagetest {

// A shared cache of the test's own, with everything it fills.
using SharedCacheReset = mbtest::FreshStorage;

// The hand-computed book with the real shared cache loaded over it,
// sub-categories on, carry-over on and card accounting off, period settings
// at their defaults, and a clock that stands still at 2024-03-02 15:00.
class RecordBookTest : public StorageTest {
  protected:
    RecordBookTest() : clock(mbtest::RecordBook::at(3, 2, 15)), book(context()), repo(stack) {
        reload();
        mb::PeriodSettings::shared() = mb::PeriodSettings();
        settings().nextMonth = "1";
    }

    // Reloads the cache from the store (after rows were added), keeping the
    // book's sub-category setting, which has no settings row.
    static void reload() {
        CommonData::ReloadTheData();
        settings().isUseSubCategory = true;
    }

    static mb::DelegateSettings& settings() { return mb::DelegateSettings::shared(); }
    static fnd::Date day(int month, int d) { return mbtest::RecordBook::day(month, d); }
    std::shared_ptr<InOutCome> rec(const std::string& uid) { return book.record(uid); }
    std::shared_ptr<Asset> asset(const std::string& uid) { return CommonData::assetByUid(uid); }

    mbtest::ManualClock clock;
    SharedCacheReset cacheReset;
    mbtest::RecordBook book;
    InOutComeRepository repo;
    RecordSums sums;
    RecordSeries series;
    RecordPhotos photos;
    TransferLegs legs;
    RecordRepairs repairs;
};

}  // namespace storagetest
