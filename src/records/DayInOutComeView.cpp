/*
 * Shows one day's entries and memos in a sheet that slides up over the lower three quarters of the
 * screen, with the neighbouring days preloaded on either side for paging. show() turns dayCalcInt
 * into dpDate_, fills the header and loads the three pages. A page change arrives in
 * didMovePageBasicScrollView, which shifts the date by one day, recycles two pages and loads one
 * new one. Layout depends on scrollPoint and dpDate_, so both are updated before showView() runs.
 * Taps on rows and add buttons are passed to the delegate, while memo mode is held here and pushed
 * to the pages.
 */
#include "records/DayInOutComeView.h"

#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CalcCurrency.h"

namespace {

constexpr uint32_t kGlyphPlus = 61543;
constexpr uint32_t kGlyphMemo = 63282;
constexpr uint32_t kGlyphLeft = 61523;
constexpr uint32_t kGlyphRight = 61524;
// Seconds. The slide starts 0.05 after show() has placed the sheet below the screen, and runs for
// 0.2 in both directions.
constexpr double kSlideDelay = 0.05;
constexpr double kSlide = 0.2;
constexpr double kMemoModeDelay = 0.2;
constexpr double kBarHeight = 50;

// Makes a square button round and gives it a drop shadow: a side of 50 gives a corner radius of
// 25. masksToBounds has to stay false, because clipping to the layer would cut the shadow off.
void shadow(CommonButton& b, double side) {
    b.layer().cornerRadius = side / 2;
    b.layer().masksToBounds = false;
    b.layer().shadowOffset = {0, 2};
    b.layer().shadowColor = AppTheme::black().withAlpha(0.16);
    b.layer().shadowOpacity = 0.5;
    b.layer().shadowRadius = 1;
}

std::shared_ptr<ui::Label> label(ui::View& parent) {
    auto l = std::make_shared<ui::Label>();
    parent.addSubview(l);
    return l;
}

std::string money(double v) { return CalcCurrency::showMoneyByCurrecy(0, v, nullptr); }

}  // namespace

// OverFullScreen keeps the presenting screen visible behind this one, which the uncovered top
// quarter and the dimmed background rely on.
DayInOutComeView::DayInOutComeView() { setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen); }

// Builds the view tree without final geometry; frames, fonts and most colours are set in
// viewDidLayoutSubviews. The order matters: makePage() adds to basicScrollView and so needs it to
// exist, and makeButtons() comes last so that the bottom bar and round buttons lie above the
// pager.
void DayInOutComeView::viewDidLoad() {
    plusBtnWidth_ = Config::IS_IPHONE_5() ? 47 : 50;
    isFirst_ = true;
    isCanClose = false;
    scrollPoint = BasicScrollView::kCentrePage;
    isShowed = false;
    rootView = std::make_shared<ui::View>(view()->frame());
    view()->addSubview(rootView);
    contentView = std::make_shared<ui::View>();
    contentView->layer().cornerRadius = 5;
    contentView->setClipsToBounds(true);
    rootView->addSubview(contentView);
    addSubViewTop();
    auto self = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    btnBgClose = std::make_shared<CommonButton>();
    btnBgClose->addTarget(self, &DayInOutComeView::hide, ui::ControlEvents::TouchUpInside);
    rootView->addSubview(btnBgClose);
    basicScrollView = BasicScrollView::initBasicScrollView2(
        {0, 0, view()->frame().width(), view()->frame().height()}, 1);
    basicScrollView->delegate = self;
    basicScrollView->isHideLoadingView = true;
    basicScrollView->setClipsToBounds(true);
    contentView->addSubview(basicScrollView);
    for (auto& page : arrayDayTxView) page = makePage();
    makeButtons();
    std::weak_ptr<DayInOutComeView> weak = self;
    // Until this timer fires hide() returns at once, so a tap that lands just after opening can't
    // close the sheet. The weak pointer lets the controller go away before the timer does.
    fnd::RunLoop::main().after(kCloseGuard, [weak] {
        if (auto s = weak.lock()) s->isCanClose = true;
    });
}

