// What the records tab's root does on a button, a deep link, a row or a
// header: the entry screen, the paste entry, the saved messages, search,
// favourites, the filter's end and the bulk-edit bar.
#include <algorithm>

#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "messages/SmsParsingMulti.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "screenkit/theme/UtilViews.h"
#include "screenkit/controls/ViewGlobal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "records/InOutRootViewController.h"
#include "screenkit/lists/MultiSelectView.h"
#include "search/CommonFilter.h"
#include "storage/InOutCome.h"
#include "screenkit/base/Navigator.h"

namespace {

constexpr uint32_t kGlyphPlus = 0xF067;
constexpr uint32_t kGlyphPaste = 0xF0EA;
constexpr uint32_t kGlyphMemo = 0xF732;
constexpr uint32_t kGlyphClose = 0xF00D;
// Set once the paste help has been opened, so that it comes up a single time.
constexpr const char* kSmsHelperConfirm = "com.korvanapps.Zentally.SMSHelperConfirm";
constexpr int kMultiSelectTypeRecordsTab = 2;

// Half the side as corner radius makes a square button round. Masking stays off because a layer
// that clips to its bounds would cut off its own shadow.
void styleFloating(CommonButton& button, double side) {
    button.titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    button.layer().cornerRadius = side / 2;
    button.layer().masksToBounds = false;
    button.layer().shadowOffset = {0, 2};
    button.layer().shadowColor = AppTheme::black().withAlpha(0.16);
    button.layer().shadowOpacity = 1;
}

}  // namespace

// Creates the three round buttons without frames or colours; layoutFloatingButtons supplies both,
// and so must run before they look right. Their order in the final loop is also their stacking
// order.
void InOutRootViewController::makeFloatingButtons() {
    auto self = std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    std::weak_ptr<InOutRootViewController> weak = self;
    buttonInput = std::make_shared<CommonButton>();
    buttonInput->setTitle(NSStringAwesome::awesomeIcon(kGlyphPlus));
    buttonInput->setAccessibilityLabel(NSStringLocalized::localizedXml("config_add_button"));
    buttonInput->addTarget(self, &InOutRootViewController::inputViewControl,
                           ui::ControlEvents::TouchUpInside);

    buttonInputSms = std::make_shared<CommonButton>();
    buttonInputSms->setTitle(NSStringAwesome::awesomeIcon(kGlyphPaste));
    buttonInputSms->layer().borderWidth = 1;
    buttonInputSms->setAccessibilityLabel(NSStringEasy::localized("Paste"));
    buttonInputSms->setAccessibilityIdentifier("smsPaste");
    buttonInputSms->addTarget(self, &InOutRootViewController::smsInputViewControl,
                              ui::ControlEvents::TouchUpInside);
    // A tap on the paste button starts the paste entry, while holding it for half a second opens
    // the saved messages. The closure keeps a weak pointer because the controller owns the button,
    // the button owns the recognizer, and a strong pointer would close that circle.
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        // A long press reports again as the finger moves and lifts. Acting on Began alone opens
        // the saved messages once per press.
        if (g.state() != ui::GestureRecognizerState::Began) return;
        if (auto s = weak.lock()) s->smsSaveViewControl();
    });
    press->setMinimumPressDuration(0.5);
    buttonInputSms->addGestureRecognizer(press);

    buttonAddMemo = std::make_shared<OverlapAwesomeButton>();
    buttonAddMemo->setTitle(NSStringAwesome::awesomeIcon(kGlyphMemo));
    // The memo button is drawn from two glyphs: its own title and a small plus on an overlay
    // button, which layoutFloatingButtons later reaches through subButton.
    auto overlay = std::make_shared<CommonButton>();
    overlay->setTitle(NSStringAwesome::awesomeIcon(kGlyphPlus));
    buttonAddMemo->initOverlapAwesomeButton(overlay);
    buttonAddMemo->layer().borderWidth = 1;
    buttonAddMemo->setAccessibilityLabel(NSStringLocalized::localizedXml("memo_write"));
    // Starts hidden; the code that wants it on a tab has to show it and then lay the buttons out
    // again, as the positions depend on what is hidden.
    buttonAddMemo->setHidden(true);
    buttonAddMemo->addTarget(self, &InOutRootViewController::goAddMemoToDay,
                             ui::ControlEvents::TouchUpInside);

    for (const auto& b : {buttonInput, buttonInputSms, std::static_pointer_cast<CommonButton>(buttonAddMemo)}) {
        styleFloating(*b, plusBtnWidth);
        view()->addSubview(b);
    }
}

