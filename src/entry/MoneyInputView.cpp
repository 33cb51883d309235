// The entry form's controls: making them, their colours by theme role and
// their frames by input order, kind and screen size. Every pass starts from
// what the form shows now, so a change of theme, kind or editor shows at the
// next pass.

#include "entry/MoneyInputView.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "platform/ui/TextMeasurer.h"
#include "screenkit/controls/EntryCodes.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace Editor = mb::entry::Editor;

namespace {

constexpr double kSideMargin = 15;
constexpr double kRowGap = 5;
constexpr double kSwapSide = 30;
constexpr uint32_t kGlyphTime = 0xF017;
constexpr uint32_t kGlyphRepeat = 0xF01E;
constexpr uint32_t kGlyphStar = 0xF005;
constexpr uint32_t kGlyphClear = 0xF057;
constexpr uint32_t kGlyphSwap = 0xF362;
constexpr uint32_t kGlyphCamera = 0xF030;
constexpr uint32_t kGlyphCopy = 0xF0C5;
constexpr uint32_t kGlyphBookmark = 0xF02E;
constexpr uint32_t kGlyphTrash = 0xF1F8;

using LocalizedText::text;
using LocalizedText::bundleText;

bool isSmallPhone() {
    return Config::IS_IPHONE_5();
}

double fittedWidth(const std::string& text, const ui::Font& font) {
    return ui::TextMeasurer::sizeWithFont(text, font).width;
}

// The icon is a character of the icon font set as the button's title, so size is a font size and
// the icon takes its colour from setTitleColor.
std::shared_ptr<CommonButton> iconButton(uint32_t glyph, double size) {
    auto button = std::make_shared<CommonButton>();
    button->setTitle(NSStringAwesome::awesomeIcon(glyph));
    button->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, size));
    return button;
}

}  // namespace

// Balance corrections share the colours of income and expense; what is left, the transfers among
// them, gets the neutral strong text colour. kindHighlight sorts the kinds the same way and has to
// stay in step, or a pressed save button would flash in another kind's colour.
ui::Color MoneyInputView::kindColour(mb::RecordKind kind) {
    if (kind.isIncome() || kind.isBalanceIncrease()) return AppTheme::colorInMoney();
    if (kind.isExpense() || kind.isBalanceDecrease()) return AppTheme::colorOutMoney();
    return AppTheme::textStrong();
}

ui::Color MoneyInputView::kindHighlight(mb::RecordKind kind) {
    if (kind.isIncome() || kind.isBalanceIncrease()) return AppTheme::highlightInMoney();
    if (kind.isExpense() || kind.isBalanceDecrease()) return AppTheme::highlightOutMoney();
    return AppTheme::highlightReversal();
}

// A transfer's save button is filled with the neutral colour from kindColour, and in theme mode 1
// its caption is black; in the other cases it is white.
ui::Color MoneyInputView::saveTextColour(mb::RecordKind kind) {
    if (kind == mb::RecordKind::TransferChoice && AppTheme::modeType() == 1) return AppTheme::black();
    return AppTheme::white();
}

// ---- making

void MoneyInputView::build(ui::View& root, const std::shared_ptr<MoneyInputViewCon>& form,
                           double labelWidth, bool withFavourite) {
    // The scroll view comes first because the three build steps add their controls to it. They run
    // once, before paint, place or markOpenRow, which use the controls made here without testing
    // most of them. The order of adding is also the stacking order.
    scrollView = std::make_shared<ui::ScrollView>();
    scrollView->setBounces(true);
    scrollView->setPagingEnabled(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(form));
    root.addSubview(scrollView);
    buildKindTabs(form);
    buildRows(form, labelWidth);
    buildBottom(form, withFavourite);
}

