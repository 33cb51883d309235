/*
 * Draws one row of the category list. The constructor creates the views once and gives them no
 * frames; layoutSubviews places and colours them from the public fields each time it runs. Those
 * fields are plain data, so whoever changes one on a visible cell must also ask for a new layout,
 * or the row keeps its old look.
 */
#include "categories/CategoryEditCell.h"

#include <algorithm>

#include "categories/CategoryScreenCodes.h"
#include "screenkit/controls/ControlLines.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr double kLine = 0.5;
constexpr double kEditWidth = 40;
// Distances from the right edge keep the two marks apart: in a row 320 points wide the pen covers
// 220 to 260 and the check 279 to 303.
constexpr double kEditFromRight = 100;
constexpr double kCheckSide = 24;
constexpr double kCheckFromRight = 17;

}  // namespace

CategoryEditCell::CategoryEditCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    categoryName_ = std::make_shared<ui::Label>();
    categoryName_->setFont(AppTheme::fontR(14));
    categoryName_->setTextAlignment(ui::TextAlignment::Left);
    categoryName_->setBackgroundColor(ui::Color::clear());
    addSubview(categoryName_);

    subCategoryNames_ = std::make_shared<ui::Label>();
    subCategoryNames_->setFont(AppTheme::fontM(12));
    subCategoryNames_->setTextAlignment(ui::TextAlignment::Left);
    addSubview(subCategoryNames_);

    btnEdit_ = std::make_shared<CommonButton>();
    btnEdit_->setTitle(NSStringAwesome::awesomeIcon(mb::categories::Glyph::Pen));
    btnEdit_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 18));
    btnEdit_->setAccessibilityLabel(NSStringLocalized::localizedXml("assets_button_modify"));
    // The action lives in the cell's own button, so `this` outlives it.
    btnEdit_->addAction(
        [this](ui::Control& sender) {
            if (onEdit) onEdit(sender);
        },
        ui::ControlEvents::TouchUpInside);
    addSubview(btnEdit_);

    lblCheck_ = std::make_shared<ui::Label>();
    lblCheck_->setText(NSStringAwesome::awesomeIcon(mb::categories::Glyph::Check));
    lblCheck_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 19));
    lblCheck_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(lblCheck_);

    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    lineTop_->setHidden(true);
    lineBottom_->setHidden(true);
    addSubview(lineTop_);
    addSubview(lineBottom_);

    // layoutSubviews colours this view on each pass without a null check, so the cell has to bring
    // its own.
    auto selected = std::make_shared<ui::View>();
    setSelectedBackgroundView(selected);
}

void CategoryEditCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    setBackgroundColor(AppTheme::base());
    selectedBackgroundView()->setBackgroundColor(AppTheme::highlightWhite());

    categoryName_->setTextColor(isCheck ? AppTheme::active() : AppTheme::reversal());
    if (twoLines) {
        categoryName_->setFrame({textStart, 4, nameWidth, 22});
        // Stops short of the pen button rather than running under it.
        const double beforePen = b.width() - kEditFromRight - 5 - textStart;
        // In a row 320 points wide with text starting at 53, the space before the pen is 320 - 100
        // - 5 - 53 = 162, so a requested width of 202 is cut to 162. A very narrow row would give
        // a negative width, which the next line raises to 0.
        const double width = btnEdit_->isHidden() ? subTextWidth : std::min(subTextWidth, beforePen);
        subCategoryNames_->setFrame({textStart, 22, std::max(0.0, width), 22});
    } else {
        categoryName_->setFrame({textStart, 0, nameWidth, 44});
    }
    subCategoryNames_->setHidden(!twoLines);
    subCategoryNames_->setTextColor(AppTheme::textLight());

    btnEdit_->setTitleColor(AppTheme::icon());
    btnEdit_->setFrame({b.width() - kEditFromRight, 0, kEditWidth, b.height()});

    lblCheck_->setTextColor(AppTheme::active());
    lblCheck_->setFrame({b.width() - kCheckFromRight - kCheckSide, (b.height() - kCheckSide) / 2,
                         kCheckSide, kCheckSide});
    lblCheck_->setHidden(!isCheck);

    ControlLines::hairLine(*lineTop_, {0, 0, b.width(), kLine});
    ControlLines::hairLine(*lineBottom_, {0, b.height() - kLine, b.width(), kLine});
    // The order decides what is on top. A name from 53 to 238 reaches under a pen that starts at
    // 220, so the pen must come after the labels to stay visible and take its taps; the hair lines
    // come last.
    for (const auto& v : {categoryName_, subCategoryNames_, lblCheck_})
        bringSubviewToFront(v);
    bringSubviewToFront(btnEdit_);
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
}
