/*
 * Gives screens their common behaviour: the ad slot, rotation and theme changes, observers, the
 * no-data view and the book list. viewDidLoad makes the ad slot, viewWillAppear fills it or takes
 * it out, and viewDidLayoutSubviews places it from the state the keyboard handlers store, so a new
 * keyboard frame moves the banner only at the next layout pass. Timers and animation blocks that
 * need the screen hold it weakly and do nothing once it is gone. Observers last until they are
 * removed, and viewWillDisappear drops only some of them. All of it runs on the main loop and
 * reaches the app through service interfaces.
 */
#include "screenkit/base/BaseViewController.h"

#include "screenkit/base/ReviewPrompt.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "screenkit/base/CloudService.h"
#include "screenkit/base/AdsService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/BottomFilterBar.h"
#include "screenkit/base/EditModeBar.h"
#include "screenkit/base/ModalWrappers.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

BaseViewController::BaseViewController() {
    isEditMode = false;  // initBase
}

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    isEditMode = false;
    // Loading turns the ad on, so a subclass that wants no banner must clear isShowAd after
    // calling this method, not before.
    isShowAd = true;
    adView = std::make_shared<ui::View>();
    adView->setTag(kAdViewTag);
    adView->setBackgroundColor(AppTheme::adBgColor());
    view()->addSubview(adView);
}

void BaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Each screen takes over the delegate role as it appears, so the tab bar reports to the screen
    // that appeared last. The cast must be dynamic because the delegate interface is a second
    // base, unrelated to the ViewController pointer that shared_from_this gives.
    if (auto tabs = tabBarController()) {
        auto self = std::dynamic_pointer_cast<ui::TabBarControllerDelegate>(shared_from_this());
        tabs->setDelegate(self);
    }
    // Size changes are ignored until this is set, see viewWillTransitionToSize.
    isViewWill = true;
    if (adView && isShowAd && Config::isAppFree() && Config::isInitAd()) {
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        // Waits one turn of the main loop, so the subclass's own viewWillAppear has finished
        // before the banner is fetched. The slot is added to the view again because an earlier
        // appearance without ads may have taken it out, and the layout is called by hand to give
        // it a frame.
        fnd::RunLoop::main().async([weak] {
            auto self = std::static_pointer_cast<BaseViewController>(weak.lock());
            if (!self || !self->adView) return;
            if (auto banner = AdsService::current().adBannerView(*self)) self->adView->addSubview(banner);
            self->view()->addSubview(self->adView);
            self->viewDidLayoutSubviews();
        });
    } else if (adView) {
        // Only leaves the view tree; the adView object is kept so that a later appearance can put
        // it back.
        adView->removeFromSuperview();
    }
}

// The background and multi-select observers end here, so a screen must register them again each
// time it appears. The keyboard observers are not touched: a screen that added them removes them
// itself.
void BaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    baseRemoveNotification();
    baseRemoveNotificationMultiSelectView();
    if (kMonthView) kMonthView->removeFromSuperview();
    if (isEditMode) changeModeEditClose();
}

void BaseViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    view()->setBackgroundColor(AppTheme::background());
    // The hair line belongs to the navigation bar, not to a field of this class, so it is found by
    // its tag. Colouring it at each layout pass lets a changed theme reach it without being shown
    // anew.
    if (auto nav = navigationController())
        for (const auto& sub : nav->navigationBar()->subviews())
            if (sub->tag() == kLineTopTag) sub->setBackgroundColor(AppTheme::BorderMain());
}

void BaseViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    setFrameBottomTextView();
    if (auto nav = navigationController()) {
        auto bar = nav->navigationBar();
        const double h = bar->frame().size.height;
        // Sits on the bar's lower edge: a bar 44 high puts the line at 43.5. A height of 0 means
        // the bar has no layout yet and would put the line at -0.5, so the old frame stays.
        for (const auto& sub : bar->subviews())
            if (sub->tag() == kLineTopTag && h != 0)
                sub->setFrame({0, h - 0.5, view()->bounds().size.width, 0.5});
    }
    if (!adView) return;
    // Hidden here rather than removed, so setting isShowAd again brings the slot back at the next
    // layout pass.
    if (!isShowAd) {
        adView->setHidden(true);
        return;
    }
    adView->setHidden(false);
    const double bannerHeight = Config::AdBannerHeight();
    const double width = view()->bounds().size.width;
    double top;
    auto tabs = tabBarController();
    // With the keyboard up and the setting on, the banner rides on the keyboard. The test against
    // 10 leaves out a frame that was never filled in. With the keyboard top at 500, a banner of
    // 50, a screen of 800 and a window height of 760, top is 500 - 50 - 20 - 2 = 428; half of the
    // difference between screen and window is taken off.
    if (keyboardFrame.origin.y > 10 && isKeyBoardShow && UserSettings::locationAdOfKeyboardType()) {
        const double screenH = ui::Screen::mainScreen().bounds().size.height;
        top = keyboardFrame.origin.y - bannerHeight - (screenH - Config::WindowHeight()) / 2 - 2;
    } else if (!tabs || tabs->tabBar()->isHidden()) {
        // Without a visible tab bar the banner rests on the bottom inset: a view 800 high, a
        // banner of 50 and an inset of 34 give 716.
        top = view()->bounds().size.height - bannerHeight - Config::BottomNotchHeight();
    } else {
        top = ContentHeightAboveTabBar() - bannerHeight - UserSettings::AD_BANNER_TAB_GAP(this);
    }
    adView->setFrame({0, top, width, bannerHeight});
    // Views a subclass added after the slot would otherwise cover the banner.
    if (adView->superview()) view()->bringSubviewToFront(adView);
}

void BaseViewController::viewWillTransitionToSize(ui::Size size,
                                                  ui::TransitionCoordinator& coordinator) {
    // Before the first appearance, or in the background, the change is dropped whole: the base
    // class is not called and the stored window size stays as it was.
    if (!isViewWill ||
        ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Background)
        return;
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    auto window = ui::Window::keyWindow();
    if (window) {
        // The size after a quarter turn, until the real one is known.
        Config::SetWindowSize(window->frame().size.height, window->frame().size.width);
    }
    // Must be read before HideLoadingWaiting below takes the overlay away. It lets the animation
    // block show the overlay again at the new size, and only if it was up when the turn began.
    bool overlayUp = false;
    if (window)
        for (const auto& sub : window->subviews())
            if (sub->tag() == kLoadingOverlayTag && sub->isVisible()) overlayUp = true;
    CommonView::HideLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    coordinator.animateAlongsideTransition([weak, overlayUp] {
        auto self = std::static_pointer_cast<BaseViewController>(weak.lock());
        if (!self) return;
        // Replaces the swapped guess with the window's real size before the layout calls read it.
        // This also corrects changes that are no quarter turn, where swapping the sides gave wrong
        // numbers.
        if (auto w = ui::Window::keyWindow())
            Config::SetWindowSize(w->frame().size.width, w->frame().size.height);
        // Called directly, and both are virtual, so a subclass's layout runs again with the new
        // size as well.
        self->viewWillLayoutSubviews();
        self->viewDidLayoutSubviews();
        auto& ads = AdsService::current();
        ads.setAdBannerViewReload();
        // Only a screen that is in a window asks for the banner again; one lower in the stack gets
        // its banner when it next appears.
        if (self->view()->window() && self->isShowAd && Config::isAppFree() && Config::isInitAd()) {
            ads.adBannerViewReload(*self);
            if (self->adView)
                for (const auto& banner : self->adView->subviews()) banner->layoutSubviews();
        }
        if (overlayUp) CommonView::ShowLoadingWaiting();
    });
}

// Follows the device's light or dark switch only when it contradicts the theme last used. With
// "ModeTypeStandard" stored, a switch to dark goes on and a switch to light stops. An empty name
// stops it in both cases, and any other name lets each real change through. The shell changes its
// theme first, so the changeTheme hook already runs under the new one.
void BaseViewController::traitCollectionDidChange(ui::UserInterfaceStyle previous) {
    auto& shell = ShellServices::current();
    const auto style = ui::Screen::mainScreen().userInterfaceStyle();
    const std::string lastTheme = shell.lastAppTheme();
    fnd::Log::debug("base", "lastAppTheme " + lastTheme);
    if (style == previous || lastTheme.empty()) return;
    const bool dark = style == ui::UserInterfaceStyle::Dark;
    if ((lastTheme == "ModeTypeDark" && dark) || (lastTheme == "ModeTypeStandard" && !dark)) return;
    shell.appChangeTheme();
    changeTheme();
    shell.initNavigationViewController();
}

