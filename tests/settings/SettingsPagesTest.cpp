/*
 * Drives the settings screens of the running program from the more tab and compares what a page
 * shows with what reaches storage. Choices on the transaction page go through an action sheet into
 * the rows that stored() reads, the month start page keeps its choice to itself until it is saved,
 * and the reminder page works on user defaults and the shared notification center. Defaults,
 * permission and theme are therefore prepared before a page is opened. Taps that start an
 * animation or present a screen are followed by a pump of the run loop, so that the checks see the
 * settled state.
 */
#include "SettingsTestKit.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HCircleCheck.h"
#include "screenkit/controls/HDayPicker.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Calendar.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "screenkit/theme/AppTheme.h"
#include "settings/FixDataViewController.h"
#include "settings/MonthStartViewCon.h"
#include "settings/NotiSettingViewController.h"
#include "settings/SettingDayViewCon.h"
#include "storage/InOutCome.h"
#include "storage/RecordKind.h"
#include "storage/StoreStack.h"

namespace settingstest {
namespace {

namespace T = mb::EtcDataType;

// The open helpers walk from the more tab to a page and return the top controller as the wanted
// type. The result is empty when another screen is on top, so tests assert it before using it.
class SettingsPagesTest : public SettingsTest {
  protected:
    std::shared_ptr<SettingDayViewCon> openTransactionSettings() {
        openMore(strings("Transaction Settings"));
        return top<SettingDayViewCon>();
    }
    // Goes through the transaction page because the month start page is reached by tapping a row
    // there. The inner helper's result is dropped; if that page failed to open, the tap has no row
    // to find.
    std::shared_ptr<MonthStartViewCon> openMonthStart() {
        openTransactionSettings();
        tap(text("config_setting_list1"));
        return top<MonthStartViewCon>();
    }
    std::shared_ptr<NotiSettingViewController> openReminder() {
        openMore(text("notification_daily_check_title"));
        mbtest::pump(0.5);
        return top<NotiSettingViewController>();
    }
    // Days count from 1 and the buttons from 0, so day 25 is button 24. A day without a button
    // makes at() throw. A failed ASSERT leaves this helper alone, not the calling test.
    void chooseDay(MonthStartViewCon& page, int day) {
        ASSERT_TRUE(page.dayPicker());
        auto button = page.dayPicker()->dayButtons().at(static_cast<size_t>(day - 1));
        ASSERT_TRUE(ui::Touch::tap(*button));
        mbtest::pump(0.1);
    }
    // Noon keeps the date well inside its day, away from the midnight on either side.
    static fnd::Date day(int y, int m, int d) { return DateHelper::makeDate(y, m, d, 12, 0, 0); }
    static std::string ymd(fnd::Date date) { return DateHelper::stringWithFormat(date, "yyyy-MM-dd"); }
    // The center is shared by the whole process, so this is what the page handed over, read
    // independently of the page itself.
    std::vector<un::NotificationRequest> pending() {
        return un::UserNotificationCenter::currentNotificationCenter().pendingNotificationRequests();
    }
};

// Each case opens the sheet twice: once to choose and check the stored value, once to see that the
// same row is marked. Both halves are needed, since the stored value and the marked row are
// different numbers for many settings.
TEST_F(SettingsPagesTest, EachSheetChoiceIsStoredAndMarkedWhenTheSheetOpensAgain) {
    // row is the line in the settings list, sheetRow the line in its sheet, type the key of the
    // stored row and stored the text expected there.
    struct Case {
        int row;
        int sheetRow;
        int type;
        const char* stored;
    };
    // The sheet row is often not the stored value: on row 3, sheet row 0 stores 8 and sheet row 1
    // stores 6. Rows that occur more than once end on their last case, which the checks after the
    // loop rely on.
    const Case cases[] = {
        {1, 3, T::week_start_day, "3"},
        {2, 1, T::carry_over, "1"},
        {3, 0, T::default_period_type, "8"},
        {3, 1, T::default_period_type, "6"},
        {4, 1, T::money_color, "1"},
        {5, 0, T::use_auto_complete, "0"},
        {6, 4, T::time_display_order, "2"},
        {6, 3, T::time_display_order, "3"},
        {6, 0, T::time_display_order, "5"},
        {7, 1, T::main_tab_first_view, "1"},
        {8, 1, T::main_tab_scroll_type, "0"},
        {9, 1, T::show_tx_memo_on_day_list, "1"},
        {10, 1, T::input_form_order, "2"},
        {11, 0, T::memo_btn_on_daily, "0"},
    };
    auto page = openTransactionSettings();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " sheet row " + std::to_string(c.sheetRow));
        // Calls the row handler directly with section 0, so the row need not be scrolled into
        // view.
        page->didSelectRowAtIndexPath(*page->tableSubView(), {0, c.row});
        auto sheet = page->openSheet();
        ASSERT_TRUE(sheet);
        sheet->selectRow(c.sheetRow);
        mbtest::pump(0.5);
        EXPECT_EQ(stored(c.type), c.stored);
        // The cast is also null when nothing at all is presented, so this says only that no action
        // sheet is left.
        EXPECT_FALSE(std::dynamic_pointer_cast<HActionSheet>(page->presentedViewController()));
        page->didSelectRowAtIndexPath(*page->tableSubView(), {0, c.row});
        ASSERT_TRUE(page->openSheet());
        EXPECT_EQ(page->openSheet()->selectedIndex(), c.sheetRow) << "the cache follows the row";
        // Closes the second sheet without a choice, so the value stays as stored and the next case
        // starts with no sheet up.
        page->openSheet()->hide();
        mbtest::pump(0.5);
    }
    // What the list shows follows the values.
    EXPECT_EQ(page->detailText(1), DateHelper::stringFromWeekday(3, false));
    EXPECT_EQ(page->detailText(2), strings("On"));
    // Choosing carry over writes the stored row and also the shared settings object, which has to
    // agree without a restart.
    EXPECT_EQ(mb::DelegateSettings::shared().nextMonth, "1");
    // Row 6 was changed three times; the last case chose sheet row 0, which stores 5, and that
    // value's text is shown.
    EXPECT_EQ(page->detailText(6), text("setting_time_input_none_desc"));
    EXPECT_EQ(page->detailText(10), text("input_form_order_asset"));
}

