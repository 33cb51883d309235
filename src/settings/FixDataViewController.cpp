/*
 * Shows how many transfer records have a problem and offers one button: repair while there are
 * some, close once there are none. Each appearance counts again through TransferLegs, on the
 * repository made in viewDidLoad. A repair runs after a short delay and then goes through the same
 * count, so the message and the buttons are settled in one place.
 */
#include "settings/FixDataViewController.h"
#include "storage/TransferLegs.h"

#include "foundation/NSStringEasy.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

FixDataViewController::FixDataViewController() = default;

void FixDataViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    inOutComeRepository = std::make_shared<InOutComeRepository>();
    const double W = view()->bounds().width();
    view()->setBackgroundColor(ui::Color::white());
    lblMessage_ = std::make_shared<ui::Label>();
    lblMessage_->setFrame({0, 50, W, 50});
    lblMessage_->setTextAlignment(ui::TextAlignment::Center);
    lblMessage_->setTextColor(ui::Color::black());
    view()->addSubview(lblMessage_);
    // The buttons belong to this screen's view, so their actions hold the screen weakly; a strong
    // reference would keep both alive for good.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto make = [&](const std::string& title, void (FixDataViewController::*action)()) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        // Both buttons get the same frame, so one of them must be hidden; viewWillAppear sees to
        // that.
        button->setFrame({20, lblMessage_->frame().maxY() + 20, W - 40, 50});
        button->setTitle(title);
        button->setTitleColor(ui::Color::black());
        button->setBackgroundColor(ui::Color{0, 1, 0, 1});
        button->addAction(
            [weak, action](ui::Control&) {
                if (auto s = std::static_pointer_cast<FixDataViewController>(weak.lock())) ((*s).*action)();
            },
            ui::ControlEvents::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    btnFix_ = make("Fix Data", &FixDataViewController::fixData);
    btnClose_ = make(NSStringEasy::localized("Close"), &FixDataViewController::didTabBtnClose);
    btnClose_->setHidden(true);
}

void FixDataViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    arrayData_ = TransferLegs(*inOutComeRepository).moveInOutComeProblem();
    lblMessage_->setText("problem data count " + std::to_string(arrayData_.size()));
    btnFix_->setHidden(arrayData_.empty());
    btnClose_->setHidden(!arrayData_.empty());
}

void FixDataViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    // A maintenance screen: plain white whatever the theme.
    view()->setBackgroundColor(ui::Color::white());
}

void FixDataViewController::fixData() {
    lblMessage_->setText("....");
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The wait returns to the run loop first, so the dots can be drawn before the repair starts.
    fnd::RunLoop::main().after(kFixDelay, [weak] {
        if (auto s = std::static_pointer_cast<FixDataViewController>(weak.lock())) s->_fixData();
    });
}

void FixDataViewController::_fixData() {
    TransferLegs(*inOutComeRepository).fixMoveInOutComeData();
    // Called by hand to count again; if nothing is left, the close button takes the place of the
    // repair button.
    viewWillAppear(false);
}

void FixDataViewController::didTabBtnClose() {
    dismissViewControllerAnimated(false);
}
