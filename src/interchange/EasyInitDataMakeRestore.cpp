// Restore of a file that another program handed over.

#include <filesystem>

#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "interchange/AndroidDBUtil.h"
#include "interchange/DataInitialisationShell.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/store/Connection.h"
#include "storage/CommonData.h"
#include "storage/EtcRepository.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEasyInitDataMakeRestoreTag = "EasyInitDataMake";
constexpr const char* kFixMarkers[] = {"fixCategoryStatus2_8_6", "migrationOrFixBefore2_7_40",
                                       "EtcScreenTypeFix2.7.13", "AutoComplete2.7.40",
                                       "UpdateDate2.7.0"};

std::string text(const char* key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

// The folder where files handed to the program are put for it: its own
// copies, which go with the restore.
fs::path inboxFolder() {
    return PathUtil::document() / "Inbox";
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Only the program's own inbox copy goes with the restore: a file a person
// named stays theirs, wherever it lies, and so do the book's store and its
// safety copies, even when named.
void removeHandedOver(const std::string& path) {
    if (path.empty() || !Util::isFile(path)) return;
    std::error_code ec;
    const bool inInbox = !fs::is_symlink(path, ec) &&
                         sameFile(fs::path(path).parent_path(), inboxFolder()) &&
                         !sameFile(path, PathUtil::dbFilePath());
    if (inInbox)
        fnd::FileUtil::removeItem(path);
    else
        fnd::Log::info(kEasyInitDataMakeRestoreTag, "the opened file is left where it was");
}

// The working copy's path: the opened file's last name component in the
// temporary folder, never the opened file itself.
std::string workingCopyPath(const std::string& opened) {
    std::string name = fs::path(opened).filename().string();
    if (name.empty() || name == "." || name == "..") name = "restore.tmp";
    fs::path copy = PathUtil::documentTempDirectory() / name;
    if (sameFile(copy, opened)) copy = PathUtil::documentTempDirectory() / ("restore-" + name);
    return copy.string();
}

void removeWorkingCopy(const std::string& path) {
    if (!path.empty() && Util::isFile(path)) fnd::FileUtil::removeItem(path);
}

}  // namespace

bool EasyInitDataMake::isCrossPlatformFile(const std::string& path) {
    return AndroidDBUtil::isAndroiFile(path);
}

void EasyInitDataMake::restoreExternalFile(const std::string& inboxPath) {
    inboxRestoreFilePath_ = inboxPath;
    tempRestoreFilePath_.clear();
    if (inboxPath.empty()) {
        cancelRestore();
        return;
    }
    // Nothing is copied before the answer: a declined file costs nothing,
    // and a large one is copied off the main loop behind the overlay.
    DataInitialisationShell::current().confirm(text("popup_message30"), text("no_text"), text("yes_text"), [this](int answer) {
        if (answer != 1) {
            cancelRestore();
            return;
        }
        DataInitialisationShell::current().showLoading();
        fnd::RunLoop::main().after(0.1, [this] { takeWorkingCopy(); });
    });
}

namespace {

// What the work off the main loop found out about the handed-over file.
struct WorkingCopy {
    bool copied = false;
    bool crossPlatform = false;
    std::string refusal;  // why a cross-platform file cannot be imported
};

}  // namespace

void EasyInitDataMake::takeWorkingCopy() {
    const std::string from = inboxRestoreFilePath_;
    const std::string to = workingCopyPath(from);
    tempRestoreFilePath_ = to;
    const store::ReadLimits limits = importLimits_;
    fnd::WorkerPool::global().dispatch(
        [from, to, limits] {
            WorkingCopy copy;
            (void)fnd::FileUtil::createDirectory(fs::path(to).parent_path());
            copy.copied = fnd::FileUtil::copyItem(from, to);
            if (!copy.copied) return copy;
            copy.crossPlatform = isCrossPlatformFile(to);
            // The file's own SQL is made harmless and its size checked here,
            // so that what runs on the main loop reads a bounded file.
            if (copy.crossPlatform) copy.refusal = AndroidDBUtil::prepareFile(to, limits);
            return copy;
        },
        [this](WorkingCopy copy) { restoreWorkingCopy(copy.copied, copy.crossPlatform, copy.refusal); });
}

void EasyInitDataMake::restoreWorkingCopy(bool copied, bool crossPlatform,
                                          const std::string& refusal) {
    if (!copied) {
        restoreFailed();
        return;
    }
    if (crossPlatform) {
        if (!refusal.empty()) {
            fnd::Log::error(kEasyInitDataMakeRestoreTag, "the backup was refused: " + refusal);
            restoreFailed();
            return;
        }
        if (!restoreAndroid(tempRestoreFilePath_, true)) {
            restoreFailed();
            return;
        }
        restoreCompleteAfter();
        DataInitialisationShell::current().restoreCompletePopup();
        return;
    }
    DataInitialisationShell::current().restoreBackupFile(tempRestoreFilePath_, [this](bool ok) {
        if (!ok) {
            restoreFailed();
            return;
        }
        fnd::RunLoop::main().after(0.1, [this] {
            restoreComplete();
            restoreCompleteAfter();
        });
    });
}

void EasyInitDataMake::restoreFailed() {
    DataInitialisationShell& shell = DataInitialisationShell::current();
    shell.hideLoading();
    shell.confirm(text("popup_message40"), "", text("ok_text"), [this](int) { cancelRestore(); });
}

void EasyInitDataMake::restoreComplete() {
    if (StoreStack* stack = StoreStack::shared()) stack->cleanAllData();
    CommonData::ReloadTheData();
    versionCheckForMigration(true);
}

void EasyInitDataMake::restoreCompleteAfter() {
    UserSettings::removeUserDefaultOrgCheckCardAssetGroupAll();
    for (const char* marker : kFixMarkers) Util::setUserDefaultStandard(marker, fnd::DefaultsValue());
    removeHandedOver(inboxRestoreFilePath_);
    removeWorkingCopy(tempRestoreFilePath_);
    inboxRestoreFilePath_.clear();
    tempRestoreFilePath_.clear();
    DataInitialisationShell::current().clearRestorePending();
}

void EasyInitDataMake::cancelRestore() {
    DataInitialisationShell::current().hideLoading();
    removeHandedOver(inboxRestoreFilePath_);
    removeWorkingCopy(tempRestoreFilePath_);
    inboxRestoreFilePath_.clear();
    tempRestoreFilePath_.clear();
    DataInitialisationShell::current().clearRestorePending();
    DataInitialisationShell::current().startApp();
}
