/*
 * Shows the copy and paste settings and updates the message macros from a downloaded feed.
 * reloadViewController turns the stored settings into sections_, the table callbacks index into
 * it, and a tap is routed by the row's key. On and off choices go through openOnOffSheet to a save
 * method that writes, rebuilds the rows and starts a sync. An update runs from loadData through
 * handleReply and a worker's parse to handleLoadedApps, with failures ending in failMacroUpdate
 * unless the rows could not be saved. isMainLoad_ keeps the start-up run quiet.
 */
#include "messagescreens/SmsSettingViewCon.h"

#include <cstdlib>

#include "foundation/LocalizedText.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HelpTextImageView.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/WidgetPublisher.h"
#include "online/URLSessionEasy.h"
#include "screenkit/controls/CommonView.h"
#include "platform/foundation/WorkerPool.h"
#include "screenkit/theme/AppTheme.h"
#include "messages/MessageMacroRepository.h"
#include "screenkit/controls/ShortcutSmsHelp.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/PopUpUrlUtil.h"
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
// Both are written to the standard defaults after a successful update: the moment it happened and
// the app version that did it.
constexpr std::string_view kMacroLastUpdateDate = "MacroLastUpdateDate";
constexpr std::string_view kLastUpdateMacroVersion = "LastUpdateMacroVersion";

using LocalizedText::xml;
std::string bundle(const char* key) {
    return NSStringEasy::localized(key);
}
std::string onOff(bool on) {
    return bundle(on ? "On" : "Off");
}
// Reads the shared cache and not the stored row, so a save has to refresh the cache before the
// rows are rebuilt. A value other than "1" counts as off.
bool pasteOn() {
    return mb::DelegateSettings::shared().smsPasteBtnShow == "1";
}
// The stored message-text setting; the shared cache holds it too, but the
// row is what this screen writes.
bool showSmsOriginalOn() {
    auto row = EtcRepository().getEtcUserSettingByType(mb::EtcDataType::show_sms_original);
    // A setting that has no row yet reads as off.
    return row && row->Data() == "1";
}

}  // namespace

// Pass true for the update made at start-up, which may run without its view on screen and reports
// failures just to the log.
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
    table_ = ViewGlobal().viewTableViewGroup(self);
    table_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Value1, id);
    });
    view()->addSubview(table_);
}

void SmsSettingViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    // The mail screen is pushed with the tab bar hidden, so the bar is brought back when this
    // screen returns.
    showTabbar();
    // Rebuilding on each appearance picks up settings and counts that changed while another screen
    // was in front.
    reloadViewController();
}

void SmsSettingViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
}

std::string SmsSettingViewCon::macroRowValue() {
    const auto count = static_cast<long>(MessageMacroRepository().listOfUpdate(true).size());
    const fnd::DefaultsValue stored = fnd::UserDefaults::standardUserDefaults().objectForKey(kMacroLastUpdateDate);
    // Until an update has been stored, or if the stored value is not a date, a fixed day stands
    // in. With 42 macros the row then reads "2012. 5. 30. (42)".
    const fnd::Date updated = stored.asDate().value_or(DateHelper::makeDateByInt(2012, 5, 30));
    return fnd::format("%@ (%ld)", DateHelper::localStringWithFormat(updated, "y. M. d."), count);
}

void SmsSettingViewCon::reloadViewController() {
    sections_.clear();
    sections_.push_back({{"copyPaste", xml("copyAndPasteStr"), onOff(pasteOn())}});
    // The first row is present in either state so that the feature can be turned on again. While
    // it is on there are two sections of three rows; while it is off there is one section with one
    // row.
    if (pasteOn()) {
        sections_[0].push_back({"copyPasteUpdate", xml("config7_button_text2"), macroRowValue()});
        sections_[0].push_back({"copyPasteProblem", xml("config7_button_text1"), ""});
        sections_.push_back({{"linkKeywordAccount", bundle("Link Keyword to Account"), ""},
                             {"filterSetting", xml("config2_list6"), ""},
                             {"copyContentCommentBox", xml("config2_list6_lable2"), onOff(showSmsOriginalOn())}});
    }
    // A start-up run may get here before viewDidLoad, when there is no table to draw the rows in.
    if (!table_) return;
    // The footer is removed first, so the tip disappears as soon as its conditions no longer hold.
    table_->setTableFooterView(nullptr);
    if (Config::IsKorean() && UserSettings::ShowShortcutTip() != 0) {
        // The table owns the tip and the tip keeps this callback, so a strong pointer here would
        // keep the controller alive.
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        table_->setTableFooterView(std::make_shared<ShortcutSmsHelp>(
            ui::Rect{0, 0, view()->bounds().width(), kShortcutTipHeight}, [weak](int link) {
                auto s = weak.lock();
                if (!s || !Config::IsKorean()) return;
                if (link == 1) PopUpUrlUtil::popUpHelpShortcut(*s);
                else PopUpUrlUtil::popUpHelpSmsPasteKor(*s);
            }));
    }
    table_->reloadData();
}

