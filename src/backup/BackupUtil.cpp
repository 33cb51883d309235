/*
 * Copies the active store to a backup file and puts a backup back in its place, on the device or
 * in the iCloud folder. Copies are written under a hidden temporary name in the target folder and
 * then renamed, so a listed backup is a finished one. File names carry the bookkeeping: the text
 * before the first underscore tells the owner, and a mark inside tells automatic copies from
 * manual ones. The automatic path checks the stored date, copies, records the date and then prunes
 * old copies, in that order.
 */
#include "backup/BackupUtil.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/StoreFile.h"
#include "storage/RecordRepairs.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "BackupUtil";
constexpr const char* kExtension = "ztbak";
constexpr const char* kGzMark = "ztbak.gz";
constexpr const char* kAutoMark = "AUTO";
// A compressed backup may unpack to at most this much: a store of a
// million records is well under it, a small hostile file cannot fill the
// disk.
constexpr std::size_t kMaxUnpackedBytes = std::size_t(4) << 30;

// Backup names carry blanks-turned-underscores, brackets and dots of model
// names, so the check is the component rule itself: no separator, no NUL,
// not "." or "..".
bool isOneComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Without an underscore find gives npos and the whole name is returned. "20240105_90503.ztbak"
// gives "20240105", which is how a name without an owner is recognised.
std::string firstField(std::string_view fileName) {
    const auto at = fileName.find('_');
    return std::string(fileName.substr(0, at));
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The store's bytes as committed at one moment: a byte copy, flushed.
bool copyConsistent(const fs::path& source, const fs::path& target) {
    auto copied = store::StoreFile::copyCommitted(source, target);
    if (!copied) fnd::Log::warning(kTag, "the store was not copied: " + copied.error().message);
    return static_cast<bool>(copied);
}

// Goes through the system clock because the file clock may count from another epoch; from_sys
// makes the shift.
fs::file_time_type fileTimeOf(fnd::Date date) {
    using namespace std::chrono;
    const auto since1970 = duration_cast<system_clock::duration>(
        duration<double>(date.timeIntervalSince1970()));
    return file_clock::from_sys(system_clock::time_point(since1970));
}

// Writes the bytes as the file through a temporary name, so that a reader
// never finds half of it.
bool writeWhole(const fs::path& path, std::string_view bytes) {
    // Placed in the target's own folder so that the rename stays within one file system. The fresh
    // UUID keeps two writers of the same file from sharing a temporary one.
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + "." + fnd::Uuid::make());
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the stream is tested, since buffered bytes may only fail to reach the disk
        // at this point.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// An empty file gives an empty string, not nullopt: inserting nothing sets the fail bit of the
// string stream, and only the input stream is tested.
std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

// Puts the user id in front, where firstField finds it again. Signed out, or with an empty id, the
// name stays bare and counts as one without an owner.
std::string withOwner(std::string name) {
    if (CurrentUser::isLogin())
        if (auto id = CurrentUser::userId(); id && !id->empty()) return fnd::format("%@_%@", *id, name);
    return name;
}

// The calendar is fixed so that names do not follow the device's setting: 2024 stays 2024 where a
// Buddhist calendar would say 2567. The time zone is still the current one.
fnd::DateComponents gregorianNow() {
    const fnd::Calendar calendar(fnd::Locale("en_US_POSIX@calendar=gregorian"), fnd::TimeZone::current());
    return calendar.components(fnd::Date::now());
}

// Packs the date into one number: 5 January 2024 is 20240000 + 100 + 5 = 20240105. A missing part
// counts as 0.
int ymd(const fnd::DateComponents& c) {
    return c.year.value_or(0) * 10000 + c.month.value_or(0) * 100 + c.day.value_or(0);
}

// The file the program's stack has open (the active store).
fs::path activeStore() {
    // The open stack knows which file is in use; the default path serves only while there is no
    // stack.
    if (StoreStack* stack = StoreStack::shared()) return stack->dbFilePath();
    return PathUtil::dbFilePath();
}

}  // namespace

// Determined once per object. The check also creates the container folder when it can, and the
// backup methods that test isiCloud_ rely on this first answer.
BackupUtil::BackupUtil() { isiCloud_ = getUrliCloudRoot().has_value(); }

// ---- device copies ------------------------------------------------------------

