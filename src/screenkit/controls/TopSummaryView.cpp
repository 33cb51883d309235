/*
 * Shows a bar of money totals, each with a title above its amount, in three or four equal columns.
 * The static makers create the bar and then call a draw method to build its labels; the setting
 * methods fill in texts and colours, and layoutSubviews works out the columns. The labels are
 * therefore needed before any amount is set. The text of the fourth amount also decides whether
 * its column is shown.
 */
#include "screenkit/controls/TopSummaryView.h"

#include <algorithm>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr uint32_t kGlyphQuestion = 0xF059;

std::shared_ptr<ui::Label> titleLabel(const std::string& text) {
    auto l = std::make_shared<ui::Label>();
    l->setText(text);
    l->setFont(AppTheme::fontR(13));
    l->setTextColor(AppTheme::textStrong());
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    return l;
}

std::shared_ptr<ui::Label> amountLabel() {
    auto l = std::make_shared<ui::Label>();
    l->setText("0");
    l->setFont(AppTheme::fontM(14));
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.7);
    l->setTextAlignment(ui::TextAlignment::Center);
    return l;
}

// Starts hidden, so it appears only once the bar's user shows it, and lets touches through.
std::shared_ptr<ui::View> line() {
    auto v = std::make_shared<ui::View>();
    v->setBackgroundColor(AppTheme::BorderMain());
    v->setHidden(true);
    v->setUserInteractionEnabled(false);
    return v;
}

}  // namespace

TopSummaryView::TopSummaryView() {
    // Only the height is fixed here; the width is read again at each layout.
    setFrame({0, 0, frame().width(), kHeight});
}

std::shared_ptr<TopSummaryView> TopSummaryView::initNewTopSummaryView() {
    auto bar = std::make_shared<TopSummaryView>();
    bar->drawNewView(0);
    return bar;
}

std::shared_ptr<TopSummaryView> TopSummaryView::initAssetMain(int /*type*/, int /*dpType*/,
                                                              std::function<void()> middleAction) {
    auto bar = std::make_shared<TopSummaryView>();
    bar->middleAction_ = std::move(middleAction);
    bar->drawNewView(0);
    // Added after the labels, so this clear button lies over the whole bar and takes the taps. Its
    // tag of 2 is what selectedDpPeriod checks.
    auto button = std::make_shared<CommonButton>(ui::Rect{0, 0, bar->frame().width(), kHeight});
    button->setTag(2);
    button->setBackgroundColor(ui::Color::clear());
    button->setCustomHighliteBgColor(AppTheme::highlightWhite().withAlpha(0.5));
    // The bar owns the button and the button owns this action; a strong reference here would keep
    // the bar alive for ever.
    std::weak_ptr<TopSummaryView> weak = bar;
    button->addAction(
        [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->selectedDpPeriod(sender);
        },
        ui::ControlEvents::TouchUpInside);
    bar->clearButton = button;
    bar->addSubview(button);
    return bar;
}

std::shared_ptr<TopSummaryView> TopSummaryView::initAssetDetail(int /*type*/,
                                                                std::function<void()> helpAction) {
    auto bar = std::make_shared<TopSummaryView>();
    bar->helpAction_ = std::move(helpAction);
    bar->drawAssetView(0);
    return bar;
}

void TopSummaryView::drawNewView(double y) {
    // Only the first call builds anything, so a later call leaves the labels and their texts alone
    // and ignores its y.
    if (!viewResult) {
        viewResult = std::make_shared<ui::View>(ui::Rect{0, y, frame().width(), kHeight});
        addSubview(viewResult);
        aTitleLabel = titleLabel(Config::appTextIncome());
        bTitleLabel = titleLabel(Config::appTextExpenses());
        cTitleLabel = titleLabel(NSStringLocalized::localizedXml("assets_summary_text4"));
        lblInMoney = amountLabel();
        lblOutMoney = amountLabel();
        lblSum = amountLabel();
        lblSum->setTextColor(AppTheme::reversal());
        for (const auto& v : {aTitleLabel, bTitleLabel, cTitleLabel, lblInMoney, lblOutMoney, lblSum})
            viewResult->addSubview(v);
        lintTop = line();
        lineBottom = line();
        // The lines belong to the bar itself and come after viewResult, so its background does not
        // hide them.
        addSubview(lintTop);
        addSubview(lineBottom);
    }
}

void TopSummaryView::drawAssetView(double y) {
    // Comes first because it creates viewResult, the parent of the fourth column and the help
    // button.
    drawNewView(y);
    dTitleLabel = titleLabel(NSStringLocalized::localizedXml("assets_summary_text4"));
    dDataLabel = amountLabel();
    dDataLabel->setTextColor(AppTheme::textMedium());
    viewResult->addSubview(dTitleLabel);
    viewResult->addSubview(dDataLabel);
    btnHelp = std::make_shared<CommonButton>();
    btnHelp->setTitle(NSStringAwesome::awesomeIcon(kGlyphQuestion));
    btnHelp->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 16));
    btnHelp->setTitleColor(AppTheme::icon());
    // While this is hidden, layoutSubviews gives the fourth title the full column width.
    btnHelp->setHidden(true);
    // shared_from_this needs a bar already held by a shared_ptr, which is why the drawing is done
    // by the makers and not in the constructor.
    std::weak_ptr<TopSummaryView> weak =
        std::static_pointer_cast<TopSummaryView>(shared_from_this());
    btnHelp->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock(); self && self->helpAction_) self->helpAction_();
        },
        ui::ControlEvents::TouchUpInside);
    viewResult->addSubview(btnHelp);
}