TEST_F(SettingsPagesTest, TimeSheetRowsAndStoredValues) {
    // Sheet rows 0-5 store 5, 0, 1, 3, 2, 4; anything else stores 5.
    const int stores[] = {5, 0, 1, 3, 2, 4};
    // Checks the mapping in both directions. Sheet row 4 stores 2, and 2 has to lead back to row
    // 4; if only one of the two functions changes, the sheet would mark a wrong row.
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(SettingDayViewCon::inputTypeInt(row), stores[row]);
        EXPECT_EQ(SettingDayViewCon::sheetRowOfInputType(stores[row]), row);
    }
    // The two directions treat unknown input differently: an unknown sheet row falls back to 5,
    // while an unknown stored value gives -1, which is no row.
    EXPECT_EQ(SettingDayViewCon::inputTypeInt(7), 5);
    EXPECT_EQ(SettingDayViewCon::sheetRowOfInputType(9), -1);
    // Puts the value straight into the shared settings, since no sheet row can store 9. The page
    // is only created, not shown, and still answers detailText.
    mb::DelegateSettings::shared().inputTimeType = 9;
    auto page = SettingDayViewCon::init();
    EXPECT_EQ(page->detailText(6), "") << "a stored value outside 0-5 shows nothing";
}

TEST_F(SettingsPagesTest, AutoCompleteResetStampsTheRowAndKeepsTheSheetOpen) {
    auto page = openTransactionSettings();
    ASSERT_TRUE(page);
    tap(text("autocomplete"));
    ASSERT_TRUE(page->openSheet());
    tap(text("config_button_text5_list3"));
    EXPECT_EQ(CommonView::toastLabel()->text(), text("popup_message11"));
    EXPECT_TRUE(page->openSheet()) << "the sheet stays open";
    auto row = EtcRepository().getEtcUserSettingByType(T::use_auto_complete);
    ASSERT_TRUE(row);
    // zData holds the time of the reset as text in milliseconds. It is compared with the test
    // clock and may differ by 5 seconds, since time can pass between the tap and this line.
    EXPECT_NEAR(std::stod(row->zData()), static_cast<double>(clock.wallMillis()), 5000);
}

