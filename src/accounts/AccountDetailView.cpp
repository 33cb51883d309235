/*
 * Runs one account's detail screen with three tabs: daily records, the months of a year, and
 * years. dayCalcInt names the shown month as a yyyymmdd number and selectedYear the year; taps,
 * swipes and the month picker change them, then call reloadViewController. That rereads the
 * account, lets recompute build rows in the order years, months, records, hands them to showData
 * for the labels and lists, and asks for a layout pass, where layoutPager puts the lists on the
 * pager's current page. A year change must pass through changeSelectedYear, or the month rows stay
 * those of the old year.
 */
#include "accounts/AccountDetailView.h"

#include <cmath>

#include "accounts/AccountBalanceRepository.h"
#include "accounts/AccountScreenCodes.h"
#include "screenkit/controls/PeriodSumAmountTableViewCell.h"
#include "accounts/SettingAccCardUsageViewController.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/EasyDate.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodType.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "foundation/PeriodSettings.h"
#include "screenkit/lists/MultiSelectView.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/RecordSeries.h"
#include "storage/MemoRepository.h"

namespace Style = mb::MoneyStyle;

namespace {

constexpr uint32_t kGlyphChart = 0xF080;
constexpr uint32_t kGlyphCheckCircle = 0xF058;
// Just long enough for the scroll callback to return before the lists are rebuilt.
constexpr double kSwipeReloadDelay = 0.001;
// Leaves the closing multi-select bar a moment before the list under it is rebuilt.
constexpr double kBulkEditReloadDelay = 0.1;
// Multi-select bar types: a card's daily list in Korean offers the card
// usage exception tag.
constexpr int kMultiSelectAccount = 2;
constexpr int kMultiSelectCardUsage = 3;
// These values are also the order of the titles given to selectTabView and, without the period
// swipe, the page numbers of the pager. A new order has to be made in those places together.
constexpr int kTabDaily = 0, kTabMonthly = 1, kTabAnnual = 2;
namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;

using LocalizedText::text;

// Today as a yyyymmdd number, so 5 March 2024 gives 20240305. Dividing by 10000 leaves the year,
// and by 100 the year and month.
int todayInt() {
    return DateHelper::intDefault(fnd::Date::now());
}

}  // namespace

// With the mark set from the start, the first recompute builds both the year and the month rows,
// whatever selectedYear holds by then.
AccountDetailView::AccountDetailView() {
    reloadMark_.set();
}

// Needs a shared_ptr to own the controller already, so it can't be used from the constructor. The
// first use is in viewDidLoad.
std::shared_ptr<AccountDetailView> AccountDetailView::self() {
    return std::static_pointer_cast<AccountDetailView>(shared_from_this());
}

void AccountDetailView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    // Callbacks and delegates get this weak pointer, since the controller owns the views that hold
    // them. A strong one would form a cycle and keep the screen alive after it is popped.
    std::weak_ptr<AccountDetailView> weak = self();
    // The opener's period type picks the first tab: years open on the months.
    if (dpType == mb::PeriodType::Year) {
        tabIndex = kTabMonthly;
    } else {
        tabIndex = kTabDaily;
        // A week opener may hand over a day in mid-month, while the month rows are looked up by
        // the exact number of their label. 20240317 / 100 * 100 + 1 gives 20240301.
        if (dpType == mb::PeriodType::Week && dayCalcInt > 0) dayCalcInt = dayCalcInt / 100 * 100 + 1;
    }
    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, view()->bounds().width(), kBarHeight});
    periodView->delegate = weak;
    view()->addSubview(periodView);
    selectTabView = std::make_shared<SelectTabView>();
    selectTabView->draw({UserSettings::transSubTabTextDaily(), text("main_option_text4"),
                         fnd::Bundle::mainBundle().localizedString("Annually", "Annually")});
    selectTabView->delegate = weak;
    view()->addSubview(selectTabView);
    topSummaryView = TopSummaryView::initAssetDetail(11111, [weak] {
        if (auto s = weak.lock()) s->topSummaryViewHelp();
    });
    topSummaryView->lineBottom->setHidden(false);
    topSummaryView->aTitleLabel->setText(text("deposit_text"));
    topSummaryView->bTitleLabel->setText(text("withdrawal_text"));
    topSummaryView->cTitleLabel->setText(text("assets_summary_text4"));
    topSummaryView->dTitleLabel->setText(text("assets_summary_text5"));
    view()->addSubview(topSummaryView);
    // The pager of the lists, under every other view.
    myScrollView = std::make_shared<ui::ScrollView>();
    myScrollView->setDelegate(weak);
    myScrollView->setBackgroundColor(ui::Color::clear());
    myScrollView->setPagingEnabled(true);
    myScrollView->setScrollsToTop(false);
    myScrollView->setShowsHorizontalScrollIndicator(false);
    view()->insertSubview(myScrollView, 0);
    txTableView = TxTableView::initWithFrame({0, 0, view()->bounds().width(), 0},
                                             TxTableView::kTypeAccount);
    txTableView->delegate = weak;
    txTableView->myTableView->setContentInset({0, 0, ScreenRatio() * 60, 0});
    txTableView->myTableView->setScrollsToTop(true);
    myScrollView->addSubview(txTableView);
    tableSubView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    tableSubView->setBackgroundColor(ui::Color::clear());
    tableSubView->setHidden(true);
    tableSubView->setContentInset({0, 0, ScreenRatio() * 60, 0});
    myScrollView->addSubview(tableSubView);
    tableSubView->registerCellClass<PeriodSumAmountTableViewCell>(
        PeriodSumAmountTableViewCell::kReuseIdentifier);
    // The circular add button and, for a credit card, the pay button.
    auto circle = [&](const std::string& title, const std::string& label, ui::Color color,
                      std::function<void(AccountDetailView&)> action) {
        // The action takes the controller as an argument instead of capturing it, so the button
        // holds nothing but the weak pointer. Half of plusBtnWidth as corner radius makes a circle
        // only because viewDidLayoutSubviews gives the button that same width as both sides.
        auto b = std::make_shared<ui::Button>();
        b->setTitle(title);
        b->setTitleColor(ui::Color::white());
        b->setBackgroundColor(color);
        b->setAccessibilityLabel(label);
        b->layer().cornerRadius = plusBtnWidth() / 2;
        b->addAction(
            [weak, action](ui::Control&) {
                if (auto s = weak.lock()) action(*s);
            },
            ui::ControlEvents::TouchUpInside);
        view()->addSubview(b);
        return b;
    };
    buttonInput2 = circle(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphPlus),
                          text("config_add_button"), AppTheme::active1Fill(), [](AccountDetailView& s) {
                              s.goMoneyInput(Mode::NewExpense, mb::RecordKind::Expense, Back::AccountDetail, nullptr);
                          });
    buttonInput2->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 20));
    buttonInput = circle(text("assets_button_pay"), text("assets_button_pay"), AppTheme::activeFill(),
                         [](AccountDetailView& s) {
                             s.goMoneyInput(Mode::CardPayment, mb::RecordKind::TransferChoice, 0, nullptr);
                         });
    buttonInput->titleLabel()->setFont(AppTheme::fontM(16));
    viewCardUsage = std::make_shared<ui::Button>();
    viewCardUsage->setBackgroundColor(AppTheme::background());
    viewCardUsage->addAction(
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (s && s->navigationController())
                s->navigationController()->pushViewController(
                    std::make_shared<SettingAccCardUsageViewController>(), true);
        },
        ui::ControlEvents::TouchUpInside);
    // Three pairs of caption (even index) and amount (odd index): the target, what is used, what
    // remains. showCardUsage fills the labels and layoutPager places them by the same index, so
    // the order is shared by three places. Touches are switched off on the labels so that the
    // whole bar acts as one button.
    for (int i = 0; i < 6; ++i) {
        auto l = std::make_shared<ui::Label>();
        const bool caption = i % 2 == 0;
        l->setFont(caption ? AppTheme::fontR(11) : AppTheme::fontR(13));
        l->setTextColor(caption || i == 5 ? AppTheme::textLight() : AppTheme::textStrong());
        l->setTextAlignment(i < 2 ? ui::TextAlignment::Left : ui::TextAlignment::Right);
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
        l->setUserInteractionEnabled(false);
        viewCardUsage->addSubview(l);
        cardUsageLabels.push_back(l);
    }
    // The target's amount is as wide as its text, the mark follows it.
    cardUsageLabels[1]->setAdjustsFontSizeToFitWidth(false);
    cardUsageLabels[0]->setMinimumScaleFactor(0.7);
    cardUsageCheck = std::make_shared<ui::Label>();
    cardUsageCheck->setText(NSStringAwesome::awesomeIcon(kGlyphCheckCircle));
    cardUsageCheck->setFont(ui::Font::fontWithName("FontAwesome5Pro-Solid", Config::IS_IPHONE_5() ? 11 : 12));
    cardUsageCheck->setTextColor(AppTheme::success());
    cardUsageCheck->setUserInteractionEnabled(false);
    cardUsageCheck->setHidden(true);
    viewCardUsage->addSubview(cardUsageCheck);
    myScrollView->addSubview(viewCardUsage);
    // A first lookup straight from the cache, needed here because the navigation buttons are added
    // in this method. viewWillAppear and reloadViewController later replace asset with the one
    // from detailAccount.
    asset = CommonData::assetByUid(assetUid);
    if (asset) setNewRightBtn();
}