int SmsSettingViewCon::numberOfRowsInSection(ui::TableView&, int section) {
    // A section outside the current list has no rows, which keeps the lookup below within range.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> SmsSettingViewCon::cellForRowAtIndexPath(ui::TableView& table,
                                                                           ui::IndexPath path) {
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
    // The bottom line is drawn under the last row of a section. The line along its top comes from
    // the header view, so the cell's own top line stays hidden.
    cell->lineBottom()->setHidden(path.row != static_cast<int>(rows.size()) - 1);
    return cell;
}

std::shared_ptr<ui::View> SmsSettingViewCon::viewForHeaderInSection(ui::TableView& table, int) {
    auto band = std::make_shared<ui::View>(ui::Rect{0, 0, table.bounds().width(), kHeaderHeight});
    band->setBackgroundColor(AppTheme::background());
    // The line occupies the lowest half point of the band and so forms the upper edge of the
    // section's first row.
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, table.bounds().width(), 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    band->addSubview(line);
    return band;
}

void SmsSettingViewCon::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Rows that open a sheet stay selected while it is up, and didClosedActionSheet uses this path
    // to clear the selection. The other rows are deselected straight away.
    tapped_ = path;
    // The key is copied, so it stays valid even if sections_ is rebuilt while the tap is being
    // handled.
    const std::string key = sections_.at(static_cast<size_t>(path.section)).at(static_cast<size_t>(path.row)).key;
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    if (key == "copyPaste") {
        openOnOffSheet(xml("copyAndPasteStr"), pasteOn(), [weak](bool on) {
            if (auto s = std::static_pointer_cast<SmsSettingViewCon>(weak.lock())) s->saveBtnSelected(on);
        });
        return;
    }
    if (key == "copyPasteUpdate") {
        table.deselectRowAtIndexPath(path, true);
        // The waiting view goes up before the load starts. If a download is already running,
        // loadData returns at once and that download's reply takes the view down.
        CommonView::ShowLoadingWaiting();
        loadData();
        return;
    }
    if (key == "copyPasteProblem") {
        table.deselectRowAtIndexPath(path, true);
        auto mail = Navigator::current().makeMessageReportMail();
        if (!mail) return;
        hideTabbar();
        if (auto nav = navigationController()) nav->pushViewController(mail, true);
        return;
    }
    if (key == "linkKeywordAccount" || key == "filterSetting") {
        table.deselectRowAtIndexPath(path, true);
        // The keyword screens sit above this library; the shell makes them.
        auto list = Navigator::current().makeMessageWordList(key == "linkKeywordAccount" ? kKeywordListMode
                                                                                         : kRemovalWordListMode);
        // Nothing is opened when there is no navigation controller or the shell supplies no list.
        if (auto nav = navigationController(); nav && list) nav->pushViewController(list, true);
        return;
    }
    if (key == "copyContentCommentBox") {
        openOnOffSheet(xml("config2_list6_lable2"), showSmsOriginalOn(), [weak](bool on) {
            if (auto s = std::static_pointer_cast<SmsSettingViewCon>(weak.lock())) s->saveBtnSelected2(on);
        });
        return;
    }
    // A key without an action just loses its selection.
    table.deselectRowAtIndexPath(path, true);
}