ui::StatusBarStyle BaseViewController::preferredStatusBarStyle() const {
    // The theme's number is cast unchecked, so its values must follow the numbering of
    // ui::StatusBarStyle.
    return static_cast<ui::StatusBarStyle>(AppTheme::statusBarStyle());
}

// Must agree with supportedInterfaceOrientations, which allows more than portrait on the iPad
// alone.
bool BaseViewController::shouldAutorotate() const {
    return Config::IS_IPAD();
}

void BaseViewController::hideTabbar() {
    ShellServices::current().tabBarViewHidden(true);
}

void BaseViewController::showTabbar() {
    ShellServices::current().tabBarViewHidden(false);
}

// May be called repeatedly: a line already in the bar is found by its tag and used again, so there
// is never a second one. If the bar has no height yet, the frame is left to viewDidLayoutSubviews.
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
        // Keeps the line from taking touches meant for the bar.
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
            // Stops at the first match, because removing a view can change the list being walked.
            // One is enough, since showLineTop adds no second line.
            break;
        }
}

// isLoading stays true for another 0.08 s after the call, so code that tests the flag still counts
// the screen as loading for that moment.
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

ui::InterfaceOrientationMask BaseViewController::supportedInterfaceOrientations() const {
    return Config::IS_IPAD() ? ui::InterfaceOrientationMask::All
                             : ui::InterfaceOrientationMask::Portrait;
}

// Clears the set first, so registering at every appearance never leads to two calls for one event.
// The handler captures a bare this and must therefore not outlive the screen; the other
// registering methods work the same way.
void BaseViewController::baseRegistNotification() {
    backgroundObservers_.removeAll();
    backgroundObservers_.observe(
        shared_from_this(), ui::Application::kDidEnterBackgroundNotification,
        [this](const fnd::Notification&) { baseDidEnterBackground(); });
}

void BaseViewController::baseRemoveNotification() {
    backgroundObservers_.removeAll();
}

// Both events share one set, so they are always removed together.
void BaseViewController::baseRegistNotificationMultiSelectView() {
    multiSelectObservers_.removeAll();
    multiSelectObservers_.observe(shared_from_this(), "ShowMultiSelectView",
                                  [this](const fnd::Notification&) { showMultiSelectView(); });
    multiSelectObservers_.observe(shared_from_this(), "HideMultiSelectView",
                                  [this](const fnd::Notification&) { hideMultiSelectView(); });
}

void BaseViewController::baseRemoveNotificationMultiSelectView() {
    multiSelectObservers_.removeAll();
}

