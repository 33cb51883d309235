/*
 * Builds the pop-up's bars once, then draws a fresh set of weekday labels and 42 day buttons for
 * each month shown. Every drawing goes through drawCal, which clears the old views, hands the day
 * to the pager and fills the page at pageIndex_. When the pager moves it calls back with a day and
 * a page, and that leads to drawCal again. Taps go to the delegate and leave selectedDate_ alone;
 * only drawCalByDate sets it. A month has to be drawn before show, because show takes its height
 * from the last cell drawn.
 */
#include "screenkit/controls/MonthSelectView.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Text.h"

namespace {

using NSStringAwesome::awesomeIcon;
using NSStringAwesome::kAwesomeFontLight;

std::shared_ptr<ui::View> hairLine(const ui::Color& color) {
    auto line = ControlLines::makeLine();
    line->setBackgroundColor(color);
    return line;
}

// Compares the yyyyMMdd numbers, so two times on the same day count as equal.
bool sameDay(const fnd::Date& a, const fnd::Date& b) {
    return DateHelper::intDefault(a) == DateHelper::intDefault(b);
}

}  // namespace

std::shared_ptr<MonthSelectView> MonthSelectView::initWithMonthSelectView(const ui::Rect& frame,
                                                                          int monthSelectViewType) {
    // The pager's delegate needs a shared pointer to this view, which does not exist until the
    // constructor has finished. A view made by the constructor alone gets no paging callbacks.
    auto view = std::make_shared<MonthSelectView>(frame, monthSelectViewType);
    view->pager_->delegate = std::static_pointer_cast<BasicScrollViewDelegate>(view);
    return view;
}

MonthSelectView::MonthSelectView(const ui::Rect& frame, int monthSelectViewType)
    : ui::View(frame),
      type_(monthSelectViewType),
      pager_(BasicScrollView::initBasicScrollView2({0, 0, frame.width(), 1}, 1)) {
    // The pager starts one point high; layoutSubviews gives it its real frame.
    pager_->isHideLoadingView = true;
    buildBars();
}

// --- Sizes ----------------------------------------------------------------------

double MonthSelectView::rowHeight() {
    // Scales 28 points per 480 of window height within 40 to 65: a height of 812 gives 47.4,
    // rounded to 47, while 568 gives 33 and is raised to 40.
    return std::clamp(std::round(Config::WindowHeight() / 480 * 28), 40.0, 65.0);
}

double MonthSelectView::titleBarHeight() const {
    return Config::IS_IPHONE_5() ? 32 : 44;
}

double MonthSelectView::titleHeight() const {
    // This is also the pager's top edge. The weekday labels start at the same y and cover the
    // pager's first strip, which drawDayCells leaves free.
    return titleBarHeight() + kMonthRowHeight;
}

double MonthSelectView::weekdayRowHeight() const {
    return Config::IS_IPAD() ? 24 : 18;
}

std::vector<double> MonthSelectView::columnWidths() const {
    const double w = frame().width();
    const double c = std::floor(w / 7);
    // At width 375, c is 53 and the remainder 4, so four columns get 54 and three get 53, which
    // adds up to 375 with no gap at the right edge.
    const double remainder = w - 7 * c;
    std::vector<double> widths;
    for (int i = 0; i < 7; ++i) widths.push_back(i < remainder ? c + 1 : c);
    return widths;
}

// --- Building ---------------------------------------------------------------------

