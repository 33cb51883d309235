// A draft becomes its rows in one transaction: all of them, or none and the
// book byte for byte as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RecordBookTest.h"
#include "platform/foundation/FileUtil.h"
#include "storage/TransferLegs.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/RecordWriter.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"
#include "storage/TagRepository.h"
#include "storage/TransferLegs.h"
#include "support/ErrorLogCheck.h"
#include "support/FaultyVfs.h"

namespace storagetest {

namespace {

using mbtest::RecordBook;

constexpr const char* kPrepaid = "system_prepayment";
constexpr const char* kNotCounted = "system_card_usage_exception";

// Made before the stack and gone after it, so that every connection of the
// stack writes through it.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};

class RecordWriterTest : public WithFaultyVfs, public RecordBookTest {
  protected:
    // The tags are stored before the observer is added, so whatever initTag announces does not
    // count. Tests that count changes over several writes set storeChanges back to 0 themselves.
    RecordWriterTest() {
        TagRepository(stack).initTag();
        token = fnd::NotificationCenter::defaultCenter().addObserver(
            StoreChange::kNotification, [this](const fnd::Notification&) { ++storeChanges; });
    }
    // The observer's callback captures this, and the default center outlives a single test.
    // Without the removal, a later notification would increase a counter in a destroyed fixture.
    ~RecordWriterTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(token); }

    // 20 USD from the cash account into the euro account, with a fee of 2
    // USD and two tags: a new transfer, or the stored transfer T3 changed.
    RecordDraft transfer(bool changeStored) {
        RecordDraft d;
        d.kind = mb::RecordKind::TransferOut;
        d.amountSub = 20;
        d.amount = 20;
        d.assetUid = RecordBook::CASH;
        d.toAssetUid = RecordBook::EURO;
        d.date = day(3, 2);
        // The blanks and the line break are part of the test: the stored rows are expected to read
        // "Exchange" and the memo "for the trip", so the writer has to trim both texts.
        d.content = "  Exchange \n";
        d.memo = " for the trip ";
        d.tagUids = {kPrepaid, kNotCounted};
        d.fee = RecordDraft::Fee{2, nullptr};
        // Naming both stored legs turns the draft into a change in place. The written legs must
        // then keep the uids T3-out and T3-in instead of getting new ones.
        if (changeStored) {
            d.record = rec("T3-out");
            d.otherLeg = rec("T3-in");
        }
        return d;
    }

    // Reads the main database file whole, so a comparison also notices changed pages that no query
    // would show. A file that cannot be read gives an empty string.
    std::string fileBytes() {
        return fnd::FileUtil::readAll(storePath).value_or("");
    }

    // The rows of a transfer (its legs and fee record) as text.
    std::vector<std::string> rowsOf(const InOutCome& out) {
        // The legs are found by their shared pair key and the fee by its fee key; sorting by type
        // puts the fee (1) before the outgoing leg (3) and the incoming leg (4). Each row reads
        // type, account, other account, three amounts, content, deleted flag and number of
        // undeleted tags. %g prints six significant digits, so 13.33 proves a rounded amount: an
        // unrounded 20 / 1.5 would read 13.3333.
        store::Statement st = stack.myDB().prepare(
            "SELECT ZDO_TYPE || ' ' || ZASSETUID || ' ' || IFNULL(ZTOASSETUID, '-') || ' ' || "
            "printf('%g/%g/%g', ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT) || ' ' || "
            "IFNULL(ZCONTENT, '') || ' ' || IFNULL(ZISDEL, 0) || ' ' || (SELECT COUNT(*) FROM "
            "ZTXTAG t WHERE t.ZTXUID = r.ZUID AND IFNULL(t.ZISDEL, 0) = 0) FROM ZINOUTCOME r "
            "WHERE ZTXUIDTRANS = ?1 OR ZTXUIDFEE = ?2 ORDER BY ZDO_TYPE");
        st.bindText(1, out.txUidTrans());
        st.bindText(2, out.txUidFee());
        std::vector<std::string> out_;
        while (st.next()) out_.push_back(st.columnText(0));
        // The loop ends in the same way after the last row and after an error, so the status is
        // checked afterwards; otherwise a broken query would look like a transfer with fewer rows.
        EXPECT_TRUE(st.ok()) << st.error().message;
        return out_;
    }

