// The tab root, the tab choices, the red dot and the developer menu.
#include <nlohmann/json.hpp>

#include "app/MyTabBarController.h"
#include "app/DeveloperMenu.h"
#include "screenkit/base/ReviewPrompt.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/base/BackupService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/TabRoots.h"
#include "app/quentaAppDelegate.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kquentaAppDelegateTabsTag = "tabs";
// Indexed by tab number, and the value tabChosen stores in frontView_: tab 0 is "D" and tab 3 is
// "A". This order has to match the order in which setTabBarViewInit builds the navigation
// controllers.
constexpr const char* kLetters[] = {"D", "C", "B", "A"};
constexpr const char* kImages[] = {"168", "chartBar", "coins", "iconEllipsisH"};
constexpr double kTabGlyphSize = 22;

// The bundle's tab image when it ships one, else the tab's icon glyph as a
// template image, which the bar tints for the selected and the other tabs.
std::shared_ptr<ui::Image> tabImage(int tab) {
    if (auto image = ui::Image::named(kImages[tab])) return image;
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, kTabGlyphSize));
    label->setText(NSStringAwesome::awesomeIcon(MyTabBarController::kTabGlyphs[tab]));
    label->setTextAlignment(ui::TextAlignment::Center);
    // The frame leaves room around the 22 point glyph: 28 by 24 points, which the scale of 3 below
    // turns into 84 by 72 pixels.
    label->setFrame({0, 0, kTabGlyphSize + 6, kTabGlyphSize + 2});
    // Drawn at three pixels a point, so it stays sharp on a scaled window.
    auto image = ui::renderToImage(*label, 3);
    return image ? image->asTemplate(kImages[tab]) : nullptr;
}

// A tab's root until its subsystem installs the real screen.
class EmptyTabRoot : public BaseViewController {
  public:
    explicit EmptyTabRoot(std::string title) { setTitle(std::move(title)); }
};

// Tab 0 falls to the default and gets an empty title. setTabBarViewInit therefore skips it in its
// loop and calls firstTabBarTitle() for it afterwards.
std::string tabTitle(int tab) {
    switch (tab) {
        case 1:
            return NSStringLocalized::localizedXml("assets_button_stats");
        case 2:
            return NSStringLocalized::localizedXml("assets_title");
        case 3:
            return NSStringLocalized::localizedXml("menu_more_text");
        default:
            return {};
    }
}

// The fallback is a plain EmptyTabRoot, so the dynamic_casts to RecordsTabRoot, AccountsTabRoot
// and the like elsewhere in this class give null for it, and those reloads are skipped.
std::shared_ptr<BaseViewController> makeRoot(int tab) {
    if (auto root = Navigator::current().makeTabRoot(tab)) return root;
    return std::make_shared<EmptyTabRoot>(tabTitle(tab));
}

}  // namespace

// Can be called again: the controllers are built only while tabBar_ is null, so existing
// navigation stacks survive, whereas images, titles and bar appearance are applied anew on each
// call.
void quentaAppDelegate::setTabBarViewInit() {
    if (!tabBar_) {
        tabBar_ = std::make_shared<MyTabBarController>();
        std::vector<std::shared_ptr<ui::ViewController>> tabs;
        navis_.clear();
        for (int i = 0; i < 4; ++i) {
            // The position in navis_ is the tab number used throughout the class. The tab bar
            // controller receives the same shared objects, so changing a stack through navis_
            // changes what the bar shows.
            navis_.push_back(CustomNavigationController::withRoot(makeRoot(i)));
            tabs.push_back(navis_.back());
        }
        tabBar_->setViewControllers(std::move(tabs));
    }
    tabBar_->view()->setUserInteractionEnabled(true);
    const bool pad = Config::IS_IPAD();
    for (int i = 0; i < 4; ++i) {
        auto item = navis_[i]->tabBarItem();
        item->setImage(tabImage(i));
        if (i > 0) item->setTitle(tabTitle(i));
        ui::TextAttributes attributes;
        attributes.font = ui::Font::systemFont(pad ? 12 : 11);
        item->setTitleTextAttributes(attributes);
        if (!pad) item->setTitlePositionAdjustment({0, -3});
    }
    // Has to come before the next loop, which copies each item's title into its accessibility
    // label; tab 0 was given no title above.
    firstTabBarTitle();
    for (int i = 0; i < 4; ++i) {
        auto item = navis_[i]->tabBarItem();
        item->setAccessibilityLabel(item->title());
    }
    auto bar = tabBar_->tabBar();
    bar->setShadowImage(nullptr);
    bar->setBackgroundImage(nullptr);
    tabBar_->tabBarItemsChanged();
    // A weak pointer, so the delayed block neither keeps the delegate alive nor touches it once
    // destroyed; it then simply does nothing.
    std::weak_ptr<quentaAppDelegate> weak = weak_from_this();
    fnd::RunLoop::main().after(1, [weak] {
        if (auto self = weak.lock()) self->layoutTabBarBadge();
    });
}