// Places the buttons from the right edge leftwards, their lower edge 15 above pageBottom. With a
// width of 375 and a side of 50, the add button is at x 310, paste at 247 and memo at 184.
void InOutRootViewController::layoutFloatingButtons(double pageBottom) {
    const double w = view()->bounds().width(), side = plusBtnWidth;
    const double y = pageBottom - 15 - side;
    buttonInput->setFrame({w - side - 15, y, side, side});
    buttonInputSms->setFrame({buttonInput->frame().x() - 13 - side, y, side, side});
    double memoX = buttonInputSms->frame().x() - 13 - side;
    // The memo button closes the gap that hidden buttons leave: with the numbers above it moves to
    // 247 when paste is hidden, and to 310 when add is hidden too. If add alone is hidden, it
    // stays at 184.
    if (buttonInputSms->isHidden()) memoX = buttonInput->frame().x() - 13 - side;
    if (buttonInputSms->isHidden() && buttonInput->isHidden()) memoX = buttonInput->frame().x();
    buttonAddMemo->setFrame({memoX, y, side, side});
    buttonAddMemo->layer().cornerRadius = side / 2;
    if (const auto& plus = buttonAddMemo->subButton()) {
        plus->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 11));
        // The small plus sits near the right edge of the memo button: for a side of 50 it spans x
        // 32 to 43 and y 20 to 31.
        plus->setFrame({side - 18, 20, 11, 11});
    }

    // Colours are set here and not at creation, so a layout pass applies whatever AppTheme returns
    // at that time.
    buttonInput->setBackgroundColor(AppTheme::active1Fill());
    buttonInput->setTitleColor(AppTheme::white());
    buttonInput->setCustomHighliteBgColor(AppTheme::highlightActive1());
    for (const auto& b : {buttonInputSms, std::static_pointer_cast<CommonButton>(buttonAddMemo)}) {
        b->setBackgroundColor(AppTheme::whiteObuttonBackground());
        b->setTitleColor(AppTheme::whiteObuttonIcon());
        b->layer().borderColor = AppTheme::whiteObuttonBorder();
        b->setCustomHighliteBgColor(AppTheme::BorderSub());
    }
    // The badge doesn't exist until addSmsCountOfButtonSmsPaste has made it; before that the
    // lookup gives null and this part is skipped.
    if (auto badge = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kPasteBadgeTag))) {
        badge->sizeToFit();
        const int count = std::atoi(badge->text().c_str());
        // One digit gets a fixed width of 15, two or more get the measured text plus 6, so a text
        // 13 wide makes a badge of 19. The width is read after sizeToFit, since before it the
        // frame still has the size of the last layout.
        const double bw = count < 10 ? 15 : badge->frame().width() + 6;
        // Hangs the badge on the lower right corner of the paste button, so it must come after
        // that button's frame is set.
        badge->setFrame({buttonInputSms->frame().maxX() - 16, buttonInputSms->frame().maxY() - 18, bw, 15});
        view()->bringSubviewToFront(badge);
    }
}

