// A failed save never poisons the saves that follow: the repository's save
// helper rolls the context back, logs and answers the failure.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "platform/foundation/Log.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/Memo.h"
#include "storage/MemoRepository.h"
#include "support/FaultyVfs.h"

namespace storagetest {

namespace {

// The error lines logged while it lives.
class ErrorLines {
  public:
    // The sink holds `this`, so the object has to stay where it was made for as long as the sink
    // is installed.
    ErrorLines() {
        fnd::Log::setSink([this](fnd::Log::Level level, std::string_view, std::string_view text) {
            if (level == fnd::Log::Level::Error) lines.emplace_back(text);
        });
    }
    // An empty sink replaces the lambda, which would otherwise outlive `lines` and write into a
    // vector that is gone.
    ~ErrorLines() { fnd::Log::setSink({}); }
    bool any(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Made before the stack and gone after it, so that every connection of the
// stack writes through it.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};

// Bases are built left to right and torn down in reverse, so the order of this list is what puts
// the faulty VFS in place before StorageTest makes the stack. Swapping the two would break that.
class SaveFailureTest : public WithFaultyVfs, public StorageTest {
  protected:
    // A member of the derived class, so it starts listening after the stack is built and stops
    // before the stack goes.
    ErrorLines errors;

    // The store refuses rows of `table` whose column holds `value`.
    void refuse(const std::string& table, const std::string& column, const std::string& value) {
        // A SQLite trigger answers to one kind of statement, hence a pair: for ZMEMO,
        // refuse_INSERT_ZMEMO and refuse_UPDATE_ZMEMO. The names carry the table but not the
        // column, so a second call for the same table in one test would collide. ABORT undoes the
        // statement and leaves the transaction open, so the rollback is left to the code that
        // saves.
        for (const char* when : {"INSERT", "UPDATE"})
            exec(std::string("CREATE TRIGGER refuse_") + when + "_" + table + " BEFORE " + when +
                 " ON " + table + " WHEN NEW." + column + " = '" + value +
                 "' BEGIN SELECT RAISE(ABORT, 'refused by the store'); END");
    }

    // The record is left unsaved in the context; the caller saves it.
    std::shared_ptr<InOutCome> record(const std::string& uid, double amount) {
        auto r = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, uid));
        r->setDo_Type(std::string("1"));
        r->setAmount(amount);
        return r;
    }