// Tells a tab switch from a repeated tap by comparing the tab's letter with frontView_ before
// updating it. With "C" in front, a tap on tab 2 only records "B"; a second tap then finds "B"
// already there and calls viewReload() on the root, provided nothing is pushed above it.
void quentaAppDelegate::tabChosen(int tab) {
    auto nav = navi(tab);
    if (!nav) return;
    if (auto top = nav->topViewController())
        ReviewPrompt::showReviewAdFull(*top);
    const std::string letter = kLetters[tab];
    const bool onlyRoot = nav->viewControllers().size() == 1;
    // An empty frontView_ means no tap has been recorded yet. Tab 0 counts as the one in front
    // then, so even its first tap is a repeated one.
    const bool reTap = frontView_ == letter || (tab == 0 && frontView_.empty());
    if (reTap && onlyRoot) {
        auto root = nav->viewControllers().front();
        switch (tab) {
            case 0:
                // The reload is held back while inOutRoot_ reports that it is loading. A null
                // inOutRoot_ does not block it.
                if (auto r = dynamic_cast<RecordsTabRoot*>(root.get()))
                    if (!inOutRoot_ || !inOutRoot_->isLoading) r->reload();
                break;
            case 1:
                reloadStaticNavi();
                break;
            case 2:
                if (auto r = dynamic_cast<AccountsTabRoot*>(root.get())) r->viewReload();
                break;
            case 3:
                if (auto r = dynamic_cast<MoreTabRoot*>(root.get())) r->settingReload();
                break;
        }
    }
    frontView_ = letter;
    // Runs for first and repeated taps alike; tab 3 alone leaves it out.
    if (tab != 3) cloudSyncTabSelect(true);
}

void quentaAppDelegate::inputOutputNaviButton() {
    tabChosen(0);
}
void quentaAppDelegate::staticNaviButton() {
    tabChosen(1);
}
void quentaAppDelegate::assetNaviButton() {
    tabChosen(2);
}
void quentaAppDelegate::settingNaviButton() {
    tabChosen(3);
}

// Brings the badge in line with the current notices, and may be called at any time: an existing
// badge view is reused and attached again, and one no longer wanted is detached and released.
// Without a tab bar it does nothing.
void quentaAppDelegate::layoutTabBarBadge() {
    if (!tabBar_) return;
    const bool wanted =
        Util::noticeWithType("").has_value() || UserSettings::IsShowNewPCEditBanner();
    if (wanted) {
        if (!badgeView_) {
            badgeView_ = std::make_shared<ui::View>();
            badgeView_->setBackgroundColor(AppTheme::failFill());
            badgeView_->layer().cornerRadius = 2;
            badgeView_->setUserInteractionEnabled(false);
            badgeView_->setAccessibilityIdentifier("moreBadge");
        }
        // The button is picked by its frame, not by its place in the list. With x at 0, 90, 180
        // and 270 the one at 270 gets the badge, whatever order buttons() returns.
        std::shared_ptr<ui::View> rightMost;
        for (const auto& button : tabBar_->tabBar()->buttons())
            if (!rightMost || button->frame().origin.x > rightMost->frame().origin.x)
                rightMost = button;
        if (rightMost) rightMost->addSubview(badgeView_);
    } else if (badgeView_) {
        badgeView_->removeFromSuperview();
        badgeView_.reset();
    }
    tabBar_->view()->setNeedsLayout();
}

void quentaAppDelegate::tabBarViewHidden(bool hidden) {
    if (tabBar_) tabBar_->tabBar()->setHidden(hidden);
}

// Null when the tab bar is not built yet or the selected controller is not a navigation
// controller, so callers have to check the result.
std::shared_ptr<ui::ViewController> quentaAppDelegate::appVisibleViewController() {
    if (!tabBar_) return nullptr;
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(tabBar_->selectedViewController());
    return nav ? nav->visibleViewController() : nullptr;
}

void quentaAppDelegate::appVisibleViewControllerReload() {
    if (auto screen = std::dynamic_pointer_cast<BaseViewController>(appVisibleViewController()))
        screen->reloadViewController();
}

void quentaAppDelegate::reloadViewControllerAll() {
    reloadVisibleScreens(true);
}

void quentaAppDelegate::reloadViewControllersAfterSync() {
    reloadVisibleScreens(false);
}

