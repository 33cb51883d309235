/*
 * Shows twelve settings in one table and changes eleven of them through a bottom sheet, while the
 * first row pushes a page of its own. A tap builds the sheet for the row number and leaves a
 * callback in sheet_choice_; the chosen index goes through that callback to store(), which writes
 * the setting, asks for a sync and redraws the list. The row number is the sole link between
 * label, detail text and sheet, so labelText, detailText and openSheetOfRow must be changed
 * together. The texts are drawn from the shared settings objects, two values of which are read
 * again from storage on each appearance.
 */
#include "settings/SettingDayViewCon.h"

#include <array>

#include "foundation/LocalizedText.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "settings/MonthStartViewCon.h"
#include "storage/CommonData.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"

namespace {

namespace T = mb::EtcDataType;

// The time-display values in the order of the time sheet's rows.
constexpr std::array<int, 6> kTimeBySheetRow = {5, 0, 1, 3, 2, 4};
// Indexed by the stored value, not by the sheet's row: the text for value 5 is the last one here,
// yet kTimeBySheetRow puts it first in the sheet.
constexpr std::array<const char*, 6> kTimeKeys = {
    "setting_time_input_none_asc", "setting_time_input_dp_desc", "setting_time_input_only_desc",
    "setting_time_input_dp_asc",   "setting_time_input_only_asc", "setting_time_input_none_desc"};

using LocalizedText::xml;
std::string onOff(bool on) {
    return NSStringEasy::localized(on ? "On" : "Off");
}
// A missing row and an empty value both give the fallback. Text that does not start with a number
// gives 0 from atoi, not the fallback.
int storedInt(EtcRepository& repo, int type, int missing) {
    auto row = repo.getEtcUserSettingByType(type);
    if (!row || row->Data().empty()) return missing;
    return std::atoi(row->Data().c_str());
}

}  // namespace

std::shared_ptr<SettingDayViewCon> SettingDayViewCon::init() {
    return std::make_shared<SettingDayViewCon>();
}

SettingDayViewCon::SettingDayViewCon() {
    etcRepository = std::make_shared<EtcRepository>();
}

// Row 0 and anything outside 1 to 5 give 5, which is also what the table holds for row 0, so a
// stray row number never indexes past the array.
int SettingDayViewCon::inputTypeInt(int sheetRow) {
    if (sheetRow < 1 || sheetRow > 5) return 5;
    return kTimeBySheetRow[static_cast<size_t>(sheetRow)];
}

// Searches the same table backwards: value 2 is found at row 4, and a value that is not in the
// table, such as 7, gives -1.
int SettingDayViewCon::sheetRowOfInputType(int value) {
    for (size_t i = 0; i < kTimeBySheetRow.size(); ++i)
        if (kTimeBySheetRow[i] == value) return static_cast<int>(i);
    return -1;
}

void SettingDayViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(NSStringEasy::localized("Transaction Settings"));
    view()->setBackgroundColor(AppTheme::background());
    // shared_from_this needs the screen to be owned by a shared_ptr already, so it has to be made
    // through init() or make_shared.
    auto self = std::static_pointer_cast<SettingDayViewCon>(shared_from_this());
    table_ = ViewGlobal().viewTableViewPlain(self);
    table_->registerCellFactory("Cell", [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Value1, id);
    });
    view()->addSubview(table_);
}

void SettingDayViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    // Done on each appearance, so the list is also redrawn when the month start page is popped.
    reloadViewController();
}

void SettingDayViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
}

void SettingDayViewCon::reloadViewController() {
    // With nothing stored the time display falls back to 5, the first row of its sheet, and the
    // week to day index 0.
    mb::DelegateSettings::shared().inputTimeType = storedInt(*etcRepository, T::time_display_order, 5);
    mb::PeriodSettings::shared().appWeekDay = storedInt(*etcRepository, T::week_start_day, 0);
    if (table_) table_->reloadData();
    showTabbar();
}

std::string SettingDayViewCon::labelText(int row) const {
    static constexpr const char* kKeys[kRows] = {
        "config_setting_list1", "week_start_day", "config_setting_list2", nullptr,
        "config_setting_list5", "autocomplete", "setting_time_input", "setting_main_tab_first_view",
        "view_pager", "config_show_memo", "input_form_order", "memo_btn_desc_title"};
    // This text comes from the other string source. Returning here also keeps the null entry of
    // kKeys away from xml(); the remaining rows index the array directly, so the row must lie
    // within 0 to 11.
    if (row == 3) return NSStringEasy::localized("Period Setting");
    return xml(kKeys[row]);
}

