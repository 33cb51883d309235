/*
 * Fills a grouped table from three row lists and turns a tap into a pushed screen, an import, a
 * restore, a spreadsheet mail or a reset. reloadViewController() rebuilds the lists, and the table
 * callbacks read them through rows(). Menu rows are told apart by their key, file rows by their
 * extension. A reset passes from askReset() to showAlertDeletePhoto(), the passcode check,
 * didActionPassView() and one of the two reset methods, which both end in resetComplete() on
 * success. Alerts and timers answer later, so their callbacks hold the screen weakly and stop
 * using it once it is gone.
 */
#include "interchange/SpreadsheetExport.h"
#include "backupscreens/SettingBackupView.h"

#include <system_error>

#include "screenkit/base/DataService.h"
#include "screenkit/base/Navigator.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "backupscreens/BackupRestore.h"
#include "backupscreens/BackupScreens.h"
#include "backupscreens/MailComposerViewController.h"
#include "backupscreens/RecoverFromFile.h"
#include "backupscreens/iCloudBackupViewController.h"
#include "backup/BackupUtil.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/CurrentUser.h"
#include "foundation/Config.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordPhotos.h"
#include "storage/RecordWriter.h"
#include "storage/StoreStack.h"
#include "storage/TagRepository.h"

namespace {

constexpr const char* kTag = "SettingBackupView";
constexpr const char* kCellId = "BackupMenuCell";
constexpr double kRowHeight = 46;
constexpr double kHeaderHeight = 39;
constexpr uint32_t kEditGlyph = 62212;

std::string xml(const char* key) { return NSStringLocalized::localizedXml(key); }
std::string bundle(const char* key) { return NSStringEasy::localized(key); }

}  // namespace

void SettingBackupView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SettingBackupView>(shared_from_this());
    table_ = ViewGlobal().viewTableViewGroup(self);
    // cellForRowAtIndexPath() casts what it dequeues under this id to TextAndDetailCell without a
    // check, so the factory has to keep making that type.
    table_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Default, id);
    });
    view()->addSubview(table_);
    setTitle(xml("config_button_text5"));
}

void SettingBackupView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showTabbar();
    // Runs on each appearance, so files added to or removed from disk while another screen was on
    // top are picked up on the way back.
    reloadViewController();
}

void SettingBackupView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
}

void SettingBackupView::reloadViewController() {
    // table_ is null until viewDidLoad() has run, so a reload that comes earlier has to stop here.
    if (!isViewLoaded()) return;
    // tapped() compares these keys literally, so a key changed here has to change there too; the
    // texts are for display alone.
    first_ = {{"kBackupiCloud", bundle("iCloud")},
              {"kBackupExternal", xml("config_button_text5_list5")},
              {"kBackupEmail", xml("config_button_text5_list1")},
              {"kBackupExcel", xml("config_excel_export")},
              {"kBackupTxt", xml("config_button_text5_list2")}};
    second_ = {{"kBackupInit", xml("reset_all")}, {"kBackupInOutComeInit", xml("reset_only_inoutcomes")}};
    third_.clear();
    // For a file the key is its full path, which tapped() opens and commitEditingStyle() deletes.
    for (const auto& file : BackupUtil::recoveryData()) third_.push_back({file.filePath.string(), file.fileName});
    // Without files there is nothing left to edit, for instance after the last one was deleted, so
    // the mode ends with the list.
    if (third_.empty()) isEditMode = false;
    // Editing is switched off first and comes back only if the mode outlived the check above,
    // which keeps the table in step with isEditMode.
    table_->setEditing(false);
    if (isEditMode) table_->setEditing(true);
    setRightButton();
    table_->reloadData();
}