std::shared_ptr<PlaceholderButton> MoneyInputView::makeRow(int tag, const std::string& caption,
                                                           double labelWidth) {
    auto row = std::make_shared<PlaceholderButton>();
    row->setTag(tag);
    row->setPlaceholder(caption, labelWidth);
    row->setAccessibilityLabel(caption);
    row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The title starts 7 points after the caption: with a labelWidth of 80 the value begins at 87.
    // place uses the same labelWidth + 7 for the content field, the time button and the amount
    // inset, so these have to change together.
    row->setTitleEdgeInsets({0, labelWidth + 7, 0, 0});
    scrollView->addSubview(row);
    return row;
}

void MoneyInputView::buildKindTabs(const std::shared_ptr<MoneyInputViewCon>& form) {
    // Added before the tabs and rows so that this background lies behind them.
    topBlockView = std::make_shared<ui::View>();
    scrollView->addSubview(topBlockView);
    // Each tab's tag is the code of its kind.
    const std::tuple<std::shared_ptr<CommonButton>*, std::string, mb::RecordKind> tabs[] = {
        {&btnIn, Config::appTextIncome(), mb::RecordKind::Income},
        {&btnOut, bundleText("Expense"), mb::RecordKind::Expense},
        {&btnTrans, Config::appTextTransfer(), mb::RecordKind::TransferChoice},
    };
    // The tuples hold the addresses of the button members, so writing through the pointer both
    // makes the button and stores it in the view.
    for (const auto& [button, title, kind] : tabs) {
        *button = std::make_shared<CommonButton>();
        (*button)->setTag(kind.code());
        (*button)->setTitle(title);
        (*button)->layer().borderWidth = 1;
        (*button)->layer().cornerRadius = 5;
        (*button)->titleLabel()->setFont(AppTheme::fontR(14));
        (*button)->addTarget(form, &MoneyInputViewCon::didTabBtnInOutTrans,
                             ui::ControlEvents::TouchUpInside);
        scrollView->addSubview(*button);
    }
}