void MonthSelectView::buildBars() {
    titleBar_ = std::make_shared<ui::View>();
    titleBar_->setBackgroundColor(AppTheme::keypadHeader());
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText(NSStringLocalized::localizedXml("inout_edit_lable1"));
    titleLabel_->setTextColor(AppTheme::keypadHeaderText());
    titleLabel_->setFont(AppTheme::fontR(16));
    closeButton_ = std::make_shared<ui::Button>();
    closeButton_->setTitle(awesomeIcon(NSStringAwesome::kGlyphClose));
    closeButton_->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, 25));
    closeButton_->setTitleColor(AppTheme::keypadHeaderText());
    todayButton_ = std::make_shared<ui::Button>();
    todayButton_->setTitle(todayTitle());
    todayButton_->titleLabel()->setFont(AppTheme::fontR(16));
    todayButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    todayButton_->titleLabel()->setMinimumScaleFactor(0.8);
    todayButton_->setTitleColor(AppTheme::keypadHeaderText());
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{titleLabel_, closeButton_,
                                                                          todayButton_}) {
        titleBar_->addSubview(v);
    }

    // Both arrows share one action; the tag is what tells the pager which way to go.
    auto arrow = [](uint32_t glyph, int tag) {
        auto button = std::make_shared<CommonButton>();
        button->setTitle(awesomeIcon(glyph));
        button->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, 17));
        button->setTitleColor(AppTheme::reversal());
        button->setBackgroundColor(AppTheme::base());
        button->setTag(tag);
        return button;
    };
    leftArrow_ = arrow(NSStringAwesome::kGlyphChevronLeft, kLeftArrowTag);
    rightArrow_ = arrow(NSStringAwesome::kGlyphChevronRight, kRightArrowTag);
    monthLabel_ = std::make_shared<ui::Label>();
    monthLabel_->setFont(AppTheme::fontR(15));
    monthLabel_->setAdjustsFontSizeToFitWidth(true);
    monthLabel_->setMinimumScaleFactor(0.5);
    monthLabel_->setTextColor(AppTheme::reversal());
    monthLabel_->setBackgroundColor(AppTheme::base());
    monthLabel_->setTextAlignment(ui::TextAlignment::Center);
    // There is no month to name until the first drawCal, which shows the label.
    monthLabel_->setHidden(true);
    // A clear button laid over the month label, with the same frame, takes the tap that opens the
    // picker.
    monthButton_ = std::make_shared<ui::Button>();
    monthButton_->setBackgroundColor(ui::Color::clear());
    upperLine_ = hairLine(AppTheme::BorderSub());
    lowerLine_ = hairLine(AppTheme::BorderMain());

    bottomBar_ = std::make_shared<ui::View>();
    bottomBar_->setBackgroundColor(AppTheme::background());
    // Adds each button to bottomBar_, so the bar has to be created first.
    auto barButton = [&](const char* key) {
        auto button = std::make_shared<ui::Button>();
        button->setTitle(NSStringLocalized::localizedXml(key));
        button->titleLabel()->setFont(AppTheme::fontR(16));
        button->setTitleColor(AppTheme::reversal());
        bottomBar_->addSubview(button);
        return button;
    };
    okButton_ = barButton("ok_text");
    cancelButton_ = barButton("cancel_text");
    bottomBar_->setHidden(type_ != kTypeBulkEdit);

    // The order is the stacking order: the pager goes in first and lies beneath the bars, and
    // monthButton_ comes after monthLabel_ so that it is on top.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             pager_, titleBar_, leftArrow_, rightArrow_, monthLabel_, monthButton_, upperLine_,
             lowerLine_, bottomBar_}) {
        addSubview(v);
    }

    // The buttons are owned by this view, so `this` outlives their actions.
    closeButton_->addAction([this](ui::Control& sender) { closeTapped(sender); },
                            ui::ControlEvents::TouchUpInside);
    cancelButton_->addAction([this](ui::Control& sender) { closeTapped(sender); },
                             ui::ControlEvents::TouchUpInside);
    todayButton_->addAction([this](ui::Control&) { todayTapped(); },
                            ui::ControlEvents::TouchUpInside);
    okButton_->addAction([this](ui::Control&) { okTapped(); }, ui::ControlEvents::TouchUpInside);
    leftArrow_->addAction([this](ui::Control& sender) { arrowTapped(sender); },
                          ui::ControlEvents::TouchUpInside);
    rightArrow_->addAction([this](ui::Control& sender) { arrowTapped(sender); },
                           ui::ControlEvents::TouchUpInside);
    monthButton_->addAction([this](ui::Control&) { openMonthPicker(); },
                            ui::ControlEvents::TouchUpInside);
}

std::string MonthSelectView::todayTitle() const {
    // These two languages show today's month and day in place of the word.
    if (Config::IsFrench() || Config::IsRussian()) {
        return DateHelper::localStringWithFormat(fnd::Date::now(), "Md");
    }
    return NSStringEasy::localized("Today");
}

// --- Drawing -------------------------------------------------------------------

void MonthSelectView::drawCalByDate(fnd::Date date) {
    // Set before drawing, because makeDayCell compares each date with it to place the mark. The
    // full date is kept, and okTapped hands it on.
    selectedDate_ = date;
    drawCal(DateHelper::intDefault(date));
}

void MonthSelectView::reload() {
    // Week start, column widths and colours are read again on the way, so a change in them shows
    // after this call.
    drawCal(drawnDay_);
}

void MonthSelectView::clearDrawing() {
    // totalViews_ holds both labels and cells, so this one pass takes all of them off screen. The
    // other two lists point to the same views and must be emptied with it.
    for (const auto& view : totalViews_) view->removeFromSuperview();
    totalViews_.clear();
    weekdayLabels_.clear();
    dayCells_.clear();
}

