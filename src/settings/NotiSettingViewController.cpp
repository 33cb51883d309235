/*
 * Runs a settings table that has two rows while the reminder is off and four while it is on. There
 * is no save step: the switch, the time wheel and the weekday buttons write strings to the user
 * defaults at once, and the page is painted again from those. The row views are made once in
 * viewDidLoad and cellForRowAtIndexPath moves them into whichever cell shows their row.
 * onOffNotification_ and isNotificationGranted_ steer the rows, so a change to either must be
 * followed by a table reload.
 */
#include "settings/NotiSettingViewController.h"

#include <algorithm>
#include <cmath>

#include "foundation/LocalizedText.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Calendar.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "settings/FixDataViewController.h"

namespace {

constexpr uint32_t kGlyphBell = 0xF0F3;
constexpr double kPickerHeight = 150;
// Weekday tags run from 0 for Sunday to 6 for Saturday.
constexpr int kSaturday = 6;

using LocalizedText::xml;

// Accepts a value kept as text or as an integer, so 1 and "1" read the same. A missing value or
// one of another type gives an empty string, which the callers take as not set.
std::string stringDefault(const std::string& key) {
    const fnd::DefaultsValue v = Util::getUserDefaultStandard(key);
    if (const std::string* s = v.asString()) return *s;
    if (auto i = v.asInteger()) return std::to_string(*i);
    return {};
}

// arrayBtnReload reads this key and btnSelect flips it, so both must build it here to meet on the
// same entry.
std::string repeatKey(int weekday) {
    return "NotificationRepeat_" + DateHelper::stringEnFromWeekday(weekday);
}

// "H:mm" or "H:m" into hour and minute.
std::pair<int, int> hourAndMinute(const std::string& text) {
    // Text without a colon gives 21:00. Minutes need no leading zero: "9:5" gives 9 and 5, the
    // form pickerTimeChange stores for five past nine. The range is not checked here.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return {21, 0};
    return {std::atoi(text.substr(0, colon).c_str()), std::atoi(text.substr(colon + 1).c_str())};
}

}  // namespace

std::shared_ptr<NotiSettingViewController> NotiSettingViewController::init() {
    return std::make_shared<NotiSettingViewController>();
}

// The default is only returned, not stored; switchChanged is what writes it.
std::string NotiSettingViewController::notificationTime() const {
    const std::string stored = stringDefault("NotificationTime");
    return stored.empty() ? kDefaultTime : stored;
}

void NotiSettingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    satCount_ = 0;
    isShowAd = false;
    setTitle(xml("notification_daily_check_title"));
    auto self = std::static_pointer_cast<NotiSettingViewController>(shared_from_this());
    // The controls belong to the page, so their closures hold it weakly and do not keep it alive.
    std::weak_ptr<NotiSettingViewController> weak = self;
    table_ = ViewGlobal().viewTableViewPlain(self);
    table_->registerCellFactory("Cell", [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Value1, id);
    });
    view()->addSubview(table_);

    // From here on the row views are created without being added to the page. They have no parent
    // until cellForRowAtIndexPath puts them into a cell.
    pickerTime_ = std::make_shared<ui::DatePicker>();
    pickerTime_->setDatePickerMode(ui::DatePickerMode::Time);
    pickerTime_->setPreferredDatePickerStyle(ui::DatePickerStyle::Wheels);
    pickerTime_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->pickerTimeChange();
        },
        ui::ControlEvents::ValueChanged);

    viewBtnDays_ = std::make_shared<ui::View>();
    lblTitle2_ = std::make_shared<ui::Label>();
    lblTitle2_->setText(xml("notification_daily_alarm_repeat"));
    viewBtnDays_->addSubview(lblTitle2_);
    lblHelper_ = std::make_shared<ui::Label>();
    lblHelper_->setNumberOfLines(2);
    viewBtnDays_->addSubview(lblHelper_);
    // The tag is the weekday and also the index in arrayBtn_, which layoutDays turns into the
    // position from left to right.
    for (int tag = 0; tag < 7; ++tag) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        button->setTag(tag);
        button->setTitle(DateHelper::stringFromWeekday(tag, true));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumScaleFactor(0.3);
        button->titleLabel()->setFont(AppTheme::fontR(15));
        button->layer().cornerRadius = 5;
        button->addAction(
            [weak, tag](ui::Control&) {
                if (auto s = weak.lock()) s->btnSelect(tag);
            },
            ui::ControlEvents::TouchUpInside);
        arrayBtn_.push_back(button);
        viewBtnDays_->addSubview(button);
    }

    lblBell_ = std::make_shared<ui::Label>();
    lblBell_->setText(NSStringAwesome::awesomeIcon(kGlyphBell));
    lblBell_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 24));
    lblBell_->setTextAlignment(ui::TextAlignment::Center);
    lblBell_->layer().cornerRadius = 27;
    lblBell_->layer().borderWidth = 0.5;
    lblTitle0_ = std::make_shared<ui::Label>();
    lblTitle0_->setText(xml("notification_daily_check_help"));
    lblTitle0_->setNumberOfLines(0);
    lblTitle0_->setAdjustsFontSizeToFitWidth(true);
    lblTitle0_->setMinimumScaleFactor(0.7);
    lblTitle1_ = std::make_shared<ui::Label>();
    lblTitle1_->setText(xml("notification_daily_alarm"));
    mySwitch_ = std::make_shared<ui::Switch>();
    mySwitch_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->switchChanged();
        },
        ui::ControlEvents::ValueChanged);
}

void NotiSettingViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    baseRegistNotification();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The rows depend on the answer, so the reload sits inside the callback. Until it runs, the
    // page shows the flags it had before.
    un::UserNotificationCenter::currentNotificationCenter().requestAuthorization([weak](bool granted) {
        auto s = std::static_pointer_cast<NotiSettingViewController>(weak.lock());
        if (!s) return;
        s->isNotificationGranted_ = granted;
        // A refusal shows the reminder as off but leaves the stored choice alone, so it counts
        // again once permission is given.
        if (!granted) {
            s->onOffNotification_ = false;
        } else {
            const std::string use = stringDefault("NotificationUseType");
            // Empty text, 0 or text that is no number means off and 1 means on; another number
            // leaves the flag as it was.
            if (use.empty() || std::atoi(use.c_str()) == 0) s->onOffNotification_ = false;
            else if (std::atoi(use.c_str()) == 1) s->onOffNotification_ = true;
        }
        s->table_->reloadData();
        s->view()->setNeedsLayout();
    });
    arrayBtnReload();
    ShellServices::current().fireLocalNotification();
}

void NotiSettingViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    table_->reloadData();
}

void NotiSettingViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The handlers on this page only write defaults, so this call is what lets the shell act on
    // the changes made during the visit.
    ShellServices::current().fireLocalNotification();
}