// Creates a page without a day; showView() positions it and loads its date. It takes over the
// current memo mode, so a page created while paging opens in the same mode as the others.
std::shared_ptr<DayTxView> DayInOutComeView::makePage() {
    auto page = DayTxView::initWithFrame({0, 0, view()->frame().width(), view()->frame().height()});
    page->delegate = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    page->isMemoShow = isMemoShow;
    basicScrollView->scrollSubView()->addSubview(page);
    return page;
}

void DayInOutComeView::addSubViewTop() {
    lblDate = label(*contentView);
    yyyyMM = label(*contentView);
    viewLabel = std::make_shared<ui::View>();
    viewLabel->layer().cornerRadius = 3;
    contentView->addSubview(viewLabel);
    weekLabel = label(*viewLabel);
    weekLabel->setTextAlignment(ui::TextAlignment::Center);
    lblInTotal = label(*contentView);
    lblOutTotal = label(*contentView);
    // Both totals have a fixed width of 74, so long amounts shrink to as little as half the font
    // size before they are cut.
    for (const auto& l : {lblInTotal, lblOutTotal}) {
        l->setTextAlignment(ui::TextAlignment::Right);
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
    }
    topLine = std::make_shared<ui::View>();
    contentView->addSubview(topLine);
    auto self = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    std::weak_ptr<DayInOutComeView> weak = self;
    memoShowButton = std::make_shared<CommonButton>();
    memoShowButton->setTitle(NSStringAwesome::awesomeIcon(kGlyphMemo));
    memoShowButton->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    // This button toggles memo mode, whereas memoHideButton below can just turn it off. Both
    // actions hold the controller weakly, since it owns the buttons and a strong capture would
    // form a cycle.
    memoShowButton->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) {
                s->isMemoShow = !s->isMemoShow;
                s->memoShowHide();
            }
        },
        ui::ControlEvents::TouchUpInside);
    contentView->addSubview(memoShowButton);
    memoHideButton = std::make_shared<CommonButton>();
    memoHideButton->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) {
                s->isMemoShow = false;
                s->memoShowHide();
            }
        },
        ui::ControlEvents::TouchUpInside);
    contentView->addSubview(memoHideButton);
}

void DayInOutComeView::makeButtons() {
    auto self = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    btnAddTx = std::make_shared<HButton>();
    btnAddTx->setTitle(NSStringAwesome::awesomeIcon(kGlyphPlus));
    btnAddTx->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    btnAddTx->setAccessibilityLabel(NSStringLocalized::localizedXml("config_add_button"));
    shadow(*btnAddTx, plusBtnWidth_);
    btnAddTx->addTarget(self, &DayInOutComeView::goInputInOutCome, ui::ControlEvents::TouchUpInside);
    btnAddMemo = std::make_shared<OverlapAwesomeButton>();
    btnAddMemo->setTitle(NSStringAwesome::awesomeIcon(kGlyphMemo));
    btnAddMemo->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 19));
    auto plus = std::make_shared<CommonButton>();
    plus->setTitle(NSStringAwesome::awesomeIcon(kGlyphPlus));
    btnAddMemo->initOverlapAwesomeButton(plus);
    btnAddMemo->layer().borderWidth = 1;
    btnAddMemo->setAccessibilityLabel(NSStringLocalized::localizedXml("memo_write"));
    shadow(*btnAddMemo, plusBtnWidth_);
    btnAddMemo->addTarget(self, &DayInOutComeView::addMemo, ui::ControlEvents::TouchUpInside);
    bottomView = std::make_shared<ui::View>();
    contentView->addSubview(bottomView);
    btnClose = std::make_shared<HButton>();
    btnClose->setTitle(NSStringEasy::localized("Close"));
    btnClose->addTarget(self, &DayInOutComeView::hide, ui::ControlEvents::TouchUpInside);
    btnLeft = std::make_shared<CommonButton>();
    btnLeft->setTitle(NSStringAwesome::awesomeIcon(kGlyphLeft));
    btnLeft->addTarget(self, &DayInOutComeView::goLeft, ui::ControlEvents::TouchUpInside);
    btnRight = std::make_shared<CommonButton>();
    btnRight->setTitle(NSStringAwesome::awesomeIcon(kGlyphRight));
    btnRight->addTarget(self, &DayInOutComeView::goRight, ui::ControlEvents::TouchUpInside);
    bottomView->addSubview(btnClose);
    bottomView->addSubview(btnLeft);
    bottomView->addSubview(btnRight);
    contentView->addSubview(btnAddTx);
    contentView->addSubview(btnAddMemo);
}

