/*
 * Shows a set of child controllers one at a time and keeps a row of tab buttons in step with them.
 * A tap travels from button to bar to controller, which asks its delegate before it changes the
 * selection; a selection made in code skips the delegate. Item changes only mark the bar for
 * layout, and the layout pass copies the items' contents into the buttons. The bar and the
 * controller must be owned by a shared_ptr before they are given items or a view, because their
 * callbacks hold weak references to them.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace ui {

// The image and labels start empty; refresh() fills them from the item during the bar's layout.
// The badge is added last so that it lies above the image and title.
TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item) : item_(std::move(item)) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_ = std::make_shared<Label>();
    badgeLabel_->setFont(Font::systemFont(13));
    badgeLabel_->setTextColor(Color::white());
    badgeLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_->setBackgroundColor(Color::rgba(1, 59 / 255.0, 48 / 255.0));
    badgeLabel_->layer().masksToBounds = true;
    addSubview(imageView_);
    addSubview(titleLabel_);
    addSubview(badgeLabel_);
}

void TabBarButton::refresh(const Color& selectedColor, const Color& unselectedColor) {
    const TextAttributes& attrs = item_->titleTextAttributes();
    imageView_->setImage(isSelected() ? item_->selectedImage() : item_->image());
    imageView_->setTintColor(isSelected() ? selectedColor : unselectedColor);
    titleLabel_->setText(item_->title());
    titleLabel_->setFont(attrs.font.value_or(Font::systemFont(10, FontWeight::Medium)));
    // The item's own text colour applies to the unselected state only; a selected title takes the
    // selected colour whatever the attributes say.
    titleLabel_->setTextColor(isSelected() ? selectedColor
                                           : attrs.foregroundColor.value_or(unselectedColor));
    const auto& badge = item_->badgeValue();
    badgeLabel_->setText(badge.value_or(""));
    badgeLabel_->setHidden(!badge || badge->empty());
    setAccessibilityLabel(item_->accessibilityLabel());
    setTag(item_->tag());
    setNeedsLayout();
}

void TabBarButton::layoutSubviews() {
    const double w = bounds().width();
    const Size offset = item_->titlePositionAdjustment();
    const Size image = imageView_->sizeThatFits({});
    imageView_->setFrame({(w - image.width) / 2, 6, image.width, image.height});
    const Size title = titleLabel_->sizeThatFits({});
    // A title wider than the button is cut to the button's width. With a title 12 high and no
    // offset, its top is at 49 - 3 - 12 = 34.
    const double titleWidth = std::min(title.width, w);
    titleLabel_->setFrame({(w - titleWidth) / 2 + offset.width,
                           TabBar::kHeight - 3 - title.height + offset.height, titleWidth,
                           title.height});
    if (!badgeLabel_->isHidden()) {
        const Size b = badgeLabel_->sizeThatFits({});
        // The badge is at least as wide as it is high, and a radius of 9 is half its height, so a
        // short text gives a circle. A text 20 wide gives a badge of 30.
        const double bw = std::max(18.0, b.width + 10);
        badgeLabel_->setFrame({w / 2 + 6, 2, bw, 18});
        badgeLabel_->layer().cornerRadius = 9;
    }
}

void TabBarButton::describe(std::vector<std::string>& fields) const {
    if (!item_->title().empty()) fields.push_back("title=" + quoteForDump(item_->title()));
    if (auto img = imageView_->image()) {
        fields.push_back("image=" + (img->name().empty() ? "?" : img->name()));
    }
    if (auto badge = item_->badgeValue(); badge && !badge->empty()) {
        fields.push_back("badge=" + quoteForDump(*badge));
    }
    Control::describe(fields);
}

// The three built-in views are left out because describe() already reports their content.
bool TabBarButton::dumpsSubview(const View& subview) const {
    return &subview != imageView_.get() && &subview != titleLabel_.get() &&
           &subview != badgeLabel_.get();
}

TabBar::TabBar() {
    setBackgroundColor(Color::white(0.97));
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    items_ = std::move(items);
    rebuildButtons();
}

void TabBar::rebuildButtons() {
    // Buttons are kept only when the same item objects stand in the same order. Identity is
    // compared, not content, so a changed title reaches the existing button through refresh().
    bool same = buttons_.size() == items_.size();
    for (size_t i = 0; same && i < items_.size(); ++i) same = buttons_[i]->item() == items_[i];
    // A weak reference avoids a cycle: the bar owns its items, and an item's handler would
    // otherwise own the bar.
    std::weak_ptr<View> weak = weak_from_this();
    for (const auto& item : items_) {
        item->setChangeHandler([weak] {
            if (auto bar = weak.lock()) bar->setNeedsLayout();
        });
    }
    if (!same) {
        for (const auto& b : buttons_) b->removeFromSuperview();
        buttons_.clear();
        for (size_t i = 0; i < items_.size(); ++i) {
            auto button = std::make_shared<TabBarButton>(items_[i]);
            // The index can be captured by value because a different item list or order rebuilds
            // the buttons.
            const int index = static_cast<int>(i);
            button->addAction(
                [weak, index](Control&) {
                    if (auto bar = std::static_pointer_cast<TabBar>(weak.lock())) {
                        bar->tapItemAtIndex(index);
                    }
                },
                ControlEvents::TouchUpInside);
            buttons_.push_back(button);
            addSubview(button);
        }
    }
    setNeedsLayout();
}

void TabBar::setSelectedIndex(int index) {
    selected_ = index;
    setNeedsLayout();
}

void TabBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    setBackgroundColor(color.value_or(Color::white(0.97)));
}

Color TabBar::unselectedItemTintColor() const {
    return unselectedTint_.value_or(Color::white(0.57));
}

void TabBar::setUnselectedItemTintColor(std::optional<Color> color) {
    unselectedTint_ = color;
    setNeedsLayout();
}

bool TabBar::tapItemAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()) || !tapHandler_) return false;
    // The handler is copied so that the running one survives even if the call replaces the stored
    // one. The result says that a handler ran, not that the tab was selected.
    auto handler = tapHandler_;
    handler(index);
    return true;
}

void TabBar::layoutSubviews() {
    const double w = bounds().width();
    const size_t n = buttons_.size();
    for (size_t i = 0; i < n; ++i) {
        // Both edges are rounded rather than the width, so neighbours meet without gaps. With 375
        // points and 4 tabs the edges are 0, 94, 188, 281 and 375.
        const double x0 = std::round(w * static_cast<double>(i) / static_cast<double>(n));
        const double x1 = std::round(w * static_cast<double>(i + 1) / static_cast<double>(n));
        buttons_[i]->setFrame({x0, 0, x1 - x0, kHeight});
        // This comes before refresh(), which reads isSelected() to pick the image and colours.
        buttons_[i]->setSelected(static_cast<int>(i) == selected_);
        buttons_[i]->refresh(tintColor(), unselectedItemTintColor());
    }
}

// The tab bar controller's own view: it places the bar and the selected view.
class TabBarView : public View {
  public:
    explicit TabBarView(const Rect& frame) : View(frame) {}
    std::weak_ptr<TabBarController> owner;
    void layoutSubviews() override {
        if (auto tabs = owner.lock()) tabs->layoutContent();
    }
};

TabBarController::TabBarController() = default;

// Made on first use and not in the constructor, because shared_from_this() works only once a
// shared_ptr owns the controller. tabBar_ is set before tabBarItemsChanged(), which returns at
// once without a bar.
std::shared_ptr<TabBar> TabBarController::tabBar() {
    if (!tabBar_) {
        tabBar_ = std::make_shared<TabBar>();
        std::weak_ptr<TabBarController> weak =
            std::static_pointer_cast<TabBarController>(shared_from_this());
        tabBar_->setTapHandler([weak](int index) {
            if (auto tabs = weak.lock()) tabs->userSelectIndex(index);
        });
        tabBarItemsChanged();
    }
    return tabBar_;
}

void TabBarController::tabBarItemsChanged() {
    if (!tabBar_) return;
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& vc : tabs_) items.push_back(vc->tabBarItem());
    tabBar_->setItems(std::move(items));
    tabBar_->setSelectedIndex(selected_);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ >= 0 && selected_ < static_cast<int>(tabs_.size()) ? tabs_[selected_]
                                                                        : nullptr;
}

// The old selection starts to disappear, dropped children leave, new ones join, and then the new
// selection appears. Null, duplicate and self entries are skipped, as are controllers that have
// another parent or are being presented.
void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                          bool /*animated*/) {
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& vc : controllers) {
        if (!vc || vc.get() == this || std::find(list.begin(), list.end(), vc) != list.end()) {
            continue;
        }
        auto parent = vc->parentViewController();
        if ((parent && parent.get() != this) || vc->presentingViewController()) continue;
        list.push_back(vc);
    }
    auto old = selectedViewController();
    // With index 2 selected and its controller gone, a new list of three keeps index 2, while a
    // list of two falls back to 0. An empty list gives -1.
    int next = -1;
    if (auto it = std::find(list.begin(), list.end(), old); old && it != list.end()) {
        next = static_cast<int>(it - list.begin());
    } else if (!list.empty()) {
        next = selected_ >= 0 && selected_ < static_cast<int>(list.size()) ? selected_ : 0;
    }
    const auto newSelected = next >= 0 ? list[next] : nullptr;
    const bool visible = appearanceState() == AppearanceState::Appeared;
    if (old && old != newSelected) {
        if (visible) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
    }
    for (const auto& vc : tabs_) {
        if (std::find(list.begin(), list.end(), vc) == list.end()) {
            vc->willMoveToParentViewController(nullptr);
            // A visible selection that is being dropped stays a child until its disappearance has
            // ended further down, so it still has its parent during the transition.
            if (vc != old || !visible) vc->removeFromParentViewController();
        }
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (const auto& vc : list) {
        if (vc->parentViewController().get() != this) {
            addChildViewController(vc);
            added.push_back(vc);
        }
    }
    // Both values change before the bar is refreshed, as tabBarItemsChanged() reads them.
    tabs_ = std::move(list);
    selected_ = next;
    tabBarItemsChanged();
    if (old && old != newSelected && visible) {
        old->endAppearanceTransition();
        if (std::find(tabs_.begin(), tabs_.end(), old) == tabs_.end()) {
            old->removeFromParentViewController();
        }
    }
    // If the selected controller is the same object, its view stays in place, even when its index
    // has changed.
    if (old != newSelected) {
        show(selected_);
        if (visible && newSelected) newSelected->endAppearanceTransition();
    }
    for (const auto& vc : added) vc->didMoveToParentViewController(this);
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
    auto old = selectedViewController();
    const bool visible = appearanceState() == AppearanceState::Appeared;
    if (old && visible) old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    selected_ = index;
    if (tabBar_) tabBar_->setSelectedIndex(index);
    show(index);
    // show() has already begun the new controller's appearance; the old one finishes disappearing
    // before the new one finishes appearing.
    if (old && visible) old->endAppearanceTransition();
    if (visible) {
        if (auto vc = selectedViewController()) vc->endAppearanceTransition();
    }
}

