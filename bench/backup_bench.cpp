// Backups and restores of the generated books, in alternating rounds, each
// beside the physical limit of the same work:
// - backup: BackupUtil::backupDB (the amount repair, the byte copy under a
//   read lock into a temporary name, the fsync, the rename) beside a plain
//   copy of the file's bytes (copy_file_range) and one fsync, with the peak
//   resident memory of each side;
// - restore: BackupUtil::restoreDB of the book onto a copy of it that a store
//   stack of its own has open (the copy beside the store, its check, the
//   swap and the stack opened again) beside a plain copy of the bytes beside
//   the target, one fsync, one PRAGMA integrity_check and the rename.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "backup/BackupUtil.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "storage/StoreStack.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The physical limit of a copy: the kernel's copy of every byte, then one
// fsync of the new file.
bool copyAndSync(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = in >= 0 && out >= 0;
    while (ok) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
        if (n == 0) break;
        ok = n > 0;
    }
    ok = ok && ::fsync(out) == 0;
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return ok;
}

bool integrityOk(const fs::path& file) {
    std::string verdict;
    mb::bench::Bare db(file);
    const bool ran = db.run("PRAGMA integrity_check", {}, {}, [&](sqlite3_stmt* st) {
        if (verdict.empty()) verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    });
    return ran && verdict == "ok";
}

// A pair of calls that take seconds and change files: one call per side and
// round, no warm-up.
mb::bench::Pair slowPair(std::string figure, std::string book, std::string oursName,
                         std::string bareName) {
    mb::bench::Pair pair;
    pair.figure = std::move(figure);
    pair.book = std::move(book);
    pair.warmUp = false;
    pair.rounds = mb::bench::quick() ? 3 : 5;
    pair.oursName = std::move(oursName);
    pair.bareName = std::move(bareName);
    return pair;
}

void backup(mb::bench::PairRunner& runner, const std::string& book, const fs::path& file) {
    if (!runner.selected("backup", book)) return;
    const fs::path out = fs::temp_directory_path() / ("mirabook-backup-" + book);
    fs::create_directories(out);
    auto peaks = std::make_shared<std::pair<double, double>>(0, 0);
    mb::bench::Pair pair = slowPair("backup", book, "backupDB", "copy + fsync");
    pair.beforeOurs = [] { resetPeak(); };
    pair.beforeBare = [] { resetPeak(); };
    pair.ours = [=] {
        const bool ok = BackupUtil().backupDB(out / "ours.ztbak");
        peaks->first = std::max(peaks->first, peakMiB());
        return ok ? static_cast<double>(fs::file_size(out / "ours.ztbak") > 0) : -1.0;
    };
    pair.bare = [=] {
        std::error_code ec;
        fs::remove(out / "bare.ztbak", ec);
        const bool ok = copyAndSync(file, out / "bare.ztbak");
        peaks->second = std::max(peaks->second, peakMiB());
        return ok ? static_cast<double>(fs::file_size(out / "bare.ztbak") > 0) : -1.0;
    };
    runner.run(pair);
    std::ostringstream note;
    note.precision(3);
    note << "backup " << book << ": peak resident memory of the process ours " << peaks->first
         << " MiB, copy " << peaks->second << " MiB; file " << fs::file_size(out / "ours.ztbak") / 1048576
         << " MiB";
    runner.note(note.str());
    std::error_code ec;
    fs::remove_all(out, ec);
}

void restore(mb::bench::PairRunner& runner, const std::string& book, const fs::path& file) {
    if (!runner.selected("restore", book)) return;
    const fs::path out = fs::temp_directory_path() / ("mirabook-restore-" + book);
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    const fs::path target = out / "quenta.sqlite";
    if (!copyAndSync(file, target)) return;
    StoreStack* program = StoreStack::shared();
    auto stack = std::make_unique<StoreStack>([target] { return target; });
    if (!stack->managedObjectContext()) return;
    StoreStack::setShared(stack.get());
    mb::bench::Pair pair = slowPair("restore", book, "restoreDB", "copy + fsync + integrity_check");
    pair.ours = [&] {
        bool ok = false;
        BackupUtil().restoreDB(file, [&](bool done) { ok = done; });
        return ok && stack->managedObjectContext() ? 1.0 : -1.0;
    };
    pair.bare = [&] {
        const fs::path incoming = out / "incoming.sqlite";
        const bool ok = copyAndSync(file, incoming) && integrityOk(incoming) &&
                        ::rename(incoming.c_str(), target.c_str()) == 0;
        return ok ? 1.0 : -1.0;
    };
    runner.run(pair);
    StoreStack::setShared(program);
    stack.reset();
    fs::remove_all(out, ec);
}

}  // namespace

int main(int argc, char** argv) {
    Config::initSelf();
    return mb::bench::runOnStandardBooks(
        argc, argv, [](mb::bench::PairRunner& runner, const std::string& book, const fs::path& file) {
            backup(runner, book, file);
            restore(runner, book, file);
        });
}
