#include <gtest/gtest.h>

#include <string>

#include "RecordBookTest.h"
#include "foundation/DateHelper.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/RepeatTransactionRepository.h"

namespace {

using storagetest::StorageTest;

struct NextCase {
    const char* from;  // yyyy-MM-dd HH:mm:ss
    int code;
    const char* expected;  // "" for none
};

TEST(RepeatNextOccurrence, FollowsTheRecurrenceTable) {
    const NextCase cases[] = {
        {"2023-01-31 09:30:00", 1, "2023-02-28 09:30:00"},
        {"2024-01-31 09:30:00", 1, "2024-02-29 09:30:00"},
        {"2023-02-28 09:30:00", 1, "2023-03-28 09:30:00"},
        {"2023-11-30 08:00:00", 3, "2024-02-29 08:00:00"},
        {"2023-12-31 08:00:00", 4, "2024-04-30 08:00:00"},
        {"2024-02-28 10:00:00", 5, "2024-02-29 10:00:00"},
        {"2024-12-31 10:00:00", 6, "2025-01-07 10:00:00"},
        {"2024-03-10 10:00:00", 8, "2024-04-30 00:00:00"},
        {"2024-04-30 00:00:00", 8, "2024-05-31 00:00:00"},
        {"2023-12-05 00:00:00", 8, "2024-01-31 00:00:00"},
        {"2024-03-08 07:00:00", 9, "2024-03-11 07:00:00"},   // Friday → Monday
        {"2024-03-09 07:00:00", 9, "2024-03-11 07:00:00"},   // Saturday → Monday
        {"2024-03-06 07:00:00", 10, "2024-03-09 07:00:00"},  // Wednesday → Saturday
        {"2024-03-09 07:00:00", 10, "2024-03-10 07:00:00"},  // Saturday → Sunday
        {"2024-03-10 07:00:00", 10, "2024-03-16 07:00:00"},  // Sunday → Saturday
        {"2024-02-01 07:00:00", 15, "2024-02-29 07:00:00"},
        {"2023-08-31 12:00:00", 16, "2024-02-29 00:00:00"},
        {"2024-03-31 12:00:00", 16, "2024-09-30 00:00:00"},
        {"2024-02-29 12:00:00", 17, "2025-02-28 00:00:00"},
        {"2024-02-29 12:00:00", 0, ""},
        {"2024-02-29 12:00:00", 11, ""},
    };
    for (const auto& c : cases) {
        auto from = DateHelper::dateFromString(c.from, "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(from) << c.from;
        auto next = RepeatTransactionRepository::nextOccurrence(*from, c.code);
        std::string got = next ? DateHelper::stringWithFormat(*next, "yyyy-MM-dd HH:mm:ss") : "";
        EXPECT_EQ(got, c.expected) << c.from << " code " << c.code;
    }
}

class RepeatGeneratorTest : public StorageTest {
  protected:
    RepeatGeneratorTest() : repo(stack) {
        account = insert<Asset>("A1");
        account->setNicName("Wallet");
        other = insert<Asset>("A2");
        other->setNicName("Bank");
        category = insert<CategoryMO>("C1");
        category->setName("Food");
        auto& seam = CommonDataSeam::shared();
        seam.assetByUid = [this](const std::string& uid) -> std::shared_ptr<Asset> {
            return uid == "A1" ? account : uid == "A2" ? other : nullptr;
        };
        seam.categoryByUid = [this](const std::string& uid) -> std::shared_ptr<CategoryMO> {
            return uid == "C1" ? category : nullptr;
        };
        mb::DelegateSettings::shared().firstInstallVersion = "1.0.0";
    }

    template <typename T>
    std::shared_ptr<T> insert(const std::string& uid) {
        return mb::entity::as<T>(context().insertObject(T::kEntityName, uid));
    }

    std::shared_ptr<RepeatTransaction> rule(int code, int doType, std::int64_t nextDate) {
        auto r = insert<RepeatTransaction>("R1");
        r->setRepeatType(code);
        r->setDoType(doType);
        r->setNextDate(nextDate);
        r->setAssetUid("A1");
        r->setToAssetUid("A2");
        r->setCategoryUid("C1");
        r->setAmountSub(12.5);
        r->setMemo("  lunch ");
        EXPECT_TRUE(context().save());
        return r;
    }

    static std::int64_t daysFromToday(int days) {
        fnd::Date noon = DateHelper::makeDate(DateHelper::year(fnd::Date::now()),
                                              DateHelper::month(fnd::Date::now()),
                                              DateHelper::day(fnd::Date::now()), 12, 0, 0);
        return DateHelper::timeIntervalMillisecond(DateHelper::addDay(noon, days));
    }

    storagetest::SharedCacheReset cacheReset;
    RepeatTransactionRepository repo;
    std::shared_ptr<Asset> account, other;
    std::shared_ptr<CategoryMO> category;
};

TEST_F(RepeatGeneratorTest, DailyRuleCatchesUpToTodayOnceAndKeepsUids) {
    auto r = rule(5, 1, daysFromToday(-10));
    EXPECT_EQ(repo.repeatDataInputAll(), 11);
    EXPECT_EQ(r->nextDate(), daysFromToday(1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 11);
    const std::string today =
        DateHelper::stringWithFormat(DateHelper::dateWithNumber(daysFromToday(0)), "yyyy-MM-dd");
    EXPECT_EQ(texts("SELECT ZCONTENT || '|' || ZMEMO || '|' || ZCARDDIVIDEMONTH FROM ZINOUTCOME "
                    "WHERE ZUID = 'R1_" +
                    today + "_1'"),
              std::vector<std::string>{"Food|lunch|5"});
    EXPECT_EQ(repo.repeatDataInputAll(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 11);
}

TEST_F(RepeatGeneratorTest, RulesThatMustNotRunWriteNothing) {
    struct Case {
        int code, doType;
        std::int64_t next;
        std::string toAsset;
    } cases[] = {
        {5, 1, daysFromToday(1), "A2"},         // at the limit's side: not due
        {5, 1, daysFromToday(-3 * 366), "A2"},  // three years behind
        {0, 1, daysFromToday(-1), "A2"},        // no recurrence
        {5, 3, daysFromToday(-1), "X"},         // transfer to a missing account
    };
    for (const auto& c : cases) {
        auto r = rule(c.code, c.doType, c.next);
        r->setToAssetUid(c.toAsset);
        EXPECT_EQ(repo.repeatDataInputAll(), 0) << c.code;
        EXPECT_EQ(r->nextDate(), c.next);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), 0);
        context().deleteObject(r);
        ASSERT_TRUE(context().save());
    }
}

TEST_F(RepeatGeneratorTest, TransferWritesBothLegsSharingOnePair) {
    rule(6, 3, daysFromToday(0));
    EXPECT_EQ(repo.repeatDataInputAll(), 1);
    const std::string today =
        DateHelper::stringWithFormat(DateHelper::dateWithNumber(daysFromToday(0)), "yyyy-MM-dd");
    EXPECT_EQ(texts("SELECT ZUID || '|' || ZASSETUID || '|' || ZTOASSETUID || '|' || ZCONTENT "
                    "FROM ZINOUTCOME ORDER BY ZUID"),
              (std::vector<std::string>{"R1_" + today + "_3|A1|A2|Wallet → Bank",
                                        "R1_" + today + "_4|A2|A1|Wallet → Bank"}));
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZTXUIDTRANS) FROM ZINOUTCOME"), 1);
}

}  // namespace