    // A sound database answers with the single row "ok".
    std::string integrity() { return texts("PRAGMA integrity_check").at(0); }
};

// Both repositories share one stack and so one context, which is how a failure in the first could
// reach the second.
TEST_F(SaveFailureTest, ARefusedSaveIsRolledBackAndTheNextSaveOfAnyRepositoryWorks) {
    MemoRepository memos(stack);
    FavRepository favs(stack);
    auto kept = mb::entity::as<Memo>(context().insertObject(Memo::kEntityName, "M1"));
    kept->setTitle(std::string("Shopping"));
    // M1 is saved before the triggers exist, so it is a stored row with a good title to fall back
    // to.
    ASSERT_TRUE(memos.updateMemo(kept, true));
    refuse("ZMEMO", "ZTITLE", "refused");

    // A new row the store refuses leaves the context, not the next save.
    auto refusedNew = mb::entity::as<Memo>(context().insertObject(Memo::kEntityName, "M2"));
    refusedNew->setTitle(std::string("refused"));
    EXPECT_FALSE(memos.updateMemo(refusedNew, true));
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(errors.any("updateMemo failed: refused by the store"));

    // A refused change of a saved row: the object takes its saved values back.
    kept->setTitle(std::string("refused"));
    // M1 already has a row, so this save meets the UPDATE trigger where M2 met the INSERT one.
    EXPECT_FALSE(memos.updateMemo(kept, false));
    EXPECT_EQ(kept->title(), "Shopping");
    EXPECT_FALSE(context().hasChanges());

    auto fav =
        mb::entity::as<FavTransaction>(context().insertObject(FavTransaction::kEntityName, "F1"));
    fav->setPayee(std::string("Bakery"));
    // Were M2 or the refused title still pending in the shared context, this save would send it
    // again and be refused with it.
    EXPECT_TRUE(favs.updateFav(fav, true));
    EXPECT_EQ(texts("SELECT ZUID || ':' || ZTITLE FROM ZMEMO"),
              (std::vector<std::string>{"M1:Shopping"}));
    EXPECT_EQ(texts("SELECT ZUID || ':' || ZPAYEE FROM ZFAVTRANSACTION"),
              (std::vector<std::string>{"F1:Bakery"}));
}

// Deleting marks a record through ZISDEL and saves record by record: B1 is stored as deleted, B2
// is refused, and B3 is not reached.
TEST_F(SaveFailureTest, ABulkDeletionStopsAtTheFirstRefusedSaveAndKeepsWhatWasSaved) {
    InOutComeRepository records(stack);
    InOutComeRepository::Records selection;
    for (const char* uid : {"B1", "B2", "B3"}) selection.push_back(record(uid, 10));
    ASSERT_TRUE(context().save());
    exec(
        "CREATE TRIGGER refuse_b2 BEFORE UPDATE ON ZINOUTCOME WHEN NEW.ZUID = 'B2' AND "
        "NEW.ZISDEL = 1 BEGIN SELECT RAISE(ABORT, 'refused by the store'); END");

    EXPECT_FALSE(records.deleteWithArray(selection));
    // IFNULL reads a flag that was not set as 0, so an untouched record and one rolled back look
    // alike here.
    EXPECT_EQ(texts("SELECT ZUID || ':' || IFNULL(ZISDEL, 0) FROM ZINOUTCOME ORDER BY ZUID"),
              (std::vector<std::string>{"B1:1", "B2:0", "B3:0"}));
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(selection[1]->isDel(), 0);
}

// Each write of one repository save fails in turn; each time the file is
// untouched, the change is gone from the context, and the next save writes.
TEST_F(SaveFailureTest, AWriteFaultAnywhereInARepositorySaveLeavesTheStoreUsable) {
    InOutComeRepository records(stack);
    auto r1 = record("R1", 10);
    ASSERT_TRUE(context().save());
    // Healing after the setup save keeps that save's writes out of the count. Otherwise the last
    // values of n would lie beyond the end of a save, and no fault would strike.
    vfs.heal();
    r1->setAmount(20.0);
    ASSERT_TRUE(records.updateInOutCome(r1, false));
    const long writes = vfs.writes();
    // Guards the loop below, which would pass without testing anything if the count were 0.
    ASSERT_GE(writes, 3);

    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " fails");
        // The stored amount grows by one a round. With n = 1 it is 20: the save of 1020 fails, the
        // object returns to 20, and 21 is saved for the next round to start from.
        const double stored = r1->amount();
        r1->setAmount(stored + 1000.0);
        vfs.failWrite(n);
        EXPECT_FALSE(records.updateInOutCome(r1, false));
        // The fault is lifted before the checks, so that they and the save that follows run on a
        // working disk.
        vfs.heal();
        EXPECT_FALSE(context().hasChanges());
        EXPECT_EQ(r1->amount(), stored);
        EXPECT_EQ(integrity(), "ok");
        // The amounts are whole numbers, so the cast to an integer loses nothing.
        EXPECT_EQ(scalar("SELECT ZAMOUNT FROM ZINOUTCOME WHERE ZUID = 'R1'"),
                  static_cast<std::int64_t>(stored));

        r1->setAmount(stored + 1.0);
        EXPECT_TRUE(records.updateInOutCome(r1, false));
        EXPECT_EQ(scalar("SELECT ZAMOUNT FROM ZINOUTCOME WHERE ZUID = 'R1'"),
                  static_cast<std::int64_t>(stored + 1.0));
    }
}

TEST_F(SaveFailureTest, OnAFullDiskASettingsChangeReportsFailureAndTheNextSaveWorks) {
    EtcRepository settings(stack);
    auto row = mb::entity::as<Etc>(context().insertObject(Etc::kEntityName, "E1"));
    row->setDataType(7);
    row->setData(std::string("old"));
    ASSERT_TRUE(context().save());

    row->setData(std::string("new"));
    // With 0 there is no room even for the first write of the save.
    vfs.fillDiskAfter(0);
    // Empty until the callback runs, which tells a callback that was not called from one that
    // answered false. It is read right after updateEtc, so the callback has to run before that
    // call returns.
    std::optional<bool> completed;
    settings.updateEtc(row, false, false, [&](bool ok) { completed = ok; });
    vfs.heal();
    EXPECT_EQ(completed, std::optional<bool>(false));
    EXPECT_TRUE(errors.any("updateEtc failed: database or disk is full"));
    EXPECT_EQ(row->Data(), "old");
    EXPECT_EQ(integrity(), "ok");

    row->setData(std::string("newer"));
    // `completed` still holds false from the failed save, so true below shows that the callback
    // ran again.
    settings.updateEtc(row, false, false, [&](bool ok) { completed = ok; });
    EXPECT_EQ(completed, std::optional<bool>(true));
    EXPECT_EQ(texts("SELECT ZDATA FROM ZETC WHERE ZUID = 'E1'"),
              (std::vector<std::string>{"newer"}));
}

}  // namespace

}  // namespace storagetest
