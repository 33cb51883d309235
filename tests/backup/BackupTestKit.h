/*
 * Gives the backup tests a running program at a fixed time, with helpers to put a record in, count
 * it again and compare files by their bytes. Records go in through the program's own writer but
 * are counted with SQL on the store, so a check does not rest on lists the program holds in
 * memory.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/PathUtil.h"
#include "platform/foundation/Device.h"
#include "platform/store/Connection.h"
#include "platform/ui/Application.h"
#include "storage/AssetRepository.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordDraft.h"
#include "storage/RecordWriter.h"
#include "storage/StoreStack.h"
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace backuptest {

// 2024-01-05 09:05:03 UTC.
constexpr int64_t kNowMillis = 1704445503000;

// A file that cannot be opened gives an empty string, not an error.
inline std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
// Makes missing folders and replaces an existing file. The stream is a temporary, so the bytes are
// written out before the function returns.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The running program on a fresh home with the real services.
class BackupTest : public mbtest::AppDriver {
  public:
    BackupTest() : AppDriver("en_US", kNowMillis) {}

    // An expense of `amount` with the content, on the first account.
    void addRecord(const std::string& content, double amount) {
        // Needs a book with at least one account; an empty list fails the test here, before
        // front() is used.
        auto assets = AssetRepository().getAssetList(false);
        ASSERT_FALSE(assets.empty());
        RecordDraft draft;
        draft.kind = mb::RecordKind::Expense;
        draft.amount = draft.amountSub = amount;
        draft.assetUid = assets.front()->uid();
        draft.date = fnd::Date::now();
        draft.content = content;
        auto written = RecordWriter().write(draft);
        ASSERT_TRUE(written.ok()) << written.error().message;
    }
    // Live records with the content, read from the store file.
    int recordsNamed(const std::string& content) {
        auto& db = StoreStack::shared()->myDB();
        auto st = db.prepare("SELECT COUNT(*) FROM ZINOUTCOME WHERE ZCONTENT = ? AND ZISDEL = 0");
        // Failures give -1, so they cannot pass for a count of 0.
        if (!st.ok()) return -1;
        st.bind(1, store::Value(content));
        if (st.step() != store::Statement::Step::Row) return -1;
        return st.columnInt(0);
    }
    std::filesystem::path storePath() { return PathUtil::dbFilePath(); }
};

}  // namespace backuptest
