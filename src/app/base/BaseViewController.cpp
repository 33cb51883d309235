/*
 * Common behaviour for app screens: theme colours, an ad strip, keyboard tracking, edit mode, a
 * bottom filter bar, modal wrapping and the list of books. Layout reads state that notification
 * handlers and earlier calls leave behind, such as keyboardFrame, isKeyBoardShow and the shared
 * filter bar, so a handler's effect on placement shows at the next layout pass. Requests to the
 * rest of the app go through the function slots of AppServices, which may be empty and are tested
 * before being called. Delayed work that needs the screen holds it weakly and does nothing once
 * the screen is gone.
 */
#include "app/base/BaseViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "app/base/AppServices.h"
#include "controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/ui/AppTheme.h"
#include "foundation/ui/CustomNavigationController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

// One set of views serves all screens that show the filter bar, so the text, visibility and button
// left by one screen are what the next one finds. The pointers stay null until
// showBottomFilterText fills them, hence the null checks in the other methods. labels[0] is the
// upper line and labels[1] the lower.
struct FilterBar {
    std::shared_ptr<ui::View> bar;
    std::shared_ptr<ui::Button> editButton;
    // Identifies the handler now on the button, so that it can be taken off before another
    // screen's handler goes on.
    ui::ActionToken editAction;
    std::shared_ptr<ui::Label> labels[2];
};

FilterBar& filterBar() {
    static FilterBar shared;
    return shared;
}

// Compares the dynamic type, so a subclass of ScrollView does not match, where a dynamic cast
// would accept it. The match also makes the static casts in reOffsetScroll2_ valid.
bool isExactlyScrollView(const std::shared_ptr<ui::View>& view) {
    return view && typeid(*view) == typeid(ui::ScrollView);
}

}  // namespace

BaseViewController::BaseViewController() {
    isEditMode = false;  // initBase
}

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    isEditMode = false;
    // A screen that sets this to false gets no ad strip: viewDidLayoutSubviews then hides adView
    // and skips its placement.
    isShowAd = true;
    adView = std::make_shared<ui::View>();
    adView->setTag(kAdViewTag);
    adView->setBackgroundColor(AppTheme::adBgColor());
    view()->addSubview(adView);
}

void BaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto tabs = tabBarController()) {
        // shared_from_this() yields a ViewController pointer, so the delegate side is reached by a
        // cast across the class. The screen must already be held by a shared_ptr, or
        // shared_from_this() throws.
        auto self = std::dynamic_pointer_cast<ui::TabBarControllerDelegate>(shared_from_this());
        tabs->setDelegate(self);
    }
    // Opens the gate in viewWillTransitionToSize, which ignores size changes until the screen has
    // been about to appear once.
    isViewWill = true;
    // Banner placement belongs to the ads layer; the base screen shows none.
    if (adView) adView->removeFromSuperview();
}

// Drops the background and multi-select observers. viewWillAppear does not add them back, so a
// screen that wants them must register again when it returns. The two keyboard groups are left
// alone and have their own remove methods.
void BaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    baseRemoveNotification();
    baseRemoveNotificationMultiSelectView();
    if (kMonthView) kMonthView->removeFromSuperview();
    if (isEditMode) changeModeEditClose();
}

// Colours are read again on each layout, so a new theme shows without rebuilding the views. The
// line under the navigation bar has no field of its own; it is found by kLineTopTag among the
// bar's subviews, here and in the methods that place, show or hide it.
void BaseViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    view()->setBackgroundColor(AppTheme::background());
    if (auto nav = navigationController())
        for (const auto& sub : nav->navigationBar()->subviews())
            if (sub->tag() == kLineTopTag) sub->setBackgroundColor(AppTheme::BorderMain());
}

