// The entry screen's layout: the order of the rows by input order and kind,
// what hides when, the colours by theme role and the sizes that depend on
// the screen. Every pass starts from the current state, so a change of
// theme, kind or editor shows at the next pass.

#include <algorithm>

#include "screenkit/controls/ControlLines.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "screenkit/controls/ShortcutSmsHelp.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/TextMeasurer.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"

using namespace mb::entry;

namespace {

constexpr double kSideMargin = 15;
constexpr double kRowGap = 5;
constexpr double kSwapSide = 30;

bool isSmallPhone() {
    return Config::IS_IPHONE_5();
}

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

double fittedWidth(const std::string& text, const ui::Font& font) {
    return ui::TextMeasurer::sizeWithFont(text, font).width;
}

}  // namespace

ui::Color MoneyInputViewCon::selectedDoTypeColor() const {
    if (doType.isIncome() || doType.isBalanceIncrease()) return AppTheme::colorInMoney();
    if (doType.isExpense() || doType.isBalanceDecrease()) return AppTheme::colorOutMoney();
    return AppTheme::textStrong();
}

namespace {

ui::Color kindHighlight(mb::RecordKind kind) {
    if (kind.isIncome() || kind.isBalanceIncrease()) return AppTheme::highlightInMoney();
    if (kind.isExpense() || kind.isBalanceDecrease()) return AppTheme::highlightOutMoney();
    return AppTheme::highlightReversal();
}

}  // namespace

ui::Color MoneyInputViewCon::saveButtonTextColor() const {
    if (doType == mb::RecordKind::TransferChoice && AppTheme::modeType() == 1) return AppTheme::black();
    return AppTheme::white();
}

void MoneyInputViewCon::layoutViewCurrencyRateAmount() {
    if (!isViewLoaded()) return;
    const auto current = thisCurrency ? thisCurrency : mainCurrency();
    const auto main = mainCurrency();
    const bool keypadShowing =
        moneyCalcView && moneyCalcView->isShowed && moneyCalcView->tag() == Tag::AmountRow;
    const bool shown = current && main && current->uid() != main->uid() && repeatType == 0 &&
                       (mainMoney != 0 || keypadShowing);
    viewCurrencyRate->setHidden(!shown);
    viewCurrencyAmount->setHidden(!shown);
    if (!shown) return;
    viewCurrencyRate->currency = main;
    viewCurrencyRate->value = mainCurrencyRate;
    viewCurrencyRate->showRate();
    viewCurrencyAmount->currency = main;
    viewCurrencyAmount->value = mainAmount;
    viewCurrencyAmount->show();
}

void MoneyInputViewCon::layoutBtnRepeat() {
    if (!isViewLoaded()) return;
    const double rowHeight = isSmallPhone() ? 32 : 39;
    btnRepeat->titleLabel()->setFont(AppTheme::fontR(10));
    const double maxWidth = isSmallPhone() ? 60 : Config::IS_IPAD() ? 200 : 72;
    const double width = std::clamp(
        fittedWidth(btnRepeat->title(ui::ControlState::Normal).value_or(""), AppTheme::fontR(10)) +
            5,
        50.0, maxWidth);
    const double rowWidth = dayBtn->frame().width();
    btnRepeat->setFrame({rowWidth - 20 - width, 0, width, rowHeight});
    btnRepeat->setTitleEdgeInsets({18, 0, 0, 0});
    const bool active = repeatType != 0 || plans_->months() > 0;
    const ui::Color colour = active ? selectedDoTypeColor() : AppTheme::icon();
    btnRepeat->setTitleColor(colour);
    if (auto icon = std::dynamic_pointer_cast<ui::Label>(btnRepeat->viewWithTag(Tag::RepeatIcon))) {
        icon->setFrame({width / 2 - 10, 2, 20, 20});
        icon->setTextColor(colour);
    }
}

