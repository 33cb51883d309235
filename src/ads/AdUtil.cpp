/*
 * Appends ad events to a text file named after the current day, creating that file on first use.
 * Old files are cleared only when a new day's file is made, so later entries of the day skip the
 * folder scan. Each write asks for the path again, so an entry made after midnight goes to a new
 * file.
 */
#include "ads/AdUtil.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"

namespace fs = std::filesystem;

namespace {

// Names of the log files too old to keep: every "yyyy-MM-dd.txt" before the
// first kept day (names sort as their dates do).
void removeOldLogs(const fs::path& folder, fnd::Date now) {
    // On the 10th with kKeptDays at 3, 48 hours are taken off and firstKept names the 8th, so the
    // 8th, 9th and 10th stay.
    const std::string firstKept =
        DateHelper::stringFromDate(DateHelper::addHour(now, -24 * (AdUtil::kKeptDays - 1)),
                                   "yyyy-MM-dd") +
        ".txt";
    std::error_code ec;
    // Paths are gathered first and removed afterwards, so the folder does not change under the
    // iterator.
    std::vector<fs::path> old;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The equal length keeps names of another shape out of the text comparison.
        if (name.size() == firstKept.size() && name.ends_with(".txt") && name < firstKept)
            old.push_back(entry.path());
    }
    for (const auto& path : old) fs::remove(path, ec);
}

bool isUtf8File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fnd::text::isValidUtf8(bytes);
}

}  // namespace

fs::path AdUtil::createAdLogFile() {
    const fnd::Date now = fnd::Date::now();
    const fs::path folder = PathUtil::documentAdLogFolder();
    const fs::path path = folder / (DateHelper::stringFromDate(now, "yyyy-MM-dd") + ".txt");
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        std::ofstream(path, std::ios::binary);
        removeOldLogs(folder, now);
    }
    return path;
}

void AdUtil::writeAdLog(const std::string& text) {
    const fs::path path = createAdLogFile();
    if (!isUtf8File(path)) return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "\n" << DateHelper::stringFromDate(fnd::Date::now(), "HH-mm-ss") << " : " << text;
}
