/*
 * Adds a thin line and a small badge to the tab bar and keeps both placed as the layout changes.
 * The line is created once on load and positioned in each layout pass, while the badge belongs to
 * the app delegate and is moved half a second later by layoutBadgeTab(), which reads the frames
 * inside the fourth button.
 */
#include "app/MyTabBarController.h"

#include "app/quentaAppDelegate.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"

void MyTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    tabLine_ = std::make_shared<ui::View>();
    tabLine_->setTag(kTabLineTag);
    // The line lies on top of the bar, so it must let touches through to the buttons.
    tabLine_->setUserInteractionEnabled(false);
    tabBar()->addSubview(tabLine_);
#ifdef MB_DEVELOPER_MENU
    // Weak, since the controller's own tab bar holds the recognizer and a strong pointer would
    // make a cycle.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    tabBar()->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<MyTabBarController>(weak.lock())) self->longPressTabBar(g.state());
    }));
#endif
}

void MyTabBarController::viewDidLayoutSubviews() {
    ui::TabBarController::viewDidLayoutSubviews();
    if (tabLine_) {
        tabLine_->setBackgroundColor(AppTheme::BorderMain());
        tabLine_->setFrame({0, 0.1, view()->bounds().size.width, 0.5});
    }
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Every layout pass queues its own call; repeats do no harm, as each only sets the frame anew.
    fnd::RunLoop::main().after(0.5, [weak] {
        if (auto self = std::static_pointer_cast<MyTabBarController>(weak.lock()))
            self->layoutBadgeTab();
    });
}

void MyTabBarController::layoutBadgeTab() {
    auto* app = quentaAppDelegate::shared();
    if (!app || !app->badgeView()) return;
    const auto& buttons = tabBar()->buttons();
    if (buttons.size() < 4) return;
    const auto& button = buttons[3];
    const bool pad = Config::IS_IPAD();
    // The badge follows the title on an iPad and the icon elsewhere. An icon at x 30, y 6 and 24
    // wide puts it at x 56, y 6.
    std::shared_ptr<ui::View> anchor =
        pad ? std::static_pointer_cast<ui::View>(button->titleLabel())
            : std::static_pointer_cast<ui::View>(button->imageView());
    if (!anchor) return;
    const ui::Rect f = anchor->frame();
    app->badgeView()->setFrame(
        {f.origin.x + f.size.width + 2, pad ? f.origin.y - 2 : f.origin.y, 4, 4});
}

void MyTabBarController::longPressTabBar(ui::GestureRecognizerState state) {
    // A long press goes through several states; reacting to the first alone gives one notification
    // per press.
    if (state == ui::GestureRecognizerState::Began)
        fnd::NotificationCenter::defaultCenter().post("TestCode");
}