void MonthSelectView::drawCal(int day) {
    auto day0 = DateHelper::dateFromInt(day);
    // A number that is no date leaves the previous drawing and drawnDay_ as they were.
    if (!day0) return;
    drawnDay_ = day;
    clearDrawing();

    // The pager gets its start day and its data before the title is built, since the title is read
    // from the pager's startDate. Without a startDate the label is blank.
    pager_->dpStartDay = 1;
    pager_->replaceBasicScrollViewData(day, mb::PeriodType::CalendarMonth);
    monthLabel_->setText(
        pager_->startDate ? DateHelper::localStringWithFormat(*pager_->startDate, "y MMM") : "");
    monthLabel_->setHidden(false);

    drawWeekdayRow();
    monthInView_ = day;
    drawDayCells(DateHelper::beginningOfMonth(*day0), DateHelper::endOfMonth(*day0));
    // The weekday labels were just added on top of the two lines and would cover them.
    for (const auto& line : {upperLine_, lowerLine_}) bringSubviewToFront(line);
    setNeedsLayout();
}

void MonthSelectView::drawWeekdayRow() {
    const std::vector<double> widths = columnWidths();
    // Width 320 gives 9 and 375 gives 10; from about 427 points on the size stays at 12.
    const double fontSize = std::min(12.0, std::floor(frame().width() / 320 * 9));
    const int weekStart = mb::PeriodSettings::shared().appWeekDay;
    const double y = titleBarHeight() + kMonthRowHeight;
    double x = 0;
    for (int i = 0; i < 7; ++i) {
        // Rotates the week to the user's first day: a weekStart of 1 gives 1, 2, 3, 4, 5, 6, 0.
        const int k = (i + weekStart) % 7;
        auto label = Util::labelCalendarWeekDay(
            fnd::text::capitalized(DateHelper::stringFromWeekday(k, true)),
            fnd::text::capitalized(DateHelper::stringFromWeekday(k, false)), k);
        label->setFont(AppTheme::fontR(fontSize));
        label->setFrame({x, y, widths[static_cast<size_t>(i)], weekdayRowHeight()});
        x += widths[static_cast<size_t>(i)];
        // The labels belong to this view and not to the pager, so they stay in place while the
        // months scroll.
        addSubview(label);
        totalViews_.push_back(label);
        weekdayLabels_.push_back(label);
    }
}

void MonthSelectView::drawDayCells(const fnd::Date& first, const fnd::Date& last) {
    const std::vector<double> widths = columnWidths();
    // Number of days of the previous month shown before the 1st. For March 2024 with 5 leading
    // days the grid starts on 25 February and its 42nd cell is 6 April.
    const int leading =
        Util::calendarFirstEmptyCount(mb::PeriodSettings::shared().appWeekDay, first);
    const fnd::Date gridStart = DateHelper::addDay(first, -leading);
    const double rowH = rowHeight();
    // The cells sit at their page's offset in the scrolled content: page 1 at width 375 starts at
    // x 375.
    const double x0 = pageIndex_ * frame().width();
    // As yyyyMMdd numbers sort in calendar order, a plain range check tells whether a day is in
    // the month.
    const int firstInt = DateHelper::intDefault(first), lastInt = DateHelper::intDefault(last);
    double x = x0;
    // Six weeks are drawn for every month. The longest case, 6 leading days and 31 days, needs 37
    // cells, and the fixed count keeps the pop-up's height the same from month to month.
    for (int j = 0; j < kCellCount; ++j) {
        const int column = j % 7;
        if (column == 0) x = x0;
        const fnd::Date date = DateHelper::addDay(gridStart, j);
        const int dateInt = DateHelper::intDefault(date);
        const double width = widths[static_cast<size_t>(column)];
        auto cell = makeDayCell(date, dateInt >= firstInt && dateInt <= lastInt,
                                {x, (j / 7) * rowH + weekdayRowHeight(), width, rowH});
        // Columns can differ by a point, so x is a running sum and not column times width.
        x += width;
        pager_->scrollSubView()->addSubview(cell);
        totalViews_.push_back(cell);
        dayCells_.push_back(cell);
        // Ends as the bottom of the sixth row, the weekday strip included: 6 * 47 + 18 = 300. show
        // builds the height from it.
        lastCellBottom_ = cell->frame().maxY();
    }
}

