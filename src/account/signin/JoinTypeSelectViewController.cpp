/*
 * Shows a sheet at the bottom of a dimmed screen and hands the choice to one of four actions. The
 * show method presents the controller unanimated, then a short timer raises sheetShown_ and
 * animates a layout pass that moves the sheet up from below the edge. A choice button goes through
 * choose, which closes the pop-up and runs the action later. The layout and sheetHeight must agree
 * on the rows shown.
 */
#include "account/signin/JoinTypeSelectViewController.h"

#include "account/signin/SignInViews.h"
#include "foundation/Config.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr double kButtonHeight = 44;
constexpr double kGap = 10;
constexpr double kSide = 20;

}  // namespace

void JoinTypeSelectViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    setTitle(SignInViews::xml("sign_up"));
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<JoinTypeSelectViewController>(weak.lock()); };
    btnClear_ = std::make_shared<CommonButton>();
    // This button fills the view and is added before the container, so it lies beneath the sheet
    // and catches taps outside it.
    btnClear_->addAction([self](ui::Control&) {
        if (auto s = self()) s->dismiss();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnClear_);
    containerView_ = std::make_shared<ui::View>();
    containerView_->setHidden(true);
    view()->addSubview(containerView_);
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setText(SignInViews::xml("sign_up_popup_title"));
    lblTitle_->setTextAlignment(ui::TextAlignment::Center);
    lblTitle_->setNumberOfLines(2);
    lblTitle_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    containerView_->addSubview(lblTitle_);
    lineMiddle_ = std::make_shared<ui::View>();
    containerView_->addSubview(lineMiddle_);
    // The pointer to member is resolved at the press, so an action set after the view has loaded
    // still counts.
    auto make = [&](const char* key, Action JoinTypeSelectViewController::*action) {
        auto b = std::make_shared<CommonButton>();
        b->setTitle(SignInViews::xml(key));
        b->addAction([self, action](ui::Control&) {
            if (auto s = self()) s->choose(s.get()->*action);
        }, ui::ControlEvents::TouchUpInside);
        containerView_->addSubview(b);
        return b;
    };
    btnKakao_ = make("sign_up_kakao", &JoinTypeSelectViewController::kakaoButtonAction);
    btnGoogle_ = make("sign_up_google", &JoinTypeSelectViewController::googleButtonAction);
    btnApple_ = make("sign_up_apple", &JoinTypeSelectViewController::appleButtonAction);
    btnEmail_ = make("sign_up_email", &JoinTypeSelectViewController::emailButtonAction);
    // Hidden rather than left out, so btnKakao() stays valid after loading and place can skip it.
    btnKakao_->setHidden(!Config::IsKorean());
}

double JoinTypeSelectViewController::sheetHeight() const {
    // This count must match the buttons that place lays out. Four give 70 + 4 * 54 + 1 + 10 + 20 =
    // 317 plus the notch height; three give 263 plus the notch height.
    const int buttons = Config::IsKorean() ? 4 : 3;
    // Title, the provider buttons, the line, the e-mail button, the bottom.
    return 70 + buttons * (kButtonHeight + kGap) + 1 + kGap + Config::BottomNotchHeight() + 20;
}

void JoinTypeSelectViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    view()->setBackgroundColor(AppTheme::black().withAlpha(0.7));
    btnClear_->setFrame(b);
    btnClear_->setBackgroundColor(ui::Color::clear());
    const double h = sheetHeight();
    // Until sheetShown_ is true the sheet starts exactly at the bottom edge. In a view 800 high
    // with h = 317, top goes from 800 to 483.
    const double top = b.height() - h + (sheetShown_ ? 0 : h);
    // The extra 8 equals the corner radius, so the lower rounded corners fall below the screen
    // edge.
    containerView_->setFrame({0, top, b.width(), h + 8});
    containerView_->setBackgroundColor(AppTheme::base());
    containerView_->layer().cornerRadius = 8;
    const double w = b.width() - 2 * kSide;
    lblTitle_->setFrame({kSide, 20, w, 40});
    lblTitle_->setFont(AppTheme::fontB(19));
    lblTitle_->setTextColor(AppTheme::reversal());
    double y = 70;
    const bool dark = AppTheme::modeType() == 1;
    auto place = [&](const std::shared_ptr<CommonButton>& button, const ui::Color& back, const ui::Color& text) {
        // A hidden button leaves y alone, so the rows below close up. With all four, the buttons
        // start at 70, 124, 178 and 243, with the line at 232; without the first, they start at
        // 70, 124 and 189.
        if (button->isHidden()) return;
        button->setFrame({kSide, y, w, kButtonHeight});
        button->setBackgroundColor(back);
        button->setTitleColor(text);
        button->layer().cornerRadius = 8;
        button->titleLabel()->setFont(AppTheme::fontM(14));
        y += kButtonHeight + kGap;
    };
    place(btnKakao_, AppTheme::yellow(), dark ? AppTheme::base() : AppTheme::reversal());
    place(btnGoogle_, AppTheme::base(), AppTheme::reversal());
    // Its fill is the same as the sheet's, so the border is what sets the button apart.
    btnGoogle_->layer().borderWidth = 1;
    btnGoogle_->layer().borderColor = AppTheme::icon();
    place(btnApple_, AppTheme::reversal(), AppTheme::base());
    lineMiddle_->setFrame({kSide, y, w, 1});
    lineMiddle_->setBackgroundColor(AppTheme::BorderMain());
    y += 1 + kGap;
    place(btnEmail_, AppTheme::BorderSub(), AppTheme::reversal());
}

void JoinTypeSelectViewController::show(ui::ViewController& presenter) {
    // Must be set before presenting; this style keeps the presenter visible behind the dimming.
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presenter.presentViewController(shared_from_this(), false);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The wait leaves time for a first layout with the sheet below the edge, which gives the
    // animation its starting point.
    fnd::RunLoop::main().after(0.1, [weak] {
        auto s = std::static_pointer_cast<JoinTypeSelectViewController>(weak.lock());
        if (!s) return;
        s->sheetShown_ = true;
        s->containerView_->setHidden(false);
        // Layout is called directly so that the frames change inside the animation block.
        ui::View::animate(0.3, [s] { s->viewDidLayoutSubviews(); });
    });
}

void JoinTypeSelectViewController::dismiss() {
    view()->setBackgroundColor(ui::Color::clear());
    dismissViewControllerAnimated(true);
}

void JoinTypeSelectViewController::choose(const Action& action) {
    // The argument refers to a member of this controller, which may be gone before the delay ends,
    // so the closures carry their own copy.
    Action chosen = action;
    dismissViewControllerAnimated(false, [chosen] {
        fnd::RunLoop::main().after(kActionDelay, [chosen] {
            // With no action set, the choice just closes the pop-up.
            if (chosen) chosen();
        });
    });
}
