/*
 * Builds one row of a record list and lays it out: categories on the left, two text lines in the
 * middle, the amount on the right. The constructor creates the labels once, and each layout pass
 * derives colours, fonts, frames and visibility again from the texts and fields set on the cell.
 * The two outer columns are placed first, because the middle lines are measured between the right
 * edge of categoryTop and the left edge of moneyLabel. After that each helper reads frames left by
 * the one before it, so their order matters.
 */
#include "screenkit/lists/TxTableViewCell.h"

#include <algorithm>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "screenkit/lists/TxListLook.h"

namespace {

constexpr uint32_t kGlyphPhoto = 0xF03E;
constexpr uint32_t kGlyphImport = 0xF321;
// Widths kept free on the account line for the marks. They match the 12 and 11 point frames set in
// placeMarks, so change both together.
constexpr double kPhotoSlot = 12;
constexpr double kImportSlot = 11;

std::shared_ptr<ui::Label> label(ui::TextAlignment alignment = ui::TextAlignment::Left) {
    auto l = std::make_shared<ui::Label>();
    l->setTextAlignment(alignment);
    l->setBackgroundColor(ui::Color::clear());
    return l;
}

// Right-aligned label for figures: a long amount shrinks to as little as half its font size before
// it is cut.
std::shared_ptr<ui::Label> shrinking() {
    auto l = label(ui::TextAlignment::Right);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    return l;
}

// Sizes the label to its text, capped at `maxWidth`, with the given height.
void fitText(ui::Label& l, double maxWidth, double height) {
    // Only the measured width is used; the height comes from the caller. The inner max turns a
    // negative maxWidth, which a narrow row can produce, into 0 rather than a negative width.
    l.sizeToFit();
    const ui::Rect f = l.frame();
    l.setFrame({f.x(), f.y(), std::min(f.width(), std::max(0.0, maxWidth)), height});
}

}  // namespace

TxTableViewCell::TxTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      categoryTop(label()),
      categoryBottom(label()),
      contentLabel(label()),
      accountLabel(label()),
      lblInstall(label()),
      lblTxMemo(label()),
      moneyLabel(shrinking()),
      cumulativeAmountLabel(shrinking()),
      balanceLabel(shrinking()),
      moneySumLabel(shrinking()),
      lblPhoto(label()),
      lblImport(label()),
      memoView(std::make_shared<ui::View>()),
      mutiSelectedBgView(std::make_shared<ui::View>()),
      lineTop(std::make_shared<ui::View>()),
      lineBottom(std::make_shared<ui::View>()) {
    categoryTop->setNumberOfLines(1);
    lblPhoto->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontSolid, 12));
    lblPhoto->setText(NSStringAwesome::awesomeIcon(kGlyphPhoto));
    lblPhoto->setHidden(true);
    lblImport->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontSolid, 12));
    lblImport->setText(NSStringAwesome::awesomeIcon(kGlyphImport));
    cumulativeAmountLabel->setHidden(true);
    memoView->setHidden(true);
    memoView->setBackgroundColor(ui::Color::clear());
    mutiSelectedBgView->setHidden(true);
    lineTop->setHidden(true);
    lineBottom->setHidden(true);
    auto content = contentView();
    // Added first so that the selection background lies behind the labels.
    content->addSubview(mutiSelectedBgView);
    for (const auto& l : {categoryTop, categoryBottom, contentLabel, accountLabel, lblInstall,
                          lblTxMemo, moneyLabel, cumulativeAmountLabel, balanceLabel, lblPhoto,
                          lblImport})
        content->addSubview(l);
    content->addSubview(memoView);
    content->addSubview(lineTop);
    content->addSubview(lineBottom);
}

// Skips the write when the plain text is already the same. A label holding attributed text is
// always rewritten, since equal characters could still carry old styling.
void TxTableViewCell::setLabelText(ui::Label& label, const std::string& text) {
    if (label.attributedText() || label.text() != text) label.setText(text);
}

void TxTableViewCell::setLabelFont(ui::Label& label, const ui::Font& font) {
    if (!(label.font() == font)) label.setFont(font);
}

void TxTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = frame().width(), h = frame().height();
    const double ratio = ScreenRatio();

    // Columns.
    moneyWidth = 88;
    // The width grows with the row up to a cap: at 375 wide, 375 / 320 * 78 is 91.4, so 90 is
    // taken and 75 remains after the 15 below.
    double c = std::min(w / 320 * 78, 90.0);
    if (Config::IS_IPHONE_5()) {
        moneyWidth = 78;
        c = 91;
    }
    c -= 15;
    // With neither content nor asset name the category column gets a width of its own, replacing
    // the one worked out above.
    if (content.empty() && assetName.empty()) c = ratio * 85;

    // Colours and fonts.
    const TxListLook& look = TxListLook::current();
    setBackgroundColor(look.base);
    contentView()->setBackgroundColor(look.base);
    selectedBackgroundView()->setBackgroundColor(look.highlightWhite);
    mutiSelectedBgView->setBackgroundColor(look.backgroundSelected);
    mutiSelectedBgView->setFrame({0, 0, w, h});
    mutiSelectedBgView->setHidden(!isMutiSelect);
    lblPhoto->setTextColor(look.icon);
    lblImport->setTextColor(look.label);
    for (const auto& l : {accountLabel, categoryTop, categoryBottom, balanceLabel, lblTxMemo,
                          cumulativeAmountLabel, moneySumLabel})
        l->setTextColor(look.textLight);
    contentLabel->setTextColor(look.textStrong);
    // The text turns light when it holds a space followed by "(" and also a ")": "A (3)" is light,
    // "A(3)" stays strong.
    const std::string install = lblInstall->text();
    const bool lightInstall =
        install.find(" (") != std::string::npos && install.find(')') != std::string::npos;
    lblInstall->setTextColor(lightInstall ? look.textLight : look.textStrong);
    for (const auto& l : {categoryTop, categoryBottom, accountLabel}) setLabelFont(*l, look.r12);
    setLabelFont(*contentLabel, look.m14);
    setLabelFont(*lblTxMemo, look.m12);
    setLabelFont(*moneyLabel, look.r14);
    setLabelFont(*cumulativeAmountLabel, look.r12);
    setLabelFont(*lblInstall, look.m14);

    // Editing moves the categories 35 points right. The middle lines follow and get narrower,
    // while the amount stays in place.
    placeCategories(isEditing() ? 50 : 15, c, h);
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
    lineTop->setFrame({0, 0, w, 0.5});
    for (const auto& line : {lineTop, lineBottom}) {
        line->setBackgroundColor(look.borderMain);
        line->setAlpha(0.6);
    }

    // Amount.
    moneyLabel->setFrame({w - moneyWidth - 15, 0, moneyWidth, h});
    const bool cumulative = !cumulativeAmountLabel->text().empty();
    cumulativeAmountLabel->setHidden(!cumulative);
    if (cumulative) {
        // With a cumulative amount the two figures share the height, at 8 to 25 and 27 to 42,
        // instead of one label filling the row.
        moneyLabel->setFrame({w - moneyWidth - 15, 8, moneyWidth, 17});
        cumulativeAmountLabel->setFrame({w - moneyWidth - 15, 27, moneyWidth, 15});
    }
    balanceLabel->setHidden(true);

    // Texts: the account line holds the time, the account and the tags.
    std::string accountLine;
    // Without content the asset name moves up to the content line in the light colour, and the
    // account line keeps just the time so the name isn't shown twice. For "Lunch", "09:30" and
    // "Cash" the lines are "Lunch" and "09:30 Cash"; without "Lunch" they are "Cash" and "09:30".
    setLabelText(*contentLabel, content.empty() ? assetName : content);
    if (content.empty()) {
        contentLabel->setTextColor(look.textLight);
        accountLine = time;
    } else {
        accountLine = time.empty() ? assetName : time + " " + assetName;
    }
    if (!tagDescript.empty())
        accountLine = accountLine.empty() ? tagDescript : accountLine + ", " + tagDescript;
    setLabelText(*accountLabel, accountLine);

    // A photo or import mark sits at the height of the second line, so either one keeps the first
    // line at the top. Otherwise a lone line is centred: at height 47 it starts at 15.5.
    const bool alone = content.empty() && photoCount < 1 && !isImport && accountLine.empty();
    placeContentLine(alone ? h / 2 - 8 : 8);
    placeAccountLine(h);
    placeMarks(accountLine.empty());
}

