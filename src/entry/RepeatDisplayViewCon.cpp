/*
 * Lists the recurring rules in income, expense and transfer sections, with a total for the current
 * period in each header. A reload reads the rules into dpArray, multiplies their amounts by
 * occurrence counts for the totals, refreshes the reflect setting and redraws the table. The
 * counting functions use no screen state and work on whole day numbers. Saving the setting or
 * deleting a rule goes through a repository, whose callback reloads the screen if it still exists.
 * Adding and viewing a rule are left to a pushed input screen.
 */
#include "entry/RepeatDisplayViewCon.h"

#include <algorithm>

#include "foundation/LocalizedText.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/EntryCodes.h"
#include "entry/EntryRows.h"
#include "entry/MoneyInputViewCon.h"
#include "entry/MyFavTxTableViewCell.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "storage/Repeat.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreChange.h"
#include "storage/RecordKind.h"

namespace {

// viewDidLoad registers the cell factory under this id, and cellForRowAtIndexPath casts what it
// gets back for it to that factory's type, so the two belong together.
constexpr const char* kCellId = "TxTableViewCell";
constexpr const char* kUpdateFail = "HandleRepeatUpdateFail";
constexpr double kRowHeight = 50;
constexpr double kHeaderHeight = 44;
constexpr double kBarHeight = 55;
constexpr int kMonthPeriod = 6;
constexpr uint32_t kGlyphPlus = 0xF067;
constexpr uint32_t kGlyphTrash = 0xF1F8;

using LocalizedText::xml;

// Days since 1970-01-01 of a yyyyMMdd day (proleptic Gregorian), so that
// day arithmetic does not depend on the time zone's clock changes.
long dayNumber(int yyyymmdd) {
    int y = yyyymmdd / 10000;
    const unsigned m = static_cast<unsigned>(yyyymmdd / 100 % 100);
    const unsigned d = static_cast<unsigned>(yyyymmdd % 100);
    // The year is taken to start in March, which puts the leap day at its end; January and
    // February count with the year before.
    y -= m <= 2;
    // A 400-year block has 146097 days. Subtracting 399 makes the division round down for negative
    // years too.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: April gives (153 * 1 + 2) / 5 = 31, the length of March, plus the day
    // less one.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves day 0 to 1970-01-01. That date becomes year 1969, block 4, year 369 of
    // the block, day 306: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

long dayOf(fnd::Date date) {
    return dayNumber(DateHelper::intDefault(date));
}

// 0 Sunday … 6 Saturday.
int weekdayOfDay(long day) {
    // Day 0 was a Thursday, hence the 4. Adding 7 keeps days before 1970 from giving a negative
    // result: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
    return static_cast<int>(((day % 7) + 7 + 4) % 7);
}

// Rounds down where plain division rounds toward zero: -1 by 3 gives -1, not 0, while -6 by 3
// stays -2. The divisor must not be zero; the callers here pass positive ones.
long floorDiv(long a, long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Balance increases are listed with income and decreases with expenses. A kind outside the three
// groups gives -1, which matches no section, so takeOutDataRepeat leaves that rule out.
int groupOf(int doType) {
    const auto kind = mb::RecordKind::fromCode(doType);
    if (kind.isIncome() || kind.isBalanceIncrease()) return RepeatDisplayViewCon::kGroupIncome;
    if (kind.isExpense() || kind.isBalanceDecrease()) return RepeatDisplayViewCon::kGroupExpense;
    if (kind.isTransfer()) return RepeatDisplayViewCon::kGroupTransfer;
    return -1;
}

std::string groupTitle(int group) {
    if (group == RepeatDisplayViewCon::kGroupIncome) return Config::appTextIncome();
    if (group == RepeatDisplayViewCon::kGroupExpense) return Config::appTextExpenses();
    return Config::appTextTransfer();
}

fnd::Date nextOf(const RepeatTransaction& rule) {
    return DateHelper::dateWithTimeInterval(rule.nextDate());
}

}  // namespace

std::shared_ptr<RepeatDisplayViewCon> RepeatDisplayViewCon::initRepeatDisplayViewCon() {
    // The data methods use the repositories without a null check, so the screen must have them
    // before it first appears.
    auto screen = std::make_shared<RepeatDisplayViewCon>();
    screen->etcRepository = std::make_shared<EtcRepository>();
    screen->repeatTransactionRepository = std::make_shared<RepeatTransactionRepository>();
    screen->currencyRepository = std::make_shared<CurrencyRepository>();
    return screen;
}

RepeatDisplayViewCon::~RepeatDisplayViewCon() {
    fnd::NotificationCenter::defaultCenter().removeObserver(failToken_);
}

std::shared_ptr<RepeatDisplayViewCon> RepeatDisplayViewCon::self() {
    return std::static_pointer_cast<RepeatDisplayViewCon>(shared_from_this());
}

// ---- occurrence counts

int RepeatDisplayViewCon::getAddCount(fnd::Date start, fnd::Date end, fnd::Date next, int months) {
    // Counts the dates next + k * months, with k of either sign, that fall from start to end, both
    // included. An interval of zero or less gives 0.
    if (months <= 0) return 0;
    const long first = dayOf(start), last = dayOf(end);
    const int gap = (DateHelper::year(start) * 12 + DateHelper::month(start)) -
                    (DateHelper::year(next) * 12 + DateHelper::month(next));
    const long k0 = floorDiv(gap, months);
    int count = 0;
    // The month gap ignores days, so the neighbours of the estimate are tried as well; these four
    // candidates suit a period about a month long, not a much longer one. For an interval of 2,
    // next on 10 May and a period of 1 to 31 March, the gap is -2 and k0 is -1; k from -2 to 1
    // tries 10 January, March, May and July, and March alone counts.
    for (long k = k0 - 1; k <= k0 + 2; ++k) {
        // Counted from next itself and not from the previous candidate, so an adjustment for a
        // short month does not carry over to the others.
        const long day = dayOf(DateHelper::addMonth(next, static_cast<int>(k * months)));
        if (day >= first && day <= last) ++count;
    }
    return count;
}

int RepeatDisplayViewCon::getAddCountForWeek(fnd::Date start, fnd::Date end, fnd::Date next,
                                             int weeks) {
    if (weeks <= 0) return 0;
    const long step = 7L * weeks;
    const long anchor = dayOf(next);
    // The negated floor of the reversed difference rounds up, giving the first k on or after
    // start. With start at day 100, end at 130, next at 110 and steps of 7, firstK is -1 (day 103)
    // and lastK is 2 (day 124), so the count is 4.
    const long firstK = -floorDiv(anchor - dayOf(start), step);
    const long lastK = floorDiv(dayOf(end) - anchor, step);
    // When no step lands in the period, lastK is below firstK and the count stays at 0.
    return static_cast<int>(std::max(0L, lastK - firstK + 1));
}

int RepeatDisplayViewCon::getCountDay(fnd::Date start, fnd::Date end) {
    // Both ends count: the 1st to the 31st is 30 days apart and gives 31. An end before the start
    // gives 0.
    return static_cast<int>(std::max(0L, dayOf(end) - dayOf(start) + 1));
}

int RepeatDisplayViewCon::getCountWorkDay(fnd::Date start, fnd::Date end) {
    int count = 0;
    for (long day = dayOf(start); day <= dayOf(end); ++day) {
        const int w = weekdayOfDay(day);
        // Monday to Friday by weekday alone; holidays are not looked at.
        if (w != 0 && w != 6) ++count;
    }
    return count;
}

int RepeatDisplayViewCon::getCountWeekendDay(fnd::Date start, fnd::Date end) {
    int count = 0;
    for (long day = dayOf(start); day <= dayOf(end); ++day) {
        const int w = weekdayOfDay(day);
        // The complement of getCountWorkDay: over the same days the two add up to getCountDay.
        if (w == 0 || w == 6) ++count;
    }
    return count;
}

// Turns a rule's repeat code into a number of occurrences. Codes 2, 3 and 4 double as their
// interval in months, 16 and 17 stand for 6 and 12 months, and 6, 7 and 15 for 1, 2 and 4 weeks.
// Codes 1 and 8 count once whatever the dates are, and an unknown code counts 0, so it adds
// nothing to a total.
int RepeatDisplayViewCon::occurrencesInPeriod(int repeatType, fnd::Date start, fnd::Date end,
                                              fnd::Date next) {
    switch (repeatType) {
        case 1: case 8: return 1;
        case 2: case 3: case 4: return getAddCount(start, end, next, repeatType);
        case 16: return getAddCount(start, end, next, 6);
        case 17: return getAddCount(start, end, next, 12);
        case 5: return getCountDay(start, end);
        case 9: return getCountWorkDay(start, end);
        case 10: return getCountWeekendDay(start, end);
        case 6: return getAddCountForWeek(start, end, next, 1);
        case 7: return getAddCountForWeek(start, end, next, 2);
        case 15: return getAddCountForWeek(start, end, next, 4);
        default: return 0;
    }
}

// ---- data

std::vector<fnd::Date> RepeatDisplayViewCon::currentPeriod() const {
    return Util::getStartEndDate(fnd::Date::now(), kMonthPeriod,
                                 mb::PeriodSettings::shared().appStartDay, true);
}

void RepeatDisplayViewCon::reloadViewController() {
    // The label and the table are made in viewDidLoad; a call arriving earlier has nothing to
    // refresh.
    if (!isViewLoaded()) return;
    // The order matters: totals are summed from dpArray, and the table draws its headers from
    // those totals.
    takeOutDataRepeat();
    getSumMoneyOfMonth();
    showRepeatSaveType();
    tableSubView->reloadData();
}

void RepeatDisplayViewCon::takeOutDataRepeat() {
    const auto rules = repeatTransactionRepository->takeOutDataRepeat();
    dpArray.clear();
    arrayGroup.clear();
    sectionCount = 0;
    // dpArray, arrayGroup and sectionCount are filled together and share one index, the section.
    // Empty groups get no section, so the index is not the group: with expense rules but no income
    // rules, section 0 holds expenses.
    for (int group : {kGroupIncome, kGroupExpense, kGroupTransfer}) {
        std::vector<Rule> rows;
        for (const auto& rule : rules)
            if (groupOf(rule->doType()) == group) rows.push_back(rule);
        if (rows.empty()) continue;
        arrayGroup.push_back(group);
        dpArray.push_back(std::move(rows));
        ++sectionCount;
    }
}

void RepeatDisplayViewCon::getSumMoneyOfMonth() {
    inMoney = outMoney = moveMoney = 0;
    const auto period = currentPeriod();
    if (period.size() < 2) return;
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    for (const auto& rows : dpArray) {
        for (const auto& rule : rows) {
            const int count =
                occurrencesInPeriod(rule->repeatType(), period[0], period[1], nextOf(*rule));
            auto currency = currencyRepository->getCurrencyByUid(rule->currencyUid());
            // A rule whose currency is not found counts in the main currency, and at a rate of 1
            // if there is none either.
            if (!currency) currency = main;
            const double rate = currency ? currency->rate() : 1;
            // The rate brings the amount to the main currency, in which the headers show it: 10 *
            // 4 occurrences * 1.2 adds 48.
            const double value = rule->amountSub() * count * rate;
            const auto kind = mb::RecordKind::fromCode(rule->doType());
            if (kind.isIncome())
                inMoney += value;
            else if (kind.isExpense())
                outMoney += value;
            else if (kind.isTransfer())
                moveMoney += value;
        }
    }
}

void RepeatDisplayViewCon::showRepeatSaveType() {
    // The row is kept for selectButtonRepeatSaveType, which preselects from it. A missing row
    // reads as the day itself, like any value other than 1.
    etcRepeatSaveType = etcRepository->getEtcUserSettingByType(kReflectSettingType);
    const bool firstDay = etcRepeatSaveType && etcRepeatSaveType->Data() == "1";
    lblRepeatSaveTypeValue->setText(
        xml(firstDay ? "config_repeat_reflect_first_day" : "config_repeat_reflect_the_day"));
}

// ---- the reflect-time setting

void RepeatDisplayViewCon::selectButtonRepeatSaveType() {
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        // Row numbers follow the order of arrayNames below. The first choice is saved at once, the
        // second asks for confirmation first.
        if (row == 0) {
            s->updateRepeatSaveType(0);
        } else if (row == 1) {
            fnd::RunLoop::main().after(0.5, [weak] {
                if (auto s2 = weak.lock()) s2->showAlertRepeatTypeMonthStart();
            });
        }
    });
    sheet->textTitle = xml("config_repeat_reflect_setting");
    sheet->arrayNames = {xml("config_repeat_reflect_the_day"),
                         xml("config_repeat_reflect_first_day")};
    const bool firstDay = etcRepeatSaveType && etcRepeatSaveType->Data() == "1";
    sheet->settingSelectedIndex(firstDay ? 1 : 0);
    presentViewController(sheet, false);
}