// ---- appearing and layout ---------------------------------------------------

void DayInOutComeView::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Returning from another screen reloads the days if the reload mark was set in the meantime;
    // otherwise the loaded pages are kept.
    if (isFirst_ || reloadMark_.isSet()) show();
    // Clears the highlight left on a row that was tapped before another screen opened, on all
    // three pages.
    for (const auto& page : arrayDayTxView) {
        auto& table = *page->txTableView->myTableView;
        for (const auto& path : table.indexPathsForSelectedRows()) table.deselectRowAtIndexPath(path, true);
    }
}

// Sets every frame and colour from the current sizes and theme, and is also called directly by
// showView() and dayTxViewSetIsMemoShow(), so it must stay repeatable. With a root height of 800
// the sheet starts at y 200 and is 600 high, and btnBgClose covers the 200 above it.
void DayInOutComeView::viewDidLayoutSubviews() {
    const double H = rootView->frame().height(), W = rootView->frame().width();
    const double V = view()->frame().width();
    contentView->setFrame({0, 0.25 * H, W, 0.75 * H});
    contentView->setBackgroundColor(AppTheme::base());
    btnBgClose->setFrame({0, 0, W, 0.25 * H});

    lblDate->setFont(AppTheme::fontB(26));
    lblDate->setTextColor(AppTheme::reversal());
    // The label is sized to its text first, because yyyyMM and, through it, the weekday badge are
    // placed from its right edge.
    lblDate->sizeToFit();
    lblDate->setFrame({15, 18, lblDate->frame().width(), 40});
    yyyyMM->setFont(AppTheme::fontM(10));
    yyyyMM->setTextColor(AppTheme::textMedium());
    yyyyMM->sizeToFit();
    yyyyMM->setFrame({lblDate->frame().maxX() + 6, lblDate->frame().y() + 6, yyyyMM->frame().width(), 12});
    // Without a date the fallback 2 selects the neutral grey, as just 7 and 1 have colours of
    // their own.
    const int weekday = dpDate_ ? DateHelper::weekday(*dpDate_) : 2;
    viewLabel->setBackgroundColor(weekday == 7   ? AppTheme::blue()
                                  : weekday == 1 ? AppTheme::red()
                                                 : Util::colorFromHexString("#c2c2c2"));
    weekLabel->setFont(AppTheme::fontR(10));
    weekLabel->setTextColor(AppTheme::base());
    // The text is capped at 70 and padded by 5, so a weekday 20 wide gives a badge of 25 and the
    // widest badge is 75.
    const double weekWidth = std::min(70.0, weekLabel->sizeThatFits({70, 15}).width) + 5;
    viewLabel->setFrame({yyyyMM->frame().x(), yyyyMM->frame().maxY(), weekWidth, 15});
    weekLabel->setFrame({0, 0, weekWidth, 15});
    // The header is laid out from the right edge. At a width of 390 the expense total spans 246 to
    // 320, the income total 162 to 236, and the memo button starts at 335.
    lblOutTotal->setFrame({V - 144, 18, 74, 42});
    lblInTotal->setFrame({lblOutTotal->frame().x() - 84, 18, 74, 42});
    lblInTotal->setFont(AppTheme::fontM(13));
    lblOutTotal->setFont(AppTheme::fontM(13));
    lblInTotal->setTextColor(AppTheme::colorInMoney());
    lblOutTotal->setTextColor(AppTheme::colorOutMoney());
    topLine->setBackgroundColor(AppTheme::BorderMain());
    topLine->setFrame({0, lblDate->frame().maxY() - 0.5, V, 0.5});
    memoShowButton->setFrame({V - 55, 18, 40, 42});
    memoShowButton->setTitleColor(isMemoShow ? AppTheme::active() : AppTheme::textLight());
    // Covers both totals, from the left edge of income to the right edge of expense, so tapping
    // the amounts leaves memo mode.
    memoHideButton->setFrame({lblInTotal->frame().x(), 18,
                              lblOutTotal->frame().maxX() - lblInTotal->frame().x(), 42});

    const double cw = contentView->frame().width(), ch = contentView->frame().height();
    const double notch = Config::BottomNotchHeight();
    bottomView->setBackgroundColor(AppTheme::base());
    // The bar grows by the bottom notch while its buttons stay in the upper 50. With a sheet
    // height of 600 and a notch of 34 it starts at 516, and the pager ends there.
    bottomView->setFrame({0, ch - notch - kBarHeight, cw, notch + kBarHeight});
    bottomView->layer().borderColor = AppTheme::BorderMain();
    btnClose->setFrame({bottomView->frame().width() - 70, 5, 50, 40});
    btnClose->titleLabel()->setFont(AppTheme::fontR(17));
    btnClose->setTitleColor(AppTheme::textStrong());
    btnLeft->setFrame({5, 5, 50, 40});
    btnRight->setFrame({btnLeft->frame().maxX() + 65, 5, 50, 40});
    for (const auto& b : {btnLeft, btnRight}) {
        b->setTitleColor(AppTheme::icon());
        b->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 21));
    }
    const double pagerTop = topLine->frame().maxY();
    basicScrollView->scrollSubView()->setBackgroundColor(AppTheme::base());
    basicScrollView->setFrame({0, pagerTop, cw, bottomView->frame().y() - pagerTop});
    // The pager must lay itself out now, because the page height is read from its inner view right
    // below; otherwise the pages could get the height of the previous layout.
    basicScrollView->setNeedsLayout();
    basicScrollView->layoutIfNeeded();
    const double pageHeight = basicScrollView->scrollSubView()->frame().height();
    // Puts the middle page at the pager's current position. With a width of 390 and scrollPoint 5
    // the pages start at 1560, 1950 and 2340.
    for (int i = 0; i < 3; ++i)
        arrayDayTxView[static_cast<std::size_t>(i)]->setFrame({W * (i + scrollPoint - 1), 0, W, pageHeight});

    const double side = plusBtnWidth_;
    const double y = bottomView->frame().y() - side - 15;
    btnAddTx->setBackgroundColor(AppTheme::active1Fill());
    btnAddTx->setCustomHighliteBgColor(AppTheme::highlightActive1());
    btnAddTx->setTitleColor(AppTheme::white());
    // Both round buttons float 15 above the bottom bar, the memo button 13 to the left of this
    // one. With a side of 50 and a pager width of 390 they start at x 325 and 262.
    btnAddTx->setFrame({basicScrollView->frame().width() - side - 15, y, side, side});
    btnAddMemo->setBackgroundColor(AppTheme::whiteObuttonBackground());
    btnAddMemo->setCustomHighliteBgColor(AppTheme::BorderSub());
    btnAddMemo->setTitleColor(AppTheme::whiteObuttonIcon());
    btnAddMemo->layer().borderColor = AppTheme::whiteObuttonBorder();
    btnAddMemo->setFrame({btnAddTx->frame().x() - side - 13, y, side, side});
    if (auto plus = btnAddMemo->subButton()) {
        plus->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 12));
        plus->setFrame({btnAddTx->frame().width() - 26, 25, 12, 12});
    }
}