    fnd::ObserverToken token;
    int storeChanges = 0;
};

TEST_F(RecordWriterTest, ATransferWithAFeeAndTagsIsWrittenInOneTransaction) {
    for (bool changeStored : {false, true}) {
        SCOPED_TRACE(changeStored ? "the stored transfer changed" : "a new transfer");
        storeChanges = 0;
        // Healing also starts the transaction count afresh, which the second round needs: it
        // expects 1 again although the first round has already committed.
        vfs.heal();
        auto written = RecordWriter(stack).write(transfer(changeStored));
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(vfs.transactions(), 1);
        EXPECT_EQ(storeChanges, 1);
        EXPECT_FALSE(context().hasChanges());

        const auto& out = *written->record;
        ASSERT_TRUE(written->otherLeg);
        const auto& in = *written->otherLeg;
        EXPECT_EQ(in.txUidTrans(), out.txUidTrans());
        // Two legs that both lack a key would pass the equality check above, so the key itself
        // must not be empty.
        EXPECT_FALSE(out.txUidTrans().empty());
        if (changeStored) {
            EXPECT_EQ(out.uid(), "T3-out");
            EXPECT_EQ(in.uid(), "T3-in");
        }
        // The fee is a record of its own, tied to the outgoing leg by the fee key and not by the
        // pair key. Its memo names the source and the target account.
        auto fee = TransferLegs(stack).feeWithInOutCome(out);
        ASSERT_TRUE(fee);
        EXPECT_EQ(fee->txUidFee(), out.txUidFee());
        EXPECT_EQ(fee->memo(), "Wallet → Euro");

        // Three amounts: the euro leg holds 20 USD in euros at 1.5.
        EXPECT_EQ(rowsOf(out), (std::vector<std::string>{
                                   "1 A-CASH - 2/2/2 " + fee->Content() + " 0 0",
                                   "3 A-CASH A-EURO 20/20/20 Exchange 0 2",
                                   "4 A-EURO A-CASH 20/20/13.33 Exchange 0 0"}));
        EXPECT_EQ(out.memo(), "for the trip");
    }
}

// Each write of the save fails in turn; each time nothing is written (the
// file is the same byte for byte), the context holds what it held, no
// change is announced, and the same draft then writes.
TEST_F(RecordWriterTest, AWriteFaultAnywhereLeavesTheBookByteForByteAsItWas) {
    // Both objects live for the whole test, because each round except the successful one at the
    // end of a pass provokes a failed save.
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    for (bool changeStored : {false, true}) {
        SCOPED_TRACE(changeStored ? "the stored transfer changed" : "a new transfer");
        // Taken anew for each pass: the first pass ends with a successful write, so the second one
        // starts from a different file.
        const std::string stored = fileBytes();
        // This object is held across the failures on purpose. In the second pass the draft moves
        // T3-out to the cash account with an amount of 20, and a failed save has to put the old
        // values back into this same object, not just into the file.
        const auto t3 = rec("T3-out");
        const double t3Amount = t3->amount();
        long n = 1;
        // The loop has no upper bound. It moves the fault one write further each round and stops
        // when the save finishes before reaching it: a save of 12 writes would fail in rounds 1 to
        // 12 and succeed in round 13.
        for (;; ++n) {
            SCOPED_TRACE("write " + std::to_string(n) + " fails");
            storeChanges = 0;
            vfs.failWrite(n);
            auto written = RecordWriter(stack).write(transfer(changeStored));
            // Whether the fault fired is noted before healing. Healing comes before the checks, so
            // that an armed fault cannot hit the store while they query it.
            const bool hit = vfs.failures() > 0;
            vfs.heal();
            if (!hit) {
                // This round uses the same stack as the failed ones, so its success also shows
                // that the failures left no open transaction or half-made change in the way.
                EXPECT_TRUE(written);
                break;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(storeChanges, 0);
            EXPECT_FALSE(context().hasChanges());
            EXPECT_EQ(t3->assetUid(), RecordBook::BANK);
            EXPECT_DOUBLE_EQ(t3->amount(), t3Amount);
            // An ASSERT, because once the file differs from the snapshot the remaining rounds
            // would be compared with a book that is already changed.
            ASSERT_EQ(fileBytes(), stored);
            EXPECT_EQ(texts("PRAGMA integrity_check").at(0), "ok");
        }
        // n ends one above the number of writes that were made to fail. A fault that never fired
        // would end the loop at n = 1 with nothing tested, and this check catches that.
        EXPECT_GT(n, 3) << "the save writes the journal, the pages and the header";
    }
}

// Records turned into transfers in bulk (an expense, and a transfer with a
// fee taken to other accounts) are one commit; a write failing anywhere in
// it leaves the book byte for byte as it was.
TEST_F(RecordWriterTest, RecordsTurnedIntoTransfersAreOneCommitOrNothing) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateTransferInOutComeArray failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    vfs.heal();
    // Gives T3 a fee before the snapshot is taken, so the bulk change has a fee record to carry
    // along and the file compared below already contains it.
    ASSERT_TRUE(RecordWriter(stack).write(transfer(true)));
    const std::string feeKey = rec("T3-out")->txUidFee();
    ASSERT_FALSE(feeKey.empty());
    const std::string stored = fileBytes();
    InOutComeRepository records(stack);
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        storeChanges = 0;
        vfs.failWrite(n);
        const bool done = records.updateTransferInOutComeArray(
            {rec("R2"), rec("T3-out")}, asset(RecordBook::SAVE), asset(RecordBook::BANK));
        const bool hit = vfs.failures() > 0;
        // Read before heal(), which resets the count. The expected value of 1 shows that both
        // records share one commit instead of taking one each.
        const long commits = vfs.transactions();
        vfs.heal();
        if (!hit) {
            EXPECT_TRUE(done);
            EXPECT_EQ(commits, 1);
            EXPECT_EQ(storeChanges, 1);
            break;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(storeChanges, 0);
        EXPECT_FALSE(context().hasChanges());
        // R2 starts as an expense, type 1. After a failed save the record must show that type
        // again and not the 3 of an outgoing leg.
        EXPECT_EQ(rec("R2")->Do_Type(), "1");
        ASSERT_EQ(fileBytes(), stored);
        EXPECT_EQ(texts("PRAGMA integrity_check").at(0), "ok");
    }
    EXPECT_GT(n, 3) << "the save writes the journal, the pages and the header";
    auto r2 = rec("R2");
    // rowsOf finds the legs by this key, so it has to be there before the rows can be compared.
    // The expected rows have two blanks in a row where R2's empty content stands, and no fee row.
    ASSERT_FALSE(r2->txUidTrans().empty());
    EXPECT_EQ(rowsOf(*r2), (std::vector<std::string>{"3 A-SAVE A-BANK 40/40/40  0 0",
                                                     "4 A-BANK A-SAVE 40/40/40  0 0"}));
    // The fee keeps its link and follows the transfer to its new source.
    auto t3 = rec("T3-out");
    EXPECT_EQ(t3->txUidFee(), feeKey);
    // Both legs carry the fee key, so the incoming leg must keep it too when the transfer moves to
    // other accounts.
    EXPECT_EQ(rec("T3-in")->txUidFee(), feeKey);
    auto fee = TransferLegs(stack).feeWithInOutCome(*t3);
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->assetUid(), RecordBook::SAVE);
}