void InOutRootViewController::addSmsCountOfButtonSmsPaste() {
    // The badge lives in the view, so there is nothing to update until the view has loaded.
    if (!isViewLoaded()) return;
    if (std::atoi(mb::DelegateSettings::shared().smsPasteBtnShow.c_str()) == 0) return;
    // The tag finds the label made by an earlier call, so repeated calls change one badge and
    // don't pile up new ones.
    auto badge = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kPasteBadgeTag));
    if (!badge) {
        badge = std::make_shared<ui::Label>();
        badge->setTag(kPasteBadgeTag);
        badge->setBackgroundColor(AppTheme::failFill());
        badge->layer().cornerRadius = 7;
        badge->layer().masksToBounds = true;
        badge->setTextAlignment(ui::TextAlignment::Center);
        badge->setTextColor(AppTheme::white());
        badge->setFont(AppTheme::fontR(10));
        badge->setMinimumScaleFactor(0.5);
        view()->addSubview(badge);
    }
    const int count = Util::countSmsPaste();
    badge->setText(std::to_string(count));
    badge->setHidden(count <= 0);
    // The width depends on the number of digits, so a new count needs a new layout; going from 9
    // to 10 changes the frame.
    view()->setNeedsLayout();
}

// ---- navigation bar and filter mode ---------------------------------------

void InOutRootViewController::topNaviBarSegment() {
    auto nav = navigationController();
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    auto& item = *navigationItem();
    // In filter mode the bar holds a single close button and the right side is emptied. Both sides
    // are set in either mode, so calling this again after the filter changes leaves no button from
    // the other mode. It reads the filter at the time of the call, so callers change the filter
    // first.
    if (CommonFilter::isFilter()) {
        if (nav) AppTheme::NavigationEditMode(nav, 1);
        auto close = std::make_shared<ui::Button>();
        close->setFrame({0, 0, 35, 44});
        close->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
        close->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 25));
        close->setTitleColor(AppTheme::white());
        // The button ends up in this controller's own navigation item, so the action holds the
        // controller weakly to avoid a circle of owners. The other bar buttons do the same.
        close->addAction([weak](ui::Control&) {
            if (auto s = weak.lock()) s->disMissFilterViewController();
        }, ui::ControlEvents::TouchUpInside);
        item.setLeftBarButtonItems({ui::BarButtonItem::withCustomView(close)});
        item.setRightBarButtonItems({});
        return;
    }
    if (nav) AppTheme::NavigationEditMode(nav, 0);
    auto search = Util::BtnNavi("search");
    search->setAccessibilityLabel(NSStringLocalized::localizedXml("search_text"));
    search->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->searchViewControl();
    }, ui::ControlEvents::TouchUpInside);
    item.setLeftBarButtonItems({ui::BarButtonItem::withCustomView(search)});
    auto filter = Util::BtnNavi("filter");
    filter->setAccessibilityLabel(NSStringLocalized::localizedXml("filter"));
    filter->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->showFilterViewControl();
    }, ui::ControlEvents::TouchUpInside);
    ViewGlobal factory;
    auto favourites = factory.bookMarkButtonItem(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->favBtnSelected();
        },
        shared_from_this());
    // A bar item need not have a custom view; without one the label is left out.
    if (auto button = favourites->customView())
        button->setAccessibilityLabel(NSStringLocalized::localizedXml("main_title_btn4"));
    item.setRightBarButtonItems({ui::BarButtonItem::withCustomView(filter), favourites});
}

// Recolours the period bar and the tabs for filter mode or back. Each value is set in both cases,
// so switching the filter off restores the normal look. periodView and selectTabView must exist by
// then.
void InOutRootViewController::layoutFilter() {
    const bool filter = CommonFilter::isFilter();
    periodView->periodViewType = filter ? 1 : 0;
    periodView->setBackgroundColor(filter ? AppTheme::headerSelected() : AppTheme::header());
    selectTabView->selectedLineColor = filter ? AppTheme::white() : AppTheme::tabLine();
    if (filter)
        selectTabView->changeBackgroundColorFilter();
    else
        selectTabView->changeTabBackgroundColorAppColor();
}