void SmsSettingViewCon::openOnOffSheet(const std::string& title, bool current, std::function<void(bool)> store) {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<SmsSettingViewCon>(weak.lock()); };
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [self, store](int chosen) {
        if (auto s = self()) {
            // The choice is stored before the sheet's closing work, so the table has been rebuilt
            // by the time the tapped row is deselected. If the controller has been freed, nothing
            // is stored.
            s->sheet_.reset();
            store(chosen == 1);
            s->didClosedActionSheet();
        }
    });
    sheet->textTitle = title;
    // The order carries meaning: index 0 is off and index 1 is on, both in the callback's test for
    // 1 and in the preselected index below.
    sheet->arrayNames = {bundle("Off"), bundle("On")};
    sheet->arrayKey = sheet->arrayNames;
    const bool korean = Config::IsKorean();
    // The title decides which help is shown, so a caller that wants the copy and paste steps has
    // to pass this very localized text. Other titles get a single picture with one text.
    if (title == xml("copyAndPasteStr")) {
        std::vector<HelpTextImageView::Item> items;
        items.emplace_back(fnd::format("1. %@", bundle("Copy")));
        if (auto image = AppTheme::imageForLook(korean ? "smsCopy.png" : "smsCopy_eng.png")) items.emplace_back(image);
        items.emplace_back(fnd::format("2. %@", bundle("Paste")));
        if (auto image = AppTheme::imageForLook(korean ? "smsPaste.png" : "smsPaste_eng.png")) items.emplace_back(image);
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
    // Closing the sheet without a choice restores the screen but stores nothing.
    sheet->setCloseAction([self] {
        if (auto s = self()) s->didClosedActionSheet();
    });
    if (adView) adView->setHidden(true);
    sheet_ = sheet;
    presentViewController(sheet, false);
}

// Both ways of closing the sheet come through here, so the ad view hidden at opening is shown
// again in either case. Resetting sheet_ a second time after a choice has no effect.
void SmsSettingViewCon::didClosedActionSheet() {
    if (adView) adView->setHidden(false);
    sheet_.reset();
    if (table_ && tapped_) table_->deselectRowAtIndexPath(*tapped_, false);
}

// The value goes to three places: the settings row, the shared cache that pasteOn reads, and the
// app group used by the extensions. The cache has to be set before the reload, or the rows would
// still show the old state.
void SmsSettingViewCon::saveBtnSelected(bool on) {
    const std::string value = on ? "1" : "0";
    etcRepository->updateEtcUserSettingByType(mb::EtcDataType::sms_use_copy_paste, value);
    mb::DelegateSettings::shared().smsPasteBtnShow = value;
    if (auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName())) {
        bool written = group->setObject(value, WidgetKeys::kButton);
        // Texts parked for input are only read while reading is on.
        if (!on) written = group->removeObjectForKey(kTextClipMulti) && written;
        if (!written || !group->synchronize()) fnd::Log::error(kTag, "cannot write the app group's paste setting");
    }
    reloadViewController();
    // The sync is started last, after the local copies have been written.
    SyncService::current().cloudSync(this);
}

void SmsSettingViewCon::saveBtnSelected2(bool on) {
    // The row is written before the reload because showSmsOriginalOn reads the row and not the
    // cache.
    EtcRepository().updateEtcUserSettingByType(mb::EtcDataType::show_sms_original, on ? "1" : "0");
    mb::DelegateSettings::shared().isShowSmsOrg = on ? "1" : "0";
    reloadViewController();
    SyncService::current().cloudSync(this);
}

std::string SmsSettingViewCon::macroFeedAddress() {
    // An address in the defaults takes precedence over the environment variable. With neither set
    // the result is empty, which loadData treats as a failure to connect.
    const std::string set =
        fnd::UserDefaults::standardUserDefaults().stringForKey(kMacroFeedAddress).value_or("");
    if (!set.empty()) return set;
    const char* environment = std::getenv(kMacroFeedEnvironment);
    // getenv returns null for a variable that is not set, and a string must not be built from
    // null.
    return environment ? environment : "";
}

void SmsSettingViewCon::loadData() {
    // One download at a time: a second call returns without a message and leaves the running one
    // to finish.
    if (isLoading) return;
    const std::string address = macroFeedAddress();
    if (address.empty()) {
        fnd::Log::warning(kTag, "no macro feed address is set");
        CommonView::HideLoadingWaiting();
        failMacroUpdate(bundle("You cann't connect to sever. Please try again later."));
        return;
    }
    net::URLRequest request(address);
    request.timeoutSeconds = kFeedTimeoutSeconds;
    request.maxResponseBytes = kMaxFeedBytes;
    request.setValue("no-cache", "Cache-Control");
    // Set only once a request is really going out, so the early return for a missing address does
    // not block later attempts.
    isLoading = true;
    // The download holds the screen, so a headless one lives until it is through.
    auto self = std::static_pointer_cast<SmsSettingViewCon>(shared_from_this());
    URLSessionEasy::dataWithRequest(
        request, [self](std::optional<net::Data> data, std::optional<net::HTTPURLResponse> response,
                        std::optional<net::Error> error) {
            // The reply is reduced to plain optional values, which lets handleReply judge it
            // without knowing the network types.
            std::optional<int> status;
            std::string answeredBy;
            if (response) {
                status = response->statusCode;
                answeredBy = response->url;
            }
            std::optional<std::string> failure;
            // An error without a description is reported by its domain. failure is filled for
            // every error, so handleReply recognises one even if both texts are empty.
            if (error) failure = error->description.empty() ? error->domain : error->description;
            self->handleReply(data, status, answeredBy, failure);
        });
}