// Places the shared filter bar, the line under the navigation bar and the ad strip, in that order.
// The rotation animation also calls this directly, so it must stay repeatable: frames are worked
// out from current state, not by shifting the old ones.
void BaseViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    setFrameBottomTextView();
    if (auto nav = navigationController()) {
        auto bar = nav->navigationBar();
        // A bar that has no height yet leaves the line's frame as it is. With a bar 44 high the
        // line goes to y 43.5 and fills the bar's last half point.
        const double h = bar->frame().size.height;
        for (const auto& sub : bar->subviews())
            if (sub->tag() == kLineTopTag && h != 0)
                sub->setFrame({0, h - 0.5, view()->bounds().size.width, 0.5});
    }
    if (!adView) return;
    if (!isShowAd) {
        adView->setHidden(true);
        return;
    }
    adView->setHidden(false);
    const double bannerHeight = Config::AdBannerHeight();
    const double width = view()->bounds().size.width;
    // Top edge of the strip for three cases: above the keyboard, at the foot of a screen without a
    // visible tab bar, or above the tab bar. For the keyboard case take a keyboard top of 500, a
    // strip 50 high, and a screen and window both 800 high: 500 - 50 - 0 - 2 gives 448. A window
    // only 700 high lifts the strip by half the difference, 50 more, to 398.
    double top;
    auto tabs = tabBarController();
    // All three conditions must hold. A frame whose top is at 10 or less, such as a zero frame, a
    // keyboard that is down, or the user setting being off leads to the tab bar cases instead.
    if (keyboardFrame.origin.y > 10 && isKeyBoardShow && UserSettings::locationAdOfKeyboardType()) {
        const double screenH = ui::Screen::mainScreen().bounds().size.height;
        top = keyboardFrame.origin.y - bannerHeight - (screenH - Config::WindowHeight()) / 2 - 2;
    } else if (!tabs || tabs->tabBar()->isHidden()) {
        top = view()->bounds().size.height - bannerHeight - Config::BottomNotchHeight();
    } else {
        top = ContentHeightAboveTabBar() - bannerHeight - UserSettings::AD_BANNER_TAB_GAP(this);
    }
    adView->setFrame({0, top, width, bannerHeight});
    // adView may be detached, since viewWillAppear takes it out of its parent. Its frame is kept
    // up to date all the same, and it is raised only while it has a parent.
    if (adView->superview()) view()->bringSubviewToFront(adView);
}

// Keeps Config's window size in step with a rotation and lays the screen out with it. The two
// layout methods are called by hand inside the animation block, because the true window size is
// stored only there and placement depends on it. A screen that has not yet appeared, or an app in
// the background, returns before even the superclass call.
void BaseViewController::viewWillTransitionToSize(ui::Size size,
                                                  ui::TransitionCoordinator& coordinator) {
    if (!isViewWill ||
        ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Background)
        return;
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    auto window = ui::Window::keyWindow();
    if (window) {
        // The size after a quarter turn, until the real one is known.
        Config::SetWindowSize(window->frame().size.height, window->frame().size.width);
    }
    // Whether the loading overlay is up must be found out before it is hidden below; asked
    // afterwards, the answer could be no and the overlay would not come back after the turn.
    bool overlayUp = false;
    if (window)
        for (const auto& sub : window->subviews())
            if (sub->tag() == kLoadingOverlayTag && sub->isVisible()) overlayUp = true;
    if (auto& hide = AppServices::shared().hideLoadingWaiting) hide();
    // The weak pointer has the type ui::ViewController, as shared_from_this() does, so the
    // callback casts it back. The static cast is valid because the pointer was taken from a
    // BaseViewController; the same pattern recurs in later methods.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    coordinator.animateAlongsideTransition([weak, overlayUp] {
        auto self = std::static_pointer_cast<BaseViewController>(weak.lock());
        if (!self) return;
        if (auto w = ui::Window::keyWindow())
            Config::SetWindowSize(w->frame().size.width, w->frame().size.height);
        self->viewWillLayoutSubviews();
        self->viewDidLayoutSubviews();
        if (overlayUp)
            if (auto& show = AppServices::shared().showLoadingWaiting) show();
    });
}

// Follows a light or dark switch of the system. Nothing happens when the style is unchanged, when
// no theme name is known, or when the named theme already fits. For example, with ModeTypeStandard
// and a system that has just gone dark, neither pair matches, so the app theme changes first, then
// this screen, and then the navigation setup.
void BaseViewController::traitCollectionDidChange(ui::UserInterfaceStyle previous) {
    auto& shell = AppServices::shared();
    const auto style = ui::Screen::mainScreen().userInterfaceStyle();
    const std::string lastTheme = shell.lastAppTheme ? shell.lastAppTheme() : std::string();
    fnd::Log::debug("base", "lastAppTheme " + lastTheme);
    if (style == previous || lastTheme.empty()) return;
    const bool dark = style == ui::UserInterfaceStyle::Dark;
    if ((lastTheme == "ModeTypeDark" && dark) || (lastTheme == "ModeTypeStandard" && !dark)) return;
    if (shell.appChangeTheme) shell.appChangeTheme();
    changeTheme();
    if (shell.initNavigationViewController) shell.initNavigationViewController();
}

ui::StatusBarStyle BaseViewController::preferredStatusBarStyle() const {
    return static_cast<ui::StatusBarStyle>(AppTheme::statusBarStyle());
}

bool BaseViewController::shouldAutorotate() const {
    return Config::IS_IPAD();
}