TEST_F(RecordWriterTest, DraftsWrittenTogetherAreAllWrittenOrNone) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    // Here the fault comes from SQL and not from a file write. RAISE(ABORT) undoes just the
    // failing statement and leaves the transaction open, so the rows of the other draft vanish
    // only if the save itself rolls back.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON ZINOUTCOME WHEN NEW.ZCONTENT = 'refused' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the store'); END");
    RecordDraft expense;
    expense.kind = mb::RecordKind::Expense;
    expense.amountSub = expense.amount = 4;
    expense.assetUid = RecordBook::CASH;
    expense.categoryUid = RecordBook::FOOD;
    expense.date = day(3, 2);
    expense.content = "Bread";
    RecordDraft refused = transfer(false);
    refused.content = "refused";
    const auto count = scalar("SELECT COUNT(*) FROM ZINOUTCOME");

    // The valid expense stands before the refused transfer, so the test would notice a writer that
    // keeps the good drafts and drops the bad one.
    auto written = RecordWriter(stack).write(std::vector<RecordDraft>{expense, refused});
    EXPECT_FALSE(written);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), count);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZTXTAG"), 0);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(storeChanges, 0);

    // The trigger stays in place but no longer matches, so the same two drafts can now be written
    // through the same context that saw the refusal.
    refused.content = "Change";
    written = RecordWriter(stack).write(std::vector<RecordDraft>{expense, refused});
    ASSERT_TRUE(written);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), count + 4);
    EXPECT_EQ(storeChanges, 1);
}

