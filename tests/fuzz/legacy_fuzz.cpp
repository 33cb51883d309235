// The conversion of an old book on any rows such a book may hold (a restored
// backup is a file from outside), one step of the data-version chain per
// input: the step either reaches its version or leaves the book at its own,
// and never crashes. The whole chain runs in the interchange tests; here each
// step meets rows no earlier step tidied.
//
// Input: a byte picks the step (its value mod 6: the old model's conversions,
// then the steps to 2190 … 2194, each from the version before it); two bytes
// pick the old model's version (1 … 2189); then one row per line, the line's
// first byte picking the table and its fields separated by 0x1F.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PathUtil.h"
#include "foundation/PeriodSettings.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/Text.h"
#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kTables[] = {
    "ZINOUTCOME", "ZASSET",  "ZASSETGROUP",        "ZCATEGORY",
    "ZETC",       "ZBUDGET", "ZBUDGETAMOUNT",      "ZCURRENCY",
    "ZPROPERTY",  "ZMEMO",   "ZREPEATTRANSACTION", "ZFAVTRANSACTION",
    "ZMESSAGEMACRO", "ZMESSAGEMACRO2"};

// The store's page size, and slots enough for both connections' caches at
// SQLite's default size and a statement's temporary tables.
constexpr int kPageSize = 4096;
constexpr int kPageSlots = 1500;

StoreStack& stack() {
    static StoreStack* instance = [] {
        // SQLite's pages come from one block made here, so a run that reads
        // other pages than the last one allocates nothing (a run ending with
        // more allocations than it began is run again for leaks), nor does a
        // statement's temporary table (an IN list's, each with a page cache
        // of its own). Before the first connection opens.
        int header = 0;
        if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK) std::abort();
        const int slot = (kPageSize + header + 7) / 8 * 8;
        auto* block = new std::uint64_t[static_cast<std::size_t>(slot) / 8 * kPageSlots];
        if (sqlite3_config(SQLITE_CONFIG_PAGECACHE, block, slot, kPageSlots) != SQLITE_OK)
            std::abort();
        mbfuzz::useThrowAwayHome();
        auto* s = new StoreStack([] { return PathUtil::dbFilePath(); });
        StoreStack::setShared(s);
        s->managedObjectContext();
        return s;
    }();
    return *instance;
}

// One transaction for the wipe: a statement of its own each costs a commit
// per table. A table's text index goes with its rows: the store keeps it in
// step only with what it writes itself.
std::string wipeSql(const store::Model& model) {
    std::string sql = "BEGIN;";
    for (const char* table : kTables) sql += std::string(" DELETE FROM ") + table + ";";
    for (const auto& e : model.entities())
        if (!e->textIndexAttributes().empty() &&
            std::find(std::begin(kTables), std::end(kTables), e->tableName()) != std::end(kTables))
            sql += " DELETE FROM " + store::quoteIdentifier(e->textIndexTable()) + ";";
    return sql + " COMMIT;";
}

// Small ids, so that rows name each other (and themselves) often.
int id(const std::string& text) {
    return fnd::text::intValue(text) % 40;
}

void text(const store::ObjectPtr& o, const char* key, const std::string& value) {
    if (!value.empty()) o->setValue(key, value == "-" ? std::string() : value);
}

// A uid where the field gives one, else none (as old books have).
void uid(const store::ObjectPtr& o, const std::string& value) {
    o->setValue("uid", value.empty() ? store::Value() : store::Value(value == "-" ? "" : value));
}