namespace {

// Brings the filter screen's hand-over and close to the records tab, and
// tells it the tab's period.
class RootFilterListener : public RecordsFilterListener {
  public:
    // The root owns this listener through filterListener, so the pointer back is weak; a strong
    // one would keep both alive for good.
    explicit RootFilterListener(std::weak_ptr<InOutRootViewController> root)
        : root_(std::move(root)) {}
    int filterShownDay() const override {
        auto root = root_.lock();
        // With the root gone the answer falls back to day 0, and the period type below to 6.
        return root ? root->dayCalcInt : 0;
    }
    int filterShownPeriodType() const override {
        auto root = root_.lock();
        return root ? root->periodType : 6;
    }
    void filterChosen(IdList in, IdList out, IdList assets, IdList cateAssets, int day,
                      const std::string& summary, const std::string& summary2) override {
        // One lock serves both calls, which keeps the root alive from applying the filter to
        // showing its summary text.
        auto root = root_.lock();
        if (!root) return;
        root->didSelectInOutComeShow(in, out, assets, cateAssets, day);
        root->showBottomFilterText(summary, summary2, false);
    }
    void filterClosed() override {
        // didCloseFilter resets filterListener, which may be the last owner of this object, so no
        // member may be touched after the call.
        if (auto root = root_.lock()) root->didCloseFilter();
    }

  private:
    std::weak_ptr<InOutRootViewController> root_;
};

}  // namespace

void InOutRootViewController::showFilterViewControl() {
    // The screen is kept between openings, so what was ticked is still there next time, until
    // didCloseFilter drops it. The listener is made first because the factory takes it, and is
    // dropped again if no screen comes back, so that the next try starts afresh.
    if (!filterViewController) {
        filterListener = std::make_shared<RootFilterListener>(
            std::static_pointer_cast<InOutRootViewController>(shared_from_this()));
        filterViewController = Navigator::current().makeRecordsFilter(filterListener);
        if (!filterViewController) {
            filterListener.reset();
            return;
        }
    }
    presentViewController(getModalNavi(filterViewController), true);
    // The sums page refills after it.
    (void)fnd::UserDefaults::standardUserDefaults().removeObjectForKey(
        "LastDateLoad_ThreePageWeekMonthSumView");
}

void InOutRootViewController::didSelectInOutComeShow(CommonFilter::IdList inCategoryIds,
                                                     CommonFilter::IdList outCategoryIds,
                                                     CommonFilter::IdList assetIds,
                                                     CommonFilter::IdList categoryAssetIds,
                                                     int pDayCalcInt) {
    dayCalcInt = pDayCalcInt;
    auto copy = [](const CommonFilter::IdList& ids) {
        // A null list becomes an empty one, and each list is copied, so later changes to the
        // caller's lists don't reach the active filter.
        return std::make_shared<CommonFilter::Ids>(ids ? *ids : CommonFilter::Ids{});
    };
    CommonFilter::setFilter(copy(inCategoryIds), copy(outCategoryIds), copy(assetIds),
                            copy(categoryAssetIds));
    // Asked after setFilter, so it judges the new choice: four empty lists need not count as a
    // filter. The summary tab isn't kept under an active filter; the view goes to the first tab.
    if (CommonFilter::isFilter() && tabAction == "summary") selectTabView->selectTabByIndex(0, false);
    view()->setNeedsLayout();
    topNaviBarSegment();
}

void InOutRootViewController::didCloseFilter() {
    // The next opening starts with nothing ticked.
    filterViewController.reset();
    filterListener.reset();
    // The filter has to go before topNaviBarSegment runs, which would otherwise see it still on
    // and build the close button again.
    CommonFilter::removeFilter();
    viewFilterTextHidden(true);
    view()->setNeedsLayout();
    topNaviBarSegment();
}

