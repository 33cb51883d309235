// Restore of a file that another program handed over.

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "interchange/AndroidDBUtil.h"
#include "interchange/AndroidRead.h"
#include "interchange/AndroidToMyDB.h"
#include "interchange/DataInitialisationShell.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/store/Connection.h"
#include "storage/CommonData.h"
#include "storage/EtcRepository.h"
#include "storage/QuentaModel.h"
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

// A handed-over file may be a gigabyte, too long to delete on the main
// loop. Its name goes first, here, so that a file taken next under that name
// is never the one being deleted; a file left aside by a program that ended
// goes with the temporary folder at the next start.
void removeOffTheMainLoop(const fs::path& path) {
    std::string aside = (PathUtil::documentTempDirectory() / ".removed-XXXXXX").string();
    const int reserved = ::mkstemp(aside.data());
    if (reserved >= 0) ::close(reserved);
    if (reserved < 0 || ::rename(path.c_str(), aside.c_str()) != 0) {
        if (reserved >= 0) ::unlink(aside.c_str());
        fnd::FileUtil::removeItem(path);
        return;
    }
    fnd::WorkerPool::global().dispatch([aside] {
        if (!fnd::FileUtil::removeItem(aside))
            fnd::Log::warning(kEasyInitDataMakeRestoreTag, "a restored file set aside could not be deleted");
    });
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
        removeOffTheMainLoop(path);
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
    if (!path.empty() && Util::isFile(path)) removeOffTheMainLoop(path);
}

// What the person is told of an import of the other edition that failed:
// a file past the caps with the caps, a store that could not be written, a
// stop, else that the file could not be restored.
std::string failureText(AndroidDBUtil::Failure failure, const store::ReadLimits& limits) {
    constexpr std::int64_t kMegabyte = 1024 * 1024;
    switch (failure) {
        case AndroidDBUtil::Failure::TooLarge:
            return fnd::format(text("android_import_too_large"),
                               std::to_string(limits.bytesPerFile / kMegabyte),
                               std::to_string(limits.rowsPerTable),
                               std::to_string(limits.bytesPerValue / kMegabyte));
        case AndroidDBUtil::Failure::NotWritten: return text("android_import_not_written");
        case AndroidDBUtil::Failure::Stopped: return text("android_import_stopped");
        case AndroidDBUtil::Failure::None:
        case AndroidDBUtil::Failure::Refused: break;
    }
    return text("popup_message40");
}

}  // namespace

bool EasyInitDataMake::isCrossPlatformFile(const std::string& path) {
    return AndroidDBUtil::isAndroiFile(path);
}

void EasyInitDataMake::restoreExternalFile(const std::string& inboxPath) {
    // One import at a time: the one reading now keeps its files.
    if (isImportingAndroid()) {
        fnd::Log::info(kEasyInitDataMakeRestoreTag, "a file came while another is imported; it is not taken");
        return;
    }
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
    AndroidDBUtil::Prepared prepared;  // of a cross-platform file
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
            copy.copied = fnd::FileUtil::createDirectory(fs::path(to).parent_path()) &&
                          fnd::FileUtil::copyItem(from, to);
            if (!copy.copied) return copy;
            copy.crossPlatform = isCrossPlatformFile(to);
            // The file's own SQL is made harmless and its size checked here,
            // so that the read that follows reads a bounded file.
            if (copy.crossPlatform) copy.prepared = AndroidDBUtil::prepare(to, limits);
            return copy;
        },
        [this](WorkingCopy copy) {
            if (!copy.copied)
                restoreFailed();
            else if (copy.crossPlatform)
                importAndroid(copy.prepared);
            else
                restoreBackupCopy();
        });
}

void EasyInitDataMake::restoreBackupCopy() {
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
    restoreFailedWith(text("popup_message40"));
}

void EasyInitDataMake::restoreFailedWith(const std::string& message) {
    DataInitialisationShell& shell = DataInitialisationShell::current();
    shell.hideLoading();
    shell.confirm(message, "", text("ok_text"), [this](int) { cancelRestore(); });
}

// ---- the other edition's import behind the progress overlay

// Shared by the main loop and the workers that read and repair.
struct AndroidImportRun {
    std::atomic<bool> stop{false};
    std::filesystem::path candidate;
};

void EasyInitDataMake::importAndroid(const AndroidDBUtil::Prepared& prepared) {
    if (!prepared.refusal.empty()) {
        fnd::Log::error(kEasyInitDataMakeRestoreTag, "the backup was refused: " + prepared.refusal);
        restoreFailedWith(failureText(prepared.kind, importLimits_));
        return;
    }
    StoreStack* book = StoreStack::shared();
    if (!book) {
        restoreFailed();
        return;
    }
    auto run = std::make_shared<AndroidImportRun>();
    run->candidate = AndroidToMyDB::candidatePath(book->dbFilePath());
    AndroidToMyDB::removeCandidate(run->candidate);
    androidRun_ = run;
    showAndroidProgress(0, prepared.rows);
    fnd::Log::info(kEasyInitDataMakeRestoreTag, "start android");
    // The read touches only the file and the new store, which no one else
    // opens until it is placed; its progress comes back to the main loop.
    AndroidDBUtil::Progress progress = [this, run](std::int64_t read, std::int64_t total) {
        if (run->stop) return false;
        fnd::RunLoop::main().async([this, run, read, total] {
            if (androidRun_ == run && !run->stop) showAndroidProgress(read, total);
        });
        return true;
    };
    fnd::WorkerPool::global().dispatch(
        [run, path = tempRestoreFilePath_, limits = importLimits_, progress = std::move(progress),
         dates = AndroidDBUtil::DateSettings::current()] {
            AndroidRead read = readAndroid(run->candidate, path, limits, progress, dates);
            // A stop that came after the last row still stops.
            if (run->stop) read.failure = AndroidDBUtil::Failure::Stopped;
            return read;
        },
        [this](AndroidRead read) { androidImportEnded(read); });
}