void MoneyInputView::buildRows(const std::shared_ptr<MoneyInputViewCon>& form, double labelWidth) {
    const auto& me = form;
    // The form owns these controls and the controls own their actions, so an action holding the
    // form strongly would keep both alive for good. The actions lock the weak pointer when they
    // run and do nothing once the form is gone.
    std::weak_ptr<MoneyInputViewCon> weak = me;
    dayBtn = makeRow(0, text("inout_edit_lable1"), labelWidth);
    dayBtn->setAccessibilityLabel(text("inout_edit_lable1"));
    btnTimeSelect = iconButton(kGlyphTime, 14);
    btnTimeSelect->setAccessibilityLabel(text("setting_time_input"));
    btnTimeSelect->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->schedule().didTabBtnTimeSelect();
    }, ui::ControlEvents::TouchUpInside);
    dayBtn->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->schedule().funcDayButton();
    }, ui::ControlEvents::TouchUpInside);
    // The time button, the repeat button and the plan label are children of the date row: their
    // frames count from the row's corner, and they move and hide with it.
    dayBtn->addSubview(btnTimeSelect);
    btnRepeat = std::make_shared<CommonButton>();
    auto repeatIcon = std::make_shared<ui::Label>();
    // No member keeps this icon; placeRepeat finds it again by this tag to place and colour it.
    repeatIcon->setTag(mb::entry::Tag::RepeatIcon);
    repeatIcon->setText(NSStringAwesome::awesomeIcon(kGlyphRepeat));
    repeatIcon->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 14));
    repeatIcon->setTextAlignment(ui::TextAlignment::Center);
    // Touches on the icon pass to the button under it, so the icon does not swallow the tap.
    repeatIcon->setUserInteractionEnabled(false);
    btnRepeat->addSubview(repeatIcon);
    btnRepeat->setTitle(text("inout_edit_button1"));
    btnRepeat->setAccessibilityLabel(text("inout_edit_button1"));
    btnRepeat->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->schedule().repeatBtnSelected();
    }, ui::ControlEvents::TouchUpInside);
    dayBtn->addSubview(btnRepeat);
    lblInstallment = std::make_shared<ui::Label>();
    lblInstallment->setHidden(true);
    dayBtn->addSubview(lblInstallment);
    lblInstallmentDes = std::make_shared<ui::Label>();
    lblInstallmentDes->setHidden(true);
    lblInstallmentDes->setTextAlignment(ui::TextAlignment::Right);
    // Unlike the plan label, this one goes into the scroll view, because placeRows gives it a line
    // of its own under the amount row.
    scrollView->addSubview(lblInstallmentDes);

    accBtn = makeRow(mb::entry::Tag::AccountRow, text("inout_edit_lable2"), labelWidth);
    accBtn->addAction([weak](ui::Control& row) {
        if (auto s = weak.lock()) s->picker().open(row);
    }, ui::ControlEvents::TouchUpInside);
    cateBtn = makeRow(mb::entry::Tag::CategoryRow, text("category"), labelWidth);
    cateBtn->addAction([weak](ui::Control& row) {
        if (auto s = weak.lock()) s->picker().open(row);
    }, ui::ControlEvents::TouchUpInside);
    amoBtn = makeRow(mb::entry::Tag::AmountRow, text("inout_edit_lable4"), labelWidth);
    amoBtn->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->amounts().openAmountKeypad();
    }, ui::ControlEvents::TouchUpInside);
    btnFeeEnable = std::make_shared<CommonButton>();
    btnFeeEnable->setTitle(text("input_transfer_fee"));
    btnFeeEnable->setAccessibilityLabel(text("input_transfer_fee"));
    btnFeeEnable->layer().borderWidth = 1;
    btnFeeEnable->layer().cornerRadius = 5;
    btnFeeEnable->setHidden(true);
    btnFeeEnable->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->amounts().didTabBtnFeeEnable();
    }, ui::ControlEvents::TouchUpInside);
    amoBtn->addSubview(btnFeeEnable);
    // The converted amount sits inside the amount row, the rate line below it in the scroll view.
    // The hidden flag of the converted amount is more than layout: makeDraft reads it to decide
    // whether the main amount comes from the form or from the rate.
    viewCurrencyAmount = std::make_shared<ViewCurrencyRateAmount>([weak] {
        if (auto s = weak.lock()) s->amounts().openRateKeypad(mb::entry::Tag::ConvertedAmountLine);
    });
    viewCurrencyAmount->setHidden(true);
    amoBtn->addSubview(viewCurrencyAmount);
    viewCurrencyRate = std::make_shared<ViewCurrencyRateAmount>([weak] {
        if (auto s = weak.lock()) s->amounts().openRateKeypad(mb::entry::Tag::RateLine);
    });
    viewCurrencyRate->setHidden(true);
    scrollView->addSubview(viewCurrencyRate);

    feeBtn = makeRow(mb::entry::Tag::FeeRow, text("input_transfer_fee"), labelWidth);
    // Hidden means no fee, both for placeRows, which then gives the row no space, and for
    // makeDraft, which then writes none.
    feeBtn->setHidden(true);
    feeBtn->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->amounts().openFeeKeypad();
    }, ui::ControlEvents::TouchUpInside);
    btnCancelFee = iconButton(kGlyphClear, 18);
    btnCancelFee->setHidden(true);
    btnCancelFee->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->amounts().didTabBtnCancelFee();
    }, ui::ControlEvents::TouchUpInside);
    feeBtn->addSubview(btnCancelFee);
    btnTransChange = iconButton(kGlyphSwap, 16);
    btnTransChange->setHidden(true);
    btnTransChange->addTarget(me, &MoneyInputViewCon::didTabBtnTransChange,
                              ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(btnTransChange);

    contentBtn = makeRow(0, text("inout_edit_lable5"), labelWidth);
    // The row button supplies the caption and the background; the text typed lives in this field,
    // which is where fillRows writes it and draftContent reads it.
    content = std::make_shared<HTextField>();
    content->setAccessibilityLabel(text("inout_edit_lable5"));
    content->setFont(AppTheme::fontR(15));
    content->setReturnKeyType(ui::ReturnKeyType::Done);
    content->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    content->addTarget(me, &MoneyInputViewCon::textFieldDoneEditing,
                       ui::ControlEvents::EditingDidEndOnExit);
    content->addAction([weak](ui::Control&) {
        if (auto s = weak.lock()) s->suggestions().contentTyped();
    }, ui::ControlEvents::EditingChanged);
    contentBtn->addSubview(content);
    importBtn = iconButton(kGlyphStar, 16);
    importBtn->addTarget(me, &MoneyInputViewCon::importDataSele, ui::ControlEvents::TouchUpInside);
    contentBtn->addSubview(importBtn);
    btnDelContent = iconButton(kGlyphClear, 18);
    btnDelContent->setHidden(true);
    btnDelContent->addTarget(me, &MoneyInputViewCon::selectBtnDelContent,
                             ui::ControlEvents::TouchUpInside);
    contentBtn->addSubview(btnDelContent);
}

