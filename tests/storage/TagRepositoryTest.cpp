#include "StorageFixture.h"
#include "storage/Tag.h"
#include "storage/TagRepository.h"

using namespace storagetest;

namespace {

using TagRepositoryTest = StorageTest;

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
    exec("update ztag set zisdel = 1");
    context().refreshAll();
    repo.initTag();
    EXPECT_EQ(scalar("select count(*) from ztag"), 1);
}

}  // namespace
