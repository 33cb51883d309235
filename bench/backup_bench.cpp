// Backups of the generated books: BackupUtil::backupDB (the amount repair,
// then the online-backup copy under a temporary name and the rename) beside
// the sqlite3 shell's ".backup" of the same file, in alternating rounds, with
// the peak resident memory of each side.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "backup/services/BackupUtil.h"
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "foundation/Config.h"
#include "platform/host/CommandRunner.h"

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

void backup(mb::bench::PairRunner& runner, const std::string& book, const fs::path& file) {
    if (!runner.selected("backup", book)) return;
    const fs::path out = fs::temp_directory_path() / ("mirabook-backup-" + book);
    fs::create_directories(out);
    auto peaks = std::make_shared<std::pair<double, double>>(0, 0);
    mb::bench::Pair pair;
    pair.figure = "backup";
    pair.book = book;
    pair.warmUp = false;
    pair.rounds = mb::bench::quick() ? 3 : 5;
    pair.oursName = "backupDB";
    pair.bareName = "sqlite3 .backup";
    pair.beforeOurs = [] { resetPeak(); };
    pair.ours = [=] {
        const bool ok = BackupUtil().backupDB(out / "ours.ztbak");
        peaks->first = std::max(peaks->first, peakMiB());
        return ok ? static_cast<double>(fs::file_size(out / "ours.ztbak") > 0) : -1.0;
    };
    pair.bare = [=] {
        std::error_code ec;
        fs::remove(out / "bare.ztbak", ec);
        // GNU time reports the shell's own peak (a forked child's usage
        // would count the parent's pages).
        const fs::path peakFile = out / "bare.peak";
        const int status = host::CommandRunner::spawnAndWait(
            {"/usr/bin/time",
             {"-f", "%M", "-o", peakFile.string(), "/usr/bin/sqlite3", file.string(),
              ".backup '" + (out / "bare.ztbak").string() + "'"},
             {}});
        double kib = 0;
        std::ifstream(peakFile) >> kib;
        peaks->second = std::max(peaks->second, kib / 1024.0);
        return status == 0 ? static_cast<double>(fs::file_size(out / "bare.ztbak") > 0) : -1.0;
    };
    runner.run(pair);
    std::ostringstream note;
    note.precision(3);
    note << "backup " << book << ": peak resident memory ours " << peaks->first << " MiB, sqlite3 shell "
         << peaks->second << " MiB; file " << fs::file_size(out / "ours.ztbak") / 1048576 << " MiB";
    runner.note(note.str());
    std::error_code ec;
    fs::remove_all(out, ec);
}

}  // namespace

int main(int argc, char** argv) {
    Config::initSelf();
    return mb::bench::runOnStandardBooks(argc, argv, backup);
}
