/*
 * Checks how a record's kind is classified and how it is stored. The first test holds a table of
 * codes against the kind's own answers and needs no database. The second saves one record per kind
 * through the context, reads the column back as raw text, then fetches by kind and asks the
 * returned objects for theirs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StorageFixture.h"
#include "storage/InOutCome.h"
#include "storage/RecordKind.h"

namespace storagetest {
using mb::RecordKind;

namespace {

// The kinds as the store keeps them, and how each counts.
TEST(RecordKind, EachKindAnswersItsQuestions) {
    // One expected answer per question, so a kind that gains or loses a trait shows up as a single
    // wrong cell. Money coming in (0, 4, 7) adds to the account and money going out (1, 3, 8)
    // takes from it.
    struct Row {
        RecordKind kind;
        const char* text;
        bool incomeOrExpense, transfer, balanceDifference, addsToAccount, takesFromAccount;
    };
    const Row rows[] = {
        {RecordKind::Income, "0", true, false, false, true, false},
        {RecordKind::Expense, "1", true, false, false, false, true},
        {RecordKind::TransferOut, "3", false, true, false, false, true},
        {RecordKind::TransferIn, "4", false, true, false, true, false},
        {RecordKind::BalanceIncrease, "7", false, false, true, true, false},
        {RecordKind::BalanceDecrease, "8", false, false, true, false, true},
        // Codes that name no kind answer no to everything.
        {RecordKind::fromCode(5), "5", false, false, false, false, false},
        {RecordKind::TransferChoice, "2", false, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(r.kind.text(), r.text);
        EXPECT_EQ(RecordKind::of(r.text), r.kind);
        EXPECT_EQ(r.kind.isIncomeOrExpense(), r.incomeOrExpense);
        EXPECT_EQ(r.kind.isTransfer(), r.transfer);
        EXPECT_EQ(r.kind.isBalanceDifference(), r.balanceDifference);
        EXPECT_EQ(r.kind.addsToAccount(), r.addsToAccount);
        EXPECT_EQ(r.kind.takesFromAccount(), r.takesFromAccount);
    }
    EXPECT_EQ(RecordKind::TransferOut.otherLeg(), RecordKind::TransferIn);
    EXPECT_EQ(RecordKind::TransferIn.otherLeg(), RecordKind::TransferOut);
    // Expense has no counterpart, so it comes back unchanged.
    EXPECT_EQ(RecordKind::Expense.otherLeg(), RecordKind::Expense);
    EXPECT_TRUE(RecordKind::TransferChoice.isTransferChoice());
    // The text is read as an integer, as the classification reads it.
    EXPECT_EQ(RecordKind::of(" 3"), RecordKind::TransferOut);
}

// A fetch by kind and the kind an object reports agree on stored records.
TEST_F(StorageTest, FetchesByKindMatchTheStoredText) {
    for (RecordKind k :
         {RecordKind::Income, RecordKind::Expense, RecordKind::TransferOut, RecordKind::TransferIn,
          RecordKind::BalanceIncrease, RecordKind::BalanceDecrease}) {
        // The uid is R plus the code, so TransferOut becomes R3 and TransferIn R4, the two uids
        // expected from the fetch by kind.
        auto r = mb::entity::as<InOutCome>(
            context().insertObject(InOutCome::kEntityName, "R" + k.text()));
        r->setKind(k);
    }
    ASSERT_TRUE(context().save());
    // The query reads the table itself and so sees only what the save wrote, one text per kind.
    EXPECT_EQ(texts("SELECT ZDO_TYPE FROM ZINOUTCOME ORDER BY ZDO_TYPE"),
              (std::vector<std::string>{"0", "1", "3", "4", "7", "8"}));

    store::FetchRequest request(InOutCome::kEntityName,
                                mb::kindIn({RecordKind::TransferOut, RecordKind::TransferIn}));
    // Sorting by uid fixes the order, which the comparison with R3, R4 depends on.
    request.sortDescriptors = {{"uid", true}};
    auto transfers = context().fetch(request);
    ASSERT_TRUE(transfers);
    std::vector<std::string> uids;
    for (const auto& r : mb::entity::as<InOutCome>(*transfers)) {
        EXPECT_TRUE(r->kind().isTransfer()) << r->uid();
        uids.push_back(r->uid());
    }
    EXPECT_EQ(uids, (std::vector<std::string>{"R3", "R4"}));
}

}  // namespace

}  // namespace storagetest