TEST_F(SettingsPagesTest, BackFromTheMonthStartPageStoresNothing) {
    // Read before the page opens, so the comparison at the end holds whatever the initial rows
    // contain, even when there are none.
    const std::string day = stored(T::start_day), rule = stored(T::month_start_weekend_type);
    auto page = openMonthStart();
    ASSERT_TRUE(page);
    chooseDay(*page, 25);
    tap(text("weekend_setting_after"));
    // The page itself has taken up both choices. Without these checks the test would also pass if
    // the taps had no effect.
    EXPECT_EQ(page->dpDayInt(), 25);
    EXPECT_EQ(page->tempType(), 2);
    EXPECT_TRUE(page->ruleChecks()[2]->isSelectedCheck());
    back();
    EXPECT_EQ(stored(T::start_day), day);
    EXPECT_EQ(stored(T::month_start_weekend_type), rule);
    // The shared period settings still hold start day 1 and no restart is requested, so leaving by
    // the back button discards the choice everywhere.
    EXPECT_EQ(mb::PeriodSettings::shared().appStartDay, 1);
    EXPECT_EQ(app->restartStr(), "");
}

// Start day 31 falls back to the last day of a shorter month, and only then does the weekend rule
// move it. 28 February 2026 is a Saturday: no rule keeps it, "before" gives Friday the 27th,
// "after" gives Monday 2 March. The April and leap year dates are weekdays, so each rule leaves
// them alone.
TEST_F(SettingsPagesTest, StartDay31InShortMonthsWithEachWeekendRule) {
    struct Case {
        const char* ruleKey;
        int rule;
        const char* februaryStart;  // 2026-02-28 is a Saturday
        const char* aprilStart;     // 2026-04-30 is a Thursday
        const char* leapStart;      // 2028-02-29 is a Tuesday
    };
    const Case cases[] = {
        {"weekend_setting_none", 0, "2026-02-28", "2026-04-30", "2028-02-29"},
        {"weekend_setting_before", 1, "2026-02-27", "2026-04-30", "2028-02-29"},
        {"weekend_setting_after", 2, "2026-03-02", "2026-04-30", "2028-02-29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ruleKey);
        auto page = openMonthStart();
        ASSERT_TRUE(page);
        chooseDay(*page, 31);
        EXPECT_EQ(page->dayField()->currentTitle().value_or(""), "31");
        tap(text(c.ruleKey));
        tap(text("save_short_text"));
        tap(text("ok_text"));
        EXPECT_EQ(stored(T::start_day), "31");
        EXPECT_EQ(stored(T::month_start_weekend_type), std::to_string(c.rule));
        // Saving asks for a restart, and the page has left the stack by then.
        EXPECT_EQ(app->restartStr(), "restart");
        EXPECT_FALSE(top<MonthStartViewCon>());
        const auto& p = mb::PeriodSettings::shared();
        EXPECT_EQ(p.appStartDay, 31);
        EXPECT_EQ(p.appStartDayType, c.rule);
        // The 15th lies in the period that began at the end of the month before, so 15 March asks
        // for February's start and 15 May for April's. Element 0 is the start of the period.
        EXPECT_EQ(ymd(Util::getStartEndDate(day(2026, 3, 15), 6, p.appStartDay, true).at(0)), c.februaryStart);
        EXPECT_EQ(ymd(Util::getStartEndDate(day(2026, 5, 15), 6, p.appStartDay, true).at(0)), c.aprilStart);
        EXPECT_EQ(ymd(Util::getStartEndDate(day(2028, 3, 15), 6, p.appStartDay, true).at(0)), c.leapStart);
        // Cleared so that the next case cannot pass on the request left by this one.
        app->setRestartStr("");
        back();  // to the more tab's list
    }
}

// Follows the reminder through three visits: one with no weekday chosen, one that picks days and a
// time, and one that reads the time back. Notifications are looked at after back(), once the page
// has been left.
TEST_F(SettingsPagesTest, ReminderTimeRoundTripAndItsScheduledNotifications) {
    auto page = openReminder();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->isNotificationGranted());
    // A tap toggles the switch, so it is tapped only when off; otherwise the tap would turn the
    // reminder off.
    if (!page->mySwitch()->isOn()) {
        ASSERT_TRUE(ui::Touch::tap(*page->mySwitch()));
    }
    mbtest::pump(0.2);
    EXPECT_EQ(defaults().stringForKey("NotificationUseType").value_or(""), "1");
    EXPECT_EQ(page->myTableView()->numberOfRowsInSection(0), 4);
    // The keys end in the English weekday name whatever the locale. They are written past the
    // page, so its buttons have to be reloaded afterwards.
    for (int d = 0; d < 7; ++d) defaults().setObject("NO", "NotificationRepeat_" + DateHelper::stringEnFromWeekday(d));
    page->arrayBtnReload();
    // On with every weekday off: nothing is scheduled and no names show.
    back();
    EXPECT_TRUE(pending().empty());

    page = openReminder();
    EXPECT_EQ(page->strSelectedBtnNames(), "");
    // The buttons start with Sunday at 0, as the weekday names do, so 1 is Monday and 3 is
    // Wednesday.
    ASSERT_TRUE(ui::Touch::tap(*page->arrayBtn()[1]));  // Monday
    ASSERT_TRUE(ui::Touch::tap(*page->arrayBtn()[3]));  // Wednesday
    EXPECT_EQ(page->strSelectedBtnNames(), DateHelper::stringFromWeekday(1, true) + ", " +
                                               DateHelper::stringFromWeekday(3, true));
    ASSERT_TRUE(page->pickerTime()->pickDate(DateHelper::makeDate(2026, 3, 15, 7, 5, 0)));
    // The time is stored without leading zeros: five past seven becomes "7:5", and whoever reads
    // it must split at the colon and not expect fixed positions.
    EXPECT_EQ(defaults().stringForKey("NotificationTime").value_or(""), "7:5");
    back();

    const auto requests = pending();
    // One request for each chosen weekday, two here.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.trigger.components.hour, 7);
        EXPECT_EQ(r.trigger.components.minute, 5);
        EXPECT_EQ(r.trigger.components.second, 0);
        EXPECT_TRUE(r.trigger.repeats);
        // Calendar weekdays count from 1 for Sunday while the buttons count from 0, so Monday 1
        // becomes 2 and Wednesday 3 becomes 4.
        EXPECT_TRUE(r.trigger.components.weekday == 2 || r.trigger.components.weekday == 4);
        EXPECT_EQ(r.content.title, text("notification_daily_check"));
    }
    // The new page has to turn the stored "7:5" back into 7:05.
    page = openReminder();
    EXPECT_EQ(DateHelper::stringWithFormat(page->pickerTime()->date(), "H:mm"), "7:05");
}

