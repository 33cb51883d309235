// A save that fails part way, wherever that is, leaves the file as it was
// and the changes pending, and the next save writes them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestModel.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "support/FaultyVfs.h"

namespace storetest {
using store::Predicate;
using store::Value;

namespace {

constexpr int kSqliteFull = 13;

class SaveFaultTest : public ::testing::Test {
  protected:
    // Opened before any connection, so that every one writes through it.
    mbtest::FaultyVfs vfs;
    mbtest::TempHome home;
    std::filesystem::path path = home.path() / "book.sqlite";
    std::string original;  // the file's bytes before the change
    int failedSaves = 0;   // "save failed" log lines

    void SetUp() override {
        fnd::Log::setSink([this](fnd::Log::Level level, std::string_view, std::string_view text) {
            if (level == fnd::Log::Level::Error && text.starts_with("save failed: ")) ++failedSaves;
        });
        {
            auto s = openStore(path);
            ASSERT_TRUE(s);
            store::Context& ctx = s->context();
            auto food = ctx.insertObject("Category", "C1");
            food->setValue("name", Value("Food"));
            for (const char* uid : {"R1", "R2", "R3"}) {
                auto r = ctx.insertObject("Record", uid);
                r->setValue("amount", Value(10.0));
                r->setRelated("category", food);
            }
            ASSERT_TRUE(ctx.save());
        }
        original = fnd::FileUtil::readAll(path).value_or("");
        ASSERT_FALSE(original.empty());
    }

    void TearDown() override { fnd::Log::setSink({}); }

    // The file as it was before the change, with no journal beside it.
    std::unique_ptr<store::Store> freshStore() {
        std::filesystem::remove(path.string() + "-journal");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        return openStore(path);
    }

    // One change of each kind: inserts with a relation, an update, a delete.
    static void change(store::Context& ctx) {
        auto food = fetchOne(ctx, "Category", "C1");
        for (const char* uid : {"R4", "R5"}) {
            auto r = ctx.insertObject("Record", uid);
            r->setValue("amount", Value(5.5));
            r->setRelated("category", food);
        }
        fetchOne(ctx, "Record", "R1")->setValue("amount", Value(99.0));
        ctx.deleteObject(fetchOne(ctx, "Record", "R2"));
        auto link = ctx.insertObject("Link", "L1");
        link->setRelated("record", fetchOne(ctx, "Record", "R3"));
    }

    static store::ObjectPtr fetchOne(store::Context& ctx, const std::string& entity,
                                     const std::string& uid) {
        auto rows = ctx.fetch(store::FetchRequest(entity, Predicate::equal("uid", uid)));
        EXPECT_TRUE(rows && rows->size() == 1) << entity << " " << uid;
        return rows && !rows->empty() ? rows->front() : nullptr;
    }

    // What the file holds, read on a connection of its own.
    std::string contents() {
        auto db = store::Connection::open(path);
        if (!db) return "cannot open: " + db.error().message;
        std::ostringstream out;
        store::Statement check = db->prepare("PRAGMA integrity_check");
        out << (check.next() ? check.columnText(0) : check.error().message) << "\n";
        store::Statement rows = db->prepare(
            "SELECT R.ZUID, R.ZAMOUNT, C.ZUID FROM ZRECORD R LEFT JOIN ZCATEGORY C "
            "ON C.Z_PK = R.ZCATEGORY ORDER BY R.ZUID");
        while (rows.next())
            out << rows.columnText(0) << " " << rows.columnDouble(1) << " " << rows.columnText(2)
                << "\n";
        store::Statement links =
            db->prepare("SELECT L.ZUID, R.ZUID FROM ZLINK L JOIN ZRECORD R ON R.Z_PK = L.ZRECORD");
        while (links.next()) out << links.columnText(0) << " -> " << links.columnText(1) << "\n";
        store::Statement keys = db->prepare("SELECT Z_NAME, Z_MAX FROM Z_PRIMARYKEY ORDER BY 1");
        while (keys.next()) out << keys.columnText(0) << " " << keys.columnInt64(1) << "\n";
        return out.str();
    }
};

}  // namespace

TEST(StoreResult, ReadingTheValueOfAFailedResultIsACheckedFailure) {
    store::Result<int> failed = store::Error::make(store::Error::Kind::Invalid, "no such row");
    EXPECT_FALSE(failed);
    EXPECT_DEATH((void)failed.value(), "value of a failed result read: no such row");
    EXPECT_DEATH((void)*failed, "no such row");
    store::Result<std::string> good = std::string("kept");
    EXPECT_EQ(good->size(), 4u);
}

TEST_F(SaveFaultTest, AFailedWriteAnywhereInASaveLeavesTheFileAsItWas) {
    const std::string before = contents();
    std::string after;
    long writes = 0;
    {
        auto s = freshStore();
        change(s->context());
        vfs.heal();
        ASSERT_TRUE(s->context().save());
        writes = vfs.writes();
        after = contents();
    }
    ASSERT_GE(writes, 4) << "the journal and the file are both written";
    ASSERT_NE(after, before);

    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " fails");
        auto s = freshStore();
        store::Context& ctx = s->context();
        change(ctx);
        vfs.failWrite(n);
        auto saved = ctx.save();
        EXPECT_FALSE(saved);
        EXPECT_EQ(vfs.failures(), 1);
        EXPECT_EQ(failedSaves, static_cast<int>(n));
        vfs.heal();
        EXPECT_TRUE(ctx.hasChanges()) << "the changes stay pending";
        EXPECT_EQ(contents(), before);
        // The same changes saved again land exactly as an unhindered save.
        auto again = ctx.save();
        EXPECT_TRUE(again) << (again ? "" : again.error().message);
        EXPECT_EQ(contents(), after);
    }
}

TEST_F(SaveFaultTest, AFullDiskFailsTheSaveAndTheNextOneWritesOnceThereIsRoom) {
    const std::string before = contents();
    int fullDisks = 0;
    bool fitted = false;
    // From no room at all up to enough room for the whole save, a page at a
    // time, so that the disk fills in the journal and in the file.
    for (std::int64_t room = 0; room <= 64 * 4096 && !fitted; room += 2048) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        auto s = freshStore();
        store::Context& ctx = s->context();
        change(ctx);
        vfs.fillDiskAfter(room);
        auto saved = ctx.save();
        vfs.heal();
        if (saved) {
            fitted = true;
            break;
        }
        ++fullDisks;
        EXPECT_EQ(saved.error().sqliteCode & 0xff, kSqliteFull) << saved.error().message;
        EXPECT_EQ(contents(), before);
        auto again = ctx.save();
        EXPECT_TRUE(again) << (again ? "" : again.error().message);
        EXPECT_NE(contents(), before);
    }
    EXPECT_TRUE(fitted);
    EXPECT_GE(fullDisks, 3);
    EXPECT_EQ(failedSaves, fullDisks);
}

}  // namespace storetest