void MoneyInputView::buildBottom(const std::shared_ptr<MoneyInputViewCon>& form, bool withFavourite) {
    const auto& me = form;
    // Added before the tags, photos, memo and buttons so that it stays behind them; its height is
    // known last, at the end of place.
    bottomBlockView = std::make_shared<ui::View>();
    scrollView->addSubview(bottomBlockView);
    tagView = std::make_shared<HTagView>();
    scrollView->addSubview(tagView);
    btnImagePicker = iconButton(kGlyphCamera, 20);
    btnImagePicker->setAccessibilityLabel(text("camera"));
    // The action keeps a plain pointer to the form's photos object, so it holds good just while
    // the form lives and keeps that same object.
    btnImagePicker->addTarget(
        me, [photos = &form->photos()](ui::Control&) { photos->imagePicker(); },
        ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(btnImagePicker);
    form->photos().makeStrip(*scrollView);
    memoTextView = std::make_shared<HTextView>();
    memoTextView->setPlaceholder(bundleText("Add Contents"));
    memoTextView->setAccessibilityLabel(bundleText("Add Contents"));
    memoTextView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(form));
    scrollView->addSubview(memoTextView);
    memoLine = std::make_shared<ui::View>();
    scrollView->addSubview(memoLine);
    lblOrgSms = std::make_shared<ui::Label>();
    // Zero means no line limit; place then asks the label for the height its whole text needs.
    lblOrgSms->setNumberOfLines(0);
    scrollView->addSubview(lblOrgSms);

    btnCopy = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphCopy));
    btnCopy->setTitle(bundleText("Copy"));
    btnCopy->setHidden(true);
    // Without this flag favBringBtn stays null, which is why the later uses of it test the pointer
    // first.
    if (withFavourite) {
        favBringBtn = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphBookmark));
        favBringBtn->setTitle(text("main_title_btn4"));
        scrollView->addSubview(favBringBtn);
    }
    btnDelete = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphTrash));
    btnDelete->setTitle(text("delete_text"));
    btnDelete->setHidden(true);
    std::weak_ptr<MoneyInputViewCon> weakMe = me;
    btnCopy->addAction([weakMe](ui::Control&) {
        if (auto s = weakMe.lock()) s->recordActions().copyAndInput();
    }, ui::ControlEvents::TouchUpInside);
    btnDelete->addAction([weakMe](ui::Control&) {
        if (auto s = weakMe.lock()) s->recordActions().dataDeleteButton();
    }, ui::ControlEvents::TouchUpInside);
    if (favBringBtn)
        favBringBtn->addAction([weakMe](ui::Control&) {
            if (auto s = weakMe.lock()) s->favourites().favButtonSelected();
        }, ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(btnCopy);
    scrollView->addSubview(btnDelete);

    btnContinue = std::make_shared<CommonButton>();
    btnContinue->setTag(mb::entry::Tag::ContinueButton);
    btnContinue->setTitle(text("inout_add_continue"));
    btnContinue->layer().borderWidth = 1;
    btnContinue->layer().cornerRadius = 5;
    // This button and the save button start hidden and are revealed by the code that fills the
    // form, such as fillFromTemplate. placeButtons sizes the save button by this flag.
    btnContinue->setHidden(true);
    btnSave = std::make_shared<CommonButton>();
    btnSave->setTag(mb::entry::Tag::SaveButton);
    btnSave->setTitle(text("save_short_text"));
    btnSave->layer().cornerRadius = 5;
    btnSave->setHidden(true);
    std::weak_ptr<MoneyInputViewCon> weak = me;
    // Both buttons share one handler, and dataSavedButton tells them apart by tag. The button is
    // captured weakly as well, since a button holding itself through its own action would not be
    // freed.
    for (const auto& button : {btnSave, btnContinue}) {
        std::weak_ptr<CommonButton> weakButton = button;
        button->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak, weakButton] {
            auto s = weak.lock();
            auto b = weakButton.lock();
            if (s && b) s->saver().dataSavedButton(*b);
        });
        scrollView->addSubview(button);
    }
    lineSeparator1 = std::make_shared<ui::View>();
    lineSeparator2 = std::make_shared<ui::View>();
    scrollView->addSubview(lineSeparator1);
    scrollView->addSubview(lineSeparator2);
}


