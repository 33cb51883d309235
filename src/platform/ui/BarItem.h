#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

enum class BarButtonItemStyle { Plain, Done };

// A button of a navigation bar: a title or an image with an action, or a
// custom view that handles its own touches. Items are shared objects; a bar
// shows the items of its navigation item and redraws when they change.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    using Action = std::function<void(BarButtonItem& sender)>;

    BarButtonItem() = default;
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    static std::shared_ptr<BarButtonItem> withTitle(
        std::string title, Action action, BarButtonItemStyle style = BarButtonItemStyle::Plain);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, Action action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    void setAction(Action action) { action_ = std::move(action); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

    // A tap on the item as a bar shows it: runs the action of an enabled
    // item without a custom view (a custom view is tapped itself). Answers
    // whether the action ran.
    bool tap();

    // Called when a shown property changes (the bar that shows the item).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void changed() {
        if (changed_) changed_();
    }

    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<View> customView_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    Action action_;
    bool enabled_ = true;
    std::optional<Color> tintColor_;
    int tag_ = 0;
    std::string accessibilityLabel_;
    std::function<void()> changed_;
};

// What a navigation bar shows while a controller is on top: its title (or
// title view) and its bar items. The back button shows the previous item's
// backBarButtonItem title, else its title, else "Back".
class NavigationItem {
  public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    // The first left (or right) item, or null. Setting one replaces the list.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    // Left items from the left edge inwards; right items from the right edge
    // inwards (the first is the rightmost).
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items,
                               bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const {
        return right_;
    }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items,
                                bool animated = false);

    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);
    // Left items normally take the back button's place; with this they
    // stand beside it.
    bool leftItemsSupplementBackButton() const { return supplementBack_; }
    void setLeftItemsSupplementBackButton(bool supplement);

    // Called when anything shown changes (the bar that shows the item).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void changed() {
        if (changed_) changed_();
    }

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    bool supplementBack_ = false;
    std::function<void()> changed_;
};

// What a tab bar shows for a controller.
class TabBarItem {
  public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<Image> image, int tag = 0)
        : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    // The image while selected; the plain image when none.
    const std::shared_ptr<Image>& selectedImage() const {
        return selectedImage_ ? selectedImage_ : image_;
    }
    void setSelectedImage(std::shared_ptr<Image> image);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // A badge text; empty shows none.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge);
    // Moves the title from its place (horizontal, vertical) in points.
    Size titlePositionAdjustment() const { return titleOffset_; }
    void setTitlePositionAdjustment(Size offset);
    // The title's font and colour in the normal state (fields left unset
    // keep the bar's defaults).
    const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TextAttributes attributes);
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label);

    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void changed() {
        if (changed_) changed_();
    }

    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    int tag_ = 0;
    std::optional<std::string> badge_;
    Size titleOffset_;
    TextAttributes titleAttributes_;
    std::string accessibilityLabel_;
    std::function<void()> changed_;
};

}  // namespace ui