bool BackupUtil::backupDB(const Path& path) {
    // Has to run before the copy, so that the repaired amounts are part of the backup. The
    // automatic backup leaves this step out.
    RecordRepairs().fixAmountMainCurrencyEqual();
    const Path store = activeStore();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const Path temp = path.parent_path() / ("." + path.filename().string() + "." + fnd::Uuid::make());
    // A folder that could not be created is not reported separately; it shows here, when the copy
    // cannot be written into it.
    bool ok = fs::is_regular_file(store, ec) && copyConsistent(store, temp);
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        fnd::Log::warning(kTag, "backupCopyDBFile Fail");
        return false;
    }
    // The result of dating the file is not examined: the backup is complete by now and counts as a
    // success either way.
    fs::last_write_time(path, fileTimeOf(fnd::Date::now()), ec);
    fnd::Log::info(kTag, "backupCopyDBFile success");
    return true;
}

void BackupUtil::restoreDB(const Path& path, const std::function<void(bool ok)>& completion) {
    // Every way out goes through this, so completion is called exactly once, before restoreDB
    // returns. That is also why capturing by reference is enough.
    auto finish = [&](bool ok) {
        fnd::Log::info(kTag, ok ? "backupCopyDBFile success" : "backupCopyDBFile Fail");
        if (completion) completion(ok);
    };
    Path source = path;
    const std::string text = path.string();
    // The name decides whether to unpack, not the content. For "/d/a.ztbak.gz" the mark is found
    // at "ztbak.gz" and the text is cut at the ".gz" after it, giving "/d/a.ztbak". Searching from
    // the mark onwards keeps an earlier ".gz" in the path from cutting it short.
    if (const auto at = text.find(kGzMark); at != std::string::npos) {
        const auto packed = readWhole(path);
        if (!packed) return finish(false);
        const auto unpacked = fnd::Gzip::decompress(*packed, kMaxUnpackedBytes);
        if (!unpacked.ok()) {
            fnd::Log::warning(kTag, "the compressed backup does not unpack: " + unpacked.message);
            return finish(false);
        }
        source = Path(text.substr(0, text.find(".gz", at)));
        if (!writeWhole(source, unpacked.bytes)) return finish(false);
    }
    StoreStack* stack = StoreStack::shared();
    if (!stack) return finish(false);
    auto replaced = stack->replaceStore(source);
    if (!replaced) fnd::Log::warning(kTag, "the file was not taken as the store: " + replaced.error().message);
    finish(static_cast<bool>(replaced));
}

// ---- iCloud --------------------------------------------------------------------

std::optional<BackupUtil::Path> BackupUtil::getUrliCloudRoot() const {
    const Path root = fnd::DataHome::icloud();
    std::error_code ec;
    // The error is ignored on purpose of the next test: whatever happened here, only an actual
    // directory at this path counts as a container.
    fs::create_directories(root, ec);
    if (!fs::is_directory(root, ec)) return std::nullopt;
    return root;
}

