// The tab-separated import of 10,000 and of 100,000 expense lines (read,
// checked against the book, saved in one transaction, the file rewritten)
// beside one transaction of prepared inserts of the same rows and their text
// index entries on the same file, in alternating rounds, on a copy of the 10k
// book; and a file of 20,000 transfer lines (each outgoing line with its
// incoming one) beside the inserts of both legs. The save alone (the file
// read untimed before each call) of 2,000 and of 20,000 lines, as the
// screen's Save runs it, beside the same inserts with and without their
// text index entries, last, on a fresh copy of the 10k book.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "backup/RecoveryFile.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "foundation/PathUtil.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "bench-import.tsv";

struct Row {
    double date;
    std::string content;
    double amount;
};

// 2025-03-01 .. in store seconds, one line a minute.
std::vector<Row> rows(int lines) {
    std::vector<Row> out;
    const double start = mb::bench::storeSeconds(std::chrono::sys_days{std::chrono::year{2025} / 3 / 1});
    for (int i = 0; i < lines; ++i)
        out.push_back({start + 86400.0 * (i % 28), "import " + std::to_string(i), 1.0 + i % 97});
    return out;
}

std::string fileText(const std::string& account, const std::string& category, int lines) {
    std::string text = "Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo";
    for (int i = 0; i < lines; ++i)
        text += "\n2025." + std::to_string(3) + "." + std::to_string(i % 28 + 1) + "\t" + account + "\t" +
                category + "\t\timport " + std::to_string(i) + "\t" + std::to_string(1 + i % 97) +
                "\tExpenses\t";
    return text;
}

// Every outgoing line first, then the incoming lines in the same order, so
// that each outgoing line's match lies half a file away.
std::string transferText(const std::string& from, const std::string& to, int transfers) {
    std::string text = "Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo";
    const auto line = [&](int i, bool out) {
        const std::string amount = std::to_string(1 + i % 97);
        text += "\n2025.3." + std::to_string(i % 28 + 1) + "\t" + (out ? from : to) + "\t" + (out ? to : from) +
                "\t\ttransfer " + std::to_string(i) + "\t" + amount + (out ? "\tTransfer-Out\t" : "\tTransfer-In\t") +
                (out ? std::string() : "\t\t\t" + amount);
    };
    for (int i = 0; i < transfers; ++i) line(i, true);
    for (int i = 0; i < transfers; ++i) line(i, false);
    return text;
}

// A row as the hand-written inserts store it.
struct BareRow {
    const Row* row;
    const char* kind;  // ZDO_TYPE
    std::string assetUid;
    std::string categoryUid;  // or the other account of a transfer
    std::string link;                // a transfer's shared uid, empty for none
};

// The inserts a person would write: one transaction, one prepared
// statement bound and stepped per row and the row's text index entry;
// answers the rows written. Without `withText` the rows get no text index
// entry: the plain inserts alone, which leave the book's search without them.
double bareInsert(const fs::path& file, const std::vector<BareRow>& data, const std::string& currencyUid,
                  int ent, bool withText = true) {
    mb::bench::Bare bare(file, false);
    sqlite3* db = bare.handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ZUID, ZDATE, ZTXDATESTR, ZDO_TYPE, ZASSETUID, "
                       "ZCATEGORYUID, ZCURRENCYUID, ZCONTENT, ZMEMO, ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT, "
                       "ZTXUIDTRANS, ZISDEL) VALUES (?, 1, ?, ?, '2025-03-01', ?, ?, ?, ?, ?, '', ?, ?, ?, ?, 0)",
                       -1, &st, nullptr);
    // The store's text index takes each row's texts, as the store's save
    // does (the contents are folded already: lower-case ASCII).
    sqlite3_stmt* text = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Z_0INOUTCOMETEXT (rowid, ZCONTENT, ZMEMO, ZSMSORIGINE) "
                       "VALUES (last_insert_rowid(), ?, '', NULL)",
                       -1, &text, nullptr);
    int done = 0;
    int n = 0;
    const std::string run = std::to_string(reinterpret_cast<std::uintptr_t>(st));
    for (const BareRow& b : data) {
        const Row& r = *b.row;
        const std::string uid = "bare-" + std::to_string(++n) + "-" + run;
        sqlite3_bind_int(st, 1, ent);
        sqlite3_bind_text(st, 2, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, r.date);
        sqlite3_bind_text(st, 4, b.kind, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, b.assetUid.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, b.categoryUid.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, currencyUid.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, r.content.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 9, r.amount);
        sqlite3_bind_double(st, 10, r.amount);
        sqlite3_bind_double(st, 11, r.amount);
        if (b.link.empty())
            sqlite3_bind_null(st, 12);
        else
            sqlite3_bind_text(st, 12, b.link.c_str(), -1, SQLITE_STATIC);
        bool ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        if (withText) {
            sqlite3_bind_text(text, 1, r.content.c_str(), -1, SQLITE_STATIC);
            ok = ok && sqlite3_step(text) == SQLITE_DONE;
            sqlite3_reset(text);
        }
        if (ok) ++done;
    }
    sqlite3_finalize(text);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return done;
}