std::string SettingDayViewCon::detailText(int row) const {
    const auto& period = mb::PeriodSettings::shared();
    const auto& d = mb::DelegateSettings::shared();
    switch (row) {
        case 0: {
            const int day = period.appStartDay < 1 ? 1 : period.appStartDay;
            const fnd::Date first = DateHelper::beginningOfYear(fnd::Date::now());
            return DateHelper::localStringWithFormat(DateHelper::addDay(first, day - 1), "d");
        }
        case 1: return DateHelper::stringFromWeekday(period.appWeekDay, false);
        case 2: return onOff(d.nextMonth == "1");
        case 3: return xml(period.appPeriodType == 8 ? "main_option_text3" : "main_option_text4");
        case 4: return Config::appTextExpenses();
        case 5: return onOff(CommonData::isAutoComplete());
        case 6: {
            const int v = d.inputTimeType;
            // The range check keeps a stored value outside 0 to 5 from reading past kTimeKeys; the
            // detail is blank then.
            return v >= 0 && v <= 5 ? xml(kTimeKeys[static_cast<size_t>(v)]) : std::string();
        }
        case 7:
            return d.startScreenTabType == 1 ? UserSettings::transSubTabTextCanlendar()
                                             : UserSettings::transSubTabTextDaily();
        case 8: return xml(d.scrollMoveType != 0 ? "view_pager_date" : "view_pager_tab");
        case 9: return onOff(d.appIsShowMemo);
        case 10:
            return xml(CommonData::inputOrder() == 1 ? "input_form_order_amount" : "input_form_order_asset");
        case 11: return onOff(d.appShowTxMemoButton != 0);
        default: return {};
    }
}

std::shared_ptr<ui::TableViewCell> SettingDayViewCon::cellForRowAtIndexPath(ui::TableView& table,
                                                                           ui::IndexPath path) {
    auto cell = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell("Cell", path));
    cell->textLabel()->setText(labelText(path.row));
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->detailTextLabel()->setText(detailText(path.row));
    cell->detailTextLabel()->setFont(AppTheme::fontR(14));
    // The row about the colours of money is drawn in the present expense colour, so it serves as
    // its own sample.
    cell->detailTextLabel()->setTextColor(path.row == 4 ? AppTheme::colorOutMoney() : AppTheme::active());
    cell->lineTop()->setHidden(true);
    cell->lineBottom()->setHidden(path.row != kRows - 1);
    return cell;
}

void SettingDayViewCon::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Kept so that the row can be deselected when its sheet closes. Row 0 opens no sheet, which is
    // why it deselects itself at once.
    tappedRow_ = path.row;
    if (path.row == 0) {
        table.deselectRowAtIndexPath(path, true);
        hideTabbar();
        if (auto nav = navigationController())
            nav->pushViewController(MonthStartViewCon::initMonthStartViewCon(), true);
        return;
    }
    openSheetOfRow(path.row);
}

