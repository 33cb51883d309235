/*
 * Checks how the two legs of a transfer, tied by a shared txUidTrans, are reported when they
 * disagree and tied again when one lost its key, and how an account's amounts are worked out in
 * another currency. The tests change records of the prepared book, save, call legs and read the
 * same records back.
 */
#include <algorithm>

#include "RecordBookTest.h"

namespace {

using mbtest::RecordBook;
using storagetest::RecordBookTest;

class TransferRepairTest : public RecordBookTest {
  protected:
    // Sorted so that the expected lists do not depend on the order in which the problems are
    // found.
    std::vector<std::string> problems() {
        std::vector<std::string> uids;
        for (const auto& r : legs.moveInOutComeProblem()) uids.push_back(r->uid());
        std::sort(uids.begin(), uids.end());
        return uids;
    }
    // A failed ASSERT returns only from this helper: the test is marked failed but runs on.
    void save() { ASSERT_TRUE(context().save()); }
};

TEST_F(TransferRepairTest, ReportsLegsThatDisagreeAndAcceptsAmountsWithTheSameWholePart) {
    EXPECT_TRUE(problems().empty());
    rec("T3-in")->setAssetUid(RecordBook::EURO);  // the incoming leg on another account
    // Both amounts have the whole part 30, so the pair agrees. Rounding would give 30 and 31 and
    // report it.
    rec("T2-out")->setAmountSub(30.2);
    rec("T2-in")->setAmountSub(30.7);
    save();
    EXPECT_EQ(problems(), (std::vector<std::string>{"T3-in", "T3-out"}));
}

// T1-out still has its deleted partner under the same key and is not reported. A changed key is
// different: T3-in and T3-out no longer find each other, so both are listed.
TEST_F(TransferRepairTest, ALegWhosePartnerWasDeletedIsNoProblem) {
    rec("T1-in")->setIsDel(1);
    rec("T3-in")->setTxUidTrans("LOST");
    save();
    EXPECT_EQ(problems(), (std::vector<std::string>{"T3-in", "T3-out"}));
}

TEST_F(TransferRepairTest, LostPartnerIsReTiedUnderANewKeyAndSentToTheCloud) {
    // A consistent pair of the same day, accounts and amount must not be taken.
    book.add("T5-out", "3", RecordBook::BANK, 100, RecordBook::at(1, 31, 8), "", RecordBook::SAVE,
             "T5");
    book.add("T5-in", "4", RecordBook::SAVE, 100, RecordBook::at(1, 31, 8), "", RecordBook::BANK,
             "T5");
    // T1-out keeps the key "T1", so the repair has to find this leg by its other fields.
    rec("T1-in")->setTxUidTrans("LOST");
    // A deleted leg is no counterpart either.
    book.add("T6-in", "4", RecordBook::SAVE, 100, RecordBook::at(1, 31, 9), "", RecordBook::BANK,
             "T6")->setIsDel(1);
    save();
    EXPECT_EQ(problems(), (std::vector<std::string>{"T1-in", "T1-out"}));

    legs.fixMoveInOutComeData();
    EXPECT_TRUE(problems().empty());
    const std::string key = rec("T1-out")->txUidTrans();
    EXPECT_NE(key, "T1");
    EXPECT_EQ(rec("T1-in")->txUidTrans(), key);
    EXPECT_EQ(rec("T5-out")->txUidTrans(), "T5");
    EXPECT_EQ(rec("T5-in")->txUidTrans(), "T5");
    EXPECT_EQ(rec("T6-in")->txUidTrans(), "T6");
    // The repaired legs are marked as changed, while the T5 pair, which needed no repair, keeps an
    // unset isSynced.
    EXPECT_EQ(rec("T1-out")->isSynced(), 1);
    EXPECT_GT(rec("T1-in")->utime(), 0);
    EXPECT_EQ(rec("T5-out")->value("isSynced"), store::Value());
}

// The two repairs differ in how close the dates must be. The conversion leaves legs a minute apart
// alone and does not mark what it ties; the general repair afterwards accepts the same T1 legs.
TEST_F(TransferRepairTest, KeyConversionTiesOnlyTheSameSecond) {
    rec("T1-in")->setTxUidTrans("LOST");
    rec("T1-in")->setDate(RecordBook::at(1, 31, 23, 58));  // a minute apart
    rec("T3-in")->setTxUidTrans("ALONE");                     // the same second
    save();
    legs.fixMoveInOutComeData2192();
    EXPECT_EQ(rec("T1-in")->txUidTrans(), "LOST");
    EXPECT_EQ(rec("T3-in")->txUidTrans(), rec("T3-out")->txUidTrans());
    EXPECT_EQ(rec("T3-in")->value("isSynced"), store::Value());

    legs.fixMoveInOutComeData();
    EXPECT_EQ(rec("T1-in")->txUidTrans(), rec("T1-out")->txUidTrans());
}

TEST_F(TransferRepairTest, AccountCurrencyPreviewAndRewrite) {
    auto gbp = std::dynamic_pointer_cast<Currency>(context().insertObject("Currency", "USD_GBP"));
    gbp->setIso("GBP");
    gbp->setRate(2);
    // The preview divides by the rate: 100 in and 30 out leave 70, and 70 / 2 gives the 35
    // expected below.
    book.add("N1", "0", "A-NEW", 100, RecordBook::at(3, 1, 9), RecordBook::SALARY);
    book.add("N2", "1", "A-NEW", 30, RecordBook::at(3, 1, 10), RecordBook::FOOD);
    save();
    // Inserted after the records that name it, which refer to the account by uid only.
    auto fresh = std::dynamic_pointer_cast<Asset>(context().insertObject("Asset", "A-NEW"));
    EXPECT_DOUBLE_EQ(legs.getInOutComeAmountAccountByCurrnecy(*fresh, nullptr, *gbp), 35);

    // BANK's debit card keeps its records unless it is rewritten too.
    const double debitBefore = rec("R4")->amountAccount();
    ASSERT_TRUE(legs.updateInOutComeAmountAccountByCurrnecy(*asset(RecordBook::BANK), *gbp));
    EXPECT_DOUBLE_EQ(rec("R1")->amountAccount(), 500);
    EXPECT_EQ(rec("R1")->isSynced(), 1);
    EXPECT_DOUBLE_EQ(rec("R4")->amountAccount(), debitBefore);
    // In the bank's own preview the card's expense counts.
    const double preview =
        legs.getInOutComeAmountAccountByCurrnecy(*asset(RecordBook::BANK), nullptr, *gbp);
    EXPECT_DOUBLE_EQ(preview, (1000 - 100 - 50 - 30 + 25 - 20) / 2.0);
}

}  // namespace