// Passes the tap on only for a sender tagged 2, and only if an action was given.
void TopSummaryView::selectedDpPeriod(ui::Control& sender) {
    if (sender.tag() == 2 && middleAction_) middleAction_();
}

void TopSummaryView::settingMoneyStr(const std::string& money1, const std::string& money2,
                                     const std::string& money3) {
    lblInMoney->setText(money1);
    lblOutMoney->setText(money2);
    lblSum->setText(money3);
    lblInMoney->setTextColor(AppTheme::colorInMoney());
    lblOutMoney->setTextColor(AppTheme::colorOutMoney());
    setNeedsLayout();
}

// Differs from settingMoneyStr in the first amount, which takes the neutral reversal colour and
// not the income one.
void TopSummaryView::settingBudgetMoneyStr(const std::string& money1, const std::string& money2,
                                           const std::string& money3) {
    lblInMoney->setText(money1);
    lblOutMoney->setText(money2);
    lblSum->setText(money3);
    lblInMoney->setTextColor(AppTheme::reversal());
    lblOutMoney->setTextColor(AppTheme::colorOutMoney());
}

void TopSummaryView::settingAssetMoneyStr(const std::string& money1, const std::string& money2,
                                          const std::string& money3, const std::string& money4) {
    lblInMoney->setText(money1);
    lblOutMoney->setText(money2);
    lblSum->setText(money3);
    // A bar drawn without the fourth column ignores money4. Where it exists, the text "null" hides
    // the column.
    if (dDataLabel) dDataLabel->setText(money4);
    lblInMoney->setTextColor(AppTheme::colorInMoney());
    lblOutMoney->setTextColor(AppTheme::colorOutMoney());
    // Needed because the fourth text can change the number of columns, and with it every label's
    // frame.
    setNeedsLayout();
}

// Drops the three title references and takes the bar off its parent. A later layout pass then
// stops before the columns, since it checks these titles.
void TopSummaryView::removeSubView() {
    aTitleLabel.reset();
    bTitleLabel.reset();
    cTitleLabel.reset();
    removeFromSuperview();
}

void TopSummaryView::layoutSubviews() {
    const double w = frame().width();
    const double h = kHeight;
    if (lintTop) lintTop->setFrame({0, 0, w, 0.5});
    if (viewResult) {
        // Keeps the y given when the view was drawn and takes the rest from the bar.
        viewResult->setFrame({0, viewResult->frame().origin.y, w, kHeight});
        viewResult->setBackgroundColor(AppTheme::base());
    }
    if (lineBottom) lineBottom->setFrame({0, h - 1, w, 1});
    if (clearButton) clearButton->setFrame({0, 0, w, kHeight});
    if (!viewResult || !aTitleLabel || !bTitleLabel || !cTitleLabel) return;

    // The padding grows with the screen ratio up to 8. Titles and amounts share the remaining
    // height as two equal rows.
    const double p = std::min(4 * ScreenRatio(), 8.0);
    const double r = (h - 2 * p) / 2;
    // A new amount label holds "0", so a bar with the fourth column shows it until "null" is set.
    const bool four = dDataLabel && dDataLabel->text() != "null";
    if (dTitleLabel) dTitleLabel->setHidden(!four);
    if (dDataLabel) dDataLabel->setHidden(!four);
    // The room taken off is 10 at each side plus 5 between columns. A bar 375 wide gives three
    // columns of 115 at x 10, 130 and 250, or four of 85 at 10, 100, 190 and 280; both end at 365.
    const double k = four ? (w - 35) / 4 : (w - 30) / 3;
    double x = 10;
    for (const auto& title : {aTitleLabel, bTitleLabel, cTitleLabel}) {
        title->setFrame({x, p, k, r});
        x += k + 5;
    }
    const double amountsY = aTitleLabel->frame().maxY();
    x = 10;
    int i = 0;
    for (const auto& amount : {lblInMoney, lblOutMoney, lblSum}) {
        // With four columns the first amount sits 1 lower and the others 2 lower; with three there
        // is no shift.
        amount->setFrame({x, four && i > 0 ? amountsY + 2 : amountsY + (four ? 1 : 0), k, r});
        x += k + 5;
        ++i;
    }
    if (four) {
        const double dx = cTitleLabel->frame().maxX() + 5;
        dDataLabel->setFrame({dx, amountsY + 2, k, r});
        if (btnHelp && !btnHelp->isHidden()) {
            // The title shrinks to its text so the help button can follow it closely. With a
            // column of 85 at x 280 and a text 45 wide, the title is centred from 300 to 345 and
            // the button starts at 337.
            dTitleLabel->sizeToFit();
            const double tw = std::min(dTitleLabel->frame().width(), k);
            dTitleLabel->setFrame({dx + (k - tw) / 2, p, tw, 16});
            btnHelp->setFrame({dTitleLabel->frame().maxX() - 8, 8, 40, 15});
        } else {
            dTitleLabel->setFrame({dx, p, k, r});
        }
    }
}
