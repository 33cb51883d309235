/*
 * Lays out a list row by letting the base cell arrange itself first and then replacing the label
 * frames with its own. The constructor makes the lines and the check mark once; each layout pass
 * picks the accessory, the colours and one of two arrangements by the cell's tag.
 */
#include "screenkit/controls/TextAndDetailCell.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {
constexpr double kLine = 0.5;
constexpr uint32_t kGlyphCheck = 0xF00C;
constexpr double kAccessoryRoom = 25;
constexpr double kEditingRoom = 80;
}  // namespace

TextAndDetailCell::TextAndDetailCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectedBackgroundView(std::make_shared<ui::View>());
    textLabel()->setAdjustsFontSizeToFitWidth(true);
    textLabel()->setMinimumScaleFactor(0.4);
    textLabel()->setNumberOfLines(2);
    // Some cell styles have no detail label, so each use of it is guarded.
    if (auto detail = detailTextLabel()) {
        detail->setAdjustsFontSizeToFitWidth(true);
        // A factor of 1 keeps the value at full size; the title is the one that gives way.
        detail->setMinimumScaleFactor(1.0);
    }
    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    lineTop_->setHidden(true);
    lineBottom_->setHidden(true);
    addSubview(lineTop_);
    addSubview(lineBottom_);
    lblCheck_ = std::make_shared<ui::Label>();
    lblCheck_->setText(NSStringAwesome::awesomeIcon(kGlyphCheck));
    lblCheck_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 20));
    lblCheck_->setTextAlignment(ui::TextAlignment::Center);
    lblCheck_->setFrame({0, 0, 24, 24});
}

void TextAndDetailCell::layoutSubviews() {
    const bool check = accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    // Settled before the base layout, which then works with the right accessory. Only the cell's
    // own check mark is taken away again; an accessory view set by the list stays.
    if (check) {
        if (accessoryView() != lblCheck_) setAccessoryView(lblCheck_);
    } else if (accessoryView() == lblCheck_) {
        setAccessoryView(nullptr);
    }
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    const double W = b.width();
    const double H = b.height();
    setBackgroundColor(cellBackgroundColor_.value_or(AppTheme::base()));
    if (auto selected = selectedBackgroundView()) selected->setBackgroundColor(AppTheme::highlightWhite());
    ControlLines::hairLine(*lineTop_, {0, 0, W, kLine});
    ControlLines::hairLine(*lineBottom_, {0, H - kLine, W, kLine});

    auto title = textLabel();
    auto value = detailTextLabel();
    const bool hasValue = value && !value->text().empty();
    // Rounded up with one point to spare, so the value is not cut by a fraction. No value takes no
    // width.
    const double d = hasValue ? std::ceil(value->sizeThatFits({W, H}).width) + 1 : 0;
    const double a = accessoryType() != ui::TableViewCellAccessoryType::None ? kAccessoryRoom : 0;
    const double e = isEditing() ? kEditingRoom : 0;
    const double contentW = contentView()->bounds().width();
    // The value sits under the title: the title ends at y 26 and the value starts there.
    if (tag() == kTwoLineTag) {
        const double width = std::max(0.0, W - 40 - 20 - a - e);
        title->setFrame({20, 9, width, 17});
        if (value) value->setFrame({20, title->frame().maxY(), width, 15});
    } else {
        // The title gets what the value, accessory and editing controls leave, never less than 0.
        // For a width of 320, a value of 51 and an accessory it is 320 - 45 - 25 - 51 - 25 = 174.
        title->setFrame({25, 0, std::max(0.0, W - 45 - 25 - d - a - e), H});
        if (value) value->setFrame({contentW - d - 20, 0, d, H});
    }
    if (check) {
        lblCheck_->setTextColor(AppTheme::active());
        // Set after the base layout so this position holds: in a row of 320 by 44 the mark lies at
        // 281, 10.
        lblCheck_->setFrame({W - 15 - 24, H / 2 - 12, 24, 24});
    }
    // Raised last, so the row's other views do not cover the lines.
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
}