void RepeatDisplayViewCon::showAlertRepeatTypeMonthStart() {
    const auto period = currentPeriod();
    if (period.size() < 2) return;
    const std::string end =
        fnd::format("%d/%d", DateHelper::month(period[1]), DateHelper::day(period[1]));
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    CommonView::ShowNewAlert(self(), fnd::format(xml("config_repeat_save_first_day_left"), end),
                             xml("no_text"), xml("yes_text"), [weak](int answer) {
                                 auto s = weak.lock();
                                 // Any other answer leaves the setting as it was.
                                 if (s && answer == 1) s->updateRepeatSaveType(1);
                             });
}

void RepeatDisplayViewCon::updateRepeatSaveType(int value) {
    auto row = etcRepository->getEtcUserSettingByType(kReflectSettingType);
    // When the lookup finds no row a new one is made; the type set below is what lets the next
    // lookup find it.
    if (!row) {
        row = mb::entity::as<Etc>(etcRepository->newObjectForEntityForName(Etc::kEntityName));
        if (!row) return;
    }
    row->setDataType(kReflectSettingType);
    row->setData(std::to_string(value));
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    etcRepository->updateEtc(row, false, CurrentUser::isLogin(), [weak, row, value](bool ok) {
        if (!ok) {
            // Failure is announced rather than handled here; the observer from viewDidLoad shows
            // the alert if the screen is in a window.
            fnd::NotificationCenter::defaultCenter().post(kUpdateFail);
            return;
        }
        // Posted before the screen is checked, so listeners learn of the change even after it has
        // closed.
        StoreChange::post();
        auto s = weak.lock();
        if (!s) return;
        s->reloadViewController();
        if (value != 1) return;
        // Captures nothing of the screen, so once scheduled the run goes ahead even if the screen
        // closes.
        fnd::RunLoop::main().after(0.1, [] {
            SyncService::current().repeatDataInputCompletion(CurrentUser::isLogin(), [] {});
        });
    });
}