// Drafts written in batches become the same rows as drafts written at once,
// reach the file only at the commit, and leave nothing behind when the write
// is cancelled.
TEST_F(RecordWriterTest, DraftsWrittenInBatchesAreTheSameRowsAndCommitOrVanishTogether) {
    RecordDraft expense;
    expense.kind = mb::RecordKind::Expense;
    expense.amountSub = expense.amount = 4;
    expense.assetUid = RecordBook::CASH;
    expense.categoryUid = RecordBook::FOOD;
    expense.date = day(3, 2);
    expense.content = "Bread";
    const auto count = scalar("SELECT COUNT(*) FROM ZINOUTCOME");
    {
        // The block ends the lifetime of the cancelled batches before the checks, so these look at
        // the store after both the cancel and the destructor.
        auto batches = RecordWriter::Batches::begin(stack);
        ASSERT_TRUE(batches) << batches.error().message;
        ASSERT_TRUE((*batches)->write({expense}));
        ASSERT_TRUE((*batches)->write({transfer(false)}));
        (*batches)->cancel();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), count);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZTXTAG"), 0);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(context().inTransaction());
    EXPECT_EQ(storeChanges, 0);

    // A second begin on the same stack also proves that the cancelled one gave its transaction
    // back.
    auto batches = RecordWriter::Batches::begin(stack);
    ASSERT_TRUE(batches) << batches.error().message;
    ASSERT_TRUE((*batches)->write({expense}));
    ASSERT_TRUE((*batches)->write({transfer(false)}));
    EXPECT_EQ(storeChanges, 0);
    // The commit reports drafts, not rows: 2 here, although the two drafts become four rows.
    auto written = (*batches)->commit();
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(*written, 2u);
    EXPECT_EQ(storeChanges, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME"), count + 4);  // the expense, two legs, the fee
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZCONTENT = 'Bread'"), 1);
    std::string uid;
    {
        // The row is looked up by query, since this test gets no record objects from the batches.
        // The highest Z_PK picks the newest outgoing leg, and the inner block finishes the
        // statement before the next write begins.
        store::Statement out = stack.myDB().prepare(
            "SELECT ZUID FROM ZINOUTCOME WHERE ZDO_TYPE = '3' AND ZCONTENT = 'Exchange' "
            "ORDER BY Z_PK DESC LIMIT 1");
        ASSERT_TRUE(out.next()) << out.error().message;
        uid = out.columnText(0);
    }
    const auto inBatches = rec(uid);
    auto atOnce = RecordWriter(stack).write(transfer(false));
    ASSERT_TRUE(atOnce) << atOnce.error().message;
    ASSERT_TRUE(inBatches);
    // The texts contain neither uids nor keys, so two separate transfers compare equal when their
    // accounts, amounts, content, flags and tag counts agree.
    EXPECT_EQ(rowsOf(*inBatches), rowsOf(*atOnce->record));
}


