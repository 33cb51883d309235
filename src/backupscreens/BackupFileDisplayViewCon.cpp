/*
 * Runs one screen in three modes, picked by viewType_: a list of backup files, an offer of a fresh
 * backup to another app, and a view that opens an address and closes itself. The list mode reads
 * its files each time the screen appears and after each backup or deletion, and the table's rows
 * come straight from fileList_. A tapped row leads through an action sheet to export, restore or
 * mail. Delayed and user-driven callbacks hold the screen weakly, so they do nothing to it once it
 * is gone.
 */
#include "backupscreens/BackupFileDisplayViewCon.h"

#include "backupscreens/BackupListLook.h"
#include "backupscreens/BackupRestore.h"
#include "backupscreens/MailComposerViewController.h"
#include "backup/BackupUtil.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/LanguageFunc.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sharing/OpenIn.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string xml(const char* key) { return NSStringLocalized::localizedXml(key); }
std::string bundle(const char* key) { return NSStringEasy::localized(key); }

}  // namespace

// The type has to be set before the view loads: viewDidLoad() builds the label, button and table
// from it, and a later change would not rebuild them.
std::shared_ptr<BackupFileDisplayViewCon> BackupFileDisplayViewCon::initBackupFileDisplayViewCon(int viewType) {
    auto screen = std::make_shared<BackupFileDisplayViewCon>();
    screen->viewType_ = viewType;
    return screen;
}

void BackupFileDisplayViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<BackupFileDisplayViewCon>(shared_from_this());
    // Leaving here keeps lblHelp_, saveBtn_ and table_ null in this mode, which is why the later
    // view callbacks that use them return early for it.
    if (viewType_ == kViewTypeAsk) {
        // Only a hand-over step: no header, no list, the screen below shows through.
        view()->setBackgroundColor(ui::Color::clear());
        return;
    }
    lblHelp_ = BackupListLook::helpLabel(viewType_ == kViewTypeDevice ? LanguageFunc::deletedCaution()
                                                                      : bundle("send lite data text"));
    view()->addSubview(lblHelp_);
    saveBtn_ = BackupListLook::saveButton(xml("config_google_drive_backup"));
    // The screen owns the button and the button owns this action, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<ui::ViewController> weak = self;
    saveBtn_->addAction(
        [weak](ui::Control&) {
            auto s = std::static_pointer_cast<BackupFileDisplayViewCon>(weak.lock());
            if (!s) return;
            s->viewType_ == kViewTypeDevice ? s->createBackupFile() : s->sendLiteData();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(saveBtn_);
    table_ = ViewGlobal().viewTableViewPlain(self);
    BackupListLook::registerCell(*table_);
    view()->addSubview(table_);
}

// Also called by the delete button's action to apply a changed isEditMode, so it must stand being
// run again while the screen is already showing.
void BackupFileDisplayViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (viewType_ == kViewTypeAsk) return;
    setTitle(isEditMode ? xml("delete_text") : bundle("Directory"));
    table_->setEditing(isEditMode);
    hideTabbar();
    setRightButton();
}

// Filling the list here, not in viewDidLoad(), refreshes it when the user comes back from a pushed
// screen. The offer mode has no files to list and shows the empty picture.
void BackupFileDisplayViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (viewType_ == kViewTypeDevice) getBackupFileList();
    else if (viewType_ == kViewTypeAsk) getLiteData();
    else baseShowNoDataImage(0, BackupListLook::kHeaderHeight);
}

// Two delays run one after the other: the address opens after 0.5 seconds and the screen closes
// 0.5 seconds after that, about one second in all. The address is read when the first delay ends,
// so it may be set until then.
void BackupFileDisplayViewCon::getLiteData() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(kAskDelay, [weak] {
        auto s = std::static_pointer_cast<BackupFileDisplayViewCon>(weak.lock());
        if (!s) return;
        ui::Application::sharedApplication().openURL(s->strUrlGetDataApp_);
        fnd::RunLoop::main().after(kAskDelay, [weak] {
            if (auto t = weak.lock()) t->dismissViewControllerAnimated(false);
        });
    });
}

void BackupFileDisplayViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // The label, button and table do not exist in this mode, and the call below dereferences them.
    if (viewType_ == kViewTypeAsk) return;
    BackupListLook::layout(*view(), *lblHelp_, *saveBtn_, *table_, ContentHeight());
}

void BackupFileDisplayViewCon::setRightButton() {
    auto self = shared_from_this();
    // The delete button belongs to the device list outside edit mode. In the other cases the items
    // are emptied, which also takes away a button set by an earlier call.
    if (viewType_ != kViewTypeDevice || isEditMode) {
        navigationItem()->setRightBarButtonItems({});
        return;
    }
    std::weak_ptr<ui::ViewController> weak = self;
    ViewGlobal().setNaviRightBtnDelete(
        table_->isEditing(),
        [weak](ui::Control&) {
            auto s = std::static_pointer_cast<BackupFileDisplayViewCon>(weak.lock());
            if (!s) return;
            // The flag flips first, because viewWillAppear() reads it for the title, the table's
            // editing state and the bar button.
            s->isEditMode = !s->isEditMode;
            s->changeModeEdit();
            s->viewWillAppear(false);
        },
        self);
}

