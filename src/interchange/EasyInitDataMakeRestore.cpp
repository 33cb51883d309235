// Restore of a file that another program handed over.

#include <filesystem>

#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "interchange/AndroidDBUtil.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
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
constexpr const char* kAndroid = "android";

std::string text(const char* key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    const fs::path f = fs::weakly_canonical(folder, ec);
    auto [end, rest] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return end == f.end();
}

// The handed-over file goes with the restore only when it is the program's
// own copy (in its data home): a file a person opened from their folders
// stays theirs.
void removeHandedOver(const std::string& path) {
    if (path.empty() || !Util::isFile(path)) return;
    if (isInside(path, PathUtil::document().parent_path().parent_path()))
        fnd::FileUtil::removeItem(path);
    else
        fnd::Log::info(kEasyInitDataMakeRestoreTag, "the opened file is left where it was");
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
    if (inboxPath.empty()) {
        cancelRestore();
        return;
    }
    // The working copy takes the last component of the name only.
    std::string name = fs::path(inboxPath).filename().string();
    if (name.empty() || name == "." || name == "..") name = "restore.tmp";
    tempRestoreFilePath_ = (PathUtil::documentTempDirectory() / name).string();
    if (!fnd::FileUtil::copyItem(inboxPath, tempRestoreFilePath_)) {
        restoreFailed();
        return;
    }
    const bool crossPlatform = isCrossPlatformFile(tempRestoreFilePath_);
    if (!hooks_.confirm) {
        cancelRestore();
        return;
    }
    hooks_.confirm(text("popup_message30"), text("no_text"), text("yes_text"),
                   [this, crossPlatform](int answer) {
                       if (answer != 1) {
                           cancelRestore();
                           return;
                       }
                       if (hooks_.showLoading) hooks_.showLoading();
                       fnd::RunLoop::main().after(0.1, [this, crossPlatform] {
                           if (crossPlatform) {
                               if (!restoreAndroid(tempRestoreFilePath_)) {
                                   restoreFailed();
                                   return;
                               }
                               restoreCompleteAfter();
                               if (hooks_.restoreCompletePopup) hooks_.restoreCompletePopup();
                               return;
                           }
                           if (!hooks_.restoreBackupFile) {
                               restoreFailed();
                               return;
                           }
                           hooks_.restoreBackupFile(tempRestoreFilePath_, [this](bool ok) {
                               if (!ok) {
                                   restoreFailed();
                                   return;
                               }
                               fnd::RunLoop::main().after(0.1, [this] {
                                   restoreComplete();
                                   restoreCompleteAfter();
                               });
                           });
                       });
                   });
}

void EasyInitDataMake::restoreFailed() {
    if (hooks_.hideLoading) hooks_.hideLoading();
    if (!hooks_.confirm) {
        cancelRestore();
        return;
    }
    hooks_.confirm(text("popup_message40"), "", text("ok_text"), [this](int) { cancelRestore(); });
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
    if (hooks_.clearRestorePending) hooks_.clearRestorePending();
}

void EasyInitDataMake::cancelRestore() {
    if (hooks_.hideLoading) hooks_.hideLoading();
    removeHandedOver(inboxRestoreFilePath_);
    removeWorkingCopy(tempRestoreFilePath_);
    inboxRestoreFilePath_.clear();
    tempRestoreFilePath_.clear();
    if (hooks_.clearRestorePending) hooks_.clearRestorePending();
    if (hooks_.startApp) hooks_.startApp();
}
