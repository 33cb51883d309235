/*
 * Builds, lays out and tears down a month picker for one showing at a time. show stores the year
 * and month, builds the views, adds the picker to the parent and fades it in; layoutSubviews sizes
 * the views from the parent's frame. year_ is shared: the arrows change it, showYear prints it,
 * and a tap on a month combines it with the button's tag. Both kinds of choice end in finish,
 * which closes the picker before calling the handler. buildCard comes first, as it makes the card
 * and header that the other builders fill.
 */
#include "screenkit/controls/HMonthView.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/DateHelper.h"
#include "foundation/EasyDate.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodSettings.h"
#include "foundation/PeriodType.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using NSStringAwesome::awesomeIcon;
using NSStringAwesome::kAwesomeFontLight;

constexpr double kMaxCardWidth = 414;
constexpr double kYearRowHeight = 40;
constexpr double kMonthRowHeight = 44;

}  // namespace

// The picker must be owned by a shared_ptr, since show, the builders and close call
// shared_from_this.
std::shared_ptr<HMonthView> HMonthView::initWithKMonthViewFrame(
    const ui::Rect& cardFrame, const std::shared_ptr<ui::View>& parentView,
    ChangeMonthAction changeMonthAction) {
    return std::make_shared<HMonthView>(cardFrame, parentView, std::move(changeMonthAction));
}

// Only y is kept from the frame; layoutSubviews works out x and width, and the height is
// kCardHeight.
HMonthView::HMonthView(const ui::Rect& cardFrame, const std::shared_ptr<ui::View>& parentView,
                       ChangeMonthAction action)
    : changeMonthAction(std::move(action)), cardY_(cardFrame.y()), parent_(parentView) {}

// --- Showing -------------------------------------------------------------------

void HMonthView::show(int year, int month) {
    // With the parent gone nothing is built, and year_ and month_ keep their old values.
    auto parent = parent_.lock();
    if (!parent) return;
    year_ = year;
    month_ = month;
    buildCard();
    buildHeaderItems();
    buildMonthButtons();
    showYear();
    // Alpha is 0 before the picker joins the parent, so the fade starts from nothing.
    setAlpha(0);
    parent->addSubview(shared_from_this());
    // Layout is forced here so that the frames are set before the animation, which then changes
    // the alpha alone.
    setNeedsLayout();
    layoutIfNeeded();
    ui::View::animate(kFadeSeconds, [this] { setAlpha(1); });
}

void HMonthView::buildCard() {
    auto self = std::static_pointer_cast<HMonthView>(shared_from_this());
    // Added first, so it lies under the shadow and the card. It spans the whole parent, so a touch
    // beside the card lands on it.
    dismissButton_ = std::make_shared<ui::Button>();
    dismissButton_->setBackgroundColor(ui::Color::clear());
    dismissButton_->addTarget(self, &HMonthView::close, ui::ControlEvents::TouchUpInside);
    addSubview(dismissButton_);

    // The shadow needs a view of its own: the card clips to its bounds, and that would cut off a
    // shadow of its own layer.
    shadow_ = std::make_shared<ui::View>();
    shadow_->setBackgroundColor(AppTheme::whiteObuttonBackground());
    shadow_->layer().shadowOffset = {0, 1};
    shadow_->layer().shadowColor = AppTheme::black().withAlpha(0.4);
    shadow_->layer().shadowOpacity = 1;
    shadow_->layer().shadowRadius = 10;
    addSubview(shadow_);

    card_ = std::make_shared<ui::View>();
    card_->setBackgroundColor(AppTheme::whiteObuttonBackground());
    card_->layer().cornerRadius = 10;
    card_->setClipsToBounds(true);
    addSubview(card_);

    header_ = std::make_shared<ui::View>();
    header_->setBackgroundColor(AppTheme::headerSelected());
    card_->addSubview(header_);

    body_ = std::make_shared<ui::View>();
    body_->layer().borderWidth = 0.5;
    body_->layer().borderColor = AppTheme::BorderMain();
    body_->layer().cornerRadius = 10;
    card_->addSubview(body_);

    yearLabel_ = std::make_shared<ui::Label>();
    yearLabel_->setFont(AppTheme::fontR(15));
    yearLabel_->setTextColor(AppTheme::reversal());
    yearLabel_->setBackgroundColor(AppTheme::whiteObuttonBackground());
    yearLabel_->setTextAlignment(ui::TextAlignment::Center);
    yearLabel_->layer().borderWidth = 0.5;
    yearLabel_->layer().borderColor = AppTheme::BorderMain();
    card_->addSubview(yearLabel_);

    // Makes one arrow from its glyph, tag and the member function a tap calls. It captures by
    // reference, so it is for use inside this method alone.
    auto arrow = [&](uint32_t glyph, int tag, void (HMonthView::*move)()) {
        auto button = std::make_shared<CommonButton>();
        button->setTitle(awesomeIcon(glyph));
        button->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, 16));
        button->setTitleColor(AppTheme::headerIcon());
        button->setTag(tag);
        button->addTarget(self, move, ui::ControlEvents::TouchUpInside);
        card_->addSubview(button);
        return button;
    };
    leftArrow_ =
        arrow(NSStringAwesome::kGlyphChevronLeft, kLeftArrowTag, &HMonthView::previousYear);
    rightArrow_ = arrow(NSStringAwesome::kGlyphChevronRight, kRightArrowTag, &HMonthView::nextYear);
}