void SettingBackupView::setRightButton() {
    auto self = shared_from_this();
    // The edit button is offered only while there are files and editing is off. In the other cases
    // an empty icon list and a handler that does nothing take its place.
    if (third_.empty() || isEditMode) {
        ViewGlobal().addAwesomeBtnInNavi({}, [](ui::Control&) {}, self, false);
        return;
    }
    std::weak_ptr<ui::ViewController> weak = self;
    ViewGlobal().addAwesomeBtnInNavi(
        {NSStringAwesome::awesomeIcon(kEditGlyph)},
        [weak](ui::Control&) {
            auto s = std::static_pointer_cast<SettingBackupView>(weak.lock());
            if (!s) return;
            // The flag has to flip before the calls below: setRightButton() and setEditing() both
            // read the new value, and the former drops the button once editing is on.
            s->isEditMode = !s->isEditMode;
            s->changeModeEdit();
            s->setRightButton();
            s->table_->setEditing(s->isEditMode, true);
            s->table_->reloadData();
        },
        self, false);
}

const std::vector<SettingBackupView::Row>& SettingBackupView::rows(int section) const {
    // Any section other than 0 and 1 means the files. The reference points at the live list, so
    // its rows do not outlast the next reloadViewController().
    return section == 0 ? first_ : section == 1 ? second_ : third_;
}

// The file section exists only while there are files, so its header never stands over an empty
// list.
int SettingBackupView::numberOfSectionsInTableView(ui::TableView&) { return third_.empty() ? 2 : 3; }
int SettingBackupView::numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(rows(section).size());
}
std::optional<double> SettingBackupView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}
std::optional<double> SettingBackupView::heightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }

std::shared_ptr<ui::View> SettingBackupView::viewForHeaderInSection(ui::TableView& table, int section) {
    auto header = std::make_shared<ui::View>();
    header->setFrame({0, 0, table.bounds().width(), kHeaderHeight});
    auto label = std::make_shared<ui::Label>();
    // With a table 320 wide the label spans x 15 to 305 and y 12 to 37, which leaves it clear of
    // the half-point line at 38.5.
    label->setFrame({15, 12, table.bounds().width() - 30, kHeaderHeight - 14});
    label->setText(section == 0 ? bundle("Export/Import")
                   : section == 1 ? xml("config_assets_category_name1")
                                  : bundle("backupFile"));
    label->setFont(AppTheme::fontR(12));
    label->setTextColor(AppTheme::textLight());
    header->addSubview(label);
    auto line = std::make_shared<ui::View>();
    line->setFrame({0, kHeaderHeight - 0.5, table.bounds().width(), 0.5});
    line->setBackgroundColor(AppTheme::BorderSub());
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::TableViewCell> SettingBackupView::cellForRowAtIndexPath(ui::TableView& table,
                                                                            ui::IndexPath path) {
    auto cell = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell(kCellId, path));
    const auto& list = rows(path.section);
    // The index is not checked here: the row count comes from the same list, and
    // reloadViewController() reloads the table after it changes a list.
    cell->textLabel()->setText(list[static_cast<size_t>(path.row)].text);
    cell->textLabel()->setFont(AppTheme::fontR(15));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->setBackgroundColor(AppTheme::base());
    cell->lineTop()->setHidden(true);
    // Only the last row of a section draws its bottom line: of five rows that is row 4, as 4 + 1
    // equals the size. Cells are reused, so the flag is set both ways each time.
    cell->lineBottom()->setHidden(path.row + 1 != static_cast<int>(list.size()));
    return cell;
}

bool SettingBackupView::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) { return path.section == 2; }

void SettingBackupView::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath path) {
    // The row may be out of date by the time the edit is committed, so it is checked against the
    // current list before it picks a path to delete.
    if (path.section != 2 || path.row >= static_cast<int>(third_.size())) return;
    // A file that cannot be deleted stays listed.
    if (Util::removeItemAtPath(third_[static_cast<size_t>(path.row)].key)) reloadViewController();
}

void SettingBackupView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const auto& list = rows(path.section);
    if (path.row >= static_cast<int>(list.size())) return;
    // A copy, because a reload set off by the tap would rebuild the lists and leave a reference
    // into them dangling.
    const Row row = list[static_cast<size_t>(path.row)];
    std::weak_ptr<ui::TableView> weakTable = table_;
    // The highlight stays for a second, and by then the screen may have been closed, hence the
    // weak table.
    fnd::RunLoop::main().after(1.0, [weakTable, path] {
        if (auto t = weakTable.lock()) t->deselectRowAtIndexPath(path, true);
    });
    (void)table;
    tapped(row, path.section);
}

