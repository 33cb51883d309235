/*
 * Shows the memos of one period and funnels each change of period through reloadViewController. A
 * page move, the month picker and a freshly saved memo each set dayCalcInt; the reload hands that
 * day to the hidden pager, then reads back the start and end dates for the table to load. The day
 * or memo to highlight travels beside it in intSelectDay and selectMemo, and both are cleared once
 * the table has them. The views are built in viewDidLoad, so a reload before that does nothing.
 */
#include "records/MemoViewController.h"

#include "screenkit/base/SyncService.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "records/MemoAddViewController.h"
#include "storage/Memo.h"
#include "storage/MemoRepository.h"

namespace {

constexpr uint32_t kGlyphMemo = 0xF732;
constexpr uint32_t kGlyphPlus = 0xF067;
constexpr uint32_t kGlyphSettings = 0xF013;
constexpr double kShowTabBarDelay = 0.4;

// Days are ints in year-month-day form, such as 20240315. The start day is read from the settings
// on each call, so a changed setting counts from the next conversion.
int displayDayOf(int day, int dpType) {
    return EasyDate(day, dpType, true, mb::PeriodSettings::shared().appStartDay).intDisplayDate;
}

// Stores an empty string instead of removing the key; takeSavedMemo treats empty and absent alike.
void clearSavedMemo() {
    fnd::UserDefaults::standardUserDefaults().setObject(std::string(),
                                                        MemoTableView::kAddMemoDateKey);
}

}  // namespace

std::shared_ptr<MemoViewController> MemoViewController::init(fnd::Date date, int periodType) {
    auto screen = std::make_shared<MemoViewController>();
    screen->dayCalcInt = DateHelper::intDefault(date);
    screen->periodType = periodType;
    // Taken before dayCalcInt is converted below, so the highlight stays on the exact day passed
    // in and not on the period's display day.
    screen->intSelectDay = screen->dayCalcInt;
    // A uid left over from an earlier edit would make the first reload jump to that memo's period
    // and reset the highlighted day.
    clearSavedMemo();
    screen->dayCalcInt = displayDayOf(screen->dayCalcInt, periodType);
    screen->memoRepository = std::make_shared<MemoRepository>();
    return screen;
}

// Works only while a shared_ptr owns the screen, so it must not be called from a constructor.
std::shared_ptr<MemoViewController> MemoViewController::self() {
    return std::static_pointer_cast<MemoViewController>(shared_from_this());
}

void MemoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto me = self();
    // The settings button's handler holds this weak pointer, so the handler alone does not keep
    // the screen alive.
    std::weak_ptr<MemoViewController> weak = me;
    setTitle(NSStringLocalized::localizedXml("config_button_text1_lable_add"));
    // Covers a screen that was made without init and so has no repository yet.
    if (!memoRepository) memoRepository = std::make_shared<MemoRepository>();

    const double w = view()->bounds().width();
    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, w, kPeriodBarHeight});
    periodView->delegate = me;
    view()->addSubview(periodView);

    // The pager only computes the periods: no height, never shown.
    basicScrollView = BasicScrollView::initBasicScrollView2({0, 0, w, 0}, 1);
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    basicScrollView->delegate = me;
    basicScrollView->scrollSubView()->setHidden(true);
    basicScrollView->scrollSubView()->setScrollEnabled(false);
    basicScrollView->scrollSubView()->setScrollsToTop(false);
    view()->addSubview(basicScrollView);

    memoTableView = MemoTableView::init();
    memoTableView->delegate = me;
    view()->addSubview(memoTableView);

    buttonAddMemo = std::make_shared<OverlapAwesomeButton>();
    buttonAddMemo->setTitle(NSStringAwesome::awesomeIcon(kGlyphMemo));
    auto overlay = std::make_shared<CommonButton>();
    overlay->setTitle(NSStringAwesome::awesomeIcon(kGlyphPlus));
    buttonAddMemo->initOverlapAwesomeButton(overlay);
    buttonAddMemo->layer().borderWidth = 1;
    buttonAddMemo->setAccessibilityLabel(NSStringLocalized::localizedXml("memo_write"));
    buttonAddMemo->addTarget(me, &MemoViewController::addMemo, ui::ControlEvents::TouchUpInside);
    view()->addSubview(buttonAddMemo);

    ViewGlobal().addAwesomeBtnInNavi(
        {NSStringAwesome::awesomeIcon(kGlyphSettings)},
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->toggleConfig();
        },
        me, false);
}

// Runs on each layout pass, so the colours are read from the theme again each time. The radius is
// half the side, which makes the button round: 25 for a side of 50. The side must match the one in
// viewDidLayoutSubviews, which sets the frame.
void MemoViewController::styleAddButton() {
    const double side = Config::IS_IPHONE_5() ? 47 : 50;
    auto& b = *buttonAddMemo;
    b.titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 21));
    b.setBackgroundColor(AppTheme::whiteObuttonBackground());
    b.setTitleColor(AppTheme::whiteObuttonIcon());
    b.layer().borderColor = AppTheme::whiteObuttonBorder();
    b.layer().cornerRadius = side / 2;
    b.setCustomHighliteBgColor(AppTheme::BorderSub());
    if (const auto& plus = b.subButton()) {
        plus->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 15));
        plus->setFrame({side - 26, 23, 14, 14});
    }
}

void MemoViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Reloading on every appearance is what picks up the uid the editor left when the user comes
    // back from it.
    reloadViewController();
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    std::weak_ptr<MemoViewController> weak = self();
    fnd::RunLoop::main().after(kShowTabBarDelay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->showTabbar();
        // The list's bottom edge comes from ContentHeightWithTabBar, so it is worked out again
        // once the tab bar has been asked to show.
        s->view()->setNeedsLayout();
    });
}

void MemoViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // Without a table viewDidLoad has not built the views yet, and there is nothing to place.
    if (!memoTableView) return;
    const double w = view()->bounds().width();
    periodView->setFrame({0, 0, w, kPeriodBarHeight});
    // Keeps the list's height from going negative: a content height of 30 gives a bottom of 40 and
    // a list of height 0.
    const double listBottom = std::max(kPeriodBarHeight, ContentHeightWithTabBar());
    memoTableView->setFrame({0, kPeriodBarHeight, w, listBottom - kPeriodBarHeight});
    styleAddButton();
    const double side = Config::IS_IPHONE_5() ? 47 : 50;
    // Sits 15 from the right edge and 10 above the list's bottom: with a width of 375 and a side
    // of 50, x is 310.
    buttonAddMemo->setFrame({w - side - 15, listBottom - 10 - side, side, side});
}

// The editor leaves the uid of the memo it saved: show that memo's period
// and select it, once.
void MemoViewController::takeSavedMemo() {
    const auto uid =
        fnd::UserDefaults::standardUserDefaults().stringForKey(MemoTableView::kAddMemoDateKey);
    if (!uid || uid->empty()) return;
    selectMemo = memoRepository->memoWithUid(*uid);
    intSelectDay = 0;
    // Cleared before the null check below, so a uid whose memo can't be found is tried once and
    // not on every reload.
    clearSavedMemo();
    if (!selectMemo) return;
    const fnd::Date at = DateHelper::dateWithNumber(static_cast<double>(selectMemo->memoTime()));
    dayCalcInt = displayDayOf(DateHelper::intDefault(at), periodType);
}

void MemoViewController::reloadViewController() {
    if (!isViewLoaded() || !memoTableView) return;
    // Must come first, as it may replace dayCalcInt and selectMemo, which the steps below use.
    takeSavedMemo();
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    // The period text and the table's date range are read from the pager, so it has to get the new
    // day before either.
    basicScrollView->replaceBasicScrollViewData(dayCalcInt, periodType);
    periodView->setMonthText(basicScrollView->getStringDateStartEnd());
    memoTableView->isShowConfig = isShowConfig;
    memoTableView->intSelectDay = intSelectDay;
    memoTableView->reload(basicScrollView->startDate, basicScrollView->endDate, selectMemo);
    // The highlight lasts for one reload; a later one, such as after toggleConfig, passes none.
    selectMemo = nullptr;
    intSelectDay = 0;
}

void MemoViewController::addMemo() {
    auto nav = navigationController();
    if (!nav) return;
    auto editor = MemoAddViewController::init(nullptr);
    editor->selectedDate = fnd::Date::now();
    nav->pushViewController(editor, true);
}

void MemoViewController::toggleConfig() {
    isShowConfig = !isShowConfig;
    reloadViewController();
}

void MemoViewController::didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) {
    auto nav = navigationController();
    if (!nav || !memo) return;
    nav->pushViewController(MemoAddViewController::init(memo), true);
}

void MemoViewController::didChangeIsShowMemoButton(MemoTableView&) {
    SyncService::current().cloudSync(this);
}

void MemoViewController::didTabShowConfigMemoButton(MemoTableView&) { toggleConfig(); }

void MemoViewController::didMovePageBasicScrollView(int day, int pPoint) {
    scrollPoint = pPoint;
    dayCalcInt = day;
    // The highlight belonged to the period being left, so it is dropped before the reload.
    intSelectDay = 0;
    selectMemo = nullptr;
    reloadViewController();
}

// Only asks the pager to step by -1 or 1; dayCalcInt changes when the pager calls
// didMovePageBasicScrollView. Other tags do nothing.
void MemoViewController::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

void MemoViewController::didSelectPeriodViewCenter(PeriodView&) {
    intSelectDay = 0;
    showKMonth();
}

void MemoViewController::showKMonth() {
    std::weak_ptr<MemoViewController> weak = self();
    // The picker is made once and reused, so its width is that of the view at first use. Its
    // callback holds the screen weakly because the screen owns the picker, and a strong pointer
    // would tie them in a cycle.
    if (!monthPicker)
        monthPicker = HMonthView::initWithKMonthViewFrame(
            {15, 40, view()->bounds().width() - 30, 200}, view(), [weak](int yearMonth) {
                if (auto s = weak.lock()) s->didSelectMonth(yearMonth);
            });
    // Falls back to today when the pager has no display date.
    const fnd::Date shown = basicScrollView->displayDate.value_or(fnd::Date::now());
    monthPicker->show(DateHelper::year(shown), DateHelper::month(shown));
}

void MemoViewController::didSelectMonth(int yearMonth) {
    // Turns a year and month into the first day of that month: 202403 becomes 20240301.
    dayCalcInt = yearMonth * 100 + 1;
    reloadViewController();
}
