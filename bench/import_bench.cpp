// The tab-separated import of 10,000 and of 100,000 expense lines (read,
// checked against the book, saved in one transaction, the file rewritten)
// beside one transaction of prepared inserts of the same rows on the same
// file, in alternating rounds, on a copy of the 10k book.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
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

// The inserts a person would write: one transaction, one prepared
// statement bound and stepped per row.
double bareInsert(const fs::path& file, const std::vector<Row>& data, const std::string& assetUid,
                  const std::string& categoryUid, const std::string& currencyUid, int ent) {
    mb::bench::Bare bare(file, false);
    sqlite3* db = bare.handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO ZINOUTCOME (Z_ENT, Z_OPT, ZUID, ZDATE, ZTXDATESTR, ZDO_TYPE, ZASSETUID, "
                       "ZCATEGORYUID, ZCURRENCYUID, ZCONTENT, ZMEMO, ZAMOUNT, ZAMOUNTSUB, ZAMOUNTACCOUNT, "
                       "ZISDEL) VALUES (?, 1, ?, ?, ?, '1', ?, ?, ?, ?, '', ?, ?, ?, 0)",
                       -1, &st, nullptr);
    int done = 0;
    int n = 0;
    for (const Row& r : data) {
        const std::string uid = "bare-" + std::to_string(++n) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(st));
        sqlite3_bind_int(st, 1, ent);
        sqlite3_bind_text(st, 2, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, r.date);
        sqlite3_bind_text(st, 4, "2025-03-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, assetUid.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, categoryUid.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, currencyUid.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, r.content.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 9, r.amount);
        sqlite3_bind_double(st, 10, r.amount);
        sqlite3_bind_double(st, 11, r.amount);
        if (sqlite3_step(st) == SQLITE_DONE) ++done;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return done;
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

    std::shared_ptr<Asset> account;
    for (const auto& a : CommonData::getNotCardAssetList(false))
        if (CommonData::getAssetByName(a->NicName()) == a) {
            account = a;
            break;
        }
    std::shared_ptr<CategoryMO> category;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1 && CommonData::getCategoryByName(c->Name(), 1) == c) {
            category = c;
            break;
        }
    if (!account || !category) {
        std::cerr << "the book has no account or expense category to import into\n";
        return 1;
    }
    const int ent = entityNumber(copy);
    const fs::path importFile = PathUtil::document() / kFileName;
    fs::create_directories(importFile.parent_path());

    for (const int lines : {10000, 100000}) {
        const std::string text = fileText(account->NicName(), category->Name(), lines);
        const auto data = rows(lines);
        mb::bench::Pair pair;
        pair.figure = "import " + std::string(lines == 10000 ? "10,000" : "100,000") + " lines";
        pair.book = "10k";
        pair.warmUp = false;
        pair.rounds = mb::bench::quick() ? 3 : (lines == 10000 ? 7 : 5);
        pair.oursName = "RecoveryFile";
        pair.bareName = "prepared inserts";
        pair.beforeOurs = [&] { std::ofstream(importFile, std::ios::binary | std::ios::trunc) << text; };
        pair.ours = [&] {
            auto file = RecoveryFile::read(kFileName, RecoveryLineReader::DateOrder::yyyyMMdd);
            auto saved = file.saveAll();
            return saved ? static_cast<double>(*saved) : -1.0;
        };
        pair.bare = [&] {
            return bareInsert(copy, data, account->uid(), category->uid(), account->currencyUid(), ent);
        };
        runner.run(pair);
    }
    mb::bench::Program::shutDown();
    runner.printTable();
    std::error_code ec;
    fs::remove(copy, ec);
    return 0;
}
