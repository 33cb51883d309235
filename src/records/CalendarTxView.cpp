/*
 * Draws one period as a grid of day buttons and handles taps and pulls on it. drawCal stores the
 * data, works out the grid with gridOf, then dresses and fills the cells through drawCell and
 * drawCalInOutCome; this pass settles horizontal positions, widths and texts. It ends by forcing
 * layoutSubviews, where layoutDayButton settles the vertical positions from the rows member, so
 * rows has to be set before that layout runs. Both passes find a cell's parts by tag. A cell's own
 * tag carries its date, which selectAction turns back into a day for the delegate.
 */
#include "records/CalendarTxView.h"
#include "screenkit/lists/PickUpColorView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/PeriodSettings.h"
#include "foundation/Util.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "storage/CalcCurrency.h"
#include "storage/Memo.h"

namespace {

constexpr double kPullDelay = 0.01;
constexpr int kWeekColumns = 7;

// Column c's width: floor(W / 7), one point more for the first
// W - 7 floor(W / 7) columns.
double columnWidth(double width, int column) {
    // For a width of 375 the base is 53 and 375 - 371 leaves 4, so columns 0 to 3 are 54 wide and
    // columns 4 to 6 are 53. Whole-point widths keep the vertical lines sharp; a fraction of a
    // point in the width is left over at the right edge.
    const double base = std::floor(width / kWeekColumns);
    const int wider = static_cast<int>(width - kWeekColumns * base);
    return base + (column < wider ? 1 : 0);
}

std::shared_ptr<ui::View> lineView(int tag, const ui::Color& color) {
    auto line = std::make_shared<ui::View>();
    line->setTag(tag);
    line->setBackgroundColor(color);
    // Decorations take no touches, so a tap on a strip, line or dot still reaches the day button
    // beneath.
    line->setUserInteractionEnabled(false);
    return line;
}

std::shared_ptr<ui::Label> amountLabel(ui::View& cell, int tag) {
    // Amount labels outlive a draw: the one found by its tag is used again, and a new one is made
    // only on the first draw of the cell. Callers must therefore reset the text, colour and alpha
    // themselves.
    if (auto found = std::dynamic_pointer_cast<ui::Label>(cell.viewWithTag(tag))) return found;
    auto label = std::make_shared<ui::Label>();
    label->setTag(tag);
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setBackgroundColor(ui::Color::clear());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    label->setUserInteractionEnabled(false);
    cell.addSubview(label);
    return label;
}

int64_t dayStartMs(fnd::Date day) { return DateHelper::timeIntervalMillisecond(day); }

}  // namespace

// The theme's colours, read once per draw.
struct CalendarTxView::Palette {
    ui::Color base = AppTheme::base(), background = AppTheme::background(),
              pressed = AppTheme::highlightWhite(), textLight = AppTheme::textLight(),
              textStrong = AppTheme::textStrong(), blue = AppTheme::blue(), red = AppTheme::red(),
              today = AppTheme::navySelected(), border = AppTheme::BorderSub(),
              active = AppTheme::active(), income = AppTheme::colorInMoney(),
              expense = AppTheme::colorOutMoney(), net = AppTheme::reversal();
    // Days are compared as yyyyMMdd integers, whose numeric order is also the order of the dates.
    int todayKey = DateHelper::intDefault(fnd::Date::now());
    int firstKey = 0, lastKey = 0;  // the period's first and last day
    int appStartDay = mb::PeriodSettings::shared().appStartDay;
    double rowHeight = 0, scale = 1;
    ui::Font dayFont = AppTheme::fontR(12);
    ui::Font moreFont = AppTheme::fontR(Config::IS_IPHONE_5() ? 7 : 9);
    ui::Font amountFont = CalendarTxView::amountFont();
};

ui::Font CalendarTxView::amountFont() {
    return AppTheme::fontM(Config::IS_IPHONE_5() ? 7 : Config::IS_IPAD() ? 15 : 10);
}

ui::Color CalendarTxView::memoDotColor(const std::string& name) {
    return PickUpColorView::colorByColorName2(name);
}

