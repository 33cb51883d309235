#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBarAppearance.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The bar at the top of a navigation controller: the back button (when the
// stack holds more than one controller), the top item's left items, its
// title (or title view) and its right items. It rebuilds its content at
// every layout pass and asks for one when an item changes; views that
// others add to it stay.
//
// Layout, in a bar h points high: items are h high (custom views keep their
// size, centred vertically), 8 points from the edges and 8 apart; a title
// or image item is a system button as wide as its title or image plus 16.
// The back button shows the previous item's back item title or title, or
// the bar's own back title ("Back" until set) when that would push the
// title off centre, or the arrow alone ("\u2039") when even that would.
// The title label (semibold 17) is centred in the bar when it fits between
// the items, else centred between them.
class NavigationBar : public View {
  public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(const Rect& frame = {});

    // The items of the stack, bottom first; the last is the top item.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // Colour of the bar's background (none: the default white).
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    // The title's font and colour.
    const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TextAttributes attributes);
    // An opaque bar puts the content below itself; a translucent one lets it
    // run under. Opaque by default.
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    const std::shared_ptr<Image>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<Image> image) { shadowImage_ = std::move(image); }
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundImage_ = std::move(image); }
    // Translucency of bars made from now on (the appearance default).
    static bool defaultTranslucent();
    static void setDefaultTranslucent(bool translucent);

    // Appearances by state. The standard one's background colour, when
    // set, is the bar's background in place of the bar tint.
    const std::optional<NavigationBarAppearance>& standardAppearance() const {
        return standardAppearance_;
    }
    void setStandardAppearance(std::optional<NavigationBarAppearance> appearance);
    const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const {
        return scrollEdgeAppearance_;
    }
    void setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance) {
        scrollEdgeAppearance_ = std::move(appearance);
    }
    const std::optional<NavigationBarAppearance>& compactAppearance() const {
        return compactAppearance_;
    }
    void setCompactAppearance(std::optional<NavigationBarAppearance> appearance) {
        compactAppearance_ = std::move(appearance);
    }
    const std::optional<NavigationBarAppearance>& compactScrollEdgeAppearance() const {
        return compactScrollEdgeAppearance_;
    }
    void setCompactScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance) {
        compactScrollEdgeAppearance_ = std::move(appearance);
    }

    // The short back label, in the program's language ("Back" until set).
    const std::string& backTitle() const { return backTitle_; }
    void setBackTitle(std::string title);

    // What a tap on the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // The back button while one shows, else null.
    std::shared_ptr<Button> backButton() const { return backButton_; }
    // The views that show the top item's items, in the order of the lists.
    std::vector<std::shared_ptr<View>> leftItemViews() const { return leftViews_; }
    std::vector<std::shared_ptr<View>> rightItemViews() const { return rightViews_; }
    // The title as shown (the top item's title).
    std::string title() const;

    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

    // Something shown changed: the next pass rebuilds the content.
    void itemsChanged();

  private:
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    void clearManaged();
    std::string backText(const NavigationItem& top) const;

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::optional<Color> barTintColor_;
    TextAttributes titleAttributes_;
    bool translucent_ = false;
    std::shared_ptr<Image> shadowImage_;
    std::shared_ptr<Image> backgroundImage_;
    std::optional<NavigationBarAppearance> standardAppearance_;
    std::optional<NavigationBarAppearance> scrollEdgeAppearance_;
    std::optional<NavigationBarAppearance> compactAppearance_;
    std::optional<NavigationBarAppearance> compactScrollEdgeAppearance_;
    std::function<void()> backAction_;
    std::string backTitle_ = "Back";

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
    std::shared_ptr<View> titleView_;
    bool contentDirty_ = true;
    double lastWidth_ = -1;
    double lastHeight_ = -1;
};

// A stack of controllers with a bar on top; the top controller's view fills
// the rest (all of it when the bar is hidden or translucent). The bar stands
// below the top safe-area inset. Controllers are children of the navigation
// controller until they leave the stack (a popped controller stays a child,
// with navigationController() set, until its did-disappear).
class NavigationController : public ViewController {
  public:
    static constexpr double kTransitionDuration = 0.35;

    NavigationController();
    // A navigation controller with one controller on its stack.
    static std::shared_ptr<NavigationController> withRoot(std::shared_ptr<ViewController> root);

    // The stack, bottom first.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    // Replaces the stack (duplicates and nulls are dropped; an empty list is
    // refused). The new top appears as after a push.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // What the top controller presents, else the top controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller that is already on a stack or has a parent is refused.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Null (and no change) when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The controllers taken off, bottom first (empty when none).
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Where the top controller's view goes, in the navigation view.
    Rect contentFrame();

    void loadView() override;
    std::shared_ptr<ViewController> frontChildViewController() const override {
        return topViewController();
    }

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

  private:
    friend class NavigationView;
    void layoutContent();
    void showTop(const std::shared_ptr<ViewController>& old, bool animated,
                 std::vector<std::shared_ptr<ViewController>> removed,
                 std::vector<std::shared_ptr<ViewController>> added);
    void refreshBarItems();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
};

}  // namespace ui
