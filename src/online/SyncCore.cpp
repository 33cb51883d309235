/*
 * Replaces the local book with a whole store fetched from the server, and clears store files from
 * disk. A listing entry is first matched against the signed-in user; then its file is downloaded
 * to the temporary folder, unzipped when needed, imported and deleted. Each stage returns early on
 * failure, and only a finished import posts the change signal that refreshes open screens.
 * Failures of download, unzip and import reach the caller as one localized error, while the log
 * keeps the specific cause.
 */
#include "online/SyncCore.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <vector>

#include "online/CloudCore.h"
#include "online/CloudLog.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringEasy.h"
#include "foundation/PathUtil.h"
#include "interchange/AndroidToMyDB.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"
#include "storage/StoreChange.h"

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kSyncCoreTag = "SyncCore";

net::Error downloadFailError() {
    const std::string text =
        LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cloud_stop_using_sync_download_fail");
    return net::Error{text, SyncCore::kDownloadFail, text};
}

// The error_code overload keeps a failed delete from throwing, so cleanup does not change the
// outcome of a download.
void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// The whole field must be a number: from_chars stops at the first other character, so "12a" gives
// 0, as do an empty field and one too large for int.
int numberField(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// "12_19_7_3_u.sqlite" splits into 12, 19, 7, 3 and u.sqlite, which gives {12, 3}. A name with
// fewer than five fields gives {0, 0}.
std::pair<int, int> SyncCore::versionsOfName(const std::string& name) {
    std::vector<std::string_view> fields;
    std::string_view rest = name;
    while (true) {
        const auto cut = rest.find('_');
        fields.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    if (fields.size() < 5) return {0, 0};
    return {numberField(fields[0]), numberField(fields[3])};
}

std::optional<net::Error> SyncCore::downLoadSqlite(const SyncDataFile& file) {
    fnd::Log::info(kSyncCoreTag, "downLoadSqlite start");
    const std::string userId = CurrentUser::userId().value_or("");
    // The empty check has to come first: find matches an empty string at position 0, so without a
    // user every address would pass.
    if (userId.empty() || file.url.find(userId) == std::string::npos)
        return net::Error{"LogOut", kLogOut, "LogOut"};
    const auto [syncVersion, resetId] = versionsOfName(file.name);
    return downloadSqliteWithUrl(file.url, file.contentType, file.name, syncVersion, resetId);
}

std::optional<net::Error> SyncCore::downloadSqliteWithUrl(const std::string& url,
                                                          const std::string& fileContentType,
                                                          const std::string& fileNameServerSqlite,
                                                          int serverSyncVersion,
                                                          int serverResetId) {
    CloudLog::cloudAddSyncLogWithLog("sqliteFileName:" + fileNameServerSqlite + "\n");
    CloudLog::cloudAddSyncLogWithLog("serverSyncVersion:" + std::to_string(serverSyncVersion) +
                                     " serverResetId:" + std::to_string(serverResetId) + "\n");
    const auto start = std::chrono::steady_clock::now();
    // The name comes from the server: only a single safe file name is used.
    const auto path = PathUtil::cloudTempFilePath(fileNameServerSqlite);
    if (!path) {
        CloudLog::cloudAddSyncLogWithLog("downloadSqliteWithUrl sqlite file create error");
        return net::Error{"sqlite file create error", kFileCreateError, "sqlite file create error"};
    }
    const CloudResponse response =
        CloudCore::sharedCloudCore().downloadSqliteGCP(url, fileContentType, *path);
    if (response.error) {
        CloudLog::cloudAddSyncLogWithLog("downloadSqliteWithUrl sqlite download error:" +
                                         response.error->domain + "\n" +
                                         response.error->description);
        return downloadFailError();
    }
    CloudLog::cloudAddSyncLogWithLog("downloadSqliteWithUrl success");

    fs::path storeFile = *path;
    if (path->extension() == ".gz") {
        // stem drops just the last extension, so "a.sqlite.gz" unpacks to "a.sqlite" in the same
        // folder.
        storeFile = path->parent_path() / path->stem();
        const auto unzipped = fnd::Gzip::decompressFile(*path, storeFile, CloudCore::kMaxStoreBytes);
        // The archive is deleted before the result is looked at, so it goes whether or not the
        // unzip worked.
        removeQuietly(*path);
        if (!unzipped.ok()) {
            CloudLog::cloudAddSyncLogWithLog("downloadSqliteWithUrl gunzip error:" + unzipped.message);
            return downloadFailError();
        }
    }
    const auto imported = AndroidToMyDB(stack()).androidToMyDB(storeFile);
    removeQuietly(storeFile);
    if (!imported.ok) {
        CloudLog::cloudAddSyncLogWithLog("downloadSqliteWithUrl import error:" + imported.error);
        return downloadFailError();
    }
    // The book is the server's now: open screens show it through the one signal.
    StoreChange::post();
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    fnd::Log::info(kSyncCoreTag, "downloadSqliteWithUrl " + std::to_string(elapsed.count()) + " s");
    return std::nullopt;
}

void SyncCore::removeSqliteFile() {
    std::error_code ec;
    const fs::path folder = PathUtil::dbFileDirectoryPath();
    // Given an error_code, a missing folder yields the end iterator and the loop is skipped.
    // extension returns the last suffix, so a ".sqlite.gz" file matches as ".gz".
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const auto ext = entry.path().extension();
        if (ext == ".sqlite" || ext == ".gz") removeQuietly(entry.path());
    }
}

void SyncCore::removeCloudFileAll() {
    std::error_code ec;
    fs::remove_all(PathUtil::dbFileDirectoryPath(), ec);
}

