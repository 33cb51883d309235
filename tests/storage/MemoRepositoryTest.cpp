/*
 * Exercises the memo repository: lists by period, pin state and search text, saving with its time
 * stamp and upload mark, soft deletion, and turning old property rows into memos. Tests insert
 * rows through the context and save them, then check the repository's answers or read the table
 * with SQL to see what was really written. CommonData and the period settings outlive a single
 * test, so the fixture resets them.
 */
#include <optional>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "storage/CommonData.h"
#include "storage/Memo.h"
#include "storage/MemoRepository.h"
#include "storage/Property.h"
#include "storage/StoreChange.h"
#include "support/ManualClock.h"

namespace storagetest {

namespace {

using Uids = std::vector<std::string>;

class MemoRepositoryTest : public StorageTest {
  protected:
    MemoRepositoryTest() { CommonData::Clean(); }
    // The period settings go back to their defaults because a test below changes appStartDay,
    // which would otherwise leak into later tests.
    ~MemoRepositoryTest() override {
        CommonData::Clean();
        mb::PeriodSettings::shared() = mb::PeriodSettings();
    }

    static int64_t ms(int y, int m, int d, int hour = 0) {
        return DateHelper::timeIntervalMillisecond(DateHelper::makeDate(y, m, d, hour, 0, 0));
    }

    // isDel defaults to null rather than 0, so most memos here also check that null counts as
    // live. Nothing is stored until the test saves.
    std::shared_ptr<Memo> add(const std::string& uid, int64_t time, int orderSeq, int pinned = 0,
                              int64_t pinnedTime = 0, std::string title = "",
                              std::string content = "", std::optional<int> isDel = std::nullopt) {
        auto memo = mb::entity::as<Memo>(context().insertObject(Memo::kEntityName, uid));
        memo->setMemoTime(time);
        memo->setOrderSeq(orderSeq);
        memo->setPinned(pinned);
        memo->setPinnedTime(pinnedTime);
        memo->setTitle(title);
        memo->setContent(content);
        memo->setIsDel(isDel);
        return memo;
    }

    static Uids uids(const MemoRepository::MemoList& list) {
        Uids out;
        for (const auto& m : list) out.push_back(m->uid());
        return out;
    }