void MoneyInputViewCon::drawSkipBtn(const std::string& title) {
    if (!skipBtn) {
        skipBtn = std::make_shared<CommonButton>();
        skipBtn->setTitle(NSStringLocalized::localizedXml("inout_add_continue"));
        skipBtn->layer().borderWidth = 1;
        skipBtn->layer().cornerRadius = 5;
        std::weak_ptr<MoneyInputViewCon> weak = self();
        skipBtn->addAction(
            [weak](ui::Control&) {
                auto s = weak.lock();
                if (s && s->moneyInputBackType == Back::Paste) s->paste().pasteNextAction();
            },
            ui::ControlEvents::TouchUpInside);
        scrollView->addSubview(skipBtn);
    }
    skipBtn->setTitle(title);
    skipBtn->setTitleColor(AppTheme::reversal());
    skipBtn->setTag(Tag::ContinueButton);
    skipBtn->setHidden(false);
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::layoutRows(double& y, double h) {
    const double width = scrollView->frame().width();
    const bool transfer = doType == mb::RecordKind::TransferChoice;
    const double pairWidth = transfer ? width - kSwapSide : width;

    // The instalment balance line shows only with an instalment caption.
    const bool instalmentShown = !lblInstallment->text().empty();
    lblInstallment->setHidden(!instalmentShown);
    lblInstallmentDes->setHidden(!instalmentShown);

    auto place = [&](const std::shared_ptr<ui::View>& row, double rowWidth, double rowHeight) {
        if (row->isHidden()) return;
        row->setFrame({0, y, rowWidth, rowHeight});
        y = row->frame().maxY() + kRowGap;
    };
    auto amountBlock = [&] {
        place(amoBtn, width, h);
        if (!viewCurrencyRate->isHidden()) {
            const double lineWidth = viewCurrencyAmount->frame().width();
            viewCurrencyRate->setFrame({width - 20 - lineWidth, y - kRowGap, lineWidth, 35});
            y = viewCurrencyRate->frame().maxY() + kRowGap;
        }
        if (!lblInstallmentDes->isHidden()) {
            lblInstallmentDes->setFrame({0, y - kRowGap, width - 20, 20});
            y = lblInstallmentDes->frame().maxY() + kRowGap;
        }
        place(feeBtn, width, h);
    };
    if (inputOrderType == 1) {
        amountBlock();
        if (transfer) {
            place(accBtn, pairWidth, h);
            place(cateBtn, pairWidth, h);
        } else {
            place(cateBtn, width, h);
            place(accBtn, width, h);
        }
    } else {
        place(accBtn, pairWidth, h);
        place(cateBtn, pairWidth, h);
        amountBlock();
    }
    btnTransChange->setHidden(!transfer);
    btnTransChange->setFrame({accBtn->frame().maxX() - kSwapSide / 2,
                              accBtn->frame().maxY() - kSwapSide / 2, kSwapSide, kSwapSide});
    place(contentBtn, width, h);
}

void MoneyInputViewCon::layoutButtons(double y) {
    const double width = scrollView->frame().width();
    const bool pad = Config::IS_IPAD();
    const double continueWidth = pad ? 100 : 77 * width / 320;
    const bool continueShown = !btnContinue->isHidden();
    const bool skipShown = skipBtn && !skipBtn->isHidden();
    btnContinue->setFrame({width - kSideMargin - continueWidth, y, continueWidth, 44});
    if (!continueShown && !skipShown) {
        btnSave->setFrame({kSideMargin, y, width - 2 * kSideMargin, 44});
    } else {
        btnSave->setFrame({kSideMargin, y, btnContinue->frame().x() - 7 - kSideMargin, 44});
    }
    if (skipBtn) skipBtn->setFrame({btnSave->frame().maxX() + 7, y, continueWidth, 44});

    const bool shownRecord = modiType == Mode::Show && moneyInputBackType != Back::RecurringRule;
    const double third = (width - 48) / 3;
    std::vector<std::shared_ptr<HIconButton>> row = {btnDelete, btnCopy};
    if (favBringBtn) row.push_back(favBringBtn);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i]->setFrame({kSideMargin + static_cast<double>(i) * (third + 9), y, third, 44});
    if (shownRecord) {
        // Delete and copy belong to the read-only view; editing hides the
        // favourite button too.
        const bool editing = modifyToggle != 0;
        btnDelete->setHidden(editing);
        btnCopy->setHidden(editing);
        if (favBringBtn) favBringBtn->setHidden(editing);
    } else {
        btnCopy->setHidden(true);
    }
}

void MoneyInputViewCon::layoutSelection() {
    const ui::Color kind = selectedDoTypeColor();
    for (const auto& row : {dayBtn, accBtn, cateBtn, amoBtn, contentBtn, feeBtn}) {
        row->isSelectedLine = false;
        row->seletedColorBottomLine = kind;
    }
    std::shared_ptr<PlaceholderButton> open;
    switch (moneyInputButtonType) {
        case Editor::Date:
        case Editor::TimePicker:
            open = dayBtn;
            break;
        case Editor::AccountPicker:
            open = accBtn;
            break;
        case Editor::AmountKeypad:
            open = amoBtn;
            break;
        case Editor::CategoryPicker:
            open = cateBtn;
            break;
        case Editor::ContentKeyboard:
            open = contentBtn;
            break;
        case Editor::FeeKeypad:
            open = feeBtn;
            break;
        default:
            break;
    }
    if (open) open->isSelectedLine = true;
    for (const auto& row : {dayBtn, accBtn, cateBtn, amoBtn, contentBtn, feeBtn})
        row->setNeedsLayout();
    const ui::Rect memoFrame = memoLine->frame();
    if (moneyInputButtonType == Editor::MemoKeyboard) {
        memoLine->setFrame({memoFrame.x(), memoFrame.y(), memoFrame.width(), 1});
        memoLine->setBackgroundColor(kind);
        memoLine->layer().shadowColor = kind;
        memoLine->layer().shadowOpacity = 0.4;
        memoLine->layer().shadowOffset = {0, 2};
        memoLine->layer().shadowRadius = 1;
    } else {
        memoLine->setFrame({memoFrame.x(), memoFrame.y(), memoFrame.width(), 0.5});
        memoLine->setBackgroundColor(AppTheme::BorderMain());
        memoLine->layer().shadowOpacity = 0;
    }
}

