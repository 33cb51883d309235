/*
 * Edits the nickname in one text field and saves it in two cloud calls, first a duplicate check
 * and then the update. Each edit revalidates the text, sets errorText_ and the field's error mark,
 * and runs the layout, which also decides whether the save button is enabled. A successful save is
 * stored in CurrentUser before the page pops itself.
 */
#include "account/profile/NickNameViewController.h"

#include <nlohmann/json.hpp>

#include "account/profile/AccountTexts.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HTextField.h"
#include "foundation/CurrentUser.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr double kNickSide = 20;
constexpr double kNickTop = 30;
constexpr double kNickFieldHeight = 44;
constexpr double kNickButtonHeight = 48;
}  // namespace

NickNameViewController::NickNameViewController() { isShowAd = false; }

void NickNameViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(AccountTexts::xml("sign_email_nickname_short_title"));
    field_ = std::make_shared<HTextField>();
    field_->setTag(0);
    field_->setText(CurrentUser::nickname());
    field_->setDelegate(std::static_pointer_cast<NickNameViewController>(shared_from_this()));
    // The page owns the field and the button, so handlers holding a strong pointer to the page
    // would form a cycle and keep it alive.
    std::weak_ptr<NickNameViewController> weak =
        std::static_pointer_cast<NickNameViewController>(shared_from_this());
    field_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->textFieldDidChange();
        },
        ui::ControlEvents::EditingChanged);
    view()->addSubview(field_);
    lblSub_ = std::make_shared<ui::Label>();
    view()->addSubview(lblSub_);
    btnNext_ = std::make_shared<CommonButton>();
    btnNext_->setTitle(AccountTexts::xml("save_short_text"));
    btnNext_->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->didTabBtnUpdateNickName();
    });
    view()->addSubview(btnNext_);
}

// Requires a valid name that differs from the current one, so the button is disabled when the page
// opens with the stored nickname. Before the field exists the text counts as empty; the reference
// then keeps the temporary string alive until the end of the function.
bool NickNameViewController::canSave() const {
    const std::string& text = field_ ? field_->text() : std::string();
    return CloudCore::validationNickName(text) && text != CurrentUser::nickname();
}

// Applies state as well as frames: the error text, colours and button state are set here, so code
// that changes them has to run this again. From the top, the field spans 30 to 74, the error label
// 78 to 93 and the button 117 to 165.
void NickNameViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    hideTabbar();
    const double W = view()->bounds().width();
    view()->setBackgroundColor(AppTheme::base());
    field_->setFrame({kNickSide, kNickTop, W - 2 * kNickSide, kNickFieldHeight});
    field_->setFont(AppTheme::fontR(15));
    field_->setTextColor(AppTheme::reversal());
    ui::TextAttributes placeholder;
    placeholder.foregroundColor = AppTheme::textPlaceholder();
    field_->setAttributedPlaceholder(
        ui::AttributedString(AccountTexts::xml("sign_email_nickname_short_title"), placeholder));
    field_->isShowBottomLine = true;
    field_->setNeedsLayout();
    lblSub_->setFrame({kNickSide, field_->frame().maxY() + 4, W - 2 * kNickSide, 15});
    lblSub_->setFont(AppTheme::fontR(11));
    lblSub_->setTextColor(AppTheme::fail());
    lblSub_->setText(errorText_);
    btnNext_->setFrame({kNickSide, lblSub_->frame().maxY() + 24, W - 2 * kNickSide, kNickButtonHeight});
    btnNext_->titleLabel()->setFont(AppTheme::fontR(14));
    btnNext_->layer().cornerRadius = 8;
    const bool enabled = canSave();
    btnNext_->setEnabled(enabled);
    btnNext_->setBackgroundColor(enabled ? AppTheme::activeFill() : AppTheme::highlightWhite());
    btnNext_->setTitleColor(enabled ? AppTheme::white() : AppTheme::textLight());
}

// Starts from a clean error state on each edit, so a message about a taken name goes away as soon
// as the text changes to another valid one.
void NickNameViewController::textFieldDidChange() {
    field_->isFocusError = false;
    if (CloudCore::validationNickName(field_->text())) {
        errorText_.clear();
    } else {
        errorText_ = AccountTexts::xml("sign_email_nickname_alert");
        field_->isFocusError = true;
    }
    view()->setNeedsLayout();
    // Called directly so that the message and the button follow the typing at once.
    viewWillLayoutSubviews();
}

void NickNameViewController::textFieldDidBeginEditing(ui::TextField& textField) {
    // Tag 0 is the one given to the nickname field in viewDidLoad.
    if (textField.tag() == 0) {
        field_->isFocus = true;
        field_->setNeedsLayout();
    }
}

void NickNameViewController::textFieldDidEndEditing(ui::TextField&) {
    field_->isFocus = false;
    field_->setNeedsLayout();
}

void NickNameViewController::hideKeyBoard() { field_->resignFirstResponder(); }

void NickNameViewController::showTaken() {
    errorText_ = AccountTexts::xml("sign_email_nickname_already");
    field_->isFocusError = true;
    // The layout pass is what copies errorText_ into the label.
    viewWillLayoutSubviews();
}

// Validates again, then checks for a duplicate and, if the name is free, sends the update. The
// waiting display spans both calls: each failing path takes it down, and the way on to the second
// call leaves it up for that call's callback.
void NickNameViewController::didTabBtnUpdateNickName() {
    if (!CloudCore::validationNickName(field_->text())) return;
    // A copy goes through both calls, so the name saved is the one that was checked even if the
    // field changes in between.
    const std::string name = field_->text();
    hideKeyBoard();
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<NickNameViewController> weak =
        std::static_pointer_cast<NickNameViewController>(shared_from_this());
    CloudCore::sharedCloudCore().checkNickName(name, [weak, name](auto reply, auto error) {
        auto s = weak.lock();
        if (error || !reply) {
            CommonView::HideLoadingWaiting();
            if (error) CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
            return;
        }
        // A reply without this key counts as not duplicated and goes on to the update.
        if (reply->value("isDuplicated", false)) {
            if (s) s->showTaken();
            CommonView::HideLoadingWaiting();
            return;
        }
        // The update doesn't need the page: it is sent, and its result stored, even when the page
        // has been closed since the check.
        CloudCore::sharedCloudCore().updateNickNameWithToken(name, [weak](auto saved, auto failed) {
            CommonView::HideLoadingWaiting();
            if (failed || !saved) {
                if (failed) CommonView::ShowToastView(CloudErrorText::errorMsg(&*failed));
                return;
            }
            // The new data is stored before the page is looked up, so a closed page doesn't lose
            // it. If storing fails the page stays open with a toast; there is no request error to
            // pass along here, hence the null.
            if (!CurrentUser::setLoginInfo(*saved, false)) {
                CommonView::ShowToastView(CloudErrorText::errorMsg(nullptr));
                return;
            }
            auto s = weak.lock();
            if (!s) return;
            // Popping comes after storing, so the screen underneath can read the new nickname when
            // it appears.
            if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
        });
    });
}
