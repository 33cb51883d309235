/*
 * Builds the last sign-up screen and keeps its button disabled until a full sync reports back.
 * Appearing starts the sync; its completion enables the button and starts a reload, and the press
 * then dismisses the stack and reloads the screens. syncRunning_ stops appearances from starting
 * overlapping syncs, while syncFinished_ guards the press.
 */
#include "account/signin/JoinCompleteViewController.h"

#include "account/signin/SignInViews.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/theme/AppTheme.h"

void JoinCompleteViewController::viewDidLoad() {
    SWBaseViewController::viewDidLoad();
    setTitle(SignInViews::xml("sign_up"));
    navigationItem()->setHidesBackButton(true, false);
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setNumberOfLines(3);
    lblTitle_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    lblTitle_->setAdjustsFontSizeToFitWidth(true);
    lblTitle_->setMinimumScaleFactor(0.7);
    view()->addSubview(lblTitle_);
    btnNext_ = std::make_shared<CommonButton>();
    btnNext_->setTitle(SignInViews::xml("next_text"));
    btnNext_->setTitleEdgeInsets({0, 10, 0, 10});
    btnNext_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    btnNext_->titleLabel()->setMinimumScaleFactor(0.7);
    btnNext_->setEnabled(false);
    // The screen owns the button and the button owns this action, so a strong capture would form a
    // cycle and keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    btnNext_->addAction([weak](ui::Control&) {
        if (auto s = std::static_pointer_cast<JoinCompleteViewController>(weak.lock())) s->didTabNext();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnNext_);
}

void JoinCompleteViewController::viewWillAppear(bool animated) {
    SWBaseViewController::viewWillAppear(animated);
    // One sync at a time: an appearance while it runs waits for the same one.
    if (syncRunning_) return;
    // Raised before syncAllThen: if that call finished at once, raising it afterwards would leave
    // it true and block later syncs. An appearance after a finished sync starts a new one.
    syncRunning_ = true;
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto finished = [weak] {
        // Comes before the lifetime check, so the loading view goes away even if the screen is
        // already gone.
        CommonView::HideLoadingWaiting();
        auto s = std::static_pointer_cast<JoinCompleteViewController>(weak.lock());
        if (!s) return;
        s->syncRunning_ = false;
        s->syncFinished_ = true;
        s->btnNext_->setEnabled(true);
        SyncService::current().cloudStartReload();
        // The button's alpha is set only during layout, so this pass takes it from 0.6 to 1.
        s->view()->setNeedsLayout();
    };
    CloudService::current().syncAllThen(finished);
}

void JoinCompleteViewController::viewDidLayoutSubviews() {
    SWBaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    view()->setBackgroundColor(AppTheme::base());
    const double w = b.width() - 60;
    lblTitle_->setText(SignInViews::xml("sign_up_final_title"));
    lblTitle_->setFont(AppTheme::fontB(24));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setBackgroundColor(ui::Color::clear());
    // The height is measured at the final width, and the button hangs 40 below it. A view 390 wide
    // gives w = 330.
    lblTitle_->setFrame({30, 60, w, lblTitle_->sizeThatFits({w, 0}).height});
    btnNext_->setBackgroundColor(AppTheme::activeFill());
    btnNext_->setTitleColor(AppTheme::white());
    btnNext_->titleLabel()->setFont(AppTheme::fontR(14));
    btnNext_->layer().cornerRadius = 8;
    btnNext_->setAlpha(btnNext_->isEnabled() ? 1 : 0.6);
    btnNext_->setFrame({30, lblTitle_->frame().maxY() + 40, w, 48});
}

void JoinCompleteViewController::didTabNext() {
    if (!syncFinished_) return;
    auto nav = navigationController();
    // Inside a navigation controller the dismissal is asked of that controller, so the whole stack
    // closes and not just this screen.
    ui::ViewController& stack = nav ? static_cast<ui::ViewController&>(*nav) : *this;
    stack.dismissViewControllerAnimated(true, [] {
        ShellServices::current().reloadViewControllerAll();
    });
}
