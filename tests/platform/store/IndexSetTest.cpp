// The indexes a store keeps: made from the model at open, brought to the
// model's set in files written by older layouts or other programs, and
// left alone when they already match.

#include <gtest/gtest.h>

#include <fstream>

#include "TestModel.h"

namespace storetest {

namespace {

// Record with a covering date index and an account index that keeps new rows
// at the end of each account's run; Link's to-one relation adds its own.
std::shared_ptr<store::Model> coveringModel() {
    auto model = std::make_shared<store::Model>();
    model->entity("Record")
        .attribute("uid", AttributeType::String)
        .indexed()
        .attribute("Do_Type", AttributeType::String)
        .attribute("Date", AttributeType::Date)
        .indexed()
        .attribute("amount", AttributeType::Double)
        .attribute("assetUid", AttributeType::String)
        .indexed()
        .covering("Date", {"Do_Type", "amount"})
        .covering("assetUid", {std::string(store::kRowKey), "Date", "amount"})
        .toMany("links", "Link", "record");
    model->entity("Link")
        .attribute("uid", AttributeType::String)
        .indexed()
        .toOne("record", "Record", "links");
    EXPECT_TRUE(model->finalize());
    return model;
}

// "NAME(COL, COL…)" for every index of the table, by name.
std::vector<std::string> indexes(const store::Connection& c, const std::string& table) {
    std::vector<std::string> out;
    store::Statement st = c.prepare(
        "SELECT il.name, group_concat(ii.name, ',') FROM pragma_index_list(?) il, "
        "pragma_index_info(il.name) ii GROUP BY il.name ORDER BY il.name");
    st.bindText(1, table);
    while (st.next()) out.push_back(st.columnText(0) + "(" + st.columnText(1) + ")");
    return out;
}

// The file change counter of the database header: it moves with every write.
std::uint32_t changeCounter(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[4] = {};
    in.seekg(24);
    in.read(reinterpret_cast<char*>(b), 4);
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

class IndexSetTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    std::filesystem::path path = home.path() / "book.sqlite";
};

}  // namespace

TEST_F(IndexSetTest, ANewFileGetsTheModelsIndexesWithTheirCarriedColumns) {
    auto s = openStore(path, coveringModel());
    auto c = raw(*s);
    EXPECT_EQ(indexes(c, "ZRECORD"),
              (std::vector<std::string>{"MB_RECORD_ASSETUID(ZASSETUID,Z_PK,ZDATE,ZAMOUNT)",
                                        "MB_RECORD_DATE(ZDATE,ZDO_TYPE,ZAMOUNT)",
                                        "MB_RECORD_UID(ZUID)"}));
    EXPECT_EQ(indexes(c, "ZLINK"),
              (std::vector<std::string>{"MB_LINK_RECORD(ZRECORD)", "MB_LINK_UID(ZUID)"}));

    // A month's totals read the date index alone.
    store::Statement plan = c.prepare(
        "EXPLAIN QUERY PLAN SELECT TOTAL(ZAMOUNT) FROM ZRECORD WHERE ZDATE >= 0 AND ZDATE < 9 "
        "AND ZDO_TYPE = '1'");
    ASSERT_TRUE(plan.next());
    EXPECT_NE(plan.columnText(3).find("COVERING INDEX MB_RECORD_DATE"), std::string::npos)
        << plan.columnText(3);
}

TEST_F(IndexSetTest, AnOlderLayoutIsBroughtToTheSetAndOtherProgramsIndexesStay) {
    {
        auto c = store::Connection::open(path, store::Connection::OpenMode::Create);
        ASSERT_TRUE(c);
        exec(*c,
             "CREATE TABLE ZRECORD (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZUID "
             "VARCHAR, ZDO_TYPE VARCHAR, ZDATE TIMESTAMP, ZAMOUNT FLOAT, ZASSETUID VARCHAR, "
             "ZCATEGORYUID VARCHAR)");
        exec(*c,
             "INSERT INTO ZRECORD (ZUID, ZDO_TYPE, ZDATE, ZAMOUNT, ZASSETUID) VALUES ('a', '1', "
             "10, 2.5, 'cash'), ('b', '0', 20, 4, 'bank')");
        // Ours from an older layout: a plain date index, a partial uid
        // index and one on a column the model no longer indexes.
        exec(*c, "CREATE INDEX MB_RECORD_DATE ON ZRECORD (ZDATE)");
        exec(*c, "CREATE INDEX MB_RECORD_UID ON ZRECORD (ZUID) WHERE ZUID IS NOT NULL");
        exec(*c, "CREATE INDEX MB_RECORD_CATEGORYUID ON ZRECORD (ZCATEGORYUID)");
        // Another program's: one serving the account index's lookups and
        // more, one on the uid, one it keeps for itself.
        exec(*c, "CREATE INDEX ZRECORD_ACCOUNT ON ZRECORD (ZASSETUID, Z_PK, ZDATE, ZAMOUNT, ZUID)");
        exec(*c, "CREATE INDEX ZRECORD_ZUID_INDEX ON ZRECORD (ZUID)");
        exec(*c, "CREATE INDEX ZRECORD_ZCATEGORYUID_INDEX ON ZRECORD (ZCATEGORYUID)");
    }
    auto s = openStore(path, coveringModel());
    auto c = raw(*s);
    EXPECT_EQ(indexes(c, "ZRECORD"),
              (std::vector<std::string>{
                  "MB_RECORD_DATE(ZDATE,ZDO_TYPE,ZAMOUNT)", "MB_RECORD_UID(ZUID)",
                  "ZRECORD_ACCOUNT(ZASSETUID,Z_PK,ZDATE,ZAMOUNT,ZUID)",
                  "ZRECORD_ZCATEGORYUID_INDEX(ZCATEGORYUID)", "ZRECORD_ZUID_INDEX(ZUID)"}));
    EXPECT_EQ(fetchUids(s->context(), "Record",
                        store::Predicate::compare("Date", store::Predicate::Op::Greater,
                                                  fnd::Date::fromReferenceSeconds(15))),
              std::vector<std::string>{"b"});
}

TEST_F(IndexSetTest, AFileWhoseIndexesMatchOpensWithoutWriting) {
    openStore(path, coveringModel());
    const std::uint32_t before = changeCounter(path);
    for (int i = 0; i < 2; ++i) {
        auto s = openStore(path, coveringModel());
        ASSERT_TRUE(s);
    }
    EXPECT_EQ(changeCounter(path), before);

    // A changed set is one write; the next open is quiet again.
    auto widened = coveringModel();
    {
        auto model = std::make_shared<store::Model>();
        model->entity("Record")
            .attribute("uid", AttributeType::String)
            .indexed()
            .attribute("Do_Type", AttributeType::String)
            .attribute("Date", AttributeType::Date)
            .indexed()
            .attribute("amount", AttributeType::Double)
            .attribute("assetUid", AttributeType::String)
            .covering("Date", {"Do_Type", "amount", "assetUid"})
            .toMany("links", "Link", "record");
        model->entity("Link")
            .attribute("uid", AttributeType::String)
            .indexed()
            .toOne("record", "Record", "links");
        ASSERT_TRUE(model->finalize());
        widened = model;
    }
    openStore(path, widened);
    const std::uint32_t changed = changeCounter(path);
    EXPECT_NE(changed, before);
    openStore(path, widened);
    EXPECT_EQ(changeCounter(path), changed);
    auto s = openStore(path, widened);
    EXPECT_EQ(indexes(raw(*s), "ZRECORD"),
              (std::vector<std::string>{"MB_RECORD_DATE(ZDATE,ZDO_TYPE,ZAMOUNT,ZASSETUID)",
                                        "MB_RECORD_UID(ZUID)"}));
}

// A file this program made, changed afterwards by hand: the open sees each
// change, brings the indexes back to the model's set and keeps the rows.
TEST_F(IndexSetTest, AFileMadeHereAndChangedByHandIsBroughtBackToTheSet) {
    const std::vector<std::string> modelSet = {"MB_RECORD_ASSETUID(ZASSETUID,Z_PK,ZDATE,ZAMOUNT)",
                                               "MB_RECORD_DATE(ZDATE,ZDO_TYPE,ZAMOUNT)",
                                               "MB_RECORD_UID(ZUID)"};
    struct Case {
        const char* change;
        std::vector<std::string> sql;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"an index of ours made again on other columns",
         {"DROP INDEX MB_RECORD_DATE", "CREATE INDEX MB_RECORD_DATE ON ZRECORD (ZAMOUNT)"},
         modelSet},
        {"an index of ours made again for some rows",
         {"DROP INDEX MB_RECORD_UID",
          "CREATE INDEX MB_RECORD_UID ON \"ZRECORD\" (\"ZUID\") WHERE ZUID IS NOT NULL"},
         modelSet},
        {"an index of ours dropped", {"DROP INDEX MB_RECORD_ASSETUID"}, modelSet},
        {"a column added", {"ALTER TABLE ZRECORD ADD COLUMN ZNOTE VARCHAR"}, modelSet},
        {"another program's index added",
         {"CREATE INDEX ZRECORD_ZDATE_INDEX ON ZRECORD (ZDATE)"},
         {"MB_RECORD_ASSETUID(ZASSETUID,Z_PK,ZDATE,ZAMOUNT)",
          "MB_RECORD_DATE(ZDATE,ZDO_TYPE,ZAMOUNT)", "MB_RECORD_UID(ZUID)",
          "ZRECORD_ZDATE_INDEX(ZDATE)"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        {
            auto s = openStore(path, coveringModel());
            s->context().insertObject("Record", "kept");
            ASSERT_TRUE(s->context().save());
        }
        {
            auto db = store::Connection::open(path);
            ASSERT_TRUE(db);
            for (const auto& sql : c.sql) exec(*db, sql);
        }
        auto s = openStore(path, coveringModel());
        ASSERT_TRUE(s) << c.change;
        EXPECT_EQ(indexes(raw(*s), "ZRECORD"), c.expected) << c.change;
        EXPECT_EQ(scalar(raw(*s), "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'MB%' AND "
                                  "sql LIKE '%WHERE%'"),
                  0)
            << c.change;
        EXPECT_EQ(fetchUids(s->context(), "Record", store::Predicate::equal("uid", "kept")),
                  std::vector<std::string>{"kept"})
            << c.change;
    }
}

}  // namespace storetest
