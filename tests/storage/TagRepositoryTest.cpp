/*
 * Drives the tag repository against the fixture's store and checks both the objects it returns and
 * the rows it leaves in the tables. The tests follow the data from seeding the built-in tags,
 * through lookup by uid, to linking a tag with a record. Links are marked deleted and revived
 * rather than removed, so raw SQL is used to see rows that the live lists hide.
 */
#include "StorageFixture.h"
#include "storage/InOutCome.h"
#include "storage/Tag.h"
#include "storage/TagRepository.h"
#include "storage/TxTag.h"
#include "support/ManualClock.h"

namespace storagetest {

namespace {

using TagRepositoryTest = StorageTest;

// The second call must find the tags of the first and add nothing. Seeded rows have no zutime, so
// seeding leaves no change stamp.
TEST_F(TagRepositoryTest, BuiltInTagsOnlyInAStoreWithoutAnyTag) {
    TagRepository repo(stack);
    repo.initTag();
    repo.initTag();
    EXPECT_EQ(texts("select zuid||';'||zname||';'||zisdel||';'||ifnull(zutime,'null') from ztag "
                    "order by zuid"),
              (std::vector<std::string>{"system_card_usage_exception;실적제외;0;null",
                                        "system_prepayment;선결제;0;null"}));

    // Any row counts, a deleted one too.
    exec("delete from ztag where zuid = 'system_prepayment'");
    // One row is left and it is marked deleted. If seeding counted live rows only, it would add
    // tags here and the count would rise above 1.
    exec("update ztag set zisdel = 1");
    // The SQL above went past the context, so its objects are refreshed before the repository is
    // asked again.
    context().refreshAll();
    repo.initTag();
    EXPECT_EQ(scalar("select count(*) from ztag"), 1);
    // The deleted tag is listed but not found by uid.
    EXPECT_EQ(repo.tagList().size(), 1u);
    EXPECT_EQ(repo.tagByUid("system_card_usage_exception"), nullptr);
}

TEST_F(TagRepositoryTest, TagByUidTakesLiveRowsOnly) {
    const std::pair<const char*, int> rows[] = {{"live", 0}, {"gone", 1}, {"o'r", 0}};
    // A null flag must count as live, so a lookup that accepts only isDel = 0 would miss this row.
    context().insertObject(Tag::kEntityName, "null-del");  // isDel null
    for (const auto& [uid, isDel] : rows)
        mb::entity::as<Tag>(context().insertObject(Tag::kEntityName, uid))->setIsDel(isDel);
    ASSERT_TRUE(context().save());
    TagRepository repo(stack);
    // The uids with quotes must be compared as plain text: "o'r" would break a query pasted
    // together from strings, and the last one would turn its condition true for other rows.
    const struct {
        std::string uid;
        bool found;
    } cases[] = {{"null-del", true}, {"live", true},     {"gone", false},
                 {"o'r", true},      {"missing", false}, {"' or '1'='1", false}};
    for (const auto& c : cases) {
        auto tag = repo.tagByUid(c.uid);
        EXPECT_EQ(tag != nullptr, c.found) << c.uid;
        if (tag) {
            EXPECT_EQ(tag->uid(), c.uid);
        }
    }
}

// Link, unlink and link again: one row per pair, revived with a fresh stamp.
TEST_F(TagRepositoryTest, LinkUnlinkRelinkKeepsOneRowPerPair) {
    // Stamps come from this clock, so the zutime values can be checked exactly: the start, then 5
    // and 10 ms later.
    mbtest::ManualClock clock;
    TagRepository repo(stack);
    repo.initTag();
    auto rec = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "R1"));
    auto other = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "R2"));
    const std::string prepay = "system_prepayment";
    // The last two columns tell whether the relations are set, apart from the uids stored beside
    // them. In SQLite a null operand makes the whole joined text null, so a match also proves that
    // no joined column is null.
    auto row = [&] {
        return texts(
            "select zuid||';'||ztxuid||';'||ztaguid||';'||zobjname||';'||zisdel||';'||"
            "zutime||';'||zissynced||';'||(ztag is not null)||';'||(ztx is not null) "
            "from ztxtag");
    };

    // Unlinking a pair never linked changes nothing.
    repo.removeTxTag(prepay, rec);
    EXPECT_EQ(scalar("select count(*) from ztxtag"), 0);

    auto link = repo.addTxTag(prepay, rec);
    ASSERT_NE(link, nullptr);
    // Kept to prove below that linking again revives this row and does not insert another.
    const std::string uid = link->uid();
    const auto t0 = std::to_string(mbtest::ManualClock::kDefaultWallMillis);
    EXPECT_EQ(row(), std::vector<std::string>{uid + ";R1;" + prepay + ";tx;0;" + t0 + ";1;1;1"});
    EXPECT_EQ(rec->getTxTagList().size(), 1u);
    EXPECT_TRUE(rec->prepaymentTxTag());

    clock.advanceMillis(5);
    // Only zisdel and the stamp change. The relations stay set, so getTxTagList has to leave the
    // row out by its flag.
    repo.removeTxTag(prepay, rec);
    const auto t1 = std::to_string(mbtest::ManualClock::kDefaultWallMillis + 5);
    EXPECT_EQ(row(), std::vector<std::string>{uid + ";R1;" + prepay + ";tx;1;" + t1 + ";1;1;1"});
    EXPECT_TRUE(rec->getTxTagList().empty());
    // Unlinking again only stamps the same row.
    repo.removeTxTag(prepay, other);
    EXPECT_EQ(scalar("select count(*) from ztxtag"), 1);

    clock.advanceMillis(5);
    auto again = repo.addTxTag(prepay, rec);
    ASSERT_NE(again, nullptr);
    const auto t2 = std::to_string(mbtest::ManualClock::kDefaultWallMillis + 10);
    EXPECT_EQ(row(), std::vector<std::string>{uid + ";R1;" + prepay + ";tx;0;" + t2 + ";1;1;1"});
    EXPECT_EQ(repo.txTag(prepay, "R1"), again);
    EXPECT_EQ(repo.txTag(prepay, "R2"), nullptr);

    // A tag that is missing is still linked by its uid, without the relation.
    ASSERT_NE(repo.addTxTag("no-such-tag", other), nullptr);
    // The link keeps the uid it was given while its relation stays null.
    EXPECT_EQ(texts("select ztaguid||';'||(ztag is null) from ztxtag where ztxuid = 'R2'"),
              std::vector<std::string>{"no-such-tag;1"});
    EXPECT_EQ(repo.txTagList().size(), 2u);

    // No record, no link.
    EXPECT_EQ(repo.addTxTag(prepay, nullptr), nullptr);

    // Unlike removeTxTag, this removes the rows themselves: the count has no zisdel filter and
    // still gives 0. The tags stay at the two built-in ones, so linking "no-such-tag" created no
    // tag.
    repo.deleteAllTxTagList();
    EXPECT_EQ(scalar("select count(*) from ztxtag"), 0);
    EXPECT_TRUE(repo.txTagList().empty());
    EXPECT_TRUE(rec->txTags().empty());
    EXPECT_EQ(scalar("select count(*) from ztag"), 2);
}

}  // namespace

}  // namespace storagetest