// ---- colours

void MoneyInputView::paint(const Shown& shown) {
    // Sets colours and fonts but no frames. It has to run before place when a font changes,
    // because place measures the fee switch with the font set here.
    const bool small = isSmallPhone();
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
    // While the memo is being edited its placeholder colour is left as it is.
    if (!shown.memoEditing) memoTextView->setPlaceholderColor(AppTheme::textLight());
    lblOrgSms->setTextColor(AppTheme::textMedium());
    lblOrgSms->setFont(AppTheme::fontR(13));
    for (const auto& line : {lineSeparator1, lineSeparator2})
        line->setBackgroundColor(AppTheme::BorderMain());
    // skipBtn is not made by the build steps, so it can be null here.
    for (const auto& b : {btnContinue, skipBtn}) {
        if (!b) continue;
        b->setTitleColor(reversal);
        b->layer().borderColor = AppTheme::textLight();
        b->setBackgroundColor(base);
        b->setCustomHighliteBgColor(AppTheme::highlightWhite());
    }
    for (const auto& b : {btnDelete, btnCopy, favBringBtn})
        if (b) b->setTitleColor(reversal);
    importBtn->setTitleColor(shown.marked ? AppTheme::Label() : AppTheme::icon());
    for (const auto& b : {btnCancelFee, btnDelContent, btnTransChange, btnImagePicker})
        b->setTitleColor(AppTheme::icon());
    btnSave->setBackgroundColor(kindColour(shown.kind));
    btnSave->setCustomHighliteBgColor(kindHighlight(shown.kind));
    btnSave->setTitleColor(saveTextColour(shown.kind));
    lblInstallment->setFont(AppTheme::fontR(14));
    lblInstallmentDes->setFont(AppTheme::fontR(14));
    btnFeeEnable->titleLabel()->setFont(AppTheme::fontR(small ? 12 : 14));
    btnTimeSelect->titleLabel()->setFont(AppTheme::fontR(14));
}

// ---- frames