std::shared_ptr<CommonButton> MonthSelectView::makeDayCell(const fnd::Date& date, bool inMonth,
                                                           const ui::Rect& frame) {
    auto cell = std::make_shared<CommonButton>(frame);
    // cellTapped reads the day back from this tag, so it must stay the yyyyMMdd number.
    cell->setTag(DateHelper::intDefault(date));
    cell->setTitle(std::to_string(DateHelper::day(date)));
    cell->titleLabel()->setFont(AppTheme::fontR(16));
    if (inMonth) {
        const int weekday = DateHelper::weekday(date);  // 1 Sunday … 7 Saturday
        cell->setBackgroundColor(AppTheme::base());
        cell->setTitleColor(weekday == 7   ? AppTheme::blue()
                            : weekday == 1 ? AppTheme::red()
                                           : AppTheme::reversal());
    } else {
        cell->setBackgroundColor(AppTheme::background());
        cell->setTitleColor(AppTheme::textLight());
        cell->setCustomValue(kNotThisMonth);
    }
    cell->setCustomHighliteBgColor(AppTheme::highlightWhite());
    // Lines only at the bottom and the right: the neighbours' lines close the other two sides, so
    // none is doubled.
    auto bottom = hairLine(AppTheme::BorderSub());
    bottom->setFrame({0, frame.height() - 0.5, frame.width(), 0.5});
    auto right = hairLine(AppTheme::BorderSub());
    right->setFrame({frame.width() - 0.5, 0, 0.5, frame.height()});
    cell->addSubview(bottom);
    cell->addSubview(right);
    // The mark goes to index 0, beneath the hair lines, and ignores touches so that the tap
    // reaches the cell. The title colour is set here, after the weekday colours, to override them.
    // A selected day of a neighbouring month is marked too.
    if (selectedDate_ && sameDay(*selectedDate_, date)) {
        auto mark = std::make_shared<ui::View>(ui::Rect{0, 0, frame.width(), frame.height()});
        mark->setBackgroundColor(AppTheme::navySelected());
        mark->setUserInteractionEnabled(false);
        cell->insertSubview(mark, 0);
        cell->setTitleColor(AppTheme::base());
    }
    // The cells are owned by this view's pager, so `this` outlives their actions.
    cell->addAction([this](ui::Control& sender) { cellTapped(sender); },
                    ui::ControlEvents::TouchUpInside);
    return cell;
}

// --- Layout ------------------------------------------------------------------------

void MonthSelectView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    const double barH = titleBarHeight();
    const double T = titleHeight();
    const double B = bottomBar_->isHidden() ? 0 : kBottomBarHeight;
    setBackgroundColor(AppTheme::background());

    titleBar_->setFrame({0, 0, w, barH});
    titleLabel_->setFrame({18, 0, 100, barH});
    closeButton_->setFrame({w - barH, 0, barH, barH});
    // The button's width depends on its language, so it is measured first and then placed to end
    // 10 points left of the close button.
    todayButton_->sizeToFit();
    const double todayW = todayButton_->frame().width();
    todayButton_->setFrame({closeButton_->frame().x() - 10 - todayW, 0, todayW, barH});
    todayButton_->setHidden(type_ == kTypeBulkEdit);

    leftArrow_->setFrame({0, barH, 50, kMonthRowHeight});
    rightArrow_->setFrame({w - 50, barH, 50, kMonthRowHeight});
    monthLabel_->setFrame({50, barH, w - 100, kMonthRowHeight});
    monthButton_->setFrame(monthLabel_->frame());

    const double monthBottom = monthLabel_->frame().maxY();
    upperLine_->setFrame({0, monthBottom - 0.5, w, 0.5});
    lowerLine_->setFrame({0, monthBottom + weekdayRowHeight() - 1, w, 1});
    // Only y is set again; x and width stay as drawWeekdayRow computed them, so a new width needs
    // a redraw.
    for (const auto& label : weekdayLabels_) {
        const ui::Rect f = label->frame();
        label->setFrame({f.x(), leftArrow_->frame().maxY(), f.width(), f.height()});
    }

    // Takes what the bars and the bottom notch leave. The floor of 0 matters before show, when
    // hosts have given the view height 0 and the difference is negative.
    pager_->setFrame({0, T, w, std::max(0.0, h - T - B - Config::BottomNotchHeight())});
    bottomBar_->setFrame({0, pager_->frame().maxY(), w, B});
    // Placed from the right: cancel is positioned from OK's left edge, so OK must have its frame
    // first.
    okButton_->sizeToFit();
    const double okW = okButton_->frame().width() + 20;
    okButton_->setFrame({w - 15 - okW, 0, okW, B});
    cancelButton_->sizeToFit();
    const double cancelW = cancelButton_->frame().width() + 20;
    cancelButton_->setFrame({okButton_->frame().x() - 25 - cancelW, 0, cancelW, B});
}