// Reloads the visible screen of each tab, not only of the selected one. The try block spans the
// whole pass: an exception from one screen is logged and the screens after it are not reloaded.
void quentaAppDelegate::reloadVisibleScreens(bool recordsRootToo) {
    try {
        for (int tab : {0, 1, 3}) {
            auto nav = navi(tab);
            if (!nav) continue;
            auto s = std::dynamic_pointer_cast<BaseViewController>(nav->visibleViewController());
            // Without recordsRootToo the records root is passed over only while it is itself the
            // visible screen; another screen pushed above it on tab 0 is still reloaded.
            if (!s || (!recordsRootToo && dynamic_cast<RecordsTabRoot*>(s.get()))) continue;
            s->reloadViewController();
        }
        if (auto nav = navi(2)) {
            auto visible = nav->visibleViewController();
            if (auto s = std::dynamic_pointer_cast<BaseViewController>(visible)) {
                // The accounts root is asked first whether it needs a reload. Any other screen
                // showing on tab 2 is reloaded without asking.
                if (auto accounts = dynamic_cast<AccountsTabRoot*>(s.get())) {
                    if (accounts->isNeedReload()) {
                        s->reloadViewController();
                    } else {
                        fnd::Log::debug(kquentaAppDelegateTabsTag, "accounts: no reload needed");
                    }
                } else {
                    s->reloadViewController();
                }
            }
        }
        // Happens once, and ignores recordsRootToo. The flag is cleared even if tab 0 shows some
        // other screen, but stays set if an exception above ended the pass.
        if (isFirstTabReload_) {
            if (auto nav = navi(0))
                if (auto r = dynamic_cast<RecordsTabRoot*>(nav->visibleViewController().get()))
                    r->reload();
            isFirstTabReload_ = false;
        }
    } catch (const std::exception& e) {
        fnd::Log::warning(kquentaAppDelegateTabsTag, "reload of the tabs ended: " + fnd::FileUtil::logText(e));
    }
}

// Takes the bottom of the stack rather than the visible screen, so the statistics root restarts
// even when something is pushed above it.
void quentaAppDelegate::reloadStaticNavi() {
    auto nav = navi(1);
    if (!nav || nav->viewControllers().empty()) return;
    if (auto r = dynamic_cast<StatisticsTabRoot*>(nav->viewControllers().front().get()))
        r->startView();
}

// Takes the tabs back to their roots and then applies the theme. Tab 0 keeps its root object, tabs
// 1 and 2 get new ones, and tab 3 gets a new one unless a theme screen is open there.
void quentaAppDelegate::initNavigationViewController() {
    if (navis_.size() < 4) return;
    if (inOutRoot_) inOutRoot_->dismissViewControllerAnimated(false);
    navis_[0]->popToRootViewControllerAnimated(false);
    // This root is kept, so its appearance and layout callbacks are called by hand to refresh it.
    if (auto root = navis_[0]->viewControllers().front()) {
        root->viewWillAppear(false);
        root->viewDidLayoutSubviews();
    }
    for (int tab : {2, 1}) {
        navis_[tab]->popToRootViewControllerAnimated(false);
        navis_[tab]->setViewControllers({makeRoot(tab)}, false);
    }
    auto& more = navis_[3];
    // A copy of the list, so the old screens stay alive, and moreRoot stays valid, while the
    // controller's own stack is replaced below.
    const auto stack = more->viewControllers();
    auto moreRoot = dynamic_cast<MoreTabRoot*>(stack.front().get());
    // A theme screen directly above the root stays open and is only laid out again. The stack
    // [root, theme screen] is kept, while [root] or [root, another screen] becomes one new root.
    // The size test has to come before stack[1] is read.
    if (stack.size() > 1 && moreRoot && moreRoot->isThemeScreen(stack[1].get())) {
        stack[1]->viewWillLayoutSubviews();
        for (const auto& sub : stack.front()->view()->subviews()) sub->setNeedsLayout();
    } else {
        more->setViewControllers({makeRoot(3)}, false);
    }
    // Read again from the controller, because the branch above may have put a new root in place of
    // the one in the copied list.
    auto root = more->viewControllers().front();
    root->viewWillAppear(false);
    root->viewDidAppear(false);
    root->viewWillLayoutSubviews();
    root->viewDidLayoutSubviews();
    appChangeTheme();
}

// Has an empty body unless MB_DEVELOPER_MENU is defined for the build.
void quentaAppDelegate::testCode() {
#ifdef MB_DEVELOPER_MENU
    fnd::Log::debug(kquentaAppDelegateTabsTag, "testCode testCode testCode testCode");
    if (tabBar_) DeveloperMenu::present(*tabBar_);
#endif
}