std::optional<BackupUtil::Path> BackupUtil::getUrliCloudBackup() const {
    auto root = getUrliCloudRoot();
    if (!root) return std::nullopt;
    const Path folder = *root / "Documents" / "InternalData";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::optional<BackupUtil::Path> BackupUtil::getUrlDoc(std::string_view fileName) const {
    auto folder = getUrliCloudBackup();
    // The name is checked before it is joined, because joining an absolute path with / would
    // discard the folder and ".." would climb out of it.
    if (!folder || !isOneComponent(fileName)) return std::nullopt;
    return *folder / Path(std::string(fileName));
}

std::vector<BackupFile> BackupUtil::getBackFilesiCloud() const {
    auto folder = getUrliCloudBackup();
    if (!folder) return {};
    return Util::listFileWithFolderPath(*folder).value_or(std::vector<BackupFile>{});
}

// The time is packed like the date but has no leading zeros: 9:05:03 becomes 90000 + 500 + 3 =
// 90503, and seven seconds past midnight is just 7. Names of one day therefore do not sort by time
// as text, so use the file's date for order.
std::string BackupUtil::createBackupFileNameiCloud() {
    const auto c = gregorianNow();
    const int time = c.hour.value_or(0) * 10000 + c.minute.value_or(0) * 100 + c.second.value_or(0);
    return withOwner(fnd::format("%d_%d%@.%@", ymd(c), time, Config::BackupFileStart(), kExtension));
}

// Only the first matching device word is replaced, then the commas: "iPhone14,2" becomes "e14_2".
std::string BackupUtil::shortModelName(std::string_view model) {
    std::string name(model);
    using fnd::text::replaceOccurrences;
    if (contains(name, "iPhone")) name = replaceOccurrences(name, "iPhone", "e");
    else if (contains(name, "iPad")) name = replaceOccurrences(name, "iPad", "a");
    else if (contains(name, "iPod")) name = replaceOccurrences(name, "iPod", "e");
    name = replaceOccurrences(name, ",", "_");
    // The model must stay inside one file name of the folder.
    std::string safe;
    // The cast matters where char is signed: bytes of non-ASCII letters would be negative there,
    // pass as smaller than 0x20 and be turned into dashes.
    for (char c : name) safe += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? '-' : c;
    if (safe.empty() || safe == "." || safe == "..") safe = "device";
    return safe;
}

// Holds the day but no time, so a second automatic backup on the same day, model and owner gets
// the same name and replaces the first. Blanks are replaced before the owner is added, which
// leaves the user id unchanged.
std::string BackupUtil::createBackupFileNameiCloudAuto() {
    const auto c = gregorianNow();
    std::string name = fnd::format("%d_%@_%@%@.%@", ymd(c), shortModelName(fnd::Device::current()->model),
                                   kAutoMark, Config::BackupFileStart(), kExtension);
    name = fnd::text::replaceOccurrences(name, " ", "_");
    return withOwner(name);
}

bool BackupUtil::backupiCloud(std::string* writtenName) {
    if (!isiCloud_) return false;
    const std::string name = createBackupFileNameiCloud();
    auto target = getUrlDoc(name);
    if (!target) return false;
    // Set before the copy is attempted, so the caller gets a name even when the backup fails and
    // has to go by the return value.
    if (writtenName) *writtenName = name;
    return backupDB(*target);
}

bool BackupUtil::isAutoBackupCheck() const {
    if (!isiCloud_) return false;
    const auto last = Util::getUserDefaultStandard(kLastDateAutoBackup).asDate();
    // A backup is due when no date was ever stored. A difference of 0 means the same day, and a
    // stored date that lies in the future is not due either.
    return !last || DateHelper::newDiffDayOfDaysBetween(*last, fnd::Date::now()) > 0;
}

void BackupUtil::iCloudAutoBackup() {
    if (isAutoBackupCheck()) _iCloudAutoBackup();
}

// Makes the backup without asking whether one is due; iCloudAutoBackup() is the entry that checks
// first.
void BackupUtil::_iCloudAutoBackup() {
    const std::string name = createBackupFileNameiCloudAuto();
    if (auto target = getUrlDoc(name)) {
        // A consistent copy without the amount repair: the program is on
        // its way to the background.
        const Path temp = target->parent_path() / ("." + name + "." + fnd::Uuid::make());
        std::error_code ec;
        if (copyConsistent(activeStore(), temp)) {
            fs::rename(temp, *target, ec);
            if (!ec) fs::last_write_time(*target, fileTimeOf(fnd::Date::now()), ec);
            fnd::Log::info(kTag, ec ? "iCloudAutoBackup NO" : "iCloudAutoBackup YES " + target->string());
        }
        // After a successful rename there is nothing left under this name and the call has no
        // effect; otherwise it clears what a failed copy or rename left. It has to follow the log
        // line, because it overwrites ec.
        fs::remove(temp, ec);
    }
    // Recorded whatever the outcome above, so there is one attempt a day. Pruning comes last so
    // that the new copy is counted too.
    Util::setUserDefaultStandard(kLastDateAutoBackup, fnd::Date::now());
    removeLimitiCloudFile();
}

bool BackupUtil::isCloudUseriCloudBackup(std::string_view fileName) {
    return Util::isUUID(firstField(fileName));
}

bool BackupUtil::isCloudUseriCloudAutoBackup(std::string_view fileName) {
    return isCloudUseriCloudBackup(fileName) && contains(fileName, kAutoMark);
}

// Signed in, the first field must equal the user id exactly, and without an id nothing matches.
// Signed out, names that start with a date, such as "20240105_90503.ztbak", match, while those of
// any account do not.
bool BackupUtil::isCurrentOwner(std::string_view fileName) {
    const std::string field = firstField(fileName);
    if (CurrentUser::isLogin()) {
        auto id = CurrentUser::userId();
        return id && field == *id;
    }
    return !Util::isUUID(field);
}

std::string BackupUtil::displayName(std::string_view fileName) {
    if (!isCloudUseriCloudBackup(fileName)) return std::string(fileName);
    return fnd::text::replaceOccurrences(std::string(fileName), firstField(fileName) + "_", "");
}

bool BackupUtil::removeiCloudFile(const BackupFile& item) {
    auto path = getUrlDoc(item.fileName);
    std::error_code ec;
    // fs::remove returns false without an error when the file does not exist, so an already
    // missing file is reported as a failure too.
    if (!path || !fs::remove(*path, ec)) {
        fnd::Log::warning(kTag, "Error downloading/syncing " + item.fileName);
        return false;
    }
    fnd::Log::info(kTag, "icloud auto bakcup File remove " + item.fileName);
    return true;
}

void BackupUtil::removeLimitiCloudFile() {
    std::vector<BackupFile> autos;
    for (auto& item : getBackFilesiCloud())
        if (contains(item.fileName, kAutoMark) && isCurrentOwner(item.fileName)) autos.push_back(item);
    fnd::Log::info(kTag, fnd::format("icloud auto bakcup File count %d", static_cast<int>(autos.size())));
    // Also guards the subtraction below, which is unsigned: 5 - 9 would wrap to a huge count and
    // run past the end of the list.
    if (autos.size() <= static_cast<std::size_t>(kKeptAutoBackups)) return;
    std::sort(autos.begin(), autos.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.date.timeIntervalSinceReferenceDate() < b.date.timeIntervalSinceReferenceDate();
    });
    // With 11 automatic backups this is 2, and as the list runs from oldest to newest, the two
    // oldest go.
    const std::size_t extra = autos.size() - kKeptAutoBackups;
    for (std::size_t i = 0; i < extra; ++i) (void)removeiCloudFile(autos[i]);
}

