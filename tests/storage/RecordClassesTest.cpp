// The classes of the records table made from one another work on the stack
// of the one they were made from, not on the shared one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StorageFixture.h"
#include "foundation/DateHelper.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordKind.h"
#include "storage/RecordSums.h"
#include "storage/TransferLegs.h"

namespace storagetest {

namespace {

class RecordClassesTest : public StorageTest {
  protected:
    // A second book beside the shared one.
    std::filesystem::path otherPath = home.path() / "other.sqlite";
    StoreStack other{[this] { return otherPath; }};

    std::shared_ptr<InOutCome> put(InOutComeRepository& records, const std::string& uid,
                                   mb::RecordKind kind, double amount) {
        auto r = mb::entity::as<InOutCome>(
            records.newObjectForEntityForName(InOutCome::kEntityName, uid));
        r->setKind(kind);
        r->setAmount(amount);
        r->setDate(day);
        r->setIsDel(0);
        EXPECT_TRUE(records.updateInOutCome(r, false));
        return r;
    }

    // The records of the book carrying the fee key.
    static int withFeeKey(StoreStack& on, const std::string& key) {
        int n = 0;
        for (const auto& r : InOutComeRepository(on).inOutComeAll()) n += r->txUidFee() == key;
        return n;
    }

    fnd::Date day = DateHelper::makeDateByInt(2026, 3, 10);
};

TEST_F(RecordClassesTest, ASiblingReadsTheBookOfTheOneItWasMadeFrom) {
    InOutComeRepository onOther(other);
    put(onOther, "E1", mb::RecordKind::Expense, 42);

    EXPECT_DOUBLE_EQ(RecordSums(onOther).getAmountSum("amount", {}, {"1"}, day, day), 42);
    EXPECT_DOUBLE_EQ(RecordSums(other).getAmountSum("amount", {}, {"1"}, day, day), 42);
    EXPECT_DOUBLE_EQ(RecordSums().getAmountSum("amount", {}, {"1"}, day, day), 0);
}

TEST_F(RecordClassesTest, AFeeIsWrittenIntoTheBookOfItsTransfer) {
    InOutComeRepository onOther(other);
    auto leg = put(onOther, "T1", mb::RecordKind::TransferOut, 100);
    leg->setTxUidFee("FEE-KEY");
    ASSERT_TRUE(onOther.updateInOutCome(leg, false));

    ASSERT_TRUE(TransferLegs(onOther).updateFee(leg, 3, nullptr, nullptr, "", ""));
    EXPECT_EQ(withFeeKey(other, "FEE-KEY"), 2);  // the leg and its fee
    EXPECT_TRUE(InOutComeRepository().inOutComeAll().empty());
}

}  // namespace

}  // namespace storagetest
