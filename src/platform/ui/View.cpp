/*
 * Keeps the tree of views and answers what depends on it: geometry, layout, hit testing, tint and
 * responder lookup. A parent owns its children through subviews_ and a child points back through
 * the weak superview_; insert and removeFromSuperview change both sides and run the hooks around
 * the change. Setters store the new value and call setNeedsDisplay, which moves one counter shared
 * by the views and wakes an optional observer. setNeedsLayout marks a view and tells its window,
 * and layoutIfNeeded walks down the tree clearing the marks. Links that cannot be made inside a
 * constructor are noted in hasOrphans_ and completed by adoptOrphans.
 */
#include "platform/ui/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// Turns NaN and the infinities into 0. A stored NaN would never compare equal to itself, so the
// "nothing changed" tests in the setters would stop working.
double finite(double v) {
    return std::isfinite(v) ? v : 0;
}

Rect finite(const Rect& r) {
    return {finite(r.origin.x), finite(r.origin.y), finite(r.size.width), finite(r.size.height)};
}

uint64_t gDisplayGeneration = 0;
// A local static is built at first use, so the observer exists even if a view is changed during
// static initialisation.
std::function<void()>& displayObserver() {
    static std::function<void()> observer;
    return observer;
}

}  // namespace

View::View(const Rect& frame) : frame_(finite(frame)) {}

void View::setNeedsDisplay() {
    fnd::ThreadCheck::onMainThread("View::setNeedsDisplay");
    // Counted before the observer runs, so an observer that reads displayGeneration sees the new
    // value.
    ++gDisplayGeneration;
    if (auto& observer = displayObserver()) observer();
}

uint64_t View::displayGeneration() {
    return gDisplayGeneration;
}

void View::setDisplayObserver(std::function<void()> observer) {
    displayObserver() = std::move(observer);
}