// Ours reads and saves the file written afresh before every call; bare is
// the hand-written inserts of the same rows.
mb::bench::Pair importPair(std::string figure, int rounds, const std::string& text, const fs::path& importFile,
                           std::function<double()> bare) {
    mb::bench::Pair pair;
    pair.figure = std::move(figure);
    pair.book = "10k";
    pair.warmUp = false;
    pair.rounds = mb::bench::quick() ? 3 : rounds;
    pair.oursName = "RecoveryFile";
    pair.bareName = "prepared inserts + text index";
    pair.beforeOurs = [&text, importFile] {
        std::ofstream(importFile, std::ios::binary | std::ios::trunc) << text;
    };
    pair.ours = [] {
        auto file = RecoveryFile::read(kFileName, RecoveryLineReader::DateOrder::yyyyMMdd);
        auto saved = file.saveAll();
        return saved ? static_cast<double>(*saved) : -1.0;
    };
    pair.bare = std::move(bare);
    return pair;
}

// The highest record key of the book.
std::int64_t lastRecordKey(const fs::path& file) {
    mb::bench::Bare bare(file);
    std::int64_t key = 0;
    bare.run("SELECT IFNULL(MAX(Z_PK), 0) FROM ZINOUTCOME", {}, {},
             [&](sqlite3_stmt* st) { key = sqlite3_column_int64(st, 0); });
    return key;
}

// Takes the rows past `key` out of the book and its text index, so that
// every call of the save figures writes into the same 10k book.
void dropRowsAfter(const fs::path& file, std::int64_t key) {
    mb::bench::Bare bare(file, false);
    const std::vector<double> past{static_cast<double>(key)};
    if (!bare.run("DELETE FROM Z_0INOUTCOMETEXT WHERE rowid > ?", past, {}, [](sqlite3_stmt*) {}) ||
        !bare.run("DELETE FROM ZINOUTCOME WHERE Z_PK > ?", past, {}, [](sqlite3_stmt*) {}))
        std::cerr << "the rows of the last call stayed in the book\n";
}

// The save alone: before every call of either side, untimed, the rows of
// the calls before leave the book, and ours writes the file afresh and reads
// it; ours is the screen's Save from staging the rewrite to the rewritten
// file.
mb::bench::Pair savePair(std::string figure, int rounds, const std::string& text, const fs::path& importFile,
                         std::optional<RecoveryFile>& read, const fs::path& book, std::int64_t bookKey,
                         std::function<double()> bare) {
    mb::bench::Pair pair = importPair(std::move(figure), rounds, text, importFile, std::move(bare));
    pair.oursName = "RecoveryFile::Save";
    pair.beforeOurs = [&text, &read, importFile, book, bookKey] {
        dropRowsAfter(book, bookKey);
        std::ofstream(importFile, std::ios::binary | std::ios::trunc) << text;
        read.reset();
        read = RecoveryFile::read(kFileName, RecoveryLineReader::DateOrder::yyyyMMdd);
    };
    pair.beforeBare = [book, bookKey] { dropRowsAfter(book, bookKey); };
    pair.ours = [&read] {
        auto saved = read->saveAll();
        return saved ? static_cast<double>(*saved) : -1.0;
    };
    return pair;
}

int entityNumber(const fs::path& file) {
    mb::bench::Bare bare(file);
    int ent = 0;
    bare.run("SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'InOutCome'", {}, {},
             [&](sqlite3_stmt* st) { ent = sqlite3_column_int(st, 0); });
    return ent;
}

}  // namespace