void BaseViewController::hideTabbar() {
    if (auto& hidden = AppServices::shared().tabBarViewHidden) hidden(true);
}

void BaseViewController::showTabbar() {
    if (auto& hidden = AppServices::shared().tabBarViewHidden) hidden(false);
}

// Reuses a line that is already in the bar, so repeated calls leave just one. While the bar has no
// height the frame is not set here; viewDidLayoutSubviews sets it once there is one.
void BaseViewController::showLineTop() {
    auto nav = navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    std::shared_ptr<ui::View> line;
    for (const auto& sub : bar->subviews())
        if (sub->tag() == kLineTopTag) line = sub;
    if (!line) {
        line = std::make_shared<ui::View>();
        line->setTag(kLineTopTag);
        line->setUserInteractionEnabled(false);
    }
    line->setHidden(false);
    line->setBackgroundColor(AppTheme::BorderMain());
    const double h = bar->frame().size.height;
    if (h != 0) line->setFrame({0, h - 0.5, view()->bounds().size.width, 0.5});
    bar->addSubview(line);
}

void BaseViewController::hideLineTop() {
    auto nav = navigationController();
    if (!nav) return;
    for (const auto& sub : nav->navigationBar()->subviews())
        if (sub->tag() == kLineTopTag) {
            sub->setHidden(true);
            sub->removeFromSuperview();
            // The loop must end here, since removing a view may change the list being walked. This
            // is enough because showLineTop keeps to a single line.
            break;
        }
}

// Clears isLoading 0.08 seconds later, not at once, so code that runs straight after this call
// still sees the screen as loading.
void BaseViewController::finishLoading() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(0.08, [weak] {
        if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
            self->_finishLoading();
    });
}

void BaseViewController::_finishLoading() {
    isLoading = false;
}

// Uses the same iPad test as shouldAutorotate(), and the two must agree: a phone stays in
// portrait, an iPad may turn to any side.
ui::InterfaceOrientationMask BaseViewController::supportedInterfaceOrientations() const {
    return Config::IS_IPAD() ? ui::InterfaceOrientationMask::All
                             : ui::InterfaceOrientationMask::Portrait;
}

// Registers a handler and files its token in the given group, so that removeAll can drop one group
// without touching the others. The handlers capture a bare this, so the screen goes along as a
// weak owner, which does not prolong its life. Do not call this from a constructor, where
// shared_from_this() has no owner yet.
void BaseViewController::observeOwned(std::string name, fnd::NotificationCenter::Handler handler,
                                      std::vector<fnd::ObserverToken>& into) {
    into.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<void>(shared_from_this()), std::move(name), std::move(handler)));
}

// Emptying the list makes a second call harmless. The register methods start with this call, so
// registering twice leaves one set of handlers and one event is not handled twice.
void BaseViewController::removeAll(std::vector<fnd::ObserverToken>& tokens) {
    for (auto t : tokens) fnd::NotificationCenter::defaultCenter().removeObserver(t);
    tokens.clear();
}

void BaseViewController::baseRegistNotification() {
    removeAll(backgroundTokens_);
    observeOwned(
        ui::Application::kDidEnterBackgroundNotification,
        [this](const fnd::Notification&) { baseDidEnterBackground(); }, backgroundTokens_);
}

void BaseViewController::baseRemoveNotification() {
    removeAll(backgroundTokens_);
}

// Both observers share one token group, so they are added and dropped together and the show event
// cannot stay registered without its counterpart.
void BaseViewController::baseRegistNotificationMultiSelectView() {
    removeAll(multiSelectTokens_);
    observeOwned(
        "ShowMultiSelectView", [this](const fnd::Notification&) { showMultiSelectView(); },
        multiSelectTokens_);
    observeOwned(
        "HideMultiSelectView", [this](const fnd::Notification&) { hideMultiSelectView(); },
        multiSelectTokens_);
}

void BaseViewController::baseRemoveNotificationMultiSelectView() {
    removeAll(multiSelectTokens_);
}

void BaseViewController::showMultiSelectView() {
    // The cast gives null for a screen in a plain navigation controller or in none, and then
    // nothing happens. The style is stored before the update is requested, so that the refresh
    // finds the new value.
    if (auto nav = std::dynamic_pointer_cast<CustomNavigationController>(navigationController())) {
        nav->setCustomStatusBarStyle(1);
        nav->setNeedsStatusBarAppearanceUpdate();
    }
}

void BaseViewController::hideMultiSelectView() {
    if (auto nav = std::dynamic_pointer_cast<CustomNavigationController>(navigationController())) {
        nav->setCustomStatusBarStyle(0);
        nav->setNeedsStatusBarAppearanceUpdate();
    }
}

