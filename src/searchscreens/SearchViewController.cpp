/*
 * Runs a search screen over records and memos: it builds the filter controls and lists, turns the
 * chosen period, accounts, categories and amounts into one query, and shows totals and rows. A
 * changed filter ends in search(), which settles limits and dates, reads the results and asks for
 * a new layout; the layout then decides which list is visible. Rows come through recordAtRow,
 * which loads further pages as the table asks for them. A store change only sets reloadPending_,
 * and the search is repeated when the screen next appears or the selection bar closes.
 */
#include "searchscreens/SearchViewController.h"

#include <algorithm>
#include <cstdio>

#include "screenkit/base/Navigator.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HMonthView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/AutoCompleteViewController.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/lists/MultiSelectView.h"
#include "screenkit/lists/TxListLook.h"
#include "screenkit/lists/TxTableViewCell.h"
#include "search/RecordSearch.h"
#include "storage/Asset.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/MemoRepository.h"
#include "storage/StoreChange.h"

namespace {

constexpr uint32_t kGlyphFilter = 0xF1DE;
constexpr uint32_t kGlyphReset = 0xF00D;
constexpr uint32_t kGlyphList = 0xF02D;
constexpr uint32_t kGlyphMemo = 0xF732;
constexpr int kMoneyWithoutSymbol = 2;

std::string text(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

std::shared_ptr<ui::Label> label(double size, ui::TextAlignment align = ui::TextAlignment::Left) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(AppTheme::fontR(size));
    l->setTextAlignment(align);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    return l;
}

std::shared_ptr<ui::Button> filterButton() {
    auto b = std::make_shared<ui::Button>();
    b->titleLabel()->setFont(AppTheme::fontR(14));
    b->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    b->titleLabel()->setMinimumScaleFactor(0.6);
    b->layer().cornerRadius = 5;
    b->layer().borderWidth = 0.5;
    return b;
}

// The category button without a category chosen: every one of both sides.
std::string everyCategory() {
    return text("filter_category_in_all") + ", " + text("filter_category_out_all");
}

// Falls back to the substitute name from Util when the uid matches no account, so a record whose
// account cannot be found still gets a label.
std::string accountName(const std::string& uid) {
    auto a = CommonData::assetByUid(uid);
    return a ? a->NicName() : Util::AssetNameException();
}

}  // namespace

// The screen has to be made through make_shared, because viewDidLoad calls self(), which needs a
// shared owner. With type 0 the search field takes the keyboard when the screen first appears;
// with another type it waits for a tap.
std::shared_ptr<SearchViewController> SearchViewController::initSearchView(int type) {
    auto screen = std::make_shared<SearchViewController>();
    screen->searchViewControllerType = type;
    return screen;
}

SearchViewController::SearchViewController()
    : repo_(std::make_unique<InOutComeRepository>()), memos_(std::make_unique<MemoRepository>()) {}

// storeChange_ is set in viewDidLoad, so it can still be empty here when the view was never
// loaded.
SearchViewController::~SearchViewController() {
    if (storeChange_) fnd::NotificationCenter::defaultCenter().removeObserver(storeChange_);
}

// Cannot be used in the constructor, where shared_from_this has no owner yet; delegates and
// callbacks that need it are therefore wired in viewDidLoad or later.
std::shared_ptr<SearchViewController> SearchViewController::self() {
    return std::static_pointer_cast<SearchViewController>(shared_from_this());
}

std::string SearchViewController::moneyText(double value) const {
    return CalcCurrency::showMoneyByCurrecy(value,
                                            mb::CurrencySettings::shared().mainCurrency.get());
}

void SearchViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    std::weak_ptr<SearchViewController> weak = self();
    // Wraps a method as a button action that holds the screen weakly. The screen owns its buttons
    // and they own their actions, so a strong pointer here would form a cycle and the screen would
    // never be freed.
    auto tapped = [weak](void (SearchViewController::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto s = weak.lock()) (s.get()->*method)();
        };
    };
    isFirst = true;
    setTitle(text("search_text"));
    dayCalcInt = DateHelper::intDefault(fnd::Date::now());
    view()->setBackgroundColor(AppTheme::background());
    // Results go stale when a record changes here or elsewhere.
    storeChange_ = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, StoreChange::kNotification, [weak](const fnd::Notification&) {
            // Only a mark is set here, so several changes in a row cost one search. viewWillAppear
            // and the close action of the selection bar act on the mark and clear it.
            if (auto s = weak.lock()) s->reloadPending_ = true;
        });

    ViewGlobal().setNaviLeftClose(tapped(&SearchViewController::closeSearch), self());
    auto filterIcon = std::make_shared<ui::Button>(ui::Rect{0, 0, 44, 44});
    filterIcon->setTitle(NSStringAwesome::awesomeIcon(kGlyphFilter));
    filterIcon->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    filterIcon->setTitleColor(AppTheme::headerIcon());
    filterIcon->setAccessibilityLabel(text("filter"));
    (void)filterIcon->addAction(tapped(&SearchViewController::toggleFilter),
                                ui::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::withCustomView(filterIcon)});

    sBar = std::make_shared<ui::SearchBar>();
    sBar->setDelegate(weak);
    sBar->setPlaceholder(text("search_text"));
    sBar->setEnablesReturnKeyAutomatically(true);
    view()->addSubview(sBar);

    viewFilter = std::make_shared<ui::View>();
    viewFilter->setClipsToBounds(true);
    view()->addSubview(viewFilter);
    // The order of these labels is tied to the rows array in viewDidLayoutSubviews, which pairs
    // them by index: period, accounts, category, amount. A new filter row has to be added in both
    // places, and the row count of 4 used there has to follow.
    for (const char* key : {"period_user_title", "assets_title", "category", "inout_edit_lable4"}) {
        auto l = label(14);
        l->setText(text(key));
        placeholders.push_back(l);
        viewFilter->addSubview(l);
    }
    periodBtn = filterButton();
    accBtn = filterButton();
    cateBtn = filterButton();
    periodBtn->setTag(kPeriodButtonTag);
    accBtn->setTag(0);
    cateBtn->setTag(1);
    (void)periodBtn->addAction(tapped(&SearchViewController::showPeriodSheet),
                               ui::ControlEvents::TouchUpInside);
    (void)accBtn->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->showFilterPanel(0);
    }, ui::ControlEvents::TouchUpInside);
    (void)cateBtn->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->showFilterPanel(1);
    }, ui::ControlEvents::TouchUpInside);
    accBtn->setTitle(text("filter_asset_all"));
    cateBtn->setTitle(everyCategory());
    for (auto& b : {periodBtn, accBtn, cateBtn}) viewFilter->addSubview(b);
    phMinMaxMoney = std::make_shared<ui::View>();
    viewFilter->addSubview(phMinMaxMoney);
    btnMinMoney = filterButton();
    btnMaxMoney = filterButton();
    btnMinMoney->setTag(kMinTag);
    btnMaxMoney->setTag(kMaxTag);
    btnMinMoney->setTitle(text("min_text"));
    btnMaxMoney->setTitle(text("max_text"));
    (void)btnMinMoney->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->showMoneyKeypad(kMinTag);
    }, ui::ControlEvents::TouchUpInside);
    (void)btnMaxMoney->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->showMoneyKeypad(kMaxTag);
    }, ui::ControlEvents::TouchUpInside);
    lblTilde = label(14, ui::TextAlignment::Center);
    lblTilde->setText("~");
    btnMinMaxMoneyReset = std::make_shared<ui::Button>();
    btnMinMaxMoneyReset->setTitle(NSStringAwesome::awesomeIcon(kGlyphReset));
    btnMinMaxMoneyReset->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
    // Starts hidden because there is no limit to clear yet; search() shows it as soon as either
    // limit is set.
    btnMinMaxMoneyReset->setHidden(true);
    (void)btnMinMaxMoneyReset->addAction(tapped(&SearchViewController::resetMoney),
                                         ui::ControlEvents::TouchUpInside);
    for (auto v : std::vector<std::shared_ptr<ui::View>>{btnMinMoney, lblTilde, btnMaxMoney,
                                                         btnMinMaxMoneyReset})
        phMinMaxMoney->addSubview(v);

    periodView = std::make_shared<PeriodView>(ui::Rect{0, 0, 170 * ScreenRatio(), 44});
    periodView->delegate = weak;
    basicScrollView = std::make_shared<BasicScrollView>(ui::Rect{0, 0, view()->bounds().width(), 0});
    basicScrollView->dpStartDay = mb::PeriodSettings::shared().appStartDay;
    basicScrollView->delegate = weak;
    // Kept out of sight: it serves to work out the first and last day of a week, month or year and
    // to step between them, while periodView shows the outcome.
    basicScrollView->setHidden(true);
    basicScrollView->replaceBasicScrollViewData(dayCalcInt, kMonth);
    view()->addSubview(basicScrollView);

    selectTabView = std::make_shared<SelectTabView>();
    selectTabView->delegate = weak;
    selectTabView->drawByData(
        {NSStringAwesome::awesomeIcon(kGlyphList), NSStringAwesome::awesomeIcon(kGlyphMemo)},
        SelectTabView::kTypeGlyph, 40);
    selectTabView->setHidden(true);
    view()->addSubview(selectTabView);

    viewResult = std::make_shared<ui::View>();
    // Hidden until the first search. The layout gives a hidden totals bar no height, so until then
    // the list sits directly under the search field or the open filter.
    viewResult->setHidden(true);
    view()->addSubview(viewResult);
    lblInTitle = label(12, ui::TextAlignment::Center);
    lblOutTitle = label(12, ui::TextAlignment::Center);
    lblSumTitle = label(12, ui::TextAlignment::Center);
    lblInMoney = label(14, ui::TextAlignment::Center);
    lblOutMoney = label(14, ui::TextAlignment::Center);
    lblSum = label(14, ui::TextAlignment::Center);
    lblInTitle->setText(Config::appTextIncome());
    lblOutTitle->setText(Config::appTextExpenses());
    lblSumTitle->setText(Config::appTextTransfer());
    for (auto& l : {lblInMoney, lblOutMoney, lblSum}) l->setText("0");
    for (auto& l : {lblInTitle, lblOutTitle, lblSumTitle, lblInMoney, lblOutMoney, lblSum})
        viewResult->addSubview(l);

    tableSubView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableSubView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableSubView->setBackgroundColor(AppTheme::base());
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    view()->addSubview(tableSubView);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        auto s = weak.lock();
        // A recognizer passes through several states during one hold. Acting on Began alone
        // toggles the row once; acting on the later states too would toggle it back.
        if (!s || g.state() != ui::GestureRecognizerState::Began) return;
        if (auto path = s->tableSubView->indexPathForRowAtPoint(g.locationInView(s->tableSubView.get())))
            s->longPressRow(path->row);
    });
    press->setMinimumPressDuration(0.5);
    tableSubView->addGestureRecognizer(press);
    memoTableView = MemoTableView::init();
    memoTableView->delegate = weak;
    memoTableView->isShowFullDate = true;
    memoTableView->setHidden(true);
    view()->addSubview(memoTableView);
    // setNewRightBtn reads dpType and touches periodBtn and periodView, so this pair can run only
    // after both views exist, and in this order.
    dpType = kAllTime;
    setNewRightBtn(0);
}

void SearchViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
    // The search is repeated only if one was made before. A change seen earlier than the first
    // search has no results to renew, so its mark is simply dropped below.
    if (reloadPending_ && hasSearched) search();
    reloadPending_ = false;
}

void SearchViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // isFirst keeps the keyboard from opening again each time the person comes back from a record
    // or a sheet; it is cleared at the end of this method.
    if (isFirst && searchViewControllerType == 0) {
        std::weak_ptr<SearchViewController> weak = self();
        fnd::RunLoop::main().after(0.1, [weak] {
            if (auto s = weak.lock()) s->sBar->becomeFirstResponder();
        });
    }
    layoutPeriodHeader();
    isFirst = false;
}

void SearchViewController::layoutPeriodHeader() {
    if (dpType == kUserPeriod) {
        // A user period lacking either end gets a default of one month, starting on the date Util
        // gives for today: a start of 25 March runs to 24 April. Dates already chosen are kept.
        // periodBounds reads these two fields, so they have to be filled before a user period is
        // searched.
        if (!periodView->startDate || !periodView->endDate) {
            const fnd::Date start =
                DateHelper::dateFromInt(Util::intDateByAppStartDay(fnd::Date::now()))
                    .value_or(fnd::Date::now());
            periodView->showPeriod(start, DateHelper::addDay(DateHelper::addMonth(start, 1), -1),
                                   Config::IS_IPHONE_5() ? 11 : 14);
        }
        periodView->setFrame({0, 0, std::max(0.0, view()->bounds().width() - 142), 44});
    } else {
        periodView->setFrame({0, 0, Config::IS_IPAD() ? 300 : 170 * ScreenRatio(), 44});
    }
    periodView->setHidden(dpType == kAllTime);
}

void SearchViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double w = b.width();
    const double rowH = Config::IS_IPHONE_5() ? 32 : 39;
    sBar->setFrame({10, 0, w - 20, 56});
    sBar->setBarTintColor(AppTheme::background());
    // The field follows the look (the bar's own field is light).
    const auto& field = sBar->searchTextField();
    field->setBackgroundColor(AppTheme::highlightWhite());
    field->setTextColor(AppTheme::reversal());
    ui::TextAttributes placeholder;
    placeholder.foregroundColor = AppTheme::textLight();
    field->setAttributedPlaceholder(ui::AttributedString(sBar->placeholder(), placeholder));
    sBar->searchIcon()->setTextColor(AppTheme::textMedium());
    // Four rows with 10 points above, between and below them: rows of 39 give 4 * 39 + 50 = 206,
    // the last one ending at 196. A closed filter is hidden and placed at 56 - 206 = -150, so that
    // its lower edge meets that of the search field.
    const double filterH = 4 * rowH + 5 * 10;
    viewFilter->setFrame({0, isFilterShow ? 56 : 56 - filterH, w, filterH});
    viewFilter->setHidden(!isFilterShow);
    const std::shared_ptr<ui::View> rows[] = {periodBtn, accBtn, cateBtn, phMinMaxMoney};
    for (int i = 0; i < 4; ++i) {
        const double y = 10 + i * (rowH + 10);
        placeholders[i]->setFrame({15, y, 81, rowH});
        placeholders[i]->setTextColor(AppTheme::textLight());
        rows[i]->setFrame({15 + 81, y, w - 15 - 81 - 15, rowH});
    }
    // Colours are set on each layout pass rather than when the buttons are made, so a changed
    // theme reaches them with the next pass.
    for (auto& btn : {periodBtn, accBtn, cateBtn, btnMinMoney, btnMaxMoney}) {
        btn->setBackgroundColor(AppTheme::base());
        btn->setTitleColor(AppTheme::textStrong());
        btn->layer().borderColor = AppTheme::BorderMain();
    }
    const double amountW = phMinMaxMoney->bounds().width();
    // The reset button takes its 30 points only while it is shown. On a screen 375 wide the amount
    // row is 264, so each limit button gets 117 without it and 102 with it. The lower bound of 0
    // keeps a very narrow row from giving a negative width.
    const double reset = btnMinMaxMoneyReset->isHidden() ? 0 : 30;
    const double half = std::max(0.0, (amountW - 30 - reset) / 2);
    btnMinMoney->setFrame({0, 0, half, rowH});
    lblTilde->setFrame({half, 0, 30, rowH});
    lblTilde->setTextColor(AppTheme::textMedium());
    btnMaxMoney->setFrame({half + 30, 0, half, rowH});
    btnMinMaxMoneyReset->setFrame({amountW - 30, 0, 30, rowH});
    btnMinMaxMoneyReset->setTitleColor(AppTheme::icon());

    // From here y is the running top edge of the next block. With the filter open at 206, tabs and
    // totals, it goes 262, 302 and 350, and the lists take what is left of the height.
    double y = isFilterShow ? viewFilter->frame().maxY() : 56;
    const bool tabs = searchMemoCount > 0;
    selectTabView->setHidden(!tabs);
    selectTabView->setFrame({0, y, w, tabs ? 40.0 : 0.0});
    y += tabs ? 40 : 0;
    viewResult->setBackgroundColor(AppTheme::base());
    viewResult->setFrame({0, y, w, viewResult->isHidden() ? 0.0 : 48.0});
    const double col = w / 3;
    const std::shared_ptr<ui::Label> titles[] = {lblInTitle, lblOutTitle, lblSumTitle};
    const std::shared_ptr<ui::Label> amounts[] = {lblInMoney, lblOutMoney, lblSum};
    for (int i = 0; i < 3; ++i) {
        titles[i]->setFrame({col * i + 5, 8, col - 10, 15});
        titles[i]->setTextColor(AppTheme::textMedium());
        amounts[i]->setFrame({col * i + 5, 25, col - 10, 18});
    }
    lblInMoney->setTextColor(AppTheme::colorInMoney());
    lblOutMoney->setTextColor(AppTheme::colorOutMoney());
    lblSum->setTextColor(AppTheme::textStrong());
    y += viewResult->isHidden() ? 0 : 48;
    // Needs the tabs to be visible as well, so a memo tab still selected from an earlier search
    // cannot hide the records when no memo was found.
    const bool memoTab = tabs && selectTabView->selectIndex() == 1;
    tableSubView->setFrame({0, y, w, std::max(0.0, b.height() - y)});
    memoTableView->setFrame(tableSubView->frame());
    tableSubView->setHidden(memoTab);
    memoTableView->setHidden(!memoTab);
    // Amount colours are put on a cell while it is filled, so the rows have to be filled again for
    // a changed look to show.
    tableSubView->reloadData();
}