void SettingBackupView::tapped(const Row& row, int section) {
    auto nav = navigationController();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<SettingBackupView>(weak.lock()); };
    if (section == 2) {
        const std::filesystem::path path = row.key;
        // extension() keeps the dot, so "list.txt" gives ".txt" and substr(1) makes it "txt". On
        // an empty extension substr(1) would throw, which the has_extension() test prevents.
        const std::string ext = path.has_extension() ? path.extension().string().substr(1) : "";
        if (Util::isRecoverFileByPathExtension(ext)) {
            // The import takes a name relative to the documents folder. lexically_relative() works
            // on the text alone and returns an empty path when it cannot relate the two, in which
            // case no screen is pushed.
            const auto name = path.lexically_relative(PathUtil::document());
            if (nav && !name.empty())
                nav->pushViewController(RecoverFromFile::initRecoverFromFile(name.string()), true);
            return;
        }
        // A file of any other extension is handed to the restore, so the user is asked first and
        // only answer 1 goes on.
        CommonView::ShowNewAlert(shared_from_this(), xml("popup_message30"), xml("no_text"), xml("yes_text"),
                                 [self, path](int answer) {
                                     auto s = self();
                                     if (!s) return;
                                     if (answer != 1) {
                                         s->table_->reloadData();
                                         CommonView::HideLoadingWaiting();
                                         return;
                                     }
                                     CommonView::ShowLoadingWaiting();
                                     std::weak_ptr<ui::ViewController> w = s;
                                     // The restore starts on a later turn of the main loop, which
                                     // gives the waiting overlay a chance to be drawn. The screen
                                     // is looked up again because it can close in between.
                                     fnd::RunLoop::main().after(kRestoreDelay, [w, path] {
                                         if (auto screen = w.lock()) BackupRestore::restoreFilePath(screen, path);
                                     });
                                 });
        return;
    }
    if (row.key == "kBackupiCloud") {
        if (nav) nav->pushViewController(std::make_shared<iCloudBackupViewController>(), true);
    } else if (row.key == "kBackupExternal") {
        if (nav)
            nav->pushViewController(
                BackupFileDisplayViewCon::initBackupFileDisplayViewCon(BackupFileDisplayViewCon::kViewTypeDevice),
                true);
    } else if (row.key == "kBackupEmail") {
        auto mail = std::make_shared<MailComposerViewController>();
        mail->backupFileSent();
        mail->setTitle(xml("config_button_text5_list1"));
        if (nav) nav->pushViewController(mail, true);
    } else if (row.key == "kBackupExcel") {
        excelExport();
    } else if (row.key == "kBackupTxt") {
        PopUpUrlUtil::popUpHelpExcelImport(*this);
    } else if (row.key == "kBackupInit" || row.key == "kBackupInOutComeInit") {
        // Both reset rows share one path; the flag is true for the full reset and false for the
        // one that clears records only.
        askReset(row.key == "kBackupInit");
    }
}

// ---- spreadsheet --------------------------------------------------------------

std::optional<BackupFile> SettingBackupView::savedBackupFile(std::optional<fnd::Date> start,
                                                             std::optional<fnd::Date> end) {
    // With both ends set, 1 May to 31 May gives "yyyy-05-01 ~ 05-31.xlsx", the year standing only
    // in the first date. If either end is missing, the file is named after today. The same period
    // gives the same path again.
    std::string name;
    if (start && end)
        name = fnd::format("%@ ~ %@.xlsx", DateHelper::stringWithFormat(*start, "yyyy-MM-dd"),
                           DateHelper::stringWithFormat(*end, "MM-dd"));
    else
        name = fnd::format("%@.xlsx", DateHelper::stringWithFormat(fnd::Date::now(), "yyyy-MM-dd"));
    const auto path = PathUtil::document() / name;
    // The result describes a file only after the export reported success; callers have to handle
    // nullopt.
    if (!SpreadsheetExport().getExcelData(start, end, path.string())) return std::nullopt;
    BackupFile file;
    file.fileName = name;
    file.displayFileName = name;
    file.filePath = path;
    return file;
}