void BaseViewController::baseKeyboardWiilShowAddNotification() {
    removeAll(keyboardTokens_);
    observeOwned(
        ui::Keyboard::kWillShowNotification,
        [this](const fnd::Notification& n) { baseKeyboardWillShow(n); }, keyboardTokens_);
    observeOwned(
        ui::Keyboard::kWillHideNotification,
        [this](const fnd::Notification& n) { baseKeyboardWillHide(n); }, keyboardTokens_);
}

void BaseViewController::baseKeyboardWiilShowRemoveNotification() {
    removeAll(keyboardTokens_);
}

void BaseViewController::baseKeyboardWillShow(const fnd::Notification& notification) {
    // The frame is converted to this view's coordinates, the ones the layout and scroll code
    // compare against. A notification without an end frame keeps the previous keyboardFrame, while
    // the flag below still changes.
    if (const auto* end = notification.info<ui::Rect>(ui::Keyboard::kFrameEndKey))
        keyboardFrame = view()->convertRectFromView(*end, nullptr);
    isKeyBoardShow = true;
}

// Stores the frame on hiding too, so keyboardFrame alone does not tell whether the keyboard is up;
// isKeyBoardShow does.
void BaseViewController::baseKeyboardWillHide(const fnd::Notification& notification) {
    if (const auto* end = notification.info<ui::Rect>(ui::Keyboard::kFrameEndKey))
        keyboardFrame = view()->convertRectFromView(*end, nullptr);
    isKeyBoardShow = false;
}

void BaseViewController::baseKeyboardDidChangeFrameAddNotification() {
    removeAll(keyboardFrameTokens_);
    observeOwned(
        ui::Keyboard::kDidChangeFrameNotification,
        [this](const fnd::Notification& n) { baseKeyboardDidChangeFrame(n); },
        keyboardFrameTokens_);
}

void BaseViewController::baseKeyboardDidChangeFrameRemoveNotification() {
    removeAll(keyboardFrameTokens_);
}

// Follows the frame only. isKeyBoardShow is left to the show and hide observers, so a screen that
// registers just this one does not get the flag updated.
void BaseViewController::baseKeyboardDidChangeFrame(const fnd::Notification& notification) {
    if (const auto* end = notification.info<ui::Rect>(ui::Keyboard::kFrameEndKey))
        keyboardFrame = view()->convertRectFromView(*end, nullptr);
    fnd::Log::info("base", "keyboardFrame: " + std::to_string(keyboardFrame.origin.x) + "," +
                               std::to_string(keyboardFrame.origin.y) + "," +
                               std::to_string(keyboardFrame.size.width) + "," +
                               std::to_string(keyboardFrame.size.height));
}

// With isDelay the work runs 0.15 seconds later and reads keyboardFrame and the view positions as
// they are then, not as they were at the call. The lambda copies the three view pointers and so
// keeps those views alive until it has run, while the screen itself is held weakly.
void BaseViewController::reOffsetScroll(const std::shared_ptr<ui::View>& field,
                                        const std::shared_ptr<ui::View>& bottomView,
                                        const std::shared_ptr<ui::View>& openView,
                                        double topPadding, double bottomPadding, bool isDelay) {
    if (!isDelay) {
        reOffsetScroll2_(field, bottomView, openView, topPadding, bottomPadding);
        return;
    }
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(0.15, [=] {
        if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
            self->reOffsetScroll2_(field, bottomView, openView, topPadding, bottomPadding);
    });
}

// Scrolls until bottomView clears the top of the keyboard, or of openView when one is given.
// Adding the present contentOffset turns the on-screen position into the one at offset 0, so the
// result is an absolute offset. With top 400, a view ending at 430, an offset of 20 and
// bottomPadding 10, bottom is 460 and the new offset 60; the view then ends at 390, 10 above the
// keyboard.
void BaseViewController::reOffsetScroll2_(const std::shared_ptr<ui::View>& field,
                                          const std::shared_ptr<ui::View>& bottomView,
                                          const std::shared_ptr<ui::View>& openView,
                                          double topPadding, double bottomPadding) {
    if (!field || !bottomView) return;
    std::shared_ptr<ui::ScrollView> scroll;
    // Only the field's parent and grandparent are considered. A field nested deeper, or one inside
    // a subclass of ScrollView, is not scrolled.
    auto parent = field->superview();
    if (isExactlyScrollView(parent)) {
        scroll = std::static_pointer_cast<ui::ScrollView>(parent);
    } else if (parent && isExactlyScrollView(parent->superview())) {
        scroll = std::static_pointer_cast<ui::ScrollView>(parent->superview());
    }
    if (!scroll) return;
    const double top = openView ? openView->frame().origin.y : keyboardFrame.origin.y;
    // A top of 0 is taken to mean that no keyboard or open view position is known.
    if (top == 0) return;
    const ui::Rect b = bottomView->convertRectToView(bottomView->bounds(), view().get());
    const double bottom = b.origin.y + b.size.height + scroll->contentOffset().y + bottomPadding;
    if (top >= bottom) return;
    // The second term keeps the field itself in sight: with a field at y 70 and topPadding 20 the
    // offset stops at 50, even if bottomView would need 60. A negative result becomes 0 on the
    // next line.
    double offset = std::min(bottom - top, field->frame().origin.y - topPadding);
    offset = std::max(offset, 0.0);
    scroll->setContentOffset({0, offset}, false);
}