// A daily expense due from 28 February and a transfer due today: the records
// the rules bring due and the rules' advance are one transaction, written by
// the writer; any failed write leaves the book as it was, and the run can
// be made again.
class RecurringThroughTheWriterTest : public RecordWriterTest {
  protected:
    RecurringThroughTheWriterTest() {
        rule("R-BUS", 5, 1, RecordBook::FOOD, day(2, 28));
        rule("R-SAVE", 6, 3, "", day(3, 2));
        // The rules are saved here so that they are in the file before a test takes its snapshot.
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(context().save());
    }
    void rule(const std::string& uid, int code, int doType, const std::string& category,
              fnd::Date from) {
        auto r = mb::entity::as<RepeatTransaction>(
            context().insertObject(RepeatTransaction::kEntityName, uid));
        r->setRepeatType(code);
        r->setDoType(doType);
        r->setAssetUid(RecordBook::CASH);
        r->setToAssetUid(RecordBook::EURO);
        r->setCategoryUid(category);
        r->setAmountSub(4);
        // The rules have a payee and no content of their own; the records are expected to carry
        // it, trimmed, as their content "Bus".
        r->setPayee(" Bus ");
        r->setIsDel(0);
        r->setNextDate(DateHelper::timeIntervalMillisecond(DateHelper::addHour(from, 9)));
    }
    std::vector<std::string> ruleRecords() {
        // A record's uid is made of the rule's uid, the day and the record type. ZCARDDIVIDEMONTH
        // holds the rule's repeat code here, 5 or 6, and the last column is 1 when the row has a
        // pair key. The pattern 'R-%' keeps out the book's own records, such as R2.
        return texts("SELECT ZUID || ' ' || ZDO_TYPE || ' ' || ZASSETUID || ' ' || "
                     "IFNULL(ZCONTENT, '-') || ' ' || ZCARDDIVIDEMONTH || ' ' || "
                     "(ZTXUIDTRANS IS NOT NULL) FROM ZINOUTCOME WHERE ZUID LIKE 'R-%' "
                     "ORDER BY ZUID");
    }
};

