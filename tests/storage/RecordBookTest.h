#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommonDataFakes.h"
#include "StorageFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutComeRepository.h"
#include "support/ManualClock.h"
#include "support/book/RecordBook.h"

namespace storagetest {

// The hand-computed book with a stand-in shared cache, carry-over on and
// card accounting off, period settings at their defaults, and a clock that
// stands still at 2024-03-02 15:00.
class RecordBookTest : public StorageTest {
  protected:
    RecordBookTest()
        : clock(mbtest::RecordBook::at(3, 2, 15)), fakes(stack), book(context()), repo(stack) {
        mb::CurrencySettings::shared().mainCurrency =
            std::dynamic_pointer_cast<Currency>(book.mainCurrency());
        mb::PeriodSettings::shared() = mb::PeriodSettings();
        settings().nextMonth = "1";
    }
    ~RecordBookTest() override {
        mb::PeriodSettings::shared() = mb::PeriodSettings();
        settings().smsPasteBtnShow.clear();
        settings().moneyColor = 0;
    }

    static mb::DelegateSettings& settings() { return mb::DelegateSettings::shared(); }
    static fnd::Date day(int month, int d) { return mbtest::RecordBook::day(month, d); }
    std::shared_ptr<InOutCome> rec(const std::string& uid) { return book.record(uid); }
    std::shared_ptr<Asset> asset(const std::string& uid) {
        return CommonDataSeam::shared().assetByUid(uid);
    }

    mbtest::ManualClock clock;
    CommonDataFakes fakes;
    mbtest::RecordBook book;
    InOutComeRepository repo;
};

}  // namespace storagetest
