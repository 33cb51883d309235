/*
 * Shows the last sign-up step, where the person confirms the e-mail address, asks for the mail
 * again or logs out. viewDidLoad creates the views and their handlers, while viewDidLayoutSubviews
 * gives them fonts, colours and frames from top to bottom. Continue refreshes the user data
 * through CloudCore and then lets the flag in CurrentUser decide between an alert and the
 * completion screen. The network handlers hold the screen weakly, so a reply that arrives after it
 * has gone touches nothing of it.
 */
#include "account/signin/VerifiedEmailViewController.h"

#include <nlohmann/json.hpp>

#include "account/signin/JoinCompleteViewController.h"
#include "account/signin/SignInViews.h"
#include "foundation/CurrentUser.h"
#include "online/CloudCore.h"
#include "online/CloudLog.h"
#include "platform/foundation/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UILabelEasy.h"

using SignInViews::xml;

namespace {

constexpr double kSide = 35;

std::string withoutUnderlineMarkers(std::string text) {
    for (const char* marker : {"<u>", "</u>"})
        for (size_t at; (at = text.find(marker)) != std::string::npos;)
            text.erase(at, std::char_traits<char>::length(marker));
    return text;
}

}  // namespace

std::optional<VerifiedEmailViewType> verifiedEmailViewTypeOf(int raw) {
    if (raw == 0) return VerifiedEmailViewType::Default;
    if (raw == 1) return VerifiedEmailViewType::SignUp;
    // Other numbers give no value, so a caller never holds an enum value without a name.
    return std::nullopt;
}

void VerifiedEmailViewController::viewDidLoad() {
    SWBaseViewController::viewDidLoad();
    setTitle(xml("sign_up_email_authenticate"));
    scrollView_ = std::make_shared<ui::ScrollView>();
    view()->addSubview(scrollView_);
    contentView_ = std::make_shared<ui::View>();
    scrollView_->addSubview(contentView_);
    // Step 2 is the third bar, counted from 0. The bars lie at y 20 and are 3 high, so the layout
    // below continues from 23.
    steps_ = SignInViews::makeStepBars(2, kSide, 20);
    contentView_->addSubview(steps_);
    auto image = ui::Image::named(AppTheme::modeType() == 1 ? "verifiedEmailDark" : "verifiedEmail");
    imageView_ = std::make_shared<ui::ImageView>(image);
    // A missing picture hides its view, and the layout reads that state to leave out the picture's
    // space as well.
    imageView_->setHidden(!image);
    contentView_->addSubview(imageView_);
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setText(xml("sign_up_email_verify_desc"));
    lblTitle_->setNumberOfLines(0);
    lblTitle_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    contentView_->addSubview(lblTitle_);
    lblDes_ = std::make_shared<ui::Label>();
    // Without a stored address the sentence is filled with empty text. Layout sets the same text
    // again with line spacing, so the two must use the same key.
    lblDes_->setText(fnd::format(xml("sign_up_email_resend_verify_desc"), CurrentUser::email().value_or("")));
    lblDes_->setNumberOfLines(0);
    lblDes_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    contentView_->addSubview(lblDes_);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Locks the weak pointer at each press. When the screen is gone the cast of a null pointer is
    // null too, and the handlers test for that.
    auto self = [weak] { return std::static_pointer_cast<VerifiedEmailViewController>(weak.lock()); };
    btnContinue_ = std::make_shared<CommonButton>();
    btnContinue_->setTitle(xml("next_text"));
    btnContinue_->addAction([self](ui::Control&) {
        if (auto s = self()) s->didTabBtnContinue();
    }, ui::ControlEvents::TouchUpInside);
    contentView_->addSubview(btnContinue_);
    btnReRequest_ = std::make_shared<CommonButton>();
    btnReRequest_->setTitle(withoutUnderlineMarkers(xml("sign_up_email_resend_verify")));
    btnReRequest_->addAction([self](ui::Control&) {
        if (auto s = self()) s->didTabBtnReRequest();
    }, ui::ControlEvents::TouchUpInside);
    contentView_->addSubview(btnReRequest_);
    secondView_ = std::make_shared<ui::View>();
    contentView_->addSubview(secondView_);
    ViewGlobal().setNaviLeftClose([self](ui::Control&) {
        if (auto s = self()) s->close();
    }, shared_from_this());
}

