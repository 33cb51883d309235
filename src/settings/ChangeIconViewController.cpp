/*
 * Hosts the icon chooser on a transparent full-screen controller and reports when it has closed.
 * Each appearance builds a new chooser, makes this controller its delegate and shows it; layout
 * keeps it at the size of the screen. Its closing comes back through the delegate call, which
 * posts the start-check notification and then dismisses the controller.
 */
#include "settings/ChangeIconViewController.h"

#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<ChangeIconViewController> ChangeIconViewController::init(int type) {
    auto c = std::make_shared<ChangeIconViewController>();
    c->type_ = type;
    c->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    return c;
}

void ChangeIconViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    view()->setBackgroundColor(ui::Color::clear());
    // A controller can appear more than once, so the previous chooser is taken off first and the
    // two don't stack up.
    if (view_) view_->removeFromSuperview();
    // Any type other than 1 becomes 0.
    view_ = std::make_shared<ChangeIconView>(type_ == 1 ? 1 : 0);
    view_->delegate = std::static_pointer_cast<ChangeIconViewController>(shared_from_this());
    view_->show(*this);
}

void ChangeIconViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (view_) view_->setFrame(view()->bounds());
}

void ChangeIconViewController::viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) {
    if (Util::isAppStateBackground()) return;
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<ChangeIconViewController> weak = std::static_pointer_cast<ChangeIconViewController>(shared_from_this());
    coordinator.animateAlongsideTransition({}, [weak] {
        auto s = weak.lock();
        if (s && s->view_) s->view_->show(*s);
    });
}

void ChangeIconViewController::didCloseChangeIconView(ChangeIconView&) {
    fnd::NotificationCenter::defaultCenter().postNotification({kCheckStart, {}, {}});
    disMiss();
}

void ChangeIconViewController::disMiss() {
    dismissViewControllerAnimated(false);
}