void RepeatDisplayViewCon::handleRepeatUpdateFail() {
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    CommonView::ShowNewAlert(self(), xml("cloud_fail"), "", xml("ok_text"), [weak](int) {
        // Reading the setting again brings the label back in line with what the repository holds.
        if (auto s = weak.lock()) s->reloadViewController();
    });
}

// ---- screen

void RepeatDisplayViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    tableSubView = ViewGlobal().viewTableViewPlain(self());
    tableSubView->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<MyFavTxTableViewCell>(ui::TableViewCellStyle::Value1, id);
    });
    view()->addSubview(tableSubView);

    viewTop = std::make_shared<ui::Button>();
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    viewTop->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->selectButtonRepeatSaveType();
        },
        ui::ControlEvents::TouchUpInside);
    lblRepeatSaveTypeTitle = std::make_shared<ui::Label>();
    lblRepeatSaveTypeTitle->setText(xml("config_repeat_reflect_setting"));
    lblRepeatSaveTypeValue = std::make_shared<ui::Label>();
    lblRepeatSaveTypeValue->setTextAlignment(ui::TextAlignment::Right);
    lblIcon = std::make_shared<ui::Label>();
    lblIcon->setText(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphChevronRight));
    lblIcon->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 12));
    for (const auto& label : {lblRepeatSaveTypeTitle, lblRepeatSaveTypeValue}) {
        label->setFont(AppTheme::fontR(15));
        label->setNumberOfLines(2);
    }
    viewTop->addSubview(lblRepeatSaveTypeTitle);
    viewTop->addSubview(lblRepeatSaveTypeValue);
    viewTop->addSubview(lblIcon);
    viewLine = std::make_shared<ui::View>();
    viewTop->addSubview(viewLine);
    view()->addSubview(viewTop);

    failToken_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kUpdateFail, [weak](const fnd::Notification&) {
            auto s = weak.lock();
            if (s && s->isViewLoaded() && s->view()->window()) s->handleRepeatUpdateFail();
        });
}

void RepeatDisplayViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    setTitle(xml("config2_list5"));
    showLineTop();
    tableSubView->setScrollsToTop(true);
    showTabbar();
    layoutRightButton();
    // Reloading on each appearance picks up rules added or changed on the pushed input screen.
    reloadViewController();
}

void RepeatDisplayViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    SyncService::current().cloudSync(this);
}

void RepeatDisplayViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    viewTop->setFrame({0, 0, w, kBarHeight});
    viewTop->setBackgroundColor(AppTheme::base());
    // Two equal columns for title and value: at a width of 375 each is 154.5, the title runs from
    // 23 to 177.5, the value from 180.5 to 335, and the arrow starts at 345.
    const double half = (w - 46) / 2 - 10;
    lblRepeatSaveTypeTitle->setFrame({23, 0, half, kBarHeight});
    lblRepeatSaveTypeTitle->setTextColor(AppTheme::reversal());
    lblIcon->setFrame({w - 30, 0, 15, kBarHeight});
    lblIcon->setTextColor(AppTheme::reversal());
    lblRepeatSaveTypeValue->setFrame({w - 30 - 10 - half, 0, half, kBarHeight});
    lblRepeatSaveTypeValue->setTextColor(AppTheme::active());
    viewLine->setFrame({0, kBarHeight - 0.5, w, 0.5});
    viewLine->setBackgroundColor(AppTheme::BorderMain());
    // The usable height depends on whether a tab bar is showing; the max keeps a view lower than
    // the bar from giving the table a negative height.
    const double content = tabBarController() && !tabBarController()->tabBar()->isHidden()
                               ? ContentHeightWithTabBar()
                               : ContentHeight();
    tableSubView->setFrame({0, kBarHeight, w, std::max(0.0, content - kBarHeight)});
}