// Creates the views on the first call and reuses them later, so calling again moves the same
// placeholder instead of stacking a second one.
void BaseViewController::baseShowNoDataImage(double x, double y, const std::string& msg) {
    if (!viewNoData) viewNoData = std::make_shared<ui::View>();
    if (!noDataImage) {
        noDataImage = std::make_shared<ui::ImageView>(ui::Image::named("noData"));
        noDataImage->sizeToFit();
    }
    if (!noDataLabel) {
        noDataLabel = std::make_shared<ui::Label>();
        noDataLabel->setText(NSStringLocalized::localizedXml("popup_message22"));
        noDataLabel->setTextAlignment(ui::TextAlignment::Center);
        noDataLabel->setFont(AppTheme::fontR(14));
        noDataLabel->setTextColor(AppTheme::textLight());
    }
    const ui::Size img = noDataImage->frame().size;
    // The container is 300 wide, so an image 100 wide goes to x 100, centred like the text below
    // it. An image 80 high puts the label at y 95 and makes the container 112 high.
    noDataImage->setFrame({150 - img.width / 2, 0, img.width, img.height});
    noDataLabel->setFrame({0, img.height + 15, 300, 17});
    // An empty msg keeps the text the label already has: the default on the first call, the last
    // message passed on later ones.
    if (!msg.empty()) noDataLabel->setText(msg);
    viewNoData->addSubview(noDataImage);
    viewNoData->addSubview(noDataLabel);
    const double labelBottom = img.height + 15 + 17;
    viewNoData->setFrame({(view()->bounds().size.width - img.width) / 2 + x, y, 300, labelBottom});
    view()->addSubview(viewNoData);
}

std::shared_ptr<ui::View> BaseViewController::bottomFilterBar() {
    return filterBar().bar;
}
std::shared_ptr<ui::Button> BaseViewController::bottomFilterEditButton() {
    return filterBar().editButton;
}
std::shared_ptr<ui::Label> BaseViewController::bottomFilterLabel(int index) {
    // Any other index gives null, and so does a valid one before showBottomFilterText has created
    // the labels; callers must test the result.
    return index == 0 || index == 1 ? filterBar().labels[index] : nullptr;
}