// The close button in the bar ends the filter while the tab is already on screen, so no transition
// brings the appearance calls. They are made by hand, in their usual order, after the filter is
// gone.
void InOutRootViewController::disMissFilterViewController() {
    didCloseFilter();
    viewWillAppear(false);
    viewDidAppear(false);
}

// ---- entry screens --------------------------------------------------------

void InOutRootViewController::openEntry(int mode, mb::RecordKind kind, int backType,
                                        const std::shared_ptr<InOutCome>& record,
                                        std::optional<fnd::Date> date) {
    // The entry openings in this file all pass through here. Without a navigation controller
    // nothing changes, and moneyInputViewCon keeps its former screen.
    auto nav = navigationController();
    if (!nav) return;
    // Takes the former entry screen out of its parent before the pointer is replaced, since
    // afterwards there would be no way to reach it from here.
    if (moneyInputViewCon) moneyInputViewCon->removeFromParentViewController();
    EntryOpening opening(mode, kind, backType, record);
    opening.date = date;
    // Only a paste opening gets the message queue, so smsInputViewControl must have made it before
    // calling.
    if (backType == mb::entry::Back::Paste) opening.pasteQueue = smsParsingMulti;
    moneyInputViewCon = Navigator::current().makeEntry(opening);
    // The factory may give no screen; the member is then null and nothing is pushed.
    if (moneyInputViewCon) nav->pushViewController(moneyInputViewCon, true);
}

void InOutRootViewController::inputViewControl() {
    openEntry(mb::entry::Mode::NewExpense, mb::RecordKind::Expense, mb::entry::Back::Normal,
              nullptr, std::nullopt);
}

// The income twin of inputViewControl: no record and no date are passed, so the entry screen isn't
// tied to a day.
void InOutRootViewController::inputInControl() {
    openEntry(mb::entry::Mode::NewIncome, mb::RecordKind::Income, mb::entry::Back::Normal,
              nullptr, std::nullopt);
}

void InOutRootViewController::smsInputViewControl() {
    // The setting is text; "0", an empty text or one that doesn't start with a number all read as
    // 0 and turn pasting off. The check is needed here as well as on the button because the saved
    // messages screen also calls this.
    if (std::atoi(mb::DelegateSettings::shared().smsPasteBtnShow.c_str()) == 0) return;
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    // The first paste in Korean shows the copy-and-paste help instead, where
    // that screen exists.
    if (Config::IsKorean() && defaults.objectForKey(kSmsHelperConfirm).isNull() && smsHelper()) return;
    // The entry screen steps through the waiting messages: a text handed
    // over by another program first, else the pasteboard and the saved texts.
    if (!smsParsingMulti) smsParsingMulti = std::make_shared<SmsParsingMulti>();
    // The queue object outlives a single paste, so beginRun starts it anew each time, and the
    // handed-over text is put in after that.
    SmsParsingMulti& queue = *smsParsingMulti;
    queue.beginRun();
    if (auto text = ShellServices::current().takeHandedOverText()) queue.setHandedOverText(*text);
    openEntry(mb::entry::Mode::NewExpense, mb::RecordKind::Expense, mb::entry::Back::Paste,
              nullptr, std::nullopt);
}

// Returns whether there is a help screen, which tells the caller to stop. The flag is written only
// in that case, so where the screen doesn't exist the help isn't marked as seen.
bool InOutRootViewController::smsHelper() {
    auto screen = Navigator::current().makeMessageHelp();
    if (!screen) return false;
    fnd::UserDefaults::standardUserDefaults().setBool(true, kSmsHelperConfirm);
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    if (auto tabs = tabBarController()) tabs->presentViewController(screen, false);
    return true;
}

void InOutRootViewController::smsSaveViewControl() {
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    // The callback leads from the saved messages into the paste entry, by the same path as a tap
    // on the paste button.
    auto screen = Navigator::current().makeSavedMessages([weak] {
        if (auto s = weak.lock()) s->smsInputViewControl();
    });
    if (screen) presentViewController(getModalNavi(screen), false);
}