void DayInOutComeView::viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) {
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    // A size change closes the sheet instead of rearranging it, except when it happens while the
    // app is in the background.
    if (!Util::isAppStateBackground()) hide();
}

// ---- showing ----------------------------------------------------------------

void DayInOutComeView::showDate() {
    if (!dpDate_) return;
    const int day = DateHelper::day(*dpDate_);
    lblDate->setText(day < 10 ? "0" + std::to_string(day) : std::to_string(day));
    yyyyMM->setText(DateHelper::localStringWithFormat(*dpDate_, "yyyy.MM"));
    const bool full = Config::IsKorean() || Config::IsJapanese() || Config::IsChianaCN() ||
                      Config::IsChianaTW();
    weekLabel->setText(DateHelper::stringFromWeekday(DateHelper::weekday(*dpDate_) - 1, !full));
}

// Loads the day and, on the first appearance, slides the sheet in. Later calls reload all three
// pages and put the root view back in place without animation.
void DayInOutComeView::show() {
    reloadMark_.clear();
    auto& shell = ShellServices::current();
    const std::string handed = shell.cashbookDate();
    // A day handed over through the shell replaces dayCalcInt. It is emptied after reading, so
    // that the next show() doesn't jump back to it.
    if (!handed.empty()) {
        dayCalcInt = std::atoi(handed.c_str());
        shell.setCashbookDate("");
    }
    dpDate_ = DateHelper::dateFromInt(dayCalcInt);
    showDate();
    showView(false, false);
    if (!isFirst_) {
        rootView->setFrame(view()->frame());
        return;
    }
    auto middle = arrayDayTxView[1];
    // Opening from a memo row always starts in memo mode; opening from the calendar does so when
    // the day has memos but no entries. This reads the middle page's rowCount and memoList, so it
    // must follow showView().
    if (dayInOutComeViewOpenType == kOpenFromMemoRow ||
        (dayInOutComeViewOpenType == kOpenFromCalendar && middle->rowCount == 0 &&
         !middle->memoList.empty())) {
        isMemoShow = true;
        dayTxViewSetIsMemoShow();
    }
    const auto full = view()->frame();
    rootView->setFrame({0, full.height(), full.width(), full.height()});
    std::weak_ptr<DayInOutComeView> weak = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    fnd::RunLoop::main().after(kSlideDelay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        ui::View::animate(
            kSlide,
            [s] {
                s->view()->setBackgroundColor(AppTheme::colorBgOverlay());
                s->rootView->setFrame({0, 0, s->view()->frame().width(), s->view()->frame().height()});
            },
            [weak](bool) {
                if (auto t = weak.lock()) {
                    t->isShowed = true;
                    // isFirst_ is cleared when the slide ends, so an appearance before that still
                    // takes the first-time path.
                    t->isFirst_ = false;
                }
            });
    });
}

