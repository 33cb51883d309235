/*
 * Holds the test for "not deleted" to the same answer wherever it is applied. Both tests insert
 * one row per isDel value, with a uid that names the case, and compare lists of uids. Memos lose
 * just the value 1, while accounts lose 2 as well, so the two rules cannot stand in for each
 * other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/LiveRows.h"
#include "storage/Memo.h"

namespace storagetest {

namespace {

using Uids = std::vector<std::string>;

// The rule has three forms (objects, fetches, raw SQL); they must agree on
// every isDel a row can hold, saved or not.
TEST_F(StorageTest, TheLiveRowRuleAgreesInMemoryInFetchesAndInSql) {
    const std::vector<std::pair<std::string, std::optional<int>>> rows = {
        {"null", std::nullopt}, {"zero", 0}, {"one", 1}, {"two", 2}, {"three", 3}};
    for (const auto& [uid, isDel] : rows)
        mb::entity::as<Memo>(context().insertObject(Memo::kEntityName, uid))->setIsDel(isDel);
    ASSERT_TRUE(context().save());
    // Unsaved objects answer fetches from memory.
    mb::entity::as<Memo>(context().insertObject(Memo::kEntityName, "pending-one"))->setIsDel(1);
    mb::entity::as<Memo>(context().insertObject(Memo::kEntityName, "pending-null"));

    // In alphabetical order, to match the fetch's ascending sort and the std::sort below.
    // pending-one is missing because its unsaved isDel already counts.
    const Uids live = {"null", "pending-null", "three", "two", "zero"};
    store::FetchRequest request(Memo::kEntityName, mb::liveRows());
    request.sortDescriptors = {{"uid", true}};
    auto fetched = context().fetch(request);
    ASSERT_TRUE(fetched);
    Uids byFetch, inMemory;
    for (const auto& o : *fetched) byFetch.push_back(o->stringValue("uid"));
    EXPECT_EQ(byFetch, live);

    // Fetched without a predicate, so deleted memos come along and isLiveRow has something to
    // reject.
    auto all = context().fetch(store::FetchRequest(Memo::kEntityName));
    ASSERT_TRUE(all);
    for (const auto& memo : mb::entity::as<Memo>(*all))
        if (mb::isLiveRow(memo->isDel())) inMemory.push_back(memo->uid());
    std::sort(inMemory.begin(), inMemory.end());
    EXPECT_EQ(inMemory, live);

    // Raw SQL reads the saved rows, so pending-null drops out of the expected list.
    EXPECT_EQ(texts("SELECT ZUID FROM ZMEMO WHERE " + mb::liveRowsSql() + " ORDER BY ZUID"),
              (Uids{"null", "three", "two", "zero"}));
    // With an alias the condition must still combine with a further AND; 't%' narrows the result
    // to two and three.
    EXPECT_EQ(texts("SELECT M.ZUID FROM ZMEMO M WHERE " + mb::liveRowsSql("M") +
                    " AND M.ZUID LIKE 't%' ORDER BY 1"),
              (Uids{"three", "two"}));
}

// Accounts: removed ones (2) are gone as well; hidden ones (3) stay. The
// repository's list and the in-memory check agree.
TEST_F(StorageTest, LiveAccountsAreTheSameInListsAndInMemory) {
    const std::vector<std::pair<std::string, std::optional<int>>> rows = {
        {"null", std::nullopt}, {"shown", 0}, {"deleted", 1}, {"removed", 2}, {"hidden", 3}};
    for (const auto& [uid, isDel] : rows)
        mb::entity::as<Asset>(context().insertObject(Asset::kEntityName, uid))->setIsDel(isDel);
    ASSERT_TRUE(context().save());

    Uids listed, inMemory;
    for (const auto& a : AssetRepository(stack).getAssetList(false)) listed.push_back(a->uid());
    for (const auto& a : AssetRepository(stack).getAssetList(true))
        if (mb::isLiveAccount(a->isDel())) inMemory.push_back(a->uid());
    // Sorted because the repository's own order is not what is compared here.
    std::sort(listed.begin(), listed.end());
    std::sort(inMemory.begin(), inMemory.end());
    // Pins the list to known uids first; comparing the two lists alone would also pass if both
    // were empty.
    EXPECT_EQ(listed, (Uids{"hidden", "null", "shown"}));
    EXPECT_EQ(inMemory, listed);
}

}  // namespace

}  // namespace storagetest