// Does nothing until the view is loaded; loadView() then inserts the selected view itself.
void TabBarController::show(int index) {
    auto v = viewIfLoaded();
    if (!v || index < 0) return;
    auto vc = tabs_[index];
    auto child = vc->view();
    child->setFrame(v->bounds());
    v->insertSubviewBelowSubview(child, tabBar());
    if (appearanceState() == AppearanceState::Appeared) vc->beginAppearanceTransition(true, false);
    child->layoutIfNeeded();
}

void TabBarController::setSelectedViewController(
    const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end()) setSelectedIndex(static_cast<int>(it - tabs_.begin()));
}

bool TabBarController::userSelectIndex(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return false;
    // The controller, the tab's controller and the delegate are held for the whole call, since a
    // callback may release or replace them.
    auto self = shared_from_this();
    auto vc = tabs_[index];
    auto d = delegate_.lock();
    if (d && !d->shouldSelectViewController(*this, *vc)) return false;
    if (index == selected_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            nav->popToRootViewControllerAnimated(true);
        }
    } else {
        setSelectedIndex(index);
    }
    if (d) d->didSelectViewController(*this, *vc);
    return true;
}

void TabBarController::loadView() {
    auto v = std::make_shared<TabBarView>(Screen::mainScreen().bounds());
    v->owner = std::static_pointer_cast<TabBarController>(shared_from_this());
    setView(v);
    // The bar goes in first because the selected view is inserted relative to it.
    v->addSubview(tabBar());
    if (auto vc = selectedViewController()) v->insertSubviewBelowSubview(vc->view(), tabBar_);
}

void TabBarController::layoutContent() {
    auto v = viewIfLoaded();
    if (!v) return;
    const Rect b = v->bounds();
    // With a bottom inset of 34 the bar is 83 high. The selected view still gets the full bounds,
    // so its lower part runs under the bar.
    const double h = TabBar::kHeight + Screen::mainScreen().safeAreaInsets().bottom;
    tabBar_->setFrame({0, b.height() - h, b.width(), h});
    if (auto vc = selectedViewController(); vc && vc->isViewLoaded()) vc->view()->setFrame(b);
}

// Names the selected tab alone, as the other tabs' views are not on screen.
std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
    if (auto vc = selectedViewController()) return {vc};
    return {};
}

}  // namespace ui