void VerifiedEmailViewController::viewWillAppear(bool animated) {
    SWBaseViewController::viewWillAppear(animated);
    AppTheme::NavigationLogin(navigationController());
}

// Builds one title with its description and returns it at the origin; the caller moves it into
// place. For a width of 375 the text is 375 - 70 = 305 wide, the title spans 0 to 18 and the
// description starts at 23. With a description 36 high, the row is 59 high.
std::shared_ptr<ui::View> VerifiedEmailViewController::viewReceiveTitleDes(const std::string& title,
                                                                           const std::string& des,
                                                                           double width) {
    auto row = std::make_shared<ui::View>();
    row->setBackgroundColor(ui::Color::clear());
    const double w = width - 2 * kSide;
    auto lblTitle = std::make_shared<ui::Label>();
    lblTitle->setText(title);
    lblTitle->setFont(AppTheme::fontM(13));
    lblTitle->setTextColor(AppTheme::reversal());
    lblTitle->setFrame({kSide, 0, w, 18});
    row->addSubview(lblTitle);
    auto lblDes = std::make_shared<ui::Label>();
    lblDes->setFont(AppTheme::fontR(13));
    lblDes->setTextColor(AppTheme::textMedium());
    lblDes->setNumberOfLines(0);
    lblDes->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    // The text and font must be in place before the frame below is set, because its height is
    // measured from them.
    SWFormatting::setCDataMarkupText(*lblDes, des, AppTheme::reversal());
    lblDes->setFrame({kSide, lblTitle->frame().maxY() + 5, w, lblDes->sizeThatFits({w, 0}).height});
    row->addSubview(lblDes);
    row->setFrame({0, 0, width, lblDes->frame().maxY()});
    return row;
}

void VerifiedEmailViewController::viewDidLayoutSubviews() {
    SWBaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double W = b.width(), w = W - 2 * kSide;
    view()->setBackgroundColor(AppTheme::base());
    scrollView_->setFrame(b);
    // Each frame starts from the bottom of the one above, so the order of these steps matters. The
    // bars end at 23, which puts y at 48. A picture then spans 48 to 138 and moves the title to
    // 158; without one the title starts at 48.
    double y = steps_->frame().maxY() + 25;
    if (!imageView_->isHidden()) {
        imageView_->setFrame({(W - 120) / 2, y, 120, 90});
        y = imageView_->frame().maxY() + 20;
    }
    lblTitle_->setFont(AppTheme::fontB(24));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setFrame({kSide, y, w, lblTitle_->sizeThatFits({w, 0}).height});
    lblDes_->setFont(AppTheme::fontR(13));
    lblDes_->setTextColor(AppTheme::textMedium());
    // Must come before the measurement on the next line, since the spacing of 4 changes the
    // height. The address is read anew at each layout.
    UILabelEasy::setLineSpacingText(*lblDes_, fnd::format(xml("sign_up_email_resend_verify_desc"), CurrentUser::email().value_or("")), 4);
    lblDes_->setFrame({kSide, lblTitle_->frame().maxY() + 12, w, lblDes_->sizeThatFits({w, 0}).height});
    btnContinue_->setBackgroundColor(AppTheme::activeFill());
    btnContinue_->setTitleColor(AppTheme::white());
    btnContinue_->titleLabel()->setFont(AppTheme::fontR(14));
    btnContinue_->layer().cornerRadius = 8;
    btnContinue_->setFrame({kSide, lblDes_->frame().maxY() + 25, w, 48});
    btnReRequest_->setBackgroundColor(ui::Color::clear());
    btnReRequest_->titleLabel()->setFont(AppTheme::fontR(13));
    btnReRequest_->setTitleColor(AppTheme::textMedium());
    SWFormatting::setUnderlinedTitle(*btnReRequest_);
    btnReRequest_->setFrame({kSide, btnContinue_->frame().maxY() + 10, w, 30});

    // The question box is built once and found again by its tag.
    secondView_->setBackgroundColor(AppTheme::background());
    if (!secondView_->viewWithTag(kQuestionBoxTag)) {
        auto box = std::make_shared<ui::View>();
        box->setTag(kQuestionBoxTag);
        auto heading = std::make_shared<ui::Label>();
        heading->setText(xml("sign_up_email_verify_ask_main_title"));
        heading->setNumberOfLines(2);
        heading->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        heading->setFont(AppTheme::fontB(17));
        heading->setTextColor(AppTheme::reversal());
        heading->setFrame({kSide, 30, w, heading->sizeThatFits({w, 0}).height});
        box->addSubview(heading);
        // Carries the bottom edge of the last item down the box. With a heading 20 high it is 50,
        // so the first row starts at 67; if that row is 59 high it ends at 126 and the next one
        // starts at 143.
        double rowY = heading->frame().maxY();
        const std::pair<const char*, const char*> questions[] = {
            {"sign_up_email_verify_ask_title_one", "sign_up_email_verify_ask_desc_one"},
            {"sign_up_email_verify_ask_title_two", "sign_up_email_verify_ask_desc_two"},
            {"sign_up_email_verify_ask_title_three", "sign_up_email_verify_ask_desc_three"}};
        for (const auto& [title, des] : questions) {
            auto row = viewReceiveTitleDes(xml(title), xml(des), W);
            // Keeps the height that viewReceiveTitleDes worked out and changes only the position.
            row->setFrame({0, rowY + 17, W, row->frame().height()});
            box->addSubview(row);
            rowY = row->frame().maxY();
        }
        box->setFrame({0, 0, W, rowY + 40});
        secondView_->addSubview(box);
    }
    // The lookup finds a box at this point, because the block above adds one when there is none.
    const auto box = secondView_->viewWithTag(kQuestionBoxTag);
    secondView_->setFrame({0, btnReRequest_->frame().maxY() + 30, W, box->frame().height()});
    contentView_->setFrame({0, 0, W, secondView_->frame().maxY()});
    // The content is at least one point taller than the view, so the page can be scrolled even
    // when everything fits: in a view 667 high, content 600 high counts as 668.
    scrollView_->setContentSize({W, std::max(b.height() + 1, contentView_->frame().maxY())});
}