void EasyInitDataMake::showAndroidProgress(std::int64_t read, std::int64_t total) {
    showAndroidStep(fnd::format(text("android_import_progress"), std::to_string(read), std::to_string(total)));
}

void EasyInitDataMake::showAndroidStep(const std::string& stepText) {
    std::shared_ptr<AndroidImportRun> run = androidRun_;
    DataInitialisationShell::current().showProgress(stepText, [this, run] {
        if (androidRun_ == run) stopAndroidImport();
    });
}

void EasyInitDataMake::stopAndroidImport() {
    if (androidRun_) androidRun_->stop = true;
}

void EasyInitDataMake::androidImportEnded(const AndroidRead& read) {
    if (read.failure != AndroidDBUtil::Failure::None) {
        if (read.failure != AndroidDBUtil::Failure::Stopped)
            fnd::Log::error(kEasyInitDataMakeRestoreTag, "the backup was not imported: " + read.reason);
        androidImportFailed(failureText(read.failure, importLimits_));
        return;
    }
    showAndroidStep(text("android_import_migrating"));
    // The migrations' part on the main loop takes one turn: their step is
    // drawn first.
    fnd::RunLoop::main().after(0.1, [this, read] { migrateAndroidImport(read); });
}

void EasyInitDataMake::migrateAndroidImport(const AndroidRead& read) {
    std::shared_ptr<AndroidImportRun> run = androidRun_;
    if (run->stop) {
        androidImportStopped();
        return;
    }
    const std::optional<AndroidRepairs> repairs = migrateBuiltBefore(run->candidate, read);
    if (!repairs) {
        androidImportFailed(text("android_import_not_written"));
        return;
    }
    // The repairs read and write only the new store, which no one else opens
    // until it is moved, with the values of the settings they were given.
    fnd::WorkerPool::global().dispatch(
        [run, repairs = *repairs] { return repairBuilt(run->candidate, repairs, run->stop); },
        [this, repairs = *repairs](bool repaired) { androidImportRepaired(repaired, repairs); });
}

void EasyInitDataMake::androidImportRepaired(bool repaired, const AndroidRepairs& repairs) {
    if (androidRun_->stop) {
        androidImportStopped();
        return;
    }
    if (!repaired || !migrateBuiltAfter(androidRun_->candidate, repairs)) {
        androidImportFailed(text("android_import_not_written"));
        return;
    }
    checkAndroidImport();
}

void EasyInitDataMake::checkAndroidImport() {
    std::shared_ptr<AndroidImportRun> run = androidRun_;
    showAndroidStep(text("android_import_finishing"));
    // The check reads the whole store; it touches only that file, which no
    // one else opens until it is moved.
    fnd::WorkerPool::global().dispatch(
        // A Cancel stops the check's statements within a moment.
        [run, model = QuentaModel::shared()] {
            return StoreStack::checkBuiltStore(run->candidate, *model, &run->stop);
        },
        [this](store::Result<CheckedStore> checked) { androidImportChecked(std::move(checked)); });
}

void EasyInitDataMake::androidImportChecked(store::Result<CheckedStore> checked) {
    if (androidRun_->stop) {
        androidImportStopped();
        return;
    }
    if (!checked) {
        fnd::Log::error(kEasyInitDataMakeRestoreTag, "the imported book was refused: " + checked.error().message);
        androidImportFailed(text("android_import_not_written"));
        return;
    }
    // From here Cancel is too late: the swap begins.
    if (!moveBuilt(*checked)) {
        androidImportFailed(text("android_import_not_written"));
        return;
    }
    AndroidToMyDB::removeCandidate(androidRun_->candidate);
    androidRun_.reset();
    restoreCompleteAfter();
    DataInitialisationShell::current().restoreCompletePopup();
}

void EasyInitDataMake::androidImportStopped() {
    fnd::Log::info(kEasyInitDataMakeRestoreTag, "the import was stopped; the book stays");
    androidImportFailed(text("android_import_stopped"));
}

void EasyInitDataMake::androidImportFailed(const std::string& message) {
    // The store built may be as large as the handed-over file.
    if (Util::isFile(androidRun_->candidate.string())) removeOffTheMainLoop(androidRun_->candidate);
    AndroidToMyDB::removeCandidate(androidRun_->candidate);
    androidRun_.reset();
    restoreFailedWith(message);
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