// Takes over the shared bar for this screen: creates what is missing, attaches the bar to the tab
// bar controller's view and fills in both texts. A screen without a tab bar controller still
// updates the bar but does not attach it.
void BaseViewController::showBottomFilterText(const std::string& text1, const std::string& text2,
                                              bool isEditButtonHide) {
    FilterBar& f = filterBar();
    const double windowHeight = Config::WindowHeight();
    const double width = view()->bounds().size.width;
    if (!f.bar) f.bar = std::make_shared<ui::View>();
    f.bar->setBackgroundColor(AppTheme::highlightReversal());
    f.bar->setFrame({0, windowHeight - Config::TabBarHeight(), width, Config::TabBarHeight()});
    f.bar->setHidden(false);
    if (auto tabs = tabBarController()) tabs->view()->addSubview(f.bar);
    // Empties the bar because the last screen may have shown it with a button and this one may not
    // want it. The loop walks a copy of the list, since each removal may change the original.
    for (const auto& sub : std::vector(f.bar->subviews())) sub->removeFromSuperview();

    if (!isEditButtonHide) {
        if (!f.editButton) {
            f.editButton = std::make_shared<ui::Button>();
            f.editButton->titleLabel()->setFont(AppTheme::fontR(14));
            f.editButton->layer().cornerRadius = 2;
            f.editButton->setClipsToBounds(true);
            f.editButton->setTitle(NSStringLocalized::localizedXml("assets_button_modify"));
        }
        // The screen that shows the bar last owns its button.
        f.editButton->removeAction(f.editAction);
        // The button is static and outlives the screen, so a strong pointer in its handler would
        // keep the last screen alive.
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        f.editAction = f.editButton->addAction(
            [weak](ui::Control&) {
                if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
                    self->showFilterViewControl();
            },
            ui::ControlEvents::TouchUpInside);
        f.editButton->setFrame({f.bar->frame().size.width - 110, 10, 100, 30});
        f.bar->addSubview(f.editButton);
    }
    const double buttonWidth = f.editButton ? f.editButton->frame().size.width : 0;
    for (int i = 0; i < 2; ++i) {
        if (!f.labels[i]) {
            f.labels[i] = std::make_shared<ui::Label>();
            f.labels[i]->setFont(AppTheme::fontR(12));
            // A starting frame for a new label. Each layout pass goes through layoutFilterLabels,
            // which sets position and width again.
            f.labels[i]->setFrame({10, i == 0 ? 8.0 : 24.0, width - buttonWidth - 20, 20});
        }
        f.labels[i]->setText(i == 0 ? text1 : text2);
        f.bar->addSubview(f.labels[i]);
        f.labels[i]->setFont(AppTheme::fontR(15));
    }
    // With a single text, its label moves to y 15 and keeps the 15 point font from the loop. With
    // both texts, or neither, the labels stand at 8 and 24 in 12 point type.
    const bool has1 = !text1.empty(), has2 = !text2.empty();
    auto move = [](const std::shared_ptr<ui::Label>& l, double y) {
        ui::Rect r = l->frame();
        r.origin.y = y;
        l->setFrame(r);
    };
    if (has2 && !has1) {
        move(f.labels[1], 15);
    } else if (has1 && !has2) {
        move(f.labels[0], 15);
    } else {
        move(f.labels[0], 8);
        move(f.labels[1], 24);
        f.labels[0]->setFont(AppTheme::fontR(12));
        f.labels[1]->setFont(AppTheme::fontR(12));
    }
}

void BaseViewController::layoutFilterLabels(double y1, double y2, double fontSize, bool twoLines) {
    FilterBar& f = filterBar();
    const double width = view()->bounds().size.width;
    // The button takes room from the labels only when it exists, is not hidden and is attached. On
    // a view 375 wide, a button 70 wide leaves 375 - 48 - 70 = 257 for the labels; without it they
    // get 327.
    const bool buttonShown = f.editButton && !f.editButton->isHidden() && f.editButton->superview();
    const double labelWidth = width - 48 - (buttonShown ? f.editButton->frame().size.width : 0);
    for (int i = 0; i < 2; ++i) {
        if (!f.labels[i]) continue;
        f.labels[i]->setTextColor(AppTheme::base());
        f.labels[i]->setFont(AppTheme::fontR(fontSize));
        f.labels[i]->setFrame({23, i == 0 ? y1 : y2, labelWidth, 20});
    }
    (void)twoLines;
}

// Lays out the shared bar for the current width and theme. It runs in every layout pass of a
// screen, so it returns early as long as no screen has created the bar.
void BaseViewController::setFrameBottomTextView() {
    FilterBar& f = filterBar();
    if (!f.bar) return;
    const double width = view()->bounds().size.width;
    f.bar->setBackgroundColor(AppTheme::highlightReversal());
    f.bar->setFrame({0, Config::WindowHeight() - Config::TabBarHeight(), width, 51});
    // The button gets its frame before the labels get theirs, because layoutFilterLabels subtracts
    // the button's width.
    if (f.editButton) {
        f.editButton->setBackgroundColor(AppTheme::white());
        f.editButton->setTitleColor(AppTheme::active1());
        f.editButton->setFrame({width - 85, 8, 70, 32});
    }
    const bool has1 = f.labels[0] && !f.labels[0]->text().empty();
    const bool has2 = f.labels[1] && !f.labels[1]->text().empty();
    // True when exactly one label has text. That label goes to y 15 and the empty one keeps its
    // two-line place, so a first text alone gives 15 and 24, a second alone 8 and 15.
    if (has1 != has2) {
        layoutFilterLabels(has1 ? 15 : 8, has2 ? 15 : 24, 14, false);
    } else {
        layoutFilterLabels(8, 24, 12, true);
    }
}

// Showing or hiding the button changes the width left for the labels, so the bar is laid out again
// straight away.
void BaseViewController::btnFilterEditHidde(bool hidden) {
    if (auto& b = filterBar().editButton) b->setHidden(hidden);
    setFrameBottomTextView();
}

void BaseViewController::viewFilterTextHidden(bool hidden) {
    if (auto& bar = filterBar().bar) bar->setHidden(hidden);
}

std::shared_ptr<CustomNavigationController> BaseViewController::getModalNavi(
    std::shared_ptr<ui::ViewController> screen) {
    auto nav = CustomNavigationController::withRoot(std::move(screen));
    nav->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    return nav;
}