CalendarTxView::Grid CalendarTxView::gridOf(fnd::Date start, fnd::Date end) {
    // The lead is the number of cells before the period's first day, and the grid starts that many
    // days earlier. With a lead of 3, a period that starts on 1 May has its first cell on 28
    // April.
    const int weekDay = mb::PeriodSettings::shared().appWeekDay;
    Grid grid;
    grid.lead = Util::calendarFirstEmptyCount(weekDay, start);
    grid.rows = Util::calendarWeekCount(start, end, weekDay, kLastEmptyCount);
    grid.first = DateHelper::addDay(start, -grid.lead);
    return grid;
}

std::shared_ptr<CalendarTxView> CalendarTxView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<CalendarTxView>();
    view->setFrame(frame);
    // setUp calls shared_from_this, which needs an owning shared_ptr to exist already, so it runs
    // here and not in a constructor.
    view->setUp();
    return view;
}

void CalendarTxView::setUp() {
    const double w = frame().width(), h = frame().height();
    basicScrollView = BasicScrollView::initBasicScrollView2({0, 0, w, h}, 1);
    basicScrollView->delegate = std::static_pointer_cast<CalendarTxView>(shared_from_this());
    basicScrollView->enableScroll = false;
    basicScrollView->scrollSubView()->setScrollsToTop(false);
    addSubview(basicScrollView);
    lineTop_ = std::make_shared<ui::View>();
    lineTop_->setHidden(true);
    basicScrollView->scrollSubView()->addSubview(lineTop_);
    auto self = std::static_pointer_cast<CalendarTxView>(shared_from_this());
    // The cells are made here with their tap target but stay out of the view tree until a draw
    // adds those it needs. Their index fixes their row and column for good, since layoutSubviews
    // derives the row from it.
    for (int i = 0; i < kCellCount; ++i) {
        auto cell = std::make_shared<CommonButton>();
        cell->addTarget(self, &CalendarTxView::selectAction, ui::ControlEvents::TouchUpInside);
        totalViewArray.push_back(cell);
    }
    weekView = initWeekView(w, false);
    basicScrollView->scrollSubView()->addSubview(weekView);
}

// ---- header row -------------------------------------------------------------

double CalendarTxView::weekViewHeight(double width) {
    // The height grows with the width up to 15.5 points: 375 gives 375 / 320 * 11, about 12.9.
    // drawCal and layoutSubviews both take the header height from here, so the cells and the
    // header agree on where the grid begins.
    if (Config::IS_IPAD() && Config::WindowHeight() > 744) return 23.5;
    return std::min(15.5, width / 320 * 11);
}

std::shared_ptr<ui::View> CalendarTxView::initWeekView(double width, bool isHideTopLine) {
    const double h = weekViewHeight(width);
    auto row = std::make_shared<ui::View>(ui::Rect{0, 0, width, h});
    row->setTag(kWeekViewTag);
    const int weekDay = mb::PeriodSettings::shared().appWeekDay;
    const double size = std::min(Config::IS_IPAD() ? 14.0 : 12.0, std::floor(width / 320 * 9));
    double x = 0;
    for (int i = 0; i < kWeekColumns; ++i) {
        // Rotates the weekday index by the week start setting: with a setting of 1 the columns
        // show indexes 1, 2, 3, 4, 5, 6, 0. gridOf uses the same setting, which keeps the names
        // above the right days.
        const int index = (i + weekDay) % kWeekColumns;
        auto label = Util::labelCalendarWeekDay(
            fnd::text::capitalized(DateHelper::stringFromWeekday(index, true)),
            fnd::text::capitalized(DateHelper::stringFromWeekday(index, false)), index);
        label->setFont(AppTheme::fontR(size));
        const double cw = columnWidth(width, i);
        label->setFrame({x, 0.5, cw, h});
        x += cw;
        row->addSubview(label);
    }
    auto line = lineView(0, AppTheme::BorderMain());
    line->setFrame({0, 0, width, 0.5});
    line->setHidden(isHideTopLine);
    row->addSubview(line);
    return row;
}

void CalendarTxView::layoutWeekView(ui::View& weekView, double width) {
    const double h = weekViewHeight(width);
    // The font follows the width too: a row made while its page was still a
    // third of the pager wide would otherwise keep a 3-point font.
    const ui::Font font =
        AppTheme::fontR(std::min(Config::IS_IPAD() ? 14.0 : 12.0, std::floor(width / 320 * 9)));
    double x = 0;
    // The children are told apart by type: labels are the weekday names, in column order, and
    // anything else is treated as the top line. A further child that is not a label would be
    // stretched into a line too. Whether the line is hidden is left as initWeekView set it.
    for (const auto& sub : weekView.subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
            label->setFont(font);
            sub->setFrame({x, 0.5, width / kWeekColumns, h});
            x += width / kWeekColumns;
        } else {
            sub->setFrame({0, 0, width, 0.5});
            sub->setBackgroundColor(AppTheme::BorderMain());
        }
    }
    weekView.setBackgroundColor(AppTheme::background());
    weekView.setFrame({0, 0, width, h});
}

