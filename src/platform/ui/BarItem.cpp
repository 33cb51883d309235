/*
 * Holds the contents of navigation and tab bars as plain data and tells whoever shows them when
 * something changes. Each setter here stores the new value first and then calls the change
 * handler, if one is set, so the handler reads the new state. Values are not compared, so setting
 * the same one again notifies again. A tap takes the other direction, from the bar through the
 * item to its action.
 */
#include "platform/ui/BarItem.h"

#include "platform/ui/Control.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Action action,
                                                        BarButtonItemStyle style) {
    // The fields are filled directly, not through the setters, because a new item has no change
    // handler to call yet.
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->action_ = std::move(action);
    item->style_ = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A custom view handles its own touches, so the enabled state has to be passed on to it. The
    // cast gives null for a missing view or one that is not a Control, and then only the flag
    // changes.
    if (auto control = std::dynamic_pointer_cast<Control>(customView_))
        control->setEnabled(enabled);
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    changed();
}

bool BarButtonItem::tap() {
    // An item with a custom view answers false even if it has an action.
    if (!enabled_ || customView_ || !action_) return false;
    auto self = weak_from_this().lock();  // the action may drop the item
    // Runs a copy, so the action may call setAction on its sender without destroying the function
    // that is still running.
    Action action = action_;
    action(*this);
    return true;
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    std::vector<std::shared_ptr<BarButtonItem>> items;
    // A null item leaves the list empty, so passing null removes all left items.
    if (item) items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    std::vector<std::shared_ptr<BarButtonItem>> items;
    // As on the left, null clears the whole side.
    if (item) items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items,
                                           bool /*animated*/) {
    // Nulls are dropped so that every stored entry is a real item; leftBarButtonItem then answers
    // null only for an empty list. An input of null, A, null, B is kept as A, B.
    std::erase(items, nullptr);
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items,
                                            bool /*animated*/) {
    // Keeps the right list free of nulls too, with the order of the remaining items unchanged.
    std::erase(items, nullptr);
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    // Null is stored as it is and means that no back item is set.
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool /*animated*/) {
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
    supplementBack_ = supplement;
    changed();
}

void TabBarItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
    // With null here, selectedImage() answers the plain image again.
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> badge) {
    badge_ = std::move(badge);
    changed();
}

void TabBarItem::setTitlePositionAdjustment(Size offset) {
    // Replaces the earlier offset and does not add to it: setting 2 and then 3 moves the title by
    // 3, not 5.
    titleOffset_ = offset;
    changed();
}

void TabBarItem::setTitleTextAttributes(TextAttributes attributes) {
    // Replaces the whole set instead of merging, so a field left unset here loses its earlier
    // value.
    titleAttributes_ = std::move(attributes);
    changed();
}

void TabBarItem::setAccessibilityLabel(std::string label) {
    accessibilityLabel_ = std::move(label);
    // Notifies the handler, unlike the label setter of BarButtonItem, which only stores the text.
    changed();
}

}  // namespace ui