std::shared_ptr<CustomNavigationController> BaseViewController::getModalNaviPopOver(
    std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
    ui::Rect sourceRect) {
    // getModalNavi sets the full screen style first and getModalPopOver then replaces it, on an
    // iPad only. The order matters: reversed, an iPad would get a full screen too.
    auto nav = getModalNavi(std::move(screen));
    nav->navigationBar()->setBarTintColor(AppTheme::header());
    nav->navigationBar()->setTintColor(AppTheme::headerIcon());
    getModalPopOver(nav, sourceView, sourceRect);
    return nav;
}

// Changes the given screen in place and returns the same pointer. On a phone it comes back
// untouched and the anchor arguments go unused.
std::shared_ptr<ui::ViewController> BaseViewController::getModalPopOver(
    std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
    ui::Rect sourceRect) {
    if (!Config::IS_IPAD()) return screen;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    screen->setPreferredContentSize({414, 500});
    auto& pop = screen->popoverPresentation();
    pop.permittedArrowDirections = ui::PopoverArrowDirection::Up;
    pop.backgroundColor = AppTheme::background();
    pop.sourceView = sourceView;
    pop.sourceRect = sourceRect;
    return screen;
}

std::shared_ptr<CustomNavigationController> BaseViewController::customNavigationIpadStyle(
    std::shared_ptr<ui::ViewController> screen) {
    auto nav = CustomNavigationController::withRoot(std::move(screen));
    nav->setIsIpadPopStyle(true);
    nav->navigationBar()->setTranslucent(false);
    nav->navigationBar()->setTintColor(ui::Color::white());
    nav->navigationBar()->setBarTintColor(AppTheme::base());
    nav->setNavigationBarHidden(false);
    return nav;
}

// Brings the navigation bar in line with isEditMode. It does not toggle the flag, so a caller sets
// isEditMode first and then calls this.
void BaseViewController::changeModeEdit() {
    auto nav = navigationController();
    if (isEditMode) {
        if (nav) AppTheme::NavigationEditMode(nav, 1);
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        ViewGlobal().setNaviLeftClose(
            [weak](ui::Control&) {
                if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
                    self->changeModeEditClose();
            },
            shared_from_this());
        // Only a pushed screen takes the edit title; the root screen of the stack keeps its own.
        if (nav && nav->viewControllers().size() > 1)
            navigationItem()->setTitle(NSStringLocalized::localizedXml("assets_button_modify"));
    } else {
        if (nav) AppTheme::NavigationEditMode(nav, 0);
        navigationItem()->setLeftBarButtonItem(nullptr);
        navigationItem()->setTitleView(nullptr);
    }
}

// Clears the flag first, so that viewWillAppear already sees normal mode. Code in viewWillAppear
// must therefore bear being run for a screen that is already visible or, by way of
// viewWillDisappear, on its way out.
void BaseViewController::changeModeEditClose() {
    isEditMode = false;
    viewWillAppear(false);
}

// Runs before the switch and does not refuse it. didSelectViewController runs after it, which is
// why the new index is read there and not here.
bool BaseViewController::shouldSelectViewController(ui::TabBarController&,
                                                    ui::ViewController& controller) {
    if (auto& chosen = AppServices::shared().tabChosen) chosen(controller);
    return true;
}

void BaseViewController::didSelectViewController(ui::TabBarController& tabBarController,
                                                 ui::ViewController&) {
    const int index = tabBarController.selectedIndex();
    if (auto& front = AppServices::shared().setFrontTab) front(index);
}

void BaseViewController::userNotVerifiedEmail() {
    // The overlay comes down first, so it is gone even when no verification screen can be made.
    if (auto& hide = AppServices::shared().hideLoadingWaiting) hide();
    auto& make = AppServices::shared().makeVerifiedEmailViewController;
    if (!make) return;
    if (auto screen = make()) presentViewController(getModalNavi(screen), true);
}

void BaseViewController::bookSettingViewController() {
    auto& make = AppServices::shared().makeBookSettingViewController;
    auto nav = navigationController();
    if (!make || !nav) return;
    if (auto screen = make()) nav->pushViewController(screen, true);
}