// One condition for three users: showCardUsage fills the bar by it, layoutPager reserves the bar's
// height by it, and the multi-select bar picks its type by it. They must agree, or the list would
// leave a gap for a hidden bar or lie under a visible one.
bool AccountDetailView::showsCardUsage() const {
    return account_ && Config::IsKorean() && tabIndex == kTabDaily &&
           (account_->accType == mb::AssetGroupStatus::CreditCard ||
            account_->accType == mb::AssetGroupStatus::DebitCard);
}

// How many months today's calendar month lies from the label of the month period that holds today.
// If 27 March falls in a period labelled April, the result is -1; when label and calendar month
// agree it is 0. showCardUsage adds it to the shown label to get the calendar month whose usage it
// asks for.
int AccountDetailView::getAddMonthCardUsage() const {
    if (!account_) return 0;
    const fnd::Date today = fnd::Date::now();
    const EasyDate shown(DateHelper::intDefault(today), mb::PeriodType::Month,
                         account_->isCheckStartDay, account_->startDay);
    if (!shown.displayDate) return 0;
    // Counting months as year * 12 + month keeps the difference right across New Year: December
    // 2024 is 24300 and January 2025 is 24301, so they are one apart. A distance beyond one month
    // counts as no shift.
    const int months = (DateHelper::year(today) * 12 + DateHelper::month(today)) -
                       (DateHelper::year(*shown.displayDate) * 12 + DateHelper::month(*shown.displayDate));
    return months >= -1 && months <= 1 ? months : 0;
}

// Fills the card usage bar for the shown month, or hides it. It relies on asset and thisCurrency
// being set, which holds once showsCardUsage has found an account, because reloadViewController
// sets asset together with account_.
void AccountDetailView::showCardUsage() {
    viewCardUsage->setHidden(!showsCardUsage());
    if (!showsCardUsage()) return;
    auto month = DateHelper::dateFromInt(dayCalcInt / 100 * 100 + 1);
    if (!month) return;
    // The label moves by whole months and is passed on as yyyymm. With a shown label of 20240401
    // and a shift of -1 the usage asked for is that of 202403.
    const fnd::Date shifted = DateHelper::addMonth(*month, getAddMonthCardUsage());
    const PeriodTotalAmount usage = AccountBalanceRepository().periodCardUsage(
        *asset, DateHelper::year(shifted) * 100 + DateHelper::month(shifted));
    const double used = usage.amount;
    // An account without a target of its own is measured against 300000. With the one-month type
    // and 120000 used, the bar then shows 180000 left; the other type takes three times the target
    // as the sum to reach.
    const double target = asset->card_usage_hurdle_amount() > 0 ? asset->card_usage_hurdle_amount() : 300000;
    const bool oneMonth = asset->card_usage_hurdle_type() <= 1;
    auto money = [&](double v) {
        return CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, v, thisCurrency.get());
    };
    const std::vector<std::string> texts = {
        fnd::format("%@ (%@ ~ %@)", text(oneMonth ? "card_usage_hurdle_use_pre" : "card_usage_hurdle_3months_average"),
                    DateHelper::stringWithFormat(usage.startDate, "yy.M.d"),
                    DateHelper::stringWithFormat(usage.endDate, "yy.M.d")),
        money(target),
        text("card_use_amount"), money(used),
        text("budget_left_amount"), money((oneMonth ? target : 3 * target) - used)};
    for (std::size_t i = 0; i < texts.size() && i < cardUsageLabels.size(); ++i)
        cardUsageLabels[i]->setText(texts[i]);
    cardUsageCheck->setHidden(!(target != 0 && used >= target));
    viewCardUsage->setAccessibilityLabel(texts[0]);
    // Set once and not reset here: from now on showData builds the help panel on each pass, also
    // while another tab is open.
    cardUsageBarMade_ = true;
}