void SettingBackupView::excelExport() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Taken once and used for both the period names and the range lookup, so the chosen index
    // still means the same period if the day changes while the sheet is open.
    const int today = Util::intDateByAppStartDay(fnd::Date::now());
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak, today](int index) {
        fnd::RunLoop::main().after(kRestoreDelay, [weak, today, index] {
            auto s = std::static_pointer_cast<SettingBackupView>(weak.lock());
            if (!s) return;
            std::optional<fnd::Date> from, to;
            // An index without a two-date range leaves from and to unset, and they are passed on
            // that way.
            if (auto range = Util::startEndDateByExcelExportType(index, today); range && range->size() == 2) {
                from = (*range)[0];
                to = (*range)[1];
            }
            CommonView::ShowLoadingWaiting();
            auto mail = BackupScreens::makeExcelMail(from, to);
            // Hidden before the result is tested, so that neither the failure toast nor the mail
            // screen is left under the overlay.
            CommonView::HideLoadingWaiting();
            if (!mail) {
                CommonView::ShowToastView(NSStringEasy::localized("Export failed."));
                return;
            }
            mail->setTitle(xml("config_excel_export"));
            if (auto nav = s->navigationController()) nav->pushViewController(mail, true);
        });
    });
    sheet->textTitle = xml("config_excel_export");
    sheet->arrayNames = Util::arrayPeriodByExcelExport(today);
    // -1 is no position in arrayNames, so no period starts out as the chosen one.
    sheet->settingSelectedIndex(-1);
    // The banner stays hidden while the period sheet is up.
    admobViewHide(true);
    // Pairs with the admobViewHide(true) above; without it the banner would stay hidden after the
    // sheet closes.
    sheet->setCloseAction([weak] {
        auto s = std::static_pointer_cast<SettingBackupView>(weak.lock());
        if (!s) return;
        s->admobViewHide(false);
        s->table_->reloadData();
    });
    presentViewController(sheet, false);
}

// ---- resets -------------------------------------------------------------------

void SettingBackupView::askReset(bool all) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CommonView::ShowNewAlert(shared_from_this(), all ? xml("popup_message10") : xml("reset_only_inoutcomes_desc"),
                             xml("no_text"), xml("yes_text"), [weak, all](int answer) {
                                 CommonView::HideLoadingWaiting();
                                 auto s = std::static_pointer_cast<SettingBackupView>(weak.lock());
                                 if (!s) return;
                                 // The table is reloaded for either answer, while only answer 1
                                 // leads on to the photo question.
                                 s->table_->reloadData();
                                 if (answer != 1) return;
                                 // The next question waits half a second instead of being raised
                                 // from inside this alert's own callback.
                                 fnd::RunLoop::main().after(kAskPhotoDelay, [weak, all] {
                                     if (auto t = std::static_pointer_cast<SettingBackupView>(weak.lock()))
                                         t->showAlertDeletePhoto(all);
                                 });
                             });
}

void SettingBackupView::showAlertDeletePhoto(bool all) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Takes only the weak screen and is copied into the alert's callback, since that callback runs
    // after this method has returned.
    auto confirm = [weak](int mode) {
        auto s = std::static_pointer_cast<SettingBackupView>(weak.lock());
        if (!s) return;
        Navigator::current().confirmWithPasscode(*s, mode, [weak, mode] {
            if (auto t = std::static_pointer_cast<SettingBackupView>(weak.lock())) t->didActionPassView(mode);
        });
    };
    // The base is the mode that keeps photos, and the next number up is its deleting twin: a full
    // reset gives 7 or 8, a records reset 9 or 10.
    const int base = all ? kModeResetAllKeepPhotos : kModeResetRecordsKeepPhotos;
    // With no photos listed the question would be pointless, so the keeping mode goes straight to
    // the passcode step.
    if (RecordPhotos().listPhoto(false).empty()) {
        confirm(base);
        return;
    }
    CommonView::ShowNewAlert(shared_from_this(), bundle("Would you like to delete photo files?"), xml("no_text"),
                             xml("yes_text"), [confirm, base](int answer) {
                                 CommonView::HideLoadingWaiting();
                                 confirm(base + (answer == 1 ? 1 : 0));
                             });
}