void NotiSettingViewController::baseDidEnterBackground() {
    // Closing the page here means the permission is asked for afresh when it is next opened.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

// Rebuilds the look of the buttons and the summary text from the defaults, so it must run after a
// weekday changes. Only the exact text "YES" counts as selected; a weekday never stored is
// unselected. With tags 1 and 3 selected the summary is their two titles in that order, joined by
// a comma and a blank.
void NotiSettingViewController::arrayBtnReload() {
    strSelectedBtnNames_.clear();
    for (const auto& button : arrayBtn_) {
        const int tag = button->tag();
        if (stringDefault(repeatKey(tag)) == "YES") {
            button->setBackgroundColor(AppTheme::backgroundSelected());
            button->setTitleColor(AppTheme::active());
            button->layer().borderWidth = 0.5;
            button->layer().borderColor = AppTheme::active();
            if (!strSelectedBtnNames_.empty()) strSelectedBtnNames_ += ", ";
            strSelectedBtnNames_ += button->currentTitle().value_or("");
        } else {
            button->setBackgroundColor(ui::Color::clear());
            button->layer().borderWidth = 0;
            button->setTitleColor(tag == 0           ? AppTheme::red()
                                  : tag == kSaturday ? AppTheme::blue()
                                                     : AppTheme::textStrong());
        }
    }
    lblHelper_->setText(strSelectedBtnNames_);
    // The weekday row exists only while the reminder is on, so otherwise there is nothing to
    // reload.
    if (onOffNotification_) table_->reloadData();
    view()->setNeedsLayout();
}

// Stores "1" or "0", the values viewWillAppear reads back. The flag has to change before the
// reload at the end, since the row count comes from it: 2 rows become 4 or the other way round.
void NotiSettingViewController::switchChanged() {
    if (mySwitch_->isOn()) {
        Util::setUserDefaultStandard("NotificationUseType", "1");
        onOffNotification_ = true;
        // A time is stored on first use, so one exists even if the wheel is never turned. An
        // earlier choice is kept.
        if (stringDefault("NotificationTime").empty()) Util::setUserDefaultStandard("NotificationTime", kDefaultTime);
        viewBtnDays_->setHidden(false);
        pickerTime_->setHidden(false);
    } else {
        Util::setUserDefaultStandard("NotificationUseType", "0");
        onOffNotification_ = false;
        pickerTime_->removeFromSuperview();
        pickerTime_->setHidden(true);
        viewBtnDays_->setHidden(true);
    }
    table_->reloadData();
}

// Stores hour and minute without padding, so 9:05 becomes "9:5"; hourAndMinute reads that form
// back.
void NotiSettingViewController::pickerTimeChange() {
    const fnd::Date d = pickerTime_->date();
    const int hour = DateHelper::hour(d);
    const int minute = DateHelper::minute(d);
    Util::setUserDefaultStandard("NotificationTime", std::to_string(hour) + ":" + std::to_string(minute));
}

void NotiSettingViewController::btnSelect(int tag) {
    const std::string key = repeatKey(tag);
    // Anything other than "YES" turns into "YES", so the first tap on a weekday never stored
    // selects it.
    Util::setUserDefaultStandard(key, stringDefault(key) == "YES" ? "NO" : "YES");
    arrayBtnReload();
    // Selecting and deselecting both count. The tap is added before the test below, so with a
    // limit of 20 the 21st one passes.
    if (tag == kSaturday) ++satCount_;
    // Compares the wheel's time in 24-hour form, so 16:17 does not match. The count is not reset
    // here, so once it is past the limit a tap on any weekday can pass.
    if (satCount_ > kUnlockTaps && DateHelper::stringWithFormat(pickerTime_->date(), "H:mm") == kUnlockTime) {
        auto repair = std::make_shared<FixDataViewController>();
        presentViewController(repair, false);
    }
}

std::optional<double> NotiSettingViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    switch (path.row) {
        case 0: return 96;
        case 1: return 50;
        // The wheel's 150 points plus one more, 151 in all.
        case 2: return std::trunc(kPickerHeight + 1);
        default: return 300;
    }
}

