/*
 * Shows a dormant account in two states, switched by isRestoreDone_: before the wake-up it offers
 * to reactivate the account, afterwards it greets the person and leads on. The same labels and
 * button serve both; showState changes their texts and visibility, and the next layout moves the
 * button. Waking up takes two requests in a row, and the flag flips only after both have
 * succeeded. Going on then makes sure there is a current book or asks for the list, starts the
 * sync and dismisses the screen.
 */
#include "account/profile/SleepUserViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "account/profile/AccountTexts.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/CurrentUser.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr double kSleepSide = 20;
constexpr double kSleepButtonHeight = 48;
constexpr double kSleepTextSlack = 24;
}  // namespace

SleepUserViewController::SleepUserViewController() = default;

// Only posts a notification; it neither creates nor presents the screen itself.
void SleepUserViewController::showDormantAccount() {
    fnd::NotificationCenter::defaultCenter().post(kNotificationName);
}

void SleepUserViewController::viewDidLoad() {
    SWBaseViewController::viewDidLoad();
    // Has to be set before showState at the end of this method, which reads it to choose the
    // texts. showState also writes to the labels and the button, so it comes after they are
    // created.
    isRestoreDone_ = false;
    if (auto nav = navigationController()) {
        AppTheme::NavigationLogin(nav);
        auto bar = nav->navigationBar();
        bar->setTranslucent(true);
        bar->setBackgroundColor(ui::Color::clear());
    }
    auto self = std::static_pointer_cast<SleepUserViewController>(shared_from_this());
    std::weak_ptr<SleepUserViewController> weak = self;
    ViewGlobal().setNaviLeftClose(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->close();
        },
        self);
    auto label = [this](int lines) {
        auto l = std::make_shared<ui::Label>();
        l->setNumberOfLines(lines);
        view()->addSubview(l);
        return l;
    };
    lblTitle_ = label(0);
    lblDes1_ = label(0);
    mainView_ = std::make_shared<ui::View>();
    view()->addSubview(mainView_);
    lblItem1_ = std::make_shared<ui::Label>();
    // The caption has half of the panel and a single line. A long translation shrinks to as little
    // as 70 percent of its font size before it is cut.
    lblItem1_->setAdjustsFontSizeToFitWidth(true);
    lblItem1_->setMinimumScaleFactor(0.7);
    mainView_->addSubview(lblItem1_);
    lblItem2_ = std::make_shared<ui::Label>();
    lblItem2_->setTextAlignment(ui::TextAlignment::Right);
    mainView_->addSubview(lblItem2_);
    lblDes2_ = label(0);
    btnNext_ = std::make_shared<CommonButton>();
    btnNext_->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->didTabBtnNext();
    });
    view()->addSubview(btnNext_);
    showState();
}

void SleepUserViewController::showState() {
    if (!isRestoreDone_) {
        setTitle(AccountTexts::xml("cloud_sleep_user_header"));
        lblTitle_->setText(AccountTexts::xml("cloud_sleep_user_title"));
        lblDes1_->setText(AccountTexts::xml("cloud_sleep_user_desc_1"));
        lblItem1_->setText(AccountTexts::xml("cloud_sleep_user_date"));
        const auto since = CurrentUser::statusUpdateTime();
        // The time may be absent; the date label is then left empty and the rest of the screen is
        // unchanged.
        lblItem2_->setText(since ? SWFormatting::localStringFromTemplate(*since, std::string("yyyy-MM-dd"))
                                 : std::string());
        lblDes2_->setText(AccountTexts::xml("cloud_sleep_user_desc_2"));
        btnNext_->setTitle(AccountTexts::xml("cloud_sleep_user_activate"));
        btnNext_->setEnabled(true);
    } else {
        setTitle(AccountTexts::xml("cloud_sleep_user_activate_header"));
        lblTitle_->setText(fnd::format(AccountTexts::xml("cloud_sleep_user_activate_title"),
                                       CurrentUser::nickname()));
        lblDes1_->setText(AccountTexts::xml("cloud_sleep_user_activate_desc"));
        btnNext_->setTitle(AccountTexts::xml("ok_text"));
        // A second tap of the same finger must not go on by accident.
        btnNext_->setEnabled(false);
        std::weak_ptr<CommonButton> button = btnNext_;
        // The timer holds the button weakly, so closing the screen within the delay is harmless:
        // the callback finds nothing and returns.
        fnd::RunLoop::main().after(kConfirmDelay, [button] {
            if (auto b = button.lock()) b->setEnabled(true);
        });
    }
    // The date panel and its note belong to the first state only. Hidden views still get frames,
    // so the layout request below is what moves the button up to the greeting.
    lblItem1_->setHidden(isRestoreDone_);
    lblItem2_->setHidden(isRestoreDone_);
    lblDes2_->setHidden(isRestoreDone_);
    mainView_->setHidden(isRestoreDone_);
    view()->setNeedsLayout();
}