// Builds the help panel afresh, or leaves the pointer null when it is not wanted. The panel is not
// added to a view here: layoutPager compares the pointer with the list's table header and installs
// or removes it. A caller therefore has to make sure that a layout pass follows.
void AccountDetailView::showHelpCardUsageException() {
    viewHelpCardUsageException = nullptr;
    // People who installed after the exception tag came know it already.
    if (Util::isCheckVersion("2.6.0", mb::DelegateSettings::shared().firstInstallVersion)) return;
    const auto dismissed = Util::getUserDefaultStandard(kCardUsageExceptionHelpKey).stringValue();
    if (dismissed && *dismissed == "YES") return;
    const double w = view()->bounds().width();
    const bool small = Config::IS_IPHONE_5();
    auto panel = std::make_shared<HButton>();
    panel->setBackgroundColor(ui::Color::clear());
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(AppTheme::textMedium());
    label->setFont(AppTheme::fontR(small ? 9 : 12));
    label->setText(text("tag_card_usage_exception_cancel_desc"));
    label->setNumberOfLines(0);
    // The height of 100 is only a start: sizeToFit shrinks or grows it to the wrapped text, and
    // the buttons below are placed from the result.
    label->setFrame({20, 13, w - 90, 100});
    label->sizeToFit();
    panel->addSubview(label);
    std::weak_ptr<AccountDetailView> weak = self();
    // Both buttons differ only in text, colours and the method they call. The method pointer is
    // run through the weak controller, so a tap after the screen is gone does nothing.
    auto button = [&](const std::string& title, ui::Color titleColor, ui::Color border,
                      ui::Color background, ui::Color pressed, void (AccountDetailView::*action)()) {
        auto b = std::make_shared<CommonButton>();
        b->setTitle(text(title));
        b->setTitleColor(titleColor);
        b->titleLabel()->setFont(AppTheme::fontR(small ? 11 : 13));
        b->layer().borderWidth = 1;
        b->layer().borderColor = border;
        b->layer().cornerRadius = 5;
        b->setBackgroundColor(background);
        b->setCustomHighliteBgColor(pressed);
        b->sizeToFit();
        b->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak, action] {
            if (auto s = weak.lock()) ((*s).*action)();
        });
        panel->addSubview(b);
        return b;
    };
    auto more = button("card_ads_more_detail", AppTheme::active(), AppTheme::active(), AppTheme::base(),
                       AppTheme::highlightWhite(), &AccountDetailView::didTabBtnHelpMore);
    more->setFrame({20, label->frame().maxY() + 20, more->frame().width() + 30, 32});
    auto never = button("alert_do_not_show_again", AppTheme::reversal(), AppTheme::textLight(),
                        AppTheme::highlightWhite(), AppTheme::highlightWhite(),
                        &AccountDetailView::didTabBtnHelpClose);
    never->setFrame({more->frame().maxX() + 10, more->frame().minY(), never->frame().width() + 30, 30});
    // Room for the text, the gap above the buttons, their 32 points and the margins. A text 40
    // high gives 122: the text starts at 13, the first button runs from 73 to 105, and 17 points
    // stay free under it.
    const double height = label->frame().height() + 20 + 20 + 32 + 10;
    panel->setFrame({0, 0, w, height});
    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(AppTheme::BorderMain());
    line->setFrame({0, height - 0.5, w, 0.5});
    panel->addSubview(line);
    viewHelpCardUsageException = panel;
}

void AccountDetailView::didTabBtnHelpMore() {
    PopUpUrlUtil::popUpHelpCardUsageException(*this);
}

// The stored answer makes showHelpCardUsageException return early during the reload, which leaves
// the panel pointer null. The layout pass that follows then takes the header off the list.
void AccountDetailView::didTabBtnHelpClose() {
    Util::setUserDefaultStandard(kCardUsageExceptionHelpKey, fnd::DefaultsValue(std::string("YES")));
    reloadViewController();
}

// Shared by the corner radius set in viewDidLoad and the frames set in viewDidLayoutSubviews, so
// the buttons stay round on both screen sizes.
double AccountDetailView::plusBtnWidth() const {
    return Config::IS_IPHONE_5() ? 47 : 50;
}

// Opens the entry screen. For a new entry or a card payment the account is filled in beforehand;
// when an existing record is shown, opening.account is left unset. Without an account, an entry
// screen or a navigation controller nothing happens.
void AccountDetailView::goMoneyInput(int modiType, mb::RecordKind doType, int backType,
                                     std::shared_ptr<InOutCome> record) {
    if (!asset) return;
    EntryOpening opening{modiType, doType, backType, std::move(record)};
    if (modiType != Mode::Show) opening.account = asset;
    auto entry = Navigator::current().makeEntry(opening);
    if (!entry) return;
    if (auto nav = navigationController()) nav->pushViewController(entry, true);
}