void SmsSettingViewCon::handleReply(const std::optional<std::string>& data, const std::optional<int>& status,
                                    const std::string& answeredBy, const std::optional<std::string>& error) {
    // Both are undone before the reply is examined, so a refused answer also removes the waiting
    // view and permits another try.
    isLoading = false;
    CommonView::HideLoadingWaiting();
    // A transport error is handled first and its own text is shown, while the refusals below use
    // one general message.
    if (error) {
        failMacroUpdate(*error);
        return;
    }
    const std::string address = macroFeedAddress();
    // A feed asked for over https is taken only from an https answer.
    const bool downgraded = address.rfind("https://", 0) == 0 && answeredBy.rfind("https://", 0) != 0;
    // Statuses 200 to 299 are accepted, and a missing status or body is refused. The https
    // condition applies when the feed's own address is https: a redirect that ends on plain http
    // is refused even with status 200.
    if (!status || *status < 200 || *status > 299 || !data || downgraded) {
        fnd::Log::warning(kTag, "macro feed answer refused (status " + std::to_string(status.value_or(0)) +
                                    (downgraded ? ", not https" : "") + ")");
        failMacroUpdate(bundle("You cann't connect to sever. Please try again later."));
        return;
    }
    auto self = std::static_pointer_cast<SmsSettingViewCon>(shared_from_this());
    // The worker parses its own copy of the body, since the reply's data is held here only by
    // reference. The result callback holds the controller strongly, so a run without a screen
    // survives until the parse is done.
    auto body = std::make_shared<std::string>(*data);
    fnd::WorkerPool::global().dispatch([body] { return UpdateParseOperation::parse(*body); },
                                       [self](UpdateParseOperation::Result result) { self->handleLoadedApps(result); });
}

void SmsSettingViewCon::handleLoadedApps(const UpdateParseOperation::Result& result) {
    // A document cut short or not a macro list leaves the stored list as it was.
    if (result.error || result.rows.empty()) {
        fnd::Log::warning(kTag, "macro feed not taken: " + result.error.value_or("no rows"));
        failMacroUpdate(bundle("You cann't connect to sever. Please try again later."));
        return;
    }
    // Malformed rows do not stop an update: with 40 good rows and 2 bad ones, the 40 go on to be
    // saved and the 2 are just logged.
    if (result.skipped > 0) fnd::Log::warning(kTag, std::to_string(result.skipped) + " malformed macro rows skipped");
    if (!MessageMacroRepository().updateByMacroDataList(result.rows)) {
        fnd::Log::error(kTag, "macro feed rows could not be saved");
        // When saving fails the date is left alone, so the row does not claim a new update. A
        // start-up run shows no toast.
        if (!isMainLoad_) CommonView::ShowToastView(xml("inout_save_fail"));
        reloadViewController();
        return;
    }
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    // The date and version are stored only after the rows are saved. The version is written only
    // if the date was, and a failure here is logged without undoing the update.
    const bool marked = defaults.setObject(fnd::Date::now(), kMacroLastUpdateDate) &&
                        defaults.setObject(Config::appShortVersion(), kLastUpdateMacroVersion);
    if (!marked) fnd::Log::error(kTag, "cannot store the macro update date");
    SyncService::current().cloudSync(this);
    // The screen is dismissed only when it was presented; one pushed on a navigation stack without
    // a presenter stays and shows the new date and count after the reload.
    if (presentingViewController()) dismissViewControllerAnimated(false);
    reloadViewController();
}

void SmsSettingViewCon::failMacroUpdate(const std::string& message) {
    if (isMainLoad_) return;  // a start-up update fails silently and is tried again next launch
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The alert's button rebuilds the rows from what is stored. Its callback holds the screen
    // weakly, so an answer given after the screen is gone does nothing.
    CommonView::ShowNewAlert(shared_from_this(), message, "", xml("ok_text"), [weak](int) {
        if (auto s = std::static_pointer_cast<SmsSettingViewCon>(weak.lock())) s->reloadViewController();
    });
}