    mbtest::ManualClock clock;
    MemoRepository repo{stack};
};

TEST_F(MemoRepositoryTest, PeriodListFiltersByDayTypeAndSearchText) {
    // The period is 1 … 31 March.
    add("start", ms(2024, 3, 1), 1, 0, 0, "Rent", "paid");
    // 23:00 on the last day is still inside the period, while midnight of 1 April and the
    // millisecond before 1 March are outside.
    add("late", ms(2024, 3, 31, 23), 2, 1, 5, "Café visit", "");
    add("sameTimeLow", ms(2024, 3, 10), 3, 0, 0, "", "call the BANK");
    // Shares its time with sameTimeLow; the higher orderSeq (9 against 3) comes first.
    add("sameTimeHigh", ms(2024, 3, 10), 9, 0, 0, "", "");
    add("nextDay", ms(2024, 4, 1), 4, 0, 0, "Rent");
    add("before", ms(2024, 3, 1) - 1, 5);
    add("deleted", ms(2024, 3, 5), 6, 0, 0, "Rent", "", 1);
    add("liveZero", ms(2024, 3, 6), 7, 1, 9, "", "", 0);
    ASSERT_TRUE(context().save());

    const auto first = DateHelper::makeDateByInt(2024, 3, 1);
    const auto last = DateHelper::makeDateByInt(2024, 3, 31);
    struct Case {
        int listType;
        std::string search;
        Uids expected;
    };
    // Type 0 lists unpinned memos, 1 pinned ones, and 2 and 3 both. The order is newest first, and
    // pinning does not lift a memo: liveZero is pinned but stays at 6 March. Search covers title
    // and content and ignores case and accents, so "CAFE" finds "Café". The quote in the last
    // search is matched as plain text.
    const Case cases[] = {
        {3, "", {"late", "sameTimeHigh", "sameTimeLow", "liveZero", "start"}},
        {2, "", {"late", "sameTimeHigh", "sameTimeLow", "liveZero", "start"}},
        {0, "", {"sameTimeHigh", "sameTimeLow", "start"}},
        {1, "", {"late", "liveZero"}},
        {3, "rent", {"start"}},
        {3, "CAFE", {"late"}},
        {3, "bank", {"sameTimeLow"}},
        {1, "bank", {}},
        {3, "' OR 1=1 --", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uids(repo.listWithStartEndDate(first, last, c.listType, c.search)), c.expected)
            << c.listType << " '" << c.search << "'";

    // Leaving out the last two arguments means type 3 with no search text.
    EXPECT_EQ(uids(repo.listWithStartEndDate(first, last)),
              uids(repo.listWithStartEndDate(first, last, 3, "")));
    // A missing bound gives an empty list, not a period open at that end.
    EXPECT_TRUE(repo.listWithStartEndDate(std::nullopt, last).empty());
    EXPECT_TRUE(repo.listWithStartEndDate(first, std::nullopt, 3, "").empty());
}

TEST_F(MemoRepositoryTest, PinnedGroupIgnoresThePeriodAndOrdersByPinTime) {
    add("old", ms(2020, 1, 1), 1, 1, 300, "Trip");
    add("recent", ms(2024, 3, 1), 2, 1, 100, "", "trip notes");
    add("tieHigh", ms(2024, 3, 2), 8, 1, 100);
    // unpinned (999) and deleted (500) carry the latest pin times, so either would head the list
    // if its filter failed.
    add("unpinned", ms(2024, 3, 3), 3, 0, 999, "Trip");
    add("deleted", ms(2024, 3, 4), 4, 1, 500, "Trip", "", 1);
    ASSERT_TRUE(context().save());

    // Latest pin time first: old has 300 despite its 2020 date. The other two tie at 100, and
    // orderSeq 8 goes before 2.
    EXPECT_EQ(uids(repo.listPinned("")), (Uids{"old", "tieHigh", "recent"}));
    EXPECT_EQ(uids(repo.listPinned("TRIP")), (Uids{"old", "recent"}));
}

TEST_F(MemoRepositoryTest, SavesStampAndMarkForUploadAndDeleteIsSoft) {
    add("a", ms(2024, 3, 1), 1);
    add("b", ms(2024, 3, 2), 3);
    add("gone", ms(2024, 3, 3), 2, 0, 0, "", "", 1);
    ASSERT_TRUE(context().save());
    StoreChange::Mark listMark;

    auto a = repo.memoWithUid("a");
    ASSERT_TRUE(a);
    a->setTitle("edited");
    ASSERT_TRUE(repo.updateMemo(a, false));
    // The upload mark is in the store itself, not only in the context.
    EXPECT_EQ(texts("select ztitle||';'||zutime||';'||zissynced from zmemo where zuid='a'"),
              Uids{"edited;" + std::to_string(mbtest::ManualClock::kDefaultWallMillis) + ";1"});
    EXPECT_TRUE(listMark.isSet());

    auto b = repo.memoWithUid("b");
    // Cleared so that the next check proves the second update sets the mark by itself.
    listMark.clear();
    ASSERT_TRUE(repo.updateMemo(b, true, false));
    // With false as the third argument the time is still stamped but the upload mark stays null.
    // ifnull is needed because joining a null with || makes the whole text null.
    EXPECT_EQ(texts("select zutime||';'||ifnull(zissynced,'null') from zmemo where zuid='b'"),
              Uids{std::to_string(mbtest::ManualClock::kDefaultWallMillis) + ";null"});
    EXPECT_TRUE(listMark.isSet());

    ASSERT_TRUE(repo.deleteMemo(b));
    // The row stays in the table, and the deletion itself is marked for upload although the update
    // before it was not.
    EXPECT_EQ(texts("select zisdel||';'||zissynced from zmemo where zuid='b'"), Uids{"1;1"});
    EXPECT_EQ(uids(repo.listAll(false)), (Uids{"a"}));
    // Ordered by descending orderSeq (3, 2, 1); by memo time, gone would come first.
    EXPECT_EQ(uids(repo.listAll(true)), (Uids{"b", "gone", "a"}));
    // Lookup by uid finds deleted memos too, unlike listAll(false).
    EXPECT_TRUE(repo.memoWithUid("gone"));
    EXPECT_FALSE(repo.memoWithUid("missing"));
    EXPECT_FALSE(repo.updateMemo(nullptr, true));
}

TEST_F(MemoRepositoryTest, OldNotesBecomeMemosOnTheirDay) {
    // Month keys carry no day, so the start day supplies it, cut to the length of the month: 31
    // becomes 30 April and 29 February 2024.
    mb::PeriodSettings::shared().appStartDay = 31;
    struct Row {
        std::string type, key, value;
    };
    const Row rows[] = {
        {"MEMO", "202404", "april"}, {"MEMO", "202402", "february"}, {"MEMO", "20240115", "day"},
        {"MEMO", "2024", "year"},    {"OTHER", "20240116", "skip"},
    };
    for (const Row& r : rows) {
        auto p = mb::entity::as<Property>(context().insertObject(Property::kEntityName));
        p->setType(r.type);
        p->setKey(r.key);
        p->setValue(r.value);
    }
    ASSERT_TRUE(context().save());
    // The list is not filtered by type, so OTHER is counted here; the migration is what skips it.
    EXPECT_EQ(repo.listProperty().size(), 5u);

    repo.migrationPropertyToMemo();
    auto memoRow = [](int y, int m, int d, const std::string& day, const std::string& content) {
        return std::to_string(ms(y, m, d)) + ";" + day + ";;" + content;
    };
    // SQLite sorts null first, so the memo from the key "2024" leads: it is created, but without
    // time, date, title or content. The other three have an empty title, not a null one.
    EXPECT_EQ(texts("select ifnull(zmemotime,'-')||';'||ifnull(zmemodate,'-')||';'||"
                    "ifnull(ztitle,'-')||';'||ifnull(zcontent,'-') from zmemo order by zcontent"),
              (Uids{"-;-;-;-", memoRow(2024, 4, 30, "2024-04-30", "april"),
                    memoRow(2024, 1, 15, "2024-01-15", "day"),
                    memoRow(2024, 2, 29, "2024-02-29", "february")}));
    // Not marked for upload, live, and the old rows stay.
    EXPECT_EQ(scalar("select count(*) from zmemo where zisdel = 0 and zissynced is null and "
                     "zutime is not null and length(zuid) = 36"),
              4);
    EXPECT_EQ(scalar("select count(*) from zproperty"), 5);
}

}  // namespace

}  // namespace storagetest
