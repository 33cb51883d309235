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
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PathUtil.h"
#include "foundation/PeriodSettings.h"
#include "interchange/EasyInitDataMake.h"
#include "messages/MessageMacroLists.h"
#include "platform/foundation/Installed.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "platform/store/TextIndex.h"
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
        // The shared cache's macro lists, as the program installs them: the
        // reloads after a step read them.
        static MessageMacroLists macroLists;
        static fnd::Installed<MessageMacroSource>::Scope macroListsScope{macroLists};
        auto* s = new StoreStack([] { return PathUtil::dbFilePath(); });
        StoreStack::setShared(s);
        s->managedObjectContext();
        return s;
    }();
    return *instance;
}

// The input's rows go into the book as another program's writes would: the
// wipe of the tables and one prepared insert per table in one transaction on
// the raw connection, every column of the model (its default where the input
// gives nothing, as a new object starts), the text index filled by the
// store's own statement and the tables' key counters raised past the rows.
// The statements are made once, with the fixture.
class BookRows {
  public:
    struct Row {
        const store::Entity* entity = nullptr;
        std::vector<store::Value> values;  // by attribute index

        void set(const char* key, store::Value value) {
            const int at = entity->attributeIndex(key);
            mbfuzz::require(at >= 0);
            values[static_cast<std::size_t>(at)] = std::move(value);
        }
    };

    explicit BookRows(StoreStack& s) : db_(s.myDB()), model_(*s.managedObjectModel()) {
        // Also registers the folding function the index's statement calls.
        mbfuzz::require(static_cast<bool>(store::TextIndex::bringInStep(db_, model_)));
        wipe_.push_back(prepare("BEGIN IMMEDIATE"));
        for (const char* table : kTables) {
            const store::Entity* e = entityOfTable(table);
            wipe_.push_back(prepare("DELETE FROM " + store::quoteIdentifier(table)));
            if (!e->textIndexAttributes().empty())
                wipe_.push_back(prepare("DELETE FROM " + store::quoteIdentifier(e->textIndexTable())));
        }
        for (const auto& e : model_.entities()) {
            Table t;
            std::string columns = "Z_ENT, Z_OPT";
            std::string params = "(SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = ?), 1";
            for (const auto& a : e->attributes()) {
                columns += ", " + store::quoteIdentifier(a.columnName());
                params += ", ?";
            }
            t.insert = prepare("INSERT INTO " + store::quoteIdentifier(e->tableName()) + " (" + columns +
                               ") VALUES (" + params + ")");
            if (!e->textIndexAttributes().empty()) t.index = prepare(store::TextIndex::insertSql(*e));
            t.keys = prepare("UPDATE Z_PRIMARYKEY SET Z_MAX = (SELECT MAX(Z_PK) FROM " +
                             store::quoteIdentifier(e->tableName()) +
                             ") WHERE Z_NAME = ? AND IFNULL(Z_MAX, 0) < (SELECT IFNULL(MAX(Z_PK), 0) FROM " +
                             store::quoteIdentifier(e->tableName()) + ")");
            tables_.push_back(std::move(t));
        }
        commit_ = prepare("COMMIT");
    }

    // Empties the tables and begins the transaction the rows go in.
    void begin() {
        for (auto& st : wipe_) run(st);
        written_.clear();
    }

    Row row(const char* entity) const {
        const store::Entity* e = model_.entityNamed(entity);
        mbfuzz::require(e != nullptr);
        Row r{e, {}};
        for (const auto& a : e->attributes()) r.values.push_back(a.defaultValue());
        return r;
    }

    void write(const Row& r) {
        Table& t = tables_[static_cast<std::size_t>(r.entity->index())];
        t.insert.bind(1, r.entity->name());
        for (std::size_t i = 0; i < r.values.size(); ++i) t.insert.bind(static_cast<int>(i) + 2, r.values[i]);
        run(t.insert);
        if (t.index.ok()) {
            t.index.bindInt64(1, db_.lastInsertRowId());
            int at = 2;
            for (int attribute : r.entity->textIndexAttributes())
                t.index.bind(at++, r.values[static_cast<std::size_t>(attribute)]);
            run(t.index);
        }
        if (std::find(written_.begin(), written_.end(), r.entity) == written_.end())
            written_.push_back(r.entity);
    }