// Settles which account, period and currency to show before a reload needs them. The steps depend
// on each other: the account's start day decides the label of a period, and the year is taken from
// dayCalcInt only after a handed-over day has had its chance to change it.
void AccountDetailView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    account_ = mb::accounts::detailAccount(assetUid);
    asset = account_ ? account_->asset : nullptr;
    if (asset) setTitle(asset->NicName());
    if (account_) {
        const int today = EasyDate(todayInt(), mb::PeriodType::Month, account_->isCheckStartDay,
                                   account_->startDay)
                              .intDisplayDate;
        // Zero means that the opener named no period, so the one holding today is used. A period
        // chosen earlier survives a return to this screen.
        if (dayCalcInt == 0) dayCalcInt = today;
        // The day the entry screen left after a save: show its period.
        auto& shell = ShellServices::current();
        if (const std::string handed = shell.cashbookDate(); !handed.empty()) {
            // Kept as the exact day so that showDayData can scroll to it, while dayCalcInt gets
            // the label of the period around it.
            daySelectScrollInt = std::atoi(handed.c_str());
            dayCalcInt = EasyDate(daySelectScrollInt, mb::PeriodType::Month,
                                  account_->isCheckStartDay, account_->startDay)
                             .intDisplayDate;
            // Used up here. Left in place, it would pull the screen back to that day on the next
            // appearance.
            shell.setCashbookDate("");
        }
        thisCurrency = CommonData::currencyByUid(asset->currencyUid());
        if (!thisCurrency) thisCurrency = mb::CurrencySettings::shared().mainCurrency;
    }
    // Runs even when the year is unchanged; the month rows are then rebuilt only if the reload
    // mark is set.
    changeSelectedYear(dayCalcInt / 10000);
    showTabbar();
    baseRegistNotificationMultiSelectView();
    std::weak_ptr<AccountDetailView> weak = self();
    multiSelectObserver_.observe(weak, "ShowMultiSelectView", [weak](const fnd::Notification&) {
        auto s = weak.lock();
        // Only the list on screen: the records tab hears the same news.
        if (s && s->view()->window() && s->navigationController() &&
            s->navigationController()->topViewController().get() == s.get() &&
            !s->presentedViewController() && s->txTableView->isModeMultiSelect)
            s->showMultiSelectViewForList();
    });
    // The first appearance reloads before the screen shows, later ones
    // once it has appeared.
    if (isFist_) reloadViewController();
}

// On the first appearance viewWillAppear has already reloaded, so isFist_ must stay true until the
// check here has passed. Clearing it earlier would load everything twice.
void AccountDetailView::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (!isFist_) reloadViewController();
    showReviewAdFull();
    isFist_ = false;
}

// Puts the shared multi-select bar over the daily list. The bar is one instance used by more than
// one list, so its table, summary view, type and flags are set again on each use; a field left out
// would keep what another screen gave it.
void AccountDetailView::showMultiSelectViewForList() {
    auto bar = MultiSelectView::sharedInstance();
    auto list = txTableView;
    // Pull to refresh is off while records are being picked and comes back in the close action.
    // layoutPager applies the same rule on each layout pass.
    list->myTableView->setIsShowRefreshControl(false);
    bar->myTableview = list->myTableView;
    bar->topSummaryView = nullptr;
    const bool cardUsage = showsCardUsage();
    bar->multiSelectViewType = cardUsage ? kMultiSelectCardUsage : kMultiSelectAccount;
    bar->isCardUsageException = cardUsage;
    bar->isTransSum = true;
    std::weak_ptr<AccountDetailView> weak = self();
    std::weak_ptr<TxTableView> weakList = list;
    // The list leaves its selection mode first, and the reload comes after a short delay. Both
    // pointers are weak because the shared bar can outlive this screen.
    bar->setMultiSelectViewCloseAction([weak, weakList](ui::Rect) {
        if (auto l = weakList.lock()) {
            l->multiSelectClose();
            l->myTableView->setIsShowRefreshControl(true);
        }
        fnd::RunLoop::main().after(kBulkEditReloadDelay, [weak] {
            if (auto s = weak.lock()) s->reloadViewController();
        });
    });
    auto navi = getModalNavi(bar);
    // Over full screen keeps the list visible behind the bar, which is why it is also presented
    // without animation.
    navi->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presentViewController(navi, false);
}

// Stores the year and notes whether the month rows have to be rebuilt. The note is overwritten,
// not added up: a second call with the same year before recompute runs would clear it, so a reload
// has to follow a change of year.
void AccountDetailView::changeSelectedYear(int year) {
    isReloadMonth_ = year != selectedYear;
    selectedYear = year;
}

// The common way to refresh after a change of tab, period or data. The account is read anew, since
// its start day or group may have changed meanwhile. The order matters: recompute needs account_
// and tabIndex, showData needs the rows, and the layout pass needs the help panel and the hidden
// states that showData leaves behind.
void AccountDetailView::reloadViewController() {
    if (!isViewLoaded()) return;
    account_ = mb::accounts::detailAccount(assetUid);
    if (!account_) return;  // gone: keep what was shown
    asset = account_->asset;
    txTableView->asset = asset;
    selectTabView->selectTabByIndex(tabIndex);
    dpType = tabIndex == kTabDaily ? 0 : tabIndex == kTabMonthly ? 6 : 4;
    recompute();
    showData();
    view()->setNeedsLayout();
}

// Rebuilds only what is out of date. Year rows wait for the reload mark, month rows for the mark
// or a new year, and the daily rows are made again on each pass of the daily tab and dropped on
// the others.
void AccountDetailView::recompute() {
    const bool stale = reloadMark_.isSet();
    // Years come first because the month rows start from the balance of the year row before
    // selectedYear. With the order reversed they would carry in an old balance.
    if (stale) arrayYearData = mb::accounts::getDataYear(*account_, DateHelper::year(fnd::Date::now()));
    if (isReloadMonth_ || stale) {
        arrayMonthData = mb::accounts::getMonthData(
            *account_, selectedYear, mb::accounts::preYearRow(arrayYearData, selectedYear));
        isReloadMonth_ = false;
    }
    reloadMark_.clear();
    dpBalanceRows.clear();
    dpBalanceMoneyArray.clear();
    if (tabIndex != kTabDaily || dayCalcInt == 0) return;
    const auto period = shownPeriod();
    if (!period) return;
    // The month row supplies the balance that the first record starts from. It is found only when
    // selectedYear is the year of dayCalcInt, a match that the methods changing the period keep
    // up.
    dpBalanceRows = mb::accounts::takeOutDisplayData(
        *account_, period->front(), period->back(), monthRowOf(dayCalcInt),
        mb::DelegateSettings::shared().inputTimeType, thisCurrency);
    // One text per row in the same order: showDayData hands the two lists over side by side, so
    // they have to stay equally long.
    for (const auto& r : dpBalanceRows)
        dpBalanceMoneyArray.push_back(
            CalcCurrency::showMoneyByCurrecy(Style::NoSymbol, r.cumulativeAmount, thisCurrency.get()));
}

