/*
 * Keeps a stack of view controllers and a bar that mirrors it. Push, pop and replace first finish
 * a pending transition, then edit the stack and go through showTop, which gives the bar the new
 * items, places the new top view under the bar and settles parent links when the transition ends.
 * The bar rebuilds its subviews lazily: a change marks it dirty and the next layout pass does the
 * work. Callbacks refer to the controller and the bar weakly, so both must be owned by a
 * shared_ptr for them to work.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

constexpr double kEdge = 8;
constexpr double kGap = 8;
constexpr const char* kBackArrow = "\u2039";

// The bar's back button, named apart from item buttons in dumps.
class BackButton : public Button {
  public:
    BackButton() : Button(ButtonType::System) {}
};

}  // namespace

// The navigation controller's own view: it places the bar and the top view.
class NavigationView : public View {
  public:
    explicit NavigationView(const Rect& frame) : View(frame) {}
    // Weak because the controller holds this view; a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<NavigationController> owner;
    void layoutSubviews() override {
        if (auto nav = owner.lock()) nav->layoutContent();
    }
    // The bar's background reaches up under the status bar.
    void draw(Graphics& g) override {
        auto nav = owner.lock();
        if (!nav || !nav->bar_ || nav->bar_->isHidden()) return;
        const double top = nav->bar_->frame().y();
        // Fills the strip above the bar: with the bar at y 47, the rows from 0 to 47 take its
        // background colour. A hidden bar, or one at y 0, leaves nothing to fill.
        if (top > 0) g.fillRect({0, 0, bounds().width(), top}, nav->bar_->backgroundColor());
    }
};

namespace {
bool gDefaultTranslucent = false;
}

bool NavigationBar::defaultTranslucent() {
    return gDefaultTranslucent;
}

void NavigationBar::setDefaultTranslucent(bool translucent) {
    gDefaultTranslucent = translucent;
}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    translucent_ = gDefaultTranslucent;
    setBackgroundColor(Color::white());
    // Made once and reused by each rebuild; clearManaged detaches it but does not drop it, unlike
    // the back button.
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(17, FontWeight::Semibold));
    titleLabel_->setTextAlignment(TextAlignment::Center);
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    // The old items are released before the new ones are hooked up, so an item in both lists ends
    // with a live handler and one that left no longer triggers rebuilds.
    for (const auto& item : items_) item->setChangeHandler({});
    items_ = std::move(items);
    std::weak_ptr<View> weak = weak_from_this();
    for (const auto& item : items_) {
        item->setChangeHandler([weak] {
            if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock()))
                bar->itemsChanged();
        });
    }
    itemsChanged();
}

void NavigationBar::itemsChanged() {
    // The flag is needed as well as the layout request, because layoutSubviews returns early when
    // the bar's size is unchanged and nothing is marked dirty.
    contentDirty_ = true;
    setNeedsLayout();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    // Checked before the subtraction, since size() is unsigned and size() - 2 would wrap around
    // for zero or one item.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    // The tint is stored even while the standard appearance's colour wins, so
    // setStandardAppearance can fall back to it when that colour goes away.
    barTintColor_ = color;
    if (!standardAppearance_ || !standardAppearance_->backgroundColor)
        setBackgroundColor(color.value_or(Color::white()));
}

void NavigationBar::setStandardAppearance(std::optional<NavigationBarAppearance> appearance) {
    standardAppearance_ = std::move(appearance);
    if (standardAppearance_ && standardAppearance_->backgroundColor)
        setBackgroundColor(*standardAppearance_->backgroundColor);
    else
        setBackgroundColor(barTintColor_.value_or(Color::white()));
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
    titleAttributes_ = std::move(attributes);
    // The attributes reach the label only during a rebuild, so the bar has to be marked dirty.
    itemsChanged();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    // Translucency changes where the content goes, not the bar's own layout. The superview's pass
    // reaches layoutContent, which asks contentFrame again.
    if (auto sup = superview()) sup->setNeedsLayout();
}

void NavigationBar::setBackTitle(std::string title) {
    if (backTitle_ == title) return;
    backTitle_ = std::move(title);
    itemsChanged();
}

// The longest back label that leaves the title centred: the previous
// item's own, then the bar's short one, then the arrow alone.
std::string NavigationBar::backText(const NavigationItem& top) const {
    auto prev = backItem();
    std::string own;
    // A back item with an empty title counts as none, and the previous item's own title is used
    // instead.
    if (prev && prev->backBarButtonItem() && !prev->backBarButtonItem()->title().empty())
        own = prev->backBarButtonItem()->title();
    else if (prev)
        own = prev->title();
    const double w = bounds().width();
    double titleWidth = 0;
    if (top.titleView()) {
        titleWidth = top.titleView()->frame().width();
    } else if (!top.title().empty()) {
        // Measures with a throwaway label, so the visible one is not changed by a const method.
        // The font is picked as in layoutSubviews to make the widths agree.
        Label probe;
        probe.setFont(titleAttributes_.font.value_or(titleLabel_->font()));
        probe.setText(top.title());
        titleWidth = probe.sizeThatFits({}).width;
    }
    Button probe(ButtonType::System);
    probe.titleLabel()->setFont(Font::systemFont(17));
    for (const std::string& text : {own, backTitle_}) {
        if (text.empty()) continue;
        probe.setTitle(text);
        // Right end of the back button plus a gap, with the same 16 points of padding that
        // layoutSubviews adds. In a bar 320 wide with a title of 100, each side has 110 points: a
        // label 90 wide needs 8 + 90 + 16 + 8 = 122 and is passed over, while one 40 wide needs 72
        // and is returned. With no title to centre, the first label that is not empty wins.
        const double titleLeft = kEdge + probe.sizeThatFits({}).width + 16 + kGap;
        if (titleWidth == 0 || (w - titleWidth) / 2 >= titleLeft) return text;
    }
    return kBackArrow;
}

std::string NavigationBar::title() const {
    auto top = topItem();
    return top ? top->title() : std::string();
}

void NavigationBar::clearManaged() {
    auto drop = [this](const std::shared_ptr<View>& v) {
        // Only views still inside this bar are removed. A custom view may have been moved to
        // another parent since the last pass and must not be pulled out of it.
        if (v && v->superview().get() == this) v->removeFromSuperview();
    };
    for (const auto& v : leftViews_) drop(v);
    for (const auto& v : rightViews_) drop(v);
    drop(backButton_);
    drop(titleView_);
    drop(titleLabel_);
    leftViews_.clear();
    rightViews_.clear();
    backButton_.reset();
    titleView_.reset();
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    std::weak_ptr<View> weakBar = weak_from_this();
    // Bar button items report their own changes here, apart from the navigation item's handler set
    // in setItems; either one leads to a full rebuild.
    item->setChangeHandler([weakBar] {
        if (auto bar = std::static_pointer_cast<NavigationBar>(weakBar.lock())) bar->itemsChanged();
    });
    const double h = bounds().height();
    if (auto custom = item->customView()) {
        const Size s = custom->frame().size;
        // Centres the view vertically at its own size: 30 points high in a bar of 44 gives y 7.
        // The x of 0 is provisional, as the caller moves the view into its slot.
        custom->setFrame({0, (h - s.height) / 2, s.width, s.height});
        return custom;
    }
    auto button = std::make_shared<Button>(ButtonType::System);
    if (item->tintColor()) button->setTintColor(item->tintColor());
    button->titleLabel()->setFont(Font::systemFont(17, item->style() == BarButtonItemStyle::Done
                                                           ? FontWeight::Semibold
                                                           : FontWeight::Regular));
    if (item->image()) {
        button->setImage(item->image());
    } else {
        button->setTitle(item->title());
    }
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    button->setAccessibilityLabel(item->accessibilityLabel());
    // The button does not keep the item alive; once the item is gone a tap does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(
        [weakItem](Control&) {
            if (auto i = weakItem.lock()) i->tap();
        },
        ControlEvents::TouchUpInside);
    const Size fit = button->sizeThatFits({});
    // Takes the full bar height, so the whole column above and below the title accepts taps. The
    // caller sets x.
    button->setFrame({0, 0, fit.width + 16, h});
    return button;
}

void NavigationBar::layoutSubviews() {
    // Rebuilt only when something shown changed: adding and removing
    // subviews asks for another pass, which then only places them again.
    if (!contentDirty_ && lastWidth_ == bounds().width() && lastHeight_ == bounds().height())
        return;
    // Flag and size are recorded before any subview changes, so a change reported during the
    // rebuild marks the bar dirty again instead of being lost at the end.
    contentDirty_ = false;
    lastWidth_ = bounds().width();
    lastHeight_ = bounds().height();
    clearManaged();
    auto top = topItem();
    // Without a top item the bar stays empty, the old content having just been removed.
    if (!top) return;
    const double w = bounds().width();
    const double h = bounds().height();

    double left = kEdge;
    // Left items take the back button's place unless the top item says they supplement it; then
    // the button comes first and they follow to its right.
    const bool showBack =
        items_.size() > 1 && !top->hidesBackButton() &&
        (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showBack) {
        backButton_ = std::make_shared<BackButton>();
        backButton_->titleLabel()->setFont(Font::systemFont(17));
        backButton_->setTitle(backText(*top));
        std::weak_ptr<View> weak = weak_from_this();
        backButton_->addAction(
            [weak](Control&) {
                auto bar = std::static_pointer_cast<NavigationBar>(weak.lock());
                if (bar && bar->backAction_) {
                    // Runs a copy, so the function stays valid if the action itself installs
                    // another back action. The locked pointer likewise keeps the bar alive during
                    // the call.
                    auto action = bar->backAction_;
                    action();
                }
            },
            ControlEvents::TouchUpInside);
        const Size fit = backButton_->sizeThatFits({});
        backButton_->setFrame({left, 0, fit.width + 16, h});
        addSubview(backButton_);
        left += backButton_->frame().width() + kGap;
    }
    for (const auto& item : top->leftBarButtonItems()) {
        auto v = viewForItem(item);
        v->setFrame({left, v->frame().y(), v->frame().width(), v->frame().height()});
        addSubview(v);
        leftViews_.push_back(v);
        left += v->frame().width() + kGap;
    }
    double right = w - kEdge;
    for (const auto& item : top->rightBarButtonItems()) {
        auto v = viewForItem(item);
        // Right items are placed from the edge inwards, so the first in the list is outermost. In
        // a bar 320 wide, an item 50 wide starts at 312 - 50 = 262 and the next one ends at 254.
        right -= v->frame().width();
        v->setFrame({right, v->frame().y(), v->frame().width(), v->frame().height()});
        addSubview(v);
        rightViews_.push_back(v);
        right -= kGap;
    }
    // The room between the items, without the trailing gaps.
    const double roomLeft = left;
    const double roomRight = right;
    // Clamped to zero when the items on both sides meet or overlap, so the title never gets a
    // negative width.
    const double room = std::max(0.0, roomRight - roomLeft);
    auto place = [&](const std::shared_ptr<View>& v, Size size) {
        const double width = std::min(size.width, room);
        double x = (w - width) / 2;
        // Centring in the bar is tried first. With a bar 320 wide, room from 120 to 312 and a
        // title of 100, x would be 110 and run into the left items, so it becomes 120 + (192 -
        // 100) / 2 = 166. A title wider than the room is cut to the room's width.
        if (x < roomLeft || x + width > roomRight) x = roomLeft + (room - width) / 2;
        v->setFrame({x, (h - size.height) / 2, width, size.height});
        addSubview(v);
    };
    if (auto tv = top->titleView()) {
        titleView_ = tv;
        place(tv, tv->frame().size);
    } else if (!top->title().empty()) {
        titleLabel_->setText(top->title());
        if (titleAttributes_.font) titleLabel_->setFont(*titleAttributes_.font);
        titleLabel_->setTextColor(titleAttributes_.foregroundColor.value_or(Color::black()));
        const Size fit = titleLabel_->sizeThatFits({});
        place(titleLabel_, {fit.width, fit.height});
    }
}

void NavigationBar::describe(std::vector<std::string>& fields) const {
    if (auto top = topItem(); top && !top->titleView() && !top->title().empty()) {
        fields.push_back("title=" + quoteForDump(top->title()));
    }
}

bool NavigationBar::dumpsSubview(const View& subview) const {
    // The title label is left out because describe already gives the title as a field.
    return &subview != titleLabel_.get();
}

NavigationController::NavigationController() = default;

std::shared_ptr<NavigationController> NavigationController::withRoot(
    std::shared_ptr<ViewController> root) {
    // The object must belong to a shared_ptr before its stack is set, because showTop calls
    // shared_from_this. A null root gives a controller with an empty stack.
    auto nav = std::make_shared<NavigationController>();
    if (root) nav->setViewControllers({std::move(root)}, false);
    return nav;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    if (auto presented = presentedViewController()) return presented;
    return top;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // Made on first use rather than in the constructor, where shared_from_this cannot work yet.
    // Controllers may already be on the stack by then, hence the refresh at the end.
    if (!bar_) {
        bar_ = std::make_shared<NavigationBar>();
        std::weak_ptr<NavigationController> weak =
            std::static_pointer_cast<NavigationController>(shared_from_this());
        bar_->setBackAction([weak] {
            if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
        });
        refreshBarItems();
    }
    return bar_;
}

void NavigationController::refreshBarItems() {
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    // Keeps the stack's order, bottom first, so the bar's last item belongs to the top controller.
    for (const auto& vc : stack_) items.push_back(vc->navigationItem());
    bar_->setItems(std::move(items));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    // The flag is kept apart from the bar, which may not exist yet; loadView applies it later. The
    // layout request follows because the content frame depends on it.
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

Rect NavigationController::contentFrame() {
    auto v = view();
    const Rect b = v->bounds();
    if (barHidden_ || navigationBar()->isTranslucent()) return b;
    // With a top inset of 47 the content starts at 47 + 44 = 91, and a view 800 high leaves it
    // 709. The height is clamped to zero for views shorter than that.
    const double top = Screen::mainScreen().safeAreaInsets().top + NavigationBar::kHeight;
    return {0, top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::loadView() {
    auto v = std::make_shared<NavigationView>(Screen::mainScreen().bounds());
    v->owner = std::static_pointer_cast<NavigationController>(shared_from_this());
    setView(v);
    auto bar = navigationBar();
    bar->setHidden(barHidden_);
    // The bar goes in before the top view, because that view is inserted relative to it.
    v->addSubview(bar);
    if (auto top = topViewController()) v->insertSubviewBelowSubview(top->view(), bar);
}

void NavigationController::layoutContent() {
    auto v = viewIfLoaded();
    if (!v) return;
    const Rect b = v->bounds();
    // The bar needs no null check here: loadView creates it along with the view, and the method
    // has returned if no view is loaded.
    bar_->setFrame(
        {0, Screen::mainScreen().safeAreaInsets().top, b.width(), NavigationBar::kHeight});
    v->bringSubviewToFront(bar_);
    // A top controller whose view is not loaded is skipped, so a layout pass does not force it to
    // load.
    if (auto top = topViewController(); top && top->isViewLoaded()) {
        top->view()->setFrame(contentFrame());
    }
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    if (auto top = topViewController()) return {top};
    return {};
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    // A controller popped with animation keeps its parent until that transition ends. Finishing it
    // first lets the same controller be pushed again at once instead of being refused below.
    finishPendingTransition();
    if (!controller || controller.get() == this || controller->parentViewController() ||
        controller->presentingViewController()) {
        fnd::Log::warning("ui", "refused to push a controller that is already shown");
        return;
    }
    // Read before the stack changes, since showTop compares it with the new top to decide whether
    // a transition is needed.
    auto old = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    showTop(old, animated, {}, {controller});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    finishPendingTransition();
    if (stack_.size() < 2) return nullptr;
    // Popping one is popping to the controller below: for A, B, C the target is B and the result
    // holds only C.
    auto popped = popToViewController(stack_[stack_.size() - 2], animated);
    return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    finishPendingTransition();
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    finishPendingTransition();
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // A controller that is not on the stack, or is already its top, changes nothing.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    auto old = topViewController();
    // For a stack A, B, C, D and target B this takes C and D. The copy keeps them alive after the
    // erase, and showTop passes it on to the end of the transition.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    // Announces the removal only; the parent link is cut in showTop's completion.
    for (const auto& vc : popped) vc->willMoveToParentViewController(nullptr);
    showTop(old, animated, popped, {});
    return popped;
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    finishPendingTransition();
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& vc : controllers) {
        // Of duplicates the first place in the list counts. The controller itself is dropped too,
        // as it cannot be its own child.
        if (!vc || vc.get() == this || std::find(list.begin(), list.end(), vc) != list.end()) {
            continue;
        }
        auto parent = vc->parentViewController();
        // Having this controller as parent is fine, since that is the case for those already on
        // the stack.
        if ((parent && parent.get() != this) || vc->presentingViewController()) {
            fnd::Log::warning("ui", "left out a controller that is shown elsewhere");
            continue;
        }
        list.push_back(vc);
    }
    if (list.empty()) {
        fnd::Log::warning("ui", "refused an empty navigation stack");
        return;
    }
    auto old = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed, added;
    // Going from A, B, C to A, D removes B and C and adds D. A is in neither list, so it gets no
    // containment calls.
    for (const auto& vc : stack_) {
        if (std::find(list.begin(), list.end(), vc) == list.end()) removed.push_back(vc);
    }
    for (const auto& vc : list) {
        if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) added.push_back(vc);
    }
    for (const auto& vc : removed) vc->willMoveToParentViewController(nullptr);
    for (const auto& vc : added) addChildViewController(vc);
    stack_ = std::move(list);
    showTop(old, animated, removed, added);
}

void NavigationController::showTop(const std::shared_ptr<ViewController>& old, bool animated,
                                   std::vector<std::shared_ptr<ViewController>> removed,
                                   std::vector<std::shared_ptr<ViewController>> added) {
    auto top = topViewController();
    // Done before any early return, so the bar matches the stack even while the view is not
    // loaded.
    refreshBarItems();
    std::weak_ptr<NavigationController> weakSelf =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    // The lists are captured by value, which keeps popped controllers alive until their
    // containment is settled. It runs either at once or as the last step of the transition.
    auto finishContainment = [removed, added, weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        for (const auto& vc : removed) {
            if (vc->isViewLoaded() && vc->view()->superview() == self->viewIfLoaded()) {
                vc->view()->removeFromSuperview();
            }
            vc->setMovingFromParent(false);
            // A controller may have been put back on the stack meanwhile.
            const auto& stack = self->stack_;
            if (std::find(stack.begin(), stack.end(), vc) == stack.end()) {
                vc->removeFromParentViewController();
            }
        }
        for (const auto& vc : added) {
            vc->setMovingToParent(false);
            vc->didMoveToParentViewController(self.get());
        }
    };
    auto navView = viewIfLoaded();
    // With no view loaded, or with the same top as before (A, B replaced by C, B), there is
    // nothing to animate. The top view is attached if it is not in place, and containment is
    // settled at once.
    if (!navView || old == top) {
        if (navView && top && top->view()->superview() != navView) {
            navView->insertSubviewBelowSubview(top->view(), bar_);
            navView->setNeedsLayout();
        }
        finishContainment();
        return;
    }
    // Appearance calls go to the children only while this controller is itself on screen or coming
    // on. The answer is captured by the completion, so each begin call is matched by an end call
    // even if the state changes meanwhile.
    const bool visible = appearanceState() == AppearanceState::Appeared ||
                         appearanceState() == AppearanceState::Appearing;
    // The moving flags are set before the appearance calls begin and cleared only after they end,
    // so a controller can read them in both.
    for (const auto& vc : removed) vc->setMovingFromParent(true);
    for (const auto& vc : added) vc->setMovingToParent(true);
    auto topView = top->view();
    topView->setFrame(contentFrame());
    navView->insertSubviewBelowSubview(topView, bar_);
    if (visible) {
        if (old) old->beginAppearanceTransition(false, animated);
        top->beginAppearanceTransition(true, animated);
    }
    // Lays the new view out at its final frame before the transition starts.
    topView->layoutIfNeeded();
    std::weak_ptr<ViewController> weakOld = old;
    runTransition(animated, kTransitionDuration, [weakSelf, weakOld, visible, finishContainment] {
        auto nav = weakSelf.lock();
        if (!nav) return;
        auto oldTop = weakOld.lock();
        // The old view stays if its controller has become the top again by the time the transition
        // ends, or if the view now sits in another parent.
        if (oldTop && oldTop != nav->topViewController() && oldTop->isViewLoaded() &&
            oldTop->view()->superview() == nav->viewIfLoaded()) {
            oldTop->view()->removeFromSuperview();
        }
        if (visible) {
            if (oldTop) oldTop->endAppearanceTransition();
            if (auto t = nav->topViewController()) t->endAppearanceTransition();
        }
        // Comes last, so a popped controller still has its parent while its disappearance ends.
        finishContainment();
    });
}

}  // namespace ui