    // Raises the key counters of the tables written and commits.
    void finish() {
        for (const store::Entity* e : written_) {
            Table& t = tables_[static_cast<std::size_t>(e->index())];
            t.keys.bind(1, e->name());
            run(t.keys);
        }
        run(commit_);
    }

  private:
    struct Table {
        store::Statement insert, index, keys;
    };

    store::Statement prepare(const std::string& sql) {
        store::Statement st = db_.prepare(sql);
        mbfuzz::require(st.ok());
        return st;
    }

    static void run(store::Statement& st) {
        mbfuzz::require(static_cast<bool>(st.run()));
        st.reset();
        st.clearBindings();
    }

    const store::Entity* entityOfTable(std::string_view table) const {
        for (const auto& e : model_.entities())
            if (e->tableName() == table) return e.get();
        std::abort();
    }

    store::Connection& db_;
    const store::Model& model_;
    std::vector<store::Statement> wipe_;
    std::vector<Table> tables_;  // by entity index
    store::Statement commit_;
    std::vector<const store::Entity*> written_;
};

BookRows& bookRows() {
    static BookRows* rows = new BookRows(stack());
    return *rows;
}

// Settings a run mirrors from its rows, and the stored defaults, as a fresh
// program's: at the start for the first run, at the end so that what a run
// set goes with it (a step that marks a repair done in the defaults, as
// assetMemoFix does, would skip it in every later run).
void startFresh() {
    mb::CurrencySettings::shared() = {};
    mb::PeriodSettings::shared() = {};
    mb::DelegateSettings::shared() = {};
    mbfuzz::require(fnd::UserDefaults::removePersistentDomainForName(fnd::UserDefaults::kStandardName));
}

// Small ids, so that rows name each other (and themselves) often.
int id(const std::string& text) {
    return fnd::text::intValue(text) % 40;
}

void text(BookRows::Row& o, const char* key, const std::string& value) {
    if (!value.empty()) o.set(key, value == "-" ? std::string() : value);
}

// A uid where the field gives one, else none (as old books have).
void uid(BookRows::Row& o, const std::string& value) {
    o.set("uid", value.empty() ? store::Value() : store::Value(value == "-" ? "" : value));
}