// The real days of the shown month period, or nullopt without an account, without a period or when
// fewer than two dates come back. Callers use only the first and last date.
std::optional<std::vector<fnd::Date>> AccountDetailView::shownPeriod() const {
    // dayCalcInt names the period (its labelled month), which with a late
    // start day need not hold that day.
    if (!account_ || dayCalcInt == 0) return std::nullopt;
    auto period = Util::getArrayDateByYearMonth(dayCalcInt / 10000, dayCalcInt / 100 % 100,
                                                account_->startDay, account_->isCheckStartDay);
    if (period.size() < 2) return std::nullopt;
    return period;
}

// Finds a row by its exact label, so dayCalcInt must be a label and not just some day in the
// month. The pointer leads into arrayMonthData and is void once recompute rebuilds that vector;
// use it at once and don't store it.
const InOutMoney* AccountDetailView::monthRowOf(int intDpDate) const {
    for (const auto& m : arrayMonthData)
        if (m.intDpDate == intDpDate) return &m;
    return nullptr;
}

// The text between the arrows of the period bar. It is called after account_ has been checked,
// since the daily branch reads the start day from it.
std::string AccountDetailView::periodTitle() const {
    if (tabIndex == kTabAnnual) {
        const DateSpan span = RecordSeries().firstLastDateWithAssetUid(assetUid);
        const int first = DateHelper::year(span.minDate);
        // The span reaches at least to the current year: records from 2019 to 2022 seen in 2024
        // give 2019 ~ 2024. When both ends are the same year, it is written once.
        const int last = std::max(DateHelper::year(span.maxDate), DateHelper::year(fnd::Date::now()));
        auto y = [](int year) {
            return DateHelper::localStringWithFormat(DateHelper::makeDateByInt(year, 1, 1), "y");
        };
        return first == last ? y(first) : fnd::format("%@ ~ %@", y(first), y(last));
    }
    if (tabIndex == kTabMonthly)
        return DateHelper::localStringWithFormat(DateHelper::makeDateByInt(selectedYear, 1, 1), "y");
    const auto period = shownPeriod();
    // Periods that begin on the first are named by their month; with a later start day the first
    // and last date are written out instead.
    if (account_->startDay <= 1 && dayCalcInt > 0)
        return DateHelper::localStringWithFormat(
            DateHelper::makeDateByInt(dayCalcInt / 10000, dayCalcInt / 100 % 100, 1), "y MMM");
    return period ? DateHelper::stringFromStartEnd(period->front(), period->back()) : std::string();
}

// Turns the computed rows into the summary line, the help and card usage states, the title and the
// list contents. It calculates no balances of its own beyond adding up the years, so recompute has
// to run first.
void AccountDetailView::showData() {
    double in = 0, out = 0, cumulative = 0;
    bool hasCumulative = true;
    if (tabIndex == kTabAnnual) {
        for (const auto& y : arrayYearData) {
            in += y.inmoney;
            out += y.outmoney;
        }
        // The rows run newest first and their balance is a running total, so the first one already
        // holds the final figure. Adding up the balances would count earlier years repeatedly.
        cumulative = arrayYearData.empty() ? 0 : arrayYearData.front().cumulativeAmount;
    } else if (tabIndex == kTabMonthly) {
        const InOutMoney* year = nullptr;
        for (const auto& y : arrayYearData)
            if (y.intStartDate == selectedYear) year = &y;
        if (year) {
            in = year->inmoney;
            out = year->outmoney;
            cumulative = year->cumulativeAmount;
        } else if (auto pre = mb::accounts::preYearRow(arrayYearData, selectedYear)) {
            // A year without sums may have no row of its own. Its income and expense stay 0, but
            // the balance carries on from the nearest earlier row, so a year closing at 500 still
            // shows 500 in an empty year after it.
            cumulative = pre->cumulativeAmount;
        }
    } else if (const InOutMoney* m = monthRowOf(dayCalcInt)) {
        in = m->inmoney;
        out = m->outmoney;
        cumulative = m->cumulativeAmount;
    }
    // A debit card's months stand alone, so there is no running balance to show; the text "null"
    // takes the place of the fourth figure.
    if (account_->accType == mb::AssetGroupStatus::DebitCard || dpType == mb::PeriodType::Year)
        hasCumulative = false;
    auto fmt = [&](double v) {
        return CalcCurrency::showMoneyByCurrecy(Style::NoSymbol, v, thisCurrency.get());
    };
    // Must be filled before the help text further down, which quotes the fourth figure.
    summary_ = {fmt(in), fmt(out), fmt(in - out), hasCumulative ? fmt(cumulative) : "null"};
    topSummaryView->settingAssetMoneyStr(summary_[0], summary_[1], summary_[2], summary_[3]);

    // The help shows when the open period's closing balance disagrees with
    // the account's balance (records after today), in Korean only.
    bool showHelp = false;
    if (Config::IsKorean() && account_->accType != mb::AssetGroupStatus::CreditCard &&
        account_->accType != mb::AssetGroupStatus::DebitCard && dpType != mb::PeriodType::Year &&
        tabIndex == kTabDaily) {
        const auto period = shownPeriod();
        const auto figures = AccountBalanceRepository().sumAssetAll(asset);
        const double balance = figures.count(asset->uid()) ? figures.at(asset->uid()).money : 0;
        // The upper bound lies one day past the period's last date, so that the time of day on
        // that last date does not put today outside.
        const bool now = period && DateHelper::isBetweenDate(fnd::Date::now(), period->front(),
                                                             DateHelper::addDay(period->back(), 1));
        // Both sides are rounded to whole units, so fractions left by adding doubles don't raise
        // the help: 99.8 and 100.3 both count as 100.
        showHelp = now && std::round(cumulative) != std::round(balance);
        if (period)
            msgCumulativeHelp = fnd::format(text("alert_different_asset_amount"), summary_[3],
                                            DateHelper::stringWithFormat(period->back(), "yyyy-MM-dd"));
    }
    if (topSummaryView->btnHelp) topSummaryView->btnHelp->setHidden(!showHelp);

    // The bar comes before the help panel because filling it sets cardUsageBarMade_. In this order
    // the panel can already appear on the first pass that shows the bar.
    showCardUsage();
    if (cardUsageBarMade_) showHelpCardUsageException();
    periodView->setMonthText(periodTitle());
    periodView->hideLeftRightButton(tabIndex == kTabAnnual);
    // layoutPager switches scrolling off for the annual tab with the period swipe; without this
    // line it would stay off after leaving that tab.
    myScrollView->setScrollEnabled(true);
    txTableView->setHidden(tabIndex != kTabDaily);
    tableSubView->setHidden(tabIndex == kTabDaily);
    if (tabIndex == kTabDaily) showDayData();
    tableSubView->reloadData();
}