// The table reloads right after the vector is replaced, so row counts and cells come from the same
// list. An empty list hides the table and shows the empty picture; a later list with files hides
// that picture again.
void BackupFileDisplayViewCon::getBackupFileList() {
    fileList_ = BackupUtil::findFileArray();
    table_->reloadData();
    table_->setHidden(fileList_.empty());
    if (fileList_.empty()) baseShowNoDataImage(0, BackupListLook::kHeaderHeight);
    else if (viewNoData) viewNoData->setHidden(true);
}

// Closing the alert also leaves the screen. The loading overlay is taken down before the weak
// pointer is tried, so it goes even if the screen is already gone.
void BackupFileDisplayViewCon::failedAlert(const std::string& text) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CommonView::ShowNewAlert(shared_from_this(), text, "", xml("ok_text"), [weak](int) {
        CommonView::HideLoadingWaiting();
        if (auto s = weak.lock())
            if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    });
}

void BackupFileDisplayViewCon::createBackupFile() {
    const auto path = PathUtil::documentInternalDataFolder() / Util::createBackFileName();
    if (!BackupUtil().backupDB(path)) failedAlert(bundle("Export failed."));
    // Runs after a failure too, so the list behind the alert still matches what findFileArray()
    // reports.
    getBackupFileList();
}

void BackupFileDisplayViewCon::offer(const std::filesystem::path& path) {
    // A false result means the file could not be presented; the alert has no handler, so the user
    // stays on this screen.
    if (!sharing::OpenIn::present(path))
        CommonView::ShowNewAlert(
            shared_from_this(),
            bundle("Unfortunately, there is no app installed that can handle this kind of file."), "",
            xml("ok_text"), nullptr);
}

void BackupFileDisplayViewCon::sendLiteData() {
    const auto path = BackupUtil::handOverFilePath();
    if (!BackupUtil().backupDB(path)) {
        failedAlert(bundle("Export failed"));
        // Stopping here means that a file is offered only after its backup succeeded.
        return;
    }
    offer(path);
}

int BackupFileDisplayViewCon::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(fileList_.size());
}

std::optional<double> BackupFileDisplayViewCon::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return BackupListLook::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> BackupFileDisplayViewCon::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    const BackupFile& file = fileList_[static_cast<size_t>(path.row)];
    // The file name stands in when there is no display name. Only row 0 asks for the line along
    // its top edge.
    return BackupListLook::cell(table, path, file.displayFileName.empty() ? file.fileName : file.displayFileName,
                                file.date, file.byte, path.row == 0);
}

void BackupFileDisplayViewCon::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (viewType_ == kViewTypeAsk) return;
    table.deselectRowAtIndexPath(path, true);
    // A tap may name a row the list no longer has; without this test the index would run past the
    // vector.
    if (path.row >= static_cast<int>(fileList_.size())) return;
    rowSheet(fileList_[static_cast<size_t>(path.row)]);
    table.reloadData();
}

void BackupFileDisplayViewCon::rowSheet(const BackupFile& file) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    const std::vector<std::string> actions = {bundle("Export"), xml("config_restore_button"),
                                              xml("config_button_text5_list1")};
    // The file is captured by value: getBackupFileList() can replace fileList_ while the sheet is
    // open, and a reference into it would then dangle. The index follows the order of the actions
    // above: 0 exports, 1 restores, 2 mails.
    CommonView::ActionSheetShowStr(shared_from_this(), actions, "", nullptr, [weak, file](int index) {
        auto s = std::static_pointer_cast<BackupFileDisplayViewCon>(weak.lock());
        if (!s) return;
        if (index == 0) {
            s->offer(file.filePath);
        } else if (index == 1) {
            CommonView::ShowNewAlert(s, xml("popup_message30"), xml("no_text"), xml("yes_text"),
                                     [weak, file](int answer) {
                                         auto t = std::static_pointer_cast<BackupFileDisplayViewCon>(weak.lock());
                                         if (!t) return;
                                         // The buttons are given as no, then yes, so 1 is yes and
                                         // any other answer leaves the book as it is.
                                         if (answer != 1) {
                                             t->table_->reloadData();
                                             CommonView::HideLoadingWaiting();
                                             return;
                                         }
                                         // restoreFilePath() expects the overlay to be up already.
                                         // The 0.1 second delay hands control back to the main
                                         // loop before the restore starts.
                                         CommonView::ShowLoadingWaiting();
                                         fnd::RunLoop::main().after(kRestoreDelay, [weak, file] {
                                             if (auto u = weak.lock()) BackupRestore::restoreFilePath(u, file.filePath);
                                         });
                                     });
        } else if (index == 2) {
            auto mail = std::make_shared<MailComposerViewController>();
            mail->settingBackupFile(file.filePath);
            mail->setTitle(xml("config_button_text5_list1"));
            if (auto nav = s->navigationController()) nav->pushViewController(mail, true);
        }
    });
}

void BackupFileDisplayViewCon::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath path) {
    if (viewType_ != kViewTypeDevice || path.row >= static_cast<int>(fileList_.size())) return;
    (void)Util::removeItemAtPath(fileList_[static_cast<size_t>(path.row)].filePath);
    // The list is fetched anew instead of erasing one row, so a file that could not be removed is
    // not dropped from view by mistake.
    getBackupFileList();
}