void HMonthView::buildHeaderItems() {
    auto self = std::static_pointer_cast<HMonthView>(shared_from_this());
    closeButton_ = std::make_shared<ui::Button>();
    closeButton_->setTitle(awesomeIcon(NSStringAwesome::kGlyphClose));
    closeButton_->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, 20));
    closeButton_->setTitleColor(AppTheme::white());
    closeButton_->addTarget(self, &HMonthView::close, ui::ControlEvents::TouchUpInside);
    header_->addSubview(closeButton_);

    currentMonthButton_ = std::make_shared<ui::Button>();
    currentMonthButton_->setTitle(NSStringLocalized::localizedXml("this_month"));
    currentMonthButton_->titleLabel()->setFont(AppTheme::fontR(15));
    // A long translation shrinks to 0.7 of its size at the least, from 15 down to 10.5.
    currentMonthButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    currentMonthButton_->titleLabel()->setMinimumScaleFactor(0.7);
    currentMonthButton_->setTitleColor(AppTheme::white());
    currentMonthButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    currentMonthButton_->addTarget(self, &HMonthView::chooseCurrentMonth,
                                   ui::ControlEvents::TouchUpInside);
    header_->addSubview(currentMonthButton_);

    // This label has its final frame from the start; layoutCard does not place it. In the 44 high
    // header it leaves 13 above and 12 below.
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{13, 13, 100, 19});
    titleLabel_->setText(NSStringLocalized::localizedXml("inout_edit_lable1"));
    titleLabel_->setTextColor(AppTheme::white());
    titleLabel_->setFont(AppTheme::fontR(15));
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumScaleFactor(0.7);
    header_->addSubview(titleLabel_);
}

void HMonthView::buildMonthButtons() {
    auto self = std::static_pointer_cast<HMonthView>(shared_from_this());
    monthButtons_.clear();
    for (int m = 1; m <= 12; ++m) {
        auto button = std::make_shared<CommonButton>();
        // The first of the month exists in every month, so the date behind the short name is valid
        // for all twelve.
        button->setTitle(
            DateHelper::localStringWithFormat(DateHelper::makeDateByInt(year_, m, 1), "MMM"));
        button->titleLabel()->setFont(AppTheme::fontR(14));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumScaleFactor(0.7);
        // The mark compares the month number alone and is set once per showing, so it stays on
        // that month while the arrows change the year.
        button->setTitleColor(m == month_ ? AppTheme::active() : AppTheme::reversal());
        button->setTitleColor(AppTheme::active(), ui::ControlState::Highlighted);
        // monthTapped reads the month back from this tag. The arrows in the same card carry tags 2
        // and 3, so a tag alone does not tell a month button from an arrow.
        button->setTag(m);
        button->addTarget(self, &HMonthView::monthTapped, ui::ControlEvents::TouchUpInside);
        card_->addSubview(button);
        monthButtons_.push_back(button);
    }
}

// The label is null once close has run, and then there is nothing to update.
void HMonthView::showYear() {
    if (yearLabel_) {
        yearLabel_->setText(
            DateHelper::localStringWithFormat(DateHelper::makeDateByInt(year_, 1, 1), "y"));
    }
}

// --- Layout ------------------------------------------------------------------------

void HMonthView::layoutSubviews() {
    // card_ stands for all the parts here: show builds them together and close drops them
    // together, so the pointers used below are set whenever it is.
    auto parent = parent_.lock();
    if (!parent || !card_) return;
    const double W = parent->frame().width(), H = parent->frame().height();
    setFrame({0, 0, W, H});
    setBackgroundColor(ui::Color::clear());
    dismissButton_->setFrame({0, 0, W, H});
    // The card leaves 20 on each side until it reaches its widest. A parent 375 wide gives 335 at
    // x 20; one 768 wide gives 414 at x 177.
    const double cardWidth = std::min(W - 40, kMaxCardWidth);
    card_->setFrame({(W - cardWidth) / 2, cardY_, cardWidth, kCardHeight});
    const ui::Rect c = card_->frame();
    // The shadow's view stays inside the card's outline, ending 3 above its bottom edge, so only
    // the blur shows around the card.
    shadow_->setFrame({c.x() + 3, c.y() + 6, c.width() - 6, c.height() - 9});
    layoutCard(cardWidth);
}