// Hands the daily list its records together with the balance texts, which belong to them by
// position, and the memos of the same period.
void AccountDetailView::showDayData() {
    // The list's day headers hide their year and month when the periods
    // are calendar months.
    txTableView->isHiddenYearMonth = std::atoi(asset->Card_DayFin().c_str()) == 1;
    TxTableView::Entries entries;
    entries.reserve(dpBalanceRows.size());
    for (const auto& row : dpBalanceRows) entries.emplace_back(row.inOutCome);
    txTableView->cumArray = dpBalanceMoneyArray;
    // The period's memos give their days a memo row, whose tap opens the
    // memo screen on that day.
    const auto period = shownPeriod();
    txTableView->arrayMemo =
        period ? MemoRepository().listWithStartEndDate(period->front(), period->back()) : TxTableView::Memos{};
    txTableView->replaceArray(std::move(entries), TxTableView::kTypeAccount, daySelectScrollInt);
    // The scroll target counts for one pass only; later reloads should not pull the list back to
    // that day.
    daySelectScrollInt = -1;
}

// Stacks the period bar, the tabs and the summary from the top and gives the pager what remains
// above a visible tab bar, never less than 0. The pager is laid out after its own frame is known,
// because its height sets that of the lists.
void AccountDetailView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    double tabBar = 0;
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar()->isHidden())
        tabBar = tabs->tabBar()->frame().height();
    periodView->setFrame({0, 0, b.width(), kBarHeight});
    selectTabView->setFrame({0, kBarHeight, b.width(), kBarHeight});
    topSummaryView->setFrame({0, 2 * kBarHeight, b.width(), TopSummaryView::kHeight});
    const double top = topSummaryView->frame().maxY();
    myScrollView->setFrame({0, top, b.width(), std::max(0.0, b.height() - top - tabBar)});
    layoutPager(b.width(), myScrollView->frame().height());
    const double side = plusBtnWidth();
    const double bottom = b.height() - tabBar;
    // Both buttons hang from the lower right corner. At a width of 375 with 50 point buttons the
    // add button starts at 310 and the pay button at 247, which leaves 13 points between them.
    buttonInput2->setFrame({b.width() - 15 - side, bottom - 10 - side, side, side});
    buttonInput->setFrame({buttonInput2->frame().minX() - 13 - side, bottom - 10 - side, side, side});
    buttonInput2->setHidden(!asset);
    buttonInput->setHidden(!asset || !account_ || account_->accType != mb::AssetGroupStatus::CreditCard);
    view()->bringSubviewToFront(buttonInput);
    view()->bringSubviewToFront(buttonInput2);
}

void AccountDetailView::layoutPager(double w, double h) {
    // With the period swipe the pager has a page per period step and the
    // lists lie on the current one; else the three tabs are three pages.
    const bool wasMoveScrollDay = isMoveScrollDay;
    isMoveScrollDay = mb::DelegateSettings::shared().scrollMoveType != 0;
    if (isMoveScrollDay) {
        // Only a change from tabs to periods starts in the middle. Doing it on each layout would
        // lose the page that movePeriod has just moved to.
        if (!wasMoveScrollDay) scrollPoint = kMiddlePage;
        myScrollView->setContentSize({kPeriodPages * w, h});
    } else {
        myScrollView->setContentSize({3 * w, h});
        scrollPoint = tabIndex;
    }
    // A swipe in progress keeps its place until its end is handled.
    if (!myScrollView->isDragging() && !myScrollView->isDecelerating())
        myScrollView->setContentOffset({w * scrollPoint, 0});
    // Only the current page has content. At a width of 375 and page 1 the lists start at 375, the
    // same place as the offset; whenever scrollPoint changes, both must move together.
    const double x = w * scrollPoint;
    if (tabIndex != kTabDaily) {
        tableSubView->setFrame({x, 0, w, h});
        // Years have no period before or after them, so there is nothing to swipe to.
        if (isMoveScrollDay && tabIndex == kTabAnnual) myScrollView->setScrollEnabled(false);
    }
    // The card usage bar over the daily list: captions over amounts, the
    // target left, what is used and what remains right.
    const double bar = showsCardUsage() ? (Config::IS_IPHONE_5() ? 45 : 50) : 0;
    viewCardUsage->setFrame({x, 0, w, bar});
    viewCardUsage->setHidden(bar == 0);
    const double y0 = Config::IS_IPHONE_5() ? 6 : 10.5;
    const ui::Rect frames[] = {{20, y0, 120, 13}, {20, y0 + 15.5, 120, 16},
                               {w - 185, y0, 80, 13}, {w - 185, y0 + 15.5, 80, 16},
                               {w - 95, y0, 80, 13}, {w - 95, y0 + 15.5, 80, 16}};
    for (std::size_t i = 0; i < cardUsageLabels.size(); ++i) cardUsageLabels[i]->setFrame(frames[i]);
    // Measured first and then set back to the fixed height of 16, so that only the width follows
    // the text and the check mark can sit 5 points behind it.
    cardUsageLabels[1]->sizeToFit();
    cardUsageLabels[1]->setFrame({20, y0 + 15.5, cardUsageLabels[1]->frame().width(), 16});
    cardUsageCheck->setFrame({cardUsageLabels[1]->frame().maxX() + 5, y0 + 13 + 4, 12, 12});
    txTableView->setFrame({x, bar, w, std::max(0.0, h - bar)});
    // Compared by pointer, so repeated layout passes leave the header alone, while a rebuilt panel
    // replaces the old one and a null pointer removes it.
    if (txTableView->myTableView->tableHeaderView() != viewHelpCardUsageException)
        txTableView->myTableView->setTableHeaderView(viewHelpCardUsageException);
    txTableView->myTableView->setIsShowRefreshControl(!txTableView->isModeMultiSelect);
}