void RepeatDisplayViewCon::layoutRightButton() {
    std::vector<std::string> glyphs{NSStringAwesome::awesomeIcon(kGlyphPlus)};
    if (!isEditMode) glyphs.push_back(NSStringAwesome::awesomeIcon(kGlyphTrash));
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    ViewGlobal().addAwesomeBtnInNavi(
        glyphs,
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->didTabNaviRight(sender);
        },
        shared_from_this(), false);
    ViewGlobal().labelRightNaviButtons(shared_from_this(),
                                       {"config_add_button", "assets_button_modify"});
}

void RepeatDisplayViewCon::didTabNaviRight(ui::Control& sender) {
    // Tag 0 is the add button and the other one switches edit mode, following the glyph order in
    // layoutRightButton.
    if (sender.tag() != 0) {
        editActionFunc();
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    moneyInputViewCon = MoneyInputViewCon::initInput(mb::entry::Mode::NewExpense,
                                                     mb::RecordKind::Expense,
                                                     mb::entry::Back::RecurringRule, nullptr);
    nav->pushViewController(moneyInputViewCon, true);
}

void RepeatDisplayViewCon::editActionFunc() {
    // The flag flips first because layoutEditMode sets title, buttons and table from it.
    isEditMode = !isEditMode;
    layoutEditMode();
}

void RepeatDisplayViewCon::layoutEditMode() {
    changeModeEdit();
    if (isEditMode && navigationController() && navigationController()->viewControllers().size() > 1)
        setTitle(xml("assets_button_modify"));
    layoutRightButton();
    tableSubView->setEditing(false, false);
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    // Editing went off at once and is set again a moment later. The flag is read when this step
    // runs, so two quick toggles end in the latest state.
    fnd::RunLoop::main().after(0.01, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->tableSubView->setEditing(s->isEditMode, true);
        s->tableSubView->reloadData();
    });
}