void MoneyInputView::placeRepeat(bool active, ui::Color kind) {
    // The same row heights as in place; if one changes, the other must follow, or the button no
    // longer fills the date row.
    const double rowHeight = isSmallPhone() ? 32 : 39;
    btnRepeat->titleLabel()->setFont(AppTheme::fontR(10));
    const double maxWidth = isSmallPhone() ? 60 : Config::IS_IPAD() ? 200 : 72;
    // The caption decides the width within limits: on a phone of normal size a text of 40 gives
    // 45, raised to 50, and a text of 90 gives 95, cut to 72.
    const double width = std::clamp(
        fittedWidth(btnRepeat->title(ui::ControlState::Normal).value_or(""), AppTheme::fontR(10)) +
            5,
        50.0, maxWidth);
    // Read from the date row's frame, so place has to set that frame before calling here.
    const double rowWidth = dayBtn->frame().width();
    btnRepeat->setFrame({rowWidth - 20 - width, 0, width, rowHeight});
    // The title is pushed down by 18 to sit under the icon, which takes the upper part of the
    // button. At a width of 50 the 20-wide icon starts at 15 and so is centred.
    btnRepeat->setTitleEdgeInsets({18, 0, 0, 0});
    const ui::Color colour = active ? kind : AppTheme::icon();
    btnRepeat->setTitleColor(colour);
    if (auto icon = std::dynamic_pointer_cast<ui::Label>(
            btnRepeat->viewWithTag(mb::entry::Tag::RepeatIcon))) {
        icon->setFrame({width / 2 - 10, 2, 20, 20});
        icon->setTextColor(colour);
    }
}