namespace {

// The sync engine rebuilds the store from the chosen book; a full sync
// follows a successful change.
void changeToBook(int bookId) {
    auto& services = AppServices::shared();
    if (!services.changeBook) return;
    if (services.showLoadingWaiting) services.showLoadingWaiting();
    // The callback captures nothing and fetches the services anew, so it works even if the screen
    // that asked for the change has gone. A failed change only takes the overlay down.
    services.changeBook(bookId, [](bool ok) {
        auto& services = AppServices::shared();
        if (!ok) {
            if (services.hideLoadingWaiting) services.hideLoadingWaiting();
            return;
        }
        if (services.showLoadingWaiting) services.showLoadingWaiting();
        // The short wait gives the main run loop a turn after the overlay is requested, before the
        // sync starts.
        fnd::RunLoop::main().after(0.1, [] {
            if (auto& sync = AppServices::shared().syncAll) sync();
        });
    });
}

}  // namespace

// Offers the user's books followed by two fixed rows. With 3 books, rows 0 to 2 switch book, row 3
// opens the book settings and row 4 posts the notification. Choosing the current book does
// nothing. A book list that is not an array leaves just the two fixed rows.
void BaseViewController::myBookList() {
    if (!CurrentUser::isLogin()) return;
    auto& present = AppServices::shared().presentListSheet;
    if (!present) return;
    const nlohmann::json books = CurrentUser::listBook();
    std::vector<std::string> rows;
    std::vector<int> ids;
    int selected = -1;
    const auto current = CurrentUser::currentBook();
    if (books.is_array())
        for (const auto& b : books) {
            if (!b.is_object()) continue;
            rows.push_back(b.value("name", ""));
            // A missing or non-integer id is still stored, as -1, because ids and rows must stay
            // the same length: the chosen row number indexes ids.
            const int id = b.contains("bookId") && b["bookId"].is_number_integer()
                               ? b["bookId"].get<int>()
                               : -1;
            ids.push_back(id);
            if (current && id == current->bookId) selected = static_cast<int>(rows.size()) - 1;
        }
    const int bookCount = static_cast<int>(rows.size());
    rows.push_back(NSStringLocalized::localizedXml("cloud_multi_book_config"));
    rows.push_back(NSStringLocalized::localizedXml("cloud_my_page"));
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    present(*this, ListSheetType::Compact, rows, selected,
            [weak, bookCount, selected, ids](int index) {
        auto self = std::static_pointer_cast<BaseViewController>(weak.lock());
        if (!self) return;
        if (index == bookCount) {
            self->bookSettingViewController();
        } else if (index == bookCount + 1) {
            fnd::NotificationCenter::defaultCenter().post("WelComeViewController");
        } else if (index != selected && index >= 0 && index < bookCount) {
            changeToBook(ids[static_cast<size_t>(index)]);
        }
    });
}

void BaseViewController::showSyncAdViewController(const fnd::Notification& notification) {
    auto& make = AppServices::shared().makeSyncAdViewController;
    auto& visible = AppServices::shared().appVisibleViewController;
    if (!make || !visible) return;
    bool onlyAd = false;
    // The pointer form of any_cast gives null unless the object holds exactly a bool, so another
    // payload or none leaves onlyAd false and does not throw.
    if (const bool* flag = std::any_cast<bool>(&notification.object)) onlyAd = *flag;
    auto screen = make(onlyAd);
    auto presenter = visible();
    if (!screen || !presenter) return;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presenter->presentViewController(screen, false);
    // Recorded only once the presenter confirms that the screen is up; a presentation that did not
    // take place leaves the setting as it was.
    if (presenter->presentedViewController() == screen) CurrentUser::setIsShowedSyncAd(true);
}

// Acts on the subviews of adView; the visibility of adView itself follows isShowAd during layout.
// Showing takes effect at once, hiding after half a second, with each subview held weakly in case
// it is gone by then.
void BaseViewController::admobViewHide(bool hidden) {
    if (!adView) return;
    for (const auto& sub : adView->subviews()) {
        if (!hidden) {
            sub->setHidden(false);
            continue;
        }
        std::weak_ptr<ui::View> weak = sub;
        fnd::RunLoop::main().after(0.5, [weak] {
            if (auto v = weak.lock()) v->setHidden(true);
        });
    }
}

void BaseViewController::loadNativeAdView() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // nativeViewController is tested when the delay ends, not at the call, so it may be set or
    // cleared in the meantime.
    fnd::RunLoop::main().after(0.3, [weak] {
        auto self = std::static_pointer_cast<BaseViewController>(weak.lock());
        if (!self || !self->nativeViewController) return;
        auto& style = AppServices::shared().nativeAdStyle;
        // Without a nativeAdStyle function the ad counts as not tall and gets a height of 63; a
        // style of 4 gets 154.
        const bool tall = style && style(*self->nativeViewController) == 4;
        auto adContent = self->nativeViewController->view();
        adContent->setFrame({0, 0, self->view()->frame().size.width, tall ? 154.0 : 63.0});
        self->showNativeAdd(adContent);
    });
}