// Fills a sheet for the row, marks the present value and leaves in sheet_choice_ what a choice
// will store. A row without a case returns before anything is presented or the ad is hidden.
void SettingDayViewCon::openSheetOfRow(int row) {
    const auto& period = mb::PeriodSettings::shared();
    const auto& d = mb::DelegateSettings::shared();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<SettingDayViewCon>(weak.lock()); };
    // The screen holds the sheet, so the sheet's handlers hold the screen weakly to avoid an
    // ownership cycle. The sheet_choice_ lambdas may capture plain this, because they are a member
    // of the screen and run here while s keeps it alive.
    auto sheet = std::make_shared<HActionSheet>([self, row](int chosen) {
        if (auto s = self()) {
            s->tappedRow_ = row;
            s->sheet_.reset();
            if (s->sheet_choice_) s->sheet_choice_(chosen);
        }
    });
    sheet->textTitle = labelText(row);
    sheet->tag = row;
    // Off comes first, so for these sheets the chosen index, 0 or 1, is itself the stored value.
    const std::vector<std::string> onOffRows = {NSStringEasy::localized("Off"), NSStringEasy::localized("On")};
    int marked = 0;
    switch (row) {
        case 1: {
            for (int i = 0; i < 7; ++i) sheet->arrayNames.push_back(DateHelper::stringFromWeekday(i, false));
            // The colour keys are row indexes written as text: the first and the last day of the
            // list are tinted.
            sheet->dicTextColorByIndex = std::map<std::string, ui::Color>{{"0", AppTheme::red()},
                                                                          {"6", AppTheme::blue()}};
            marked = period.appWeekDay;
            sheet_choice_ = [this](int n) { store(T::week_start_day, std::to_string(n)); };
            break;
        }
        case 2:
            sheet->arrayNames = onOffRows;
            sheet->firstHelpText = xml("config_setting_list2_move_next_desc");
            marked = d.nextMonth == "1" ? 1 : 0;
            sheet_choice_ = [this](int n) { store(T::carry_over, std::to_string(n)); };
            break;
        case 3:
            sheet->textTitle = NSStringEasy::localized("Period Setting");
            sheet->arrayNames = {xml("main_option_text3"), xml("main_option_text4")};
            marked = period.appPeriodType == 6 ? 1 : 0;
            // The index is not the value here: row 0 stores 8 and row 1 stores 6.
            sheet_choice_ = [this](int n) { store(T::default_period_type, n == 0 ? "8" : "6"); };
            break;
        case 4:
            // Both rows carry the same word on purpose of comparison: they differ in colour alone,
            // and the index of the colour is what gets stored.
            sheet->arrayNames = {Config::appTextExpenses(), Config::appTextExpenses()};
            sheet->dicTextColorByIndex = std::map<std::string, ui::Color>{{"0", AppTheme::red()},
                                                                          {"1", AppTheme::blue()}};
            sheet->firstHelpText = xml("config_setting_list5_inout_color_desc");
            marked = d.moneyColor;
            sheet_choice_ = [this](int n) { store(T::money_color, std::to_string(n)); };
            break;
        case 5: {
            sheet->arrayNames = onOffRows;
            sheet->imageName = Config::IsKorean() ? "autoComplete.png" : "autoComplete_eng.png";
            auto reset = std::make_shared<CommonButton>();
            reset->setTitle(xml("config_button_text5_list3"));
            reset->titleLabel()->setFont(AppTheme::fontR(12));
            reset->setTitleColor(AppTheme::textMedium());
            reset->setBackgroundColor(AppTheme::base());
            reset->layer().cornerRadius = 5;
            reset->layer().borderWidth = 1;
            reset->layer().borderColor = AppTheme::BorderMain();
            // The button is sized from its own title, so a longer translation widens it: a title
            // measuring 60 by 15 gives a button of 76 by 19.
            const ui::Size fit = reset->titleLabel()->sizeThatFits({200, 30});
            reset->setFrame({0, 0, fit.width + 16, fit.height + 4});
            reset->addAction(
                [self](ui::Control&) {
                    if (auto s = self()) s->resetAutoComplete();
                },
                ui::ControlEvents::TouchUpInside);
            sheet->btnTitleRight = reset;
            marked = CommonData::isAutoComplete() ? 1 : 0;
            sheet_choice_ = [this](int n) { store(T::use_auto_complete, std::to_string(n)); };
            break;
        }
        case 6:
            // The rows are listed and stored through the same mapping. Row 4 shows the text of
            // value 2 and stores "2", and a stored 2 marks row 4 again.
            for (int r = 0; r < 6; ++r) sheet->arrayNames.push_back(xml(kTimeKeys[static_cast<size_t>(inputTypeInt(r))]));
            marked = sheetRowOfInputType(d.inputTimeType);
            sheet_choice_ = [this](int n) { store(T::time_display_order, std::to_string(inputTypeInt(n))); };
            break;
        case 7:
            sheet->arrayNames = {UserSettings::transSubTabTextDaily(), UserSettings::transSubTabTextCanlendarSetting()};
            marked = d.startScreenTabType == 1 ? 1 : 0;
            sheet_choice_ = [this](int n) {
                store(T::main_tab_first_view, std::to_string(n));
                // The navigation buttons are refreshed 0.4 seconds after the choice. The delayed
                // call captures nothing, so it runs even if this screen has gone by then.
                fnd::RunLoop::main().after(kNaviReloadDelay, [] {
                    ShellServices::current().inputOutputNaviButton();
                });
            };
            break;
        case 8:
            sheet->arrayNames = {xml("view_pager_date"), xml("view_pager_tab")};
            // The order is the reverse of the stored flag: the date choice is row 0 and stores
            // "1", the tab choice is row 1 and stores "0".
            marked = d.scrollMoveType != 0 ? 0 : 1;
            sheet_choice_ = [this](int n) {
                store(T::main_tab_scroll_type, n == 0 ? "1" : "0");
                fnd::RunLoop::main().after(kNaviReloadDelay, [] {
                    ShellServices::current().inputOutputNaviButton();
                });
            };
            break;
        case 9:
            sheet->arrayNames = onOffRows;
            sheet->imageName = Config::IsKorean()     ? "showMemo.png"
                               : Config::IsJapanese() ? "showMemo_jp.png"
                                                      : "showMemo_eng.png";
            marked = d.appIsShowMemo ? 1 : 0;
            sheet_choice_ = [this](int n) { store(T::show_tx_memo_on_day_list, std::to_string(n)); };
            break;
        case 10:
            sheet->arrayNames = {xml("input_form_order_amount"), xml("input_form_order_asset")};
            // These values count from 1, so row 0 stores "1" and row 1 stores "2"; anything other
            // than 2 marks the first row.
            marked = CommonData::inputOrder() == 2 ? 1 : 0;
            sheet_choice_ = [this](int n) { store(T::input_form_order, n == 0 ? "1" : "2"); };
            break;
        case 11:
            sheet->arrayNames = onOffRows;
            sheet->textTitle = xml("memo_btn_desc_title");
            sheet->firstHelpText = xml("memo_btn_desc_switch_btn");
            sheet->imageName = Config::IsKorean()     ? "memo_kr.png"
                               : Config::IsJapanese() ? "memo_jp.png"
                                                      : "memo_eng.png";
            marked = d.appShowTxMemoButton == 1 ? 1 : 0;
            sheet_choice_ = [this](int n) { store(T::memo_btn_on_daily, std::to_string(n)); };
            break;
        default: return;
    }
    // Copied after the switch, once the names are complete, so that keys and names have the same
    // length.
    sheet->arrayKey = sheet->arrayNames;
    // A negative mark, as sheetRowOfInputType gives for an unknown value, opens the sheet with no
    // row selected.
    if (marked >= 0) sheet->settingSelectedIndex(marked);
    else sheet->isNotSelectIndex = true;
    sheet->setCloseAction([self] {
        if (auto s = self()) s->didClosedActionSheet();
    });
    // The ad stays hidden while the sheet is up; didClosedActionSheet brings it back, so the close
    // action above must be set for every sheet.
    if (adView) adView->setHidden(true);
    sheet_ = sheet;
    presentViewController(sheet, false);
}

