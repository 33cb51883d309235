#include <gtest/gtest.h>

#include "TestModel.h"
#include "platform/foundation/Date.h"
#include "support/ErrorLogCheck.h"

namespace storetest {
using store::Value;

namespace {

// What an update may change on a record: a column per bit.
struct Change {
    const char* key;
    Value before;
    Value (*after)(int row);
};

const Change kChanges[] = {
    {"Do_Type", Value("k"), [](int row) { return Value("n" + std::to_string(row)); }},
    {"Date", Value(fnd::Date::fromReferenceSeconds(1000)),
     [](int row) { return Value(fnd::Date::fromReferenceSeconds(2000 + row)); }},
    {"amount", Value(1.5), [](int row) { return Value(100.0 + row); }},
    {"assetUid", Value("cash"), [](int row) { return Value("bank" + std::to_string(row)); }},
    {"isDel", Value(0), [](int) { return Value(1); }},
    {"mark", Value(1), [](int row) { return Value(2 + row % 7); }},
    {"flag", Value(false), [](int) { return Value(true); }},
    {"photo", Value(store::Blob{1}),
     [](int row) {
         return Value(store::Blob{2, static_cast<std::uint8_t>(row % 256)});
     }},
};
constexpr int kColumns = sizeof(kChanges) / sizeof(kChanges[0]);
// The category is the last bit.
constexpr int kRows = 1 << (kColumns + 1);

std::string rowText(const Value& v) {
    if (v.isNull()) return "null";
    if (const auto* b = v.blob()) {
        std::string out = "x";
        for (auto byte : *b) out += std::to_string(byte) + ".";
        return out;
    }
    if (v.text()) return *v.text();
    // Numbers as numbers: a column's affinity may store 1000.0 as 1000.
    return std::to_string(v.asDouble());
}

// The record's columns as the file holds them, and its Z_OPT.
std::vector<std::string> stored(const store::Connection& c) {
    std::vector<std::string> out;
    store::Statement st = c.prepare(
        "SELECT ZDO_TYPE, ZDATE, ZAMOUNT, ZASSETUID, ZISDEL, ZMARK, ZFLAG, ZPHOTO, ZCATEGORY, "
        "ZUTIME, Z_OPT FROM ZRECORD ORDER BY Z_PK");
    while (st.next()) {
        std::string row;
        for (int i = 0; i < st.columnCount(); ++i) row += rowText(st.columnValue(i)) + "|";
        out.push_back(row);
    }
    EXPECT_TRUE(st.ok()) << st.error().message;
    return out;
}

class ContextSaveTest : public OpenStoreTest {};

}  // namespace

// Every set of changed columns, one set per record and all in one save: each
// row takes exactly the values its object changed, keeps the others (also a
// column raw SQL changed since the object was read) and counts one more
// version only when something changed. The objects' own values follow.
TEST_F(ContextSaveTest, AnUpdateOfAnySetOfColumnsWritesThoseAndLeavesTheRest) {
    auto before = ctx.insertObject("Category", "before");
    auto after = ctx.insertObject("Category", "after");
    std::vector<store::ObjectPtr> records;
    for (int row = 0; row < kRows; ++row) {
        auto r = ctx.insertObject("Record", "r" + std::to_string(row));
        for (const auto& change : kChanges) r->setValue(change.key, change.before);
        r->setValue("utime", 5);
        r->setRelated("category", before);
        records.push_back(r);
    }
    ASSERT_TRUE(ctx.save());
    exec(other, "UPDATE ZRECORD SET ZUTIME = 900");

    for (int row = 0; row < kRows; ++row) {
        for (int bit = 0; bit < kColumns; ++bit)
            if (row & (1 << bit))
                records[row]->setValue(kChanges[bit].key, kChanges[bit].after(row));
        if (row & (1 << kColumns)) records[row]->setRelated("category", after);
        // The same value again is no change.
        records[row]->setValue("utime", 5);
    }
    ASSERT_TRUE(ctx.save());

    std::vector<std::string> expected;
    for (int row = 0; row < kRows; ++row) {
        std::string line;
        for (int bit = 0; bit < kColumns; ++bit)
            line +=
                rowText(row & (1 << bit) ? kChanges[bit].after(row) : kChanges[bit].before) + "|";
        line += rowText(Value(row & (1 << kColumns) ? 2 : 1)) + "|" + rowText(Value(900)) + "|" +
                rowText(Value(row ? 2 : 1)) + "|";
        expected.push_back(line);
    }
    EXPECT_EQ(stored(other), expected);
    for (int row : {0, 1, kRows / 2 + 3, kRows - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(records[row]->value("amount"),
                  row & (1 << 2) ? kChanges[2].after(row) : kChanges[2].before);
        EXPECT_EQ(records[row]->related("category"), row & (1 << kColumns) ? after : before);
    }

    // Later saves of the same sets with other values write those values.
    for (int row = 0; row < kRows; ++row)
        if (row & (1 << 2)) records[row]->setValue("amount", -1.0 * row);
    ASSERT_TRUE(ctx.save());
    store::Statement st = other.prepare(
        "SELECT COUNT(*) FROM ZRECORD WHERE ZAMOUNT = -1.0 * "
        "CAST(SUBSTR(ZUID, 2) AS INTEGER) AND ZUTIME = 900");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.columnInt64(0), kRows / 2);
}

// An update names only the columns it changes: a trigger on one column
// refuses the saves that change it, and lets through those that do not.
TEST_F(ContextSaveTest, AnUpdateSetsOnlyTheColumnsItChanges) {
    auto r = ctx.insertObject("Record", "r");
    r->setValue("mark", 1);
    r->setValue("amount", 1.0);
    ASSERT_TRUE(ctx.save());
    exec(other,
         "CREATE TRIGGER refuse BEFORE UPDATE OF ZMARK ON ZRECORD BEGIN SELECT RAISE(ABORT, "
         "'mark refused'); END");

    r->setValue("amount", 2.0);
    ASSERT_TRUE(ctx.save());
    {
        mbtest::ExpectedErrorLog refused("store", "mark refused");
        r->setValue("mark", 3);
        r->setValue("amount", 4.0);
        EXPECT_FALSE(ctx.save());
    }
    store::Statement st = other.prepare("SELECT ZMARK || '/' || ZAMOUNT FROM ZRECORD");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.columnText(0), "1/2.0");
}

}  // namespace storetest
