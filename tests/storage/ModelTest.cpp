/*
 * Checks both sides of one SQLite store: what the typed entity classes write must be found by raw
 * SQL under fixed table and column names, and what raw SQL inserts must come back through those
 * classes. The tests insert objects into a context and save it, then read the tables directly
 * through the fixture's texts and scalar helpers. Saving has to come before the SQL checks, since
 * those look at rows and not at pending objects. One test pins the schema itself, so a renamed,
 * moved or retyped column in the tables it lists fails here before it breaks a hand-written query.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "storage/CategoryMO.h"
#include "storage/Etc.h"
#include "storage/InOutCome.h"
#include "storage/QuentaModel.h"
#include "storage/StoreCodes.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"

namespace storagetest {

namespace {

// "NAME TYPE" of every column, as PRAGMA table_info reports them.
std::vector<std::string> layout(store::Connection& db, const std::string& table) {
    // Keeps the order in which tableInfo reports the columns, so comparing two layouts also
    // catches a column that was moved, added or dropped.
    std::vector<std::string> out;
    for (const auto& c : db.tableInfo(table)) out.push_back(c.name + " " + c.declaredType);
    return out;
}

// Adds nothing to StorageTest; it only gives these tests their own suite name.
class ModelTest : public StorageTest {};

}  // namespace

TEST_F(ModelTest, StoreFileHasTheLayoutRawSqlReads) {
    context();  // opens the store
    auto& db = stack.myDB();
    // The whole vector is compared, so position counts as well as name and type. A new attribute
    // needs its line here at the place where the table has it.
    EXPECT_EQ(layout(db, "ZINOUTCOME"), (std::vector<std::string>{
                                            "Z_PK INTEGER",
                                            "Z_ENT INTEGER",
                                            "Z_OPT INTEGER",
                                            "ZUID VARCHAR",
                                            "ZDO_TYPE VARCHAR",
                                            "ZDATE TIMESTAMP",
                                            "ZTXDATESTR VARCHAR",
                                            "ZAMOUNT FLOAT",
                                            "ZAMOUNTSUB FLOAT",
                                            "ZAMOUNTACCOUNT FLOAT",
                                            "ZCURRENCYUID VARCHAR",
                                            "ZASSETUID VARCHAR",
                                            "ZTOASSETUID VARCHAR",
                                            "ZCATEGORYUID VARCHAR",
                                            "ZCONTENT VARCHAR",
                                            "ZMEMO VARCHAR",
                                            "ZMARK INTEGER",
                                            "ZTXUIDTRANS VARCHAR",
                                            "ZTXUIDFEE VARCHAR",
                                            "ZCARDDIVIDEUID VARCHAR",
                                            "ZCARDDIVIDEMONTH VARCHAR",
                                            "ZCARDDIVIDEMONTHSTR VARCHAR",
                                            "ZCARDTIMESTAMPSTR VARCHAR",
                                            "ZSMSORIGINE VARCHAR",
                                            "ZSMSPARSECONTENTS VARCHAR",
                                            "ZSMSRDATE VARCHAR",
                                            "ZLAT VARCHAR",
                                            "ZLNG VARCHAR",
                                            "ZGSTD VARCHAR",
                                            "ZWTIME VARCHAR",
                                            "ZPAID VARCHAR",
                                            "ZISDEL INTEGER",
                                            "ZUTIME INTEGER",
                                            "ZISSYNCED INTEGER",
                                            "ZSYNCTIME TIMESTAMP",
                                            "ZSYNCVERSION INTEGER",
                                            "ZAID INTEGER",
                                            "ZASSET_GROUP INTEGER",
                                            "ZASSET_ID INTEGER",
                                            "ZASSET_NAME VARCHAR",
                                            "ZASSET_NIC VARCHAR",
                                            "ZCARDDIVIDID INTEGER",
                                            "ZCATEGORY_ID INTEGER",
                                            "ZCATEGORY_NAME VARCHAR",
                                            "ZCATEGORYID INTEGER",
                                            "ZCURRENCY VARCHAR",
                                            "ZCURRENCYID INTEGER",
                                            "ZMONEY VARCHAR",
                                            "ZOPPOSITEAID INTEGER",
                                            "ZFEE_ID INTEGER",
                                            "ZSYNCCHECK INTEGER",
                                            "ZZDATA1 VARCHAR",
                                            "ZZDATA2 VARCHAR",
                                        }));
    // To-one relations are columns holding the target's Z_PK.
    EXPECT_EQ(layout(db, "ZTXTAG"),
              (std::vector<std::string>{
                  "Z_PK INTEGER", "Z_ENT INTEGER", "Z_OPT INTEGER", "ZUID VARCHAR",
                  "ZTXUID VARCHAR", "ZTAGUID VARCHAR", "ZOBJNAME VARCHAR", "ZORDERSEQ INTEGER",
                  "ZISDEL INTEGER", "ZUTIME INTEGER", "ZISSYNCED INTEGER", "ZSYNCTIME TIMESTAMP",
                  "ZSYNCVERSION INTEGER", "ZTAG INTEGER", "ZTX INTEGER"}));
    // ZDATAYTYPEKEY is spelled this way in the table, and raw SQL has to use the same spelling.
    EXPECT_EQ(layout(db, "ZETC"),
              (std::vector<std::string>{
                  "Z_PK INTEGER", "Z_ENT INTEGER", "Z_OPT INTEGER", "ZDATATYPE INTEGER",
                  "ZDATA VARCHAR", "ZZDATA VARCHAR", "ZZDATA1 VARCHAR", "ZZDATA2 VARCHAR",
                  "ZDATAYTYPEKEY VARCHAR", "ZUID VARCHAR", "ZISDEL INTEGER", "ZUTIME INTEGER",
                  "ZISSYNCED INTEGER", "ZSYNCTIME TIMESTAMP", "ZSYNCVERSION INTEGER"}));
    // MessageMacro2 keeps its own state in ZUSEYN; SmsRawRead its times as reals.
    EXPECT_TRUE(db.columnExists("ZMESSAGEMACRO2", "ZUSEYN"));
    // Queries that filter deleted rows by ZISDEL cannot be reused on this table, as the column
    // does not exist there.
    EXPECT_FALSE(db.columnExists("ZMESSAGEMACRO2", "ZISDEL"));
    // back() is the last column of the table, so this check depends on column order too.
    EXPECT_EQ(db.tableInfo("ZSMSRAWREAD").back().declaredType, "FLOAT");

    // Entity numbers follow the names in alphabetical order.
    EXPECT_EQ(texts("SELECT Z_ENT || ' ' || Z_NAME FROM Z_PRIMARYKEY ORDER BY Z_ENT"),
              (std::vector<std::string>{"1 Asset",
                                        "2 AssetGroup",
                                        "3 Budget",
                                        "4 BudgetAmount",
                                        "5 Category",
                                        "6 CodeData",
                                        "7 CodeLink",
                                        "8 Currency",
                                        "9 Etc",
                                        "10 FavTransaction",
                                        "11 InOutCome",
                                        "12 Memo",
                                        "13 MessageMacro",
                                        "14 MessageMacro2",
                                        "15 Photo",
                                        "16 Property",
                                        "17 RepeatTransaction",
                                        "18 SmsRawRead",
                                        "19 Tag",
                                        "20 TxTag"}));
    // The columns searched by are indexed: every uid, the record date, account
    // and transfer pair, the fee key, the category, the instalment plan and
    // the stored message text.
    EXPECT_EQ(texts("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                    "'ZINOUTCOME' ORDER BY name"),
              (std::vector<std::string>{"MB_INOUTCOME_ASSETUID", "MB_INOUTCOME_CARDDIVIDEUID",
                                        "MB_INOUTCOME_CATEGORYUID", "MB_INOUTCOME_DATE",
                                        "MB_INOUTCOME_SMSORIGINE",
                                        "MB_INOUTCOME_TXUIDFEE", "MB_INOUTCOME_TXUIDTRANS",
                                        "MB_INOUTCOME_UID"}));
    // One uid index for each of the 20 entities listed above. An underscore in LIKE matches any
    // single character, so both are escaped: unescaped, the pattern would also count
    // MB_INOUTCOME_ASSETUID, with the T taken by the wildcard.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE "
                     "'MB\\_%\\_UID' ESCAPE '\\'"),
              20);
    // In this mode SQLite keeps a rollback journal and deletes it when a transaction ends, so no
    // write-ahead log sits beside the store file.
    EXPECT_EQ(texts("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    // SQLite creates sqlite_sequence as soon as a table uses AUTOINCREMENT, so its absence shows
    // that no table here does.
    EXPECT_FALSE(db.tableExists("sqlite_sequence"));
}

TEST_F(ModelTest, TypedAccessorsWriteTheColumnsRawSqlReads) {
    auto& ctx = context();
    // insertObject hands back a general object; the cast gives the typed setters, and the
    // assertion below stops the test before a null pointer is used.
    auto r = mb::entity::as<InOutCome>(ctx.insertObject(InOutCome::kEntityName, "R1"));
    ASSERT_TRUE(r);
    // The kind is an enum in code but text in the column: the query below expects typeof to say
    // text and the value to be 3.
    r->setKind(mb::RecordKind::TransferOut);
    // Zero is the reference date itself, 1 January 2001 UTC. ZDATE holds seconds from there, and
    // adding 978307200 moves it to the 1970 epoch: (0 + 978307200) * 1000 = 978307200000
    // milliseconds.
    r->setDate(fnd::Date::fromReferenceSeconds(0));
    r->setAmount(12.5);
    r->setMark(3);
    // Too large for 32 bits, so a setter or column that narrowed the value would show up in the
    // query below.
    r->setUtime(1700000000123);
    r->setMemo("note");
    ASSERT_TRUE(ctx.save());
    // Joining a null with || makes the whole result null in SQLite, which is why ZISDEL, never set
    // here, is shown through typeof instead of by value.
    EXPECT_EQ(texts("SELECT typeof(ZDO_TYPE) || ':' || ZDO_TYPE || ' ' || ZDATE || ' ' || "
                    "((ZDATE + 978307200) * 1000) || ' ' || ZAMOUNT || ' ' || ZMARK || ' ' || "
                    "ZUTIME || ' ' || ZMEMO || ' ' || typeof(ZISDEL) FROM ZINOUTCOME"),
              std::vector<std::string>{"text:3 0 978307200000 12.5 3 1700000000123 note null"});

    // Null reads as 0 / "" through the typed getters, and clearing stores null.
    EXPECT_EQ(r->isDel(), 0);
    // The typed getter cannot tell null from 0; the untyped value can. Queries must allow for both
    // when they look for rows that are not deleted.
    EXPECT_TRUE(r->value("isDel").isNull());
    EXPECT_EQ(r->Content(), "");
    EXPECT_FALSE(r->syncTime());
    // An empty optional clears the attribute. The count after the save proves that null was stored
    // and not an empty string, which IS NULL would not match.
    r->setMemo(std::nullopt);
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZMEMO IS NULL"), 1);

    // The entity class is what every fetch hands out, CategoryMO for Category.
    auto c = ctx.insertObject("Category", "C1");
    // The C++ class and the entity differ in name here. Inserts, fetches and the table name go by
    // the entity name Category, not by CategoryMO.
    EXPECT_TRUE(mb::entity::as<CategoryMO>(c));
    EXPECT_STREQ(CategoryMO::kEntityName, "Category");
    EXPECT_EQ(c->entity().tableName(), "ZCATEGORY");
}

TEST_F(ModelTest, RawInsertIsFetchedAndTheNextInsertGetsAFreshKey) {
    auto& ctx = context();
    // Saved first so that the store has already handed out a key before raw SQL adds a row behind
    // the context's back.
    ctx.insertObject(InOutCome::kEntityName, "first");
    ASSERT_TRUE(ctx.save());
    // As the cross-platform import writes: Z_PK left to SQLite, Z_ENT looked up.
    exec(
        "INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ZUID, ZDO_TYPE, ZDATE, ZISSYNCED) SELECT Z_ENT, "
        "1, 'raw', '1', 86400, 2 FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'");
    // SQLite picked this key, and the INSERT did not touch Z_MAX in Z_PRIMARYKEY.
    std::int64_t rawPk = scalar("SELECT Z_PK FROM ZINOUTCOME WHERE ZUID = 'raw'");

    auto fetched = ctx.fetch(InOutCome::fetchRequest());
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 2u);
    // back() relies on the raw row being returned after the first one; the uid check below
    // confirms that the right row was picked.
    auto raw = mb::entity::as<InOutCome>(fetched->back());
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->uid(), "raw");
    EXPECT_EQ(raw->Do_Type(), "1");
    // ZDATE was written as 86400, one day after the reference date, so the 1970 value is the
    // offset plus that day.
    EXPECT_EQ(raw->Date()->timeIntervalSince1970(), 978307200.0 + 86400);

    auto next = ctx.insertObject(InOutCome::kEntityName, "next");
    ASSERT_TRUE(ctx.save());
    // A key taken from Z_MAX alone would collide: if the first row has key 1, SQLite gives the raw
    // row 2, and counting on from 1 would give 2 again. The new key must pass the highest one in
    // the table.
    EXPECT_GT(next->primaryKey(), rawPk);
    // After the save Z_MAX has caught up with the new key, so it covers the raw row as well.
    EXPECT_EQ(scalar("SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'"),
              next->primaryKey());
    EXPECT_FALSE(stack.myDB().tableExists("sqlite_sequence"));
}

TEST_F(ModelTest, TagLinksJoinRecordsAndTags) {
    auto& ctx = context();
    auto rec = mb::entity::as<InOutCome>(ctx.insertObject(InOutCome::kEntityName, "R"));
    auto tag = mb::entity::as<Tag>(ctx.insertObject(Tag::kEntityName, "T"));
    auto link = mb::entity::as<TxTag>(ctx.insertObject(TxTag::kEntityName, "L"));
    ASSERT_TRUE(rec && tag && link);
    // Only the link's side of each relation is set; the record and the tag are never told about
    // the link.
    ASSERT_TRUE(link->setTx(rec));
    ASSERT_TRUE(link->setTag(tag));
    ASSERT_TRUE(ctx.save());
    // The relation columns must hold the targets' Z_PK values, or this join finds no row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZTXTAG l JOIN ZINOUTCOME r ON l.ZTX = r.Z_PK JOIN "
                     "ZTAG t ON l.ZTAG = t.Z_PK WHERE r.ZUID = 'R' AND t.ZUID = 'T'"),
              1);
    // The inverse lists are filled from the link's side. Shared pointers compare by address, so
    // this also requires the very same object and not a second copy of the row.
    EXPECT_EQ(rec->txTags(), std::vector<std::shared_ptr<TxTag>>{link});
    EXPECT_EQ(tag->txTags(), std::vector<std::shared_ptr<TxTag>>{link});
    EXPECT_EQ(link->tx(), rec);
}

}  // namespace storagetest
