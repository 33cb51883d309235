// The floor of the request fuzz target: for the same input, the least a
// person would write by hand, with the same build flags. The input is cut
// into the same six parts; the texts are escaped for a script literal, a
// CDATA section and XML by plain loops; the path is looked up under a
// folder resolved once with one lstat when it holds no ".."; the period's
// records are read by one SELECT. The write route the target picks by the
// input's size is done by raw SQLite on the same book (same file, same
// schema, the product's journal mode): a record or an account inserted
// (two records for a transfer) in one transaction and deleted in a second
// one, which puts the book back; the spreadsheet route writes the same
// workbook with the same library; every other route reads one row by uid.
// Built only in the fuzz build, never run by CI: a yardstick for
// bench/RESULTS.md, not a test.
#include <sqlite3.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/PathUtil.h"
#include "storage/StoreStack.h"

namespace {

struct Floor {
    sqlite3* db = nullptr;
    sqlite3_stmt *begin, *commit, *records, *byUid, *insertRecord, *insertText, *deleteRecord,
        *deleteText, *insertAsset, *deleteAsset;
    std::filesystem::path folder, workbook;

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        mbfuzz::require(sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK);
        return st;
    }
    // Every statement of the floor must do its work, or the floor is low.
    void run(sqlite3_stmt* st) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        mbfuzz::require(rc == SQLITE_DONE);
        sqlite3_reset(st);
    }
};

Floor& floor() {
    static Floor* f = [] {
        mbfuzz::useThrowAwayHome();
        // The product makes the book's file and schema once, as the target's
        // book is made; everything after is raw SQLite.
        {
            StoreStack stack([] { return PathUtil::dbFilePath(); });
            mbfuzz::require(stack.managedObjectContext() != nullptr);
        }
        auto* out = new Floor;
        mbfuzz::require(sqlite3_open_v2(PathUtil::dbFilePath().c_str(), &out->db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                        nullptr) == SQLITE_OK);
        sqlite3_exec(out->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        mbfuzz::require(
            sqlite3_exec(out->db,
                         "INSERT INTO ZINOUTCOME (Z_PK, Z_ENT, Z_OPT, ZUID, ZDO_TYPE, ZDATE, "
                         "ZAMOUNT, ZASSETUID, ZCONTENT) VALUES (1, 1, 1, 'r1', '1', 777600000, "
                         "1000, 'a1', 'r1'), (2, 1, 1, 'r2', '0', 777600000, 1000, 'a1', 'r2'); "
                         "INSERT INTO ZASSET (Z_PK, Z_ENT, Z_OPT, ZUID, ZNICNAME) VALUES "
                         "(1, 1, 1, 'a1', 'a1')",
                         nullptr, nullptr, nullptr) == SQLITE_OK);
        out->begin = out->prepare("BEGIN IMMEDIATE");
        out->commit = out->prepare("COMMIT");
        out->records = out->prepare(
            "SELECT ZUID, ZDO_TYPE, ZDATE, ZAMOUNT, ZASSETUID, ZCONTENT FROM ZINOUTCOME "
            "WHERE ZDATE >= ? AND ZDATE < ? ORDER BY ZDATE");
        out->byUid = out->prepare("SELECT * FROM ZINOUTCOME WHERE ZUID = ?");
        out->insertRecord = out->prepare(
            "INSERT INTO ZINOUTCOME (Z_PK, Z_ENT, Z_OPT, ZUID, ZDO_TYPE, ZDATE, ZAMOUNT, "
            "ZASSETUID, ZCONTENT) VALUES (?, 1, 1, ?, '1', 777600000, ?, 'a1', ?)");
        out->insertText = out->prepare(
            "INSERT INTO Z_0INOUTCOMETEXT (rowid, ZCONTENT, ZMEMO, ZSMSORIGINE) VALUES (?, ?, '', '')");
        out->deleteRecord = out->prepare("DELETE FROM ZINOUTCOME WHERE Z_PK > 2");
        out->deleteText = out->prepare("DELETE FROM Z_0INOUTCOMETEXT WHERE rowid > 2");
        out->insertAsset = out->prepare(
            "INSERT INTO ZASSET (Z_PK, Z_ENT, Z_OPT, ZUID, ZNICNAME) VALUES (2, 1, 1, 'a2', ?)");
        out->deleteAsset = out->prepare("DELETE FROM ZASSET WHERE Z_PK > 1");
        out->folder = std::filesystem::canonical(PathUtil::document());
        out->workbook = out->folder / "floor.xlsx";
        return out;
    }();
    return *f;
}

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\'' || c == '"' || c == '\\') out += '\\';
        if (c == '<')
            out += "\\x3c";
        else if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out;
}