// ---- drawing ----------------------------------------------------------------

void CalendarTxView::reload() {
    // Does nothing before the first drawCal. The lists are passed by value, so drawCal moves
    // copies back into the members and does not empty its own input.
    if (startDate && endDate) drawCal(txList, memoList, *startDate, *endDate);
}

void CalendarTxView::drawCal(std::vector<InOutMoney> list, Memos memos, fnd::Date start,
                             fnd::Date end) {
    lineTop_->setHidden(false);
    txList = std::move(list);
    memoList = std::move(memos);
    startDate = start;
    endDate = end;
    // The refresh control is offered only to a signed-in user. refreshPull does not end the
    // refresh itself; it ends here, at the next draw.
    basicScrollView->isShowRefreshControl = CurrentUser::isLogin();
    basicScrollView->setNeedsLayout();
    basicScrollView->layoutIfNeeded();
    basicScrollView->refreshControl()->endRefreshing();
    // All cells are detached first, because a period with fewer rows than the last one would
    // otherwise leave old cells on screen.
    for (const auto& cell : totalViewArray) cell->removeFromSuperview();

    const Grid grid = gridOf(start, end);
    rows = grid.rows;
    const double w = frame().width(), h = weekViewHeight(w);
    Palette palette;
    palette.firstKey = DateHelper::intDefault(start);
    palette.lastKey = DateHelper::intDefault(end);
    // This height only scales fonts and strips and serves until layout; layoutDayButton works out
    // the final one, which is slightly smaller because it leaves room for the lines.
    palette.rowHeight = (frame().height() - h) / rows;
    // Rows up to 50 points high keep scale 1 and a 9-point day number. A 60-point row gives 1.2
    // and floor(10.8), a 10-point font, and the cap is 12, or 14 on iPad.
    palette.scale = std::max(1.0, palette.rowHeight / 50);
    palette.dayFont = AppTheme::fontR(
        std::min(Config::IS_IPAD() ? 14.0 : 12.0, std::floor(palette.scale * 9)));

    std::unordered_map<int, const InOutMoney*> sums;
    // The map points into txList, which must not change until the loop below is done. If two sums
    // share a day, try_emplace keeps the first.
    for (const auto& m : txList) sums.try_emplace(m.intStartDate, &m);
    // The clamp keeps the index within the 49 cells that setUp made, even if a long period asks
    // for more rows.
    const int cells = std::min(std::max(1, grid.cells()), kCellCount);
    double x = 0;
    fnd::Date day = grid.first;
    for (int i = 0; i < cells; ++i) {
        auto& cell = *totalViewArray[static_cast<std::size_t>(i)];
        const double cw = columnWidth(w, i % kWeekColumns);
        cell.setFrame({x, cell.frame().y(), cw, palette.rowHeight});
        x += cw;
        // After the seventh column x is within a point of the full width, so the next cell starts
        // a new row at 0. The 15-point slack absorbs the fraction columnWidth drops, and holds
        // while columns are at least 15 points wide.
        if (x > w - 15) x = 0;
        const int key = DateHelper::intDefault(day);
        // drawCell has to come first: it marks the days outside the period, and drawCalInOutCome
        // reads that mark to choose its alpha.
        drawCell(cell, day, key, palette);
        const auto found = sums.find(key);
        drawCalInOutCome(cell, found == sums.end() ? nullptr : found->second, day, palette);
        day = DateHelper::addDay(day, 1);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void CalendarTxView::drawCell(CommonButton& cell, fnd::Date day, int key,
                              const Palette& palette) {
    for (const auto& sub : cell.subviews()) {
        const int tag = sub->tag();
        // The range from -7 to -3 covers the strip, both lines and the dots; the "+N" label at -2
        // is checked on its own and by type. The amount labels have positive tags and survive, to
        // be filled again by drawCalInOutCome.
        if ((tag >= kTagStrip && tag <= kTagDot) ||
            (tag == kTagMoreMemos && std::dynamic_pointer_cast<ui::Label>(sub)))
            sub->removeFromSuperview();
    }
    cell.setBackgroundColor(palette.base);
    cell.setCustomHighliteBgColor(palette.pressed);
    basicScrollView->scrollSubView()->addSubview(cell.shared_from_this());

    const int dayOfMonth = key % 100;
    // The month is shown on the 1st and on the day a period starts. With a start day of 25 the
    // grid reads "3/25", 26, 27 and so on, then "4/1".
    cell.setTitle(dayOfMonth == 1 || dayOfMonth == palette.appStartDay
                      ? DateHelper::localStringWithFormat(day, "M/d")
                      : std::to_string(dayOfMonth));
    cell.titleLabel()->setFont(palette.dayFont);
    cell.setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    cell.setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
    cell.setTitleEdgeInsets({std::min(2.0, palette.scale / 2), 3, 0, 0});

    const bool inside = key >= palette.firstKey && key <= palette.lastKey;
    if (!inside) {
        cell.setTitleColor(palette.textLight);
        cell.setBackgroundColor(palette.background);
        cell.setCustomHighliteBgColor(palette.pressed);
        cell.setCustomValue(kNotThisMonth);
    } else {
        // The mark must be cleared, because the same button may have stood for a day outside the
        // period in an earlier draw.
        cell.setCustomValue("");
        const int weekday = DateHelper::weekday(day);
        cell.setTitleColor(weekday == 7 ? palette.blue : weekday == 1 ? palette.red : palette.textStrong);
        // The strip takes a fifth of the row, held between 14 and 18 points: an 80-point row gives
        // 16.
        const double m = Config::IS_IPHONE_5() ? 14 : std::max(14.0, std::min(18.0, palette.rowHeight / 5));
        auto strip = lineView(kTagStrip, ui::Color::clear());
        strip->setFrame({0, 0, cell.frame().width(), m});
        if (key == palette.todayKey) {
            strip->setBackgroundColor(palette.today);
            cell.setTitleColor(palette.base);
        }
        // Inserted at the bottom of the stack, so that the day number and the dots stay visible on
        // today's coloured strip.
        cell.insertSubview(strip, 0);
        drawMemoDots(cell, day, m, palette);
    }
    // The lines get no frame here; layoutDayButton finds them by tag and places them once the
    // final cell height is known.
    auto bottom = lineView(kTagLineBottom, palette.border);
    auto right = lineView(kTagLineRight, palette.border);
    cell.addSubview(bottom);
    cell.addSubview(right);
    // The trailing 1 tells a dated cell from one without a date: 15 March 2024 becomes 202403151.
    // An eight-digit date times ten still fits a 32-bit int for years up to 2146.
    cell.setTag(key * 10 + 1);
}

void CalendarTxView::drawMemoDots(CommonButton& cell, fnd::Date day, double stripBottom,
                                  const Palette& palette) {
    // The day is half open: a memo at midnight belongs to the day that begins then, so none is
    // drawn in two cells.
    const int64_t from = dayStartMs(day), to = dayStartMs(DateHelper::addDay(day, 1));
    std::vector<const Memo*> memos;
    for (const auto& memo : memoList)
        if (memo && memo->memoTime() >= from && memo->memoTime() < to) memos.push_back(memo.get());
    if (memos.empty()) return;
    const double d = std::min(2.0, ScreenRatio());
    const double w = cell.frame().width();
    double b = w - 4;
    if (memos.size() >= 5) {
        auto more = std::make_shared<ui::Label>();
        more->setTag(kTagMoreMemos);
        // Four dots are drawn at most and the label counts the rest, so 7 memos show four dots and
        // "+3". The label takes the right edge and b moves left of it.
        more->setText(fnd::format("+%d", static_cast<int>(memos.size()) - 4));
        more->setFont(palette.moreFont);
        more->setTextColor(palette.textStrong);
        more->setUserInteractionEnabled(false);
        more->sizeToFit();
        more->setFrame({w - 4 - more->frame().width(), stripBottom - d, more->frame().width(),
                        more->frame().height()});
        cell.addSubview(more);
        b = more->frame().x() - 2.5;
    }
    const double s = Config::IS_IPHONE_5() ? 5 : Config::IS_IPAD() ? 8 : 6;
    const std::size_t shown = std::min<std::size_t>(memos.size(), 4);
    for (std::size_t n = 0; n < shown; ++n) {
        // Dots run left to right in list order; i counts from the right.
        const double i = static_cast<double>(shown - 1 - n);
        const std::string& colour = memos[n]->color();
        auto dot = lineView(kTagDot, memoDotColor(colour));
        // With 6-point dots and three memos the left edges are b - 24, b - 15 and b - 6, which
        // leaves 3 points between dots.
        dot->setFrame({b - (s * (i + 1) + 3 * i), stripBottom + d, s, s});
        dot->layer().cornerRadius = s / 2;
        if (colour.empty() || colour.find("WHITE") != std::string::npos) {
            dot->layer().borderWidth = 1;
            dot->layer().borderColor = palette.active;
        }
        cell.addSubview(dot);
    }
}

void CalendarTxView::drawCalInOutCome(CommonButton& cell, const InOutMoney* m, fnd::Date day,
                                      const Palette& palette) {
    auto in = amountLabel(cell, kTagIncome), out = amountLabel(cell, kTagExpense),
         net = amountLabel(cell, kTagNet);
    // The labels still hold the texts of the day this cell showed before, so they are cleared even
    // when there is nothing new to show.
    for (const auto& l : {in, out, net}) l->setText("");
    if (!m || (m->inmoney == 0 && m->outmoney == 0 && m->countMove == 0)) return;
    const double alpha = cell.customValue() == kNotThisMonth ? 0.5 : 1;
    auto money = [](double v) { return CalcCurrency::showMoneyByCurrecy(2, v, nullptr); };
    if (m->inmoney != 0) in->setText(money(m->inmoney));
    if (m->outmoney != 0) out->setText(money(m->outmoney));
    // The net line appears only when it adds something. Income 500 with expense 200 gives 300; 500
    // with 500, or income alone, gives no net line. A day with nothing but transfers shows "0", so
    // that it does not look empty.
    if (m->inmoney != 0 && m->outmoney != 0 && m->inmoney != m->outmoney)
        net->setText(money(m->inmoney - m->outmoney));
    else if (m->inmoney == 0 && m->outmoney == 0 && m->countMove > 0)
        net->setText("0");
    in->setTextColor(palette.income);
    out->setTextColor(palette.expense);
    net->setTextColor(palette.net);
    const double w = cell.frame().width();
    for (const auto& l : {in, out, net}) {
        l->setAlpha(alpha);
        l->setFont(palette.amountFont);
        const double fitted = l->sizeThatFits({w - 8, 1000}).height;
        // Only the width set here lasts; layoutDayButton gives the label its final y and height.
        l->setFrame({4, l->frame().y(), w - 8, fitted});
    }
    auto word = [](const std::string& name, const std::string& text) {
        return fnd::format("%@ %@", text.empty() ? std::string() : name, text);
    };
    cell.setAccessibilityLabel(fnd::format(
        "%@, %@, %@, %@", DateHelper::localStringWithFormat(day, "y. M. d."),
        word(Config::appTextIncome(), in->text()), word(Config::appTextExpenses(), out->text()),
        word(Config::appTextTransfer(), net->text())));
}

// ---- layout -----------------------------------------------------------------

void CalendarTxView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    // Remembers where the outer weekday strip lies; the scroll callbacks move it relative to this
    // value.
    if (auto strip = findParentWeekView()) parentWeekViewMinY_ = strip->frame().y();
    basicScrollView->setFrame({basicScrollView->frame().x(), basicScrollView->frame().y(), w,
                               h - basicScrollView->frame().y()});
    const double head = weekViewHeight(w);
    layoutWeekView(*weekView, w);
    weekView->setFrame({0, 0, w, head});
    lineTop_->setFrame({0, head, w, 0.5});
    lineTop_->setBackgroundColor(AppTheme::BorderMain());
    const ui::Font font = amountFont();
    for (int i = 0; i < kCellCount; ++i)
        layoutDayButton(*totalViewArray[static_cast<std::size_t>(i)], i / kWeekColumns, head, font);
}

void CalendarTxView::layoutDayButton(CommonButton& cell, int rowInt, double heightWeekDay,
                                     const ui::Font& font) {
    // One point is kept back for the line under the header and the lower edge. With a height of
    // 600, a header of 12 and 5 rows, a row is 587 / 5 = 117.4 high and row 2 starts at 247.3.
    const double rowHeight = (frame().height() - heightWeekDay - 1) / std::max(1, rows);
    cell.setFrame({cell.frame().x(), rowInt * rowHeight + heightWeekDay + 0.5, cell.frame().width(),
                   rowHeight});
    const double w = cell.frame().width(), ch = cell.frame().height();
    if (auto line = cell.viewWithTag(kTagLineBottom)) line->setFrame({0, ch - 0.5, w, 0.5});
    if (auto line = cell.viewWithTag(kTagLineRight)) line->setFrame({w - 0.5, 0, 0.5, ch});
    const bool pad = Config::IS_IPAD();
    double u, g, l;
    if (Config::IS_IPHONE_5() || Config::IS_IPHONE_6()) {
        u = 10, g = 1, l = 0.5;
    } else {
        // A cell outside the period has no strip, which counts as height 0.
        auto strip = cell.viewWithTag(kTagStrip);
        const double p = std::max(1.0, (ch - (strip ? strip->frame().height() : 0) - 10) / 50);
        u = 10 * p, g = p * (pad ? 3 : 1), l = p * (pad ? 2 : 1);
    }
    const double k = std::min(pad ? 18.0 : 14.0, u);
    // Lines are stacked upwards from the bottom edge. With the compact phone values and a 60-point
    // cell, k is 10 and step 10.5, so net sits at 49, expense at 38.5 and income at 28.
    const double netY = ch - k - std::min(pad ? 8.0 : 4.0, g);
    const double step = k + std::min(l, 6.0);
    const std::pair<int, double> lines[] = {
        {kTagNet, netY}, {kTagExpense, netY - step}, {kTagIncome, netY - 2 * step}};
    for (const auto& [tag, y] : lines) {
        auto label = std::dynamic_pointer_cast<ui::Label>(cell.viewWithTag(tag));
        if (!label) continue;
        label->setFont(font);
        label->setFrame({4, y, label->frame().width(), k});
    }
}

// ---- taps and pulls ---------------------------------------------------------

void CalendarTxView::selectAction(ui::Control& sender) {
    // A tag ending in 0, such as the default of a cell that was never drawn, carries no date.
    // Otherwise the division drops the marker digit: 202403151 gives 20240315.
    if (sender.tag() % 10 == 0) return;
    if (auto d = delegate.lock()) d->didSelectDayCalendarTxView(sender.tag() / 10);
}

void CalendarTxView::refreshPull() {
    // The work is put off so that the pull callback returns first. The closure captures nothing,
    // so it runs even if this view has gone by then.
    fnd::RunLoop::main().after(kPullDelay, [] {
        if (CurrentUser::isLogin()) CurrentUser::setSyncScreen("txTableView");
        CurrentUser::setCountKeepShowOffModeMsg(4);
        SyncService::current().cloudSyncTabSelect(false);
    });
}

std::shared_ptr<ui::View> CalendarTxView::findParentWeekView() const {
    // Climbs the ancestors and takes the nearest one holding a view with the header tag, frontmost
    // first. This view's own header has the same tag and is ruled out by identity. The result is
    // null when no ancestor has such a strip.
    for (auto up = superview(); up; up = up->superview()) {
        const auto subs = up->subviews();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            if ((*it)->tag() == kWeekViewTag && it->get() != weekView.get()) return *it;
    }
    return nullptr;
}

void CalendarTxView::basicScrollViewDidScroll(ui::ScrollView& scrollView) {
    // While this view's own header is visible it scrolls along by itself. Only when it is fully
    // transparent does the ancestor's strip stand in for it: a pull to offset -40 moves that strip
    // down by 40.
    if (weekView->alpha() != 0) return;
    if (auto strip = findParentWeekView()) {
        auto f = strip->frame();
        strip->setFrame({0, parentWeekViewMinY_ - scrollView.contentOffset().y, f.width(), f.height()});
    }
}

void CalendarTxView::basicScrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (weekView->alpha() != 0) return;
    // Snaps both the content and the strip back to rest. The strip is placed after the offset, so
    // its final position does not depend on whether the offset change reports another scroll.
    scrollView.setContentOffset({0, 0});
    if (auto strip = findParentWeekView()) {
        auto f = strip->frame();
        strip->setFrame({0, parentWeekViewMinY_, f.width(), f.height()});
    }
}
