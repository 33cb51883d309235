/*
 * Scrolls by moving the origin of the view's bounds, and turns pans, wheel movement and requests
 * from code into offsets. A pan goes through beginDragging, dragTo and endDragging, which picks
 * the offset to come to rest at; the moves end in setContentOffset, which informs the delegate. An
 * animated move or a glide sets its final offset at once, and only the callback for its end waits
 * on the main run loop. The counter animationId_ ties these together: a pending callback does
 * nothing once a newer drag, glide or animation has raised it.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshControl.h"

namespace ui {
namespace {

// NaN compares false with everything and would slip through the clamps below, so it becomes 0, as
// infinities do.
double finite(double v) {
    return std::isfinite(v) ? v : 0;
}

// A scroll view's own pan: it gives up at once when the finger moves along
// no axis its view scrolls.
class ScrollPan : public PanGestureRecognizer {
  public:
    ScrollPan(std::function<bool(Point)> canDrag, Action action)
        : PanGestureRecognizer(std::move(action)), canDrag_(std::move(canDrag)) {}

    // The check applies only until the pan is recognised, and only once the finger has moved
    // kHysteresis; before that its direction says little.
    void touchMoved(Touch& touch) override {
        if (state() == GestureRecognizerState::Possible && touch.maxDistance() >= kHysteresis) {
            const Point moved{touch.location().x - touch.startLocation().x,
                              touch.location().y - touch.startLocation().y};
            if (!canDrag_(moved)) {
                // Returning without the base class keeps the failed pan from going on to be
                // recognised.
                setState(GestureRecognizerState::Failed);
                return;
            }
        }
        PanGestureRecognizer::touchMoved(touch);
    }

  private:
    std::function<bool(Point)> canDrag_;
};

}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    // The recogniser outlives no scroll view: the view owns it.
    pan_ = std::make_shared<ScrollPan>(
        [this](Point moved) { return canDragAlong(moved); },
        [this](GestureRecognizer& g) { panned(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() = default;

// Negative and non-finite sides become 0. The offset is left alone, even if it now lies beyond the
// new limits.
void ScrollView::setContentSize(Size size) {
    contentSize_ = {std::max(0.0, finite(size.width)), std::max(0.0, finite(size.height))};
}

// Does not clamp, which is what lets a bouncing drag pass the edge; callers that want limits apply
// them first. Setting the present offset again notifies nobody.
void ScrollView::setContentOffset(Point offset) {
    offset = {finite(offset.x), finite(offset.y)};
    if (offset == contentOffset()) return;
    // Keeps the view alive if a callback drops its last owner. The view must therefore be held by
    // a shared_ptr.
    auto self = shared_from_this();
    setBounds({offset, bounds().size});
    contentOffsetDidChange();
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

// An animated call that would not move the view takes the plain route and gets no end callback.
void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated || Point{finite(offset.x), finite(offset.y)} == contentOffset()) {
        return setContentOffset(offset);
    }
    setContentOffset(offset);
    // Taken after the move, so that an animation the delegate started during scrollViewDidScroll
    // is outdated by this one.
    const uint64_t id = ++animationId_;
    std::weak_ptr<View> weak = weak_from_this();
    fnd::RunLoop::main().after(kScrollAnimationDuration, [weak, id] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        // If this call waits with id 5 and a drag raises the counter to 6, nothing is reported.
        if (self && self->animationId_ == id) self->finishScrollAnimation(false);
    });
}

void ScrollView::finishScrollAnimation(bool decelerating) {
    auto d = delegate_.lock();
    if (decelerating) {
        // Cleared before the delegate is told, so the delegate finds the view at rest.
        decelerating_ = false;
        if (d) d->scrollViewDidEndDecelerating(*this);
    } else if (d) {
        d->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
    // The refresh control's frame depends on the top inset and is set again in layoutSubviews.
    setNeedsLayout();
}

// While refreshing, the top inset grows by the control's height, so the resting position leaves
// the control in view.
EdgeInsets ScrollView::adjustedContentInset() const {
    EdgeInsets inset = contentInset_;
    if (refreshControl_ && refreshControl_->isRefreshing()) inset.top += RefreshControl::kHeight;
    return inset;
}

Point ScrollView::minimumContentOffset() const {
    const EdgeInsets inset = adjustedContentInset();
    return {-inset.left, -inset.top};
}

// Content smaller than the view would put the maximum below the minimum, which std::clamp does not
// allow. Content 50 high in a view of 100 without insets gives -50, raised to 0.
Point ScrollView::maximumContentOffset() const {
    const EdgeInsets inset = adjustedContentInset();
    const Point min = minimumContentOffset();
    const Size b = bounds().size;
    return {std::max(min.x, contentSize_.width + inset.right - b.width),
            std::max(min.y, contentSize_.height + inset.bottom - b.height)};
}

// Content that fits exactly does not scroll, and alwaysBounceHorizontal_ counts only together with
// bounces_.
bool ScrollView::scrollsHorizontally() const {
    const EdgeInsets inset = adjustedContentInset();
    return (bounces_ && alwaysBounceHorizontal_) ||
           contentSize_.width + inset.left + inset.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
    const EdgeInsets inset = adjustedContentInset();
    return (bounces_ && alwaysBounceVertical_) ||
           contentSize_.height + inset.top + inset.bottom > bounds().height();
}

// An axis that does not scroll keeps its present offset, even one outside the limits.
Point ScrollView::clampToLimits(Point p) const {
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    const Point now = contentOffset();
    return {scrollsHorizontally() ? std::clamp(p.x, min.x, max.x) : now.x,
            scrollsVertically() ? std::clamp(p.y, min.y, max.y) : now.y};
}

// Goes at most one page from where the drag began, whatever the speed. With pages of 100 and a
// start at 200, a positive velocity gives 300; a release at 460 without velocity rounds to page 5,
// is held to page 3 and gives 300 too.
Point ScrollView::pagedTarget(Point start, Point released, Point velocity) const {
    auto axis = [](double startAt, double at, double v, double page) {
        // A view without extent has no pages, and the division below needs a page above 0.
        if (page <= 0) return at;
        const double startPage = std::round(startAt / page);
        double target;
        if (v > 0) {
            target = startPage + 1;
        } else if (v < 0) {
            target = startPage - 1;
        } else {
            target = std::clamp(std::round(at / page), startPage - 1, startPage + 1);
        }
        return target * page;
    };
    const Size b = bounds().size;
    return clampToLimits({axis(start.x, released.x, velocity.x, b.width),
                          axis(start.y, released.y, velocity.y, b.height)});
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Rect r = rect.standardized();
    const Rect b = bounds();
    Point to = b.origin;
    // The far edge is handled first and the near edge second, so the near edge wins for a rect
    // larger than the view. With a view 100 wide at 0 and a rect from 50 to 250, x becomes 150 and
    // then 50.
    if (r.maxX() > b.maxX()) to.x = r.maxX() - b.width();
    if (r.minX() < to.x) to.x = r.minX();
    if (r.maxY() > b.maxY()) to.y = r.maxY() - b.height();
    if (r.minY() < to.y) to.y = r.minY();
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    to = {std::clamp(to.x, min.x, max.x), std::clamp(to.y, min.y, max.y)};
    setContentOffset(to, animated);
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
    if (control == refreshControl_) return;
    if (refreshControl_) refreshControl_->removeFromSuperview();
    refreshControl_ = std::move(control);
    if (refreshControl_) {
        insertSubview(refreshControl_, 0);
        // Sits directly above the top inset: with an inset of 10 its lower edge is at -10. The
        // plain inset is used, so the control does not shift when refreshing begins.
        refreshControl_->setFrame({0, -contentInset_.top - RefreshControl::kHeight,
                                   bounds().width(), RefreshControl::kHeight});
    }
}

// The limit depends on isRefreshing(), so the control must already report that it has stopped.
// During a drag nothing moves here, and endDragging settles the offset.
void ScrollView::refreshEnded() {
    const Point min = minimumContentOffset();
    if (contentOffset().y < min.y && !dragging_) {
        setContentOffset({contentOffset().x, min.y}, true);
    }
}

// Takes the same three steps as a finger's pan. The offset is absolute and the velocity is the
// content's, so neither is negated as in panned().
bool ScrollView::simulateDrag(Point offset, Point velocity) {
    if (!scrollEnabled_) return false;
    auto self = shared_from_this();
    beginDragging();
    dragTo(offset);
    endDragging(velocity);
    return true;
}

// Judges by the longer component; a tie counts as vertical. A move of (8, -3) asks for horizontal
// scrolling.
bool ScrollView::canDragAlong(Point moved) const {
    if (!scrollEnabled_) return false;
    const bool across = std::abs(moved.x) > std::abs(moved.y);
    return across ? scrollsHorizontally() : scrollsVertically();
}

void ScrollView::panned(PanGestureRecognizer& pan) {
    auto self = shared_from_this();
    // The content moves against the finger.
    const Point moved = pan.translationInView(nullptr);
    switch (pan.state()) {
        case GestureRecognizerState::Began:
            beginDragging();
            // Computed from the offset at the start, not from the last one, so rounding does not
            // add up. Starting at 100, a finger moved by -30 gives 130.
            dragTo({dragStart_.x - moved.x, dragStart_.y - moved.y});
            break;
        case GestureRecognizerState::Changed:
            dragTo({dragStart_.x - moved.x, dragStart_.y - moved.y});
            break;
        case GestureRecognizerState::Ended: {
            const Point v = pan.velocityInView(nullptr);
            endDragging({-v.x, -v.y});
            break;
        }
        case GestureRecognizerState::Cancelled:
            // Zero velocity still goes through the target calculation, so a view pulled past its
            // edge returns within the limits.
            endDragging({});
            break;
        default:
            break;
    }
}

void ScrollView::beginDragging() {
    // A drag catches a gliding or animating view.
    ++animationId_;
    // The interrupted glide gets no end callback, because its id is now outdated.
    decelerating_ = false;
    dragStart_ = contentOffset();
    dragging_ = true;
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point offset) {
    Point to{finite(offset.x), finite(offset.y)};
    // Holds a locked axis at its starting offset, so a slanted drag does not drift sideways.
    if (!scrollsHorizontally()) to.x = dragStart_.x;
    if (!scrollsVertically()) to.y = dragStart_.y;
    if (!bounces_) to = clampToLimits(to);
    setContentOffset(to);
    // Passes the distance pulled beyond the inset: an inset of 10 and y = -70 give 60.
    if (refreshControl_ && scrollsVertically()) refreshControl_->pulled(-contentInset_.top - to.y);
}

void ScrollView::endDragging(Point velocity) {
    const Point start = dragStart_;
    const Point to = contentOffset();
    velocity = {finite(velocity.x), finite(velocity.y)};
    Point target = pagingEnabled_ ? pagedTarget(start, to, velocity)
                                  : clampToLimits({to.x + velocity.x * kDecelerationTime,
                                                   to.y + velocity.y * kDecelerationTime});
    if (auto d = delegate_.lock()) d->scrollViewWillEndDragging(*this, velocity, target);
    // Cleared between the two callbacks: scrollViewWillEndDragging still sees a drag,
    // scrollViewDidEndDragging does not.
    dragging_ = false;
    const bool glides = target != contentOffset();
    // Remembered so that a new drag or animation begun inside the callback shows up as a changed
    // counter.
    const uint64_t beforeEnd = animationId_;
    if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, glides);
    // An animated move the delegate starts there replaces the glide.
    if (glides && animationId_ == beforeEnd) {
        decelerating_ = true;
        setContentOffset(target);
        const uint64_t id = ++animationId_;
        std::weak_ptr<View> weak = weak_from_this();
        fnd::RunLoop::main().after(kScrollAnimationDuration, [weak, id] {
            auto sv = std::static_pointer_cast<ScrollView>(weak.lock());
            if (sv && sv->animationId_ == id) sv->finishScrollAnimation(true);
        });
    }
}

bool ScrollView::wheel(Point delta) {
    if (!scrollEnabled_) return false;
    const Point now = contentOffset();
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    auto axis = [](bool scrolls, double at, double d, double lo, double hi) {
        // An offset already past a limit (pulled or set by code) is not pushed further.
        return scrolls && d != 0 ? std::clamp(at + d, std::min(lo, at), std::max(hi, at)) : at;
    };
    // With a minimum of 0 and an offset pulled to -30, a delta of -10 stays at -30, while +10
    // moves to -20.
    const Point to{axis(scrollsHorizontally(), now.x, finite(delta.x), min.x, max.x),
                   axis(scrollsVertically(), now.y, finite(delta.y), min.y, max.y)};
    // False tells scrollWheel that this view did not use the movement.
    if (to == now) return false;
    setContentOffset(to);
    return true;
}

// Walks from the view under the pointer towards the root and stops at the first scroll view that
// moves. An inner view already at its limit so passes the movement to the one around it.
bool ScrollView::scrollWheel(View& top, Point location, Point delta) {
    for (auto v = top.hitTest(location); v; v = v->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
        if (scroll && scroll->wheel(delta)) return true;
    }
    return false;
}

// Keeps the control as wide as the view and directly above the inset when either changes.
void ScrollView::layoutSubviews() {
    if (refreshControl_) {
        refreshControl_->setFrame({0, -contentInset_.top - RefreshControl::kHeight,
                                   bounds().width(), RefreshControl::kHeight});
    }
}

// Adds nothing while the offset is zero on both axes.
void ScrollView::describe(std::vector<std::string>& fields) const {
    const Point o = contentOffset();
    if (o.x != 0 || o.y != 0) {
        fields.push_back("offset=(" + formatNumber(o.x) + "," + formatNumber(o.y) + ")");
    }
}

// Leaves the refresh control out of the dump unless it is refreshing.
bool ScrollView::dumpsSubview(const View& subview) const {
    return &subview != refreshControl_.get() || refreshControl_->isRefreshing();
}

}  // namespace ui
