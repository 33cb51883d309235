/*
 * Shows the paste setting and, while it is on, the saved-macro summary and the message-text
 * setting. The rows are rebuilt from the stored state on each appearance and after each save, and
 * the table callbacks read only that list. A tap on a switchable row opens an Off/On sheet, whose
 * choice goes to one of two save methods. These store the value first, then rebuild the rows and
 * call the cloud sync hook if one is set. Closing the sheet brings the ad back and clears the
 * row's highlight.
 */
#include "messages/screens/SmsSettingViewCon.h"

#include "app/base/AppServices.h"
#include "controls/HActionSheet.h"
#include "controls/HelpTextImageView.h"
#include "controls/TextAndDetailCell.h"
#include "controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/WidgetPublisher.h"
#include "foundation/ui/AppTheme.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"

namespace {

constexpr const char* kTag = "SmsSettingViewCon";
constexpr const char* kCellId = "Cell";
// Saved message texts waiting for input, shared with the extensions.
constexpr std::string_view kTextClipMulti = "textClipMulti";
constexpr std::string_view kMacroLastUpdateDate = "MacroLastUpdateDate";

std::string xml(const char* key) {
    return NSStringLocalized::localizedXml(key);
}
std::string bundle(const char* key) {
    return NSStringEasy::localized(key);
}
std::string onOff(bool on) {
    return bundle(on ? "On" : "Off");
}
// Reads the shared in-memory setting, not the stored row, so a save has to update that copy before
// the rows are rebuilt. A value other than "1" counts as off.
bool pasteOn() {
    return mb::DelegateSettings::shared().smsPasteBtnShow == "1";
}
// The stored message-text setting; the shared cache holds it too, but the
// row is what this screen writes.
bool showSmsOriginalOn() {
    // A missing row counts as off.
    auto row = EtcRepository().getEtcUserSettingByType(mb::EtcDataType::show_sms_original);
    return row && row->Data() == "1";
}

}  // namespace

std::shared_ptr<SmsSettingViewCon> SmsSettingViewCon::initWidthIsMainLoad(bool isMainLoad) {
    return std::make_shared<SmsSettingViewCon>(isMainLoad);
}

SmsSettingViewCon::SmsSettingViewCon(bool isMainLoad) : isMainLoad_(isMainLoad) {
    etcRepository = std::make_shared<EtcRepository>();
    isShowAd = true;
}

void SmsSettingViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(bundle("Copy-Paste Settings"));
    view()->setBackgroundColor(AppTheme::background());
    auto self = std::static_pointer_cast<SmsSettingViewCon>(shared_from_this());
    // The table takes this screen as an argument, so it is built here and not in the constructor,
    // where shared_from_this() cannot be used yet.
    table_ = ViewGlobal().viewTableViewGroup(self);
    table_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Value1, id);
    });
    view()->addSubview(table_);
}

void SmsSettingViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    showTabbar();
    // Rebuilt on each appearance, so values changed while another screen was in front show up on
    // return.
    reloadViewController();
}

void SmsSettingViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
}

// Gives the last update date with the macro count in brackets. When no date is stored, or the
// stored value is not a date, the fixed date below is shown instead.
std::string SmsSettingViewCon::macroRowValue() {
    const auto count = static_cast<long>(MessageMacroRepository().listOfUpdate(true).size());
    const fnd::DefaultsValue stored = fnd::UserDefaults::standardUserDefaults().objectForKey(kMacroLastUpdateDate);
    const fnd::Date updated = stored.asDate().value_or(DateHelper::makeDateByInt(2012, 5, 30));
    return fnd::format("%@ (%ld)", DateHelper::localStringWithFormat(updated, "y. M. d."), count);
}

// With pasting off there is one section with one row. With it on, the first section has two rows
// and a second section holds the message-text row. The keys given here are what the tap handler
// compares.
void SmsSettingViewCon::reloadViewController() {
    sections_.clear();
    sections_.push_back({{"copyPaste", xml("copyAndPasteStr"), onOff(pasteOn())}});
    if (pasteOn()) {
        sections_[0].push_back({"copyPasteUpdate", xml("config7_button_text2"), macroRowValue()});
        sections_.push_back({{"copyContentCommentBox", xml("config2_list6_lable2"), onOff(showSmsOriginalOn())}});
    }
    if (table_) table_->reloadData();
}

int SmsSettingViewCon::numberOfRowsInSection(ui::TableView&, int section) {
    // An unknown section has no rows. The check for negatives comes first because the cast to
    // size_t would turn -1 into a huge index.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> SmsSettingViewCon::cellForRowAtIndexPath(ui::TableView& table,
                                                                           ui::IndexPath path) {
    // The cast relies on viewDidLoad registering a TextAndDetailCell factory under this id.
    auto cell = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell(kCellId, path));
    const auto& rows = sections_.at(static_cast<size_t>(path.section));
    const Row& row = rows.at(static_cast<size_t>(path.row));
    cell->textLabel()->setText(row.text);
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->detailTextLabel()->setText(row.detailTextLabel);
    cell->detailTextLabel()->setFont(AppTheme::fontR(14));
    cell->detailTextLabel()->setTextColor(AppTheme::active());
    cell->lineTop()->setHidden(true);
    // Only the last row of a section draws its bottom line. The flag is set both ways because a
    // reused cell may come from another position.
    cell->lineBottom()->setHidden(path.row != static_cast<int>(rows.size()) - 1);
    return cell;
}

