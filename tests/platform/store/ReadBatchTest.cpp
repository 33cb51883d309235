// A read batch holds one read transaction on the context's connection: its
// fetches see one state of the file, a save of the context inside it still
// writes (and the batch reads on after it), and a transaction it did not
// begin is left to its owner.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TestModel.h"
#include "platform/store/ReadBatch.h"

namespace storetest {
using store::Value;

namespace {

class ReadBatchTest : public OpenStoreTest {
  protected:
    void SetUp() override {
        ctx.insertObject("Record", "R1")->setValue("amount", Value(10.0));
        ASSERT_TRUE(ctx.save());
        // Another program's write: refused at once while the file is held.
        sqlite3_busy_timeout(other.handle(), 0);
    }

    std::size_t records() {
        auto n = ctx.count(store::FetchRequest("Record"));
        EXPECT_TRUE(n) << n.error().message;
        return n ? *n : 0;
    }

    bool otherWrites(const std::string& uid) {
        return static_cast<bool>(other.exec(
            "INSERT INTO ZRECORD (Z_ENT, Z_OPT, ZUID) SELECT Z_ENT, 1, '" + uid +
            "' FROM ZRECORD LIMIT 1"));
    }
};

TEST_F(ReadBatchTest, ItsFetchesSeeOneStateOfTheFile) {
    {
        const store::ReadBatch reads(ctx);
        EXPECT_EQ(records(), 1u);
        EXPECT_FALSE(otherWrites("O1")) << "no commit lands between the batch's reads";
        EXPECT_EQ(records(), 1u);
        EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM ZRECORD"), 1) << "others still read";
    }
    EXPECT_TRUE(otherWrites("O2"));
    EXPECT_EQ(records(), 2u);
    // Without a batch each fetch reads on its own, and a write comes between.
    EXPECT_TRUE(otherWrites("O3"));
    EXPECT_EQ(records(), 3u);
}

TEST_F(ReadBatchTest, ASaveInsideWritesAndTheBatchReadsOnAfterIt) {
    {
        const store::ReadBatch reads(ctx);
        EXPECT_EQ(records(), 1u);
        ctx.insertObject("Record", "N1")->setValue("amount", Value(2.0));
        ASSERT_TRUE(ctx.save());
        EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM ZRECORD"), 2) << "committed";
        EXPECT_EQ(records(), 2u);
        EXPECT_FALSE(otherWrites("O1")) << "the batch holds the file again";
        // A save with nothing to write is no write.
        ASSERT_TRUE(ctx.save());
        EXPECT_FALSE(otherWrites("O2"));
    }
    EXPECT_TRUE(otherWrites("O3"));
    EXPECT_EQ(records(), 3u);
}

TEST_F(ReadBatchTest, AHeldTransactionInsideCommitsAndTheBatchReadsOn) {
    const store::ReadBatch reads(ctx);
    EXPECT_EQ(records(), 1u);
    ASSERT_TRUE(ctx.beginTransaction());
    ctx.insertObject("Record", "N1")->setValue("amount", Value(2.0));
    ASSERT_TRUE(ctx.saveInTransaction());
    EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM ZRECORD"), 1) << "not committed yet";
    ASSERT_TRUE(ctx.commitTransaction());
    EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM ZRECORD"), 2);
    EXPECT_EQ(records(), 2u);
    EXPECT_FALSE(otherWrites("O1"));

    ASSERT_TRUE(ctx.beginTransaction());
    ctx.insertObject("Record", "N2");
    ASSERT_TRUE(ctx.saveInTransaction());
    ctx.rollbackTransaction();
    EXPECT_EQ(records(), 2u);
    EXPECT_FALSE(otherWrites("O2")) << "after a rollback as well";
}

TEST_F(ReadBatchTest, NestedBatchesHoldTheFileUntilTheOuterEnds) {
    {
        const store::ReadBatch outer(ctx);
        { const store::ReadBatch inner(ctx); }
        EXPECT_EQ(records(), 1u);
        EXPECT_FALSE(otherWrites("O1"));
    }
    EXPECT_TRUE(otherWrites("O2"));
}

TEST_F(ReadBatchTest, ABatchInsideAHeldTransactionLeavesItToItsOwner) {
    ASSERT_TRUE(ctx.beginTransaction());
    ctx.insertObject("Record", "N1");
    ASSERT_TRUE(ctx.saveInTransaction());
    { const store::ReadBatch reads(ctx); EXPECT_EQ(records(), 2u); }
    EXPECT_TRUE(ctx.inTransaction());
    EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM ZRECORD"), 1);
    ASSERT_TRUE(ctx.commitTransaction());
    EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM ZRECORD"), 2);
    EXPECT_TRUE(otherWrites("O1")) << "no read is left open after the commit";
}

}  // namespace
}  // namespace storetest
