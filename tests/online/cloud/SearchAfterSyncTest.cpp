// Records that arrive or change through a sync are found by the record
// search by their new texts, and no longer by their old ones.
#include "online/SaveDelta.h"

#include "online/cloud/SyncTestKit.h"
#include "platform/foundation/FileUtil.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"

namespace {

using synctest::body;
using synctest::delta;
using synctest::SyncTest;
using V = store::Value;
using Uids = std::vector<std::string>;

// Puts records in through SaveDelta, as a sync does, and asks the record search for them
// afterwards. Each search goes through both of the repository's ways, which must agree.
class SearchAfterSyncTest : public SyncTest {
  protected:
    void apply(const std::string& text) {
        const auto path = PathUtil::serverDeltaFilePath("in.delta");
        ASSERT_TRUE(path);
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(*path, text));
        SaveDelta saver(stack);
        ASSERT_TRUE(saver.save({"in.delta"}, 2));
        ASSERT_TRUE(saver.report().saved);
    }
    static nlohmann::json tx(const std::string& uid, const std::string& content,
                             const std::string& memo, std::int64_t mDate) {
        // Both times grow with mDate, so a second call with a higher value makes a newer version
        // of the same record.
        return delta("tx", {{"uid", uid}, {"doType", 1}, {"amt", 5}, {"amtSub", 5}, {"amtAs", 5},
                            {"content", content}, {"memo", memo}, {"isDel", 0},
                            {"txDate", 1700000000000 + mDate}, {"mDate", mDate}});
    }
    Uids found(const std::string& text) {
        InOutComeRepository repo(stack);
        // A repository is made for each search, so none of its own state carries over from the
        // search before the sync.
        InOutComeRepository::SearchConditions c;
        c.text = text;
        Uids uids;
        for (const auto& r : repo.searchRecords(c)) uids.push_back(r->uid());
        // Sorted because the result order is not under test; the expected lists are in uid order.
        std::sort(uids.begin(), uids.end());
        // The list's pages read the same records by key.
        const auto rows = repo.searchFound(c);
        EXPECT_TRUE(rows);
        std::vector<std::int64_t> keys;
        // A failed search is reported above and then treated as empty, so the comparison below
        // still runs.
        for (const auto& row : rows.value_or(std::vector<InOutComeRepository::FoundRecord>{}))
            keys.push_back(row.key);
        Uids paged;
        for (const auto& r : repo.recordsWithKeys(keys)) paged.push_back(r->uid());
        std::sort(paged.begin(), paged.end());
        EXPECT_EQ(paged, uids);
        return uids;
    }
};

TEST_F(SearchAfterSyncTest, SyncedRecordsAreFoundByTheirNewTexts) {
    put("InOutCome", "MINE", {{"Content", V("Corner shop")}, {"Do_Type", V("1")}, {"isDel", V(0)}});
    // NEW has the word in its content, OTHER only in its memo, and MINE never went through a sync.
    apply(body({tx("NEW", "Bakery corner", "", 100), tx("OTHER", "Fuel", "corner garage", 100)}));
    EXPECT_EQ(found("corner"), (Uids{"MINE", "NEW", "OTHER"}));
    // Time 200 beats 100, so both texts are replaced and "corner" is left in MINE alone.
    apply(body({tx("NEW", "Bakery", "", 200), tx("OTHER", "Fuel", "garage", 200)}));
    EXPECT_EQ(found("corner"), Uids{"MINE"});
    EXPECT_EQ(found("garage"), Uids{"OTHER"});
    // The stored text is "Bakery", so this also shows that case does not matter.
    EXPECT_EQ(found("BAKERY"), Uids{"NEW"});
}

}  // namespace