void RepeatDisplayViewCon::changeModeEditClose() {
    // The base class goes first, so that the layout follows the state it leaves.
    BaseViewController::changeModeEditClose();
    layoutEditMode();
}

void RepeatDisplayViewCon::sectionSelect() {
    sectionToggle = sectionToggle == 1 ? 0 : 1;
    tableSubView->reloadData();
    // Scrolling needs a row to exist; as empty groups get no section, an unfolded section has at
    // least row 0.
    if (sectionToggle == 0 && sectionCount > 0)
        tableSubView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
}

int RepeatDisplayViewCon::numberOfRowsInSection(ui::TableView&, int section) {
    // One toggle folds all the sections: they report no rows while arrayGroup still feeds their
    // headers.
    if (sectionToggle == 1 || section < 0 || section >= sectionCount) return 0;
    return static_cast<int>(dpArray[static_cast<size_t>(section)].size());
}

std::optional<double> RepeatDisplayViewCon::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::optional<double> RepeatDisplayViewCon::heightForHeaderInSection(ui::TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> RepeatDisplayViewCon::viewForHeaderInSection(ui::TableView&, int section) {
    return makeSectionHeaderView(section);
}

std::shared_ptr<ui::View> RepeatDisplayViewCon::makeSectionHeaderView(int section) {
    const double w = view()->bounds().width();
    // The section is not checked here and must be below sectionCount.
    const int group = arrayGroup[static_cast<size_t>(section)];
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
    header->setBackgroundColor(AppTheme::background());
    auto title = std::make_shared<ui::Label>(ui::Rect{25, 20, 100, 17});
    title->setText(groupTitle(group));
    title->setFont(AppTheme::fontR(14));
    title->setTextColor(AppTheme::textMedium());
    header->addSubview(title);
    auto total = std::make_shared<ui::Label>(ui::Rect{w - 165, 20, 150, 17});
    const double value = group == kGroupIncome    ? inMoney
                         : group == kGroupExpense ? outMoney
                                                  : moveMoney;
    total->setText(CalcCurrency::showMoneyByCurrecy(
        value, mb::CurrencySettings::shared().mainCurrency.get()));
    total->setTextAlignment(ui::TextAlignment::Right);
    total->setFont(AppTheme::fontR(14));
    total->setTextColor(group == kGroupIncome    ? AppTheme::colorInMoney()
                        : group == kGroupExpense ? AppTheme::colorOutMoney()
                                                 : AppTheme::reversal());
    header->addSubview(total);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, w, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    header->addSubview(line);
    // Added last so that it lies over the labels and takes the taps; it covers the upper 30 of the
    // header's 44 points.
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, w, 30});
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    button->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->sectionSelect();
        },
        ui::ControlEvents::TouchUpInside);
    header->addSubview(button);
    return header;
}