void VerifiedEmailViewController::didTabBtnContinue() {
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Both arguments of the reply are ignored, since the answer is read from CurrentUser
    // afterwards.
    CloudCore::sharedCloudCore().userData([weak](auto, auto) {
        // Comes before the test of the screen, so the waiting sign is removed even if the screen
        // has gone.
        CommonView::HideLoadingWaiting();
        auto s = weak.lock();
        if (!s) return;
        // A failed refresh leaves the stored flag as it was: not verified.
        if (!CurrentUser::isVerifiedEmail()) {
            SignInViews::alertOk(*s, xml("sign_up_email_verify_fail"));
            return;
        }
        auto done = std::make_shared<JoinCompleteViewController>();
        done->setNickName(CurrentUser::nickname());
        // Outside a navigation controller there is nothing to push onto, and the screen stays as
        // it is.
        if (auto nav = s->navigationController()) nav->pushViewController(done, true);
    });
}

void VerifiedEmailViewController::didTabBtnReRequest() {
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CloudCore::sharedCloudCore().verifiedEmailRequest([weak](auto reply, auto) {
        CommonView::HideLoadingWaiting();
        auto s = weak.lock();
        if (!s) return;
        // The presence of the "success" key decides, not its value. No reply, a reply that is not
        // an object or one without the key leads to the failure toast.
        if (reply && reply->is_object() && reply->contains("success"))
            SignInViews::alertOk(*s, xml("sign_up_email_resend_verify_email_complete"));
        else
            CommonView::ShowToastView(xml("cloud_fail"));
    });
}

// Leaving this screen means logging out, so it asks first.
void VerifiedEmailViewController::close() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CommonView::ShowNewAlert(shared_from_this(), xml("cloud_logout_ask"), xml("no_text"), xml("cloud_logout"),
                             [weak](int answer) {
                                 // 1 is the logout button, the second of the two titles counted
                                 // from 0. Another answer leaves the person logged in and the
                                 // screen open.
                                 if (answer != 1) return;
                                 CloudLog::cloudAddLogWithLog("VerifiedEmailViewController close");
                                 // Runs before the weak pointer is locked, so a confirmed logout
                                 // takes place even when the screen no longer exists.
                                 CloudCore::sharedCloudCore().cloudLogOut(false);
                                 auto s = weak.lock();
                                 if (!s) return;
                                 // With a navigation controller the dismissal is sent to it, so
                                 // the whole stack closes and not just this screen; otherwise the
                                 // screen dismisses itself.
                                 auto nav = s->navigationController();
                                 (nav ? static_cast<ui::ViewController&>(*nav) : *s).dismissViewControllerAnimated(true);
                             });
}
