// The book's model on the object store (ours) beside bare SQLite statements
// written here doing the same work on the same file (bare), in alternating
// rounds (mb::bench::PairRunner): one save of many records, a month of live
// records by date, one record by uid (the goal is 2 or less); and the open
// of the whole stack, timed alone.
//
// Book size: 100k records (10k inserts per save); QUICK=1 makes it 10k (1k).

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/foundation/Uuid.h"
#include "storage/InOutCome.h"
#include "storage/QuentaModel.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

namespace {
namespace fs = std::filesystem;

// The label built in main divides this by 1000, so 100000 records show as "100k"; a size that is
// not a whole number of thousands would be cut short there.
int bookSize() {
    return mb::bench::quick() ? 10000 : 100000;
}
int insertCount() {
    return bookSize() / 10;
}

constexpr double kDay = 86400.0;
constexpr double kStart = 700000000.0;  // 2023-03-07, seconds since 2001
constexpr int kDays = 3 * 365;
// The measured month is days 400 to 429 of the book. With 100000 records over 1095 days, each of
// those days has 91 records, so the window holds 2730 before the deleted ones are left out; the
// quick book has 9 a day, 270 in all.
constexpr double kMonthStart = kStart + 400 * kDay;
constexpr double kMonthEnd = kMonthStart + 30 * kDay;

// What one generated record holds.
struct Fields {
    std::string uid, doType, dayText;
    double date, amount;
    std::string currency, asset, toAsset, category, content, memo, pair;
    int mark, isDel;
    std::int64_t utime;
};

// Makes record number i. The share of transfers, memos and deleted rows follows from i alone and
// the rest is drawn from rng, so a fixed seed repeats the same values in the same order. Adding,
// removing or moving a draw changes every value drawn after it. The uids come from fnd::Uuid::make
// and do not depend on the seed.
Fields makeFields(std::mt19937& rng, int i) {
    Fields f;
    f.uid = fnd::Uuid::make();
    const bool transfer = i % 10 == 0;
    // Every tenth record is a transfer, kind "3", with a target account and a pair uid but no
    // category. The others are "0" or "1" by chance and have a category but no target account.
    f.doType = transfer ? "3" : std::to_string(rng() % 2);
    // Record numbers walk through the days and start again after 1095: record 1500 falls on day
    // 405, inside the measured month. The random part stays below one day, so it never moves a
    // record to another day.
    f.date = kStart + static_cast<double>(i % kDays) * kDay + static_cast<double>(rng() % 86400);
    f.dayText = "2024-01-01";
    f.amount = static_cast<double>(rng() % 100000) / 100.0;
    f.currency = "KRW_KRW";
    f.asset = "asset-" + std::to_string(rng() % 12);
    f.toAsset = transfer ? "asset-" + std::to_string(rng() % 12) : "";
    f.category = transfer ? "" : "category-" + std::to_string(rng() % 40);
    f.content = "payee " + std::to_string(rng() % 500);
    f.memo = i % 5 == 0 ? "a note about this record" : "";
    f.pair = transfer ? fnd::Uuid::make() : "";
    f.mark = 0;
    // One record in 50 is deleted. Multiples of 50 are also multiples of 10, so every deleted
    // record is a transfer.
    f.isDel = i % 50 == 0 ? 1 : 0;
    f.utime = 1700000000000 + i;
    return f;
}

// The order here must match the order of binds in bindFields, and both INSERT statements must keep
// 18 placeholders for these columns. A new column has to be added in all of these places, and in
// setFields so that both sides still write the same data.
const char* const kColumns =
    "ZUID, ZDO_TYPE, ZDATE, ZTXDATESTR, ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT, ZCURRENCYUID, "
    "ZASSETUID, ZTOASSETUID, ZCATEGORYUID, ZCONTENT, ZMEMO, ZMARK, ZTXUIDTRANS, ZISDEL, ZUTIME, "
    "ZISSYNCED";

// Binds one record to consecutive parameters beginning at first, which is the number after the
// statement's own leading parameters: 2 when only the entity comes before, 3 when the key and the
// entity do.
void bindFields(sqlite3_stmt* st, const Fields& f, int first) {
    int i = first;
    auto text = [&](const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the binding does not depend on
        // how long the string lives. An empty string is bound as empty text, not as NULL.
        sqlite3_bind_text(st, i++, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    text(f.uid);
    text(f.doType);
    sqlite3_bind_double(st, i++, f.date);
    text(f.dayText);
    // The same amount fills ZAMOUNT, ZAMOUNTSUB and ZAMOUNTACCOUNT.
    for (int k = 0; k < 3; ++k) sqlite3_bind_double(st, i++, f.amount);
    text(f.currency);
    text(f.asset);
    text(f.toAsset);
    text(f.category);
    text(f.content);
    text(f.memo);
    sqlite3_bind_int(st, i++, f.mark);
    text(f.pair);
    sqlite3_bind_int(st, i++, f.isDel);
    sqlite3_bind_int64(st, i++, f.utime);
    sqlite3_bind_int(st, i++, mb::SyncState::Pending);
}

// The store side's counterpart of bindFields, giving the object the same values. The uid is absent
// because saveInsertsStore passes it to insertObject.
void setFields(InOutCome& r, const Fields& f) {
    r.setDo_Type(f.doType);
    r.setDate(fnd::Date::fromReferenceSeconds(f.date));
    r.setTxDateStr(f.dayText);
    r.setAmount(f.amount);
    r.setAmountSub(f.amount);
    r.setAmountAccount(f.amount);
    r.setCurrencyUid(f.currency);
    r.setAssetUid(f.asset);
    r.setToAssetUid(f.toAsset);
    r.setCategoryUid(f.category);
    r.setContent(f.content);
    r.setMemo(f.memo);
    r.setMark(f.mark);
    r.setTxUidTrans(f.pair);
    r.setIsDel(f.isDel);
    r.setUtime(f.utime);
    r.setIsSynced(mb::SyncState::Pending);
}

struct Book {
    fs::path folder, pristine;
    std::vector<std::string> uids;
    int entity = 0;  // Z_ENT of InOutCome
};

// Builds the book on the first call and returns the same one afterwards. The store stack creates
// the layout, then plain SQLite fills in the rows, so the records do not pass through the code
// being measured.
const Book& book() {
    static Book b = [] {
        Book b;
        b.folder =
            fs::temp_directory_path() / ("mirabook-storage-bench-" + std::to_string(::getpid()));
        fs::create_directories(b.folder);
        b.pristine = b.folder / "quenta.sqlite";
        {
            // The block ends the stack's life before the raw connection below opens the same file.
            // The statements that follow rely on the tables and the Z_PRIMARYKEY rows it leaves
            // behind.
            fs::path path = b.pristine;
            StoreStack stack([path] { return path; });
            stack.managedObjectContext();  // layout and indexes
        }
        sqlite3* db = nullptr;
        sqlite3_open(b.pristine.c_str(), &db);
        sqlite3_stmt* ent = nullptr;
        // The entity number belongs to the model's layout, so it is read from the file instead of
        // being written here as a constant.
        sqlite3_prepare_v2(db, "SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'", -1,
                           &ent, nullptr);
        sqlite3_step(ent);
        b.entity = sqlite3_column_int(ent, 0);
        sqlite3_finalize(ent);
        // One transaction around all the inserts; without it SQLite would commit each row
        // separately, which is far slower.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        std::string sql = std::string("INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ") + kColumns +
                          ") VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        std::mt19937 rng(42);
        for (int i = 0; i < bookSize(); ++i) {
            Fields f = makeFields(rng, i);
            // Keeps every hundredth uid for the lookups: 1000 of them in the full book, 100 in the
            // quick one. These are all deleted transfers, since 100 is a multiple of both 10 and
            // 50, so a lookup that skipped deleted records would find none of them.
            if (i % 100 == 0) b.uids.push_back(f.uid);
            sqlite3_bind_int(st, 1, b.entity);
            bindFields(st, f, 2);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(book().folder, ec);
        });
        return b;
    }();
    return b;
}

// Both sides of the save work on this one path. insertFields hands out the same uids each time, so
// without a new copy a second save would add them again to a book that had already grown.
fs::path freshCopy() {
    fs::path copy = book().folder / "work.sqlite";
    fs::copy_file(book().pristine, copy, fs::copy_options::overwrite_existing);
    return copy;
}

// ---- one save of many inserts

// The records of one save, the same for every call.
const std::vector<Fields>& insertFields() {
    static const std::vector<Fields> fields = [] {
        std::mt19937 rng(7);
        std::vector<Fields> out;
        for (int i = 0; i < insertCount(); ++i) out.push_back(makeFields(rng, i));
        return out;
    }();
    return fields;
}

// Creates one object per record and writes them all with a single save. Like the bare side, it
// returns the number of inserts, or 0 when the final save fails.
double saveInsertsStore(store::Context& ctx) {
    for (const auto& f : insertFields())
        setFields(*mb::entity::as<InOutCome>(ctx.insertObject(InOutCome::kEntityName, f.uid)), f);
    return ctx.save() ? insertCount() : 0;
}

double saveInsertsBare(sqlite3* db) {
    const int entity = book().entity;
    // IMMEDIATE takes the write lock before the highest key is read, so no other connection can
    // add rows between that read and the inserts.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* maxPk = nullptr;
    // Takes the larger of the stored counter and the highest key in the table. The fill in book()
    // inserts rows without updating Z_MAX, so the counter alone could give keys that are already
    // in use.
    std::string maxSql = "SELECT MAX(IFNULL((SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENT = " +
                         std::to_string(entity) +
                         "), 0), IFNULL((SELECT MAX(Z_PK) FROM ZINOUTCOME), 0))";
    sqlite3_prepare_v2(db, maxSql.c_str(), -1, &maxPk, nullptr);
    sqlite3_step(maxPk);
    std::int64_t pk = sqlite3_column_int64(maxPk, 0);
    sqlite3_finalize(maxPk);
    sqlite3_stmt* st = nullptr;
    std::string sql = std::string("INSERT INTO ZINOUTCOME (Z_PK, Z_ENT, Z_OPT, ") + kColumns +
                      ") VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (const auto& f : insertFields()) {
        // Raised before use, so pk ends as the last key written: from a highest key of 100000,
        // 10000 inserts take 100001 to 110000, and 110000 goes into Z_MAX below.
        sqlite3_bind_int64(st, 1, ++pk);
        sqlite3_bind_int(st, 2, entity);
        bindFields(st, f, 3);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    std::string counter = "UPDATE Z_PRIMARYKEY SET Z_MAX = " + std::to_string(pk) +
                          " WHERE Z_ENT = " + std::to_string(entity);
    sqlite3_exec(db, counter.c_str(), nullptr, nullptr, nullptr);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? insertCount() : 0;
}

// ---- bare reads hand over every column of a row, as the store does

using Cell = std::variant<std::monostate, std::int64_t, double, std::string>;

// Copies a row into values of its own, because SQLite's text pointers do not outlive the next step
// or reset. NULL stays as the empty monostate, and so would a blob.
std::vector<Cell> readRow(sqlite3_stmt* st) {
    int n = sqlite3_column_count(st);
    std::vector<Cell> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                row[i] = static_cast<std::int64_t>(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                row[i] = sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT:
                row[i] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                     static_cast<size_t>(sqlite3_column_bytes(st, i)));
                break;
            default:
                break;
        }
    }
    return row;
}

