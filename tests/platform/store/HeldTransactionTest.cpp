// A transaction held over many saves: its saves reach the file only at its
// commit, and its rollback leaves file and context as they were before it.

#include <gtest/gtest.h>

#include "TestModel.h"
#include "support/ErrorLogCheck.h"
#include "support/TempHome.h"

namespace storetest {
using store::Predicate;
using store::Value;

namespace {

class HeldTransactionTest : public OpenStoreTest {
  protected:
    void SetUp() override {
        auto r = ctx.insertObject("Record", "R1");
        r->setValue("amount", Value(10.0));
        ASSERT_TRUE(ctx.save());
    }

    // Adds records in batches of two, each batch saved inside the held
    // transaction, and changes R1.
    void writeBatches(int batches) {
        for (int b = 0; b < batches; ++b) {
            for (int i = 0; i < 2; ++i)
                ctx.insertObject("Record", "N" + std::to_string(b) + std::to_string(i))
                    ->setValue("amount", Value(1.0));
            ASSERT_TRUE(ctx.saveInTransaction());
        }
        fetchOne("R1")->setValue("amount", Value(99.0));
        ASSERT_TRUE(ctx.saveInTransaction());
    }

    store::ObjectPtr fetchOne(const std::string& uid) {
        auto rows = ctx.fetch(store::FetchRequest("Record", Predicate::equal("uid", uid)));
        return rows && !rows->empty() ? rows->front() : nullptr;
    }

    std::int64_t recordsInFile() { return scalar(other, "SELECT COUNT(*) FROM ZRECORD"); }
};

TEST_F(HeldTransactionTest, ItsSavesReachTheFileAtTheCommitOnly) {
    ASSERT_TRUE(ctx.beginTransaction());
    writeBatches(3);
    EXPECT_TRUE(ctx.inTransaction());
    EXPECT_EQ(recordsInFile(), 1);
    ASSERT_TRUE(ctx.commitTransaction());
    EXPECT_FALSE(ctx.inTransaction());
    EXPECT_EQ(recordsInFile(), 7);
    EXPECT_EQ(scalar(other, "SELECT ZAMOUNT FROM ZRECORD WHERE ZUID = 'R1'"), 99);
    EXPECT_EQ(fetchUids(ctx, "Record", Predicate::equal("amount", 1.0)).size(), 6u);
}

TEST_F(HeldTransactionTest, ItsRollbackLeavesFileAndContextAsBefore) {
    ASSERT_TRUE(ctx.beginTransaction());
    writeBatches(3);
    auto added = fetchOne("N00");
    auto changed = fetchOne("R1");
    ASSERT_TRUE(added && changed);
    ctx.insertObject("Record", "P1");  // pending, never saved
    ctx.rollbackTransaction();
    EXPECT_FALSE(ctx.inTransaction());
    EXPECT_FALSE(ctx.hasChanges());
    EXPECT_EQ(recordsInFile(), 1);
    EXPECT_EQ(added->context(), nullptr);
    EXPECT_EQ(fetchOne("N00"), nullptr);
    EXPECT_EQ(fetchOne("P1"), nullptr);
    EXPECT_DOUBLE_EQ(changed->doubleValue("amount"), 10.0);
    // The book goes on as before: the next save writes and commits.
    ctx.insertObject("Record", "A1")->setValue("amount", Value(2.0));
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(recordsInFile(), 2);
    EXPECT_EQ(fetchUids(ctx, "Record", Predicate::equal("amount", 2.0)),
              std::vector<std::string>{"A1"});
}

TEST_F(HeldTransactionTest, ADeleteInsideIsRefusedAndTakesBackTheWhole) {
    ASSERT_TRUE(ctx.beginTransaction());
    writeBatches(2);
    ctx.deleteObject(fetchOne("R1"));
    {
        mbtest::ExpectedErrorLog refused("store", "cannot be deleted");
        EXPECT_FALSE(ctx.saveInTransaction());
    }
    EXPECT_FALSE(ctx.inTransaction());
    EXPECT_FALSE(ctx.commitTransaction());
    ctx.rollback();
    EXPECT_EQ(recordsInFile(), 1);
    EXPECT_EQ(fetchOne("N00"), nullptr);
    auto r1 = fetchOne("R1");
    ASSERT_TRUE(r1);
    EXPECT_DOUBLE_EQ(r1->doubleValue("amount"), 10.0);
}

// Another part of the program cannot slip its change into the held
// transaction (a rollback would take it back after its save was told done).
TEST_F(HeldTransactionTest, AnotherSaveIsRefusedWhileItIsHeld) {
    ASSERT_TRUE(ctx.beginTransaction());
    writeBatches(1);
    ctx.insertObject("Record", "X1");
    EXPECT_FALSE(ctx.save());
    EXPECT_TRUE(ctx.inTransaction());
    ctx.rollback();
    ASSERT_TRUE(ctx.commitTransaction());
    EXPECT_EQ(recordsInFile(), 3);
    EXPECT_EQ(fetchOne("X1"), nullptr);
    EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM ZRECORD WHERE ZUID = 'X1'"), 0);
}

TEST_F(HeldTransactionTest, OnlyOneIsHeldAtATime) {
    ASSERT_TRUE(ctx.beginTransaction());
    EXPECT_FALSE(ctx.beginTransaction());
    EXPECT_TRUE(ctx.inTransaction());
    ctx.rollbackTransaction();
    EXPECT_FALSE(ctx.commitTransaction());
}

}  // namespace
}  // namespace storetest