// Slides the sheet down and then dismisses without animation, since the slide has already taken it
// off the screen. The delegate is told right after the slide is set up, not from its completion,
// so it must not count on the controller being dismissed.
void DayInOutComeView::hide() {
    if (!isCanClose) return;
    view()->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<DayInOutComeView> weak = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    ui::View::animate(
        kSlide,
        [weak] {
            if (auto s = weak.lock()) {
                const auto f = s->view()->frame();
                s->rootView->setFrame({0, f.height(), f.width(), f.height()});
            }
        },
        [weak](bool) {
            if (auto s = weak.lock()) {
                s->isShowed = false;
                if (s->presentingViewController()) s->dismissViewControllerAnimated(false);
            }
        });
    if (auto d = delegate.lock()) d->didCloseDayInOutComeView();
}

// Loads pages 0, 1 and 2 with the day before, the day itself and the day after. With isLeftMove
// just page 0 is loaded and with isRightMove just page 2, because the other two were shifted along
// with their data. With both false all three are loaded.
void DayInOutComeView::showView(bool isLeftMove, bool isRightMove) {
    viewDidLayoutSubviews();
    if (!dpDate_) return;
    for (int i = 0; i < 3; ++i) {
        if (isLeftMove && i != 0) continue;
        if (isRightMove && i != 2) continue;
        arrayDayTxView[static_cast<std::size_t>(i)]->reload(DateHelper::addDay(*dpDate_, i - 1),
                                                            dayInOutComeViewOpenType);
    }
    const auto& middle = *arrayDayTxView[1];
    // The header totals come from the middle page, which after a page turn was already loaded as a
    // neighbour. A day without rows shows zero.
    const bool rows = middle.rowCount > 0;
    lblInTotal->setText(money(rows ? middle.dayIncome : 0));
    lblOutTotal->setText(money(rows ? middle.dayOutcome : 0));
    viewDidLayoutSubviews();
}

// ---- paging -----------------------------------------------------------------

