/*
 * Draws one filter row: a check box, the name and right-aligned amount labels. The constructor
 * builds the subviews once, and layoutSubviews works out every frame, colour and alpha again from
 * the row data, the two type fields and the theme. After changing a field or a text, the owner
 * therefore needs a new layout pass for it to show.
 */
#include "screenkit/lists/FilterCell.h"

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"

FilterCell::FilterCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {
    selectedBgView = std::make_shared<ui::View>();
    setSelectedBackgroundView(selectedBgView);
    lineBottom = std::make_shared<ui::View>();
    lineBottom->setHidden(true);
    contentView()->addSubview(lineBottom);
    // Goes over the addresses of the members because the loop creates the labels it fills them
    // with.
    for (auto* l : {&lbl1, &lbl2, &lbl3, &lbl4}) {
        *l = std::make_shared<ui::Label>();
        (*l)->setFont(AppTheme::fontR(11));
        (*l)->setTextAlignment(ui::TextAlignment::Right);
        (*l)->setAdjustsFontSizeToFitWidth(true);
        (*l)->setMinimumScaleFactor(0.5);
        contentView()->addSubview(*l);
    }
    imageViewCheck = std::make_shared<ui::Button>();
    // Lets a tap on the box reach the row, which handles the selection.
    imageViewCheck->setUserInteractionEnabled(false);
    imageViewCheck->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 17));
    imageViewCheck->layer().cornerRadius = 3;
    imageViewCheck->layer().borderWidth = 1;
    contentView()->addSubview(imageViewCheck);
}

void FilterCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    const double w = Config::IS_IPAD() ? 100 : 70 * ScreenRatio();
    // A cell without row data counts as unticked.
    const bool ticked = selectMenuData && selectMenuData->isChecked;
    const double box = filterCellScreenType == kScreenPanel ? 24 : 20;
    const double boxX = filterCellType == kTypeAccount ? 23
                        : filterCellScreenType == kScreenPanel ? 37
                                                               : 33;
    imageViewCheck->setFrame({boxX, (b.height() - box) / 2, box, box});
    Util::layOutCheckBtn(*imageViewCheck, ticked ? 1 : 0);

    auto text = textLabel();
    text->setFont(AppTheme::fontR(13));
    text->setNumberOfLines(2);
    text->setTextColor(AppTheme::textStrong());
    const double textX = boxX + box + 12;
    // Leaves room for two amount columns and 40 points of gaps. An account row on the records
    // filter has textX = 23 + 20 + 12 = 55; at a width of 375 with w = 70 the name gets 375 - 55 -
    // 140 - 40 = 140. The lower bound of 0 keeps a narrow cell from getting a negative width.
    text->setFrame({textX, 0, std::max(0.0, b.width() - textX - 2 * w - 40), b.height()});
    detailTextLabel()->setHidden(true);

    const ui::Color strong = AppTheme::textStrong(), light = AppTheme::textLight();
    if (filterCellType == kTypeCategory) {
        setBackgroundColor(AppTheme::background());
        lbl2->setFrame({b.width() - w - 45, 12, w, 16});
        lbl1->setFrame({b.width() - 2 * w - 55, 12, w, 16});
        lbl1->setTextColor(ticked ? strong : light);
        // When lbl1 has a text, that one carries the strong colour and lbl2 stays light even in a
        // ticked row.
        lbl2->setTextColor(ticked && lbl1->text().empty() ? strong : light);
        lbl3->setTextColor(ticked ? strong : light);
        lbl4->setTextColor(ticked ? strong : light);
        // Undoes the half opacity that an earlier pass as an account row may have left on a reused
        // cell.
        for (auto& l : {lbl1, lbl2, lbl3, lbl4}) l->setAlpha(1);
    } else {
        setBackgroundColor(AppTheme::base());
        const bool twoLines = !lbl3->text().empty() || !lbl4->text().empty();
        // A single line of 13 points is centred: a height of 44 gives 15.5. With two lines the
        // first sits at 7 and the second at 22.
        const double y = twoLines ? 7 : b.height() / 2 - 6.5;
        lbl2->setFrame({b.width() - w - 20, y, w, 13});
        lbl1->setFrame({b.width() - 2 * w - 30, y, w, 13});
        lbl4->setFrame({lbl2->frame().x(), y + 15, w, 13});
        lbl3->setFrame({lbl1->frame().x(), y + 15, w, 13});
        // Half opacity on the dark look's base leaves an unticked row's
        // figures unreadable; there they are dimmed to the light text colour.
        const bool dimByAlpha = !ticked && AppTheme::modeType() != AppTheme::kModeDark;
        const bool dimByColour = !ticked && !dimByAlpha;
        lbl1->setTextColor(dimByColour ? light : AppTheme::colorInMoney());
        // Card money shows its tick through the text colour alone, which is why its alpha stays at
        // 1 below; otherwise an unticked row would be dimmed twice.
        lbl2->setTextColor(isCardMoney  ? (ticked ? strong : light)
                           : dimByColour ? light
                                         : AppTheme::colorOutMoney());
        lbl3->setTextColor(light);
        lbl4->setTextColor(light);
        lbl1->setAlpha(dimByAlpha ? 0.5 : 1);
        lbl2->setAlpha(dimByAlpha && !isCardMoney ? 0.5 : 1);
        lbl3->setAlpha(1);
        lbl4->setAlpha(1);
    }
    lineBottom->setBackgroundColor(AppTheme::BorderMain());
    // Placed on every pass though it starts hidden, so the owner can show it without laying it
    // out.
    lineBottom->setFrame({0, b.height() - 0.5, b.width(), 0.5});
}