void MoneyInputView::placeRows(const Shown& shown, double& y, double h) {
    const double width = scrollView->frame().width();
    const bool transfer = shown.kind == mb::RecordKind::TransferChoice;
    // A transfer gives up 30 points at the right of its two account rows to make room for the swap
    // button.
    const double pairWidth = transfer ? width - kSwapSide : width;

    // The instalment balance line shows only with an instalment caption.
    const bool instalmentShown = !lblInstallment->text().empty();
    lblInstallment->setHidden(!instalmentShown);
    lblInstallmentDes->setHidden(!instalmentShown);

    // y is the top of the next row. A hidden row is skipped without moving y, so the rows after it
    // close up; a row from 100 to 139 moves y on to 144.
    auto place = [&](const std::shared_ptr<ui::View>& row, double rowWidth, double rowHeight) {
        if (row->isHidden()) return;
        row->setFrame({0, y, rowWidth, rowHeight});
        y = row->frame().maxY() + kRowGap;
    };
    auto amountBlock = [&] {
        place(amoBtn, width, h);
        // The line joins the amount row, so the gap already added is taken off again: with the row
        // ending at 200, y is 205, the line runs from 200 to 235 and y becomes 240. Its width
        // comes from the converted amount, whose frame place must have set by then.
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
    // Input order 1 puts the amount first and, for income and expense, the category before the
    // account. A transfer keeps the sending account above the receiving one in both orders, which
    // the position of the swap button depends on.
    if (shown.inputOrder == 1) {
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
    // Centred on the lower right corner of the sending row, so it straddles both account rows: at
    // a width of 390 that row ends at 360 and the button runs from 345 to 375.
    btnTransChange->setFrame({accBtn->frame().maxX() - kSwapSide / 2,
                              accBtn->frame().maxY() - kSwapSide / 2, kSwapSide, kSwapSide});
    place(contentBtn, width, h);
}

void MoneyInputView::placeButtons(const Shown& shown, double y) {
    const double width = scrollView->frame().width();
    const bool pad = Config::IS_IPAD();
    // Off the iPad the width grows with the form: 77 at 320, 96.25 at 400.
    const double continueWidth = pad ? 100 : 77 * width / 320;
    const bool continueShown = !btnContinue->isHidden();
    const bool skipShown = skipBtn && !skipBtn->isHidden();
    // Framed even while hidden, because the save button's width is measured from its left edge. At
    // a width of 320 it starts at 228, and the save button runs from 15 to 221.
    btnContinue->setFrame({width - kSideMargin - continueWidth, y, continueWidth, 44});
    if (!continueShown && !skipShown) {
        btnSave->setFrame({kSideMargin, y, width - 2 * kSideMargin, 44});
    } else {
        btnSave->setFrame({kSideMargin, y, btnContinue->frame().x() - 7 - kSideMargin, 44});
    }
    // Seven points after a shortened save button is exactly where the continue button starts, so
    // the two share one place.
    if (skipBtn) skipBtn->setFrame({btnSave->frame().maxX() + 7, y, continueWidth, 44});

    // The 48 is two margins of 15 and two gaps of 9; at a width of 390 each slot is 114 wide. The
    // slots stay thirds when there is no favourite button.
    const double third = (width - 48) / 3;
    std::vector<std::shared_ptr<HIconButton>> row = {btnDelete, btnCopy};
    if (favBringBtn) row.push_back(favBringBtn);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i]->setFrame({kSideMargin + static_cast<double>(i) * (third + 9), y, third, 44});
    if (shown.shownRecord) {
        // Delete and copy belong to the read-only view; editing hides the
        // favourite button too.
        btnDelete->setHidden(shown.touched);
        btnCopy->setHidden(shown.touched);
        if (favBringBtn) favBringBtn->setHidden(shown.touched);
    } else {
        btnCopy->setHidden(true);
    }
}

void MoneyInputView::place(const Shown& shown, ui::Size size) {
    const bool small = isSmallPhone();
    const double labelWidth = shown.labelWidth;

    // The form and the kind tabs.
    const double width = size.width;
    // Floored at 0 so that a size not yet known gives no negative height.
    scrollView->setFrame({0, 0, width, std::max(0.0, size.height - 2)});
    // The 30 is both margins, the 12 two gaps of 6. At a width of 390 the tabs are 116 wide, start
    // at 15, 137 and 259 and end at 375.
    const double tabWidth = (width - 30 - 12) / 3;
    double x = kSideMargin;
    for (const auto& tab : {btnIn, btnOut, btnTrans}) {
        tab->setFrame({x, 10, tabWidth, 30});
        x += tabWidth + 6;
    }

    // The date row with its repeat and time buttons.
    const double h = small ? 32 : 39;
    double y = btnIn->frame().maxY() + (small ? 3 : 12);
    // The date row is framed before placeRepeat reads its width, and the time button comes after
    // both, since it ends where the repeat button begins.
    dayBtn->setFrame({0, y, width, h});
    placeRepeat(shown.repeatActive, kindColour(shown.kind));
    btnTimeSelect->setHidden(shown.timeHidden);
    const double dateTextWidth =
        fittedWidth(dayBtn->title(ui::ControlState::Normal).value_or(""), AppTheme::fontR(14));
    // The button starts 10 points after the date text: 80 + 7 + 100 + 10 gives 197. A date long
    // enough to reach the repeat button leaves it a width of 0, not a negative one.
    const double timeX = labelWidth + 7 + dateTextWidth + 10;
    btnTimeSelect->setFrame({timeX, 0, std::max(0.0, btnRepeat->frame().x() - timeX), h});
    y = dayBtn->frame().maxY() + kRowGap;

    // The fee switch and the currency lines inside the amount row.
    const double feeWidth = fittedWidth(btnFeeEnable->title(ui::ControlState::Normal).value_or(""),
                                        btnFeeEnable->titleLabel()->font()) +
                            20;
    const double feeHeight = small ? 25 : 30;
    btnFeeEnable->setFrame({width - 20 - feeWidth, (h - feeHeight) / 2, feeWidth, feeHeight});
    // The room kept for the fee switch, none while it is hidden. With a width of 337, a labelWidth
    // of 80 and no switch, 240 points remain and the converted amount gets 240 / 2.4 = 100,
    // starting at 217.
    const double switchRoom = btnFeeEnable->isHidden() ? 0 : feeWidth + 25;
    const double lineWidth = (width - labelWidth - 17 - switchRoom) / 2.4;
    viewCurrencyAmount->setFrame({width - 20 - switchRoom - lineWidth, 0, lineWidth, h});
    // The amount's title must end before the converted amount, so the inset follows it: 120 in the
    // example above, and a fixed 100 when nothing is converted.
    const double amountInset = viewCurrencyAmount->isHidden() ? 100 : lineWidth + switchRoom + 20;
    amoBtn->setTitleEdgeInsets({0, labelWidth + 7, 0, amountInset});

    // Needs the frame of the converted amount from above and leaves the content row's frame, on
    // which the rest of the form hangs.
    placeRows(shown, y, h);
    lblInstallment->setTextColor(kindColour(shown.kind));
    lblInstallment->setFrame({btnRepeat->frame().x() - 120, 0, 115, h});
    lblInstallmentDes->setTextColor(AppTheme::textLight());

    // The content row and what lies under it.
    const double contentRight = width - 50;
    content->setFrame({labelWidth + 7, 0, std::max(0.0, contentRight - labelWidth - 7), h});
    btnDelContent->setFrame({width - 20 - 26 - 24, (h - 26) / 2, 26, 26});
    importBtn->setFrame({width - 20 - 20, (h - 20) / 2, 20, 20});
    btnCancelFee->setFrame({width - 20 - 26, (h - 26) / 2, 26, 26});
    // From here down the positions form a chain: tags, memo, photos, message text, buttons. A new
    // element has to be put into that chain, or what follows will cover it.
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
    // An empty memo is 30 high. Otherwise the height is that of the text plus 18, up to the limit:
    // on a larger phone a text of 100 gives 118 and one of 300 gives 220. The text is measured 10
    // points narrower than the view. Scrolling starts just when the limit is reached.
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
    // Called once the memo and the camera button have their frames; the bottom of the rectangle it
    // returns is where the message text and the buttons continue.
    const ui::Rect strip = shown.placePhotos();
    const double smsTop = strip.maxY() + (hasSms ? 20 : 0);
    const double smsHeight = hasSms ? lblOrgSms->sizeThatFits({width - 40, 10000}).height : 0;
    lblOrgSms->setFrame({20, smsTop, width - 40, smsHeight});
    // Measured from the message label even when it is empty, since its frame then has no height
    // but still marks the bottom of the photos.
    const double buttonsTop = lblOrgSms->frame().maxY() + 25;
    // The block starts 9 points below the upper one, with a separator at either edge of that gap,
    // and ends 20 points under the 44-high buttons; the height takes its own top off again.
    bottomBlockView->setFrame(
        {0, contentBottom + 35, width, buttonsTop + 44 + 20 - contentBottom - 35});
    lineSeparator1->setFrame({0, contentBottom + 26, width, 0.5});
    lineSeparator2->setFrame({0, contentBottom + 35, width, 0.5});

    placeButtons(shown, buttonsTop);
    // The lowest point of what is visible, with some air below it; a hidden copy button does not
    // count.
    double lowest = btnSave->frame().maxY() + 10;
    if (!btnCopy->isHidden()) lowest = std::max(lowest, btnCopy->frame().maxY() + 20 + 10);
    if (const auto& tip = shown.shortcutTip) {
        tip->setFrame({0, btnSave->frame().maxY() + 30, width, tip->frame().height()});
        lowest = std::max(lowest, tip->frame().maxY() + 10);
    }
    // The content is at least 80 points taller than the view, so the form can scroll even when
    // short: a view of 700 gives 780, while controls ending at 900 give 900.
    scrollView->setContentSize({width, std::max(scrollView->frame().height() + 80, lowest)});
}

void MoneyInputView::markOpenRow(const Shown& shown) {
    const ui::Color kind = kindColour(shown.kind);
    // Every row is cleared before one is marked, so at most one line is highlighted however the
    // editor changed. Editors without a row fall to the default and mark none.
    for (const auto& row : {dayBtn, accBtn, cateBtn, amoBtn, contentBtn, feeBtn}) {
        row->isSelectedLine = false;
        row->seletedColorBottomLine = kind;
    }
    std::shared_ptr<PlaceholderButton> open;
    switch (shown.editor) {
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
    // The flags are plain members, so the rows are asked for a new layout once the marking is
    // complete.
    for (const auto& row : {dayBtn, accBtn, cateBtn, amoBtn, contentBtn, feeBtn})
        row->setNeedsLayout();
    // Runs after place, which sets the position of this line. Here just its height, colour and
    // shadow change, and the second branch undoes all that the first one makes visible.
    const ui::Rect memoFrame = memoLine->frame();
    if (shown.memoEditing) {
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