TEST_F(SettingsPagesTest, RefusedNotificationsShowTheSettingsRowInsteadOfTheSwitch) {
    // The reminder is wanted but not permitted. Both are set before the page opens, so it meets
    // the refusal from the start.
    defaults().setObject("1", "NotificationUseType");
    un::UserNotificationCenter::currentNotificationCenter().setAuthorizationAnswer(false);
    auto page = openReminder();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isNotificationGranted());
    // Two rows instead of the four shown when the reminder is permitted and on. The switch still
    // exists but belongs to no view.
    EXPECT_EQ(page->myTableView()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(page->mySwitch()->superview());
    // A refusal leaves the stored wish untouched, so it is still there if permission is given
    // later.
    EXPECT_EQ(defaults().stringForKey("NotificationUseType").value_or(""), "1");
    tap(text("notification_daily_alarm"));
    tap(text("yes_text"));
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), ui::Application::kOpenSettingsURLString);
    EXPECT_FALSE(top<NotiSettingViewController>());
}

// The reminder's time reads against the page in both looks.
TEST_F(SettingsPagesTest, TheReminderTimeStandsOutFromItsBackgroundInDarkMode) {
    // Weighs red, green and blue by the Rec. 709 luminance factors, which add up to 1: white gives
    // 1 and black 0. Alpha is ignored.
    auto luminance = [](const ui::Color& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; };
    for (const char* mode : {"LIGHT", "DARK"}) {
        SCOPED_TRACE(mode);
        // Written before the page is opened, so that its views are built under this look.
        defaults().setObject(mode, std::string(UserSettings::kAppThemeMode));
        auto page = openReminder();
        ASSERT_TRUE(page);
        if (!page->mySwitch()->isOn()) ASSERT_TRUE(ui::Touch::tap(*page->mySwitch()));
        mbtest::pump(0.2);
        page->myTableView()->reloadData();
        page->view()->layoutIfNeeded();
        auto picker = page->pickerTime();
        ASSERT_FALSE(picker->isHidden());
        // The distance must exceed half the range between black and white. Mid grey on white, at
        // 0.5, would already fail.
        EXPECT_GT(std::abs(luminance(picker->textColor()) - luminance(AppTheme::background())), 0.5);
        back();
    }
}

