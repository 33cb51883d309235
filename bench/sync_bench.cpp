// Sync and export figures on generated books, each beside the loop a person
// would write by hand for the same result, in alternating rounds:
// - delta apply: a delta body of 100k transaction records (a fifth of them
//   newer versions of stored records, the rest new) read and applied into
//   a 1M-record store as the applier applies a downloaded file
//   (SaveDelta::saveBodies), beside nlohmann parsing plus one transaction
//   of prepared SELECT/UPDATE/INSERT statements with the same 64 MiB page
//   cache, with the peak resident memory of each side;
// - a full sync of 10k and of 100k changed records between two devices
//   (two data homes, the 100k book) on
//   the fake cloud: the first device's delta upload after the records were
//   saved there, then the second device's full sync (listing, download,
//   apply), beside the hand-written upload (one statement reading the
//   changed rows into the delta's records, the file written, the rows
//   marked, one transaction), one PUT and one GET through the same fake and
//   the ordered bare loop;
// - spreadsheet export of the 100k and 1M books beside a bare libxlsxwriter
//   loop over the same SELECT writing the same cells (constant memory), with
//   the peak resident memory of each side.
// QUICK=1 uses 10k books and a 10k delta.

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <unordered_map>

#include "interchange/SpreadsheetExport.h"
#include "bench/BenchSupport.h"
#include "bench/BookGenerator.h"
#include "online/SaveDelta.h"
#include "foundation/Config.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"
#include "storage/CommonData.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreStack.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "online/CloudCore.h"
#include "online/CloudRequest.h"
#include "online/CloudSettings.h"
#include "online/CurrencyRateClient.h"
#include "online/NetworkUtil.h"
#include "online/SyncCore.h"
#include "online/URLSessionEasy.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "cloudfake/FakeCloud.h"
#include "support/MacroListsStandIn.h"
#include "support/SyncUiStandIn.h"
#include "support/TempHome.h"

