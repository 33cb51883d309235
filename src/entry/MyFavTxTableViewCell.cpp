/*
 * Builds and positions the labels, flag and hairline of a list row whose texts are filled in from
 * outside. The constructor creates the views and ends in the same reset that recycled rows go
 * through, so new and reused rows start alike. After that the layout pass works from the current
 * texts, hidden states and editing state, so a row has to be filled before it is laid out.
 */
#include "entry/MyFavTxTableViewCell.h"

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kCategoryWidth = 90;
constexpr double kAmountWidth = 110;
constexpr double kFlagWidth = 3;
constexpr double kEditingIndent = 44;

std::shared_ptr<ui::Label> makeLabel(double size, ui::TextAlignment alignment = ui::TextAlignment::Left) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(AppTheme::fontR(size));
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

MyFavTxTableViewCell::MyFavTxTableViewCell(ui::TableViewCellStyle style,
                                           std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    lblTop_ = makeLabel(10);
    lblCategory_ = makeLabel(13);
    lblSubCategory_ = makeLabel(11);
    lblContent_ = makeLabel(14);
    lblAccount_ = makeLabel(11);
    lblAmount_ = makeLabel(14, ui::TextAlignment::Right);
    // Long amounts shrink to fit the fixed 110-point column, down to 0.6 × 14 = 8.4 points.
    lblAmount_->setAdjustsFontSizeToFitWidth(true);
    lblAmount_->setMinimumScaleFactor(0.6);
    lblMemo_ = makeLabel(11);
    markFlag_ = std::make_shared<ui::View>();
    lineBottom_ = std::make_shared<ui::View>();
    for (const auto& v : {lblTop_, lblCategory_, lblSubCategory_, lblContent_, lblAccount_,
                          lblAmount_, lblMemo_})
        contentView()->addSubview(v);
    contentView()->addSubview(markFlag_);
    addSubview(lineBottom_);
    prepareForReuse();
}

// Colours are not reset here, so whoever fills a reused row has to set each text colour again.
void MyFavTxTableViewCell::prepareForReuse() {
    for (const auto& v : {lblTop_, lblCategory_, lblSubCategory_, lblContent_, lblAccount_,
                          lblAmount_, lblMemo_})
        v->setText("");
    lblTop_->setHidden(true);
    lblMemo_->setHidden(true);
    lblAmount_->setHidden(false);
    markFlag_->setHidden(true);
    lineBottom_->setHidden(true);
}

void MyFavTxTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    const double scale = Config::IS_IPAD() ? 1 : ui::Screen::mainScreen().bounds().width() / 320;
    const double x = isEditing() ? kEditingIndent * scale : 15;
    // A memo label that is shown but empty takes no height, so the other lines stay centred in the
    // row.
    const bool memo = !lblMemo_->isHidden() && !lblMemo_->text().empty();
    const double top = lblTop_->isHidden() ? 0 : 12;
    // The two text lines meet at the middle of this band. In a 50-point row without a top line, a
    // memo leaves 50 - 14 = 36, so the category spans 1 to 18 and the lower line starts at 18;
    // without a memo they meet at 25.
    const double body = h - top - (memo ? 14 : 0);
    lblTop_->setFrame({x, 2, w - x - 15, 12});
    lblCategory_->setFrame({x, top + body / 2 - 17, kCategoryWidth, 17});
    lblSubCategory_->setFrame({x, top + body / 2, kCategoryWidth, 15});
    const double mid = x + kCategoryWidth + 8;
    const double amountX = w - kAmountWidth - 15;
    lblContent_->setFrame({mid, top + body / 2 - 18, amountX - mid - 5, 18});
    lblAccount_->setFrame({mid, top + body / 2, amountX - mid - 5, 15});
    lblAmount_->setFrame({amountX, top + body / 2 - 10, kAmountWidth, 20});
    // Set on every pass in both directions, so the amount returns when editing ends.
    lblAmount_->setHidden(isEditing());
    lblMemo_->setFrame({mid, h - 15, w - mid - 15, 13});
    setBackgroundColor(AppTheme::base());
    contentView()->setBackgroundColor(AppTheme::base());
    markFlag_->setFrame({0, 0, kFlagWidth, h});
    markFlag_->setBackgroundColor(AppTheme::colorOutMoney());
    lineBottom_->setFrame({0, bounds.maxY() - 0.5, bounds.width(), 0.5});
    lineBottom_->setBackgroundColor(AppTheme::BorderMain());
    // An empty row (no content, no flag, no account) shows its blank
    // content line in the strong text colour.
    if (lblContent_->text().empty() && markFlag_->isHidden() && lblAccount_->text().empty())
        lblContent_->setTextColor(AppTheme::reversal());
}