// Changes the status bar only inside a CustomNavigationController; with another controller, or
// none, the cast gives null and nothing happens. hideMultiSelectView sets the style back to 0.
void BaseViewController::showMultiSelectView() {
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

// Showing and hiding share one set, while frame changes have their own, so a screen can stop
// either without losing the other.
void BaseViewController::baseKeyboardWiilShowAddNotification() {
    keyboard_.showHide.removeAll();
    keyboard_.showHide.observe(shared_from_this(), ui::Keyboard::kWillShowNotification,
                               [this](const fnd::Notification& n) { baseKeyboardWillShow(n); });
    keyboard_.showHide.observe(shared_from_this(), ui::Keyboard::kWillHideNotification,
                               [this](const fnd::Notification& n) { baseKeyboardWillHide(n); });
}

void BaseViewController::baseKeyboardWiilShowRemoveNotification() {
    keyboard_.showHide.removeAll();
}

// If the notification yields no end frame, the last known one stays, but the flag is still set. An
// override must call this method, or banner placement and reOffsetScroll work from an old frame.
void BaseViewController::baseKeyboardWillShow(const fnd::Notification& notification) {
    if (auto end = KeyboardTracker::endFrameIn(*view(), notification)) keyboardFrame = *end;
    isKeyBoardShow = true;
}

void BaseViewController::baseKeyboardWillHide(const fnd::Notification& notification) {
    if (auto end = KeyboardTracker::endFrameIn(*view(), notification)) keyboardFrame = *end;
    isKeyBoardShow = false;
}

void BaseViewController::baseKeyboardDidChangeFrameAddNotification() {
    keyboard_.frameChanges.removeAll();
    keyboard_.frameChanges.observe(
        shared_from_this(), ui::Keyboard::kDidChangeFrameNotification,
        [this](const fnd::Notification& n) { baseKeyboardDidChangeFrame(n); });
}

void BaseViewController::baseKeyboardDidChangeFrameRemoveNotification() {
    keyboard_.frameChanges.removeAll();
}

// Updates the frame alone; isKeyBoardShow is left to the show and hide handlers.
void BaseViewController::baseKeyboardDidChangeFrame(const fnd::Notification& notification) {
    if (auto end = KeyboardTracker::endFrameIn(*view(), notification)) keyboardFrame = *end;
    fnd::Log::info("base", "keyboardFrame: " + std::to_string(keyboardFrame.origin.x) + "," +
                               std::to_string(keyboardFrame.origin.y) + "," +
                               std::to_string(keyboardFrame.size.width) + "," +
                               std::to_string(keyboardFrame.size.height));
}

void BaseViewController::reOffsetScroll(const std::shared_ptr<ui::View>& field,
                                        const std::shared_ptr<ui::View>& bottomView,
                                        const std::shared_ptr<ui::View>& openView,
                                        double topPadding, double bottomPadding, bool isDelay) {
    if (!isDelay) {
        reOffsetScroll2_(field, bottomView, openView, topPadding, bottomPadding);
        return;
    }
    // The keyboard's position is read when the timer fires, not now, so a frame that arrives
    // within the 0.15 s still counts. The three views are captured as shared pointers and live
    // until then, while the screen is held weakly.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(0.15, [=] {
        if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
            self->reOffsetScroll2_(field, bottomView, openView, topPadding, bottomPadding);
    });
}

void BaseViewController::reOffsetScroll2_(const std::shared_ptr<ui::View>& field,
                                          const std::shared_ptr<ui::View>& bottomView,
                                          const std::shared_ptr<ui::View>& openView,
                                          double topPadding, double bottomPadding) {
    // A view that opened, such as a picker, sets the limit with its top edge; without one the
    // keyboard's top edge does.
    const double openTop = openView ? openView->frame().origin.y : keyboardFrame.origin.y;
    KeyboardTracker::keepAbove(field, bottomView, *view(), openTop, topPadding, bottomPadding);
}

// The views are made on the first call and used again later, so calling it once more moves the
// placeholder instead of adding another. An empty msg keeps the text the label already has, which
// may come from an earlier call.
void BaseViewController::baseShowNoDataImage(double x, double y, const std::string& msg) {
    if (!viewNoData) viewNoData = std::make_shared<ui::View>();
    // The list screens' own picture and text, as every empty list shows them.
    if (!noDataImage) noDataImage = ViewGlobal::noDataImage();
    if (!noDataLabel) noDataLabel = ViewGlobal::noDataLabel();
    const ui::Size img = noDataImage->frame().size;
    // Centres the picture in a box 300 wide: a picture 100 wide starts at 50 less than 150, so at
    // 100.
    noDataImage->setFrame({150 - img.width / 2, 0, img.width, img.height});
    if (!msg.empty()) noDataLabel->setText(msg);
    // A hint longer than the line goes on over more lines, never cut.
    constexpr double kLineHeight = 17, kUnbounded = 1000;
    noDataLabel->setNumberOfLines(0);
    // Measured only after the text is set and the line limit lifted, as both change the result. A
    // measured 33.4 becomes 34, and anything below 17 becomes 17, so a short text still gets a
    // full line.
    const double labelHeight =
        std::max(kLineHeight, std::ceil(noDataLabel->sizeThatFits({300, kUnbounded}).height));
    noDataLabel->setFrame({0, img.height + 15, 300, labelHeight});
    viewNoData->addSubview(noDataImage);
    viewNoData->addSubview(noDataLabel);
    const double labelBottom = img.height + 15 + labelHeight;
    viewNoData->setFrame({(view()->bounds().size.width - img.width) / 2 + x, y, 300, labelBottom});
    view()->addSubview(viewNoData);
}