// The value is written before the sync is asked for, so that the sync finds it. The list is
// reloaded last to show the new detail text.
void SettingDayViewCon::store(int type, const std::string& value) {
    etcRepository->updateEtcUserSettingByType(type, value);
    SyncService::current().cloudSync(this);
    didSelectedActionSheet();
    if (table_) table_->reloadData();
}

// Puts the current time in milliseconds into the ZData of the autocomplete row and leaves its
// on/off value alone. Without such a row nothing is written, and the toast appears in either case.
void SettingDayViewCon::resetAutoComplete() {
    if (auto row = etcRepository->getEtcUserSettingByType(T::use_auto_complete)) {
        row->setZData(std::to_string(fnd::Clock::current().wallMillis()));
        etcRepository->updateEtc(row, false);
    }
    CommonView::ShowToastView(xml("popup_message11"));
}

void SettingDayViewCon::didSelectedActionSheet() {
    // tappedRow_ is -1 until the first tap, and there is nothing to deselect then. The table has a
    // single section, hence the 0.
    if (table_ && tappedRow_ >= 0) table_->deselectRowAtIndexPath({0, tappedRow_}, false);
}

void SettingDayViewCon::didClosedActionSheet() {
    if (adView) adView->setHidden(false);
    sheet_.reset();
    didSelectedActionSheet();
}