void SettingBackupView::didActionPassView(int mode) {
    const bool all = mode == kModeResetAllKeepPhotos || mode == kModeResetAllDeletePhotos;
    // Modes outside the four reset values are ignored before any state changes.
    if (!all && mode != kModeResetRecordsKeepPhotos && mode != kModeResetRecordsDeletePhotos) return;
    // Mode 8 gives all = true and photos deleted, mode 9 gives all = false and photos kept. The
    // choice is stored because the reset methods read it after the delay.
    isDeletePhoto_ = mode == kModeResetAllDeletePhotos || mode == kModeResetRecordsDeletePhotos;
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(kResetDelay, [weak, all] {
        auto s = std::static_pointer_cast<SettingBackupView>(weak.lock());
        if (!s) return;
        all ? s->reSetDataAll() : s->reSetDataOnlyInOut();
    });
}

void SettingBackupView::reSetDataAll() {
    // A failed reset returns before the photo files are touched, so data that is still there keeps
    // its pictures.
    if (!DataService::current().resetAllData()) {
        CommonView::HideLoadingWaiting();
        CommonView::ShowToastView(xml("popup_message40"));
        return;
    }
    if (isDeletePhoto_) deleteAllPhotoFile();
    ShellServices::current().setRestartStr("restart");
    resetComplete();
}

void SettingBackupView::reSetDataOnlyInOut() {
    StoreStack* stack = StoreStack::shared();
    // Stays false when there is no store as well as when the transaction fails, so both end in the
    // same toast.
    bool emptied = false;
    if (stack) {
        // All records, their tag links and photo rows, or none of them.
        auto done = RecordWriter::inOneTransaction(*stack, "reSetDataOnlyInOut", [] {
            TagRepository().deleteAllTxTagList();
            InOutComeRepository records;
            // Returning false reports the failure to inOneTransaction() and skips the photo rows.
            if (!records.deleteAll()) return false;
            RecordPhotos(records).deletePhotoAll();
            return true;
        });
        emptied = done.ok();
    }
    if (!emptied) {
        CommonView::HideLoadingWaiting();
        CommonView::ShowToastView(xml("popup_message40"));
        return;
    }
    // The in-memory data is read again only after the transaction has succeeded, and before
    // resetComplete() reloads the screens.
    DataService::current().reloadTheData();
    ShellServices::current().setRestartStr("restart");
    resetComplete();
    // Reached only once the records are gone, so a failed reset cannot cost remaining records
    // their pictures.
    if (isDeletePhoto_) deleteAllPhotoFile();
}

void SettingBackupView::deleteAllPhotoFile() {
    std::error_code ec;
    // If the folder cannot be opened, ec takes the error and the iterator equals the end, so the
    // loop body does not run.
    for (const auto& entry : std::filesystem::directory_iterator(PathUtil::photoFolder(), ec)) {
        // Each entry has its own error code, so one file that cannot be removed is logged and the
        // rest are still tried. remove() is not recursive: a subfolder with content stays and
        // counts as a failure.
        std::error_code removed;
        std::filesystem::remove(entry.path(), removed);
        fnd::Log::info(kTag, removed ? "deleteAllPhoto fail" : "deleteAllPhoto success");
    }
}

void SettingBackupView::resetComplete() {
    // Takes down the overlay that didActionPassView() put up; the failure paths do this
    // themselves.
    CommonView::HideLoadingWaiting();
    ShellServices::current().reloadViewControllerAll();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CommonView::ShowNewAlert(shared_from_this(), xml("popup_message11"), "", xml("ok_text"), [weak](int) {
        if (auto me = weak.lock())
            if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
        // Stands outside the check on the screen, so a logged-in user's upload starts even if this
        // screen has already gone when the alert is answered.
        if (CurrentUser::isLogin()) {
            CommonView::ShowLoadingWaiting();
            BackupRestore::uploadSqliteRestore();
        }
    });
}