void AccountDetailView::didSelectPeriod(PeriodView&, int tagNum) {
    if (tagNum == PeriodView::kLeftTag) movePeriod(-1);
    if (tagNum == PeriodView::kRightTag) movePeriod(1);
}

// Goes one year on the monthly tab or one month on the daily tab, forward for 1 and back for -1,
// and reloads. The arrows and the period swipe both end up here, so the pager position is kept in
// step for either.
void AccountDetailView::movePeriod(int step) {
    if (tabIndex == kTabAnnual || !account_) return;
    if (tabIndex == kTabMonthly) {
        changeSelectedYear(selectedYear + step);
        // Only the year digits are exchanged: 20240301 with a step of -1 becomes 20230301. A later
        // switch to the daily tab then opens the same month in the year now shown.
        dayCalcInt = selectedYear * 10000 + dayCalcInt % 10000;
    } else {
        // One labelled month back or forward.
        const fnd::Date label = DateHelper::makeDateByInt(dayCalcInt / 10000, dayCalcInt / 100 % 100, 1);
        // Date arithmetic takes care of the year: 20240101 one step back is 20231201, and the call
        // after it notices the new year and has the month rows rebuilt.
        dayCalcInt = DateHelper::intDefault(DateHelper::addMonth(label, step));
        changeSelectedYear(dayCalcInt / 10000);
    }
    // The pager follows the period and starts again in the middle at its ends.
    if (isMoveScrollDay) {
        scrollPoint += step;
        // The first and last page are not stayed on, so there is a page on both sides to swipe to.
        // The lists move along with scrollPoint in the next layout pass, so the jump to the middle
        // shows the same content.
        if (scrollPoint <= 0 || scrollPoint >= kPeriodPages - 1) scrollPoint = kMiddlePage;
    }
    reloadViewController();
}

void AccountDetailView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    // A drag let go exactly on a page does not glide: it ends here.
    if (!willDecelerate) scrollViewDidEndDecelerating(scrollView);
}

// Works out where a swipe came to rest. Without the period swipe the page is a tab; with it, the
// direction of the move is one period back or forward.
void AccountDetailView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != myScrollView.get()) return;
    const double w = myScrollView->bounds().width();
    if (w <= 0) return;
    const double offset = myScrollView->contentOffset().x;
    std::weak_ptr<AccountDetailView> weak = self();
    if (!isMoveScrollDay) {
        const int tabs = 3;
        // The border between two tabs lies a third of the way across. At a width of 375, offset
        // 100 gives floor(-0.07) + 1 = 0 and offset 130 gives floor(0.01) + 1 = 1; resting exactly
        // on 750 gives 2. An unchanged or impossible result only puts the pager back in place.
        const int index = static_cast<int>(std::floor((offset - w / tabs) / w)) + 1;
        if (index == tabIndex || index < 0 || index >= tabs) return view()->setNeedsLayout();
        tabIndex = index;
        selectTabView->selectTabByIndex(tabIndex);
        fnd::RunLoop::main().after(kSwipeReloadDelay, [weak] {
            if (auto s = weak.lock()) s->reloadViewController();
        });
        return;
    }
    // However far the swipe went, one period; where no period moves the
    // lists' page is shown again.
    const int page = static_cast<int>(std::floor(std::floor(offset + w / 2) / w));
    if (page != scrollPoint && tabIndex != kTabAnnual && account_)
        movePeriod(page < scrollPoint ? -1 : 1);
    else
        view()->setNeedsLayout();
}

void AccountDetailView::didSelectPeriodViewCenter(PeriodView&) {
    if (tabIndex != kTabDaily) return;
    // The picker is made on first use and kept, so its width is the one the view had at that time.
    // The shown month is passed in anew each time it opens.
    if (!kMonthView) {
        std::weak_ptr<AccountDetailView> weak = self();
        kMonthView = HMonthView::initWithKMonthViewFrame(
            {15, kBarHeight, view()->bounds().width() - 30, 200}, view(), [weak](int yearMonth) {
                if (auto s = weak.lock()) s->didSelectMonth(yearMonth);
            });
    }
    if (auto picker = std::dynamic_pointer_cast<HMonthView>(kMonthView))
        picker->show(dayCalcInt / 10000, dayCalcInt / 100 % 100);
}

// The picker answers in yyyymm, so 202403 becomes the label 20240301.
void AccountDetailView::didSelectMonth(int yearMonth) {
    dayCalcInt = yearMonth * 100 + 1;
    changeSelectedYear(dayCalcInt / 10000);
    reloadViewController();
}

void AccountDetailView::didSelectTab(SelectTabView&, int selectIndex) {
    tabIndex = selectIndex;
    reloadViewController();
}

// One table serves the annual and the monthly tab. On the daily tab it is hidden and reports no
// rows.
int AccountDetailView::numberOfRowsInSection(ui::TableView&, int) {
    if (tabIndex == kTabAnnual) return static_cast<int>(arrayYearData.size());
    if (tabIndex == kTabMonthly) return static_cast<int>(arrayMonthData.size());
    return 0;
}

std::optional<double> AccountDetailView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kPeriodRowHeight;
}