void addRow(BookRows& rows, std::string_view line) {
    const auto f = mbfuzz::parts(line.substr(1), 20);
    BookRows::Row o;
    auto row = [&](const char* entity, const std::string& uidField) {
        o = rows.row(entity);
        uid(o, uidField);
    };
    switch (line[0]) {
        case 'r': {
            row("InOutCome", f[13]);
            o.set("aId", id(f[0]));
            o.set("Do_Type", std::to_string(id(f[1]) % 10));
            o.set("Asset_ID", id(f[2]));
            o.set("Category_ID", id(f[3]));
            text(o, "Money", f[4]);
            text(o, "Content", f[5]);
            text(o, "zData1", f[6]);
            text(o, "zData2", f[7]);
            text(o, "Category_Name", f[8]);
            o.set("OppositeAid", id(f[9]));
            text(o, "cardDivideMonth", f[10]);
            text(o, "Asset_Name", f[11]);
            if (!f[12].empty())
                o.set("Date",
                            fnd::Date::fromReferenceSeconds(86400.0 * fnd::text::intValue(f[12])));
            text(o, "assetUid", f[14]);
            text(o, "categoryUid", f[15]);
            text(o, "currencyUid", f[16]);
            text(o, "toAssetUid", f[17]);
            text(o, "txUidTrans", f[18]);
            if (!f[19].empty()) o.set("isDel", id(f[19]) % 3);
            break;
        }
        case 'a': {
            row("Asset", f[6]);
            o.set("aId", id(f[0]));
            o.set("Group_ID", id(f[1]));
            text(o, "Card_Account_Name", f[2]);
            text(o, "Card_DayFin", f[3]);
            text(o, "Card_DayPay", f[4]);
            text(o, "zData", f[5]);
            text(o, "groupUid", f[7]);
            break;
        }
        case 'c': {
            row("Category", f[5]);
            o.set("aId", id(f[0]));
            o.set("Status", id(f[1]) % 4);
            text(o, "zData", f[2]);
            text(o, "Name", f[3]);
            o.set("doType", id(f[4]) % 2);
            break;
        }
        case 'g': {
            row("AssetGroup", f[2]);
            o.set("aId", id(f[0]));
            o.set("isDel", id(f[1]) % 5);
            break;
        }
        case 's': {
            static const int kTypes[] = {41, 9811, -18540, 2123, -25159, -30009, 11111111, -29898};
            row("Etc", std::string());
            o.set("DataType", kTypes[static_cast<unsigned>(id(f[0])) % 8]);
            text(o, "Data", f[1]);
            text(o, "zData", f[2]);
            text(o, "zData1", f[3]);
            text(o, "zData2", f[4]);
            break;
        }
        case 'b': {
            row("Budget", std::string());
            if (!f[0].empty()) o.set("aId", id(f[0]));
            text(o, "moneyStr", f[1]);
            text(o, "dayStr", f[2]);
            break;
        }
        case 'p':
        case 'f': {
            // Recurring rules and favourites, with the old ids and the uids.
            row(line[0] == 'p' ? "RepeatTransaction" : "FavTransaction", f[0]);
            o.set("aId", id(f[1]));
            o.set("doType", id(f[2]) % 10);
            o.set("account_id", id(f[3]));
            o.set("to_account_id", id(f[4]));
            o.set("category_id", id(f[5]));
            o.set("subcategory_id", id(f[6]));
            text(o, "amount_sub", f[7]);
            if (!f[7].empty()) o.set("amountSub", fnd::text::doubleValue(f[7]));
            text(o, "currency_sub", f[8]);
            text(o, "assetUid", f[9]);
            text(o, "categoryUid", f[10]);
            o.set("isDel", id(f[11]) % 3);
            if (line[0] == 'p') {
                o.set("repeatType", id(f[12]) % 10);
                o.set("nextDate", std::int64_t{86400000} * fnd::text::intValue(f[12]));
            } else {
                o.set("order", id(f[12]));
            }
            break;
        }
        case 'y': {
            row("Currency", f[0]);
            text(o, "mainIso", f[1]);
            text(o, "iso", f[2]);
            text(o, "symbol", f[3]);
            if (!f[4].empty()) o.set("rate", fnd::text::doubleValue(f[4]));
            o.set("isShow", id(f[5]) % 2);
            o.set("isMainCurrency", id(f[6]) % 2);
            o.set("aId", id(f[7]));
            o.set("isDel", id(f[8]) % 3);
            break;
        }
        case 'm': {
            // The older message macros.
            row("MessageMacro", f[0]);
            o.set("aId", id(f[1]));
            text(o, "conAssetUid", f[2]);
            o.set("ConAssetID", id(f[3]));
            o.set("orderSeq", id(f[4]));
            o.set("Order", id(f[5]));
            text(o, "MacroAssetName", f[6]);
            break;
        }
        default:
            return;
    }
    rows.write(o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    StoreStack& s = stack();
    store::Context& ctx = *s.managedObjectContext();
    BookRows& rows = bookRows();
    startFresh();
    // The shared cache of this run alone: what it holds goes with the run.
    const CommonData::Instance cache;
    // The old model's conversions from their version, or the step to
    // 2189 + n from the version before it.
    constexpr int kSteps = 6;
    const int step = data[0] % kSteps;
    const int version = step == 0 ? 1 + ((data[1] << 8) | data[2]) % 2189 : 2188 + step;
    const int target = 2189 + step;
    rows.begin();
    BookRows::Row version_row = rows.row("Etc");
    version_row.set("DataType", 273);
    version_row.set("Data", std::to_string(version));
    rows.write(version_row);
    const std::string_view input = mbfuzz::bytes(data + 3, size - 3);
    mbfuzz::forEachLine(input, [&](std::string_view line) { addRow(rows, line); });
    rows.finish();
    // The context reads the book as the rows left it.
    ctx.reset();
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
    startFresh();
    return 0;
}