void addRow(store::Context& ctx, const std::string& line) {
    const auto f = mbfuzz::parts(std::string_view(line).substr(1), 20);
    auto row = [&](const char* entity, const std::string& uidField) {
        auto o = ctx.insertObject(entity);
        uid(o, uidField);
        return o;
    };
    switch (line[0]) {
        case 'r': {
            auto o = row("InOutCome", f[13]);
            o->setValue("aId", id(f[0]));
            o->setValue("Do_Type", std::to_string(id(f[1]) % 10));
            o->setValue("Asset_ID", id(f[2]));
            o->setValue("Category_ID", id(f[3]));
            text(o, "Money", f[4]);
            text(o, "Content", f[5]);
            text(o, "zData1", f[6]);
            text(o, "zData2", f[7]);
            text(o, "Category_Name", f[8]);
            o->setValue("OppositeAid", id(f[9]));
            text(o, "cardDivideMonth", f[10]);
            text(o, "Asset_Name", f[11]);
            if (!f[12].empty())
                o->setValue("Date",
                            fnd::Date::fromReferenceSeconds(86400.0 * fnd::text::intValue(f[12])));
            text(o, "assetUid", f[14]);
            text(o, "categoryUid", f[15]);
            text(o, "currencyUid", f[16]);
            text(o, "toAssetUid", f[17]);
            text(o, "txUidTrans", f[18]);
            if (!f[19].empty()) o->setValue("isDel", id(f[19]) % 3);
            break;
        }
        case 'a': {
            auto o = row("Asset", f[6]);
            o->setValue("aId", id(f[0]));
            o->setValue("Group_ID", id(f[1]));
            text(o, "Card_Account_Name", f[2]);
            text(o, "Card_DayFin", f[3]);
            text(o, "Card_DayPay", f[4]);
            text(o, "zData", f[5]);
            text(o, "groupUid", f[7]);
            break;
        }
        case 'c': {
            auto o = row("Category", f[5]);
            o->setValue("aId", id(f[0]));
            o->setValue("Status", id(f[1]) % 4);
            text(o, "zData", f[2]);
            text(o, "Name", f[3]);
            o->setValue("doType", id(f[4]) % 2);
            break;
        }
        case 'g': {
            auto o = row("AssetGroup", f[2]);
            o->setValue("aId", id(f[0]));
            o->setValue("isDel", id(f[1]) % 5);
            break;
        }
        case 's': {
            static const int kTypes[] = {41, 9811, -18540, 2123, -25159, -30009, 11111111, -29898};
            auto o = row("Etc", std::string());
            o->setValue("DataType", kTypes[static_cast<unsigned>(id(f[0])) % 8]);
            text(o, "Data", f[1]);
            text(o, "zData", f[2]);
            text(o, "zData1", f[3]);
            text(o, "zData2", f[4]);
            break;
        }
        case 'b': {
            auto o = row("Budget", std::string());
            if (!f[0].empty()) o->setValue("aId", id(f[0]));
            text(o, "moneyStr", f[1]);
            text(o, "dayStr", f[2]);
            break;
        }
        case 'p':
        case 'f': {
            // Recurring rules and favourites, with the old ids and the uids.
            auto o = row(line[0] == 'p' ? "RepeatTransaction" : "FavTransaction", f[0]);
            o->setValue("aId", id(f[1]));
            o->setValue("doType", id(f[2]) % 10);
            o->setValue("account_id", id(f[3]));
            o->setValue("to_account_id", id(f[4]));
            o->setValue("category_id", id(f[5]));
            o->setValue("subcategory_id", id(f[6]));
            text(o, "amount_sub", f[7]);
            if (!f[7].empty()) o->setValue("amountSub", fnd::text::doubleValue(f[7]));
            text(o, "currency_sub", f[8]);
            text(o, "assetUid", f[9]);
            text(o, "categoryUid", f[10]);
            o->setValue("isDel", id(f[11]) % 3);
            if (line[0] == 'p') {
                o->setValue("repeatType", id(f[12]) % 10);
                o->setValue("nextDate", std::int64_t{86400000} * fnd::text::intValue(f[12]));
            } else {
                o->setValue("order", id(f[12]));
            }
            break;
        }
        case 'y': {
            auto o = row("Currency", f[0]);
            text(o, "mainIso", f[1]);
            text(o, "iso", f[2]);
            text(o, "symbol", f[3]);
            if (!f[4].empty()) o->setValue("rate", fnd::text::doubleValue(f[4]));
            o->setValue("isShow", id(f[5]) % 2);
            o->setValue("isMainCurrency", id(f[6]) % 2);
            o->setValue("aId", id(f[7]));
            o->setValue("isDel", id(f[8]) % 3);
            break;
        }
        case 'm': {
            // The older message macros.
            auto o = row("MessageMacro", f[0]);
            o->setValue("aId", id(f[1]));
            text(o, "conAssetUid", f[2]);
            o->setValue("ConAssetID", id(f[3]));
            o->setValue("orderSeq", id(f[4]));
            o->setValue("Order", id(f[5]));
            text(o, "MacroAssetName", f[6]);
            break;
        }
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    StoreStack& s = stack();
    store::Context& ctx = *s.managedObjectContext();
    (void)s.myDB().exec(wipeSql(*s.managedObjectModel()));
    ctx.reset();
    // Settings a run mirrors from its rows start as a fresh program's.
    mb::CurrencySettings::shared() = {};
    mb::PeriodSettings::shared() = {};
    mb::DelegateSettings::shared() = {};
    // The old model's conversions from their version, or the step to
    // 2189 + n from the version before it.
    constexpr int kSteps = 6;
    const int step = data[0] % kSteps;
    const int version = step == 0 ? 1 + ((data[1] << 8) | data[2]) % 2189 : 2188 + step;
    const int target = 2189 + step;
    auto version_row = ctx.insertObject("Etc");
    version_row->setValue("DataType", 273);
    version_row->setValue("Data", std::to_string(version));
    const std::string_view input = mbfuzz::bytes(data + 3, size - 3);
    std::size_t start = 0;
    while (start < input.size()) {
        auto end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        if (end > start) addRow(ctx, std::string(input.substr(start, end - start)));
        start = end + 1;
    }
    if (!ctx.save()) return 0;
    CommonData::ReloadTheData();
    EasyInitDataMake& init = EasyInitDataMake::shared();
    const auto steps = init.migrationSteps(version);
    const auto chosen = std::find_if(steps.begin(), steps.end(), [&](const auto& candidate) {
        return candidate.reachedVersion == target;
    });
    mbfuzz::require(chosen != steps.end());
    const bool written = init.runStep(*chosen);
    store::Statement st =
        s.myDB().prepare("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 273 ORDER BY Z_PK DESC LIMIT 1");
    const std::string reached = st.next() ? st.columnText(0) : std::string();
    mbfuzz::require(reached == std::to_string(written ? target : version));
    // What the run read goes with it: a run that ends holding more than it
    // began with is run again for leaks.
    ctx.reset();
    CommonData::Clean();
    return 0;
}