void View::setTransform(const AffineTransform& transform) {
    if (transform == transform_) return;
    transform_ = transform;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::setBackgroundColor(const Color& color) {
    if (color == backgroundColor_) return;
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setTintColor(std::optional<Color> color) {
    if (color == tintColor_) return;
    tintColor_ = color;
    setNeedsDisplay();
    tintChanged();
}

// Tells this view, then the children that inherit from it. A child with a tint of its own cuts the
// walk short, since nothing below it sees the change.
void View::tintChanged() {
    tintColorDidChange();
    for (const auto& child : subviews_) {
        if (!child->tintColor_) child->tintChanged();
    }
}

View::~View() = default;

void View::setFrame(const Rect& frame) {
    fnd::ThreadCheck::onMainThread("View::setFrame");
    const Rect f = finite(frame);
    if (f == frame_) return;
    // Compared before frame_ is overwritten. A pure move needs a redraw but no layout, because the
    // subviews are placed relative to this view.
    const bool resized = f.size != frame_.size;
    frame_ = f;
    setNeedsDisplay();
    if (resized) setNeedsLayout();
}

// Resizes around the centre: a frame at (10, 10) of 100 by 50 has its centre at (60, 35), so
// bounds of 40 by 30 give a frame at (40, 20). The size goes through setFrame, which is virtual,
// so overrides of it see the change.
void View::setBounds(const Rect& bounds) {
    const Rect b = finite(bounds);
    const Point c = center();
    if (b.origin != boundsOrigin_) {
        boundsOrigin_ = b.origin;
        setNeedsDisplay();
    }
    setFrame({c.x - b.size.width / 2, c.y - b.size.height / 2, b.size.width, b.size.height});
}

void View::setCenter(Point c) {
    setFrame({{finite(c.x) - frame_.size.width / 2, finite(c.y) - frame_.size.height / 2},
              frame_.size});
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insert(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    insert(view, index);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view,
                                     const std::shared_ptr<View>& sibling) {
    insertNextTo(view, sibling, 0);
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view,
                                     const std::shared_ptr<View>& sibling) {
    insertNextTo(view, sibling, 1);
}

// Puts the view at the sibling's index plus `after`: 0 for just below, 1 for just above. A view
// already in this superview is only reordered, without the hooks that a move through insert runs.
void View::insertNextTo(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling,
                        size_t after) {
    fnd::ThreadCheck::onMainThread("View::insertSubview");
    if (!view || view == sibling) return;
    if (std::find(subviews_.begin(), subviews_.end(), sibling) == subviews_.end()) {
        return addSubview(view);
    }
    if (view->superview_.lock().get() == this) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        // Searched again because the erase shifted the positions. Moving A above C in [A, B, C]
        // leaves [B, C], finds C at 1 and inserts at 2, giving [B, C, A].
        auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
        subviews_.insert(it + static_cast<long>(after), view);
        setNeedsDisplay();
        return;
    }
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insert(view, static_cast<size_t>(it - subviews_.begin()) + after);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Moves one view to the end and keeps the order of the others: [A, B, C] with A in front
    // becomes [B, C, A].
    std::rotate(it, it + 1, subviews_.end());
    setNeedsDisplay();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::rotate(subviews_.begin(), it, it + 1);
    setNeedsDisplay();
}

// Moves a view here from wherever it was. The order matters: the old window and superview are read
// before the links change, the "will" hooks run while the view is still in its old place, and the
// "did" hooks run once it is in the new one.
void View::insert(const std::shared_ptr<View>& view, size_t index) {
    fnd::ThreadCheck::onMainThread("View::addSubview");
    if (!view) return;
    // True when the view is this one or an ancestor. Adding it would close a loop, in which walks
    // up the tree would not end and the owning pointers would keep each other alive.
    if (isDescendantOfView(view.get())) {
        fnd::Log::warning("ui", "refused to add a view to itself or to one of its subviews");
        return;
    }
    if (view->superview_.lock().get() == this) {
        // Only the order changes.
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        // The index is limited after the erase: addSubview of A in [A, B, C] passes 3, but two
        // views remain, so A goes in at 2.
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                         view);
        setNeedsDisplay();
        return;
    }
    // The view is shared by now, so subviews from its constructor can be linked before windows are
    // looked up through them.
    view->adoptOrphans();
    const std::shared_ptr<Window> oldWindow = view->window();
    view->willMoveToSuperview(this);
    if (auto old = view->superview_.lock()) {
        old->willRemoveSubview(*view);
        auto& siblings = old->subviews_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), view));
    }
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                     view);
    view->superview_ = weak_from_this();
    // Added in a constructor: linked once this view is shared.
    if (view->superview_.expired()) hasOrphans_ = true;
    view->didMoveToSuperview();
    // A view without its own tint may inherit another one under the new superview.
    if (!view->tintColor_) view->tintChanged();
    didAddSubview(*view);
    if (view->window() != oldWindow) {
        view->notifyWindowChanged();
        // The first responder may have left the old window along with this view or one below it.
        if (oldWindow) oldWindow->checkFirstResponder();
    }
    // Marks the view again even if it was already marked, because its new window has to schedule
    // the pass.
    view->setNeedsLayout();
    setNeedsLayout();
    setNeedsDisplay();
}

void View::removeFromSuperview() {
    fnd::ThreadCheck::onMainThread("View::removeFromSuperview");
    auto sup = superview_.lock();
    if (!sup) return;
    // The superview may hold the last reference to this view.
    auto self = shared_from_this();
    // Read now, since window() finds nothing once the superview link is cut.
    const std::shared_ptr<Window> oldWindow = window();
    sup->willRemoveSubview(*this);
    willMoveToSuperview(nullptr);
    auto& siblings = sup->subviews_;
    // Looked up after the hooks, which may have changed the list.
    auto it = std::find(siblings.begin(), siblings.end(), self);
    if (it != siblings.end()) siblings.erase(it);
    superview_.reset();
    didMoveToSuperview();
    // A tree that was in no window has no window change to report.
    if (oldWindow) {
        notifyWindowChanged();
        oldWindow->checkFirstResponder();
    }
    sup->setNeedsLayout();
    setNeedsDisplay();
}

void View::notifyWindowChanged() {
    didMoveToWindow();
    // Walks a copy, so that didMoveToWindow may add or remove views. Superviews hear of the change
    // before their subviews.
    for (const auto& sub : subviews()) sub->notifyWindowChanged();
}