// Does the same as smsSaveViewControl, except that the screen comes up with animation.
void InOutRootViewController::smsSaveAutoSaveViewControl() {
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    auto screen = Navigator::current().makeSavedMessages([weak] {
        if (auto s = weak.lock()) s->smsInputViewControl();
    });
    if (screen) presentViewController(getModalNavi(screen), true);
}

void InOutRootViewController::favBtnSelected() {
    if (auto list = Navigator::current().makeFavouriteList()) presentViewController(getModalNavi(list), true);
}

void InOutRootViewController::searchViewControl() {
    searchView = Navigator::current().makeSearch();
    if (searchView) presentViewController(getModalNavi(searchView), true);
}

// ---- the daily list's taps ------------------------------------------------

void InOutRootViewController::didSelectHeaderThreePageTxTableView(fnd::Date date) {
    // Letting go of the pointer first means openEntry finds no former screen to take out of its
    // parent. The header's date goes along, so the new record is opened for that day.
    moneyInputViewCon.reset();
    openEntry(mb::entry::Mode::NewExpense, mb::RecordKind::Expense, mb::entry::Back::Normal,
              nullptr, date);
}

void InOutRootViewController::didSelectRowThreePageTxTableView(
    const std::shared_ptr<InOutCome>& record) {
    if (!record) return;
    // Show mode carries the record itself; the kind given here is Income whatever the record is.
    openEntry(mb::entry::Mode::Show, mb::RecordKind::Income, mb::entry::Back::Normal, record,
              std::nullopt);
}

void InOutRootViewController::didSelectMemoListThreePageTxTableView(fnd::Date date) {
    // The pop-up takes its day as a yyyyMMdd number, and the open type tells it that a memo row
    // was tapped, not a calendar cell.
    showDayInOutComeView(DateHelper::intDefault(date), DayInOutComeView::kOpenFromMemoRow);
}

// ---- bulk edit ------------------------------------------------------------

void InOutRootViewController::showMultiSelectViewForList() {
    if (!threePageTxTableView) return;
    auto list = threePageTxTableView->mainTxTableView();
    // The bar is one shared instance, so the table, summary view, flags and type are written at
    // each opening and nothing is left from its last use.
    auto bar = MultiSelectView::sharedInstance();
    list->myTableView->setIsShowRefreshControl(false);
    bar->myTableview = list->myTableView;
    // The summary view is lent to the bar while it is open; the close action below takes it back.
    bar->topSummaryView = topSummaryView;
    bar->isCardUsageException = false;
    bar->isTransSum = false;
    bar->multiSelectViewType = kMultiSelectTypeRecordsTab;
    std::weak_ptr<InOutRootViewController> weak =
        std::static_pointer_cast<InOutRootViewController>(shared_from_this());
    std::weak_ptr<TxTableView> weakList = list;
    // The shared bar can hold this action longer than the tab or its list exists, so both are
    // captured weakly. If the tab is gone nothing is done; if just the list is gone, the rest
    // still runs.
    bar->setMultiSelectViewCloseAction([weak, weakList](ui::Rect) {
        auto s = weak.lock();
        if (!s) return;
        if (auto l = weakList.lock()) l->multiSelectClose();
        // Puts the lent summary view back into this view and then clears the bar's pointer, so the
        // shared instance doesn't keep it alive.
        s->view()->addSubview(s->topSummaryView);
        MultiSelectView::sharedInstance()->topSummaryView.reset();
        // The reload waits for a later turn of the run loop, so it runs after this close action
        // has returned, and checks again that the root still exists.
        fnd::RunLoop::main().after(0.01, [weak] {
            if (auto root = weak.lock()) root->reloadViewController();
        });
    });
    auto navi = getModalNavi(bar);
    navi->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presentViewController(navi, false);
}