// The repair screen needs both the time 4:17 and the twenty-first tap on Saturday. The time is
// picked first, the screen must still be absent after 20 taps, and one more brings it.
TEST_F(SettingsPagesTest, TwentyOneSaturdayTapsAt417OpenTheRepairScreen) {
    auto page = openReminder();
    ASSERT_TRUE(page);
    if (!page->mySwitch()->isOn()) {
        ASSERT_TRUE(ui::Touch::tap(*page->mySwitch()));
    }
    ASSERT_TRUE(page->pickerTime()->pickDate(DateHelper::makeDate(2026, 3, 15, 4, 17, 0)));
    // False when nothing is presented as well as when another kind of screen is.
    auto repairShown = [&] { return std::dynamic_pointer_cast<FixDataViewController>(page->presentedViewController()) != nullptr; };
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ui::Touch::tap(*page->arrayBtn()[6]));
    EXPECT_FALSE(repairShown());
    ASSERT_TRUE(ui::Touch::tap(*page->arrayBtn()[6]));
    mbtest::pump(0.1);
    EXPECT_TRUE(repairShown());
    // At another time the taps open nothing.
    page->presentedViewController()->dismissViewControllerAnimated(false);
    // The repair screen has been dismissed by now, so repairShown() can tell whether this tap
    // presents it anew.
    ASSERT_TRUE(page->pickerTime()->pickDate(DateHelper::makeDate(2026, 3, 15, 4, 18, 0)));
    ASSERT_TRUE(ui::Touch::tap(*page->arrayBtn()[6]));
    EXPECT_FALSE(repairShown());
}

TEST_F(SettingsPagesTest, RepairScreenCountsBrokenTransfersAndRepairsThem) {
    auto* ctx = app->storeStack()->managedObjectContext();
    // Inserts one half of a transfer. Two halves belong together through the shared transfer id,
    // and the accounts of the incoming half are those of the outgoing one swapped.
    auto leg = [&](const std::string& uid, mb::RecordKind kind, const std::string& transferId, const char* from,
                   const char* to, int isDel) {
        auto r = std::dynamic_pointer_cast<InOutCome>(ctx->insertObject(InOutCome::kEntityName, uid));
        r->setDo_Type(kind.text());
        r->setTxUidTrans(transferId);
        r->setAssetUid(from);
        r->setToAssetUid(to);
        r->setAmountSub(50);
        r->setAmount(50);
        r->setDate(day(2026, 3, 10));
        r->setIsDel(isDel);
    };
    // A leg whose partner carries another transfer id, and one whose partner was deleted.
    leg("A1", mb::RecordKind::TransferOut, "M1", "cash", "bank", 0);
    leg("A2", mb::RecordKind::TransferIn, "M2", "bank", "cash", 0);
    leg("B1", mb::RecordKind::TransferOut, "M3", "cash", "card", 0);
    leg("B2", mb::RecordKind::TransferIn, "M3", "card", "cash", 1);
    // The screen counts once it is presented, so the records are saved first.
    ASSERT_TRUE(ctx->save().ok());

    auto repair = std::make_shared<FixDataViewController>();
    app->tabBarViewController()->presentViewController(repair, false);
    mbtest::pump(0.1);
    // Four records form two broken pairs, and the count is 2. While it is above 0 the screen
    // offers the fix and hides Close; at 0 the two buttons change places.
    EXPECT_EQ(repair->lblMessage()->text(), "problem data count 2");
    EXPECT_FALSE(repair->btnFix()->isHidden());
    EXPECT_TRUE(repair->btnClose()->isHidden());
    tap("Fix Data");
    EXPECT_EQ(repair->lblMessage()->text(), "problem data count 0");
    EXPECT_TRUE(repair->btnFix()->isHidden());
    tap(strings("Close"));
    EXPECT_FALSE(app->tabBarViewController()->presentedViewController());
}

}  // namespace
}  // namespace settingstest
