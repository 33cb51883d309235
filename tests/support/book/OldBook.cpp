/*
 * Fills an empty store with one small set of book rows, shaped by the data version passed in.
 * Three thresholds pick the shape: up to 2189 the old main-currency setting and budget, up to 2190
 * the old note, from 2192 on uids and the links made of them. Version 0 passes the same tests as
 * the oldest versions. All rows are inserted first and one save at the end stores them.
 */
#include "support/book/OldBook.h"

#include <string>

#include "platform/foundation/Date.h"
#include "platform/store/Context.h"
#include "platform/store/Value.h"

namespace mbtest {

namespace {

// Sets uid in both cases, to an empty value when the version has none, so a row without a uid is
// explicit and does not rest on what insertObject leaves there.
store::ObjectPtr row(store::Context& ctx, const char* entity, const char* uid, bool withUid) {
    auto o = ctx.insertObject(entity);
    o->setValue("uid", withUid ? store::Value(std::string(uid)) : store::Value());
    return o;
}

}  // namespace

void OldBook::write(store::Context& ctx, int version) {
    // Versions 2190 and 2191 fall between the thresholds: they get the Currency row below, but
    // with an empty uid.
    const bool uids = version >= 2192;
    if (version != 0) {
        auto v = ctx.insertObject("Etc");
        v->setValue("DataType", 273);
        v->setValue("Data", std::to_string(version));
    }
    if (version <= 2189) {
        auto main = ctx.insertObject("Etc");
        main->setValue("DataType", -25159);
        main->setValue("Data", std::string("US$"));
    } else {
        auto usd = row(ctx, "Currency", "USD_USD", uids);
        usd->setValue("aId", 1);
        usd->setValue("iso", std::string("USD"));
        usd->setValue("mainIso", std::string("USD"));
        usd->setValue("symbol", std::string("US$"));
        usd->setValue("rate", 1.0);
        usd->setValue("isMainCurrency", 1);
        usd->setValue("isShow", 1);
    }

    auto group = row(ctx, "AssetGroup", "G1", uids);
    group->setValue("aId", 1);
    group->setValue("AssetGroupName", std::string("Bank"));
    group->setValue("Status", 0);
    group->setValue("isDel", 0);

    auto wallet = row(ctx, "Asset", "A1", uids);
    wallet->setValue("aId", 1);
    wallet->setValue("Group_ID", 1);
    wallet->setValue("NicName", std::string("Wallet"));
    wallet->setValue("Card_Account_Name", std::string("US$"));
    wallet->setValue("isDel", 0);
    if (uids) wallet->setValue("groupUid", std::string("G1"));

    auto food = row(ctx, "Category", "C1", uids);
    food->setValue("aId", 1);
    food->setValue("Name", std::string("Food"));
    food->setValue("doType", 1);
    food->setValue("Status", 0);
    food->setValue("isDel", 0);
    auto lunch = row(ctx, "Category", "C2", uids);
    lunch->setValue("aId", 2);
    lunch->setValue("Name", std::string("Lunch"));
    lunch->setValue("doType", 1);
    // The sub-category names its parent by integer id as text in zData ("1" is the aId of Food).
    // From 2192 on pUid names the same parent as well.
    lunch->setValue("Status", 2);
    lunch->setValue("zData", std::string("1"));
    lunch->setValue("isDel", 0);
    if (uids) lunch->setValue("pUid", std::string("C1"));

    struct Record {
        const char* uid;
        int aId;
        const char* kind;
        int category;
        const char* categoryUid;
        double amount;
        int day;
    } records[] = {{"R1", 1, "1", 2, "C2", 12.5, 10}, {"R2", 2, "0", 1, "C1", 100, 20}};
    for (const auto& r : records) {
        auto o = row(ctx, "InOutCome", r.uid, uids);
        o->setValue("aId", r.aId);
        o->setValue("Do_Type", std::string(r.kind));
        o->setValue("Asset_ID", 1);
        o->setValue("Category_ID", r.category);
        o->setValue("categoryId", r.category);
        // std::to_string writes six decimals, so 12.5 becomes "12.500000", in whole units, unlike
        // the budget below, whose text counts hundredths.
        o->setValue("Money", std::to_string(r.amount));
        o->setValue("amount", r.amount);
        o->setValue("amountSub", r.amount);
        o->setValue("Asset_Name", std::string("US$|0"));
        // The base is midnight UTC of 1 January 2024 and day counts from 1, so day 10 adds 9 *
        // 86400 seconds and gives 10 January 00:00 UTC.
        o->setValue("Date", fnd::Date::from1970Seconds(1704067200.0 + (r.day - 1) * 86400.0));
        o->setValue("isDel", 0);
        // The uid links are added beside the integer ids, which stay filled at every version.
        if (uids) {
            o->setValue("assetUid", std::string("A1"));
            o->setValue("categoryUid", std::string(r.categoryUid));
            o->setValue("currencyUid", std::string("USD_USD"));
        }
    }

    if (version <= 2189) {
        // targetUid holds the integer id of Food as text, since no row has a uid at these
        // versions.
        auto budget = ctx.insertObject("Budget");
        budget->setValue("targetUid", std::string("1"));
        budget->setValue("doTypeStr", std::string("1"));
        budget->setValue("transTypeInt", 0);
        budget->setValue("periodTypeInt", 6);
        budget->setValue("moneyStr", std::string("50000"));
        budget->setValue("dayStr", std::string("202401"));
    }
    if (version <= 2190) {
        auto note = ctx.insertObject("Property");
        note->setValue("type", std::string("MEMO"));
        note->setValue("key", std::string("20240115"));
        note->setValue("value", std::string("Paid the rent"));
    }
    (void)ctx.save();
}

}  // namespace mbtest