void MoneyInputViewCon::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    if (!scrollView) return;
    layoutViewCurrencyRateAmount();
    const bool small = isSmallPhone();

    // Colours.
    const ui::Color base = AppTheme::base(), reversal = AppTheme::reversal();
    for (const auto& row : {dayBtn, accBtn, cateBtn, amoBtn, contentBtn, feeBtn}) {
        row->setBackgroundColor(base);
        row->setTitleColor(reversal);
        row->titleLabel()->setFont(AppTheme::fontR(row == dayBtn ? 14 : 15));
    }
    topBlockView->setBackgroundColor(base);
    bottomBlockView->setBackgroundColor(base);
    content->setTextColor(reversal);
    memoTextView->setTextColor(reversal);
    memoTextView->setBackgroundColor(base);
    if (moneyInputButtonType != Editor::MemoKeyboard)
        memoTextView->setPlaceholderColor(AppTheme::textLight());
    lblOrgSms->setTextColor(AppTheme::textMedium());
    lblOrgSms->setFont(AppTheme::fontR(13));
    for (const auto& line : {lineSeparator1, lineSeparator2})
        line->setBackgroundColor(AppTheme::BorderMain());
    for (const auto& b : {btnContinue, skipBtn}) {
        if (!b) continue;
        b->setTitleColor(reversal);
        b->layer().borderColor = AppTheme::textLight();
        b->setBackgroundColor(base);
        b->setCustomHighliteBgColor(AppTheme::highlightWhite());
    }
    for (const auto& b : {btnDelete, btnCopy, favBringBtn})
        if (b) b->setTitleColor(reversal);
    importBtn->setTitleColor(importantInt ? AppTheme::Label() : AppTheme::icon());
    for (const auto& b : {btnCancelFee, btnDelContent, btnTransChange, btnImagePicker})
        b->setTitleColor(AppTheme::icon());
    btnSave->setBackgroundColor(selectedDoTypeColor());
    btnSave->setCustomHighliteBgColor(kindHighlight(doType));
    btnSave->setTitleColor(saveButtonTextColor());
    lblInstallment->setFont(AppTheme::fontR(14));
    lblInstallmentDes->setFont(AppTheme::fontR(14));
    btnFeeEnable->titleLabel()->setFont(AppTheme::fontR(small ? 12 : 14));
    btnTimeSelect->titleLabel()->setFont(AppTheme::fontR(14));
    layOutBtnInOutTrans();
    showFeeInable();

    // The form and the kind tabs.
    const double width = view()->frame().width();
    scrollView->setFrame({0, 0, width, std::max(0.0, view()->frame().height() - 2)});
    const double tabWidth = (width - 30 - 12) / 3;
    double x = kSideMargin;
    for (const auto& tab : {btnIn, btnOut, btnTrans}) {
        tab->setFrame({x, 10, tabWidth, 30});
        x += tabWidth + 6;
    }

    // The date row with its repeat and time buttons.
    const double h = small ? 32 : 39;
    double y = btnIn->frame().maxY() + (small ? 3 : 12);
    dayBtn->setFrame({0, y, width, h});
    const bool noRepeat =
        isCardUsageException || isPrepayment ||
        (modiInOutCome && !modiInOutCome->cardDivideMonthStr().empty() && modiType == Mode::Show);
    if (noRepeat) repeatType = 0;
    if (noRepeat) btnRepeat->setHidden(true);
    if (noRepeat || (repeatType == 0 && plans_->months() == 0))
        btnRepeat->setTitle(NSStringLocalized::localizedXml("inout_edit_button1"));
    layoutBtnRepeat();
    const bool timeHidden = repeatType != 0 || inputTimeType == 0 || inputTimeType == 5 ||
                            moneyInputBackType == Back::RecurringRule;
    btnTimeSelect->setHidden(timeHidden);
    const double dateTextWidth =
        fittedWidth(dayBtn->title(ui::ControlState::Normal).value_or(""), AppTheme::fontR(14));
    const double timeX = labelWidth + 7 + dateTextWidth + 10;
    btnTimeSelect->setFrame({timeX, 0, std::max(0.0, btnRepeat->frame().x() - timeX), h});
    y = dayBtn->frame().maxY() + kRowGap;

    // The fee switch and the currency lines inside the amount row.
    const double feeWidth = fittedWidth(btnFeeEnable->title(ui::ControlState::Normal).value_or(""),
                                        btnFeeEnable->titleLabel()->font()) +
                            20;
    const double feeHeight = small ? 25 : 30;
    btnFeeEnable->setFrame({width - 20 - feeWidth, (h - feeHeight) / 2, feeWidth, feeHeight});
    const double switchRoom = btnFeeEnable->isHidden() ? 0 : feeWidth + 25;
    const double lineWidth = (width - labelWidth - 17 - switchRoom) / 2.4;
    viewCurrencyAmount->setFrame({width - 20 - switchRoom - lineWidth, 0, lineWidth, h});
    const double amountInset = viewCurrencyAmount->isHidden() ? 100 : lineWidth + switchRoom + 20;
    amoBtn->setTitleEdgeInsets({0, labelWidth + 7, 0, amountInset});

    layoutRows(y, h);
    lblInstallment->setTextColor(selectedDoTypeColor());
    lblInstallment->setFrame({btnRepeat->frame().x() - 120, 0, 115, h});
    lblInstallmentDes->setTextColor(AppTheme::textLight());

    // The content row and what lies under it.
    const double contentRight = width - 50;
    content->setFrame({labelWidth + 7, 0, std::max(0.0, contentRight - labelWidth - 7), h});
    btnDelContent->setFrame({width - 20 - 26 - 24, (h - 26) / 2, 26, 26});
    importBtn->setFrame({width - 20 - 20, (h - 20) / 2, 20, 20});
    btnCancelFee->setFrame({width - 20 - 26, (h - 26) / 2, 26, 26});
    const double contentBottom = contentBtn->frame().maxY();
    topBlockView->setFrame({0, 0, width, contentBottom + 26});
    const bool hasTags = !tagView->arrayTag().empty();
    tagView->setFrame(
        {20, contentBottom + 46, width - 40, hasTags ? tagView->frame().height() : 0});
    // Its chips wrap to the new width now and its height follows them, so
    // the memo starts under the last row.
    if (hasTags) tagView->layoutIfNeeded();
    const double memoTop = tagView->frame().maxY() + kRowGap;
    const double memoLimit = small ? 150 : 220;
    const double memoHeight = std::min(
        memoLimit,
        memoTextView->text().empty()
            ? 30.0
            : ui::TextMeasurer::boundingSize(memoTextView->text(), memoTextView->font(), width - 90)
                      .height +
                  18);
    memoTextView->setFrame({20, memoTop, width - 80, memoHeight});
    memoTextView->setScrollEnabled(memoHeight >= memoLimit);
    memoLine->setFrame({20, memoTextView->frame().maxY(), width - 40, 0.5});
    btnImagePicker->setFrame({width - 20 - 36, memoTop, 36, 36});
    const bool hasSms = !lblOrgSms->text().empty();
    photos_->photoImageViewFrame();
    const double smsTop = photos_->strip().frame().maxY() + (hasSms ? 20 : 0);
    const double smsHeight = hasSms ? lblOrgSms->sizeThatFits({width - 40, 10000}).height : 0;
    lblOrgSms->setFrame({20, smsTop, width - 40, smsHeight});
    const double buttonsTop = lblOrgSms->frame().maxY() + 25;
    bottomBlockView->setFrame(
        {0, contentBottom + 35, width, buttonsTop + 44 + 20 - contentBottom - 35});
    lineSeparator1->setFrame({0, contentBottom + 26, width, 0.5});
    lineSeparator2->setFrame({0, contentBottom + 35, width, 0.5});

    layoutButtons(buttonsTop);
    double lowest = btnSave->frame().maxY() + 10;
    if (!btnCopy->isHidden()) lowest = std::max(lowest, btnCopy->frame().maxY() + 20 + 10);
    if (shortcutSmsHelp) {
        shortcutSmsHelp->setFrame({0, btnSave->frame().maxY() + 30, width,
                                   shortcutSmsHelp->frame().height()});
        lowest = std::max(lowest, shortcutSmsHelp->frame().maxY() + 10);
    }
    scrollView->setContentSize({width, std::max(scrollView->frame().height() + 80, lowest)});
    viewFilterTextHidden(true);

    layoutSelection();
    layoutViewCurrencyRateAmount();
}