// ---- searching

void SearchViewController::search() {
    // The swap is made in the fields themselves, and the buttons are retitled to match.
    // RecordSearch orders the limits too, but only in its own copy, which would leave the buttons
    // showing them the wrong way round.
    if (RecordSearch::orderRange(numberMinMoney, numberMaxMoney)) retitleMoney();
    btnMinMaxMoneyReset->setHidden(!numberMinMoney && !numberMaxMoney);
    // Has to come before searchText, as it fills the dateStart and dateEnd handed over there.
    periodBounds();
    searchText(dateStart, dateEnd);
    sBar->resignFirstResponder();
    viewResult->setHidden(false);
    hasSearched = true;
    tableSubView->setContentOffset({0, 0});
    // The memo count, the reset button and the totals bar may all have changed, and the frames of
    // the lists depend on them.
    view()->setNeedsLayout();
}

void SearchViewController::periodBounds() {
    // The range is worked out again from dayCalcInt before it is read below. All time has no page
    // of its own, so the month is loaded in its place; its dates are not used for the search, but
    // showKMonth can still read a displayDate.
    basicScrollView->replaceBasicScrollViewData(dayCalcInt, dpType == kAllTime ? kMonth : dpType);
    switch (dpType) {
        case kAllTime:
            dateStart.reset();
            dateEnd.reset();
            break;
        case kUserPeriod:
            dateStart = periodView->startDate;
            dateEnd = periodView->endDate;
            break;
        default:
            dateStart = basicScrollView->startDate;
            dateEnd = basicScrollView->endDate;
            // A year is titled by its number alone, such as 2025; a week or month gets the text
            // basicScrollView makes of its start and end.
            if (dpType == kYear && dateStart)
                periodView->setMonthText(DateHelper::localStringWithFormat(*dateStart, "y"));
            else
                periodView->setMonthText(basicScrollView->getStringDateStartEnd());
    }
}

void SearchViewController::searchText(std::optional<fnd::Date> start, std::optional<fnd::Date> end) {
    // Cleared first because the memo part below is skipped for an empty text. A count left over
    // from the previous search would keep the tabs on screen.
    searchMemoCount = 0;
    RecordSearch::Query query;
    query.text = sBar->text();
    query.start = start;
    query.end = end;
    query.assetUids = arrayFilterAsset;
    query.inCategoryUids = arrayFilterInCategory;
    query.outCategoryUids = arrayFilterOutCategory;
    query.minMoney = numberMinMoney;
    query.maxMoney = numberMaxMoney;
    auto result = RecordSearch::search(*repo_, query);
    // The trimmed text goes back into the field, so the person sees what was searched. This has to
    // happen before result is moved from on the next line.
    sBar->setText(result.text);
    results = std::move(result);
    totalIn = results.income;
    totalOut = results.expense;
    totalTransfer = results.transfer;
    tableSubView->reloadData();
    fillResultHeader();
    // Memos are looked up only when there is a text, and by text and period alone; the account,
    // category and amount filters do not touch them.
    if (!results.text.empty()) {
        const fnd::Date now = fnd::Date::now();
        // The memo list takes two definite dates, so an open side is replaced by one 12,000
        // months, or 1,000 years, away from today.
        const fnd::Date from = start.value_or(DateHelper::addMonth(now, -12 * 1000));
        const fnd::Date to = end.value_or(DateHelper::addMonth(now, 12 * 1000));
        const auto dated = memos_->listWithStartEndDate(from, to, 0, results.text);
        // Pinned memos are asked for without dates, so they can be found while lying outside the
        // chosen period.
        const auto pinned = memos_->listPinned(results.text);
        searchMemoCount = static_cast<int>(dated.size() + pinned.size());
        memoTableView->reload2(from, to, nullptr, dated, pinned);
    }
    // Goes to the memo tab when only memos were found, and to the records when there are no memos,
    // which includes finding nothing at all. When both were found, the tab the person is on stays.
    if (results.count() == 0 && searchMemoCount > 0)
        selectTabView->selectTabByIndex(1);
    else if (searchMemoCount == 0)
        selectTabView->selectTabByIndex(0);
}

