/*
 * Sends one filled row of every synced table through the JSON text and into a second, empty store,
 * then compares both stores attribute by attribute. The values are generated from each record
 * class's own field list, so a newly mapped field is covered without a change here, apart from its
 * count in kKeyCounts. Order matters through the utime values: records are applied from old to
 * new, and the link row needs its tag and transaction to be there first. The shared stack is
 * switched to the second store for the receiving half.
 */
#include <map>

#include "online/SaveDelta.h"
#include "online/cloud/SyncTestKit.h"
#include "platform/foundation/Date.h"
#include "storage/CloudRecords.h"
#include "storage/CloudUtil.h"

namespace {

using synctest::SyncTest;
using synctest::Values;
using V = store::Value;
using CV = CloudData::Conversion;
using FT = CloudData::FieldType;

// 2023-11-14 22:13:20.750 UTC: the record's milliseconds do not travel.
const fnd::Date kTxDate = fnd::Date::from1970Seconds(1700000000.75);

// Keys per table with "mDate", as the wire format fixes them.
const std::map<std::string, std::size_t> kKeyCounts = {
    {"asg", 6},    {"asset", 22},  {"cur", 14},   {"bud", 9},     {"budAmt", 6},
    {"memo", 10},  {"repeat", 15}, {"photo", 8},  {"ctg", 8},     {"etc", 7},
    {"tx", 24},    {"fav", 13},    {"tag", 5},    {"txTag", 7},   {"macro", 9},
    {"sms", 17},   {"codeData", 7}, {"codeLink", 8},
};

class RoundTripTest : public SyncTest {
  protected:
    // A distinct value for every mapped attribute of the table's row.
    Values valuesFor(const std::string& table, int seed) {
        Values out;
        const CloudDataPtr record = CloudUtil::recordForTable(table);
        // Numbers start at seed * 100 and rise with every field, skipped ones included: seed 2
        // gives 201, 202 and so on. With at most 24 keys per table the ranges of two seeds do not
        // meet, so a value landing in the wrong field or table shows up.
        int n = seed * 100;
        for (const auto& f : record->fields()) {
            ++n;
            // Fields without an attribute have nothing to fill, and the lookup key is the uid that
            // put() receives separately.
            if (!f.attribute || f.conversion == CV::LookupKey) continue;
            const std::string key = f.key;
            if (table == "tx" && key == "txDate") {
                out.push_back({f.attribute, V(kTxDate)});
            } else if (f.conversion == CV::DecimalText) {
                out.push_back({f.attribute, V(std::to_string(n))});
            } else if (f.conversion == CV::Boolean) {
                // A flag only survives as 0 or 1, so a distinct number would come back changed.
                out.push_back({f.attribute, V(1)});
            } else if (key == "isDel") {
                // With 1 the record would be a deletion, and a deletion makes no row in an empty
                // store.
                out.push_back({f.attribute, V(0)});
            } else if (f.type == FT::Text) {
                out.push_back({f.attribute, V(table + "/" + key + " é")});
            } else if (f.type == FT::Double) {
                // A quarter is exact in binary, so the later comparison can demand equality.
                out.push_back({f.attribute, V(n + 0.25)});
            } else {
                out.push_back({f.attribute, V(n)});
            }
        }
        if (table == "cur") {
            for (auto& [name, value] : out) {
                // These must agree with uidFor: the wire uid is built from the pair, and the test
                // looks the row up as USD_EUR.
                if (name == "mainIso") value = V("USD");
                if (name == "iso") value = V("EUR");
                if (name == "insertType") value = V("I");
            }
        }
        // Any other text would not do here, since useYN also tells whether a macro is removed.
        if (table == "macro")
            for (auto& [name, value] : out)
                if (name == "useYN") value = V("Y");
        // One millisecond per seed gives the records a fixed order in time, and isSynced 1 marks
        // the row as waiting to be sent.
        out.push_back({"utime", V(std::int64_t{1700000000000} + seed)});
        out.push_back({"isSynced", V(1)});
        return out;
    }