// Every column of the model, as the store selects them.
std::string allColumns() {
    std::string out = "Z_PK, Z_OPT";
    // The names come from the model, so a new attribute is read by the bare side too without a
    // change here.
    for (const auto& a : QuentaModel::shared()->entityNamed("InOutCome")->attributes())
        out += ", " + a.columnName();
    return out;
}

// Rows as a person would read them: one statement prepared once, each row
// read whole into values.
class BareReader {
  public:
    BareReader() { sqlite3_open_v2(book().pristine.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr); }
    ~BareReader() {
        // The statements go first, as sqlite3_close refuses to close a connection that still has
        // unfinalized ones. Finalizing a null statement does nothing, so a query that was never
        // used needs no check.
        sqlite3_finalize(month_);
        sqlite3_finalize(byUid_);
        sqlite3_close(db_);
    }
    // A month of live records by date, newest first.
    double month() {
        if (!month_) {
            // A comparison with NULL is not true in SQL, so the second half of the condition is
            // what keeps records whose ZISDEL was never set. Z_PK settles the order of records
            // with the same date.
            const std::string sql = "SELECT " + allColumns() +
                                    " FROM ZINOUTCOME WHERE ZDATE >= ? AND ZDATE < ? AND (ZISDEL "
                                    "!= ? OR ZISDEL IS NULL) ORDER BY ZDATE DESC, Z_PK";
            sqlite3_prepare_v2(db_, sql.c_str(), -1, &month_, nullptr);
        }
        sqlite3_bind_double(month_, 1, kMonthStart);
        sqlite3_bind_double(month_, 2, kMonthEnd);
        sqlite3_bind_int(month_, 3, 1);
        return rows(month_);
    }
    // One record by uid.
    double byUid(const std::string& uid) {
        if (!byUid_) {
            const std::string sql =
                "SELECT " + allColumns() + " FROM ZINOUTCOME WHERE ZUID = ? ORDER BY Z_PK";
            sqlite3_prepare_v2(db_, sql.c_str(), -1, &byUid_, nullptr);
        }
        sqlite3_bind_text(byUid_, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
        return rows(byUid_);
    }

  private:
    static double rows(sqlite3_stmt* st) {
        // The rows are all held until the end, so the cost of keeping the whole result is counted
        // and not just the stepping.
        std::vector<std::vector<Cell>> out;
        while (sqlite3_step(st) == SQLITE_ROW) out.push_back(readRow(st));
        // A statement that has been stepped must be reset before it can be bound again, and the
        // next call reuses this one.
        sqlite3_reset(st);
        return static_cast<double>(out.size());
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* month_ = nullptr;
    sqlite3_stmt* byUid_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    mb::bench::PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    std::cout << "book: " << bookSize() << " records of the book's model, " << insertCount()
              << " inserts per save" << std::endl;
    // Builds the book now, so that its cost does not fall into the first measurement.
    book();
    const std::string size = std::to_string(bookSize() / 1000) + "k";

    // Each save goes into a fresh copy of the book, opened before the call.
    std::unique_ptr<StoreStack> stack;
    // The lambdas below capture stack and db by reference, so each timed call uses the handle its
    // setup step has just opened.
    sqlite3* db = nullptr;
    mb::bench::Pair save{"SaveInserts",
                         size,
                         [&] { return saveInsertsStore(*stack->managedObjectContext()); },
                         [&] { return saveInsertsBare(db); },
                         [&] {
                             stack.reset();
                             const fs::path path = freshCopy();
                             stack = std::make_unique<StoreStack>([path] { return path; });
                             stack->managedObjectContext();
                         },
                         [&] {
                             // On the first round db is still null, and closing a null connection
                             // does nothing.
                             sqlite3_close(db);
                             db = nullptr;
                             sqlite3_open_v2(freshCopy().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
                         }};
    runner.run(save);
    stack.reset();
    sqlite3_close(db);

    const fs::path path = book().pristine;
    {
        StoreStack reader([path] { return path; });
        store::Context& ctx = *reader.managedObjectContext();
        BareReader bare;
        runner.run(
            "FetchMonth", size,
            [&] {
                // The same bounds and the same rule for live records as BareReader::month; change
                // the two together, or the sides no longer do the same work.
                store::FetchRequest r(
                    InOutCome::kEntityName,
                    store::Predicate::parse(
                        "Date >= %@ AND Date < %@ AND (isDel != %d || isDel == null)",
                        {fnd::Date::fromReferenceSeconds(kMonthStart),
                         fnd::Date::fromReferenceSeconds(kMonthEnd), 1}));
                r.sortDescriptors = {{"Date", false}};
                auto result = ctx.fetch(r);
                // A failed fetch gives -1, which cannot be mistaken for an empty result.
                return result ? static_cast<double>(result->size()) : -1.0;
            },
            [&] { return bare.month(); });
        const auto& uids = book().uids;
        // Each side has its own counter, so both walk the same list of uids from the start and
        // wrap round at its end. With a shared counter they would look up different records.
        std::size_t i = 0, k = 0;
        runner.run(
            "FetchByUid", size,
            [&] {
                auto result = ctx.fetch(
                    store::FetchRequest(InOutCome::kEntityName,
                                        store::Predicate::equal("uid", uids[i++ % uids.size()])));
                return result ? static_cast<double>(result->size()) : -1.0;
            },
            [&] { return bare.byUid(uids[k++ % uids.size()]); });
    }
    // Opening the book: raw connection, uid check, layout check, context.
    runner.run(
        "OpenStack", size,
        [&] {
            // A new stack for each call, so its destruction at the end of the lambda is part of
            // the measured time.
            StoreStack stack([path] { return path; });
            return stack.managedObjectContext() ? 1.0 : 0.0;
        },
        nullptr);
    runner.printTable();
    return 0;
}