void DayInOutComeView::goLeft() { basicScrollView->scrollBtnAction(-1); }
void DayInOutComeView::goRight() { basicScrollView->scrollBtnAction(1); }

// Moves the shown day by one after the pager settles on position p. Reporting the current position
// again changes nothing.
void DayInOutComeView::didMovePageBasicScrollView(int, int p) {
    const int s = scrollPoint;
    if (p == s || !dpDate_) return;
    // Going from 5 to 4 is a step back and from 5 to 6 a step forward. From position 1, anything
    // other than 2 counts as back, which covers a jump from the first position to the far end.
    const bool back = s == p + 1 || (s == 1 && p != 2);
    dpDate_ = DateHelper::addDay(*dpDate_, back ? -1 : 1);
    // Kept in step with dpDate_, because the add buttons hand dayCalcInt to the delegate.
    dayCalcInt = DateHelper::intDefault(*dpDate_);
    scrollPoint = p;
    // Going back from the 10th, the pages for 9, 10 and 11 become 8, 9 and 10: the 11th is
    // dropped, two pages move up one slot and a new page takes slot 0. Going forward mirrors this.
    if (back) {
        arrayDayTxView[2]->removeFromSuperview();
        arrayDayTxView[2] = arrayDayTxView[1];
        arrayDayTxView[1] = arrayDayTxView[0];
        arrayDayTxView[0] = makePage();
    } else {
        arrayDayTxView[0]->removeFromSuperview();
        arrayDayTxView[0] = arrayDayTxView[1];
        arrayDayTxView[1] = arrayDayTxView[2];
        arrayDayTxView[2] = makePage();
    }
    showDate();
    showView(back, !back);
}

// ---- memo mode and buttons --------------------------------------------------

void DayInOutComeView::memoShowHide() {
    auto& middle = *arrayDayTxView[1];
    middle.isMemoShow = isMemoShow;
    middle.memoShowHide();
    std::weak_ptr<DayInOutComeView> weak = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    fnd::RunLoop::main().after(kMemoModeDelay, [weak] {
        if (auto s = weak.lock()) s->dayTxViewSetIsMemoShow();
    });
}

// Brings all three pages to the current mode without the page's own memoShowHide(), then lays out
// again so that memoShowButton gets the matching colour.
void DayInOutComeView::dayTxViewSetIsMemoShow() {
    for (const auto& page : arrayDayTxView) {
        page->isMemoShow = isMemoShow;
        page->layoutMemoTableView();
    }
    viewDidLayoutSubviews();
}

// Records a mode change reported from outside; the pages are not touched here, but those created
// later by makePage() pick it up.
void DayInOutComeView::didChangeMemoShow(bool shown) { isMemoShow = shown; }

// Unlike memoShowHide(), this carries the wanted mode in the block and sets it when the delay
// ends, so the visible page doesn't change at the moment of the tap.
void DayInOutComeView::setMemoShowOnAllPagesLater(bool shown) {
    std::weak_ptr<DayInOutComeView> weak = std::static_pointer_cast<DayInOutComeView>(shared_from_this());
    fnd::RunLoop::main().after(kMemoModeDelay, [weak, shown] {
        if (auto s = weak.lock()) {
            s->isMemoShow = shown;
            s->dayTxViewSetIsMemoShow();
        }
    });
}

// After the delegate is asked to add an entry, the pages switch to the entry list, so the new
// entry's list is the one in view. addMemo() does the same with memo mode on.
void DayInOutComeView::goInputInOutCome() {
    if (auto d = delegate.lock()) d->didAddDayInOutCome(dayCalcInt);
    setMemoShowOnAllPagesLater(false);
}

void DayInOutComeView::addMemo() {
    if (auto d = delegate.lock()) d->didAddMemo(dayCalcInt);
    setMemoShowOnAllPagesLater(true);
}

void DayInOutComeView::didSelectDayInOutCome(DayTxView&, const std::shared_ptr<InOutCome>& record) {
    if (auto d = delegate.lock()) d->didSelectDayInOutCome(record);
}

void DayInOutComeView::didSelectMemoRow(const std::shared_ptr<Memo>& memo) {
    if (auto d = delegate.lock()) d->didSelectMemoRow(memo);
}