void SearchViewController::fillResultHeader() {
    lblInMoney->setText(moneyText(totalIn));
    lblOutMoney->setText(moneyText(totalOut));
    lblSum->setText(moneyText(totalTransfer));
}

// Tests whether a limit is present, not its value: a limit of 0 is shown as an amount, and only an
// absent one brings back the plain min or max title.
void SearchViewController::retitleMoney() {
    auto main = mb::CurrencySettings::shared().mainCurrency.get();
    btnMinMoney->setTitle(numberMinMoney ? CalcCurrency::showMoneyByCurrecy(kMoneyWithoutSymbol,
                                                                            *numberMinMoney, main)
                                         : text("min_text"));
    btnMaxMoney->setTitle(numberMaxMoney ? CalcCurrency::showMoneyByCurrecy(kMoneyWithoutSymbol,
                                                                            *numberMaxMoney, main)
                                         : text("max_text"));
}

// ---- the filter area

void SearchViewController::closeSearch() {
    if (moneyCalcView) moneyCalcView->hide();
    sBar->resignFirstResponder();
    dismissViewControllerAnimated(true);
}

void SearchViewController::toggleFilter() {
    // Only the state flips here; viewDidLayoutSubviews moves the filter and everything below it.
    isFilterShow = !isFilterShow;
    sBar->resignFirstResponder();
    view()->setNeedsLayout();
}

void SearchViewController::setNewRightBtn(int type) {
    // A type of 0 asks for the one already held in dpType.
    if (type == 0) type = dpType;
    // The last entry is not shown, since a user period gets its full title below. It only has to
    // be non-null, so that the branch that puts periodView in the title is taken.
    static constexpr const char* kTitles[] = {"Y", "M", "W", "P"};
    const char* key = type == kYear ? kTitles[0]
                      : type == kMonth ? kTitles[1]
                      : type == kWeek  ? kTitles[2]
                      : type == kUserPeriod ? kTitles[3]
                                            : nullptr;
    if (!key) {
        navigationItem()->setTitleView(nullptr);
        setTitle(text("search_period_all"));
        periodBtn->setTitle(text("search_period_all"));
    } else {
        navigationItem()->setTitleView(periodView);
        // The chosen period is named in full (the bare letter "P" said nothing).
        periodBtn->setTitle(type == kUserPeriod ? text("period_user_title") : NSStringEasy::localized(key));
    }
    // Needed after each change of type: it sizes periodView for the type and fills in the default
    // dates of a user period.
    layoutPeriodHeader();
}

void SearchViewController::showPeriodSheet() {
    if (moneyCalcView) moneyCalcView->hide();
    sBar->resignFirstResponder();
    if (kMonthView) kMonthView->close();
    std::weak_ptr<SearchViewController> weak = self();
    periodSheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        // A negative row is taken as no choice, and the current period stays.
        if (auto s = weak.lock(); s && row >= 0) s->choosePeriod(row);
    });
    std::vector<std::string> names{text("search_period_all")};
    for (const auto& n : Util::arrayDateType()) names.push_back(n);
    names.push_back(text("period_user_title"));
    periodSheet->arrayNames = names;
    // These are row numbers of the sheet, which choosePeriod maps back through kTypes. Both depend
    // on arrayDateType giving week, month and year in that order, between all time at 0 and the
    // user period at 4, so a changed list means changing both.
    const int selected = dpType == kWeek ? 1 : dpType == kMonth ? 2 : dpType == kYear ? 3
                         : dpType == kUserPeriod ? 4 : 0;
    periodSheet->settingSelectedIndex(selected);
    presentViewController(periodSheet, false);
}

void SearchViewController::choosePeriod(int row) {
    static constexpr int kTypes[] = {kAllTime, kWeek, kMonth, kYear, kUserPeriod};
    // A row past the table falls back to month. Negative rows have to be kept out by the caller,
    // as the sheet's callback does, because they would index before the table.
    dpType = row < 5 ? kTypes[row] : kMonth;
    // The header first: a user period is searched over the range it shows.
    setNewRightBtn(0);
    search();
    sBar->resignFirstResponder();
}

void SearchViewController::showFilterPanel(int tag) {
    if (moneyCalcView) moneyCalcView->hide();
    sBar->resignFirstResponder();
    if (!searchFilterView) searchFilterView = std::make_shared<SearchFilterView>();
    // One panel serves both the accounts and the category button, so its delegate and type are set
    // again on each opening.
    searchFilterView->delegate = self();
    searchFilterView->searchFilterType =
        tag == 0 ? FilterTreeSelection::kAccounts : SearchFilterView::lastCategoryTab();
    searchFilterView->setModalPresentationStyle(ui::ModalPresentationStyle::OverCurrentContext);
    presentViewController(searchFilterView, false);
}