std::shared_ptr<ui::TableViewCell> RepeatDisplayViewCon::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath path) {
    auto cell = std::static_pointer_cast<MyFavTxTableViewCell>(table.dequeueReusableCell(kCellId, path));
    const auto& rule = *dpArray[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)];
    const fnd::Date next = nextOf(rule);
    cell->lblTop()->setText(DateHelper::localStringWithFormat(next, "M. d."));
    cell->lblTop()->setTextColor(AppTheme::textLight());
    cell->lblTop()->setHidden(false);
    const int code = rule.repeatType();
    std::string repeatLine = Repeat::getName(code).value_or("");
    // These are the codes occurrencesInPeriod counts in weeks, so the weekday of the next date is
    // named as well.
    if (code == 6 || code == 7 || code == 15)
        repeatLine += " " + DateHelper::stringFromWeekday(DateHelper::weekday(next) - 1, true);
    cell->lblCategory()->setText(repeatLine);
    cell->lblCategory()->setAdjustsFontSizeToFitWidth(true);
    cell->lblCategory()->setMinimumScaleFactor(0.8);
    cell->lblCategory()->setTextColor(AppTheme::textMedium());
    // A row shows the amount in the rule's own currency, unlike the header, whose total is
    // converted.
    auto currency = currencyRepository->getCurrencyByUid(rule.currencyUid());
    if (!currency) currency = mb::CurrencySettings::shared().mainCurrency;
    cell->lblAmount()->setText(CalcCurrency::showMoneyByCurrecy(rule.amountSub(), currency.get()));
    const auto kind = mb::RecordKind::fromCode(rule.doType());
    cell->lblAmount()->setTextColor(kind.isIncome()    ? AppTheme::colorInMoney()
                                    : kind.isExpense() ? AppTheme::colorOutMoney()
                                                       : AppTheme::reversal());
    const std::string account = entryrows::accountName(rule.assetUid());
    std::string accountLine;
    // The arrow runs the way the money goes: out of the rule's account for an outgoing transfer,
    // into it for an incoming one.
    if (kind.isTransferOut())
        accountLine = entryrows::arrow(account, entryrows::accountName(rule.toAssetUid()));
    else if (kind.isTransferIn())
        accountLine = entryrows::arrow(entryrows::accountName(rule.toAssetUid()), account);
    else if (kind.isIncomeOrExpense() || kind.isBalanceDifference())
        accountLine = fnd::format("%@   %@",
                                  CommonData::getCategoryFullNameByCategoryId(rule.categoryUid()),
                                  account);
    else
        accountLine = fnd::format("%@   %@", std::string(), account);
    cell->lblAccount()->setText(accountLine);
    cell->lblAccount()->setTextColor(AppTheme::textLight());
    cell->lblContent()->setText(rule.payee());
    cell->lblContent()->setTextColor(AppTheme::reversal());
    cell->markFlag()->setHidden(rule.mark() != 1);
    if (mb::DelegateSettings::shared().appIsShowMemo) {
        cell->lblMemo()->setText(entryrows::firstLine(rule.memo()));
        cell->lblMemo()->setHidden(false);
    }
    cell->lineBottom()->setHidden(false);
    return cell;
}

void RepeatDisplayViewCon::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                              ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    // The rule is marked as deleted and saved, not erased here. Copying the shared_ptr keeps it
    // alive when a reload rebuilds dpArray.
    auto rule = dpArray[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)];
    rule->setIsDel(1);
    std::weak_ptr<RepeatDisplayViewCon> weak = self();
    repeatTransactionRepository->updateRepeat(rule, false, CurrentUser::isLogin(), [weak](bool ok) {
        auto s = weak.lock();
        if (!s) return;
        if (!ok) {
            // The list is rebuilt from the repository after success and failure alike, so
            // sections, totals and rows stay in step.
            s->reloadViewController();
            return;
        }
        StoreChange::post();
        s->reloadViewController();
        SyncService::current().cloudSync(s.get());
    });
}

void RepeatDisplayViewCon::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto nav = navigationController();
    if (!nav) return;
    moneyInputViewCon = MoneyInputViewCon::initInput(mb::entry::Mode::Show, mb::RecordKind::Income,
                                                     mb::entry::Back::RecurringRule, nullptr);
    // Set before the push, so the input screen has its rule by the time it is shown. The Income
    // kind passed above is the same for each rule, whatever its own kind.
    moneyInputViewCon->setSelectedRepeat(
        dpArray[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)]);
    nav->pushViewController(moneyInputViewCon, true);
}
