/*
 * Builds one account row and arranges it from plain fields. The constructor creates the views
 * once, and layoutSubviews then places and colours them from the flags, the hidden states and the
 * label texts that the row's owner has set. Changing isShowAsset, isChecked or isShowBtnCheck
 * draws nothing by itself, so an owner that changes them on a visible cell has to ask for a new
 * layout afterwards.
 */
#include "accounts/AccountMainCell.h"

#include <algorithm>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"

namespace {

constexpr uint32_t kGlyphEyeSlash = 0xF070;
constexpr uint32_t kGlyphEye = 0xF06E;
constexpr const char* kIconFont = "FontAwesome5Pro-Light";

// Long amounts shrink to as little as half the given size before they are cut, because the columns
// have a fixed width.
std::shared_ptr<ui::Label> amountLabel(double size) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(AppTheme::fontR(size));
    l->setTextAlignment(ui::TextAlignment::Right);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    return l;
}

}  // namespace

AccountMainCell::AccountMainCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    lblNextAmount = amountLabel(14);
    lblThisAmount = amountLabel(14);
    lblThisAmount->setTextColor(AppTheme::textLight());
    lblPastAmount = amountLabel(12);
    lblPastAmount->setTextColor(AppTheme::textMedium());
    lblPastAmount->setHidden(true);
    textLabel()->setFont(AppTheme::fontR(14));

    btnAssetHidden = std::make_shared<CommonButton>();
    btnAssetHidden->titleLabel()->setFont(ui::Font::fontWithName(kIconFont, 19));
    btnAssetHidden->setClipsToBounds(true);
    btnAssetHidden->setHidden(true);

    imageViewCheck = std::make_shared<ui::Button>();
    imageViewCheck->titleLabel()->setFont(ui::Font::fontWithName(kIconFont, 19));
    imageViewCheck->layer().cornerRadius = 3;
    imageViewCheck->layer().borderWidth = 1;
    imageViewCheck->layer().borderColor = AppTheme::uncheckedBorder();
    imageViewCheck->setBackgroundColor(AppTheme::base());
    // The box takes no touches, so a tap on it counts as a tap on the row; its look comes from
    // isChecked at layout.
    imageViewCheck->setUserInteractionEnabled(false);
    imageViewCheck->setHidden(true);

    lineBottom = std::make_shared<ui::View>();
    lineBottom->setUserInteractionEnabled(false);

    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             lblNextAmount, lblThisAmount, lblPastAmount, btnAssetHidden, imageViewCheck,
             lineBottom})
        contentView()->addSubview(v);
}

void AccountMainCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    setBackgroundColor(isShowAsset ? AppTheme::base() : AppTheme::highlightWhite());
    // Made once: replacing it at every pass would lay out a selected cell
    // again and again.
    if (selectionStyle() != ui::TableViewCellSelectionStyle::None && !selectedBackgroundView())
        setSelectedBackgroundView(std::make_shared<ui::View>());
    if (auto selected = selectedBackgroundView())
        selected->setBackgroundColor(AppTheme::highlightWhite());
    textLabel()->setTextColor(isShowAsset ? AppTheme::reversal()
                                          : AppTheme::reversal().withAlpha(0.4));
    lineBottom->setBackgroundColor(AppTheme::BorderMain());

    const ui::Rect content = contentView()->frame();
    const double width = frame().width();
    const double h = content.height();
    // An amount column takes a quarter of the cell within limits: 400 points give 100, 300 would
    // give 75 and is raised to 80, and 1000 is held at 200.
    const double w = std::clamp(width * 0.25, 80.0, 200.0);
    // Measured from the cell's right edge, then shifted into the content view's coordinates. With
    // a width of 400 and a content view starting at 40, x is 400 - 100 - 15 - 40 = 245, which is
    // still 285 in the cell.
    const double nextX = width - w - 15 - content.origin.x;
    lblNextAmount->setFrame({nextX, 0, w, h});
    if (lblPastAmount->isHidden()) {
        lblThisAmount->setFrame({nextX - 10 - w, 0, w, h});
    } else {
        // Two lines share the column here. At a height of 44 each is 18 high, running from 4 to 22
        // and from 22 to 40; the second start is fixed, so another row height needs a new value.
        lblThisAmount->setFrame({nextX - 10 - w, 4, w, h / 2 - 4});
        lblPastAmount->setFrame({nextX - 10 - w, 22, w, h / 2 - 4});
    }
    btnAssetHidden->setTitle(NSStringAwesome::awesomeIcon(isShowAsset ? kGlyphEye : kGlyphEyeSlash));
    btnAssetHidden->setTitleColor(AppTheme::icon());
    btnAssetHidden->setFrame({content.width() - h - 10, 0, h, h});

    imageViewCheck->setHidden(!isShowBtnCheck);
    imageViewCheck->setFrame({20, h / 2 - 10, 20, 20});
    Util::layOutCheckBtn(*imageViewCheck, isChecked ? 1 : 0);

    // The name runs up to the first amount that shows, else the toggle.
    const double nameX = isShowBtnCheck ? 50 : 20;
    double nameEnd = content.width();
    auto shows = [](const std::shared_ptr<ui::Label>& l) {
        return !l->isHidden() && !l->text().empty();
    };
    // Tested from left to right, as the name must stop at the leftmost amount; an empty label
    // counts as absent and gives its space to the name.
    if (shows(lblThisAmount)) {
        nameEnd = lblThisAmount->frame().minX();
    } else if (shows(lblNextAmount)) {
        nameEnd = lblNextAmount->frame().minX();
    } else if (!btnAssetHidden->isHidden()) {
        nameEnd = btnAssetHidden->frame().minX() - 5;
    }
    // A narrow cell can put the end before the start, so the width is held at zero or more.
    textLabel()->setFrame({nameX, 0, std::max(0.0, nameEnd - nameX), h});
    lineBottom->setFrame({0, h - 0.5, content.width(), 0.5});
}