namespace {
namespace fs = std::filesystem;

// An environment variable that is set but empty counts as not set, so the folder built in at
// compile time is used then.
fs::path cacheFolder() {
    if (const char* env = std::getenv("MIRABOOK_BENCH_BOOKS"); env && *env) return env;
    return MB_BENCH_BOOK_CACHE;
}

// The division drops any remainder: 10000 gives "10k", 100000 gives "100k" and 1000000 gives "1M",
// but 1500000 would also give "1M". These labels name both the books and the change counts in the
// figures.
std::string label(std::int64_t records) {
    return records >= 1000000 ? std::to_string(records / 1000000) + "M"
                              : std::to_string(records / 1000) + "k";
}

// Peak resident memory since the last reset, in MiB (Linux: VmHWM, reset by
// writing 5 to clear_refs).
void resetPeak() {
    // The temporary stream is flushed and closed at the end of this statement, so the reset has
    // taken effect before the function returns.
    std::ofstream("/proc/self/clear_refs") << "5";
}
// The kernel reports the value in kB, and stod skips the blanks before the number and stops at the
// unit: "VmHWM:  204800 kB" gives 204800 / 1024 = 200 MiB. Where the file or the line does not
// exist the answer is 0.
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The process's I/O so far (Linux /proc/self/io): read and write calls and
// bytes written to the disk (dirtied in the page cache). The same in every
// round, unlike the times.
struct Io {
    double reads = 0, writes = 0, writtenMB = 0;
    // Takes a snapshot of running totals; a single value means little until an earlier snapshot is
    // subtracted. If the file cannot be read the loop never runs and all three fields stay 0.
    static Io now() {
        Io io;
        std::ifstream in("/proc/self/io");
        std::string key;
        double value = 0;
        while (in >> key >> value) {
            if (key == "syscr:") io.reads = value;
            if (key == "syscw:") io.writes = value;
            // Decimal megabytes (1e6 bytes), unlike the MiB used for the memory figures.
            if (key == "write_bytes:") io.writtenMB = value / 1e6;
        }
        return io;
    }
    // Later minus earlier gives the I/O of the code between two snapshots, so the newer one stands
    // on the left.
    Io operator-(const Io& o) const {
        return {reads - o.reads, writes - o.writes, writtenMB - o.writtenMB};
    }
};

// Reads the first column of every row as text, with SQL NULL as an empty string. A statement that
// cannot be prepared gives an empty list; st is then null, and finalizing a null statement does
// nothing.
std::vector<std::string> column(sqlite3* db, const char* sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
    sqlite3_finalize(st);
    return out;
}

// Both removals are needed. copy_file without an overwrite option refuses an existing target, and
// a journal left from an earlier round would be taken by SQLite as belonging to the new copy and
// rolled back into it. Removal errors are ignored because the copy's own result, which replaces
// ec, decides the answer.
bool copyBook(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove(to, ec);
    fs::remove(fs::path(to.string() + "-journal"), ec);
    return fs::copy_file(from, to, ec) && !ec;
}

// A copy of the book as the program keeps it: opened once, so it holds the
// store's own indexes (the text index among them) before either side runs.
bool openedCopy(const fs::path& from, const fs::path& to) {
    if (!copyBook(from, to)) return false;
    // The stack is local, so it is gone when the function returns and callers can copy the file
    // without a store open on it.
    StoreStack stack([to] { return to; });
    return stack.managedObjectContext() != nullptr;
}

// ---- the delta

// A body of `count` transaction records: every fifth a newer version of a
// stored recent record, the others new records in the book's last months.
std::string makeDelta(const fs::path& book, std::size_t count) {
    sqlite3* db = nullptr;
    // Read only, because this is the cached book that later runs use again.
    sqlite3_open_v2(book.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The highest primary keys come first, so the candidates for an update are the 200000 records
    // added last, or all of them in a smaller book.
    auto recent = column(db, "SELECT ZUID FROM ZINOUTCOME ORDER BY Z_PK DESC LIMIT 200000");
    const auto accounts = column(db, "SELECT ZUID FROM ZASSET WHERE ZISDEL = 0 OR ZISDEL IS NULL");
    const auto categories = column(db, "SELECT ZUID FROM ZCATEGORY WHERE ZSTATUS = 2");
    sqlite3_close(db);
    // A fixed seed repeats the shuffle and the drawn accounts, categories, amounts and day offsets
    // for the same book. The uids of new records do not come from it.
    std::mt19937_64 rng(7);
    // Each stored record is changed once.
    std::shuffle(recent.begin(), recent.end(), rng);
    std::size_t nextRecent = 0;
    // The books' last day (the day of the run), UTC midnight in ms.
    const int today = mb::bench::BookGenerator::today();
    // today() is a number of the form yyyymmdd, taken apart by division: 20251201 gives 20251201 /
    // 10000 = 2025, 20251201 / 100 % 100 = 12 and 20251201 % 100 = 1.
    const std::int64_t lastDay =
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::sys_days(std::chrono::year(today / 10000) /
                                  std::chrono::month(unsigned(today / 100 % 100)) /
                                  std::chrono::day(unsigned(today % 100)))
                .time_since_epoch())
            .count();
    std::string body;
    for (std::size_t i = 0; i < count; ++i) {
        // Indexes 0, 5, 10 and so on are updates, so 100000 records ask for 20000 stored uids.
        // Once the list of stored uids is used up, these positions become new records too, so no
        // uid is handed out twice.
        const bool update = i % 5 == 0 && nextRecent < recent.size();
        // Goes back by less than 90 days from the last day. The ull suffix matters: 90 * 86400000
        // is 7776000000, which does not fit a 32-bit int.
        const std::int64_t date = lastDay - static_cast<std::int64_t>(rng() % (90ull * 86400000));
        // The book must hold at least one account and one category with ZSTATUS 2, since the draws
        // take a remainder by the sizes of those lists. The mDate stamps start at 1800000000000,
        // the same bound from which changedOn counts, and differ by one from record to record.
        nlohmann::json dt = {{"uid", update ? recent[nextRecent++] : fnd::Uuid::make()},
                             {"asUid", accounts[rng() % accounts.size()]},
                             {"amt", static_cast<double>(rng() % 100000) / 100},
                             {"amtSub", static_cast<double>(rng() % 100000) / 100},
                             {"amtAs", static_cast<double>(rng() % 100000) / 100},
                             {"cardDivideUid", ""},
                             {"cardDivideMonthStr", ""},
                             {"cardDivideMonth", 0},
                             {"ctgUid", categories[rng() % categories.size()]},
                             {"curUid", "USD_USD"},
                             {"doType", 1},
                             {"txUidFee", ""},
                             {"isDel", 0},
                             {"mark", 0},
                             {"memo", "lunch with a colleague"},
                             {"content", "Corner Café"},
                             {"smsOrigin", ""},
                             {"smsParseContent", ""},
                             {"toAsUid", ""},
                             {"txUidTrans", ""},
                             {"txDate", date},
                             {"txDateStr", "2025-12-01"},
                             {"smsRdate", ""},
                             {"mDate", std::int64_t{1800000000000} + static_cast<std::int64_t>(i)}};
        nlohmann::json record = {{"dt", std::move(dt)}, {"sv", 19}, {"tp", "tx"}};
        // Each record ends with a comma, the last one too, so the body is a run of objects and not
        // a JSON document by itself. bareApply relies on this form when it turns the body into an
        // array, and bareUpload writes the same one.
        body += *fnd::Json::write(record, fnd::Json::KeyOrder::Sorted) + ",";
    }
    return body;
}

// The program: the applier on the store stack.
struct Ours {
    std::unique_ptr<StoreStack> stack;
    void open(const fs::path& file) {
        stack = std::make_unique<StoreStack>([file] { return file; });
        // Called only for its effect: the store is opened here, in the step before the run, and
        // not inside the measured call.
        stack->managedObjectContext();
        StoreStack::setShared(stack.get());
    }
    void close() {
        // The shared pointer is cleared before the stack is destroyed, so that it never points to
        // a stack that no longer exists. Closing twice, or before the first open, does no harm.
        StoreStack::setShared(nullptr);
        stack.reset();
    }
};

// The hand-written loop: parse, then one transaction of prepared statements;
// the rows written carry `syncState`.
double bareApply(const fs::path& file, const std::string& body, int syncState = 2) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The page cache a person writing a bulk apply would give it, the same
    // as the applier's.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // Drops the final comma and adds the brackets: "{..},{..}," becomes "[{..},{..}]". The body
    // must not be empty. The pointers gathered below refer into `records`, so it must stay
    // unchanged until the last statement has run.
    auto records = nlohmann::json::parse("[" + body.substr(0, body.size() - 1) + "]");
    // Everything up to COMMIT is one transaction. Without it each statement would commit by
    // itself, with a journal and a disk sync per record.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *find, *update, *insert, *maxKey, *ent;
    sqlite3_prepare_v2(db,
                       "SELECT Z_PK, ZUTIME, ZCONTENT, ZMEMO, ZSMSORIGINE FROM ZINOUTCOME WHERE "
                       "ZUID = ?",
                       -1, &find, nullptr);
    // The store's text index takes the texts of new rows and the changed
    // texts of others, as the store's save does (folded here by lower()).
    sqlite3_stmt *indexed = nullptr, *unindexed = nullptr;
    // If the book has no such table, the prepare fails and leaves `indexed` null, and index()
    // below then returns at once.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Z_0INOUTCOMETEXT (rowid, ZCONTENT, ZMEMO, ZSMSORIGINE) "
                       "VALUES (?, lower(?), lower(?), lower(?))",
                       -1, &indexed, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM Z_0INOUTCOMETEXT WHERE rowid = ?", -1, &unindexed, nullptr);
    // Writes one record's texts to the text index under the record's primary key. With `replace`
    // the old entry is deleted first, since the insert uses the same rowid; a new record has no
    // entry to delete.
    auto index = [&](sqlite3_int64 key, const nlohmann::json& dt, bool replace) {
        if (!indexed) return;
        if (replace) {
            sqlite3_bind_int64(unindexed, 1, key);
            sqlite3_step(unindexed);
            sqlite3_reset(unindexed);
        }
        sqlite3_bind_int64(indexed, 1, key);
        // Parameter 1 is the rowid, so the pre-increment puts content, memo and smsOrigin at 2, 3
        // and 4, in the order of the INSERT's columns. The strings live in the parsed records
        // beyond the step, which is why SQLITE_STATIC is enough.
        int i = 1;
        for (const char* k : {"content", "memo", "smsOrigin"}) {
            const std::string& t = dt[k].get_ref<const std::string&>();
            sqlite3_bind_text(indexed, ++i, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
        }
        sqlite3_step(indexed);
        sqlite3_reset(indexed);
    };
    // These 23 names are shared by the UPDATE and the INSERT, and their order is the order in
    // which write() binds its values. A column added or moved here needs the same change in
    // write(), in both placeholder lists and in the parameter numbers from 24 up.
    const char* columns =
        "ZASSETUID, ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT, ZCARDDIVIDEUID, ZCARDDIVIDEMONTHSTR, "
        "ZCARDDIVIDEMONTH, ZCATEGORYUID, ZCURRENCYUID, ZDO_TYPE, ZISDEL, ZMARK, ZMEMO, ZCONTENT, "
        "ZSMSORIGINE, ZSMSPARSECONTENTS, ZTOASSETUID, ZTXUIDTRANS, ZDATE, ZTXDATESTR, ZSMSRDATE, "
        "ZUTIME, ZISSYNCED";
    // Parameters 1 to 23 are the columns above and 24 is the key of the row.
    sqlite3_prepare_v2(db,
                       (std::string("UPDATE ZINOUTCOME SET (") + columns +
                        ") = (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?), Z_OPT = Z_OPT + 1 "
                        "WHERE Z_PK = ?")
                           .c_str(),
                       -1, &update, nullptr);
    // Parameters 1 to 23 are the columns above, then 24 is the key, 25 the entity number and 26
    // the uid. Z_OPT is the constant 1 and takes no parameter.
    sqlite3_prepare_v2(db,
                       (std::string("INSERT INTO ZINOUTCOME (") + columns +
                        ", Z_PK, Z_ENT, Z_OPT, ZUID) VALUES "
                        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,?)")
                           .c_str(),
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "SELECT MAX(Z_PK) FROM ZINOUTCOME", -1, &maxKey, nullptr);
    sqlite3_step(maxKey);
    // MAX over an empty table still returns a row, holding NULL, which reads as 0; the first new
    // record then gets key 1.
    sqlite3_int64 nextKey = sqlite3_column_int64(maxKey, 0);
    sqlite3_finalize(maxKey);
    sqlite3_prepare_v2(db, "SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'", -1, &ent,
                       nullptr);
    sqlite3_step(ent);
    const int entity = sqlite3_column_int(ent, 0);
    sqlite3_finalize(ent);
    // As a person would order a bulk apply into large indexes: the look-ups
    // in uid order (one pass along the uid index), the updates in key order
    // (along the table), the new rows numbered and inserted in uid order
    // (the uid index filled page by page, the table appended to).
    std::vector<std::pair<const std::string*, const nlohmann::json*>> byUid;
    // Only pairs of pointers are sorted, not the JSON records. The uid pointer sits beside the
    // record so that the comparison needs no look-up by key.
    byUid.reserve(records.size());
    for (const auto& r : records) {
        const auto& dt = r["dt"];
        byUid.emplace_back(&dt["uid"].get_ref<const std::string&>(), &dt);
    }
    // std::string compares by bytes, which is also the order of SQLite's default BINARY collation.
    std::sort(byUid.begin(), byUid.end(),
              [](const auto& a, const auto& b) { return *a.first < *b.first; });
    // `textChanged` is settled while the stored row is at hand, so that the write loop touches the
    // text index only where one of the three texts differs.
    struct Update {
        sqlite3_int64 key;
        const nlohmann::json* dt;
        bool textChanged;
    };
    std::vector<Update> updates;
    std::vector<std::pair<const std::string*, const nlohmann::json*>> inserts;
    auto columnText = [&](int i) {
        const unsigned char* t = sqlite3_column_text(find, i);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    for (const auto& [uidText, dt] : byUid) {
        const std::string& uid = *uidText;
        sqlite3_bind_text(find, 1, uid.c_str(), static_cast<int>(uid.size()), SQLITE_STATIC);
        // An unknown uid becomes an insert. A known one becomes an update only if its stored
        // ZUTIME is lower than the record's mDate: stored 1700000000000 against 1800000000005 is
        // an update, while an equal or later stamp leaves the row alone and uncounted. A NULL
        // stamp reads as 0 and so counts as older.
        if (sqlite3_step(find) != SQLITE_ROW) {
            inserts.emplace_back(uidText, dt);
        } else if (sqlite3_column_int64(find, 1) < (*dt)["mDate"].get<std::int64_t>()) {
            // The comparison must happen before the reset below, because the column values are
            // gone after it. columnText turns NULL into an empty string, so NULL and "" count as
            // equal.
            const bool changed = columnText(2) != (*dt)["content"].get_ref<const std::string&>() ||
                                 columnText(3) != (*dt)["memo"].get_ref<const std::string&>() ||
                                 columnText(4) != (*dt)["smsOrigin"].get_ref<const std::string&>();
            updates.push_back({sqlite3_column_int64(find, 0), dt, changed});
        }
        // SQLite refuses new bindings on a statement that has been stepped but not reset, so the
        // next uid could not be bound without this.
        sqlite3_reset(find);
    }
    std::sort(updates.begin(), updates.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    // Binds parameters 1 to 23 in the order of `columns`, then runs and resets the statement.
    // Since it runs the statement itself, callers must bind the parameters from 24 up beforehand.
    auto write = [&](sqlite3_stmt* st, const nlohmann::json& dt) {
        int i = 0;
        auto text = [&](const char* key) {
            const std::string& t = dt[key].get_ref<const std::string&>();
            sqlite3_bind_text(st, ++i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        };
        text("asUid");
        sqlite3_bind_double(st, ++i, dt["amt"].get<double>());
        sqlite3_bind_double(st, ++i, dt["amtSub"].get<double>());
        sqlite3_bind_double(st, ++i, dt["amtAs"].get<double>());
        text("cardDivideUid");
        text("cardDivideMonthStr");
        // The string made by to_string dies at the end of this statement, so SQLite must take its
        // own copy (SQLITE_TRANSIENT). The number is stored as text; bareUpload turns it back with
        // atoi.
        sqlite3_bind_text(st, ++i, std::to_string(dt["cardDivideMonth"].get<int>()).c_str(), -1,
                          SQLITE_TRANSIENT);
        text("ctgUid");
        text("curUid");
        sqlite3_bind_text(st, ++i, std::to_string(dt["doType"].get<int>()).c_str(), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(st, ++i, dt["isDel"].get<int>());
        sqlite3_bind_int(st, ++i, dt["mark"].get<int>());
        text("memo");
        text("content");
        text("smsOrigin");
        text("smsParseContent");
        text("toAsUid");
        text("txUidTrans");
        // Milliseconds become whole seconds by integer division, then the offset between Unix time
        // and the stored date is taken off: 1764547200000 gives 1764547200 and then 786240000.
        // bareUpload and bareExport add the same offset back.
        sqlite3_bind_double(
            st, ++i, static_cast<double>(dt["txDate"].get<std::int64_t>() / 1000) - 978307200.0);
        text("txDateStr");
        text("smsRdate");
        // Unlike the date, this stamp stays in milliseconds, the unit in which the look-up loop
        // compares it.
        sqlite3_bind_int64(st, ++i, dt["mDate"].get<std::int64_t>());
        sqlite3_bind_int(st, ++i, syncState);
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    for (const auto& u : updates) {
        sqlite3_bind_int64(update, 24, u.key);
        write(update, *u.dt);
        // The text index is addressed by the row's key, which an update does not change, so an
        // entry whose texts are the same stays valid.
        if (u.textChanged) index(u.key, *u.dt, true);
    }
    for (const auto& [uidText, dt] : inserts) {
        const std::string& uid = *uidText;
        // The key is raised here and used again by index() below, so the record and its text entry
        // share one number.
        sqlite3_bind_int64(insert, 24, ++nextKey);
        sqlite3_bind_int(insert, 25, entity);
        sqlite3_bind_text(insert, 26, uid.c_str(), static_cast<int>(uid.size()), SQLITE_STATIC);
        write(insert, *dt);
        index(nextKey, *dt, false);
    }
    sqlite3_finalize(indexed);
    sqlite3_finalize(unindexed);
    // Counts the records that were new or newer. Skipped ones are left out, so applying the same
    // body twice to one file would give 0 the second time.
    const double changed = static_cast<double>(updates.size() + inserts.size());
    sqlite3_stmt* keys;
    // Z_PRIMARYKEY keeps the highest key per entity. It must follow the inserts above, or a store
    // that takes its next key from there would hand out numbers already in use.
    sqlite3_prepare_v2(db, "UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_ENT = ?", -1, &keys, nullptr);
    sqlite3_bind_int64(keys, 1, nextKey);
    sqlite3_bind_int(keys, 2, entity);
    sqlite3_step(keys);
    sqlite3_finalize(keys);
    // sqlite3_close does not close a connection that still has open statements, so each one is
    // finalized first.
    sqlite3_finalize(find);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return changed;
}

// Measures applying one delta body to the given book. Both sides work on the same path, replaced
// by a fresh copy before each round; otherwise a second round would find every record already
// stored with an equal stamp and have nothing to apply.
void deltaApply(mb::bench::PairRunner& runner, const fs::path& book, const fs::path& home,
                std::size_t count) {
    const std::string figure = "delta apply " + label(static_cast<std::int64_t>(count));
    const std::string bookLabel = label(mb::bench::quick() ? 10000 : 1000000);
    // Checked before the body and the base copy are made, which are costly for a large book.
    if (!runner.selected(figure, bookLabel)) return;
    const std::string body = makeDelta(book, count);
    const fs::path opened = home / "apply-base.sqlite";
    if (!openedCopy(book, opened)) std::abort();
    const fs::path work = home / "work.sqlite";
    // The lambdas capture by value, so whatever they change and this function reads afterwards is
    // held through shared pointers.
    auto ours = std::make_shared<Ours>();
    auto peaks = std::make_shared<std::pair<double, double>>(0, 0);
    auto io = std::make_shared<std::pair<Io, Io>>();
    mb::bench::Pair pair;
    pair.figure = figure;
    pair.book = bookLabel;
    pair.warmUp = false;
    pair.rounds = mb::bench::quick() ? 3 : 5;
    pair.beforeOurs = [=] {
        // The previous round's store must be closed before its file is replaced. The peak is reset
        // last, so that memory used briefly for opening the store is not counted.
        ours->close();
        copyBook(opened, work);
        ours->open(work);
        resetPeak();
    };
    pair.ours = [=] {
        const Io before = Io::now();
        SaveDelta saver(*ours->stack);
        // The 2 is the sync state for the written rows, the same as the default of bareApply, so
        // both sides leave the records marked as sent.
        if (!saver.saveBodies({body}, 2)) std::abort();
        // Keeps the last round's I/O only, while the memory figure below is the highest of the
        // rounds.
        io->first = Io::now() - before;
        peaks->first = std::max(peaks->first, peakMiB());
        return static_cast<double>(saver.report().applied);
    };
    pair.beforeBare = [=] {
        // Releases the program's store, so that neither its memory nor its open file weighs on the
        // hand-written side.
        ours->close();
        copyBook(opened, work);
        resetPeak();
    };
    pair.bare = [=] {
        const Io before = Io::now();
        const double changed = bareApply(work, body);
        io->second = Io::now() - before;
        peaks->second = std::max(peaks->second, peakMiB());
        return changed;
    };
    runner.run(pair);
    ours->close();
    std::ostringstream note;
    note.precision(3);
    note << figure << ": peak resident memory ours " << peaks->first << " MiB, bare "
         << peaks->second << " MiB (the delta body and its records included); I/O of a call: ours "
         << io->first.reads << " reads, " << io->first.writes << " writes, " << io->first.writtenMB
         << " MB written; bare " << io->second.reads << " reads, " << io->second.writes
         << " writes, " << io->second.writtenMB << " MB written";
    runner.note(note.str());
}

// The hand-written upload of a device's changes: in one transaction, the
// changed records' columns read by one statement into the delta's records,
// the delta file written, the rows marked as sent. Answers the body.
std::string bareUpload(const fs::path& file, const fs::path& deltaFile) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT ZUID, ZASSETUID, ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT, ZCARDDIVIDEUID, "
        "ZCARDDIVIDEMONTHSTR, ZCARDDIVIDEMONTH, ZCATEGORYUID, ZCURRENCYUID, ZDO_TYPE, ZTXUIDFEE, "
        "ZISDEL, ZMARK, ZMEMO, ZCONTENT, ZSMSORIGINE, ZSMSPARSECONTENTS, ZTOASSETUID, ZTXUIDTRANS, "
        "ZDATE, ZTXDATESTR, ZSMSRDATE, ZUTIME FROM ZINOUTCOME WHERE ZISSYNCED = 1",
        -1, &st, nullptr);
    auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    // The two columns read this way hold numbers as text, as bareApply writes them. Empty or NULL
    // text gives 0.
    auto number = [&](int i) { return std::atoi(text(i).c_str()); };
    std::string body;
    while (sqlite3_step(st) == SQLITE_ROW) {
        nlohmann::json dt = {
            {"uid", text(0)},
            {"asUid", text(1)},
            {"amt", sqlite3_column_double(st, 2)},
            {"amtSub", sqlite3_column_double(st, 3)},
            {"amtAs", sqlite3_column_double(st, 4)},
            {"cardDivideUid", text(5)},
            {"cardDivideMonthStr", text(6)},
            {"cardDivideMonth", number(7)},
            {"ctgUid", text(8)},
            {"curUid", text(9)},
            {"doType", number(10)},
            {"txUidFee", text(11)},
            {"isDel", sqlite3_column_int(st, 12)},
            {"mark", sqlite3_column_int(st, 13)},
            {"memo", text(14)},
            {"content", text(15)},
            {"smsOrigin", text(16)},
            {"smsParseContent", text(17)},
            {"toAsUid", text(18)},
            {"txUidTrans", text(19)},
            {"txDate", static_cast<std::int64_t>(sqlite3_column_double(st, 20) + 978307200.0) * 1000},
            {"txDateStr", text(21)},
            {"smsRdate", text(22)},
            {"mDate", sqlite3_column_int64(st, 23)}};
        nlohmann::json record = {{"dt", std::move(dt)}, {"sv", 19}, {"tp", "tx"}};
        body += record.dump() + ",";
    }
    // The reading statement is finished before the rows it selected on are updated.
    sqlite3_finalize(st);
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the rows are marked as sent. The UPDATE's condition matches the rows just read, as the
    // transaction has held its read lock since the SELECT and no other connection could commit a
    // change in between.
    std::ofstream(deltaFile, std::ios::binary | std::ios::trunc) << body;
    sqlite3_exec(db, "UPDATE ZINOUTCOME SET ZISSYNCED = 2 WHERE ZISSYNCED = 1", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return body;
}

// ---- a full sync between two devices on the fake cloud

struct SyncDevice {
    fs::path root;
    // Null until the first reset and again after the stores are released; useDevice copes with
    // both.
    std::unique_ptr<StoreStack> stack;
};

void useDevice(SyncDevice& d) {
    // Makes `d` the current device of the process. The order matters: the other device's store is
    // detached first, then the root is moved, and only then are the defaults, the device and the
    // sync core reset, so that nothing loaded for the other device stays in use. The store is
    // attached last, when everything it is used with belongs to `d`.
    StoreStack::setShared(nullptr);
    fnd::DataHome::setRoot(d.root);
    fnd::UserDefaults::resetStandardUserDefaults();
    fnd::Device::reload();
    SyncCore::sharedSyncCore().reset();
    if (d.stack) {
        StoreStack::setShared(d.stack.get());
        CommonData::ReloadTheData();
    }
}

// The device's store becomes a fresh copy of the book, on the server's
// first store, without delta files.
void resetDevice(SyncDevice& d, const fs::path& book) {
    // The device is made current first because the PathUtil paths below depend on the current data
    // home. Its store is then detached and destroyed before the file under it is replaced.
    useDevice(d);
    StoreStack::setShared(nullptr);
    d.stack.reset();
    std::error_code ec;
    fs::remove_all(PathUtil::deviceDeltaDirectoryPath(), ec);
    fs::remove_all(PathUtil::serverDeltaDirectoryPath(), ec);
    fs::create_directories(PathUtil::dbFilePath().parent_path(), ec);
    copyBook(book, PathUtil::dbFilePath());
    // The path is worked out whenever the stack asks for it, not captured once, so this device
    // must be current at that moment. That is why the store is opened right away in the next line.
    d.stack = std::make_unique<StoreStack>([] { return PathUtil::dbFilePath(); });
    d.stack->managedObjectContext();
    // The second call attaches the new store and reloads the common data from it; at the first
    // call the old store was still in place.
    useDevice(d);
    CurrentUser::setSqliteSyncViersion(1);
    CurrentUser::setSqliteResetId(1);
    CurrentUser::setSqliteDBVersion(19);
}

// `done` is a reference because the callbacks run by runOnce change the caller's variable while
// this loop polls it. It gives up after ten minutes, so a sync that never answers cannot hang the
// run.
bool runMainUntil(const bool& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!done && std::chrono::steady_clock::now() < end) fnd::RunLoop::main().runOnce(0.01);
    return done;
}

double changedOn(StoreStack& stack) {
    (void)stack.openMyDB();
    // The bound is the first mDate that makeDelta hands out, so the records of the change set are
    // counted by their stamp. The answer is -1 if the query gives no row.
    auto st = stack.myDB().prepare("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZUTIME >= 1800000000000");
    return st.next() ? static_cast<double>(st.columnInt64(0)) : -1;
}

// Measures sending a change set from one device and receiving it on another. The function points
// process-wide settings (data home, server addresses, reachability, shared store) at the fake
// cloud and the two homes, so rounds must not overlap with other figures; most of these settings
// are put back at the end.
void fullSync(mb::bench::PairRunner& runner, const fs::path& book, const std::string& bookLabel,
              const fs::path& home, std::size_t count) {
    const std::string figure = "full sync " + label(static_cast<std::int64_t>(count));
    if (!runner.selected(figure, bookLabel)) return;
    const std::string body = makeDelta(book, count);
    // Both devices start from the book as the server has it: nothing of
    // their own still to send.
    const fs::path base = home / "synced-base.sqlite";
    if (!openedCopy(book, base)) std::abort();
    {
        sqlite3* db = nullptr;
        sqlite3_open(base.c_str(), &db);
        // Finds the tables by their ZISSYNCED column instead of by a fixed list. column() collects
        // all names and finalizes its statement before the first UPDATE, so no read is open on the
        // schema meanwhile.
        for (const auto& table :
             column(db, "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p "
                        "WHERE m.type = 'table' AND p.name = 'ZISSYNCED'"))
            sqlite3_exec(db, ("UPDATE \"" + table + "\" SET ZISSYNCED = 2").c_str(), nullptr,
                         nullptr, nullptr);
        sqlite3_close(db);
    }
    auto cloud = std::make_shared<mbtest::FakeCloud>();
    mbtest::FakeCloud::User user;
    user.id = "u1";
    user.email = "kim@example.com";
    user.password = "Secret12!";
    cloud->addUser(user);
    cloud->addBook("u1", 5, "Home", true);
    cloud->putFile("u1", 5, {"1_19_5_1_u1.sqlite", "x", "application/octet-stream", 0});
    net::Reachability::setOverride(2);
    NetworkUtil::initCheckNetwork();
    CurrencyRateClient::setServerBase(cloud->base());
    CloudSettings::setApiBaseSource([] { return CurrencyRateClient::serverBase(); });
    CloudSettings::setDeviceLogBase(cloud->base());
    // A sync ends in a completion or a toast; no macro lists in these books.
    auto ui = std::make_shared<mbtest::SyncUiStandIn>();
    mbtest::MacroListsStandIn macroLists;

    auto a = std::make_shared<SyncDevice>();
    auto b = std::make_shared<SyncDevice>();
    // Remembered so that the figures after this one find the data home they started with.
    const fs::path previous = fnd::DataHome::root();
    for (auto [d, id] : {std::pair{a, "dA"}, std::pair{b, "dB"}}) {
        d->root = home / id;
        // The device must be current before its folders, pinned settings and sign-in are stored,
        // as all of them go to the current data home. The device is reloaded once more below
        // because useDevice read it before the pinned one was saved.
        useDevice(*d);
        fnd::DataHome::ensureLayout();
        fnd::Device::save(mbtest::pinnedDevice("en_US", "UTC"));
        fnd::Device::reload();
        if (!CurrentUser::setLoginInfo(cloud->signInReply("u1", id))) {
            std::cerr << "the sign-in of device " << id << " was not stored\n";
            std::exit(1);
        }
        CurrentUser::setListBook(cloud->books("u1"));
    }
    const fs::path bareFile = home / "bare.sqlite";
    const fs::path bareSender = home / "bare-sender.sqlite";
    mb::bench::Pair pair;
    pair.figure = figure;
    pair.book = bookLabel;
    pair.warmUp = false;
    pair.rounds = mb::bench::quick() ? 3 : 5;
    pair.oursName = "two homes";
    pair.bareName = "bare upload + copy + loop";
    pair.beforeOurs = [=] {
        // The second device is reset first and the first device last, which leaves the first one
        // current when the change set is saved into its store.
        resetDevice(*b, base);
        resetDevice(*a, base);
        // The change set saved on the first device, still to send.
        if (!SaveDelta(*a->stack).saveBodies({body}, 1)) std::abort();
    };
    // One pair per run of `ours`: the seconds of the upload and those of the second device's sync.
    auto phases = std::make_shared<std::vector<std::pair<double, double>>>();
    pair.ours = [=] {
        const auto start = std::chrono::steady_clock::now();
        useDevice(*a);
        bool sent = false;
        // The completion writes to a local variable by reference, so the wait in the next line
        // must end before this lambda does.
        SyncCore::sharedSyncCore().syncDetal([&](bool, auto) { sent = true; });
        runMainUntil(sent);
        const auto uploaded = std::chrono::steady_clock::now();
        useDevice(*b);
        const int before = ui->completed;
        bool synced = false;
        SyncCore::sharedSyncCore().syncAll();
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        const std::size_t failures = ui->toasts.size();
        while (ui->completed == before && ui->toasts.size() == failures &&
               std::chrono::steady_clock::now() < end)
            fnd::RunLoop::main().runOnce(0.01);
        synced = ui->completed > before;
        // Recorded before the changed rows are counted, so that the counting query is not part of
        // the second time.
        phases->emplace_back(
            std::chrono::duration<double>(uploaded - start).count(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - uploaded).count());
        // A toast or the ten-minute limit gives -1; otherwise the rows are counted in the second
        // device's store, which shows that they really arrived there.
        return synced ? changedOn(*b->stack) : -1;
    };
    pair.beforeBare = [=] {
        useDevice(*b);
        StoreStack::setShared(nullptr);
        b->stack.reset();
        copyBook(base, bareFile);
        // The sender holds the change set, still to send.
        copyBook(base, bareSender);
        // State 1 marks the rows as still to send, which is what bareUpload selects on. Two files
        // are used so that the receiving copy does not hold these records yet.
        bareApply(bareSender, body, 1);
    };
    pair.bare = [=] {
        // The request carries the signed-in user's id, so a signed-in device must be current here.
        useDevice(*a);
        const std::string sent = bareUpload(bareSender, home / "bare-sent.delta");
        const std::string address = cloud->signedAddress("u1", 5, "bare.delta");
        const std::string userId = CurrentUser::userId().value_or("");
        auto put = CloudRequest::makeRequestGCP(address, "PUT", sent, "application/octet-stream", userId);
        std::optional<net::HTTPURLResponse> response;
        // Written as -1.0 so that every return has type double, as the deduced return type of the
        // lambda needs.
        if (!put) return -1.0;
        URLSessionEasy::dataSynchronousWithRequest(*put, &response);
        auto get = CloudRequest::makeRequestGCP(address, "GET", std::nullopt, "", userId);
        const auto bytes = URLSessionEasy::dataSynchronousWithRequest(*get, &response);
        if (!bytes) return -1.0;
        // Applies the bytes that came back from the cloud and not the string that was sent, so the
        // result depends on the transfer having worked.
        return bareApply(bareFile, *bytes);
    };
    runner.run(pair);
    // Each store is released while its own device is current, since its path follows the data
    // home.
    for (auto& d : {a, b}) {
        useDevice(*d);
        StoreStack::setShared(nullptr);
        d->stack.reset();
    }
    NetworkUtil::stopCheckNetwork();
    CloudSettings::setApiBaseSource(nullptr);
    CloudSettings::setDeviceLogBase(std::nullopt);
    CurrencyRateClient::setServerBase(std::nullopt);
    fnd::DataHome::setRoot(previous);
    fnd::UserDefaults::resetStandardUserDefaults();
    // Empty if no round of `ours` ran; the medians below need at least one value.
    if (!phases->empty()) {
        std::vector<double> up, down;
        for (const auto& [u, d] : *phases) {
            up.push_back(u);
            down.push_back(d);
        }
        // The two lists are sorted separately, so the medians may come from different rounds and
        // need not add up to the time of any one round. With 5 rounds the index is 5 / 2 = 2, the
        // middle value.
        std::sort(up.begin(), up.end());
        std::sort(down.begin(), down.end());
        std::ostringstream split;
        split.precision(3);
        split << figure << ": median of ours' parts: the first device's upload " << up[up.size() / 2]
              << " s, the second device's full sync " << down[down.size() / 2] << " s";
        runner.note(split.str());
    }
    runner.note(figure + ": ours is the first device's delta upload (reading its pending rows, "
                         "writing and sending the delta file, marking the rows) and the second "
                         "device's full sync; the bare side reads the changed rows into a delta "
                         "body in one statement, writes the file and marks the rows, sends and "
                         "fetches the body and applies it with the ordered loop");
}

// ---- the spreadsheet

struct ExportRow {
    // bareExport reads these columns by position, so their order must not change alone. IS NOT 1
    // also keeps rows whose ZISDEL is NULL, which a plain <> 1 would drop, and the final Z_PK
    // gives rows that are otherwise equal a fixed order.
    const char* sql =
        "SELECT ZDATE, ZASSETUID, ZTOASSETUID, ZCATEGORYUID, ZDO_TYPE, ZCONTENT, "
        "ZCARDDIVIDEMONTHSTR, ZAMOUNT, ZMEMO, ZAMOUNTSUB, ZCURRENCYUID, ZAMOUNTACCOUNT FROM "
        "ZINOUTCOME WHERE ZISDEL IS NOT 1 ORDER BY ZDATE DESC, ZUTIME DESC, ZAID DESC, Z_PK";
};

// Maps the first column to the second. Rows with a NULL on either side are left out, and a
// repeated key keeps its last value.
std::unordered_map<std::string, std::string> nameMap(sqlite3* db, const char* sql) {
    std::unordered_map<std::string, std::string> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        const unsigned char* v = sqlite3_column_text(st, 1);
        if (k && v) out[reinterpret_cast<const char*>(k)] = reinterpret_cast<const char*>(v);
    }
    sqlite3_finalize(st);
    return out;
}

// The same cells written by hand: names from three small maps, the kind's
// label from a table, dates split with the C library in UTC (the book's zone).
double bareExport(const fs::path& book, const fs::path& out) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(book.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto accounts = nameMap(db, "SELECT ZUID, ZNICNAME FROM ZASSET");
    // A category with ZSTATUS 2 gets its parent's name, or its own if the parent is not found; any
    // other category gets its own name. The next map holds only those with ZSTATUS 2, so a main
    // category leaves the sub column empty.
    auto mains = nameMap(db,
                         "SELECT c.ZUID, COALESCE(p.ZNAME, c.ZNAME) FROM ZCATEGORY c LEFT JOIN "
                         "ZCATEGORY p ON c.ZSTATUS = 2 AND p.ZUID = c.ZPUID");
    auto subs = nameMap(db, "SELECT ZUID, ZNAME FROM ZCATEGORY WHERE ZSTATUS = 2");
    auto isos = nameMap(db, "SELECT ZUID, ZISO FROM ZCURRENCY");
    const std::unordered_map<std::string, std::string> labels = {
        {"0", "Income"},      {"1", "Expenses"},  {"3", "Transfer out"},
        {"4", "Transfer in"}, {"7", "Balance +"}, {"8", "Balance -"}};
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory, so rows must be written
    // from top to bottom; a cell for an earlier row would be lost.
    options.constant_memory = LXW_TRUE;
    // A named string, because options.tmpdir only points at its characters and they must still be
    // there when the workbook is created.
    const std::string tmp = out.parent_path().string();
    options.tmpdir = const_cast<char*>(tmp.c_str());
    lxw_workbook* wb = workbook_new_opt(out.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "MM/dd/yyyy");
    const double widths[] = {18, 20, 13, 13, 40, 12, 12, 70, 12, 12, 12};
    for (lxw_col_t c = 0; c < 11; ++c) worksheet_set_column(ws, c, c, widths[c], nullptr);
    const char* header[] = {"Date", "Account", "Category", "Sub",      "Content", "USD",
                            "Kind", "Memo",    "Amount",   "Currency", "Account"};
    for (lxw_col_t c = 0; c < 11; ++c) worksheet_write_string(ws, 0, c, header[c], nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ExportRow().sql, -1, &st, nullptr);
    // Row 0 holds the header, so the data starts at 1 and the count returned at the end is r - 1.
    lxw_row_t r = 1;
    auto text = [&](lxw_col_t c, const std::string& t) {
        // Empty text writes no cell at all. A name missing from its map takes this way too, since
        // find() answers an empty string.
        if (!t.empty()) worksheet_write_string(ws, r, c, t.c_str(), nullptr);
    };
    auto col = [&](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    auto find = [](const std::unordered_map<std::string, std::string>& m, const std::string& k) {
        auto it = m.find(k);
        return it == m.end() ? std::string() : it->second;
    };
    for (; sqlite3_step(st) == SQLITE_ROW; ++r) {
        // Adds the offset that bareApply takes off, which gives Unix time: 786240000 becomes
        // 1764547200, midnight UTC on 2025-12-01.
        const std::time_t t = static_cast<std::time_t>(sqlite3_column_double(st, 0) + 978307200);
        std::tm tm{};
        gmtime_r(&t, &tm);
        // struct tm counts years from 1900 and months from 0, while the library expects calendar
        // values.
        lxw_datetime dt{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                        tm.tm_hour,        tm.tm_min,     static_cast<double>(tm.tm_sec)};
        worksheet_write_datetime(ws, r, 0, &dt, date);
        const std::string kind = col(4);
        text(1, find(accounts, col(1)));
        // The two category columns depend on the kind. Kinds 0 and 1 show main and sub category, 7
        // and 8 the fixed word "Balance", and the others the name of the second account, with the
        // sub column left empty.
        if (kind == "0" || kind == "1") {
            text(2, find(mains, col(3)));
            text(3, find(subs, col(3)));
        } else if (kind == "7" || kind == "8") {
            text(2, "Balance");
        } else {
            text(2, find(accounts, col(2)));
        }
        std::string content = col(5);
        std::erase(content, '\n');
        // The text from ZCARDDIVIDEMONTHSTR follows the content after a space: "TV" with "2/6"
        // becomes "TV 2/6". Without content the cell starts with that space.
        if (const std::string p = col(6); !p.empty()) content += " " + p;
        text(4, content);
        worksheet_write_number(ws, r, 5, sqlite3_column_double(st, 7), nullptr);
        text(6, find(labels, kind));
        std::string memo = col(8);
        std::erase(memo, '\n');
        text(7, memo);
        worksheet_write_number(ws, r, 8, sqlite3_column_double(st, 9), nullptr);
        text(9, find(isos, col(10)));
        worksheet_write_number(ws, r, 10, sqlite3_column_double(st, 11), nullptr);
    }
    sqlite3_finalize(st);
    // The file is put together only here, from the temporary data, and the workbook is freed;
    // until then there is nothing complete at the output path.
    workbook_close(wb);
    sqlite3_close(db);
    return static_cast<double>(r - 1);
}

// Measures the export of one book to a file that both sides overwrite in turn. The store stays
// open and shared throughout, and is detached when the figure is done.
void spreadsheet(mb::bench::PairRunner& runner, const fs::path& sharedBook,
                 const std::string& bookLabel, const fs::path& home) {
    if (!runner.selected("spreadsheet export", bookLabel)) return;
    // Opening a store writes to it (its layout check, the open marker): the
    // shared book stays untouched, both sides read a copy.
    const fs::path book = home / "export-book.sqlite";
    if (!copyBook(sharedBook, book)) {
        std::cerr << "cannot copy the book for the export\n";
        return;
    }
    auto stack = std::make_shared<StoreStack>([book] { return book; });
    stack->managedObjectContext();
    // The store is shared before the common data is loaded, the same order as in useDevice.
    StoreStack::setShared(stack.get());
    CommonData::ReloadTheData();
    auto peaks = std::make_shared<std::pair<double, double>>(0, 0);
    mb::bench::Pair pair;
    pair.figure = "spreadsheet export";
    pair.book = bookLabel;
    pair.warmUp = false;
    pair.rounds = mb::bench::quick() ? 3 : 5;
    const fs::path out = home / "export.xlsx";
    pair.beforeOurs = [] { resetPeak(); };
    pair.beforeBare = [] { resetPeak(); };
    pair.ours = [=] {
        const bool written = SpreadsheetExport(*stack).getExcelData(std::nullopt, std::nullopt, out.string());
        peaks->first = std::max(peaks->first, peakMiB());
        // Both sides answer 1 or 0 for whether a file with records came out, not a number of rows.
        return static_cast<double>(written && InOutComeRepository(*stack).countTxAll() > 0);
    };
    pair.bare = [=] {
        const double rows = bareExport(book, out);
        peaks->second = std::max(peaks->second, peakMiB());
        return static_cast<double>(rows > 0);
    };
    runner.run(pair);
    std::ostringstream note;
    note.precision(3);
    // The division is between integers, so the size is in whole MiB: 7.9 is shown as 7. It is the
    // size of the file from the side that ran last.
    note << "spreadsheet export " << bookLabel << ": peak resident memory ours " << peaks->first
         << " MiB, bare " << peaks->second << " MiB; file " << fs::file_size(out) / 1048576
         << " MiB";
    runner.note(note.str());
    CommonData::Clean();
    StoreStack::setShared(nullptr);
}

}  // namespace

// Runs the figures in one throw-away home: the export for each book, the full syncs on the first
// and smaller book, and the delta on the largest one. Exit code 2 means the runner did not accept
// its arguments, and 1 that the home or a book could not be made.
int main(int argc, char** argv) {
    mb::bench::PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    const fs::path home = mb::bench::throwAwayHome("mirabook-sync-");
    if (home.empty()) return 1;
    Config::initSelf();
    // Must be in rising order: front() picks the book for the full syncs, and the last one handled
    // becomes `largest` for the delta.
    const std::vector<std::int64_t> sizes = mb::bench::quick()
                                                ? std::vector<std::int64_t>{10000}
                                                : std::vector<std::int64_t>{100000, 1000000};
    fs::path largest;
    for (std::int64_t records : sizes) {
        mb::bench::BookOptions options;
        options.records = records;
        options.lastDay = mb::bench::BookGenerator::today();
        options.timeZone = "UTC";
        // Books are kept in the cache folder between runs. What is returned is that shared file,
        // so the figures copy it before anything is written.
        auto file = mb::bench::BookGenerator(options).cached(cacheFolder());
        if (!file) {
            std::cerr << "no book: " << file.error().message << "\n";
            return 1;
        }
        spreadsheet(runner, *file, label(records), home);
        if (records == sizes.front()) {
            fullSync(runner, *file, label(records), home, mb::bench::quick() ? 1000 : 10000);
            if (!mb::bench::quick()) fullSync(runner, *file, label(records), home, 100000);
        }
        largest = *file;
    }
    const std::size_t deltaSize = mb::bench::quick() ? 10000 : 100000;
    deltaApply(runner, largest, home, deltaSize);
    runner.printTable(mb::bench::quick() ? "" : "100k");
    std::error_code ec;
    // An error is ignored here; a folder left behind does not change the figures already printed.
    fs::remove_all(home, ec);
    return 0;
}
