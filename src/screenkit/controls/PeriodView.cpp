/*
 * Shows a period title between two arrows or, after showPeriod, a pair of date buttons that open a
 * calendar. Arrow and centre taps go straight to the delegate. A date tap puts a cover on the key
 * window and shows a calendar, whose answer comes back through pickDay. The range views are built
 * at the first showPeriod, then detached and reused. Tap handlers and the calendar rely on
 * shared_from_this, so the view must be owned by a shared_ptr.
 */
#include "screenkit/controls/PeriodView.h"

#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using NSStringAwesome::awesomeIcon;
using NSStringAwesome::kAwesomeFontLight;

constexpr double kArrowFontSize = 19;

}  // namespace

PeriodView::PeriodView(const ui::Rect& frame)
    : ui::View(frame),
      leftButton_(std::make_shared<CommonButton>()),
      rightButton_(std::make_shared<CommonButton>()),
      lblMonth_(std::make_shared<ui::Label>()),
      centerButton_(std::make_shared<ui::Button>()),
      lineBottom_(ControlLines::makeLine()) {
    // Both arrows share one handler, and the tag set here is what tells them apart when it reaches
    // the delegate.
    auto arrow = [this](CommonButton& button, uint32_t glyph, int tag) {
        button.setTitle(awesomeIcon(glyph));
        button.titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, kArrowFontSize));
        button.setTag(tag);
        // The arrows are owned by this view, so `this` outlives their actions.
        button.addAction([this](ui::Control& sender) { arrowTapped(sender); },
                         ui::ControlEvents::TouchUpInside);
    };
    arrow(*leftButton_, NSStringAwesome::kGlyphChevronLeft, kLeftTag);
    arrow(*rightButton_, NSStringAwesome::kGlyphChevronRight, kRightTag);
    leftButton_->setTitleEdgeInsets({0, 10, 0, 0});
    rightButton_->setTitleEdgeInsets({0, 0, 0, 10});
    leftButton_->setAccessibilityLabel("");

    lblMonth_->setTag(kTitleTag);
    lblMonth_->setTextAlignment(ui::TextAlignment::Center);
    lblMonth_->setAdjustsFontSizeToFitWidth(true);
    lblMonth_->setMinimumScaleFactor(0.2);
    lblMonth_->setBackgroundColor(ui::Color::clear());

    centerButton_->setBackgroundColor(ui::Color::clear());
    centerButton_->setTitleColor(AppTheme::reversal());
    centerButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    centerButton_->titleLabel()->setMinimumScaleFactor(0.8);
    centerButton_->addAction([this](ui::Control&) { centreTapped(); },
                             ui::ControlEvents::TouchUpInside);

    lineBottom_->setHidden(true);
    // The list type is spelled out because the five pointers are not all of one type. The centre
    // button is added after the title, so it lies on top and takes the taps in the middle.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             lblMonth_, leftButton_, rightButton_, centerButton_, lineBottom_}) {
        addSubview(v);
    }
}

std::shared_ptr<PeriodView> PeriodView::initWithCoder() {
    return std::make_shared<PeriodView>(ui::Rect{0, 0, 220, 44});
}

// --- States ------------------------------------------------------------------

void PeriodView::setMonthText(const std::string& text) {
    lblMonth_->setText(text);
    setNeedsLayout();
    layoutIfNeeded();
}

void PeriodView::hideLeftRightButton(bool hidden) {
    leftButton_->setHidden(hidden);
    rightButton_->setHidden(hidden);
}

// The views are built before they are styled, and fonts are set before layoutRange, which measures
// the tilde. Calling this again with new dates reuses the same views. Whether start lies before
// end is not checked.
void PeriodView::showPeriod(fnd::Date start, fnd::Date end, int fontSize) {
    startDate = start;
    endDate = end;
    buildRangeView();
    // hidePeriod takes the range view off, so it has to be added again here. It fills the bar and
    // lies above the centre button, covering it in this state.
    addSubview(rangeView_);
    styleDateButton(*startButton_, start, fontSize);
    tildeLabel_->setFont(AppTheme::fontR(fontSize));
    styleDateButton(*endButton_, end, fontSize);
    rangeView_->setHidden(false);
    lblMonth_->setHidden(true);
    hideLeftRightButton(true);
    layoutRange(frame().width(), frame().height());
    startButton_->setNeedsLayout();
    endButton_->setNeedsLayout();
}

