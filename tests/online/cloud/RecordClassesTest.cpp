/*
 * Checks how single records are turned into wire dictionaries and back into rows. Outgoing tests
 * put a local row, load it with initWithData and read dictionary(); incoming ones hand a
 * dictionary to receive(), which parses it, merges it into a row and saves the context. Rows put
 * beforehand stay live objects of that context, so a test can look at the same object after the
 * merge. An incoming change has to carry an mDate above the row's utime to take effect, which is
 * why the numbers rise within a test.
 */
#include "online/cloud/SyncTestKit.h"
#include "storage/CloudRecords.h"
#include "storage/CloudUtil.h"

namespace {

using synctest::SyncTest;
using V = store::Value;
using nlohmann::json;

class RecordClassesTest : public SyncTest {
  protected:
    // Applies one dictionary of the table with flag 2 and saves.
    store::ObjectPtr receive(const std::string& table, const json& dt) {
        // The batch works on the same context that is saved below, so a row found or made by the
        // record is part of that save.
        SyncContext batch(context());
        CloudDataPtr record = CloudUtil::recordForTable(table);
        EXPECT_TRUE(record->initWithDictionary(dt, &batch));
        store::ObjectPtr row = record->getSaveData(2);
        auto saved = context().save();
        EXPECT_TRUE(saved);
        return row;
    }
};

TEST_F(RecordClassesTest, CatalogueCurrencyTravelsUnderItsIsoPairAndKeepsTheLocalUid) {
    // The pair mainIso and iso, not the uid, identifies this row on the wire: USD and EUR give
    // USD_EUR, and the incoming USD_EUR must lead back to local-9.
    auto local = put("Currency", "local-9", {{"mainIso", V("USD")}, {"iso", V("EUR")},
                                             {"insertType", V("I")}, {"rate", V(0.9)},
                                             {"utime", V(10)}});
    CurrencyData sent;
    sent.initWithData(*local);
    EXPECT_EQ(sent.dictionary()["uid"], "USD_EUR");
    auto got = receive("cur", {{"uid", "USD_EUR"}, {"rate", 1.1}, {"isShow", 5}, {"mDate", 20}});
    EXPECT_EQ(got, local);
    EXPECT_EQ(local->stringValue("uid"), "local-9");
    EXPECT_DOUBLE_EQ(local->doubleValue("rate"), 1.1);
    // Flags are reduced to 0 or 1, so the 5 received above is stored as 1.
    EXPECT_EQ(local->value("isShow"), V(1));
    // A user-made uid with no or two underscores is looked up by uid.
    auto made = receive("cur", {{"uid", "A_B_C"}, {"mainIso", "USD"}, {"mDate", 5}});
    EXPECT_EQ(made->stringValue("uid"), "A_B_C");
    EXPECT_EQ(rows("Currency", "A_B_C").size(), 1u);
}

TEST_F(RecordClassesTest, TotalBudgetStoresNoTarget) {
    // A total budget drops the C9 it was sent with, while B2 below keeps it. The number 1 in
    // doType lands as text in doTypeStr.
    auto total = receive("bud", {{"uid", "B1"}, {"isTotal", 1}, {"targetUid", "C9"},
                                 {"doType", 1}, {"mDate", 5}});
    EXPECT_EQ(total->value("targetUid"), V(""));
    EXPECT_EQ(total->value("doTypeStr"), V("1"));
    auto one = receive("bud", {{"uid", "B2"}, {"isTotal", 0}, {"targetUid", "C9"}, {"mDate", 5}});
    EXPECT_EQ(one->value("targetUid"), V("C9"));
}

TEST_F(RecordClassesTest, TransactionDatesFeeLinksAndKeys) {
    auto tx = put("InOutCome", "T1", {{"txUidFee", V("FEE-1")}, {"utime", V(10)}});
    TxData empty;
    empty.initWithData(*tx);
    const json d = empty.dictionary();
    // Missing values keep their keys: a row without date or memo still yields 24 entries, with 0
    // or empty text in place of null.
    EXPECT_EQ(d.size(), 24u);
    EXPECT_EQ(d["txDate"], 0);
    EXPECT_EQ(d["txDateStr"], "");
    EXPECT_EQ(d["memo"], "");

    // The record is newer and its date is taken, yet an empty fee link does not erase the stored
    // one. The date 1700000000750 ms becomes 1700000000 s; the 750 ms are dropped.
    receive("tx", {{"uid", "T1"}, {"txUidFee", ""}, {"txDate", 1700000000750}, {"mDate", 20}});
    EXPECT_EQ(tx->value("txUidFee"), V("FEE-1"));
    EXPECT_EQ(tx->dateValue("Date")->timeIntervalSince1970(), 1700000000.0);
    receive("tx", {{"uid", "T1"}, {"txUidFee", "FEE-2"}, {"mDate", 30}});
    EXPECT_EQ(tx->value("txUidFee"), V("FEE-2"));
}

TEST_F(RecordClassesTest, NewerRecordRevivesASoftDeletedRow) {
    auto tag = put("Tag", "T1", {{"name", V("old")}, {"isDel", V(1)}, {"utime", V(10)}});
    receive("tag", {{"uid", "T1"}, {"name", "back"}, {"isDel", 0}, {"mDate", 11}});
    EXPECT_EQ(tag->value("isDel"), V(0));
    EXPECT_EQ(tag->stringValue("name"), "back");
}

TEST_F(RecordClassesTest, MacroRemovalTravelsInUseYN) {
    auto macro = put("MessageMacro2", "M1", {{"useYN", V("Y")}, {"utime", V(10)}});
    // Macros carry no isDel here; a removal is useYN going from Y to N.
    receive("macro", {{"uid", "M1"}, {"useYN", "N"}, {"mDate", 11}});
    EXPECT_EQ(macro->stringValue("useYN"), "N");
}

TEST_F(RecordClassesTest, MessageTimesCompareAsFloatingPoint) {
    // The stored time is a double and the incoming one an integer. Equal values must not count as
    // newer, while one millisecond more must.
    auto sms = put("SmsRawRead", "S1", {{"amount", V("1,000")}, {"utime", V(1700000000000.0)}});
    receive("sms", {{"uid", "S1"}, {"amt", "2,000"}, {"mDate", 1700000000000}});
    EXPECT_EQ(sms->stringValue("amount"), "1,000");
    receive("sms", {{"uid", "S1"}, {"amt", "2,000"}, {"mmsid", 4294967297.0}, {"mDate",
                                                                              1700000000001}});
    EXPECT_EQ(sms->stringValue("amount"), "2,000");
    EXPECT_EQ(sms->value("utime"), V(1700000000001.0));
    // 4294967297 is 2^32 + 1; it is clamped to the largest 32-bit integer instead of wrapping
    // round to 1.
    EXPECT_EQ(sms->value("mmsid").asInt64(), 2147483647);
}

TEST_F(RecordClassesTest, AccountNeverSendsItsMemoTitleAndKeepsFractions) {
    auto asset = put("Asset", "A1", {{"memoTitle", V("private")},
                                     {"card_usage_hurdle_amount", V(300.5)},
                                     {"Card_DayFin", V("15")}});
    AssetData sent;
    sent.initWithData(*asset);
    const json d = sent.dictionary();
    // The title is blanked when sent and ignored when received, so the local text survives both
    // directions.
    EXPECT_EQ(d["memoTitle"], "");
    EXPECT_EQ(d["cardUsageHurdleAmt"], 300.5);
    EXPECT_EQ(d["cardDayFin"], 15);
    receive("asset", {{"uid", "A1"}, {"memoTitle", "x"}, {"cardDayPay", 3}, {"mDate", 5}});
    EXPECT_EQ(asset->stringValue("memoTitle"), "private");
    // Card days are text in the row and numbers on the wire: "15" leaves as 15, and 3 arrives as
    // "3".
    EXPECT_EQ(asset->value("Card_DayPay"), V("3"));
}

TEST_F(RecordClassesTest, ValuesOfTheWrongKindRefuseTheRecord) {
    SyncContext batch(context());
    const json bad[] = {
        {{"uid", "T1"}, {"name", 5}},
        {{"uid", "T1"}, {"order", json::array()}},
        {{"uid", 7}},
        {{"name", "no uid"}},
    };
    for (const auto& dt : bad) {
        TagData record;
        EXPECT_FALSE(record.initWithDictionary(dt, &batch)) << dt.dump();
    }
    TagData lenient;
    // Numeric fields accept text by its leading digits, so "12abc" gives 12, and true counts as 1.
    ASSERT_TRUE(lenient.initWithDictionary({{"uid", "T1"}, {"order", "12abc"}, {"isDel", true}},
                                           &batch));
    EXPECT_EQ(lenient.value("order"), V(12));
    EXPECT_EQ(lenient.value("isDel"), V(1));
}

}  // namespace