void HMonthView::layoutCard(double cardWidth) {
    header_->setFrame({0, 0, cardWidth, kHeaderHeight});
    yearLabel_->setFrame({0, kHeaderHeight, cardWidth, kYearRowHeight});
    // The body spans all 184 below the header, including the year row, which is why the year label
    // must be brought in front of it.
    body_->setFrame({0, kHeaderHeight, cardWidth, kCardHeight - kHeaderHeight});
    leftArrow_->setFrame({0, kHeaderHeight, 40, 40});
    rightArrow_->setFrame({cardWidth - 40, kHeaderHeight, 40, 40});
    leftArrow_->setTitleColor(AppTheme::reversal());
    rightArrow_->setTitleColor(AppTheme::reversal());
    // From the right: a gap of 5, the close button, a gap of 10, the current month button. At a
    // card width of 335 they start at x 286 and 176.
    closeButton_->setFrame({cardWidth - 44 - 5, 0, 44, 44});
    currentMonthButton_->setFrame({closeButton_->frame().x() - 10 - 100, 0, 100, 44});

    const double buttonWidth = cardWidth / 4;
    // The year row ends at 84, so the months start at 88. Three rows of 44 end at 220, within the
    // card's 228.
    const double top = std::trunc(yearLabel_->frame().maxY() + 4.5);
    for (size_t i = 0; i < monthButtons_.size(); ++i) {
        // Four months to a row: July has index 6, so it goes to column 2 of row 1, both counted
        // from 0.
        const double column = static_cast<double>(i % 4), row = static_cast<double>(i / 4);
        monthButtons_[i]->setFrame(
            {buttonWidth * column, top + row * kMonthRowHeight, buttonWidth, kMonthRowHeight});
    }
    // The card keeps its order: body under the year row, the arrows over it.
    card_->bringSubviewToFront(yearLabel_);
    card_->bringSubviewToFront(leftArrow_);
    card_->bringSubviewToFront(rightArrow_);
}

// --- Actions -------------------------------------------------------------------------

void HMonthView::previousYear() {
    // The month buttons need no rebuild, because monthTapped reads year_ at the moment of the tap.
    --year_;
    showYear();
}

void HMonthView::nextYear() {
    ++year_;
    showYear();
}

// The year on show and the tag make yyyyMM: 2024 and March give 202403.
void HMonthView::monthTapped(ui::Control& sender) {
    finish(year_ * 100 + sender.tag());
}

// Takes the month of the period that EasyDate works out for today with the app's start day,
// whatever year the arrows show. The division drops the day: 20240315 becomes 202403.
void HMonthView::chooseCurrentMonth() {
    const EasyDate period(DateHelper::intDefault(fnd::Date::now()), mb::PeriodType::Month, true,
                          mb::PeriodSettings::shared().appStartDay);
    finish(period.intDisplayDate / 100);
}

void HMonthView::finish(int yearMonth) {
    // close can drop the last owner of the picker, yet changeMonthAction is read after it; this
    // reference keeps the object alive until the end.
    auto keep = shared_from_this();
    close();
    if (changeMonthAction) {
        auto action = changeMonthAction;  // the handler may replace itself
        action(yearMonth);
    }
}

void HMonthView::close() {
    // Removal from the parent may release the picker, and the members are still used below.
    auto keep = shared_from_this();
    if (card_) {
        for (const auto& view : card_->subviews()) view->removeFromSuperview();
        card_->removeFromSuperview();
    }
    if (shadow_) shadow_->removeFromSuperview();
    if (dismissButton_) dismissButton_->removeFromSuperview();
    removeFromSuperview();
    // Dropping the pointers empties the accessors and makes a later layoutSubviews or showYear do
    // nothing. year_ and month_ keep their last values.
    monthButtons_.clear();
    card_.reset();
    shadow_.reset();
    dismissButton_.reset();
    header_.reset();
    body_.reset();
    yearLabel_.reset();
    titleLabel_.reset();
    leftArrow_.reset();
    rightArrow_.reset();
    closeButton_.reset();
    currentMonthButton_.reset();
}