void PeriodView::hidePeriod() {
    startDate.reset();
    endDate.reset();
    lblMonth_->setHidden(false);
    hideLeftRightButton(false);
    // The range view is detached but kept for the next showPeriod; it is null if no range was ever
    // shown.
    if (rangeView_) rangeView_->removeFromSuperview();
}

void PeriodView::buildRangeView() {
    if (rangeView_) return;
    rangeView_ = std::make_shared<ui::View>();
    startButton_ = makeDateButton(kStartTag);
    endButton_ = makeDateButton(kEndTag);
    tildeLabel_ = std::make_shared<ui::Label>();
    tildeLabel_->setText("~");
    tildeLabel_->setTextAlignment(ui::TextAlignment::Center);
    tildeLabel_->setTextColor(AppTheme::tabText());
    rangeView_->addSubview(startButton_);
    rangeView_->addSubview(tildeLabel_);
    rangeView_->addSubview(endButton_);
}

std::shared_ptr<HIconButton> PeriodView::makeDateButton(int tag) {
    auto button = HIconButton::initAwseomIcon(awesomeIcon(NSStringAwesome::kGlyphCalendar));
    button->setTag(tag);
    button->isLeftIcon = false;  // the date, then the calendar glyph
    // The buttons are owned by this view, so `this` outlives their actions.
    button->addAction([this](ui::Control& sender) { openCalendar(sender); },
                      ui::ControlEvents::TouchUpInside);
    return button;
}

void PeriodView::styleDateButton(HIconButton& button, const fnd::Date& date, int fontSize) {
    button.lblText()->setFont(AppTheme::fontR(fontSize));
    button.iconTextSize = fontSize;
    // The button holds the date as text, so a later change to startDate or endDate doesn't show
    // until this runs again.
    button.setTitle(DateHelper::localStringWithFormat(date, "y. M. d."));
    button.lblText()->setTextColor(AppTheme::headerIcon());
    button.lblIcon()->setTextColor(AppTheme::tabText());
}

// --- Layout --------------------------------------------------------------------

void PeriodView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    const bool highlighted = periodViewType == kTypeHighlighted;
    const ui::Color ink = highlighted ? AppTheme::white() : AppTheme::headerIcon();
    setBackgroundColor(highlighted ? AppTheme::headerSelected() : AppTheme::header());
    for (const auto& arrow : {leftButton_, rightButton_}) {
        arrow->setTitleColor(ink);
        arrow->setBackgroundColor(ui::Color::clear());
    }
    lblMonth_->setTextColor(ink);

    // At 220 × 44 each arrow is 34 wide, the title gets 152 from x 34, and the 110-wide centre
    // button runs from 55 to 165.
    const double arrowWidth = h - 10;
    leftButton_->setFrame({0, 0, arrowWidth, h});
    rightButton_->setFrame({w - arrowWidth, 0, arrowWidth, h});
    lblMonth_->setFrame({leftButton_->frame().maxX(), 0, w - 2 * arrowWidth, h});
    lblMonth_->setFont(AppTheme::fontR(Config::IS_IPHONE_5() ? 13 : 15));
    centerButton_->setFrame({w / 2 - kCentreWidth / 2, 0, kCentreWidth, h});
    if (rangeView_) layoutRange(w, h);
    lineBottom_->setFrame({0, h - 0.5, w, 0.5});
    lineBottom_->setBackgroundColor(AppTheme::BorderMain());
}