void records(Floor& f, int count, const std::string& content) {
    f.run(f.begin);
    for (int i = 0; i < count; ++i) {
        sqlite3_bind_int(f.insertRecord, 1, 3 + i);
        sqlite3_bind_text(f.insertRecord, 2, ("n" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(f.insertRecord, 3, std::atof(content.c_str()));
        sqlite3_bind_text(f.insertRecord, 4, content.c_str(), -1, SQLITE_TRANSIENT);
        f.run(f.insertRecord);
        sqlite3_bind_int(f.insertText, 1, 3 + i);
        sqlite3_bind_text(f.insertText, 2, content.c_str(), -1, SQLITE_TRANSIENT);
        f.run(f.insertText);
    }
    f.run(f.commit);
    f.run(f.begin);
    f.run(f.deleteRecord);
    f.run(f.deleteText);
    f.run(f.commit);
}

void workbook(Floor& f) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string tmp = f.folder.string();
    options.tmpdir = const_cast<char*>(tmp.c_str());
    lxw_workbook* book = workbook_new_opt(f.workbook.c_str(), &options);
    mbfuzz::require(book != nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (lxw_col_t col = 0; col < 11; ++col) worksheet_write_string(sheet, 0, col, "title", nullptr);
    lxw_row_t r = 1;
    int rc;
    while ((rc = sqlite3_step(f.records)) == SQLITE_ROW) {
        for (lxw_col_t col = 0; col < 6; ++col) {
            const unsigned char* text = sqlite3_column_text(f.records, col);
            worksheet_write_string(sheet, r, col, text ? reinterpret_cast<const char*>(text) : "",
                                   nullptr);
        }
        ++r;
    }
    mbfuzz::require(rc == SQLITE_DONE);
    sqlite3_reset(f.records);
    mbfuzz::require(workbook_close(book) == LXW_NO_ERROR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Floor& f = floor();
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 6);
    const std::string quoted = escaped(p[0]);
    mbfuzz::require(quoted.find('<') == std::string::npos);
    if (p[1].find("..") == std::string::npos && p[1].find('\0') == std::string::npos) {
        struct stat st;
        (void)::lstat((f.folder.string() + "/" + p[1]).c_str(), &st);
    }
    // The period's records (the list and summary routes).
    sqlite3_bind_double(f.records, 1, std::atof(p[2].c_str()));
    sqlite3_bind_double(f.records, 2, 1e12);
    f.run(f.records);
    switch (size % 12) {
        case 0: records(f, 1, p[5]); break;  // create
        case 3: records(f, 2, p[2]); break;  // a transfer's two legs
        case 5:
        case 7:  // an account or a card
            f.run(f.begin);
            sqlite3_bind_text(f.insertAsset, 1, p[5].c_str(), -1, SQLITE_TRANSIENT);
            f.run(f.insertAsset);
            f.run(f.commit);
            f.run(f.begin);
            f.run(f.deleteAsset);
            f.run(f.commit);
            break;
        case 11: workbook(f); break;
        default:
            sqlite3_bind_text(f.byUid, 1, p[4].c_str(), -1, SQLITE_TRANSIENT);
            f.run(f.byUid);
    }
    return 0;
}