// --- Showing -------------------------------------------------------------------------

void MonthSelectView::show(const std::shared_ptr<ui::ViewController>& controller) {
    std::shared_ptr<ui::View> host;
    if (controller) {
        host = controller->view();
    } else {
        host = CommonView::keyWindow();
    }
    // With nothing to attach to, the pop-up stays hidden and isShowed_ does not change.
    if (!host) return;
    const double width = host->frame().width();
    const bool bulk = type_ == kTypeBulkEdit;
    bottomBar_->setHidden(!bulk);
    // Mirrors layoutSubviews, so the pager comes out exactly lastCellBottom_ high. With 300 for
    // the cells, 84 for the title and a notch of 34 the height is 418, or 473 with the bottom bar.
    // The columns are not recomputed here, so the month should have been drawn at the host's
    // width.
    const double height = lastCellBottom_ + titleHeight() + Config::BottomNotchHeight() +
                          (bulk ? kBottomBarHeight : 0);
    setFrame({0, host->frame().height() - height, width, height});
    host->addSubview(shared_from_this());
    isShowed_ = true;
    setNeedsLayout();
}

void MonthSelectView::hide() {
    removeFromSuperview();
    isShowed_ = false;
}

void MonthSelectView::hide(ui::Control* sender) {
    // The delegate or the removal from the superview may drop the last other reference, and
    // isShowed_ is still written after that.
    auto keep = shared_from_this();
    if (sender) {
        if (auto host = delegate.lock()) host->doneCalendarClose(*this);
    }
    hide();
}

// --- Actions -------------------------------------------------------------------------

void MonthSelectView::closeTapped(ui::Control& sender) {
    // Close and cancel both pass their sender, so the delegate hears of either.
    hide(&sender);
}

void MonthSelectView::todayTapped() {
    auto keep = shared_from_this();
    // Clears the flag but leaves the view on screen; taking it away is up to the host. The flag
    // goes first, so a show from within the callback still sets it.
    isShowed_ = false;
    if (auto host = delegate.lock()) host->didSelectCalendarToDay(fnd::Date::now());
}

void MonthSelectView::okTapped() {
    auto keep = shared_from_this();
    // The date is empty when months were drawn with drawCal alone. The pop-up stays until the host
    // hides it.
    if (auto host = delegate.lock()) host->didTabDoneButton(selectedDate_);
}

void MonthSelectView::cellTapped(ui::Control& sender) {
    auto keep = shared_from_this();
    // The mark does not move by itself; for that the host calls drawCalByDate.
    if (auto host = delegate.lock()) host->didSelectCalendarDay(sender.tag());
}

void MonthSelectView::arrowTapped(ui::Control& sender) {
    // Nothing is redrawn here; that happens in didMovePageBasicScrollView.
    pager_->scrollBtnAction(sender.tag());
}

void MonthSelectView::openMonthPicker() {
    if (!monthView_) {
        // The view owns the picker, so a strong pointer in the picker's callback would let the two
        // keep each other alive.
        std::weak_ptr<ui::View> weak = weak_from_this();
        monthView_ = HMonthView::initWithKMonthViewFrame(
            {15, monthLabel_->frame().maxY(), frame().width() - 30, 200}, shared_from_this(),
            [weak](int yearMonth) {
                if (auto self = std::static_pointer_cast<MonthSelectView>(weak.lock())) {
                    // The picker gives yyyyMM, and the 1st is added: 202403 becomes 20240301.
                    // selectedDate_ is unchanged.
                    self->drawCal(yearMonth * 100 + 1);
                }
            });
    }
    // Splits yyyyMMdd: 20240315 gives year 2024 and, from 202403 % 100, month 3.
    monthView_->show(monthInView_ / 10000, (monthInView_ / 100) % 100);
}

// --- Pager ---------------------------------------------------------------------------

void MonthSelectView::didMovePageBasicScrollView(int day, int pPoint) {
    // Stored before drawing, because drawDayCells places the cells by it; with the old index they
    // would land on the page just left.
    pageIndex_ = pPoint;
    drawCal(day);
}

void MonthSelectView::didChangeTitleBasicScrollView(const std::string& title,
                                                    std::optional<fnd::Date>) {
    // Changes the label alone; the cells wait for the page move.
    monthLabel_->setText(title);
}