// Each date takes half of what the tilde leaves: at a width of 320 with a tilde 10 wide that is
// 155, with a gap of 5 on either side of the tilde. The tilde is measured first because both
// buttons depend on its width.
void PeriodView::layoutRange(double w, double h) {
    rangeView_->setFrame({0, 0, w, h});
    tildeLabel_->sizeToFit();
    const ui::Size tilde = tildeLabel_->frame().size;
    tildeLabel_->setFrame({w / 2 - 5, (h - tilde.height) / 2, tilde.width, tilde.height});
    const double buttonWidth = (w - tilde.width) / 2;
    startButton_->setFrame({tildeLabel_->frame().x() - 5 - buttonWidth, 0, buttonWidth, h});
    endButton_->setFrame({tildeLabel_->frame().maxX() + 5, 0, buttonWidth, h});
}

// --- Taps ----------------------------------------------------------------------

void PeriodView::arrowTapped(ui::Control& sender) {
    // The delegate may drop the last outside reference to this view during the call; the local one
    // keeps it alive until the handler returns.
    auto keep = shared_from_this();
    if (auto host = delegate.lock()) host->didSelectPeriod(*this, sender.tag());
}

void PeriodView::centreTapped() {
    auto keep = shared_from_this();
    if (auto host = delegate.lock()) host->didSelectPeriodViewCenter(*this);
}

void PeriodView::openCalendar(ui::Control& sender) {
    auto window = CommonView::keyWindow();
    if (!window) return;
    // A calendar that is still open is removed first, so covers don't pile up on the window.
    hideCalendar();
    cover_ = std::make_shared<ui::Button>(window->bounds());
    cover_->setBackgroundColor(ui::Color::clear());
    // The cover is held by this view, so `this` outlives its action.
    cover_->addAction([this](ui::Control&) { hideCalendar(); }, ui::ControlEvents::TouchUpInside);
    window->addSubview(cover_);

    openDayTag_ = sender.tag();
    calendar_ = MonthSelectView::initWithMonthSelectView({0, 0, window->frame().width(), 0},
                                                         MonthSelectView::kTypeDay);
    // The cast goes through PeriodView because the view base that shared_from_this points to is
    // unrelated to MonthSelectViewDelegate, and a static cast can't go straight from one to the
    // other.
    calendar_->delegate = std::static_pointer_cast<MonthSelectViewDelegate>(
        std::static_pointer_cast<PeriodView>(shared_from_this()));
    // A tag other than kEndTag means the start date, here and in pickDay. Without a stored date
    // the calendar opens on the current one.
    const std::optional<fnd::Date>& shown = openDayTag_ == kEndTag ? endDate : startDate;
    calendar_->drawCalByDate(shown.value_or(fnd::Date::now()));
    calendar_->show(nullptr);
}

// Does nothing when no calendar is open, so callers needn't check. The views are taken off through
// the two pointers, which is why these are cleared last.
void PeriodView::hideCalendar() {
    auto keep = shared_from_this();
    if (cover_) cover_->removeFromSuperview();
    if (calendar_) calendar_->hide();
    cover_.reset();
    calendar_.reset();
}

// A day number that doesn't convert leaves both dates as they were, but the calendar still closes
// and the delegate is still told. The calendar is closed before that call, so the delegate can put
// up something else. The date buttons keep their old text until showPeriod is called with the new
// dates.
void PeriodView::pickDay(int day) {
    auto keep = shared_from_this();
    if (auto date = DateHelper::dateFromInt(day)) {
        (openDayTag_ == kEndTag ? endDate : startDate) = *date;
    }
    hideCalendar();
    if (auto host = delegate.lock()) host->didSelectCaledar(*this);
}

void PeriodView::didSelectCalendarDay(int day) {
    pickDay(day);
}

void PeriodView::didSelectCalendarToDay(fnd::Date date) {
    // Turned into a day number first, so that both kinds of calendar answer take the same path.
    pickDay(DateHelper::intDefault(date));
}

// Closing without a choice leaves the dates alone and doesn't call the period delegate.
void PeriodView::doneCalendarClose(MonthSelectView&) {
    hideCalendar();
}
