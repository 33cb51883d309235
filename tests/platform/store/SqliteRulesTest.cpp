/*
 * Checks the store's own versions of SQLite's value rules against SQLite itself, which serves as
 * the reference. A fixed set of samples is written into a table with one column per declared type,
 * and the rows are read back and compared with what the functions in store::sqlite predict for
 * storage, comparison and ordering. Both tests need insertSamples to run first, and both rely on
 * the row key being the sample's index and on kTypes following the column order.
 */
#include <gtest/gtest.h>

#include "TestModel.h"
#include "platform/store/Sqlite.h"

namespace storetest {
using store::Value;
namespace sq = store::sqlite;

namespace {

// Values of every storage class, with the awkward texts that affinity turns
// into numbers (or not).
std::vector<Value> samples() {
    // The texts sit on the edges of numeric conversion: " 12 " converts despite its spaces,
    // "12abc" does not, and "9223372036854775808" is one past the largest int64.
    return {Value(),
            Value(0),
            Value(-7),
            Value(3),
            Value(1.0),
            Value(2.5),
            Value(-0.0),
            Value(1e20),
            Value(0.1),
            Value(1e-7),
            Value("3"),
            Value("3.0"),
            Value(" 12 "),
            Value("3.0e+5"),
            Value("1e400"),
            Value("abc"),
            Value(""),
            Value("0x10"),
            Value("1."),
            Value(".5"),
            Value("-4"),
            Value("12abc"),
            Value("9223372036854775808"),
            Value(store::Blob{'4', '2'})};
}

// Entry c must be the declared type of column c in the table made by SetUp, since the tests pair
// them by index.
const std::vector<std::string> kTypes = {"VARCHAR", "INTEGER", "FLOAT", "TIMESTAMP", "BLOB"};

class SqliteRules : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    // Declared after home because members are initialised in order and the path comes from it. A
    // lambda that returns a value cannot use ASSERT_TRUE, so a failed open is reported here and
    // value() then stops the run.
    store::Connection db = [this] {
        auto c = store::Connection::open(home.path() / "rules.sqlite",
                                         store::Connection::OpenMode::Create);
        EXPECT_TRUE(c);
        return std::move(c.value());
    }();
    void SetUp() override {
        exec(db,
             "CREATE TABLE t (k INTEGER PRIMARY KEY, c0 VARCHAR, c1 INTEGER, c2 FLOAT, c3 "
             "TIMESTAMP, c4 BLOB)");
    }
    // Row k holds sample k in every column.
    void insertSamples() {
        auto values = samples();
        exec(db, "BEGIN");
        for (size_t i = 0; i < values.size(); ++i) {
            store::Statement st = db.prepare("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)");
            st.bindInt64(1, static_cast<std::int64_t>(i));
            // Parameters count from 1 and the first is the key, so column c takes parameter c + 2:
            // c0 is 2 and c4 is 6.
            for (int c = 0; c < 5; ++c) st.bind(c + 2, values[i]);
            ASSERT_TRUE(st.run());
        }
        exec(db, "COMMIT");
    }
};

}  // namespace

TEST_F(SqliteRules, StoredValuesMatchWhatSqliteKeeps) {
    auto values = samples();
    insertSamples();
    store::Statement read = db.prepare("SELECT k, c0, c1, c2, c3, c4 FROM t ORDER BY k");
    while (read.next()) {
        const Value& v = values[static_cast<size_t>(read.columnInt64(0))];
        for (int c = 0; c < 5; ++c) {
            // For example, "3.0" is kept as text in the VARCHAR column but becomes the integer 3
            // in the INTEGER one.
            Value expected = sq::applyStorageAffinity(v, sq::affinityOf(kTypes[c]));
            EXPECT_EQ(read.columnValue(c + 1), expected)
                << v.debugDescription() << " into " << kTypes[c] << " gave "
                << read.columnValue(c + 1).debugDescription();
            // The typed readers convert as sqlite3_column_* do.
            EXPECT_EQ(expected.asInt64(), read.columnInt64(c + 1))
                << v.debugDescription() << " " << kTypes[c];
            EXPECT_EQ(expected.asDouble(), read.columnDouble(c + 1))
                << v.debugDescription() << " " << kTypes[c];
            EXPECT_EQ(expected.asText(), read.columnText(c + 1))
                << v.debugDescription() << " " << kTypes[c];
        }
    }
}

TEST_F(SqliteRules, ComparisonsAndOrderMatchSqlite) {
    // Every stored value of every column against every argument, through
    // SQL and through compareWithArgument.
    auto values = samples();
    insertSamples();
    for (int c = 0; c < 5; ++c) {
        std::string column = "c" + std::to_string(c);
        sq::Affinity affinity = sq::affinityOf(kTypes[c]);
        for (const Value& arg : values) {
            // The column's affinity is applied to the bound argument: "3" equals a stored 3 in c1,
            // but in c4, which converts nothing, the integer 3 sorts below the text "3".
            store::Statement st =
                db.prepare("SELECT " + column + ", " + column + " < ?1, " + column + " = ?1, " +
                           column + " > ?1 FROM t ORDER BY k");
            st.bind(1, arg);
            while (st.next()) {
                Value stored = st.columnValue(0);
                auto cmp = sq::compareWithArgument(stored, affinity, arg);
                std::string what =
                    stored.debugDescription() + " (" + kTypes[c] + ") vs " + arg.debugDescription();
                // No result stands for SQL's NULL, which all three operators give when either side
                // is NULL.
                if (!cmp) {
                    EXPECT_TRUE(st.columnIsNull(1) && st.columnIsNull(2) && st.columnIsNull(3))
                        << what;
                    continue;
                }
                EXPECT_EQ(st.columnInt64(1), *cmp < 0) << what;
                EXPECT_EQ(st.columnInt64(2), *cmp == 0) << what;
                EXPECT_EQ(st.columnInt64(3), *cmp > 0) << what;
            }
        }
        // ORDER BY of the stored values.
        std::vector<Value> stored;
        store::Statement all =
            db.prepare("SELECT " + column + " FROM t ORDER BY " + column + ", k");
        while (all.next()) stored.push_back(all.columnValue(0));
        // Neighbours may compare equal, as 3, "3" and "3.0" all do once stored in c1, so the check
        // is for at most 0.
        for (size_t i = 1; i < stored.size(); ++i)
            EXPECT_LE(sq::compareForOrder(stored[i - 1], stored[i]), 0)
                << stored[i - 1].debugDescription() << " before " << stored[i].debugDescription();
    }
}

}  // namespace storetest