TEST_F(RecurringThroughTheWriterTest, TheRecordsARunBringsDueAreOneTransactionOrNothing) {
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    RepeatTransactionRepository rules(stack);
    const std::string stored = fileBytes();
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        storeChanges = 0;
        vfs.failWrite(n);
        const int count = rules.repeatDataInput(
            rules.listInputWillRepeat(rules.toDayIntRepeatDp_new_2_11_12()),
            rules.toDayIntRepeatDp_new_2_11_12());
        const bool hit = vfs.failures() > 0;
        const long transactions = vfs.transactions();
        vfs.heal();
        if (!hit) {
            // The daily rule gives 28 and 29 February and 1 and 2 March, which is 4 because 2024
            // is a leap year. The transfer adds 1, since its two legs count once.
            EXPECT_EQ(count, 5);
            EXPECT_EQ(transactions, 1);
            break;
        }
        EXPECT_EQ(count, 0);
        EXPECT_EQ(storeChanges, 0);
        EXPECT_FALSE(context().hasChanges());
        // The file also holds the rules' next dates, so equal bytes mean that no rule moved on
        // without its records.
        ASSERT_EQ(fileBytes(), stored);
    }
    EXPECT_GT(n, 3);
    EXPECT_EQ(storeChanges, 1);
    EXPECT_EQ(ruleRecords(), (std::vector<std::string>{
                                 "R-BUS_2024-02-28_1 1 A-CASH Bus 5 0",
                                 "R-BUS_2024-02-29_1 1 A-CASH Bus 5 0",
                                 "R-BUS_2024-03-01_1 1 A-CASH Bus 5 0",
                                 "R-BUS_2024-03-02_1 1 A-CASH Bus 5 0",
                                 "R-SAVE_2024-03-02_3 3 A-CASH Bus 6 1",
                                 "R-SAVE_2024-03-02_4 4 A-EURO Bus 6 1"}));
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZTXUIDTRANS) FROM ZINOUTCOME WHERE ZUID LIKE 'R-SAVE%'"),
              1);
    // The stored milliseconds are divided by 1000 for strftime, and 'localtime' matches the local
    // days the rules were made with. One day after 2 March is 3 March; one week after it is 9
    // March.
    EXPECT_EQ(texts("SELECT ZUID || ' ' || strftime('%Y-%m-%d', ZNEXTDATE / 1000, 'unixepoch', "
                    "'localtime') FROM ZREPEATTRANSACTION ORDER BY ZUID"),
              (std::vector<std::string>{"R-BUS 2024-03-03", "R-SAVE 2024-03-09"}));
    EXPECT_EQ(rules.repeatDataInputAll(), 0) << "nothing is due twice";
}

// A rule brought back to an earlier day (another device's older copy)
// writes over the records of the days it already wrote, deleted ones too,
// keeping their tags, the transfer's pair and its fee.
TEST_F(RecurringThroughTheWriterTest, ARunOverStoredDaysKeepsTheirTagsPairAndFee) {
    RepeatTransactionRepository rules(stack);
    ASSERT_EQ(rules.repeatDataInputAll(), 5);
    auto out = rec("R-SAVE_2024-03-02_3");
    ASSERT_TRUE(out);
    const std::string pair = out->txUidTrans();
    ASSERT_TRUE(TagRepository(stack).addTxTag(kPrepaid, out));
    // The key is set on the leg first, and then the fee record of 1 is made for it. The last query
    // of the test looks for exactly this row.
    out->setTxUidFee("FEE-1");
    ASSERT_TRUE(TransferLegs(stack).updateFee(out, 1, nullptr, nullptr, RecordBook::CASH,
                                                     RecordBook::EURO));
    auto bus = rec("R-BUS_2024-03-02_1");
    bus->setIsDel(mb::IsDel::Deleted);
    for (const auto& r : rules.getListAll())
        r->setNextDate(DateHelper::timeIntervalMillisecond(DateHelper::addHour(day(3, 2), 9)));
    ASSERT_TRUE(context().save());

    vfs.heal();
    // Both rules are set back to 2 March, so the run covers one bus day and one transfer.
    EXPECT_EQ(rules.repeatDataInputAll(), 2);
    EXPECT_EQ(vfs.transactions(), 1);
    // The object fetched before the run shows the change: writing over the day takes back its
    // deletion.
    EXPECT_EQ(bus->isDel(), 0);
    EXPECT_EQ(out->txUidTrans(), pair);
    EXPECT_EQ(rec("R-SAVE_2024-03-02_4")->txUidTrans(), pair);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZTXTAG WHERE ZTXUID = 'R-SAVE_2024-03-02_3' AND "
                     "IFNULL(ZISDEL, 0) = 0"),
              1);
    // Still the 4 bus rows and 2 legs of the first run. The uid depends on the rule, day and type,
    // so a repeated day finds its old row instead of adding another.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUID LIKE 'R-%'"), 6);
    EXPECT_EQ(out->txUidFee(), "FEE-1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZTXUIDFEE = 'FEE-1' AND ZDO_TYPE = 1 "
                     "AND IFNULL(ZISDEL, 0) = 0 AND ZAMOUNTSUB = 1"),
              1);
}

}  // namespace

}  // namespace storagetest