void SearchViewController::didSelectFilter(SearchFilterView& panel, IdList inIds, IdList outIds,
                                           IdList assetIds, IdList, const std::string&) {
    // A null list clears its filter instead of keeping the earlier choice, so the three lists
    // match the panel's latest answer.
    arrayFilterAsset = assetIds ? *assetIds : std::vector<std::string>{};
    arrayFilterInCategory = inIds ? *inIds : std::vector<std::string>{};
    arrayFilterOutCategory = outIds ? *outIds : std::vector<std::string>{};
    const std::string categories = panel.getTextCheckCategory2();
    const std::string accounts = panel.getTextCheckCategory3();
    cateBtn->setTitle(categories.empty() ? everyCategory() : categories);
    accBtn->setTitle(accounts.empty() ? text("filter_asset_all") : accounts);
    search();
}

void SearchViewController::showMoneyKeypad(int tag) {
    sBar->resignFirstResponder();
    if (moneyCalcView) moneyCalcView->hide();
    if (!moneyCalcView) {
        moneyCalcView = MoneyCalcView::initMoneyCalcByType(0);
        moneyCalcView->delegate = self();
    }
    // Both limits share one keypad, and its callbacks do not say which limit they are for.
    // moneyTag_ remembers it for them, so it has to be set before the keypad is shown.
    moneyTag_ = tag;
    const auto& value = tag == kMinTag ? numberMinMoney : numberMaxMoney;
    moneyCalcView->show(value ? fnd::format("%g", *value) : std::string(), nullptr, self());
}

void SearchViewController::doneMoneyCalcResult(MoneyCalcView&, const std::string& tempStr) {
    auto& value = moneyTag_ == kMinTag ? numberMinMoney : numberMaxMoney;
    // An empty entry removes the limit rather than setting it to 0. search() may then swap the
    // pair: entering 5000 as the minimum while the maximum is 1000 ends as 1000 to 5000, with both
    // buttons retitled.
    if (tempStr.empty())
        value.reset();
    else
        value = std::atof(tempStr.c_str());
    retitleMoney();
    search();
}

// Only the button's title follows the typing; the limit itself changes, and a search runs, once
// the keypad delivers its result.
void SearchViewController::doneMoneyCalcDisplay(MoneyCalcView&, const std::string& displayMoney,
                                                double) {
    (moneyTag_ == kMinTag ? btnMinMoney : btnMaxMoney)->setTitle(displayMoney);
}

void SearchViewController::resetMoney() {
    if (moneyCalcView) moneyCalcView->hide();
    numberMinMoney.reset();
    numberMaxMoney.reset();
    retitleMoney();
    search();
}

void SearchViewController::showKMonth() {
    std::weak_ptr<SearchViewController> weak = self();
    if (!kMonthView)
        kMonthView = HMonthView::initWithKMonthViewFrame(
            {15, 10, view()->bounds().width() - 30, 200}, view(), [weak](int yearMonth) {
                if (auto s = weak.lock()) {
                    // Makes the day number of the first of the month: 202503 * 100 + 1 gives
                    // 20250301. periodBounds derives the searched range from this day.
                    s->dayCalcInt = yearMonth * 100 + 1;
                    s->search();
                }
            });
    const fnd::Date shown = basicScrollView->displayDate.value_or(fnd::Date::now());
    kMonthView->show(DateHelper::year(shown), DateHelper::month(shown));
}

// ---- autocomplete

bool SearchViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    if (moneyCalcView) moneyCalcView->hide();
    startAutoComplete();
    return true;
}

void SearchViewController::textDidChange(ui::SearchBar&, const std::string&) {
    startAutoComplete();
}

void SearchViewController::startAutoComplete() {
    std::weak_ptr<SearchViewController> weak = self();
    if (!autoComplete) {
        autoComplete = std::make_shared<AutoCompleteViewController>();
        autoComplete->view()->setHidden(true);
        autoComplete->setAutoCompleteSelectTextAction(
            [weak](AutoCompleteViewController& list, const std::string& chosen) {
                auto s = weak.lock();
                if (!s) return;
                s->sBar->setText(chosen);
                s->search();
                list.view()->setHidden(true);
            });
        view()->addSubview(autoComplete->view());
    }
    // Each keystroke schedules its own lookup and none is cancelled. The field is read only when
    // the lookup runs, half a second later, so the earlier ones use the newest text as well.
    fnd::RunLoop::main().after(0.5, [weak] {
        auto s = weak.lock();
        // Searching or picking a suggestion ends the editing, so a lookup still waiting at that
        // moment cannot bring the hidden list back.
        if (!s || !s->autoComplete || !s->sBar->isEditing()) return;
        auto list = s->autoComplete;
        list->setMaxHeight(229);
        list->view()->layer().borderWidth = 1;
        list->view()->layer().borderColor = AppTheme::BorderMain();
        // The search field starts at x 10 and ends at y 56. The list is set in 8 points on each
        // side of it, hence 18 and the width less 16, and overlaps its lower edge by 10, starting
        // at y 46.
        list->view()->setFrame({18, s->sBar->frame().maxY() - 10,
                                s->sBar->frame().width() - 16, 180 * ScreenRatio()});
        list->view()->setHidden(false);
        list->search(s->sBar->text());
        // The table is added to the view again when the selection bar gives it back, which can put
        // it above the suggestions.
        s->view()->bringSubviewToFront(list->view());
    });
}

void SearchViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    sBar->resignFirstResponder();
    if (autoComplete) autoComplete->view()->setHidden(true);
}

void SearchViewController::searchBarSearchButtonClicked(ui::SearchBar&) {
    search();
    if (autoComplete) autoComplete->view()->setHidden(true);
}

// ---- the lists

int SearchViewController::numberOfRowsInSection(ui::TableView&, int) {
    // Counts every record found, not only those loaded, so the scroll length is right from the
    // start; missing pages are read when a row needs them.
    return static_cast<int>(results.count());
}

std::shared_ptr<ui::TableViewCell> SearchViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<TxTableViewCell>(tableView.dequeueReusableCell("TxTableViewCell"));
    if (!cell)
        cell = std::make_shared<TxTableViewCell>(ui::TableViewCellStyle::Value1, "TxTableViewCell");
    const auto record = recordAtRow(indexPath.row);
    // Reading a page can drop keys of records that are gone, while the table still asks for the
    // number of rows it was told before. A row past the new end has no record and must not be
    // dereferenced.
    if (!record) return cell;
    const InOutCome& r = *record;
    const mb::RecordKind kind = r.kind();
    std::string category;
    if (kind.isBalanceDifference())
        category = text("config_assets_category_name2");
    else if (kind.isTransfer())
        category = Config::appTextTransfer();
    else if (kind.isIncomeOrExpense())
        category = CommonData::getCategoryFullName(r);
    TxTableViewCell::setLabelText(*cell->categoryTop,
                                  r.Date() ? DateHelper::localStringWithFormat(*r.Date(), "y. M. d.") : std::string());
    // A long date form (Korean "2025. 12. 28.") shrinks instead of being cut.
    cell->categoryTop->setAdjustsFontSizeToFitWidth(true);
    cell->categoryTop->setMinimumScaleFactor(0.5);
    TxTableViewCell::setLabelText(*cell->categoryBottom, category);
    std::string account = accountName(r.assetUid());
    // A transfer reads from source to target whichever leg the record is. The outgoing leg has the
    // source in assetUid, the incoming leg has it in toAssetUid, so the two names trade places.
    if (kind.isTransferOut()) account = fnd::format("%@ → %@", account, accountName(r.toAssetUid()));
    if (kind.isTransferIn()) account = fnd::format("%@ → %@", accountName(r.toAssetUid()), account);
    std::string tags;
    auto own = CommonData::assetByUid(r.assetUid());
    // A missing account counts as group type 0, which leaves the tags empty.
    const int groupType = own ? CommonData::getAssetGroupTypeAsset(own) : 0;
    if (kind.isIncomeOrExpense() && (groupType == 2 || groupType == 3)) {
        if (r.isCardUsageException()) tags += text("tag_card_usage_exception") + ", ";
        if (r.isPrepayment()) tags += text("tag_prepayment") + ", ";
        // Removes the separator after the last tag, which is two characters long, and only if a
        // tag was added; shrinking an empty string by 2 would wrap round to a huge size.
        if (!tags.empty()) tags.resize(tags.size() - 2);
    }
    cell->tagDescript = tags;
    cell->assetName = account;
    cell->content = r.cardDivideMonthStr().empty() ? r.Content()
                                                   : r.Content() + " " + r.cardDivideMonthStr();
    const std::string memo = r.memo();
    // Shows the first line of the memo only. Without a line break find returns npos, and substr
    // then keeps the whole text.
    TxTableViewCell::setLabelText(*cell->lblTxMemo, mb::DelegateSettings::shared().appIsShowMemo &&
                                                            !memo.empty()
                                                        ? memo.substr(0, memo.find('\n'))
                                                        : std::string());
    TxTableViewCell::setLabelText(*cell->lblInstall, "");
    const auto currency = CommonData::currencyByUid(r.currencyUid());
    TxTableViewCell::setLabelText(*cell->moneyLabel,
                                  CalcCurrency::showMoneyByCurrecy(r.amountSub(), currency.get()));
    const TxListLook& look = TxListLook::current();
    const int k = kind.code();
    // Codes 0 and 7 take the income colour, 1 and 8 the expense colour, and every other code the
    // light text colour.
    cell->moneyLabel->setTextColor(k == 0 || k == 7   ? look.inMoney
                                   : k == 1 || k == 8 ? look.outMoney
                                                      : look.textLight);
    auto main = mb::CurrencySettings::shared().mainCurrency;
    // The second amount, in the main currency, appears only when the record's own currency is
    // known and has a different uid. Otherwise an empty text is set, which clears what a reused
    // cell showed before.
    const bool foreign = currency && main && currency->uid() != main->uid();
    TxTableViewCell::setLabelText(*cell->cumulativeAmountLabel,
                                  foreign ? CalcCurrency::showMoneyByCurrecy(r.amount(), main.get())
                                          : std::string());
    // Cells are reused, so the parts this list does without are reset on each fill too.
    cell->balanceLabel->setHidden(true);
    cell->memoView->setHidden(true);
    cell->photoCount = r.countPhoto();
    cell->isImport = r.mark() != 0;
    cell->isMutiSelect = isSelected(r);
    cell->time.clear();
    cell->lineTop->setHidden(true);
    cell->lineBottom->setHidden(false);
    cell->setNeedsLayout();
    return cell;
}

void SearchViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto record = recordAtRow(indexPath.row);
    if (!record) return;
    sBar->resignFirstResponder();
    if (moneyCalcView) moneyCalcView->hide();
    if (isModeMultiSelect) {
        toggleSelected(record);
        return;
    }
    auto entry = Navigator::current().makeEntry(
        {mb::entry::Mode::Show, mb::RecordKind::Income, mb::entry::Back::Normal, record});
    if (!entry) return;
    if (auto nav = navigationController()) nav->pushViewController(entry, true);
}

std::shared_ptr<InOutCome> SearchViewController::recordAtRow(int row) {
    // Negative rows are refused before the cast, which would turn -1 into a huge index and make
    // recordAt read every remaining page.
    if (row < 0) return nullptr;
    return RecordSearch::recordAt(*repo_, results, static_cast<std::size_t>(row));
}

// ---- multi-selection

bool SearchViewController::isSelected(const InOutCome& record) const {
    if (!arraySelectData) return false;
    // Compares objects by address, not records by key, so a second object loaded for the same
    // record does not count as selected.
    return std::any_of(arraySelectData->begin(), arraySelectData->end(),
                       [&](const auto& r) { return r.get() == &record; });
}

void SearchViewController::longPressRow(int row) {
    auto record = recordAtRow(row);
    if (!record) return;
    // The mode is entered before the toggle, so the bar is already set up when it receives the
    // first record.
    if (!isModeMultiSelect) showMultiSelectView();
    toggleSelected(record);
}

void SearchViewController::toggleSelected(const std::shared_ptr<InOutCome>& record) {
    if (!arraySelectData) arraySelectData = std::make_shared<std::vector<std::shared_ptr<InOutCome>>>();
    auto at = std::find(arraySelectData->begin(), arraySelectData->end(), record);
    if (at != arraySelectData->end())
        arraySelectData->erase(at);
    else
        arraySelectData->push_back(record);
    auto bar = MultiSelectView::sharedInstance();
    // The bar gets the same vector, not a copy, so the selection cleared by the close action is
    // empty on both sides.
    bar->arraySelectData = arraySelectData;
    char count[128];
    std::snprintf(count, sizeof count, NSStringEasy::localized("Count selected").c_str(),
                  static_cast<int>(arraySelectData->size()));
    bar->setlblLogText(count);
    // Taking the last record out of the selection also puts the bar away.
    if (arraySelectData->empty()) bar->hide();
    tableSubView->reloadData();
}

void SearchViewController::showMultiSelectView() {
    auto bar = MultiSelectView::sharedInstance();
    bar->myTableview = tableSubView;
    bar->isCardUsageException = Config::IsKorean();
    bar->isTransSum = false;
    bar->multiSelectViewType = 1;
    std::weak_ptr<SearchViewController> weak = self();
    bar->setMultiSelectViewCloseAction([weak](ui::Rect) {
        auto s = weak.lock();
        if (!s) return;
        // The bar was handed the table through myTableview, and the table may by now sit in
        // another view. It has to be taken back, or the results would be missing from this screen.
        if (s->tableSubView->superview() != s->view()) {
            s->tableSubView->removeFromSuperview();
            s->view()->addSubview(s->tableSubView);
        }
        if (s->arraySelectData) s->arraySelectData->clear();
        s->isModeMultiSelect = false;
        s->view()->setNeedsLayout();
        // What the bar changed shows at once.
        fnd::RunLoop::main().after(0.1, [weak] {
            auto screen = weak.lock();
            if (!screen) return;
            // A store change made while the bar was open has set the mark. Searching and clearing
            // it here spares viewWillAppear a second search for the same change.
            if (screen->reloadPending_ && screen->hasSearched) screen->search();
            screen->reloadPending_ = false;
            screen->tableSubView->reloadData();
        });
    });
    isModeMultiSelect = true;
    auto navi = getModalNavi(bar);
    navi->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presentViewController(navi, false);
}

void SearchViewController::didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) {
    auto editor = Navigator::current().makeMemoEditor(memo);
    if (auto nav = navigationController(); nav && editor) nav->pushViewController(editor, true);
}

void SearchViewController::didSelectTab(SelectTabView&, int) {
    // The layout reads the selected tab and shows the matching list, so asking for a layout is all
    // a tab change needs.
    view()->setNeedsLayout();
}

void SearchViewController::didSelectPeriod(PeriodView&, int tagNum) {
    // The arrows start no search themselves; it follows when basicScrollView reports its new day
    // to didMovePageBasicScrollView.
    if (tagNum == PeriodView::kLeftTag) basicScrollView->scrollBtnAction(-1);
    if (tagNum == PeriodView::kRightTag) basicScrollView->scrollBtnAction(1);
}

void SearchViewController::didSelectPeriodViewCenter(PeriodView&) {
    // The picker answers with a year and month, so it is opened for the month type only.
    if (dpType == kMonth) showKMonth();
}

void SearchViewController::didSelectCaledar(PeriodView&) {
    // The new dates need no handing over, as periodBounds reads them from periodView for a user
    // period.
    search();
}

void SearchViewController::didMovePageBasicScrollView(int day, int) {
    // The day is kept as the new anchor, because periodBounds rebuilds the range from dayCalcInt
    // and would otherwise return to the old period.
    dayCalcInt = day;
    search();
}
