/*
 * Builds a SQLite file in the layout of CrossPlatformLayout from the app's store and returns its
 * bytes. The empty tables are created first; then the file is opened again, the store is attached
 * to the same connection, and each table is filled by INSERT ... SELECT statements, so the store's
 * rows never pass through C++ objects. The layout's column list drives both the names and the
 * conversions. The main currency has to be looked up before the tables are copied, because
 * accounts without a currency receive it. A failed table makes the result false but does not stop
 * the others.
 */
#include "interchange/MyDBCopyAndroid.h"

#include <chrono>

#include "foundation/Config.h"
#include "foundation/PathUtil.h"
#include "interchange/CrossPlatformLayout.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/store/Connection.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"

namespace L = CrossPlatformLayout;

namespace {

constexpr std::string_view kMyDBCopyAndroidTag = "MyDBCopyAndroid";
constexpr const char* kOutputName = "tempCloudDB.sqlite";
constexpr const char* kBook = "book";  // the store, attached to the output's connection

// Tables whose numbers are bound as numbers (a missing one as 0), not with
// the type the store holds.
bool numbersBoundAsNumbers(const L::Table& t, const L::Column& c) {
    // Two tables are covered whole, while REPEATTRANSACTION is covered for its MARK column only.
    // For other columns a missing number stays null.
    const std::string_view table = t.name;
    if (table == "INOUTCOME" || table == "SMS_RAW_READ") return true;
    return table == "REPEATTRANSACTION" && std::string_view(c.name) == "MARK";
}

// The expression that reads a column's value from the store.
std::string exportExpression(const L::Table& t, const L::Column& c) {
    const std::string col = L::storeColumn(c.attribute);
    const bool numbers = numbersBoundAsNumbers(t, c);
    switch (c.kind) {
        case L::Kind::Text:
            return std::string_view(t.name) == "INOUTCOME" ? "CAST(" + col + " AS TEXT)" : col;
        case L::Kind::RealText:
            return "CAST(" + col + " AS TEXT)";
        case L::Kind::MsDate:
            // The store counts seconds from the start of 2001, so the offset moves the value to
            // 1970 before it becomes milliseconds. Multiplying by 1000.0 makes it a real number: a
            // stored 0 comes out as "978307200000.0". A null date stays null.
            return fnd::format("CAST((%@ + %lld) * 1000.0 AS TEXT)", col,
                               L::kSeconds1970To2001);
        case L::Kind::Int:
            return numbers ? "IFNULL(CAST(" + col + " AS INTEGER), 0)" : col;
        case L::Kind::Real:
            return numbers ? "IFNULL(CAST(" + col + " AS REAL), 0.0)" : col;
        case L::Kind::AsIs:
        case L::Kind::Flag:
        case L::Kind::IntText:
            return col;
    }
    return col;
}

bool written(const L::Column& c) {
    return c.way == L::Way::Both || c.way == L::Way::OutOnly;
}

bool storeHasTable(const store::Connection& db, const std::string& table) {
    store::Statement st = db.prepare(
        fnd::format("SELECT 1 FROM %@.sqlite_master WHERE type = 'table' AND name = ?", kBook));
    st.bindText(1, table);
    return st.next();
}

}  // namespace

std::filesystem::path MyDBCopyAndroid::outputPath() {
    return PathUtil::documentTempDirectory() / kOutputName;
}

// An empty string is returned both when the copy fails and when the finished file cannot be read.
std::string MyDBCopyAndroid::myDBCopyAndroid(const std::filesystem::path& storePath) {
    const auto output = outputPath();
    if (!copy(storePath, output)) return {};
    return fnd::FileUtil::readAll(output).value_or(std::string());
}