int main(int argc, char** argv) {
    Config::initSelf();
    mb::bench::PairRunner runner(argc, argv);
    if (!runner.ok()) return 2;
    if (!mb::bench::Program::ensureHome()) return 1;
    auto book = mb::bench::BookGenerator(mb::bench::standardBook(10000)).cached(mb::bench::cacheFolder());
    if (!book) return 1;
    const fs::path copy = fs::temp_directory_path() / "mirabook-import-bench.sqlite";
    fs::copy_file(*book, copy, fs::copy_options::overwrite_existing);
    if (!mb::bench::Program::open(copy)) return 1;

    std::shared_ptr<Asset> account, other;
    for (const auto& a : CommonData::getNotCardAssetList(false))
        if (CommonData::getAssetByName(a->NicName()) == a) {
            if (!account)
                account = a;
            else if (a->currencyUid() == account->currencyUid()) {
                other = a;
                break;
            }
        }
    std::shared_ptr<CategoryMO> category;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && CommonData::getCategoryByName(c->Name(), 1) == c) {
            category = c;
            break;
        }
    if (!account || !other || !category) {
        std::cerr << "the book has no two accounts or expense category to import into\n";
        return 1;
    }
    // The objects go with the store at its reopen below; their names and
    // keys stay.
    const std::string accountName = account->NicName(), accountUid = account->uid(),
                      currencyUid = account->currencyUid(), otherName = other->NicName(),
                      otherUid = other->uid(), categoryName = category->Name(), categoryUid = category->uid();
    account.reset();
    other.reset();
    category.reset();
    const int ent = entityNumber(copy);
    const fs::path importFile = PathUtil::document() / kFileName;
    fs::create_directories(importFile.parent_path());

    const auto expenses = [&](const std::vector<Row>& data) {
        std::vector<BareRow> out;
        for (const Row& r : data) out.push_back({&r, "1", accountUid, categoryUid, {}});
        return out;
    };
    for (const int lines : {10000, 100000}) {
        const std::string text = fileText(accountName, categoryName, lines);
        const auto data = rows(lines);
        const auto bareRows = expenses(data);
        runner.run(importPair("import " + std::string(lines == 10000 ? "10,000" : "100,000") + " lines",
                              lines == 10000 ? 7 : 5, text, importFile,
                              [&] { return bareInsert(copy, bareRows, currencyUid, ent); }));
    }
    {
        constexpr int kTransfers = 10000;
        const std::string text = transferText(accountName, otherName, kTransfers);
        std::vector<Row> data = rows(kTransfers);
        // Both legs of each transfer, linked by their shared uid; the answer
        // is the transfers written.
        std::vector<BareRow> bareRows;
        for (int i = 0; i < kTransfers; ++i) {
            data[i].content = "transfer " + std::to_string(i);
            const std::string link = "bare-link-" + std::to_string(i);
            bareRows.push_back({&data[i], "3", accountUid, otherUid, link});
            bareRows.push_back({&data[i], "4", otherUid, accountUid, link});
        }
        runner.run(importPair("import 20,000 transfer lines", 5, text, importFile,
                              [&] { return bareInsert(copy, bareRows, currencyUid, ent) / 2; }));
    }
    // The save figures on the 10k book as it was made: the store is opened
    // again on a fresh copy, whatever the figures above wrote.
    const auto saveFigure = [](int lines) {
        return "save " + std::string(lines == 2000 ? "2,000" : "20,000") + " lines";
    };
    const std::string plainSide = ", no text index on the bare side";
    bool saves = false;
    for (const int lines : {2000, 20000})
        saves = saves || runner.selected(saveFigure(lines), "10k") ||
                runner.selected(saveFigure(lines) + plainSide, "10k");
    if (saves) {
        mb::bench::Program::close();
        fs::copy_file(*book, copy, fs::copy_options::overwrite_existing);
        if (!mb::bench::Program::open(copy)) return 1;
    }
    std::optional<RecoveryFile> read;
    const std::int64_t bookKey = lastRecordKey(copy);
    for (const int lines : {2000, 20000}) {
        if (!saves) break;
        const std::string text = fileText(accountName, categoryName, lines);
        const auto data = rows(lines);
        const auto bareRows = expenses(data);
        runner.run(savePair(saveFigure(lines), 11, text, importFile, read, copy, bookKey,
                            [&] { return bareInsert(copy, bareRows, currencyUid, ent); }));
        auto plain = savePair(saveFigure(lines) + plainSide, 11, text, importFile, read, copy, bookKey,
                              [&] { return bareInsert(copy, bareRows, currencyUid, ent, false); });
        plain.bareName = "prepared inserts";
        runner.run(plain);
    }
    read.reset();
    mb::bench::Program::shutDown();
    runner.printTable();
    std::error_code ec;
    fs::remove(copy, ec);
    return 0;
}