    static std::string uidFor(const std::string& table) {
        if (table == "cur") return "USD_EUR";
        if (table == "tag") return "TAG-1";
        if (table == "tx") return "TX-1";
        return table + "-1";
    }
};

TEST_F(RoundTripTest, EveryTableComesBackEqualInAnEmptyStore) {
    // The link is the newest record, so its tag and record exist when it lands.
    int seed = 0;
    for (const auto& table : CloudUtil::arraySyncTableName()) {
        // The other 17 tables take seeds 1 to 17, so 99 puts the link last whatever the order of
        // the table names.
        Values values = valuesFor(table, table == "txTag" ? 99 : ++seed);
        if (table == "txTag")
            for (auto& [name, value] : values) {
                if (name == "tagUid") value = V("TAG-1");
                if (name == "txUid") value = V("TX-1");
            }
        put(CloudUtil::entityNameWithTableName(table), uidFor(table), values);
    }
    const std::string text = CloudUtil::syncWillDataToJson();
    ASSERT_FALSE(text.empty());
    // The array's opening and closing brackets are cut off, because listWithDeltaData takes the
    // bare, comma-separated records of a delta file.
    auto records = SaveDelta::listWithDeltaData(text.substr(1, text.size() - 2));
    ASSERT_EQ(records.size(), 18u);
    for (const auto& r : records)
        EXPECT_EQ(r["dt"].size(), kKeyCounts.at(r["tp"].get<std::string>())) << r["tp"];

    // A second device with an empty store.
    StoreStack other([this] { return home.path() / "other.sqlite"; });
    StoreStack::setShared(&other);
    SaveDelta saver(other);
    ASSERT_TRUE(saver.saveCloudDataToMyDB(records, 2));
    EXPECT_EQ(saver.report().applied, 18u);
    store::Context& received = *other.managedObjectContext();

    for (const auto& table : CloudUtil::arraySyncTableName()) {
        SCOPED_TRACE(table);
        const std::string entity = CloudUtil::entityNameWithTableName(table);
        // The row() helper still reads the first store; only `received` belongs to the second one.
        auto sentRow = row(entity, uidFor(table));
        auto found = received.fetch(
            store::FetchRequest(entity, store::Predicate::equal("uid", V(uidFor(table)))));
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), 1u);
        const store::ManagedObject& got = *found->front();
        for (const auto& f : CloudUtil::recordForTable(table)->fields()) {
            if (!f.attribute || f.conversion == CV::NotStored) continue;
            if (table == "tx" && std::string(f.key) == "txDate") {
                ASSERT_TRUE(got.dateValue("Date"));
                // 1700000000.75 was put, but whole seconds arrive, so the date cannot be compared
                // with the sent row.
                EXPECT_EQ(got.dateValue("Date")->timeIntervalSince1970(), 1700000000.0);
                continue;
            }
            // The day text is made from the date when sent.
            if (table == "tx" && std::string(f.key) == "txDateStr") continue;
            EXPECT_EQ(got.value(f.attribute), sentRow->value(f.attribute)) << f.attribute;
        }
        if (table == "tx") {
            // The generated text of the sent row is replaced by the day of kTxDate.
            EXPECT_EQ(got.stringValue("txDateStr"), "2023-11-14");
        }
        // Compared as integers because the sms table keeps its time as a floating-point value.
        EXPECT_EQ(got.value("utime").asInt64(), sentRow->value("utime").asInt64());
        // The flag 2 given to saveCloudDataToMyDB ends up in the row, not the sender's 1.
        EXPECT_EQ(got.value("isSynced").asInt64(), 2);
        if (table == "txTag") {
            ASSERT_NE(got.related("tag"), nullptr);
            EXPECT_EQ(got.related("tag")->stringValue("uid"), "TAG-1");
            ASSERT_NE(got.related("tx"), nullptr);
            EXPECT_EQ(got.related("tx")->stringValue("uid"), "TX-1");
        }
    }
    StoreStack::setShared(&stack);
}

}  // namespace
