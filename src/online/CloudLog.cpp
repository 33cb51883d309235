#include "online/CloudLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "foundation/PathUtil.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"

namespace {

constexpr std::string_view kCloudLogTag = "CloudLog";

// The day of a day file's name ("2025-12-01" or "2025-12-01_Sync"), at
// midnight UTC; nothing for any other name.
std::optional<fnd::Date> dayOfLogName(const std::string& stem) {
    std::string day = stem;
    if (day.size() == 15 && day.compare(10, 5, "_Sync") == 0) day.resize(10);
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (day[i] < '0' || day[i] > '9') return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year(std::stoi(day.substr(0, 4))),
                             month(static_cast<unsigned>(std::stoi(day.substr(5, 2)))),
                             std::chrono::day(static_cast<unsigned>(std::stoi(day.substr(8, 2))))};
    if (!ymd.ok()) return std::nullopt;
    const auto seconds = sys_days(ymd).time_since_epoch() / std::chrono::seconds(1);
    return fnd::Date::from1970Seconds(static_cast<double>(seconds));
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Entries come from several threads: each gets a formatter of its own
// (device time zone, digits that do not depend on the language).
std::string formatted(fnd::Date date, const char* pattern) {
    fnd::DateFormatter formatter;
    formatter.setLocale(fnd::Locale("en_US_POSIX"));
    formatter.setDateFormat(pattern);
    return formatter.stringFromDate(date);
}

}  // namespace

std::filesystem::path CloudLog::logFolder() {
    return PathUtil::document() / "log";
}

std::string CloudLog::cloudLogFileName(fnd::Date day) {
    return formatted(day, "yyyy-MM-dd") + ".log";
}

std::string CloudLog::syncLogFileName(fnd::Date day) {
    return formatted(day, "yyyy-MM-dd") + "_Sync.log";
}

std::string CloudLog::mask(std::string_view text) {
    // A member's value: a quoted text (with escapes) or a bare token.
    static constexpr const char* kValue = "(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)";
    // The name's opening quote is not required: in a text that is not
    // well-formed JSON it may belong to the masked value before it.
    const auto secrets = fnd::Regex::compile(
        std::string("((?:password|token)[^\"]*\"\\s*:\\s*)") + kValue, fnd::Regex::CaseInsensitive);
    const auto code = fnd::Regex::compile(std::string("(code\"\\s*:\\s*)") + kValue,
                                          fnd::Regex::CaseInsensitive);
    const auto email = fnd::Regex::compile("[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(?:\\.[A-Za-z0-9\\-]+)*");
    // Again until nothing changes, so every pass sees the others' result.
    std::string out(text);
    for (int pass = 0; pass < 16; ++pass) {
        std::string next = out;
        if (secrets) next = secrets->replaceAll(next, "$1\"\"");
        if (code) next = code->replaceAll(next, "$1\"\"");
        if (email) next = email->replaceAll(next, "");
        if (next == out) break;
        out = std::move(next);
    }
    return out;
}

void CloudLog::cloudAddLogWithLog(std::string_view text) {
    append(cloudLogFileName(fnd::Date::now()), text);
}

void CloudLog::cloudAddSyncLogWithLog(std::string_view text) {
    append(syncLogFileName(fnd::Date::now()), text);
}

void CloudLog::append(const std::string& fileName, std::string_view text) {
    const fnd::Date now = fnd::Date::now();
    const std::string entry =
        "\n" + formatted(now, "yyyy-MM-dd HH:mm:ss") + " : " + mask(text);
    const auto folder = logFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) fnd::Log::warning(kCloudLogTag, "log folder not made: " + ec.message());
    const auto path = folder / fileName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        fnd::Log::warning(kCloudLogTag, std::string("log not written: ") + std::strerror(errno));
        return;
    }
    // One write under the file's lock: appends of other threads and
    // programs land whole, one after the other.
    ::flock(fd, LOCK_EX);
    if (!writeAll(fd, entry)) fnd::Log::warning(kCloudLogTag, "log entry cut short");
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

void CloudLog::oldCloudLogRemove() {
    const auto folder = logFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        fnd::Log::info(kCloudLogTag, "log 폴더 없음");
        return;
    }
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        fnd::Log::warning(kCloudLogTag, "Error while enumerating files " + folder.string() + ": " + ec.message());
        return;
    }
    const double now = fnd::Date::now().timeIntervalSince1970();
    for (const auto& entry : it) {
        const auto& path = entry.path();
        if (path.extension() != ".log") continue;
        const std::string name = path.filename().string();
        const auto day = dayOfLogName(name.substr(0, name.find('.')));
        if (!day || now - day->timeIntervalSince1970() < kKeepSeconds) continue;
        std::filesystem::remove(path, ec);
        if (ec) {
            fnd::Log::warning(kCloudLogTag, "Error while enumerating files " + path.string() + ": " + ec.message());
            return;
        }
    }
}
