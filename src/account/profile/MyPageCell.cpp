/*
 * Lays out a table row with a title at the left, an optional value at the right and a chevron
 * whose visibility decides how much room the value gets. The constructor builds the chevron and
 * two hidden hair lines once. The list then sets texts and visibility, and each layout pass reads
 * that state back to place everything, measuring the value first so that the title gets the width
 * left over. Colours are set again in each pass.
 */
#include "account/profile/MyPageCell.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Font.h"

namespace {
constexpr double kCellLine = 0.5;
constexpr double kTitleLeft = 25;
constexpr double kValueRightPlain = 24;
constexpr double kValueRightChevron = 42;
constexpr double kValueTop = 15;
constexpr double kValueHeight = 17;
constexpr double kChevronSide = 18;
constexpr double kChevronRight = 15;
}  // namespace

MyPageCell::MyPageCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {
    setSelectedBackgroundView(std::make_shared<ui::View>());
    lblIcon_ = std::make_shared<ui::Label>();
    lblIcon_->setText(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphChevronRight));
    lblIcon_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
    lblIcon_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(lblIcon_);
    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    lineTop_->setHidden(true);
    lineBottom_->setHidden(true);
    addSubview(lineTop_);
    addSubview(lineBottom_);
}

void MyPageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    const double W = b.width();
    const double H = b.height();
    setBackgroundColor(AppTheme::base());
    // The selected background is the plain view given in the constructor; it needs its frame and
    // colour from here.
    if (auto selected = selectedBackgroundView()) {
        selected->setFrame(b);
        selected->setBackgroundColor(AppTheme::highlightWhite());
    }
    lblIcon_->setTextColor(AppTheme::textPlaceholder());
    const bool chevron = !lblIcon_->isHidden();
    auto value = detailTextLabel();
    const bool hasValue = value && !value->text().empty();
    const double valueW = hasValue ? std::ceil(value->sizeThatFits({W, kValueHeight}).width) : 0;
    // With W 375, a visible chevron and a value 100 wide, the value ends at 333 and starts at 233,
    // so the title runs from 25 to 233, 208 wide. Without the chevron the value ends at 351.
    const double valueRight = W - (chevron ? kValueRightChevron : kValueRightPlain);
    if (value) {
        value->setTextAlignment(ui::TextAlignment::Right);
        value->setFrame({valueRight - valueW, kValueTop, valueW, kValueHeight});
    }
    const double titleRight = hasValue ? valueRight - valueW : valueRight;
    // The height is capped at 46 so that in a taller row the title and the chevron stay centred in
    // the top band: the chevron's y is (46 - 18) / 2 = 14. The width is held at zero or more when
    // a long value leaves the title no room.
    textLabel()->setFrame({kTitleLeft, 0, std::max(0.0, titleRight - kTitleLeft), std::min(H, 46.0)});
    lblIcon_->setFrame({W - kChevronRight - kChevronSide, (std::min(H, 46.0) - kChevronSide) / 2,
                        kChevronSide, kChevronSide});
    ControlLines::hairLine(*lineTop_, {0, 0, W, kCellLine});
    ControlLines::hairLine(*lineBottom_, {0, H - kCellLine, W, kCellLine});
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
}
