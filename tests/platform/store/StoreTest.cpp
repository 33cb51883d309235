/*
 * Runs the object store end to end against a SQLite file in a temporary home. Tests insert,
 * change, fetch and delete objects through a context, save, and then read the same file through a
 * separate raw connection, so both memory and rows are checked. The raw connection also plays
 * another program that writes rows, drops tables or leaves an older layout before the store opens.
 * Changes stay pending in the context until save() writes them, or until rollback() takes them
 * back. The last tests cover files and models that must be refused.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "TestModel.h"
#include "platform/foundation/FileUtil.h"
#include "support/ErrorLogCheck.h"

namespace storetest {
using store::FetchRequest;
using store::Predicate;
using store::Value;

namespace {

// Keeps the parts of a column that the layout tests compare. Lists of these are compared whole, so
// the order of columns counts too.
struct Column {
    std::string name, type;
    bool pk;
    bool operator==(const Column& o) const {
        return name == o.name && type == o.type && pk == o.pk;
    }
};

std::vector<Column> tableInfo(const store::Connection& c, const std::string& table) {
    std::vector<Column> out;
    for (const auto& i : c.tableInfo(table)) out.push_back({i.name, i.declaredType, i.primaryKey});
    return out;
}

// A new category with a name, for records to sort through.
store::ObjectPtr namedCategory(store::Context& ctx, const std::string& uid, const std::string& name) {
    // Pending until the caller saves the context.
    auto category = ctx.insertObject("Category", uid);
    category->setValue("name", name);
    return category;
}

// Takes the first column of each row as text. Tests join several columns with ':' in the SQL to
// compare a row as one string; a NULL among them makes the whole joined value NULL.
std::vector<std::string> names(const store::Connection& c, const std::string& sql) {
    std::vector<std::string> out;
    store::Statement st = c.prepare(sql);
    while (st.next()) out.push_back(st.columnText(0));
    return out;
}

class StoreTest : public ::testing::Test {
  protected:
    // Must stay above path, which is initialised from it.
    mbtest::TempHome home;
    std::filesystem::path path = home.path() / "book.sqlite";
};

}  // namespace

// A stop set while the context reads fails the read at once (a read of
// every row is long enough to be heard), and a cleared one lets it run.
TEST_F(StoreTest, AStopFailsTheContextsStatementsUntilItIsCleared) {
    auto s = openStore(path);
    auto& ctx = s->context();
    for (int i = 0; i < 3000; ++i) ctx.insertObject("Record", "R" + std::to_string(i));
    ASSERT_TRUE(ctx.save());

    std::atomic<bool> stop{true};
    // The store watches the flag through this pointer: later changes of stop take effect without
    // another call, so the flag has to live as long as it is watched.
    s->stopWhen(&stop);
    auto stopped = ctx.fetch(FetchRequest("Record"));
    ASSERT_FALSE(stopped);
    // SQLite reports a stopped statement as "interrupted"; this tells the stop from another
    // failure.
    EXPECT_NE(stopped.error().message.find("interrupt"), std::string::npos) << stopped.error().message;

    stop = false;
    auto read = ctx.fetch(FetchRequest("Record"));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->size(), 3000u);

    // The flag is raised again before the watch ends, so the read below succeeds only if the store
    // no longer looks at it.
    stop = true;
    s->stopWhen(nullptr);
    auto unwatched = ctx.fetch(FetchRequest("Record"));
    ASSERT_TRUE(unwatched) << unwatched.error().message;
    EXPECT_EQ(unwatched->size(), 3000u);
}

TEST_F(StoreTest, NewFileHasTheObjectStoreLayout) {
    auto s = openStore(path);
    auto c = raw(*s);
    // Columns are expected in this order: the key and two bookkeeping columns, then the
    // attributes, then the relation, held as the integer key of the other row.
    std::vector<Column> record = {
        {"Z_PK", "INTEGER", true},   {"Z_ENT", "INTEGER", false},     {"Z_OPT", "INTEGER", false},
        {"ZUID", "VARCHAR", false},  {"ZDO_TYPE", "VARCHAR", false},  {"ZDATE", "TIMESTAMP", false},
        {"ZAMOUNT", "FLOAT", false}, {"ZASSETUID", "VARCHAR", false}, {"ZISDEL", "INTEGER", false},
        {"ZMARK", "INTEGER", false}, {"ZUTIME", "INTEGER", false},    {"ZFLAG", "INTEGER", false},
        {"ZPHOTO", "BLOB", false},   {"ZCATEGORY", "INTEGER", false}};
    EXPECT_EQ(tableInfo(c, "ZRECORD"), record);
    std::vector<Column> link = {{"Z_PK", "INTEGER", true},     {"Z_ENT", "INTEGER", false},
                                {"Z_OPT", "INTEGER", false},   {"ZUID", "VARCHAR", false},
                                {"ZTAGUID", "VARCHAR", false}, {"ZISDEL", "INTEGER", false},
                                {"ZRECORD", "INTEGER", false}};
    EXPECT_EQ(tableInfo(c, "ZLINK"), link);
    std::vector<Column> primaryKey = {{"Z_ENT", "INTEGER", true},
                                      {"Z_NAME", "VARCHAR", false},
                                      {"Z_SUPER", "INTEGER", false},
                                      {"Z_MAX", "INTEGER", false}};
    EXPECT_EQ(tableInfo(c, "Z_PRIMARYKEY"), primaryKey);
    std::vector<Column> metadata = {{"Z_VERSION", "INTEGER", true},
                                    {"Z_UUID", "VARCHAR(255)", false},
                                    {"Z_PLIST", "BLOB", false}};
    EXPECT_EQ(tableInfo(c, "Z_METADATA"), metadata);

    // Entity numbers follow the names in alphabetical order.
    EXPECT_EQ(names(c,
                    "SELECT Z_ENT || ':' || Z_NAME || ':' || Z_SUPER || ':' || Z_MAX FROM "
                    "Z_PRIMARYKEY ORDER BY Z_ENT"),
              (std::vector<std::string>{"1:Category:0:0", "2:Link:0:0", "3:Record:0:0"}));
    // Third in the alphabetical list Category, Link, Record; the raw SQL in later tests relies on
    // these numbers.
    EXPECT_EQ(s->entityNumber("Record"), 3);
    // 36 is the length of a UUID written with its hyphens.
    EXPECT_EQ(
        scalar(c, "SELECT COUNT(*) FROM Z_METADATA WHERE Z_VERSION = 1 AND length(Z_UUID) = 36"),
        1);
    // Indexes that SQLite makes by itself have no SQL text, so the NULL test leaves them out.
    EXPECT_EQ(names(c,
                    "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ZRECORD' "
                    "AND sql IS NOT NULL ORDER BY name"),
              (std::vector<std::string>{"MB_RECORD_ASSETUID", "MB_RECORD_CATEGORY",
                                        "MB_RECORD_DATE", "MB_RECORD_UID"}));
    EXPECT_EQ(names(c, "PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    // SQLite creates this table once a table uses AUTOINCREMENT. The store counts keys in Z_MAX
    // instead.
    EXPECT_FALSE(c.tableExists("sqlite_sequence"));
}

TEST_F(StoreTest, SavedValuesReadBackAsStoredAndDatesAreSecondsSince2001) {
    {
        auto s = openStore(path);
        auto& ctx = s->context();
        auto r = ctx.insertObject("Record", "R1");
        // 86400 seconds is one day, so this is the start of 2 January 2001 UTC.
        r->setValue("Date", fnd::Date::fromReferenceSeconds(86400));
        r->setValue("amount", 12.5);
        r->setValue("flag", true);
        // Too large for 32 bits, so a narrowing on the way to the file or back would show.
        r->setValue("utime", std::int64_t{1700000000123});
        // The zero byte in the middle shows that the length is kept and that reading does not stop
        // at it.
        r->setValue("photo", store::Blob{1, 2, 0, 3});
        ASSERT_TRUE(ctx.save());
        // The save assigns the key, and the first row of a new table gets 1.
        EXPECT_EQ(r->primaryKey(), 1);

        auto c = raw(*s);
        // Whole seconds in a TIMESTAMP column are kept as integers by SQLite.
        EXPECT_EQ(names(c,
                        "SELECT typeof(ZDATE) || ':' || ZDATE || ':' || Z_ENT || ':' || Z_OPT || "
                        "':' || ZMARK FROM ZRECORD"),
                  std::vector<std::string>{"integer:86400:3:1:0"});
    }
    // A new store on the same path has no objects in memory, so the values below come from the
    // file.
    auto s = openStore(path);
    auto all = s->context().fetch(FetchRequest("Record"));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1u);
    auto& r = *all->front();
    // 978307200 is the start of 2001 in UTC, counted in seconds from 1970.
    EXPECT_EQ(r.dateValue("Date")->timeIntervalSince1970(), 978307200.0 + 86400);
    EXPECT_EQ(r.doubleValue("amount"), 12.5);
    EXPECT_TRUE(r.boolValue("flag"));
    EXPECT_EQ(r.int64Value("utime"), 1700000000123);
    EXPECT_EQ(r.dataValue("photo"), (store::Blob{1, 2, 0, 3}));
    // Text that was not set reads as no value, and a date asked for under an unknown name also
    // gives no value instead of failing.
    EXPECT_FALSE(r.optionalString("Do_Type"));
    EXPECT_FALSE(r.dateValue("nonsense"));
    EXPECT_TRUE(r.hasAttribute("Do_Type"));
    // Attribute names are matched by case, although SQLite's own column names are not.
    EXPECT_FALSE(r.hasAttribute("do_type"));
}

TEST_F(StoreTest, RowsInsertedWithRawSqlAreFetchedAndNewKeysStayClearOfThem) {
    auto s = openStore(path);
    auto& ctx = s->context();
    ctx.insertObject("Record", "first");
    ASSERT_TRUE(ctx.save());

    // Raw SQL the way an import writes: Z_PK left to SQLite, Z_ENT by name.
    auto c = raw(*s);
    exec(c,
         "INSERT INTO ZRECORD (Z_ENT, Z_OPT, ZUID, ZDATE) SELECT Z_ENT, 1, 'raw', 100 FROM "
         "Z_PRIMARYKEY WHERE Z_NAME = 'Record'");
    // SQLite picks the highest key plus one, here 2, and knows nothing of the store's counter,
    // which stays at 1.
    EXPECT_EQ(scalar(c, "SELECT Z_PK FROM ZRECORD WHERE ZUID = 'raw'"), 2);
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Record'"), 1);

    EXPECT_EQ(fetchUids(ctx, "Record", Predicate::equal("uid", "raw")),
              std::vector<std::string>{"raw"});
    auto next = ctx.insertObject("Record", "next");
    ASSERT_TRUE(ctx.save());
    // The counter alone would give 2, which the raw row already has. The save looks at the table's
    // highest key as well and moves on to 3.
    EXPECT_EQ(next->primaryKey(), 3);
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Record'"), 3);

    // Keys handed out once are not handed out again after the rows go.
    exec(c, "DELETE FROM ZRECORD WHERE Z_PK >= 2");
    auto after = ctx.insertObject("Record", "after");
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(after->primaryKey(), 4);

    // Opening also raises a counter that raw SQL left behind.
    exec(c, "INSERT INTO ZRECORD (Z_PK, Z_ENT, Z_OPT, ZUID) VALUES (40, 3, 1, 'late')");
    // The raw connection is separate from the store and stays usable across the close and the
    // second open.
    s.reset();
    s = openStore(path);
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Record'"), 40);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"), 0);
}

TEST_F(StoreTest, NewKeysFollowTheMadeOrderOrTheUids) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto c = raw(*s);
    const auto keysByUid = [&] { return names(c, "SELECT ZUID FROM ZRECORD ORDER BY Z_PK"); };
    // Without a key order given to save(), keys follow the order of insertion: m is 1, k is 2, l
    // is 3.
    for (const char* uid : {"m", "k", "l"}) ctx.insertObject("Record", uid);
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(keysByUid(), (std::vector<std::string>{"m", "k", "l"}));

    // In uid order; a relation to a row of the same save still finds it.
    auto z = ctx.insertObject("Record", "z");
    for (const char* uid : {"c", "a", "b"}) ctx.insertObject("Record", uid);
    auto link = ctx.insertObject("Link", "link");
    // Set while z has no key yet, so the save must settle the record keys before it writes the
    // link's column.
    ASSERT_TRUE(link->setRelated("record", z));
    ASSERT_TRUE(ctx.save(store::Context::KeyOrder::Uid));
    // The new keys are a 4, b 5, c 6 and z 7, though z was inserted first. Rows saved earlier keep
    // theirs.
    EXPECT_EQ(keysByUid(), (std::vector<std::string>{"m", "k", "l", "a", "b", "c", "z"}));
    EXPECT_EQ(scalar(c, "SELECT ZRECORD FROM ZLINK WHERE ZUID = 'link'"), z->primaryKey());
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Record'"), 7);
}

TEST_F(StoreTest, OneObjectPerRow) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto cat = ctx.insertObject("Category", "C");
    auto rec = ctx.insertObject("Record", "R");
    ASSERT_TRUE(rec->setRelated("category", cat));
    ASSERT_TRUE(ctx.save());

    auto first = ctx.fetch(FetchRequest("Record"));
    auto second = ctx.fetch(FetchRequest("Record", Predicate::equal("uid", "R")));
    ASSERT_TRUE(first && second);
    // These comparisons are of identity: the same object, not one with equal values.
    EXPECT_EQ(first->front(), rec);
    EXPECT_EQ(second->front(), rec);
    EXPECT_EQ(ctx.objectWithPrimaryKey("Record", rec->primaryKey()), rec);
    EXPECT_EQ(rec->related("category"), cat);

    // Objects nobody holds are let go; fetched again they are one object again.
    std::int64_t pk = rec->primaryKey();
    // Each holder has to let go, the two result lists as well as rec and cat, or the fetch below
    // would answer with the old objects.
    first = second = std::vector<store::ObjectPtr>{};
    rec.reset();
    cat.reset();
    auto again = ctx.objectWithPrimaryKey("Record", pk);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->stringValue("uid"), "R");
    auto viaRelation = again->related("category");
    auto fetchedCategory = ctx.fetch(FetchRequest("Category"));
    ASSERT_TRUE(fetchedCategory);
    // The category was first reached through the relation; a fetch of its entity must answer with
    // that same object.
    EXPECT_EQ(fetchedCategory->front(), viaRelation);
}

TEST_F(StoreTest, FetchesSeeUnsavedInsertsChangesAndDeletes) {
    auto s = openStore(path);
    auto& ctx = s->context();
    for (const char* uid : {"a", "b", "c", "d"}) {
        auto r = ctx.insertObject("Record", uid);
        r->setValue("assetUid", "cash");
    }
    ASSERT_TRUE(ctx.save());
    // Dereferences the result unchecked, so it is for uids that the context still answers.
    auto byUid = [&](const std::string& uid) {
        return ctx.fetch(FetchRequest("Record", Predicate::equal("uid", uid)))->front();
    };
    byUid("b")->setValue("assetUid", "bank");  // leaves the cash list
    ctx.deleteObject(byUid("c"));
    ctx.insertObject("Record", "e")->setValue("assetUid", "cash");
    // Inserted last but first by uid, so row order and uid order give different lists below.
    ctx.insertObject("Record", "0")->setValue("assetUid", "cash");
    EXPECT_TRUE(ctx.hasChanges());

    Predicate cash = Predicate::equal("assetUid", "cash");
    // Of the saved a, b, c and d, b left by its change and c by its deletion; the pending e and 0
    // join, which gives 0, a, d, e.
    EXPECT_EQ(fetchUids(ctx, "Record", cash), (std::vector<std::string>{"0", "a", "d", "e"}));
    EXPECT_EQ(fetchUids(ctx, "Record", cash, {{"uid", false}}),
              (std::vector<std::string>{"e", "d", "a", "0"}));
    // Without sort descriptors: row order, unsaved objects after the rows.
    EXPECT_EQ(fetchUids(ctx, "Record", cash, {}), (std::vector<std::string>{"a", "d", "e", "0"}));
    EXPECT_EQ(*ctx.count(FetchRequest("Record", cash)), 4u);

    FetchRequest page("Record", cash);
    page.sortDescriptors = {{"uid", true}};
    // Skips 0 and takes two of 0, a, d, e. The page is cut after the pending changes are merged
    // in, not by the file's rows alone.
    page.fetchOffset = 1;
    page.fetchLimit = 2;
    EXPECT_EQ(uids(*ctx.fetch(page)), (std::vector<std::string>{"a", "d"}));
    // The count respects offset and limit: 2, where the predicate alone gives 4.
    EXPECT_EQ(*ctx.count(page), 2u);

    ASSERT_TRUE(ctx.save());
    EXPECT_FALSE(ctx.hasChanges());
    // With nothing pending the answer rests on the saved rows and must be the same page.
    EXPECT_EQ(uids(*ctx.fetch(page)), (std::vector<std::string>{"a", "d"}));
    auto c = raw(*s);
    EXPECT_EQ(names(c, "SELECT ZUID FROM ZRECORD WHERE ZASSETUID = 'cash' ORDER BY ZUID"),
              (std::vector<std::string>{"0", "a", "d", "e"}));
    // Z_OPT starts at 1 with the insert and goes up by one with the saved update.
    EXPECT_EQ(scalar(c, "SELECT Z_OPT FROM ZRECORD WHERE ZUID = 'b'"), 2);
}

// A sorted page is read again while its objects are held, as a list shown
// and reloaded: held objects come back as they are, rows new to the page are
// read, and the page is the head of the whole ordered answer.
TEST_F(StoreTest, SortedPageReadAgainKeepsHeldObjectsAndReadsNewRows) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto food = namedCategory(ctx, "food", "Food");
    auto bills = namedCategory(ctx, "bills", "Bills");
    for (int i = 1; i <= 5; ++i) {
        auto r = ctx.insertObject("Record", "r" + std::to_string(i));
        r->setValue("amount", i * 10.0);
        // Odd numbers go to Food and even ones to Bills, so the two sort keys further down
        // disagree with row order.
        r->setRelated("category", i % 2 ? food : bills);
    }
    ASSERT_TRUE(ctx.save());

    FetchRequest page("Record");
    page.sortDescriptors = {{"amount", false}};
    page.fetchLimit = 3;
    // Kept in scope on purpose: as long as this list holds the objects, the second fetch must
    // return them.
    const auto first = *ctx.fetch(page);
    EXPECT_EQ(uids(first), (std::vector<std::string>{"r5", "r4", "r3"}));

    ctx.insertObject("Record", "r6")->setValue("amount", 60.0);
    ASSERT_TRUE(ctx.save());
    const auto again = *ctx.fetch(page);
    // r6 with 60 enters at the top and pushes r3 with 30 off the page of three.
    ASSERT_EQ(uids(again), (std::vector<std::string>{"r6", "r5", "r4"}));
    EXPECT_EQ(again[0]->value("amount"), Value(60.0));
    // Identity again: r5 and r4 are the objects already held, not new copies of their rows.
    EXPECT_EQ(again[1], first[0]);
    EXPECT_EQ(again[2], first[1]);

    // Ordered through a relation, with an offset: the same rows as the
    // whole answer has there.
    FetchRequest byName("Record");
    byName.sortDescriptors = {{"category.name", true}, {"amount", true}};
    const auto all = uids(*ctx.fetch(byName));
    byName.fetchOffset = 1;
    byName.fetchLimit = 3;
    // The whole order is r2, r4 for Bills, then r1, r3, r5 for Food. Offset 1 and limit 3 give r4,
    // r1, r3, a page across the border between two names.
    EXPECT_EQ(uids(*ctx.fetch(byName)), std::vector<std::string>(all.begin() + 1, all.begin() + 4));
}

// A page cut inside a run of equal sort keys holds the run's rows of lowest
// key, and every run is in key order, as in the whole answer, whether an
// index gives the order (Date) or not (amount).
TEST_F(StoreTest, PageCutInsideEqualSortKeysKeepsRowOrder) {
    auto s = openStore(path);
    auto& ctx = s->context();
    // By descending Date the order is r0, r7, then r2, r3, r4, r6, then r1, r5. A limit of 3 cuts
    // the run of equal days and must take r2: ties go by ascending key even when the sort
    // descends.
    const double days[] = {3, 1, 2, 2, 2, 1, 2, 3};
    const double amounts[] = {5, 5, 7, 5, 7, 7, 5, 5};
    for (int i = 0; i < 8; ++i) {
        auto r = ctx.insertObject("Record", "r" + std::to_string(i));
        r->setValue("Date", days[i] * 86400);
        r->setValue("amount", amounts[i]);
    }
    ASSERT_TRUE(ctx.save());
    for (bool ascending : {false, true}) {
        // The second list sorts its two keys in opposite directions, and many rows share the same
        // amount.
        for (const auto& sort : std::vector<std::vector<store::SortDescriptor>>{
                 {{"Date", ascending}}, {{"amount", ascending}, {"Date", !ascending}}}) {
            FetchRequest all("Record");
            all.sortDescriptors = sort;
            const auto whole = uids(*ctx.fetch(all));
            // Runs to 9, one more than the rows there are. A limit beyond the end gives the whole
            // answer, and n keeps the expected range inside it.
            for (std::size_t limit = 2; limit <= 9; ++limit) {
                FetchRequest page = all;
                page.fetchLimit = limit;
                const std::size_t n = std::min<std::size_t>(limit, whole.size());
                EXPECT_EQ(uids(*ctx.fetch(page)),
                          std::vector<std::string>(whole.begin(), whole.begin() + n))
                    << sort.front().keyPath << " " << ascending << " limit " << limit;
            }
        }
    }
}

// A page that fetches some properties: objects not held get those, and the
// others are read from the row on first use, before any change, delete or
// detach, so what is read, saved or taken back is the whole row.
TEST_F(StoreTest, KeyedRowsAnswerAFetchsRowsInOrderAndTheirObjectsComeByKey) {
    auto s = openStore(path);
    auto& ctx = s->context();
    for (int i = 1; i <= 4; ++i) {
        auto r = ctx.insertObject("Record", "r" + std::to_string(i));
        r->setValue("amount", i * 10.0);
        r->setValue("assetUid", i % 2 ? "cash" : "bank");
        // Gives r1 and r3 the value 1, and r2 and r4 the value 0, so the sort below meets ties.
        r->setValue("utime", std::int64_t{i % 2});
    }
    ASSERT_TRUE(ctx.save());

    FetchRequest request("Record", Predicate::compare("amount", Predicate::Op::GreaterEqual, 20.0));
    request.sortDescriptors = {{"utime", false}};
    request.propertiesToFetch = {"uid", "amount"};
    auto rows = ctx.fetchKeyed(request);
    ASSERT_TRUE(rows);
    {
        const auto fetched = *ctx.fetch(request);
        ASSERT_EQ(rows->size(), fetched.size());
        for (std::size_t i = 0; i < fetched.size(); ++i) {
            EXPECT_EQ(rows->at(i).key, fetched[i]->primaryKey());
            // Values stand in the order of propertiesToFetch: uid first, then amount.
            EXPECT_EQ(rows->at(i).values, (std::vector<Value>{Value(fetched[i]->stringValue("uid")),
                                                              fetched[i]->value("amount")}));
        }
        // Ties (r2, r4 and r3 alone) by key: the order fetch() gives.
        EXPECT_EQ(uids(fetched), (std::vector<std::string>{"r3", "r2", "r4"}));
    }

    std::vector<std::int64_t> keys;
    for (const auto& row : *rows) keys.push_back(row.key);
    // Turns the keys 3, 2, 4 into 4, 2, 3, an order that neither the file nor the sort would give
    // by itself.
    std::reverse(keys.begin(), keys.end());
    exec(raw(*s), "DELETE FROM ZRECORD WHERE ZUID = 'r2'");
    auto objects = ctx.objectsWithPrimaryKeys("Record", keys, {"uid"});
    ASSERT_TRUE(objects);
    // The objects come in the order of the keys asked for. The key of the deleted row is left out,
    // without an error or a null in its place.
    EXPECT_EQ(uids(*objects), (std::vector<std::string>{"r4", "r3"}));

    // Unsaved changes are not in the file: refused.
    objects->front()->setValue("amount", 1.0);
    EXPECT_FALSE(ctx.fetchKeyed(request));
}

TEST_F(StoreTest, PartialPageReadsTheOtherAttributesOnFirstUse) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto food = ctx.insertObject("Category", "food");
    // Each record is let go at the end of its turn. That matters: a page reads partly only those
    // objects that nobody holds, and food is held throughout.
    for (int i = 1; i <= 5; ++i) {
        auto r = ctx.insertObject("Record", "r" + std::to_string(i));
        r->setValue("amount", i * 10.0);
        r->setValue("assetUid", "cash");
        r->setValue("utime", std::int64_t{100 + i});
        r->setValue("photo", store::Blob{1, 2});
        r->setRelated("category", food);
    }
    ASSERT_TRUE(ctx.save());
    auto c = raw(*s);

    FetchRequest page("Record");
    page.sortDescriptors = {{"amount", false}};
    page.fetchLimit = 4;
    page.propertiesToFetch = {"uid", "amount"};
    auto rows = *ctx.fetch(page);
    ASSERT_EQ(uids(rows), (std::vector<std::string>{"r5", "r4", "r3", "r2"}));
    // isFault() stays true as long as the rest of the row has not been read.
    for (const auto& r : rows) EXPECT_TRUE(r->isFault()) << r->stringValue("uid");
    EXPECT_EQ(rows[0]->related("category"), food);  // relations come with the page
    EXPECT_EQ(rows[3]->value("amount"), Value(20.0));
    // Reading a relation or a fetched attribute does not cause the rest of the row to be read.
    EXPECT_TRUE(rows[0]->isFault());
    EXPECT_TRUE(rows[3]->isFault());
    // A refresh reads the whole row.
    exec(c, "UPDATE ZRECORD SET ZMARK = 3 WHERE ZUID = 'r3'");
    ctx.refresh(rows[2]);
    EXPECT_FALSE(rows[2]->isFault());
    EXPECT_EQ(rows[2]->int64Value("mark"), 3);
    EXPECT_EQ(rows[2]->stringValue("uid"), "r3");
    EXPECT_EQ(rows[2]->value("amount"), Value(30.0));

    // Written by another connection after the page: read as the row is now.
    exec(c, "UPDATE ZRECORD SET ZASSETUID = 'bank' WHERE ZUID = 'r5'");
    // assetUid was not among the fetched properties, so this first use goes to the file and finds
    // the value written a moment ago.
    EXPECT_EQ(rows[0]->stringValue("assetUid"), "bank");
    EXPECT_FALSE(rows[0]->isFault());
    EXPECT_EQ(rows[0]->value("amount"), Value(50.0));

    // A change reads the row first: the save writes only the change and
    // the object holds every value.
    rows[1]->setValue("mark", 7);
    EXPECT_FALSE(rows[1]->isFault());
    // 100 + 4, a value the page did not fetch; the change brought it in from the row.
    EXPECT_EQ(rows[1]->int64Value("utime"), 104);
    ASSERT_TRUE(ctx.save());
    // The mark is the new 7, and the photo still has its two bytes, so the save did not overwrite
    // what the page had left unread.
    EXPECT_EQ(names(c, "SELECT ZASSETUID || '/' || ZUTIME || '/' || ZMARK || '/' || LENGTH(ZPHOTO) "
                       "FROM ZRECORD WHERE ZUID = 'r4'"),
              (std::vector<std::string>{"cash/104/7/2"}));
    // Taken back: the values as read, not empty ones.
    rows[2]->setValue("amount", 1.0);
    ctx.rollback();
    EXPECT_EQ(rows[2]->value("amount"), Value(30.0));
    EXPECT_EQ(rows[2]->stringValue("assetUid"), "cash");

    // One object per row: a full fetch answers the held object, and a
    // pending object's predicate through it reads it.
    EXPECT_EQ(*ctx.fetch(FetchRequest("Record", Predicate::equal("uid", "r2"))),
              std::vector<store::ObjectPtr>{rows[3]});
    {
        auto link = ctx.insertObject("Link", "l1");
        link->setRelated("record", rows[3]);
        // The link is not in the file yet, so its predicate is worked out in memory. That needs
        // the record's assetUid, which the page did not fetch.
        EXPECT_EQ(
            uids(*ctx.fetch(FetchRequest("Link", Predicate::equal("record.assetUid", "cash")))),
            (std::vector<std::string>{"l1"}));
        // Drops the pending link, which also refers to rows[3] and would keep that object alive.
        ctx.rollback();
    }

    // A delete keeps every value for an undo; a reset reads them before the
    // objects leave the context.
    auto again = *ctx.fetch(page);
    ASSERT_EQ(again[3], rows[3]);
    // Both lists have to be emptied before the objects are let go; the next fetch then builds
    // partly read ones again.
    rows.clear();
    again.clear();
    again = *ctx.fetch(page);
    ASSERT_TRUE(again[3]->isFault());
    ctx.deleteObject(again[3]);
    // 100 + 2 for r2. The delete read the rest of the row while it could still be found.
    EXPECT_EQ(again[3]->int64Value("utime"), 102);
    ctx.rollback();
    ASSERT_TRUE(again[2]->isFault());
    ctx.reset();
    // After the reset the object no longer belongs to the context, so this value must have been
    // read before they parted.
    EXPECT_EQ(again[2]->stringValue("assetUid"), "cash");
    EXPECT_EQ(again[2]->dataValue("photo"), (store::Blob{1, 2}));

    // An unknown property name fails the fetch as a whole instead of being passed over.
    page.propertiesToFetch = {"uid", "nope"};
    EXPECT_FALSE(s->context().fetch(page));
}

TEST_F(StoreTest, SortByKeyPathThroughToOneRelation) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto food = namedCategory(ctx, "food", "Food");
    auto bills = namedCategory(ctx, "bills", "Bills");
    // The returned pointer is dropped at once; the context itself keeps a pending object until it
    // is saved.
    ctx.insertObject("Record", "r1")->setRelated("category", food);
    ctx.insertObject("Record", "r2")->setRelated("category", bills);
    ctx.insertObject("Record", "r3");  // no category sorts first
    ASSERT_TRUE(ctx.save());
    // r3 has no category name to compare, then comes Bills with r2 and Food with r1.
    std::vector<std::string> expected = {"r3", "r2", "r1"};
    EXPECT_EQ(fetchUids(ctx, "Record", Predicate(), {{"category.name", true}}), expected);
    // The same order while a pending object takes part (merged in memory).
    ctx.insertObject("Record", "r4")->setRelated("category", bills);
    // r2 is a saved row and r4 is pending, both in Bills; the second sort key puts them in order
    // across that divide.
    EXPECT_EQ(fetchUids(ctx, "Record", Predicate(), {{"category.name", true}, {"uid", true}}),
              (std::vector<std::string>{"r3", "r2", "r4", "r1"}));
    EXPECT_EQ(fetchUids(ctx, "Record", Predicate::equal("category.name", "Bills")),
              (std::vector<std::string>{"r2", "r4"}));
    // The lambda is called on the spot, to build the request inside the call. The relation in the
    // path exists but its attribute does not, and the fetch reports that instead of ignoring the
    // sort.
    auto bad = ctx.fetch([] {
        FetchRequest r("Record");
        r.sortDescriptors = {{"category.nope", true}};
        return r;
    }());
    EXPECT_FALSE(bad);
}

TEST_F(StoreTest, RefreshReadsWhatRawSqlWrote) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto a = ctx.insertObject("Record", "a");
    auto b = ctx.insertObject("Record", "b");
    for (auto& o : {a, b}) o->setValue("amount", 1.0);
    ASSERT_TRUE(ctx.save());
    auto c = raw(*s);
    // Both rows now hold 5 in the file while the held objects still hold 1.
    exec(c, "UPDATE ZRECORD SET ZAMOUNT = 5");

    // Held objects keep their values until refreshed; one with pending
    // changes is left alone.
    EXPECT_EQ(ctx.fetch(FetchRequest("Record", Predicate::equal("uid", "a")))
                  ->front()
                  ->doubleValue("amount"),
              1.0);
    b->setValue("mark", 3);
    ctx.refreshAll();
    EXPECT_EQ(a->doubleValue("amount"), 5.0);
    EXPECT_EQ(b->doubleValue("amount"), 1.0);
    // Saving writes only what changed, so the raw change of b survives.
    ASSERT_TRUE(ctx.save());
    // 5.0 comes from the raw update and 3 from the save. Had the save written the whole object,
    // the amount would be back at 1.
    EXPECT_EQ(names(c, "SELECT ZAMOUNT || ':' || ZMARK FROM ZRECORD WHERE ZUID = 'b'"),
              std::vector<std::string>{"5.0:3"});
    // The save left nothing pending on b, so this refresh is no longer passed over.
    ctx.refresh(b);
    EXPECT_EQ(b->doubleValue("amount"), 5.0);
}

TEST_F(StoreTest, RollbackRestoresSavedStateAndDropsNewObjects) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto kept = ctx.insertObject("Record", "kept");
    kept->setValue("amount", 1.0);
    auto gone = ctx.insertObject("Record", "gone");
    ASSERT_TRUE(ctx.save());

    kept->setValue("amount", 2.0);
    ctx.deleteObject(gone);
    auto fresh = ctx.insertObject("Record", "fresh");
    ctx.rollback();

    EXPECT_FALSE(ctx.hasChanges());
    EXPECT_EQ(kept->doubleValue("amount"), 1.0);
    EXPECT_FALSE(gone->isDeleted());
    // The new object was not in the file, so rollback removes it from the context; the test still
    // holds it and can see that it has none.
    EXPECT_EQ(fresh->context(), nullptr);
    // Both saved rows are back in the answer, the one marked for deletion as well.
    EXPECT_EQ(fetchUids(ctx, "Record", Predicate()), (std::vector<std::string>{"gone", "kept"}));
}

TEST_F(StoreTest, UndoTakesBackTheLastGroupEvenAfterSave) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto setting = ctx.insertObject("Record", "setting");
    setting->setValue("Do_Type", "0");
    auto doomed = ctx.insertObject("Record", "doomed");
    ASSERT_TRUE(ctx.save());

    // Switched on after the first save, so the inserts above cannot be undone.
    ctx.setUndoEnabled(true);
    ctx.beginUndoGroup();
    setting->setValue("Do_Type", "1");
    ctx.deleteObject(doomed);
    auto added = ctx.insertObject("Record", "added");
    // Saving does not close the open group or forget it: the undo below works on changes already
    // in the file.
    ASSERT_TRUE(ctx.save());  // the change is written, then refused by the caller
    ASSERT_TRUE(ctx.canUndo());
    ctx.undo();  // closes the open group and takes it back

    EXPECT_EQ(setting->stringValue("Do_Type"), "0");
    EXPECT_TRUE(setting->isUpdated());  // differs from the saved row again
    // Its row was deleted by the save, so bringing the object back means inserting it again.
    EXPECT_TRUE(doomed->isInserted());
    // Its row was written by the save, so taking the insert back is a pending delete. The undo
    // leaves all of this unsaved until the save below.
    EXPECT_TRUE(added->isDeleted());
    EXPECT_FALSE(ctx.canUndo());
    ASSERT_TRUE(ctx.save());
    auto c = raw(*s);
    // IFNULL keeps the doomed row readable: its type is NULL, and joining NULL would make the
    // whole text NULL.
    EXPECT_EQ(names(c, "SELECT ZUID || ':' || IFNULL(ZDO_TYPE, '') FROM ZRECORD ORDER BY ZUID"),
              (std::vector<std::string>{"doomed:", "setting:0"}));

    // Changes outside a group, or with undo off, are not recorded.
    setting->setValue("Do_Type", "7");
    ctx.undo();
    EXPECT_EQ(setting->stringValue("Do_Type"), "7");
    ctx.setUndoEnabled(false);
    ctx.beginUndoGroup();
    setting->setValue("Do_Type", "8");
    ctx.undo();
    EXPECT_EQ(setting->stringValue("Do_Type"), "8");
}

TEST_F(StoreTest, FailedSaveWritesNothingAndKeepsChangesPending) {
    // Declared first so that it is already in place when the save below fails and still there at
    // the end.
    mbtest::ExpectedErrorLog provoked("store", "save failed");
    auto s = openStore(path);
    auto& ctx = s->context();
    // Gives the save something that succeeds before the link's insert fails, so there is work to
    // take back.
    ctx.insertObject("Category", "cat");
    ctx.insertObject("Link", "link");
    auto c = raw(*s);
    exec(c, "DROP TABLE ZLINK");  // the second insert of the save will fail

    auto r = ctx.save();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, store::Error::Kind::Sqlite);
    EXPECT_TRUE(ctx.hasChanges());
    // The category's insert went through and was rolled back together with its counter, which is 0
    // again.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM ZCATEGORY"), 0);
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Category'"), 0);
    auto pending = ctx.fetch(FetchRequest("Category"));
    ASSERT_TRUE(pending);
    // 0 stands for no key. The object gave back the key it had been handed, so that a later save
    // can assign one afresh.
    EXPECT_EQ(pending->front()->primaryKey(), 0);
}

TEST_F(StoreTest, DeletingARowClearsRelationsPointingAtIt) {
    auto s = openStore(path);
    auto& ctx = s->context();
    auto cat = ctx.insertObject("Category", "cat");
    auto rec = ctx.insertObject("Record", "rec");
    rec->setRelated("category", cat);
    auto link = ctx.insertObject("Link", "link");
    link->setRelated("record", rec);
    ASSERT_TRUE(ctx.save());
    // Only the record's side was set; the category's list follows from it.
    EXPECT_EQ(cat->relatedSet("records"), std::vector<store::ObjectPtr>{rec});

    // A pending link counts in the to-many side before it is saved.
    auto link2 = ctx.insertObject("Link", "link2");
    link2->setRelated("record", rec);
    EXPECT_EQ(uids(rec->relatedSet("links")), (std::vector<std::string>{"link", "link2"}));

    // rec still points at cat when this is saved. The save must empty that reference in the row
    // and in the held object.
    ctx.deleteObject(cat);
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(rec->related("category"), nullptr);
    // Once its deletion is saved, an object no longer belongs to the context.
    EXPECT_EQ(cat->context(), nullptr);
    auto c = raw(*s);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM ZRECORD WHERE ZCATEGORY IS NULL"), 1);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM ZCATEGORY"), 0);
}

// Rows written by raw SQL while the store was closed: the open brings each
// key counter up to its table's highest key and never lowers one.
TEST_F(StoreTest, AnOpenRaisesEveryKeyCounterToItsTablesHighestKey) {
    {
        auto s = openStore(path);
        s->context().insertObject("Record", "first");
        ASSERT_TRUE(s->context().save());
    }
    {
        auto c = store::Connection::open(path);
        ASSERT_TRUE(c);
        // Z_ENT is 1 here although Record has number 3 in this file. The expected counter of 10
        // shows that the table's keys count, not the entity number in its rows.
        exec(*c, "INSERT INTO ZRECORD (Z_PK, Z_ENT, Z_OPT, ZUID) VALUES (10, 1, 1, 'raw')");
        exec(*c, "INSERT INTO ZCATEGORY (Z_PK, Z_ENT, Z_OPT, ZUID) VALUES (4, 1, 1, 'c')");
        // The link table is empty, so its highest key is below this counter, which must stay at 7
        // all the same.
        exec(*c, "UPDATE Z_PRIMARYKEY SET Z_MAX = 7 WHERE Z_NAME = 'Link'");
    }
    auto s = openStore(path);
    auto c = raw(*s);
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Record'"), 10);
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Category'"), 4);
    EXPECT_EQ(scalar(c, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Link'"), 7);
    auto record = s->context().insertObject("Record", "next");
    auto link = s->context().insertObject("Link", "link");
    ASSERT_TRUE(s->context().save());
    // One past the counters: 10 + 1 for the record and 7 + 1 for the link.
    EXPECT_EQ(record->primaryKey(), 11);
    EXPECT_EQ(link->primaryKey(), 8);
}

TEST_F(StoreTest, OpeningAddsMissingTablesAndColumns) {
    {
        // An older layout: no Link table, no amount or category column.
        auto c = store::Connection::open(path, store::Connection::OpenMode::Create);
        ASSERT_TRUE(c);
        exec(*c,
             "CREATE TABLE ZRECORD (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZUID "
             "VARCHAR, ZDO_TYPE VARCHAR, ZDATE TIMESTAMP, ZASSETUID VARCHAR, ZISDEL INTEGER, ZMARK "
             "INTEGER, ZUTIME INTEGER, ZFLAG INTEGER, ZPHOTO BLOB)");
        exec(*c,
             "CREATE TABLE ZCATEGORY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZUID "
             "VARCHAR, ZNAME VARCHAR)");
        exec(*c,
             "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER "
             "INTEGER, Z_MAX INTEGER)");
        // Record has number 2 here, not the 3 it gets in a new file, and its counter of 5 matches
        // the one row below.
        exec(*c, "INSERT INTO Z_PRIMARYKEY VALUES (1, 'Category', 0, 0), (2, 'Record', 0, 5)");
        exec(*c,
             "INSERT INTO ZRECORD (Z_PK, Z_ENT, Z_OPT, ZUID, ZDO_TYPE) VALUES (5, 2, 1, 'old', "
             "'1')");
    }
    auto s = openStore(path);
    auto c = raw(*s);
    EXPECT_TRUE(c.tableExists("ZLINK"));
    EXPECT_TRUE(c.columnExists("ZRECORD", "ZAMOUNT"));
    EXPECT_TRUE(c.columnExists("ZRECORD", "ZCATEGORY"));
    // The category table above also lacks this column, so tables that exist are completed as well.
    EXPECT_TRUE(c.columnExists("ZCATEGORY", "ZORDERSEQ"));
    // The file keeps its own numbers; the new entity gets the next one.
    EXPECT_EQ(s->entityNumber("Record"), 2);
    // Alphabetical order would give Link the number 2, but rows in the file already use that for
    // Record.
    EXPECT_EQ(s->entityNumber("Link"), 3);

    auto& ctx = s->context();
    auto old = ctx.fetch(FetchRequest("Record", Predicate::equal("uid", "old")));
    ASSERT_TRUE(old && old->size() == 1);
    EXPECT_EQ(old->front()->stringValue("Do_Type"), "1");
    // A column added to an existing table holds NULL in the old rows, and that reads as a null
    // value, not as 0.
    EXPECT_TRUE(old->front()->value("amount").isNull());
    old->front()->setValue("amount", 3.5);
    auto fresh = ctx.insertObject("Record", "new");
    ASSERT_TRUE(ctx.save());
    // The counter carries on from the file's 5.
    EXPECT_EQ(fresh->primaryKey(), 6);
    EXPECT_EQ(scalar(c, "SELECT Z_ENT FROM ZRECORD WHERE ZUID = 'new'"), 2);
}

TEST_F(StoreTest, AVirtualTableOfAModuleThisProgramLacksDoesNotStopTheOpen) {
    {
        // Written into the schema as another program with that module would.
        auto c = store::Connection::open(path, store::Connection::OpenMode::Create);
        ASSERT_TRUE(c);
        exec(*c,
             "CREATE TABLE ZCATEGORY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZUID "
             "VARCHAR, ZNAME VARCHAR)");
        exec(*c, "INSERT INTO ZCATEGORY (Z_PK, ZUID, ZNAME) VALUES (1, 'c1', 'Food')");
        // CREATE VIRTUAL TABLE would fail without the module, so the entry goes straight into the
        // schema table, which SQLite allows under this setting.
        exec(*c, "PRAGMA writable_schema = ON");
        // Root page 0 because a virtual table has no pages of its own in the file.
        exec(*c,
             "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('table', "
             "'ZNOTES', 'ZNOTES', 0, 'CREATE VIRTUAL TABLE ZNOTES USING nosuchmodule(body)')");
    }
    auto s = openStore(path);
    auto c = raw(*s);
    // The known tables are still completed, although the schema holds one that cannot be used.
    EXPECT_TRUE(c.columnExists("ZCATEGORY", "ZORDERSEQ"));
    // The row was written without Z_ENT and is found regardless.
    auto rows = s->context().fetch(FetchRequest("Category", Predicate::equal("uid", "c1")));
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->front()->stringValue("name"), "Food");
}

TEST_F(StoreTest, FileFromAnotherInstallationReads) {
    {
        // Other column order, extra legacy columns, the platform store's own index
        // names, empty texts written as NULL, "" or "0".
        auto c = store::Connection::open(path, store::Connection::OpenMode::Create);
        ASSERT_TRUE(c);
        exec(*c,
             "CREATE TABLE ZRECORD (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZMONEY "
             "FLOAT, ZCATEGORY INTEGER, ZAMOUNT FLOAT, ZUID VARCHAR, ZZDATA1 VARCHAR, ZDATE "
             "TIMESTAMP, ZDO_TYPE VARCHAR, ZASSETUID VARCHAR, ZISDEL INTEGER, ZMARK INTEGER, "
             "ZUTIME INTEGER, ZFLAG INTEGER, ZPHOTO BLOB)");
        exec(*c, "CREATE INDEX ZRECORD_ZDATE_INDEX ON ZRECORD (ZDATE)");
        exec(*c,
             "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER "
             "INTEGER, Z_MAX INTEGER)");
        // The numbers 7, 8 and 9 are not in alphabetical order and must be taken as they are.
        exec(*c,
             "INSERT INTO Z_PRIMARYKEY VALUES (7, 'Record', 0, 3), (8, 'Category', 0, 0), (9, "
             "'Link', 0, 0)");
        // Three ways to leave a text empty: u1 has NULL, u2 an empty string and u3 the text "0".
        // The checks below keep them apart.
        exec(
            *c,
            "INSERT INTO ZRECORD (Z_PK, Z_ENT, Z_OPT, ZMONEY, ZUID, ZDATE, ZDO_TYPE, ZASSETUID, "
            "ZAMOUNT, ZZDATA1) VALUES (1, 7, 3, 99, 'u1', 3600.5, '1', NULL, 10.25, 'legacy'), (2, "
            "7, 1, 0, 'u2', 7200, '0', '', 0, NULL), (3, 7, 1, 0, 'u3', 0, '3', '0', -1, NULL)");
    }
    auto s = openStore(path);
    auto& ctx = s->context();
    auto all = ctx.fetch([] {
        FetchRequest r("Record");
        r.sortDescriptors = {{"Date", true}};
        return r;
    }());
    ASSERT_TRUE(all);
    // By date u3 has 0, u1 has 3600.5 and u2 has 7200. The indexes below follow this order, so [1]
    // is u1.
    ASSERT_EQ(uids(*all), (std::vector<std::string>{"u3", "u1", "u2"}));
    EXPECT_EQ((*all)[1]->dateValue("Date")->timeIntervalSinceReferenceDate(), 3600.5);
    EXPECT_EQ((*all)[1]->doubleValue("amount"), 10.25);
    EXPECT_EQ((*all)[0]->dateValue("Date")->timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ((*all)[1]->optionalString("assetUid"), std::nullopt);
    EXPECT_EQ((*all)[2]->stringValue("assetUid"), "");
    EXPECT_EQ((*all)[0]->stringValue("assetUid"), "0");
    // A number compared with the text column matches the stored text.
    EXPECT_EQ(fetchUids(ctx, "Record", Predicate::parse("Do_Type == %d", {3})),
              std::vector<std::string>{"u3"});

    (*all)[1]->setValue("amount", 11.0);
    auto added = ctx.insertObject("Record", "u4");
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(added->primaryKey(), 4);
    auto c = raw(*s);
    // The two columns the model does not know keep their values through the save, the amount
    // changes, and Z_OPT goes from 3 to 4.
    EXPECT_EQ(names(c,
                    "SELECT ZZDATA1 || ':' || ZMONEY || ':' || ZAMOUNT || ':' || Z_OPT FROM "
                    "ZRECORD WHERE Z_PK = 1"),
              std::vector<std::string>{"legacy:99.0:11.0:4"});
    // A new row carries the file's number for Record, here 7.
    EXPECT_EQ(scalar(c, "SELECT Z_ENT FROM ZRECORD WHERE ZUID = 'u4'"), 7);
}

TEST_F(StoreTest, AFileThatIsNotAStoreIsRefused) {
    // The text does not start with SQLite's file header, so SQLite refuses it once it reads the
    // file.
    ASSERT_TRUE(fnd::FileUtil::writeAtomically(
        path, "this is not a database, just text long enough......"));
    auto s = store::Store::open(path, makeModel());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, store::Error::Kind::Sqlite);

    // finalize() was not called on this model, and the open refuses it before a store can be built
    // on it.
    auto unfinished = std::make_shared<store::Model>();
    unfinished->entity("Thing").attribute("uid", AttributeType::String);
    EXPECT_FALSE(store::Store::open(home.path() / "other.sqlite", unfinished));
}

TEST(StoreModel, RejectsModelsTheStoreCannotHold) {
    // Builds a model with the given steps and tells whether finalize() accepts it, so each case
    // below is one expression.
    auto check = [](auto build) {
        store::Model m;
        build(m);
        return m.finalize().ok();
    };
    // A space in the name: attribute names become column names.
    EXPECT_FALSE(
        check([](store::Model& m) { m.entity("A").attribute("x y", AttributeType::String); }));
    // The two names differ in case alone, and SQLite would take them for the same column.
    EXPECT_FALSE(check([](store::Model& m) {
        m.entity("A")
            .attribute("name", AttributeType::String)
            .attribute("NAME", AttributeType::Int32);
    }));
    // Neither the entity B nor the inverse named here exists in this model.
    EXPECT_FALSE(check([](store::Model& m) { m.entity("A").toOne("b", "B", "as"); }));
    // With a to-many on both sides, neither table would have a column to hold the other's key.
    EXPECT_FALSE(check([](store::Model& m) {
        m.entity("A").toMany("bs", "B", "as");
        m.entity("B").toMany("as", "A", "bs");
    }));
    // The accepted form: one side to-many, the other to-one, each naming the other as its inverse.
    EXPECT_TRUE(check([](store::Model& m) {
        m.entity("A").toMany("bs", "B", "a");
        m.entity("B").toOne("a", "A", "bs");
    }));
    // An index carries other attributes of its entity or the row key, once each.
    auto covering = [&](bool indexed, std::vector<std::string> carried) {
        return check([&](store::Model& m) {
            auto a = m.entity("A").attribute("day", AttributeType::Date);
            if (indexed) a.indexed();
            a.attribute("sum", AttributeType::Double).covering("day", carried);
        });
    };
    // The row key together with another attribute is accepted. The refusals after it are, in turn:
    // no index on the attribute, an unknown name, a name given twice, and the indexed attribute
    // itself.
    EXPECT_TRUE(covering(true, {std::string(store::kRowKey), "sum"}));
    EXPECT_FALSE(covering(false, {"sum"}));
    EXPECT_FALSE(covering(true, {"total"}));
    EXPECT_FALSE(covering(true, {"sum", "sum"}));
    EXPECT_FALSE(covering(true, {"day"}));
}

}  // namespace storetest
