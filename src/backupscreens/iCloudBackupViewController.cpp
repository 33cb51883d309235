/*
 * Lists the backup files found in the iCloud container and lets the user make, download, restore
 * or delete them. viewWillAppear creates the query, viewDidAppear starts it and viewWillDisappear
 * drops it, so each appearance works with a fresh one. Query results arrive in
 * queryDidFinishGathering, pass through listOf into fileList_, and the table callbacks index that
 * list by row. A tap on a downloaded row leads through a confirmation and a short delay to
 * restoreiCloudFileWithUrl, which hands a staged copy to BackupRestore. Stored callbacks hold the
 * controller weakly and do nothing once it is gone.
 */
#include "backupscreens/iCloudBackupViewController.h"

#include <algorithm>

#include "backupscreens/BackupListLook.h"
#include "backupscreens/BackupRestore.h"
#include "backup/BackupUtil.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/LanguageFunc.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/ByteCountFormatter.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kTag = "iCloudBackupViewController";

std::string xml(const char* key) { return NSStringLocalized::localizedXml(key); }
std::string bundle(const char* key) { return NSStringEasy::localized(key); }

// The extension is the text after the last dot, and the comparison is case-sensitive. "a.ztbak"
// passes by extension; "a.ztbak.gz" has the extension "gz" and passes only through the substring
// search, which accepts "ztbak.gz" anywhere in the name. A name without a dot gets an empty
// extension.
bool isBackupName(const std::string& name) {
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    return ext == "ztbak" || ext == "Zentally2" || name.find("ztbak.gz") != std::string::npos;
}

bool isListedOwner(const std::string& name) {
    // Being the current owner counts only while logged in. After a logout the same name has to
    // pass the test below, so an automatic backup drops out of the list.
    if (BackupUtil::isCurrentOwner(name) && CurrentUser::isLogin()) return true;
    // Automatic backups of other accounts stay theirs; everything else is
    // shared by every owner of the iCloud account.
    return !BackupUtil::isCloudUseriCloudAutoBackup(name);
}

}  // namespace

std::vector<iCloudFile> iCloudBackupViewController::listOf(const std::vector<sharing::UbiquityItem>& items) {
    std::vector<iCloudFile> list;
    for (const auto& item : items) {
        if (!isBackupName(item.fileName)) continue;
        // A file missing on disk is kept only when iCloud reports it as not downloaded, since a
        // tap can still fetch it. Missing with another status, it could be neither fetched nor
        // restored.
        if (!fnd::FileUtil::fileExists(item.path) && item.downloadingStatus != sharing::kUbiquityNotDownloaded) continue;
        if (!isListedOwner(item.fileName)) continue;
        iCloudFile file;
        file.fileName = item.fileName;
        file.filePath = item.path;
        // Holds the formatted size text for the row, not a number to calculate with.
        file.byte = fnd::ByteCountFormatter::stringFromByteCount(item.size);
        file.date = item.creationDate;
        file.iCloudDownStatus = item.downloadingStatus;
        file.iCloudUploading = item.isUploading;
        file.displayFileName = BackupUtil::displayName(item.fileName);
        list.push_back(std::move(file));
    }
    // Strictly greater keeps this a valid sort order, and the stable sort leaves files of equal
    // date in the query's order. Dates 100, 300, 300 become 300, 300, 100 with the two equal ones
    // unswapped.
    std::stable_sort(list.begin(), list.end(), [](const iCloudFile& a, const iCloudFile& b) {
        return a.date.timeIntervalSinceReferenceDate() > b.date.timeIntervalSinceReferenceDate();
    });
    return list;
}

// Falls back to the raw file name when there is no display name. The download arrow is tested
// first, so a file that is both not downloaded and uploading shows only that one.
std::string iCloudBackupViewController::rowTitle(const iCloudFile& file) {
    const std::string name = file.displayFileName.empty() ? file.fileName : file.displayFileName;
    if (file.iCloudDownStatus == sharing::kUbiquityNotDownloaded) return kDownArrow + name;
    if (file.iCloudUploading) return kUpArrow + name;
    return name;
}

void iCloudBackupViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<iCloudBackupViewController>(shared_from_this());
    lblHelp_ = BackupListLook::helpLabel(LanguageFunc::deletediCloudCaution());
    view()->addSubview(lblHelp_);
    saveBtn_ = BackupListLook::saveButton(xml("config_google_drive_backup"));
    // The controller owns the button and the button keeps the action, so a strong capture here
    // would keep both alive for good.
    std::weak_ptr<ui::ViewController> weak = self;
    saveBtn_->addAction(
        [weak](ui::Control&) {
            if (auto s = std::static_pointer_cast<iCloudBackupViewController>(weak.lock())) s->backupiCloud();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(saveBtn_);
    table_ = ViewGlobal().viewTableViewPlain(self);
    BackupListLook::registerCell(*table_);
    view()->addSubview(table_);
}

// Also called directly by the delete button's action to bring the title, the table's editing state
// and the right button in line with isEditMode, so it has to stand repeated calls during one
// appearance.
void iCloudBackupViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setTitle(isEditMode ? xml("delete_text") : bundle("iCloud"));
    table_->setEditing(isEditMode);
    hideTabbar();
    setRightButton();
    // Only the first call of an appearance makes a query. A mode switch comes through here again
    // and must keep the running one, because viewDidAppear, which starts it, does not follow.
    if (!iCloudQuery_) {
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        iCloudQuery_ = sharing::UbiquityQuery::make(fnd::DataHome::icloud(), [weak](const auto& items) {
            if (auto s = std::static_pointer_cast<iCloudBackupViewController>(weak.lock()))
                s->queryDidFinishGathering(items);
        });
    }
}

void iCloudBackupViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    fnd::Log::info(kTag, "getListiCloud");
    // Relies on viewWillAppear having made the query; there is no null check here.
    iCloudQuery_->start();
}

void iCloudBackupViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // After this iCloudQuery_ is null until the next appearance, which is why the refresh calls
    // elsewhere test it first.
    if (iCloudQuery_) iCloudQuery_->stop();
    iCloudQuery_.reset();
}

void iCloudBackupViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    BackupListLook::layout(*view(), *lblHelp_, *saveBtn_, *table_, ContentHeight());
}

void iCloudBackupViewController::setRightButton() {
    auto self = shared_from_this();
    // In edit mode the bar has no right button, so this button can switch the mode on but not off
    // again.
    if (isEditMode) {
        navigationItem()->setRightBarButtonItems({});
        return;
    }
    std::weak_ptr<ui::ViewController> weak = self;
    ViewGlobal().setNaviRightBtnDelete(
        table_->isEditing(),
        [weak](ui::Control&) {
            auto s = std::static_pointer_cast<iCloudBackupViewController>(weak.lock());
            if (!s) return;
            // The flag flips first, because viewWillAppear reads it for the title, the table's
            // editing state and the right button.
            s->isEditMode = !s->isEditMode;
            s->changeModeEdit();
            s->viewWillAppear(false);
        },
        self);
}

void iCloudBackupViewController::queryDidFinishGathering(const std::vector<sharing::UbiquityItem>& items) {
    fnd::Log::info(kTag, "queryDidFinishGathering");
    // Also ends the waiting display that didSelectRowAtIndexPath puts up for a download, as that
    // path returns without hiding it.
    CommonView::HideLoadingWaiting();
    // The list is replaced as a whole, and before reloadData, since the row count and the cells
    // are read from it.
    fileList_ = listOf(items);
    table_->reloadData();
    table_->setHidden(fileList_.empty());
    // With no files the table is hidden and the no-data image takes its place; once files arrive,
    // an image shown earlier is hidden again.
    if (fileList_.empty()) baseShowNoDataImage(0, BackupListLook::kHeaderHeight);
    else if (viewNoData) viewNoData->setHidden(true);
}

void iCloudBackupViewController::alert(const std::string& text) {
    CommonView::ShowNewAlert(shared_from_this(), text, "", xml("ok_text"), nullptr);
}

void iCloudBackupViewController::backupiCloud() {
    BackupUtil util;
    if (!util.isiCloud()) {
        alert(bundle("iCloudBackupErrorMsg"));
        return;
    }
    const bool saved = util.backupiCloud();
    // The refresh runs whether or not the export succeeded, so the rows follow what the container
    // really holds.
    if (iCloudQuery_) iCloudQuery_->refresh();
    alert(saved ? bundle("Export completed.") : bundle("Export fail!"));
}