std::shared_ptr<ui::TableViewCell> NotiSettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    // The cast relies on the factory registered under "Cell" in viewDidLoad, which makes this cell
    // type.
    auto cell = std::static_pointer_cast<TextAndDetailCell>(table.dequeueReusableCell("Cell", path));
    // A reused cell may still carry the arrow and grey selection of the permission row, so each
    // one starts plain.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->lineTop()->setHidden(true);
    cell->lineBottom()->setHidden(false);
    cell->textLabel()->setText("");
    cell->detailTextLabel()->setText("");
    const double W = table.bounds().width();
    const auto content = cell->contentView();
    // A reused cell gives back what it showed for another row.
    const std::shared_ptr<ui::View> rowViews[] = {lblBell_, lblTitle0_, lblTitle1_,
                                                  mySwitch_, pickerTime_, viewBtnDays_};
    // The parent is checked because a view may already have moved to another cell, and removing it
    // then would empty that row.
    for (const auto& v : rowViews)
        if (v->superview() == content) v->removeFromSuperview();
    if (path.row == 0) {
        lblBell_->setFrame({20, 20, 55, 55});
        lblBell_->setTextColor(AppTheme::active());
        lblBell_->layer().borderColor = AppTheme::active();
        lblTitle0_->setFrame({95, 20, W - 141, 56});
        lblTitle0_->setFont(AppTheme::fontR(13));
        lblTitle0_->setTextColor(AppTheme::textMedium());
        content->addSubview(lblBell_);
        content->addSubview(lblTitle0_);
    } else if (path.row == 1) {
        lblTitle1_->setFrame({25, 16, 200, 19});
        lblTitle1_->setFont(AppTheme::fontR(16));
        lblTitle1_->setTextColor(AppTheme::reversal());
        content->addSubview(lblTitle1_);
        // With permission the row holds the switch. Without it the row becomes a tappable link,
        // the one case didSelectRowAtIndexPath answers.
        if (isNotificationGranted_) {
            mySwitch_->setOn(onOffNotification_);
            mySwitch_->setOnTintColor(AppTheme::active());
            // Ends 20 points from the right edge; 25 is half the row height of 50, which centres
            // the switch.
            mySwitch_->setFrame({W - 20 - ui::Switch::kSize.width, 25 - ui::Switch::kSize.height / 2, 0, 0});
            content->addSubview(mySwitch_);
        } else {
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        }
    } else if (path.row == 2) {
        const auto [hour, minute] = hourAndMinute(notificationTime());
        const fnd::Date now = fnd::Date::now();
        // The date is today's only because a full date is needed; the wheel shows the time, and
        // pickerTimeChange reads back just hour and minute.
        pickerTime_->setDate(DateHelper::makeDate(DateHelper::year(now), DateHelper::month(now),
                                                  DateHelper::day(now), hour, minute, 0));
        pickerTime_->setBackgroundColor(AppTheme::background());
        pickerTime_->setTextColor(AppTheme::reversal());
        pickerTime_->setFrame({0, 0, W, kPickerHeight});
        pickerTime_->setHidden(false);
        content->addSubview(pickerTime_);
    } else {
        layoutDays(W);
        content->addSubview(viewBtnDays_);
        viewBtnDays_->setHidden(false);
    }
    return cell;
}

// The panel is at most 414 wide and centred, so a table of 500 leaves 43 on each side. The 90
// taken off covers two margins of 15 and six gaps of 10: at width 370 each button is 40 wide, the
// first starts at 15 and the last ends at 355.
void NotiSettingViewController::layoutDays(double width) {
    const double w = std::min(width, 414.0);
    viewBtnDays_->setFrame({(width - w) / 2, 0, w, 250});
    lblTitle2_->setFont(AppTheme::fontR(16));
    lblTitle2_->setTextColor(AppTheme::textMedium());
    // Measured after the font is set, since the width depends on it and the summary starts from
    // the caption's right edge.
    const double captionW = std::ceil(lblTitle2_->sizeThatFits({w, 17}).width);
    lblTitle2_->setFrame({25, 15, captionW, 17});
    lblHelper_->setFont(AppTheme::fontR(14));
    lblHelper_->setTextColor(AppTheme::reversal());
    const double helperX = lblTitle2_->frame().maxX() + 25;
    // A long caption could leave less than nothing for the summary, so its width stops at 0.
    lblHelper_->setFrame({helperX, 8, std::max(0.0, w - helperX - 25), 34});
    const double side = (w - 90) / 7;
    for (size_t i = 0; i < arrayBtn_.size(); ++i)
        arrayBtn_[i]->setFrame({15 + (side + 10) * static_cast<double>(i), lblTitle2_->frame().maxY() + 30, side, side});
}

void NotiSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Only the second row reacts, and only while permission is missing; otherwise its switch does
    // the work.
    if (path.row != 1 || isNotificationGranted_) return;
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    ui::IndexPath tapped = path;
    std::weak_ptr<ui::TableView> weakTable = table_;
    CommonView::ShowNewAlert(shared_from_this(), xml("notification_daily_check_alert"), xml("no_text"),
                             xml("yes_text"), [weak, weakTable, tapped](int answer) {
                                 // Answer 0 keeps the page and clears the highlight the tap left.
                                 // Any other answer opens the system settings and then closes this
                                 // page.
                                 if (answer == 0) {
                                     if (auto t = weakTable.lock()) t->deselectRowAtIndexPath(tapped, true);
                                     return;
                                 }
                                 ui::Application::sharedApplication().openURL(
                                     ui::Application::kOpenSettingsURLString);
                                 if (auto s = weak.lock())
                                     if (auto nav = s->navigationController()) nav->popViewControllerAnimated(false);
                             });
    (void)table;
}

void NotiSettingViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeightWithTabBar()});
}
