#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TabBarController;

// One tab of a tab bar: the item's image above its title, and its badge.
// The buttons are made when the items change and kept otherwise, so views
// that others add to a button stay.
class TabBarButton : public Control {
  public:
    explicit TabBarButton(std::shared_ptr<TabBarItem> item);

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }

    // Selected: selected image and tint colour; else the unselected colour.
    void refresh(const Color& selectedColor, const Color& unselectedColor);
    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

  private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> badgeLabel_;
};

// The bar of a tab bar controller: one button per item, sharing the width.
// Buttons are 49 points high (the bar adds the bottom safe-area inset
// below); the image (at its own size) stands 6 points from the top, the
// title (system 10, medium) 3 points above the bottom of the 49.
class TabBar : public View {
  public:
    static constexpr double kHeight = 49;

    TabBar();

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    // Colour of the unselected tabs (grey by default); the selected one
    // takes the tint colour.
    Color unselectedItemTintColor() const;
    void setUnselectedItemTintColor(std::optional<Color> color);
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundImage_ = std::move(image); }
    const std::shared_ptr<Image>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<Image> image) { shadowImage_ = std::move(image); }

    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }
    // A person's tap on a tab: what the controller's delegate decides.
    bool tapItemAtIndex(int index);
    void setTapHandler(std::function<void(int)> handler) { tapHandler_ = std::move(handler); }

    void layoutSubviews() override;

  private:
    void rebuildButtons();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    int selected_ = -1;
    std::optional<Color> barTintColor_;
    std::optional<Color> unselectedTint_;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<Image> shadowImage_;
    std::function<void(int)> tapHandler_;
};

// Told about a person's choice of tab (not about choices made in code).
class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& /*tabBarController*/,
                                            ViewController& /*controller*/) {
        return true;
    }
    virtual void didSelectViewController(TabBarController& /*tabBarController*/,
                                         ViewController& /*controller*/) {}
};

// Tabs of controllers: the selected one's view fills the controller's view
// and the tab bar lies over its bottom. A tap on a tab asks the delegate,
// then selects the tab (a tap on the selected tab pops a navigation
// controller there to its root) and tells the delegate.
class TabBarController : public ViewController {
  public:
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    // Keeps the selected controller when it is in the new list, else the
    // selected index when it is in range, else selects the first.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            bool animated = false);
    // -1 without tabs.
    int selectedIndex() const { return selected_; }
    // Out-of-range indexes are ignored. The delegate is not told.
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<TabBar> tabBar();
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // A person's tap on the tab (see the class comment). False when the
    // index is out of range or the delegate refused.
    bool userSelectIndex(int index);
    // The tab bar items changed: the bar shows them again.
    void tabBarItemsChanged();

    void loadView() override;
    std::shared_ptr<ViewController> frontChildViewController() const override {
        return selectedViewController();
    }

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

  private:
    friend class TabBarView;
    void layoutContent();
    void show(int index);

    std::vector<std::shared_ptr<ViewController>> tabs_;
    int selected_ = -1;
    std::shared_ptr<TabBar> tabBar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