std::shared_ptr<ui::View> SmsSettingViewCon::viewForHeaderInSection(ui::TableView& table, int) {
    auto band = std::make_shared<ui::View>(ui::Rect{0, 0, table.bounds().width(), kHeaderHeight});
    band->setBackgroundColor(AppTheme::background());
    // Half a point high and placed at the band's lower edge, so it closes the header just above
    // the first row.
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, table.bounds().width(), 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    band->addSubview(line);
    return band;
}

void SmsSettingViewCon::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Kept so that the highlight can be cleared when the sheet closes, long after this call has
    // returned.
    tapped_ = path;
    const std::string key = sections_.at(static_cast<size_t>(path.section)).at(static_cast<size_t>(path.row)).key;
    // The sheet holds the callbacks and this screen holds the sheet, so a strong pointer here
    // would form a cycle.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    if (key == "copyPaste") {
        openOnOffSheet(xml("copyAndPasteStr"), pasteOn(), [weak](bool on) {
            if (auto s = std::static_pointer_cast<SmsSettingViewCon>(weak.lock())) s->saveBtnSelected(on);
        });
        return;
    }
    if (key == "copyContentCommentBox") {
        openOnOffSheet(xml("config2_list6_lable2"), showSmsOriginalOn(), [weak](bool on) {
            if (auto s = std::static_pointer_cast<SmsSettingViewCon>(weak.lock())) s->saveBtnSelected2(on);
        });
        return;
    }
    // Reached by the macro row, which opens nothing, so its highlight is cleared at once.
    table.deselectRowAtIndexPath(path, true);
}

// Opens the sheet with the current value selected and passes the choice to store. The title also
// decides which help is shown, so it must be the same localized text as the row's.
void SmsSettingViewCon::openOnOffSheet(const std::string& title, bool current, std::function<void(bool)> store) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<SmsSettingViewCon>(weak.lock()); };
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [self, store](int chosen) {
        // If the screen is gone by now, the choice is dropped and nothing is stored. Otherwise
        // storing comes before the closing step, so the table is reloaded first and the highlight
        // cleared afterwards.
        if (auto s = self()) {
            s->sheet_.reset();
            store(chosen == 1);
            s->didClosedActionSheet();
        }
    });
    sheet->textTitle = title;
    // The order fixes the meaning of the index: 0 is off and 1 is on, both for the choice read
    // above and for the selection set below.
    sheet->arrayNames = {bundle("Off"), bundle("On")};
    sheet->arrayKey = sheet->arrayNames;
    const bool korean = Config::IsKorean();
    if (title == xml("copyAndPasteStr")) {
        std::vector<HelpTextImageView::Item> items;
        items.emplace_back(fnd::format("1. %@", bundle("Copy")));
        // A picture that cannot be loaded is left out, and its numbered text line stays.
        if (auto image = ui::Image::named(korean ? "smsCopy.png" : "smsCopy_eng.png")) items.emplace_back(image);
        items.emplace_back(fnd::format("2. %@", bundle("Paste")));
        if (auto image = ui::Image::named(korean ? "smsPaste.png" : "smsPaste_eng.png")) items.emplace_back(image);
        auto help = std::make_shared<HelpTextImageView>();
        help->setArrayTextAndImage(std::move(items));
        help->show();
        sheet->helpView = help;
        sheet->firstHelpText = bundle("smsPasteLanguage");
        sheet->lastHelpText = bundle("copyPasteLanguage");
    } else {
        sheet->imageName = korean ? "smsMemo.png" : "smsMemo_eng.png";
        sheet->firstHelpText = xml("config2_list6_description2");
    }
    sheet->settingSelectedIndex(current ? 1 : 0);
    // Closing without a choice runs the same clean-up but stores nothing.
    sheet->setCloseAction([self] {
        if (auto s = self()) s->didClosedActionSheet();
    });
    // Hidden before the sheet is presented; didClosedActionSheet() shows it again on either way
    // out.
    if (adView) adView->setHidden(true);
    sheet_ = sheet;
    presentViewController(sheet, false);
}

void SmsSettingViewCon::didClosedActionSheet() {
    if (adView) adView->setHidden(false);
    sheet_.reset();
    // The path still fits after a reload: the paste row is always the first of section 0, and
    // saving the message-text setting does not remove its own section.
    if (table_ && tapped_) table_->deselectRowAtIndexPath(*tapped_, false);
}

// Writes the value to the stored row, the shared settings and the app group, where the extensions
// find it. A failed group write is only logged; the other two keep the new value.
void SmsSettingViewCon::saveBtnSelected(bool on) {
    const std::string value = on ? "1" : "0";
    etcRepository->updateEtcUserSettingByType(mb::EtcDataType::sms_use_copy_paste, value);
    // Must come before the reload, which reads this copy to decide whether the dependent rows
    // appear.
    mb::DelegateSettings::shared().smsPasteBtnShow = value;
    if (auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName())) {
        bool written = group->setObject(value, WidgetKeys::kButton);
        // Texts parked for input are only read while reading is on.
        if (!on) written = group->removeObjectForKey(kTextClipMulti) && written;
        // After a failed write or removal, synchronize() is not called, as the first test already
        // decides.
        if (!written || !group->synchronize()) fnd::Log::error(kTag, "cannot write the app group's paste setting");
    }
    reloadViewController();
    if (auto& sync = AppServices::shared().cloudSync) sync(this);
}

// The stored row has to be written before the reload, which reads it back for the On/Off text. The
// shared settings get the same value for code that reads the setting there.
void SmsSettingViewCon::saveBtnSelected2(bool on) {
    EtcRepository().updateEtcUserSettingByType(mb::EtcDataType::show_sms_original, on ? "1" : "0");
    mb::DelegateSettings::shared().isShowSmsOrg = on ? "1" : "0";
    reloadViewController();
    if (auto& sync = AppServices::shared().cloudSync) sync(this);
}