void iCloudBackupViewController::restoreiCloudFileWithUrl(const std::filesystem::path& path) {
    // The file is staged in the temp folder, so that iCloud changing it
    // during the restore cannot tear the copy.
    const auto bytes = fnd::FileUtil::readAll(path);
    const std::string name = path.filename().string();
    const auto staged = PathUtil::documentTempDirectory() / name;
    // The order of the tests matters: the bytes are checked before they are dereferenced, and the
    // name is checked before anything is written under it.
    if (!bytes || !PathUtil::isSafeFileName(name) || !fnd::FileUtil::writeAtomically(staged, *bytes)) {
        // The waiting display put up before the restore is still showing here; it goes away when
        // the alert is answered.
        CommonView::ShowNewAlert(shared_from_this(), xml("popup_message40"), "", xml("ok_text"), [](int) {
            CommonView::HideLoadingWaiting();
        });
        return;
    }
    BackupRestore::restoreFilePath(shared_from_this(), staged);
}

int iCloudBackupViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(fileList_.size());
}

std::optional<double> iCloudBackupViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return BackupListLook::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> iCloudBackupViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     ui::IndexPath path) {
    const iCloudFile& file = fileList_[static_cast<size_t>(path.row)];
    return BackupListLook::cell(table, path, rowTitle(file), file.date, file.byte, path.row == 0);
}

// The file's state decides what a tap does: an uploading file only redraws the table, one that is
// still in iCloud starts its download, and a local one asks before restoring.
void iCloudBackupViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // A query result can replace the list with a shorter one, so the row is checked against the
    // current size.
    if (path.row >= static_cast<int>(fileList_.size())) return;
    // A copy, not a reference: the alert and delay callbacks use it later, when fileList_ may
    // already have been replaced.
    const iCloudFile file = fileList_[static_cast<size_t>(path.row)];
    if (file.iCloudUploading) {
        table.reloadData();
        return;
    }
    if (file.iCloudDownStatus == sharing::kUbiquityNotDownloaded) {
        // The waiting display stays until the query next reports through queryDidFinishGathering.
        CommonView::ShowLoadingWaiting();
        const bool started = sharing::UbiquityQuery::startDownloadingUbiquitousItem(file.filePath);
        fnd::Log::info(kTag, started ? "Started downloading/syncing " + file.fileName
                                     : "Error downloading/syncing " + file.fileName);
        return;
    }
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CommonView::ShowNewAlert(shared_from_this(), xml("popup_message30"), xml("no_text"), xml("yes_text"),
                             [weak, file](int answer) {
                                 auto s = std::static_pointer_cast<iCloudBackupViewController>(weak.lock());
                                 if (!s) return;
                                 s->table_->reloadData();
                                 // Only answer 1, the yes button, goes on to the restore; any
                                 // other value counts as no.
                                 if (answer != 1) {
                                     CommonView::HideLoadingWaiting();
                                     return;
                                 }
                                 CommonView::ShowLoadingWaiting();
                                 // restoreiCloudFileWithUrl reads the whole file on the main loop,
                                 // so the delay of 0.1 seconds gives the waiting display a chance
                                 // to be drawn first. The controller is looked up again
                                 // afterwards, as it may have gone in the meantime.
                                 fnd::RunLoop::main().after(kRestoreDelay, [weak, file] {
                                     if (auto t = std::static_pointer_cast<iCloudBackupViewController>(weak.lock()))
                                         t->restoreiCloudFileWithUrl(file.filePath);
                                 });
                             });
    table.reloadData();
}

bool iCloudBackupViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row >= static_cast<int>(fileList_.size())) return false;
    const auto& file = fileList_[static_cast<size_t>(path.row)];
    // A file still uploading cannot be deleted, nor can a row without a name.
    return !file.iCloudUploading && !file.fileName.empty();
}

void iCloudBackupViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath path) {
    if (path.row >= static_cast<int>(fileList_.size())) return;
    const auto& file = fileList_[static_cast<size_t>(path.row)];
    // Repeats the rule of canEditRowAtIndexPath, because the list may have changed since the row
    // was offered for editing.
    if (!file.iCloudUploading && !file.fileName.empty()) (void)BackupUtil().removeiCloudFile(file);
    // The row is not taken out of fileList_ here; it disappears when the refreshed query delivers
    // a new list. As that replaces fileList_, the reference above must not be used after this
    // call.
    if (iCloudQuery_) iCloudQuery_->refresh();
}