// Ownership is read when this runs, so call it while the user is still signed in; after signing
// out the same test would select the names without an account instead. Manual and automatic
// backups are both removed.
void BackupUtil::removeDeleteUseriCloudFile() {
    for (auto& item : getBackFilesiCloud())
        if (isCurrentOwner(item.fileName)) (void)removeiCloudFile(item);
}

// ---- device lists -----------------------------------------------------------------

std::vector<BackupFile> BackupUtil::findFileArray() {
    std::vector<BackupFile> files =
        Util::listFileWithFolderPath(PathUtil::documentInternalDataFolder()).value_or(std::vector<BackupFile>{});
    for (auto& f : Util::listFileWithFolderPath(PathUtil::document() / "tempBackUp").value_or(std::vector<BackupFile>{}))
        files.push_back(f);
    const Path books = PathUtil::backupFolderPath();
    // Looks one level deep, into the files directly inside each book's folder. The extension comes
    // with its dot, which substr drops before the check; a file without an extension is checked as
    // an empty string.
    for (const auto& sub : Util::listDirectroyWithFolderPath(books).value_or(std::vector<std::string>{}))
        for (auto& f : Util::listFileWithFolderPath(books / sub).value_or(std::vector<BackupFile>{}))
            if (Util::isBackupFile(f.filePath.extension().string().substr(f.filePath.has_extension() ? 1 : 0)))
                files.push_back(f);
    // Stable, so files of the same date keep the order they were gathered in: internal data, then
    // tempBackUp, then the book folders.
    std::stable_sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.date.timeIntervalSinceReferenceDate() > b.date.timeIntervalSinceReferenceDate();
    });
    return files;
}

std::vector<BackupFile> BackupUtil::recoveryData() {
    std::vector<BackupFile> found;
    // One combined test per file, so a file that qualifies both by extension and by name is listed
    // once. A folder that cannot be listed gives an empty result.
    for (auto& f : Util::listFileWithFolderPath(PathUtil::document()).value_or(std::vector<BackupFile>{})) {
        const std::string ext = f.filePath.has_extension() ? f.filePath.extension().string().substr(1) : "";
        if (Util::isRecoverFileByPathExtension(ext) || Util::isBackupFile(ext) ||
            contains(f.fileName, "quenta_android"))
            found.push_back(f);
    }
    return found;
}

// The name is fixed, so each hand-over uses the same path. Only the path is built here; no file is
// created.
BackupUtil::Path BackupUtil::handOverFilePath() {
    return PathUtil::documentTempDirectory() / fnd::format("send_quenta.%@", kExtension);
}