bool View::isDescendantOfView(const View* ancestor) const {
    if (!ancestor) return false;
    for (const View* v = this; v;) {
        if (v == ancestor) return true;
        auto sup = v->superview_.lock();
        v = sup.get();
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Tags start at 0, so a search for 0 also matches views that were never given one.
    if (tag_ == tag) return weak_from_this().lock();
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::rootView() {
    std::shared_ptr<View> v = weak_from_this().lock();
    while (v) {
        auto sup = v->superview();
        if (!sup) break;
        v = sup;
    }
    return v;
}

// Walks up until it meets a view flagged as a window, which may be this view itself. The flag is
// what makes the static cast below valid, so nothing but a Window may set it.
std::shared_ptr<Window> View::window() const {
    std::shared_ptr<const View> hold;
    for (const View* v = this; v;) {
        if (v->isWindow_) {
            return std::const_pointer_cast<Window>(
                std::static_pointer_cast<const Window>(v->weak_from_this().lock()));
        }
        // Holds a reference to the ancestor while its raw pointer is in use.
        hold = v->superview_.lock();
        v = hold.get();
    }
    return nullptr;
}

void View::setAlpha(double alpha) {
    // std::clamp would let NaN through, since its comparisons are all false, so NaN becomes 0. An
    // alpha of 1.7 becomes 1 and -0.5 becomes 0.
    const double clamped = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
    if (clamped == alpha_) return;
    alpha_ = clamped;
    setNeedsDisplay();
}

Color View::tintColor() const {
    if (tintColor_) return *tintColor_;
    if (auto sup = superview_.lock()) return sup->tintColor();
    return Color::rgba(0, 122 / 255.0, 1, 1);
}

// There is no early return for a view already marked: views start out marked, and one marked
// outside a window must still be scheduled once it is in one.
void View::setNeedsLayout() {
    fnd::ThreadCheck::onMainThread("View::setNeedsLayout");
    needsLayout_ = true;
    // What is laid out again may show differently.
    setNeedsDisplay();
    if (auto w = window()) w->scheduleLayout();
}

// Completes the links that insert and addGestureRecognizer could not make in a constructor. The
// flag makes the usual call cheap.
void View::adoptOrphans() const {
    if (!hasOrphans_) return;
    auto self = std::const_pointer_cast<View>(weak_from_this().lock());
    // Still not shared, so the flag stays set for a later call.
    if (!self) return;
    hasOrphans_ = false;
    for (const auto& sub : subviews_) {
        if (sub->superview_.expired()) sub->superview_ = self;
    }
    for (const auto& recognizer : gestureRecognizers_) {
        // Entries that already have a view keep it; only the empty links are filled in.
        if (recognizer->view_.expired()) recognizer->view_ = self;
    }
}

void View::layoutIfNeeded() {
    adoptOrphans();
    if (needsLayout_) {
        // Cleared before the layout runs, so a setNeedsLayout made by layoutSubviews stays pending
        // for the next pass instead of being lost.
        needsLayout_ = false;
        auto controller = controller_.lock();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Subviews come after their superview, so one resized just above is laid out in this same
    // pass. They are visited even when this view was not marked, since a subview can be marked
    // alone.
    for (const auto& sub : subviews()) sub->layoutIfNeeded();
}

Size View::sizeThatFits(Size /*size*/) const {
    return frame_.size;
}

void View::sizeToFit() {
    const Size s = sizeThatFits(frame_.size);
    setFrame({frame_.origin, s});
}

// Sums the shifts from this view's coordinates to those of the top of its tree. Each step adds the
// frame origin and takes off the bounds origin: with a frame at (10, 20) and bounds scrolled to
// (0, 100), the offset is (10, -80), so the point (5, 130) lies at (15, 50) in the superview. The
// top view adds nothing of its own.
Point View::offsetToRoot() const {
    Point offset;
    std::shared_ptr<const View> hold;
    for (const View* v = this;;) {
        auto sup = v->superview_.lock();
        if (!sup) break;
        offset.x += v->frame_.origin.x - v->boundsOrigin_.x;
        offset.y += v->frame_.origin.y - v->boundsOrigin_.y;
        hold = sup;
        v = sup.get();
    }
    return offset;
}

// Goes through the top of the tree: add this view's offset, subtract the other's. With offsets
// (10, 50) and (0, 20), the point (1, 1) becomes (11, 31). convertPointFromView does the reverse.
Point View::convertPointToView(Point p, const View* view) const {
    const Point a = offsetToRoot();
    const Point b = view ? view->offsetToRoot() : Point{};
    return {p.x + a.x - b.x, p.y + a.y - b.y};
}

Point View::convertPointFromView(Point p, const View* view) const {
    const Point a = offsetToRoot();
    const Point b = view ? view->offsetToRoot() : Point{};
    return {p.x - a.x + b.x, p.y - a.y + b.y};
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
    // Conversion is a pure shift, so the size carries over unchanged.
    return {convertPointToView(r.origin, view), r.size};
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
    return {convertPointFromView(r.origin, view), r.size};
}

bool View::pointInside(Point p) const {
    // Tested against the bounds and not the frame, because the point is in the view's own,
    // possibly scrolled, coordinates.
    return bounds().contains(p);
}

std::shared_ptr<View> View::hitTest(Point p) {
    adoptOrphans();
    // A view that fails here rules out its whole subtree, so a subview sticking out of its
    // superview is not hit on the part outside.
    if (!isVisible() || !userInteractionEnabled_ || !pointInside(p)) return nullptr;
    const auto subs = subviews();
    // Backwards, because the last subview is drawn on top.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        const View& s = **it;
        // Into the subview's coordinates, the reverse of a step in offsetToRoot: (15, 50) with a
        // frame at (10, 20) and bounds origin (0, 100) becomes (5, 130).
        const Point q{p.x - s.frame_.origin.x + s.boundsOrigin_.x,
                      p.y - s.frame_.origin.y + s.boundsOrigin_.y};
        if (auto hit = (*it)->hitTest(q)) return hit;
    }
    return weak_from_this().lock();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    auto self = weak_from_this().lock();
    // In a constructor there is no shared pointer to link to, so the recogniser is stored without
    // a view until adoptOrphans runs.
    if (!self) {
        recognizer->view_.reset();
        gestureRecognizers_.push_back(recognizer);
        hasOrphans_ = true;
        return;
    }
    if (auto old = recognizer->view_.lock()) {
        // Already attached here; adding it again would list it twice.
        if (old == self) return;
        old->removeGestureRecognizer(recognizer);
    }
    recognizer->view_ = self;
    gestureRecognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    // Reset while it still knows its view; the link is cut afterwards.
    recognizer->reset();
    recognizer->view_.reset();
}

bool View::endEditing(bool force) {
    auto w = window();
    if (!w) return true;
    auto first = w->firstResponder();
    auto view = std::dynamic_pointer_cast<View>(first);
    // A first responder that is not a view, or lies outside this subtree, is left alone, and that
    // counts as success.
    if (!view || !view->isDescendantOfView(this)) return true;
    if (force) {
        w->dropFirstResponder();
        return true;
    }
    // The responder may refuse, as a text view does when its delegate says no; the answer is then
    // false.
    return first->resignFirstResponder();
}

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = controller_.lock()) return controller;
    return superview_.lock();
}

std::string View::className() const {
    // typeid looks at the object's real class, so subclasses get their own name without overriding
    // this.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the mangled name is used. It is copied into the string before the
    // buffer from __cxa_demangle, which the caller owns, is freed.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto pos = name.rfind("::");
    // Skips the two colons: "ui::TextView" has them at 2, so the name starts at 4 and reads
    // "TextView".
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptions::None, animations, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions /*options*/,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    // The changes are made now even when there is a delay; the delay only moves the completion.
    if (animations) animations();
    if (!completion) return;
    // Negative and non-finite times count as 0, each on its own: a delay of 0.5 with a duration of
    // 0.3 waits 0.8, and a delay of -1 with the same duration waits 0.3.
    const double wait = std::max(0.0, finite(delay)) + std::max(0.0, finite(duration));
    fnd::RunLoop::main().after(wait, [completion = std::move(completion)] { completion(true); });
}

}  // namespace ui