void SleepUserViewController::viewDidLayoutSubviews() {
    SWBaseViewController::viewDidLayoutSubviews();
    const double W = view()->bounds().width();
    const double w = W - 2 * kSleepSide;
    // Wrapped texts keep some room at the right: the drawn glyphs run a
    // little wider than the measured lines.
    const double textW = w - kSleepTextSlack;
    // The bar is see-through and the view runs under it; the content starts
    // below it.
    double top = 0;
    // Measures how far the bar reaches into the view. With the bar ending at 88 and the view
    // starting at 0, top is 88 and the title sits at 118. If the view already starts at 88, top is
    // 0; the maximum keeps it from going negative.
    if (auto nav = navigationController())
        top = std::max(0.0, nav->navigationBar()->frame().maxY() - view()->frame().y());
    view()->setBackgroundColor(AppTheme::base());
    lblTitle_->setFont(AppTheme::fontB(24));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setFrame({kSleepSide, top + 30, textW, lblTitle_->sizeThatFits({textW, 1000}).height});
    lblDes1_->setFont(AppTheme::fontR(13));
    lblDes1_->setTextColor(AppTheme::textMedium());
    lblDes1_->setFrame({kSleepSide, lblTitle_->frame().maxY() + 16, textW, lblDes1_->sizeThatFits({textW, 1000}).height});
    mainView_->setBackgroundColor(AppTheme::background());
    mainView_->layer().cornerRadius = 8;
    mainView_->setFrame({kSleepSide, lblDes1_->frame().maxY() + 24, w, 52});
    lblItem1_->setFont(AppTheme::fontR(14));
    lblItem1_->setTextColor(AppTheme::textMedium());
    // Both items share the panel with margins of 16. At a panel width of 320 the caption covers 16
    // to 160 and the date 160 to 304, so they meet without overlapping. Vertically, 16 + 20 + 16
    // gives the panel's 52.
    lblItem1_->setFrame({16, 16, w / 2 - 16, 20});
    lblItem2_->setFont(AppTheme::fontR(14));
    lblItem2_->setTextColor(AppTheme::reversal());
    lblItem2_->setFrame({w / 2, 16, w / 2 - 16, 20});
    lblDes2_->setFont(AppTheme::fontR(13));
    lblDes2_->setTextColor(AppTheme::textMedium());
    lblDes2_->setFrame({kSleepSide, mainView_->frame().maxY() + 16, textW, lblDes2_->sizeThatFits({textW, 1000}).height});
    // Two places for the button: under the date and its note before the
    // wake-up, under the greeting after it.
    const double buttonTop = isRestoreDone_ ? lblDes1_->frame().maxY() + 32 : lblDes2_->frame().maxY() + 32;
    btnNext_->setFrame({kSleepSide, buttonTop, w, kSleepButtonHeight});
    btnNext_->layer().cornerRadius = 6;
    btnNext_->setBackgroundColor(AppTheme::activeFill());
    btnNext_->setTitleColor(AppTheme::white());
    btnNext_->titleLabel()->setFont(AppTheme::fontR(14));
}

void SleepUserViewController::didTabBtnNext() {
    if (isRestoreDone_) goOn();
    else wakeUp();
}

// After the wake-up, closing does the same as the button, so the sync still starts. Before it, the
// way out is signing out, and a "no" leaves the screen open.
void SleepUserViewController::close() {
    if (isRestoreDone_) {
        goOn();
        return;
    }
    std::weak_ptr<SleepUserViewController> weak =
        std::static_pointer_cast<SleepUserViewController>(shared_from_this());
    CommonView::ShowNewAlert(shared_from_this(), AccountTexts::xml("cloud_logout_ask"),
                             AccountTexts::xml("no_text"), AccountTexts::xml("yes_text"), [weak](int answer) {
                                 if (answer != 1) return;
                                 // Signing out doesn't depend on the screen; only the dismissal
                                 // needs it to be still alive.
                                 CloudCore::sharedCloudCore().cloudLogOut();
                                 if (auto s = weak.lock()) s->dismissViewControllerAnimated(true);
                             });
}

void SleepUserViewController::wakeUp() {
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<SleepUserViewController> weak =
        std::static_pointer_cast<SleepUserViewController>(shared_from_this());
    CloudCore::sharedCloudCore().sleepRestore([weak](auto reply, auto) {
        CommonView::HideLoadingWaiting();
        // A reply counts as a success when it is an object that has the "success" key. A missing
        // reply or one of another shape shows the error text, and the button can be tapped again.
        if (!reply || !reply->is_object() || !reply->contains("success")) {
            CommonView::ShowToastView(AccountTexts::xml("cloud_sleep_user_activate_error"));
            return;
        }
        // The second state waits for userData as well. If that fails, isRestoreDone_ stays false,
        // and the next tap goes through wakeUp from the start.
        CloudCore::sharedCloudCore().userData([weak](auto, std::optional<net::Error> error) {
            auto s = weak.lock();
            if (error) {
                CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
                return;
            }
            if (!s) return;
            s->isRestoreDone_ = true;
            s->showState();
        });
    });
}

void SleepUserViewController::goOn() {
    CurrentUser::setSyncType({});
    CommonView::ShowLoadingWaiting();
    // With a current book there is nothing to ask the server, so the sync can start right away.
    // Otherwise the list is requested first, and a failure keeps the screen open so that the
    // button can try again.
    if (CurrentUser::currentBook()) {
        finishGoingOn();
        return;
    }
    std::weak_ptr<SleepUserViewController> weak =
        std::static_pointer_cast<SleepUserViewController>(shared_from_this());
    CloudCore::sharedCloudCore().listBook([weak](auto, std::optional<net::Error> error) {
        if (error) {
            CommonView::HideLoadingWaiting();
            CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
            return;
        }
        if (auto s = weak.lock()) s->finishGoingOn();
    });
}

// Both ways through goOn end here. The sync is started before the dismissal, so it doesn't depend
// on the closing animation or on this screen staying alive.
void SleepUserViewController::finishGoingOn() {
    SyncService::current().cloudStart();
    dismissViewControllerAnimated(true);
}