std::shared_ptr<ui::View> BaseViewController::bottomFilterBar() {
    return BottomFilterBar::shared().bar();
}
std::shared_ptr<ui::Button> BaseViewController::bottomFilterEditButton() {
    return BottomFilterBar::shared().editButton();
}
std::shared_ptr<ui::Label> BaseViewController::bottomFilterLabel(int index) {
    return BottomFilterBar::shared().label(index);
}

// The bar is shared between screens and can outlast this one, so its edit handler holds the screen
// weakly. A screen outside a tab bar controller passes null as the host view.
void BaseViewController::showBottomFilterText(const std::string& text1, const std::string& text2,
                                              bool isEditButtonHide) {
    auto tabs = tabBarController();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    BottomFilterBar::shared().show(text1, text2, isEditButtonHide, view()->bounds().size.width,
                                   tabs ? tabs->view() : nullptr, [weak] {
        if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
            self->showFilterViewControl();
    });
}

void BaseViewController::setFrameBottomTextView() {
    BottomFilterBar::shared().layout(view()->bounds().size.width);
}

void BaseViewController::btnFilterEditHidde(bool hidden) {
    BottomFilterBar::shared().setEditButtonHidden(hidden, view()->bounds().size.width);
}

void BaseViewController::viewFilterTextHidden(bool hidden) {
    BottomFilterBar::shared().setHidden(hidden);
}

std::shared_ptr<CustomNavigationController> BaseViewController::getModalNavi(
    std::shared_ptr<ui::ViewController> screen) {
    return ModalWrappers::fullScreenNavigation(std::move(screen));
}

std::shared_ptr<CustomNavigationController> BaseViewController::getModalNaviPopOver(
    std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
    ui::Rect sourceRect) {
    return ModalWrappers::popOverNavigation(std::move(screen), sourceView, sourceRect);
}

std::shared_ptr<ui::ViewController> BaseViewController::getModalPopOver(
    std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
    ui::Rect sourceRect) {
    return ModalWrappers::popOver(std::move(screen), sourceView, sourceRect);
}

std::shared_ptr<CustomNavigationController> BaseViewController::customNavigationIpadStyle(
    std::shared_ptr<ui::ViewController> screen) {
    return ModalWrappers::padStyleNavigation(std::move(screen));
}

// Applies the current value of isEditMode and does not flip it: the caller sets the flag first,
// then calls this.
void BaseViewController::changeModeEdit() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    EditModeBar::apply(shared_from_this(), isEditMode, [weak] {
        if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
            self->changeModeEditClose();
    });
}

// The flag is cleared first, so the viewWillAppear that follows, overrides included, already sees
// normal mode. viewWillDisappear also comes through here when the screen is left in edit mode.
void BaseViewController::changeModeEditClose() {
    isEditMode = false;
    viewWillAppear(false);
}

// Never blocks a tab: the shell is told of the choice before the switch, and
// didSelectViewController reports the new index after it.
bool BaseViewController::shouldSelectViewController(ui::TabBarController&,
                                                    ui::ViewController& controller) {
    ShellServices::current().tabChosen(controller);
    return true;
}

void BaseViewController::didSelectViewController(ui::TabBarController& tabBarController,
                                                 ui::ViewController&) {
    const int index = tabBarController.selectedIndex();
    ShellServices::current().setFrontTab(index);
}

void BaseViewController::userNotVerifiedEmail() {
    // The loading overlay lies in the window, above the screens, and would cover the email screen.
    CommonView::HideLoadingWaiting();
    if (auto screen = Navigator::current().makeVerifiedEmailViewController()) presentViewController(getModalNavi(screen), true);
}

void BaseViewController::bookSettingViewController() {
    auto nav = navigationController();
    if (!nav) return;
    if (auto screen = Navigator::current().makeBookSettingViewController()) nav->pushViewController(screen, true);
}

namespace {

// The sync engine rebuilds the store from the chosen book; a full sync
// follows a successful change.
void changeToBook(int bookId) {
    // The overlay goes up only once the change is allowed. A failed change takes it down again; a
    // successful one leaves it up for the sync that follows.
    CloudService& cloud = CloudService::current();
    if (!cloud.canChangeBook()) return;
    CommonView::ShowLoadingWaiting();
    cloud.changeBook(bookId, [](bool ok) {
        if (!ok) {
            CommonView::HideLoadingWaiting();
            return;
        }
        CommonView::ShowLoadingWaiting();
        // The short wait gives the main loop time to draw the overlay before the sync starts. The
        // service is looked up again when the timer fires, so no reference is kept across the
        // wait.
        fnd::RunLoop::main().after(0.1, [] {
            CloudService::current().syncAll();
        });
    });
}

}  // namespace