bool MyDBCopyAndroid::createTable(const std::filesystem::path& output) {
    std::error_code ec;
    // Side files of an earlier run have to go along with the database, since SQLite could
    // otherwise apply a leftover journal to the new file. Errors are ignored because these files
    // are usually absent.
    std::filesystem::remove(output, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        std::filesystem::remove(output.string() + suffix, ec);
    auto db = store::Connection::open(output, store::Connection::OpenMode::Create);
    if (!db) {
        fnd::Log::error(kMyDBCopyAndroidTag, "Open table failed..");
        return false;
    }
    // A failed table is noted and the loop goes on, so the log names each table that failed and
    // not just the first.
    bool whole = true;
    for (const L::Table& t : L::tables()) {
        if (!db->exec(L::createStatement(t))) {
            fnd::Log::error(kMyDBCopyAndroidTag, std::string(t.name) + " table creation failed..");
            whole = false;
        }
    }
    const bool version =
        static_cast<bool>(db->exec(fnd::format("PRAGMA user_version = %d", L::kSchemaVersion)));
    fnd::Log::info(kMyDBCopyAndroidTag, version ? "PRAGMA user_version successfully.."
                                 : "PRAGMA user_version failed..");
    const bool indexes = static_cast<bool>(db->exec(L::indexScript()));
    fnd::Log::info(kMyDBCopyAndroidTag, indexes ? "PRAGMA CREATE INDEX successfully.."
                                 : "PRAGMA CREATE INDEX failed..");
    return whole && version && indexes;
}

bool MyDBCopyAndroid::copy(const std::filesystem::path& storePath,
                           const std::filesystem::path& output) {
    // createTable closes its own connection when it returns, before the output is opened again
    // here.
    if (!createTable(output)) return false;
    auto out = store::Connection::open(output, store::Connection::OpenMode::ReadWrite);
    if (!out) return false;
    // The output is a scratch file, read once and deleted: flushing it to
    // the disk (a pass over the whole book) would buy nothing.
    if (!out->exec("PRAGMA synchronous = OFF") || !out->exec("PRAGMA journal_mode = MEMORY")) {
        fnd::Log::error(kMyDBCopyAndroidTag, "the output cannot be set up");
        return false;
    }
    if (!std::filesystem::is_regular_file(storePath)) {
        fnd::Log::error(kMyDBCopyAndroidTag, "the store cannot be read");
        return false;
    }
    {
        // The path is bound as a value, so quotes in it need no escaping. The block ends the
        // statement's life before the copy starts and before the store is detached.
        store::Statement attach = out->prepare(fnd::format("ATTACH DATABASE ? AS %@", kBook));
        attach.bindText(1, storePath.string());
        if (!attach.run()) {
            fnd::Log::error(kMyDBCopyAndroidTag, "the store cannot be opened");
            return false;
        }
    }
    // Read before the loop because copyTable binds it for ASSETS.
    mainCurrencyUid_ = mainCurrencyUid(*out);
    // One transaction: every table is read at the same moment of the store,
    // and the output is written at once.
    bool ok = static_cast<bool>(out->exec("BEGIN IMMEDIATE"));
    if (ok) {
        for (const L::Table& t : L::tables()) {
            const std::string_view name = t.name;
            if (name == "android_metadata") {
                // The copy stands before "&& ok" in each branch; the other way round, the first
                // failure would skip the tables after it.
                ok = copyMetaData(*out) && ok;
            } else if (name == "MESSAGEMACRO2") {
                ok = copyMessageMacro(*out) && ok;
            } else {
                ok = copyTable(*out, t.name) && ok;
            }
        }
        // The commit is tried even after a failed table, and the result stays false. If the commit
        // itself fails, the open transaction is rolled back before the detach.
        ok = static_cast<bool>(out->exec("COMMIT")) && ok;
        if (!ok && out->inTransaction()) (void)out->rollback();
    }
    (void)out->exec(fnd::format("DETACH DATABASE %@", kBook));
    return ok;
}

std::string MyDBCopyAndroid::mainCurrencyUid(const store::Connection& out) {
    if (const auto& main = mb::CurrencySettings::shared().mainCurrency) return main->uid();
    // Without a loaded book the stored main currency answers.
    store::Statement st = out.prepare(
        fnd::format("SELECT ZUID FROM %@.ZCURRENCY WHERE ZISMAINCURRENCY = 1 ORDER BY Z_PK", kBook));
    // With several rows marked as main the lowest Z_PK wins; with none, the result is an empty
    // string.
    return st.next() ? st.columnText(0) : std::string();
}

bool MyDBCopyAndroid::copyTable(const store::Connection& out, const char* name) {
    const auto started = std::chrono::steady_clock::now();
    // The result is dereferenced unchecked, so the name has to be one of the layout's tables, as
    // it is for the names copy passes in.
    const L::Table& t = *L::table(name);
    const std::string source = L::storeTable(t.entity);
    const std::string operation = fnd::format("copy %@", name);
    if (!storeHasTable(out, source)) {
        fnd::Log::warning(kMyDBCopyAndroidTag, operation + " error");
        return true;  // an older store without this table has nothing to give
    }
    // Keys are left to SQLite: rows are numbered 1, 2, ... in the order read.
    std::string columns, values;
    // Names and expressions grow in the same step, which keeps the two lists of the INSERT
    // aligned.
    for (const L::Column& c : t.columns) {
        if (!written(c)) continue;
        columns += std::string(columns.empty() ? "" : ", ") + c.name;
        std::string value = exportExpression(t, c);
        if (std::string_view(name) == "ASSETS" && std::string_view(c.name) == "currencyUid")
            value = "CASE WHEN IFNULL(" + value + ", '') = '' THEN ?1 ELSE " + value + " END";
        values += (values.empty() ? "" : ", ") + value;
    }
    columns += ", isSynced";
    values += ", 2";
    std::string where;
    // In SQL, NOT IN gives null for a null type, which would drop those rows; the added IS NULL
    // keeps them.
    if (std::string_view(name) == "ZETC") {
        where = " WHERE ZDATATYPE NOT IN (";
        for (size_t i = 0; i < std::size(L::kExcludedEtcTypes); ++i)
            where += fnd::format(i ? ", %d" : "%d", L::kExcludedEtcTypes[i]);
        where += ") OR ZDATATYPE IS NULL";
    }
    // The order of reading sets the new keys, so accounts are numbered by ZAID, with Z_PK deciding
    // between equal ids.
    const std::string order = std::string_view(name) == "ASSETS" ? "ZAID, Z_PK" : "Z_PK";
    // A row whose uid another row already has is left out; the rest go in.
    const std::string sql = fnd::format("INSERT OR IGNORE INTO %@ (%@) SELECT %@ FROM %@.%@%@ ORDER BY %@",
                                        name, columns, values, kBook, source, where, order);
    store::Statement st = out.prepare(sql);
    // Only the ASSETS statement contains ?1, so only that one is bound.
    if (std::string_view(name) == "ASSETS") st.bindText(1, mainCurrencyUid_);
    if (!st.ok() || !st.run()) {
        fnd::Log::error(kMyDBCopyAndroidTag, operation + " error: " + st.error().message);
        return false;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fnd::Log::debug(kMyDBCopyAndroidTag, fnd::format("%@ time %f", operation, seconds));
    return true;
}

// Macros need a method of their own because their key AID is derived from the uid, whereas
// copyTable lets SQLite number the rows.
bool MyDBCopyAndroid::copyMessageMacro(const store::Connection& out) {
    const L::Table& t = *L::table("MESSAGEMACRO2");
    const std::string source = L::storeTable(t.entity);
    if (!storeHasTable(out, source)) return true;
    std::string columns = "AID", values;
    for (const L::Column& c : t.columns) {
        columns += std::string(", ") + c.name;
        values += ", " + exportExpression(t, c);
    }
    columns += ", isSynced";
    values += ", 2";
    // The key is the uid's number; a uid without one, or whose number an
    // earlier macro took, gets a key from SQLite after the numbered ones.
    const std::string numbered = fnd::format(
        "SELECT *, ZUID <> '' AND ZUID NOT GLOB '*[^0-9]*' AND LENGTH(ZUID) < 19 AND "
        "ROW_NUMBER() OVER (PARTITION BY CASE WHEN ZUID <> '' AND ZUID NOT GLOB '*[^0-9]*' "
        "THEN CAST(ZUID AS INTEGER) END ORDER BY Z_PK) = 1 AS numbered FROM %@.%@",
        kBook, source);
    // Numbered rows go first so that keys chosen by SQLite cannot take a number that a later macro
    // needs. With the uids "7", "07" and "x" in that order, "7" gets key 7; "07" has the same
    // number and waits with "x" for the second pass, where they get 8 and 9. The length limit of
    // 18 digits keeps the cast within 64 bits.
    for (const char* pass : {"numbered", "NOT numbered"}) {
        // Inserting NULL into an integer primary key makes SQLite choose the next free value.
        const std::string key = std::string_view(pass) == "numbered" ? "CAST(ZUID AS INTEGER)"
                                                                     : "NULL";
        const std::string sql =
            fnd::format("INSERT OR IGNORE INTO MESSAGEMACRO2 (%@) SELECT %@%@ FROM (%@) WHERE %@ "
                        "ORDER BY Z_PK",
                        columns, key, values, numbered, pass);
        store::Statement st = out.prepare(sql);
        if (!st.ok() || !st.run()) {
            fnd::Log::error(kMyDBCopyAndroidTag, "copyMessageMacro error: " + st.error().message);
            return false;
        }
    }
    return true;
}

// Writes a single row that does not come from the store: the app's language and the current
// country, joined by an underscore.
bool MyDBCopyAndroid::copyMetaData(const store::Connection& out) {
    store::Statement st = out.prepare("INSERT INTO android_metadata (locale) VALUES (?)");
    st.bindText(1, fnd::format("%@_%@", Config::LanguageName(),
                               fnd::Locale::current().countryCode()));
    if (!st.ok() || !st.run()) {
        fnd::Log::error(kMyDBCopyAndroidTag, "222");
        return false;
    }
    return true;
}