// A single category takes the full row height; two are stacked. The right edge set here is where
// the middle lines start.
void TxTableViewCell::placeCategories(double x, double c, double h) {
    if (categoryBottom->text().empty()) {
        categoryTop->setFrame({x, 0, c, h});
        categoryBottom->setHidden(true);
    } else {
        categoryTop->setFrame({x, 10, c, 15});
        categoryBottom->setFrame({x, 26, c, 15});
        categoryBottom->setHidden(false);
    }
}

void TxTableViewCell::placeContentLine(double y) {
    const double left = categoryTop->frame().maxX() + 5;
    lblInstall->setHidden(lblInstall->text().empty());
    lblInstall->sizeToFit();
    double r = moneyLabel->frame().x() - categoryTop->frame().maxX() - 5 - 3;
    // The install text's width is taken off before the content is capped, so long content is cut
    // and the install text still fits after it.
    if (!lblInstall->isHidden()) r -= lblInstall->frame().width();
    contentLabel->setFrame({left, y, r, 17});
    fitText(*contentLabel, r, 17);
    // A hidden install label gets zero width, so the memo text follows the content directly.
    lblInstall->setFrame({contentLabel->frame().maxX(), contentLabel->frame().y(),
                          lblInstall->isHidden() ? 0 : lblInstall->frame().width(), 17});
    lblTxMemo->sizeToFit();
    const double memoX = lblInstall->frame().maxX() + 2;
    lblTxMemo->setFrame({memoX, contentLabel->frame().y() + 2,
                         moneyLabel->frame().x() - lblInstall->frame().maxX() - 2 - 3,
                         lblTxMemo->frame().height()});
    // The memo text is dropped when it would start less than 10 points before the amount. With the
    // amount at 272, a start at 262 still shows and 263 does not.
    lblTxMemo->setHidden(memoX > moneyLabel->frame().x() - 10);
}

void TxTableViewCell::placeAccountLine(double h) {
    const double left = categoryTop->frame().maxX() + 5;
    // Room for the marks is reserved up front. With the categories ending at 90, the amount at 272
    // and both marks, b is 272 - 90 - 5 - 23 - 10 = 144. A full line then ends at 239, the photo
    // takes 243 to 255 and the import mark 260 to 271, just short of the amount.
    const double b = moneyLabel->frame().x() - categoryTop->frame().maxX() - 5 -
                     ((photoCount >= 1 ? kPhotoSlot : 0) + (isImport ? kImportSlot : 0)) - 10;
    accountLabel->setFrame({left, 27, b, 17});
    // With no content line the account text takes the middle of the row in a stronger look.
    // layoutSubviews sets the normal font and colour before this on every pass, so a reused cell
    // doesn't keep it.
    if (contentLabel->text().empty()) {
        const TxListLook& look = TxListLook::current();
        setLabelFont(*accountLabel, look.m12);
        accountLabel->setTextColor(look.textStrong);
        accountLabel->setFrame({left, h / 2 - 7, b, 15});
    }
    fitText(*accountLabel, b, 15);
}

// Needs the fitted accountLabel, as the marks follow its right edge. An absent photo has zero
// width, which lets the import mark move left, and a mark that would run into the amount is
// hidden.
void TxTableViewCell::placeMarks(bool accountLineEmpty) {
    const double moneyLeft = moneyLabel->frame().x();
    const double x = accountLabel->frame().maxX() + (accountLineEmpty ? 0 : 4);
    const bool photo = photoCount >= 1;
    lblPhoto->setFrame(photo ? ui::Rect{x, 30.5, 12, 9} : ui::Rect{x, 0, 0, 15});
    lblPhoto->setHidden(!photo || lblPhoto->frame().maxX() > moneyLeft);
    lblImport->setFrame(isImport ? ui::Rect{lblPhoto->frame().maxX() + 5, 29.5, 11, 11}
                                 : ui::Rect{lblPhoto->frame().maxX() + 5, 29.5, 0, 0});
    lblImport->setHidden(!isImport || lblImport->frame().maxX() > moneyLeft);
}
