/*
 * Builds a help card with two wrapped texts, numbered copy and paste steps with pictures, and two
 * buttons below a scrolling middle part. The views are created once in viewDidLoad, viewWillAppear
 * fills in the texts and pictures, and viewDidLayoutSubviews then measures that content, so the
 * heights depend on what the labels hold at that moment. Closing the card dismisses it and posts a
 * notification a little later, which is how the outcome leaves this class.
 */
#include "messagescreens/SmsHelpViewController.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HelpTextImageView.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {

std::shared_ptr<CommonButton> cardButton(const std::string& title) {
    auto button = std::make_shared<CommonButton>();
    button->setTitle(title);
    button->titleLabel()->setFont(AppTheme::fontM(15));
    return button;
}

}  // namespace

SmsHelpViewController::SmsHelpViewController() {
    isShowAd = false;
}

void SmsHelpViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    viewCenter_ = std::make_shared<ui::View>();
    viewCenter_->layer().cornerRadius = 5;
    viewCenter_->setClipsToBounds(true);
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setText(NSStringLocalized::localizedXml("copyAndPasteStr"));
    lblTitle_->setFont(AppTheme::fontB(17));
    lblTitle_->setAdjustsFontSizeToFitWidth(true);
    lblTitle_->setMinimumScaleFactor(0.7);
    tempScrollView_ = std::make_shared<ui::ScrollView>();
    messageLabel_ = std::make_shared<ui::Label>();
    messageLabel2_ = std::make_shared<ui::Label>();
    // Zero lines means no limit, so both texts wrap and sizeThatFits can report their full height
    // in the layout pass.
    for (const auto& label : {messageLabel_, messageLabel2_}) {
        label->setFont(AppTheme::fontM(15));
        label->setNumberOfLines(0);
        tempScrollView_->addSubview(label);
    }
    helpView_ = std::make_shared<HelpTextImageView>();
    tempScrollView_->addSubview(helpView_);
    line_ = std::make_shared<ui::View>();
    line2_ = std::make_shared<ui::View>();
    // The controller owns the buttons and the buttons keep their actions, so a strong pointer in
    // an action would form a cycle and the controller would not be freed. The weak pointer is
    // locked at the tap, and a tap that finds no controller does nothing.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<SmsHelpViewController>(weak.lock()); };
    btnMore_ = cardButton(NSStringLocalized::localizedXml("card_ads_more_detail"));
    btnMore_->addAction([self](ui::Control&) {
        if (auto s = self()) s->goMore();
    }, ui::ControlEvents::TouchUpInside);
    btnClose_ = cardButton(NSStringLocalized::localizedXml("ok_text"));
    btnClose_->addAction([self](ui::Control&) {
        if (auto s = self()) s->hideScrollTextImageAlertView();
    }, ui::ControlEvents::TouchUpInside);
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{lblTitle_, tempScrollView_, line_, line2_,
                                                                          btnMore_, btnClose_})
        viewCenter_->addSubview(v);
    view()->addSubview(viewCenter_);
}

void SmsHelpViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    messageLabel_->setText(NSStringEasy::localized("SMSHelperText"));
    messageLabel2_->setText(NSStringEasy::localized("SMSHelperText2"));
    const bool korean = Config::IsKorean();
    std::vector<HelpTextImageView::Item> items;
    items.emplace_back(fnd::format("1. %@", NSStringEasy::localized("Copy")));
    // A picture that cannot be loaded is left out, and its numbered text still appears on its own.
    if (auto image = AppTheme::imageForLook(korean ? "smsCopy.png" : "smsCopy_eng.png")) items.emplace_back(image);
    items.emplace_back(fnd::format("2. %@", NSStringEasy::localized("Paste")));
    if (auto image = AppTheme::imageForLook(korean ? "smsPaste.png" : "smsPaste_eng.png")) items.emplace_back(image);
    helpView_->setArrayTextAndImage(std::move(items));
    helpView_->show();
    // New texts and pictures change the measured heights, so a layout pass is requested once they
    // are in place.
    view()->setNeedsLayout();
}

void SmsHelpViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double f = ScreenRatio();
    const ui::Rect screen = view()->bounds();
    // The card follows the screen up to a limit of 414 by 800, less a margin scaled by the screen
    // ratio. With a ratio of 1, a 375 by 667 screen gives a card of 335 by 547 placed at 20, 60,
    // while a wider screen of 500 still gives a width of 374.
    const double w = std::floor(std::min(screen.width(), 414.0) - 40 * f);
    const double h = std::floor(std::min(screen.height(), 800.0) - 120 * f);
    view()->setBackgroundColor(AppTheme::colorBgOverlay());
    viewCenter_->setFrame({std::floor((screen.width() - w) / 2), std::floor((screen.height() - h) / 2), w, h});
    viewCenter_->setBackgroundColor(AppTheme::base());
    lblTitle_->setFrame({23, 21, w - 46, 20});
    lblTitle_->setTextColor(AppTheme::reversal());
    // The scrolling part leaves 50 points above for the title and 50 below for the buttons.
    tempScrollView_->setFrame({0, 50, w, h - 100});
    const double textWidth = w - 50;
    // The large height is just a bound for measuring, and the result is the height the text needs
    // at this width. Each block is placed below the previous one, so the measuring has to run from
    // top to bottom.
    const double h1 = messageLabel_->sizeThatFits({textWidth, 10000}).height;
    messageLabel_->setFrame({25, 10, textWidth, h1});
    const double h2 = messageLabel2_->sizeThatFits({textWidth, 10000}).height;
    messageLabel2_->setFrame({25, messageLabel_->frame().maxY() + 15, textWidth, h2});
    for (const auto& label : {messageLabel_, messageLabel2_}) label->setTextColor(AppTheme::textMedium());
    // The height is the one the view already has, and its layout is completed before its bottom
    // edge is used as the scrollable height.
    helpView_->setFrame({0, messageLabel2_->frame().maxY() + 25, w, helpView_->frame().height()});
    helpView_->layoutIfNeeded();
    tempScrollView_->setContentSize({w, helpView_->frame().maxY()});
    line_->setFrame({0, h - 50, w, 0.5});
    line2_->setFrame({w / 2, h - 50, 0.5, 50});
    for (const auto& l : {line_, line2_}) l->setBackgroundColor(AppTheme::BorderMain());
    btnMore_->setFrame({0, h - 50, w / 2, 50});
    btnClose_->setFrame({w / 2, h - 50, w / 2, 50});
    btnMore_->setTitleColor(AppTheme::textMedium());
    btnClose_->setTitleColor(AppTheme::active());
}

void SmsHelpViewController::goMore() {
    PopUpUrlUtil::popUpHelpSmsPasteKor(*this);
}

void SmsHelpViewController::hideScrollTextImageAlertView() {
    dismissViewControllerAnimated(false);
    // The post captures nothing from the controller, so it goes out 0.3 seconds later even if the
    // dismissed card has been freed by then.
    fnd::RunLoop::main().after(kPasteDelay, [] {
        fnd::NotificationCenter::defaultCenter().post(kPasteNotification);
    });
}
