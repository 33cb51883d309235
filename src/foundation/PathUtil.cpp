/*
 * Works out where the program keeps its files and makes most folders when they are asked for.
 * Paths hang off two roots, the documents folder and the support folder, the latter with one
 * folder per user id under the cloud root. The sign-in state is read anew on each call, so an
 * answer can change after a login or logout and should not be kept across one. Folders are made
 * from the parent down, because ensureFolder makes a single level.
 */
#include "foundation/PathUtil.h"

#include <string>

#include "foundation/CurrentUser.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

namespace {

using Path = PathUtil::Path;

constexpr const char* kPathUtilTag = "PathUtil";
constexpr const char* kStoreFileName = "quenta.sqlite";

// Makes the one folder when nothing is there (its parent must exist); the
// path is returned either way. `what` names the folder in the log, which
// never shows a path, since paths carry the user id.
Path ensureFolder(const Path& path, const char* what) {
    // The last test runs only when creation failed, and keeps the log quiet if the folder has
    // appeared in the meantime. A failure is only logged, so a caller notices it when it uses the
    // path.
    if (!fnd::FileUtil::fileExists(path) &&
        !fnd::FileUtil::createDirectory(path, /*withIntermediates=*/false) &&
        !fnd::FileUtil::isDirectory(path))
        fnd::Log::warning(kPathUtilTag, std::string("could not make the ") + what + " folder");
    return path;
}

// The signed-in user's id, asked anew; nothing while signed out. CurrentUser
// hands out only safe ids, so the user folder is one entry of the cloud root.
std::optional<std::string> signedInUserId() {
    if (!CurrentUser::isLogin()) return std::nullopt;
    return CurrentUser::userId();
}

std::optional<Path> fileIn(const Path& folder, std::string_view name) {
    // The check comes before the join, because a name holding "/" or equal to ".." could lead out
    // of the folder.
    if (!PathUtil::isSafeFileName(name)) {
        fnd::Log::warning(kPathUtilTag, "refused a file name that is not a single safe name");
        return std::nullopt;
    }
    return folder / std::string(name);
}

bool isIdCharacter(char c) {
    // Plain ASCII ranges give the same answer in every locale; the bytes of accented letters are
    // refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

bool PathUtil::isSafeId(std::string_view id) {
    // An empty id would name the parent folder itself instead of an entry in it.
    if (id.empty()) return false;
    for (char c : id)
        if (!isIdCharacter(c)) return false;
    return true;
}

bool PathUtil::isSafeFileName(std::string_view name) {
    // Dots are allowed in the loop below, so the two names that stand for a folder itself and its
    // parent have to be refused here; "a.b" passes.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!isIdCharacter(c) && c != '.') return false;
    return true;
}

Path PathUtil::document() {
    return fnd::DataHome::documents();
}
Path PathUtil::support() {
    return fnd::DataHome::applicationSupport();
}

Path PathUtil::photoFolder() {
    return ensureFolder(document() / "Zentally", "photo");
}
Path PathUtil::backupFolder() {
    return ensureFolder(document() / "backup", "backup");
}
Path PathUtil::backupFolderPath() {
    return backupFolder();
}
Path PathUtil::documentTempDirectory() {
    return ensureFolder(document() / "temp", "temp");
}
Path PathUtil::documentInternalDataFolder() {
    return ensureFolder(document() / "InternalData", "internal data");
}
Path PathUtil::documentCrashFolder() {
    return ensureFolder(document() / "crash", "crash");
}
Path PathUtil::documentAdLogFolder() {
    return ensureFolder(document() / "adlog", "ad log");
}

Path PathUtil::dbFilePathOfDocument() {
    // Only the path is built; the store file is not created here.
    return document() / kStoreFileName;
}

std::optional<Path> PathUtil::cloudRootDirectoryPath() {
    // Signed out gives nothing here, whereas dbFileDirectoryPath falls back to the documents
    // folder.
    if (!CurrentUser::isLogin()) return std::nullopt;
    return ensureFolder(support() / "ztCloud", "cloud root");
}

Path PathUtil::dbFileDirectoryPath() {
    std::optional<std::string> id = signedInUserId();
    if (!id) return document();
    // The root is made first: folders are made one level at a time.
    Path root = ensureFolder(support() / "ztCloud", "cloud root");
    // For the id "u1" this is "ztCloud/u1" in the support folder, so each user has a separate
    // store.
    return ensureFolder(root / *id, "user");
}

Path PathUtil::dbFilePathOfCloud() {
    return dbFileDirectoryPath() / kStoreFileName;
}

Path PathUtil::dbFilePath() {
    // Should the user sign out between this test and the cloud call, the result is still the
    // documents store, since dbFileDirectoryPath falls back to it.
    return CurrentUser::isLogin() ? dbFilePathOfCloud() : dbFilePathOfDocument();
}

Path PathUtil::cloudTempDirectoryPath() {
    // While signed out this is "temp" in the documents folder, the same folder
    // documentTempDirectory gives, so clearing one clears the other.
    return ensureFolder(dbFileDirectoryPath() / "temp", "cloud temp");
}
Path PathUtil::deviceDeltaDirectoryPath() {
    return ensureFolder(dbFileDirectoryPath() / "deviceDelta", "device delta");
}
Path PathUtil::serverDeltaDirectoryPath() {
    return ensureFolder(dbFileDirectoryPath() / "serverDelta", "server delta");
}

std::optional<Path> PathUtil::cloudTempFilePath(std::string_view name) {
    // The folder is made before the name is checked, so it can exist even when the name is
    // refused.
    return fileIn(cloudTempDirectoryPath(), name);
}
std::optional<Path> PathUtil::deviceDeltaFilePath(std::string_view name) {
    return fileIn(deviceDeltaDirectoryPath(), name);
}
std::optional<Path> PathUtil::serverDeltaFilePath(std::string_view name) {
    return fileIn(serverDeltaDirectoryPath(), name);
}

std::optional<Path> PathUtil::cloudPhotoDirectoryPath() {
    // Without this test the fallback of dbFileDirectoryPath would put the photo folder among the
    // documents.
    if (!CurrentUser::isLogin()) return std::nullopt;
    return ensureFolder(dbFileDirectoryPath() / "photo", "cloud photo");
}

std::optional<Path> PathUtil::currentBookBackupFolderPath() {
    if (!CurrentUser::isLogin()) return std::nullopt;
    std::optional<Book> book = CurrentUser::currentBook();
    // Book 7 gets "backup/7", and no current book gets "backup/0". backupFolderPath makes the
    // parent first, which ensureFolder depends on.
    return ensureFolder(backupFolderPath() / std::to_string(book ? book->bookId : 0),
                        "book backup");
}

std::optional<Path> PathUtil::currentBookPhotoBackupFolderPath() {
    // This call brings both the sign-in test and the parent folder, so neither is repeated here.
    std::optional<Path> bookFolder = currentBookBackupFolderPath();
    if (!bookFolder) return std::nullopt;
    return ensureFolder(*bookFolder / "Zentally", "book photo backup");
}