// Fills a row for either tab, which differ in the source vector, the date formats and the way the
// current period is marked. The row number is checked against the vector, since the table may
// still ask with a count from before a change.
std::shared_ptr<ui::TableViewCell> AccountDetailView::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<PeriodSumAmountTableViewCell>(
        tableView.dequeueReusableCell(PeriodSumAmountTableViewCell::kReuseIdentifier, indexPath));
    const bool annual = tabIndex == kTabAnnual;
    const auto& rows = annual ? arrayYearData : arrayMonthData;
    if (!cell || indexPath.row >= static_cast<int>(rows.size())) return cell;
    const InOutMoney& row = rows[indexPath.row];
    auto shown = DateHelper::dateFromInt(row.intDpDate);
    cell->periodTopLabel->setText(shown ? DateHelper::localStringWithFormat(*shown, annual ? "y" : "MMM")
                                        : std::string());
    const std::string dayTemplate = annual ? "y. M. d." : "M. d.";
    cell->periodBottomLabel->setText(
        row.startDate && row.endDate
            ? fnd::format("%@ ~ %@", DateHelper::stringWithFormat(*row.startDate, dayTemplate),
                          DateHelper::stringWithFormat(*row.endDate, dayTemplate))
            : std::string());
    // The label of the period that holds today, not today's own month: with a late start day the
    // two can differ, and the mark belongs on the period.
    const int today = EasyDate(todayInt(), mb::PeriodType::Month, account_->isCheckStartDay,
                               account_->startDay)
                          .intDisplayDate;
    // Years are compared by the first four digits and months by the first six, so the day part of
    // a label plays no role.
    cell->isToDay = annual ? row.intDpDate / 10000 == today / 10000
                           : row.intDpDate / 100 == today / 100;
    cell->expensesSumLabel->setText(row.outmoneyStr);
    cell->expensesSumLabel->setTextColor(AppTheme::colorOutMoney());
    cell->incomeSumLabel->setText(row.inmoneyStr);
    cell->incomeSumLabel->setTextColor(AppTheme::colorInMoney());
    const bool debit = account_->accType == mb::AssetGroupStatus::DebitCard;
    cell->bottomRightLabel->setText(debit ? "-"
                                    : row.cumulativeAmountStr.empty()
                                        ? std::string()
                                        : "(" + row.cumulativeAmountStr + ")");
    cell->bottomRightLabel->setHidden(false);
    cell->bottomLeftLabel->setText(row.sumMoneyStr);
    cell->bottomLeftLabel->setHidden(false);
    // Only the first row draws its top line; further down the bottom line of the row above already
    // does that job.
    cell->lineTop->setHidden(indexPath.row != 0);
    cell->lineBottom->setHidden(false);
    cell->setNeedsLayout();
    return cell;
}

// Goes one level deeper: a year opens its months, a month opens its records. The month branch need
// not touch selectedYear, because its rows belong to that year already.
void AccountDetailView::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (tabIndex == kTabAnnual && indexPath.row < static_cast<int>(arrayYearData.size())) {
        const int day = arrayYearData[indexPath.row].intDpDate;
        changeSelectedYear(day / 10000);
        dayCalcInt = day;
        tabIndex = kTabMonthly;
    } else if (tabIndex == kTabMonthly && indexPath.row < static_cast<int>(arrayMonthData.size())) {
        dayCalcInt = arrayMonthData[indexPath.row].intDpDate;
        tabIndex = kTabDaily;
    } else {
        return;
    }
    reloadViewController();
}

void AccountDetailView::didSelectRowTxTableView(const std::shared_ptr<InOutCome>& record) {
    // A record opens in the entry screen; the carry-over row does not.
    if (!record || record->uid() == "-100") return;
    goMoneyInput(Mode::Show, mb::RecordKind::Income, 0, record);
}

// A tap on a day's header starts a new expense on that day. It builds the opening itself because
// goMoneyInput has no way to pass a date.
void AccountDetailView::didSelectHeaderTxTableView(fnd::Date date) {
    if (!asset) return;
    EntryOpening opening{Mode::NewExpense, mb::RecordKind::Expense, Back::Normal, nullptr};
    opening.account = asset;
    opening.date = date;
    auto entry = Navigator::current().makeEntry(opening);
    if (!entry) return;
    if (auto nav = navigationController()) nav->pushViewController(entry, true);
}

// A day's memo row: that day's memos in the app's period.
void AccountDetailView::didSelectMemoListTxTableView(fnd::Date date) {
    auto memos = Navigator::current().makeMemoList(date, mb::PeriodSettings::shared().appPeriodType);
    if (auto nav = navigationController(); nav && memos) nav->pushViewController(memos, true);
}

// The glyphs stand in the order in which naviButtonTapped reads the tags, 0 for the editor and 1
// for the chart; moving one means changing both places.
void AccountDetailView::setNewRightBtn() {
    std::weak_ptr<AccountDetailView> weak = self();
    ViewGlobal().addAwesomeBtnInNavi(
        {NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphEdit),
         NSStringAwesome::awesomeIcon(kGlyphChart)},
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->naviButtonTapped(sender.tag());
        },
        self(), false);
}

void AccountDetailView::naviButtonTapped(int tag) {
    if (!asset) return;
    std::shared_ptr<ui::ViewController> screen;
    auto& screens = Navigator::current();
    if (tag == 0) {
        screen = screens.makeAccountEditor(mb::accounts::kAccountEditorDetail,
                                           CommonData::getAssetGroupPk(asset->groupUid()), asset);
    } else if (tag == 1) {
        // The chart follows the open tab: years from the annual tab, months from the other two,
        // with dayCalcInt naming the period.
        const int graphType = tabIndex == kTabAnnual ? mb::PeriodType::Year : mb::PeriodType::Month;
        screen = screens.makeAccountGraph(asset->uid(), thisCurrency, dayCalcInt, graphType);
    }
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// Shows the text that showData last prepared on the daily tab. The button leading here is visible
// only when the two balances differ, and by then the text has been made.
void AccountDetailView::topSummaryViewHelp() {
    CommonView::ShowNewAlert(self(), msgCumulativeHelp, "", text("ok_text"), [](int) {});
}
