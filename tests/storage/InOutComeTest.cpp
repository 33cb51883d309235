/*
 * Exercises what a record reports about its tag links and photos: which rows it picks up, in what
 * order, and which system states it derives from them. The fixture's helpers insert rows through
 * the context, and the tests read them back through the record. Deleted rows are mixed in, so
 * lists and counts have to leave them out.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "storage/InOutCome.h"
#include "storage/Photo.h"
#include "storage/StoreCodes.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"

namespace storagetest {

namespace {

class InOutComeTest : public StorageTest {
  protected:
    std::shared_ptr<InOutCome> record(const std::string& uid) {
        return mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, uid));
    }
    std::shared_ptr<Tag> tag(const std::string& uid, std::int64_t order) {
        auto t = mb::entity::as<Tag>(context().insertObject(Tag::kEntityName, uid));
        t->setOrderSeq(order);
        return t;
    }
    // Sets the object references and the uid copies alike; tagUids reads the copy, not the Tag.
    void link(const std::shared_ptr<InOutCome>& rec, const std::shared_ptr<Tag>& t, int isDel) {
        auto l = mb::entity::as<TxTag>(context().insertObject(TxTag::kEntityName));
        l->setTx(rec);
        l->setTag(t);
        l->setTagUid(t->uid());
        l->setTxUid(rec->uid());
        l->setIsDel(isDel);
    }
    static std::vector<std::string> tagUids(const std::vector<std::shared_ptr<TxTag>>& links) {
        std::vector<std::string> out;
        for (const auto& l : links) out.push_back(l->tagUid());
        return out;
    }
};

}  // namespace

TEST_F(InOutComeTest, TagListPutsSystemTagsFirstThenTagOrder) {
    auto rec = record("R");
    auto late = tag("late", 9), early = tag("early", 1), gone = tag("gone", 0);
    link(rec, late, 0);
    // The system tags get 5 and 7, between early (1) and late (9), so sorting by order alone would
    // put early first.
    link(rec, tag(std::string(mb::SystemTag::Prepayment), 5), 0);
    link(rec, early, 0);
    link(rec, gone, 1);
    link(rec, tag(std::string(mb::SystemTag::CardUsageException), 7), 0);
    ASSERT_TRUE(context().save());

    auto list = tagUids(rec->getTxTagList());
    ASSERT_EQ(list.size(), 4u);
    // The first two entries are the system tags, whose order between themselves is left open.
    EXPECT_EQ(std::vector<std::string>(list.begin() + 2, list.end()),
              (std::vector<std::string>{"early", "late"}));
    EXPECT_TRUE(rec->isPrepayment());
    EXPECT_TRUE(rec->isCardUsageException());
    EXPECT_EQ(rec->prepaymentTxTag()->tagUid(), mb::SystemTag::Prepayment);

    // Only deleted links: nothing, and neither system state.
    auto other = record("O");
    link(other, tag(std::string(mb::SystemTag::Prepayment) + "x", 1), 1);
    // The uid matches the system tag exactly here, so isDel = 1 is what must keep this link from
    // counting.
    auto deletedSystem = mb::entity::as<TxTag>(context().insertObject(TxTag::kEntityName));
    deletedSystem->setTx(other);
    deletedSystem->setTagUid(std::string(mb::SystemTag::Prepayment));
    deletedSystem->setIsDel(1);
    EXPECT_TRUE(other->getTxTagList().empty());
    EXPECT_FALSE(other->isPrepayment());
    EXPECT_FALSE(other->isCardUsageException());
    EXPECT_EQ(other->cardUsageExceptionTxTag(), nullptr);
}

TEST_F(InOutComeTest, PhotosOfARecord) {
    auto rec = record("R");
    auto photo = [&](const char* name, std::int64_t utime, std::optional<int> isDel,
                     const std::string& txUid) {
        auto p = mb::entity::as<Photo>(context().insertObject(Photo::kEntityName));
        p->setFileName(name);
        p->setUtime(utime);
        p->setIsDel(isDel);
        p->setTxUid(txUid);
    };
    // c (utime 1) precedes a and b, which tie at 2 and fall back to the file name. d and e have
    // utime 0 and would lead the list if the deleted mark or the other record's uid were ignored.
    photo("b.jpg", 2, std::nullopt, "R");
    photo("a.jpg", 2, 0, "R");
    photo("c.jpg", 1, std::nullopt, "R");
    photo("d.jpg", 0, 1, "R");
    photo("e.jpg", 0, 0, "other");
    ASSERT_TRUE(context().save());

    std::vector<std::string> names;
    for (const auto& p : rec->listPhoto()) names.push_back(p->fileName());
    EXPECT_EQ(names, (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(rec->countPhoto(), 3);  // null isDel counts, 1 does not
    EXPECT_EQ(record("")->countPhoto(), 0);
    EXPECT_EQ(InOutCome::getContext(), &context());
}

}  // namespace storagetest
