/*
 * Writes a small book in the row layout of older versions, for a given version number. The helpers
 * each insert one row with its usual fields, and write() then sets the unusual ones on the
 * returned object before a single save at the end. Rows refer to each other by integer aId, not by
 * uid, and several point at ids that have no row here, with only a name kept beside them.
 */
#include "support/book/LegacyBook.h"

#include "platform/foundation/Date.h"
#include "platform/store/Context.h"
#include "platform/store/Value.h"

namespace mbtest {

namespace {

// 2024-01-01 00:00 UTC.
constexpr double kJanuary2024 = 1704067200.0;

// No text leaves the key unset, which differs from storing an empty string.
void setText(const store::ObjectPtr& o, const char* key, const std::optional<std::string>& text) {
    if (text) o->setValue(key, *text);
}

}  // namespace

// The other helpers all insert through here, so none of their rows keeps a uid.
store::ObjectPtr LegacyBook::insert(const char* entity) {
    auto o = ctx_.insertObject(entity);
    // Rows of these versions had no uid.
    o->setValue("uid", store::Value());
    return o;
}

store::ObjectPtr LegacyBook::setting(int type, const std::string& data,
                                     std::optional<std::string> zData,
                                     std::optional<std::string> zData1,
                                     std::optional<std::string> zData2) {
    auto o = insert("Etc");
    o->setValue("DataType", type);
    o->setValue("Data", data);
    setText(o, "zData", zData);
    setText(o, "zData1", zData1);
    setText(o, "zData2", zData2);
    return o;
}

store::ObjectPtr LegacyBook::group(int aId, const std::string& name, int isDel) {
    auto o = insert("AssetGroup");
    o->setValue("aId", aId);
    o->setValue("AssetGroupName", name);
    o->setValue("Status", 0);
    o->setValue("Order", aId);
    o->setValue("isDel", isDel);
    return o;
}

store::ObjectPtr LegacyBook::account(int aId, const std::string& name, int groupId,
                                     const std::string& symbol) {
    auto o = insert("Asset");
    o->setValue("aId", aId);
    o->setValue("NicName", name);
    o->setValue("Group_ID", groupId);
    o->setValue("Order", aId);
    o->setValue("Card_Account_Name", symbol);
    o->setValue("zData", std::string("0"));
    return o;
}

store::ObjectPtr LegacyBook::category(int aId, const std::string& name, int doType, int parent) {
    auto o = insert("Category");
    o->setValue("aId", aId);
    o->setValue("Name", name);
    o->setValue("doType", doType);
    o->setValue("Type", doType);
    o->setValue("Order", aId);
    o->setValue("isDel", 0);
    // A child gets Status 2 and its parent's aId as text in zData: Lunch under Food has "1". A top
    // category has Status 0 and no zData.
    o->setValue("Status", parent != 0 ? 2 : 0);
    if (parent != 0) o->setValue("zData", std::to_string(parent));
    return o;
}

// Empty content and day 0 leave Content and Date unset. Days count from 1, so day 10 is nine days
// after the start of January, midnight on 2024-01-10 UTC.
store::ObjectPtr LegacyBook::record(int aId, const std::string& kind, int assetId, int categoryId,
                                    const std::string& money, int day, const std::string& content) {
    auto o = insert("InOutCome");
    o->setValue("aId", aId);
    o->setValue("Do_Type", kind);
    o->setValue("Asset_ID", assetId);
    o->setValue("Category_ID", categoryId);
    o->setValue("Money", money);
    o->setValue("Asset_Name", std::string("US$|0"));
    if (!content.empty()) o->setValue("Content", content);
    if (day != 0)
        o->setValue("Date", fnd::Date::from1970Seconds(kJanuary2024 + (day - 1) * 86400.0));
    o->setValue("isDel", 0);
    return o;
}

void LegacyBook::save() {
    (void)ctx_.save();
}

void LegacyBook::write(store::Context& ctx, int version) {
    LegacyBook b(ctx);
    // Version 0 stands for a book without a version row; it still takes the older budget form
    // below.
    if (version != 0) b.setting(273, std::to_string(version));
    b.setting(-25159, "US$");

    b.group(11, "Cash");
    b.group(1, "Bank");
    b.account(1, "Wallet", 1);
    b.account(2, "Savings", 1);
    // Group 7 has no AssetGroup row, unlike group 1 of the other two accounts. The card's two days
    // are texts in different wordings, one with a suffix and one with a prefix.
    auto card = b.account(3, "Travel card", 7);
    card->setValue("Card_DayFin", std::string("15일"));
    card->setValue("Card_DayPay", std::string("Every 25"));

    b.category(1, "Food", 1);
    b.category(2, "Lunch", 1, 1);
    b.category(3, "Salary", 0);

    // The time of day is only in the text; Date itself is midnight.
    auto lunch = b.record(1, "1", 1, 2, "1250", 10, "09:30 Coffee");
    lunch->setValue("zData2", std::string("0"));
    lunch->setValue("Category_Name", std::string("Lunch"));
    b.record(2, "0", 1, 3, "100000", 20, "Pay");
    // This row and the next mirror each other: same money and day, and each one's Category_ID
    // equals the other's Asset_ID. Their OppositeAid values, 90 and 91, match no aId written here.
    auto out = b.record(3, "3", 1, 2, "5000", 3);
    out->setValue("OppositeAid", 90);
    auto in = b.record(4, "4", 2, 1, "5000", 3);
    in->setValue("OppositeAid", 91);
    // Category 9 is not written, so only the name "Travel/Hotel" tells what it was.
    auto travel = b.record(5, "1", 1, 9, "2000", 12, "Hotel");
    travel->setValue("Category_Name", std::string("Travel/Hotel"));
    travel->setValue("zData2", std::string("10"));
    travel->setValue("zData1", std::string("1"));
    auto monthly = b.record(6, "1", 1, 1, "999", 5, "Gym");
    monthly->setValue("cardDivideMonth", std::string("1903911"));
    // Data repeats the aId of the record just above, as text, and the day is written without
    // leading zeros.
    b.setting(-18540, "6", std::nullopt, std::string("2024-2-5"), std::string("1"));
    // Account 8 has no row either; the name survives in Asset_Nic.
    auto oldBank = b.record(7, "1", 8, 1, "300", 8, "Fees");
    oldBank->setValue("Asset_Nic", std::string("Old Bank"));
    auto slip = b.record(8, "1", 1, 1, "700", 1, "Dinner");
    // Replaces the date record() set for day 1. 800 days after 2024-01-01 is 2026-03-11, far
    // outside the month of the other records.
    slip->setValue("Date", fnd::Date::from1970Seconds(kJanuary2024 + 800 * 86400.0));

    b.setting(9811, "20240115", std::string("Paid the rent"));
    // The same budget, 50000 for target "1" in January 2024, takes one of two forms: up to 2101 a
    // settings row with the month as "2024.1", above that a Budget row with "202401".
    if (version <= 2101) {
        b.setting(41, "1", std::nullopt, std::string("50000"), std::string("budget:2024.1"));
    } else {
        auto budget = b.insert("Budget");
        budget->setValue("targetUid", std::string("1"));
        budget->setValue("doTypeStr", std::string("1"));
        budget->setValue("transTypeInt", 0);
        budget->setValue("periodTypeInt", 6);
        budget->setValue("moneyStr", std::string("50000"));
        budget->setValue("dayStr", std::string("202401"));
    }
    b.save();
}

}  // namespace mbtest