// Without a login no list opens. The sheet shows the books first and then two fixed rows, and the
// callback tells them apart by position alone.
void BaseViewController::myBookList() {
    if (!CurrentUser::isLogin()) return;
    const nlohmann::json books = CurrentUser::listBook();
    std::vector<std::string> rows;
    std::vector<int> ids;
    int selected = -1;
    const auto current = CurrentUser::currentBook();
    // rows and ids grow in step, and an entry that is no object is skipped in both, so a row's
    // index is also the index of its id.
    if (books.is_array())
        for (const auto& b : books) {
            if (!b.is_object()) continue;
            rows.push_back(b.value("name", ""));
            // contains has to be tested first: reading a missing key with [] from a const json
            // object is undefined.
            const int id = b.contains("bookId") && b["bookId"].is_number_integer()
                               ? b["bookId"].get<int>()
                               : -1;
            ids.push_back(id);
            // The row was just added, so its index is the size less one: a match on the second
            // book gives 1. Without a match selected stays -1 and no book is marked.
            if (current && id == current->bookId) selected = static_cast<int>(rows.size()) - 1;
        }
    // Taken before the fixed rows are added, so it is also the index of the first of them. With
    // three books, 0 to 2 are books, 3 opens the book settings and 4 posts the notification; with
    // no books the fixed rows are 0 and 1.
    const int bookCount = static_cast<int>(rows.size());
    rows.push_back(NSStringLocalized::localizedXml("cloud_multi_book_config"));
    rows.push_back(NSStringLocalized::localizedXml("cloud_my_page"));
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    HActionSheet::presentList(*this, HActionSheet::kTypeCompact, rows, selected,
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
    bool onlyAd = false;
    // The pointer form of any_cast gives null instead of throwing, so a notification that carries
    // no bool counts as false.
    if (const bool* flag = std::any_cast<bool>(&notification.object)) onlyAd = *flag;
    auto screen = Navigator::current().makeSyncAdViewController(onlyAd);
    // Presents from the screen the shell reports as visible, which need not be this one.
    auto presenter = ShellServices::current().appVisibleViewController();
    if (!screen || !presenter) return;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presenter->presentViewController(screen, false);
    // Recorded only if the presenter really holds the screen now, so a presentation that did not
    // happen is not counted as shown.
    if (presenter->presentedViewController() == screen) CurrentUser::setIsShowedSyncAd(true);
}

// Works on the views inside the slot, because viewDidLayoutSubviews sets the slot's own hidden
// state from isShowAd and would undo a change made there. Showing takes effect at once, hiding
// after 0.5 s.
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
    fnd::RunLoop::main().after(0.3, [weak] {
        auto self = std::static_pointer_cast<BaseViewController>(weak.lock());
        // Checked when the timer fires, since the controller may be set or cleared during the 0.3
        // s.
        if (!self || !self->nativeViewController) return;
        // Style 4 gets a height of 154, every other style 63. The frame is set before
        // showNativeAdd, so the hook receives a view that already has its size.
        const bool tall = AdsService::current().nativeAdStyle(*self->nativeViewController) == 4;
        auto adContent = self->nativeViewController->view();
        adContent->setFrame({0, 0, self->view()->frame().size.width, tall ? 154.0 : 63.0});
        self->showNativeAdd(adContent);
    });
}

void BaseViewController::loadNativeAdViewTab4() {
    AdsService::current().loadNativeAdViewTab4(*this);
}

// Only this one hands over the screen; the three below need none.
void BaseViewController::showReviewAdFull() { ReviewPrompt::showReviewAdFull(*this); }
void BaseViewController::showReview() { ReviewPrompt::showReview(); }
void BaseViewController::writeReviewInApp(int days) { ReviewPrompt::writeReviewInApp(days); }
void BaseViewController::writeReview() { ReviewPrompt::writeReview(); }
