/*
 * Turns touches into recognised gestures, control taps and table row taps. Touch::begin hit-tests
 * the point and gathers the enabled recognizers from the hit view up to the root; moveTo, end and
 * cancel then pass events to those still following the touch. Recognizers report through setState,
 * and the first to begin, or to end straight from Possible, claims the touch and drops its rivals.
 * If no claiming recognizer holds it back, a touch that stayed near its start goes on to the
 * nearest control or table cell. Recognizers and views must be owned by shared_ptr, since the code
 * calls shared_from_this on them.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

int64_t nowMillis() {
    return fnd::Clock::current().monotonicMillis();
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool isActive(GestureRecognizerState s) {
    return s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed;
}

// In points; used both for the tap recognizer and for passing a touch on to a control or row.
// Exactly 10 still counts as a tap.
constexpr double kTapSlop = 10;

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    // setState calls the stored actions without testing them, so an empty one is dropped here.
    if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    // Disabling during an active gesture tells the actions it was cancelled; one that is still
    // Possible is reset without a call.
    if (isActive(state_)) {
        setState(GestureRecognizerState::Cancelled);
    } else {
        reset();
    }
    touch_ = nullptr;
    touching_ = false;
}

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

void GestureRecognizer::touchBegan(Touch&) {}
void GestureRecognizer::touchMoved(Touch&) {}
void GestureRecognizer::touchEnded(Touch&) {}

// Only a gesture that had already begun reports Cancelled to its actions; otherwise the recognizer
// returns to Possible quietly.
void GestureRecognizer::touchCancelled(Touch&) {
    if (isActive(state_)) {
        setState(GestureRecognizerState::Cancelled);
    } else {
        reset();
    }
}

void GestureRecognizer::reset() {
    state_ = GestureRecognizerState::Possible;
}

// Moves to the state, settles the claim, then runs the actions, so rivals are already out when an
// action runs. Failed runs no action. After Ended, Cancelled or Failed the recognizer is back at
// Possible when this returns, so callers cannot read the outcome from state() and must look at
// touching().
void GestureRecognizer::setState(GestureRecognizerState state) {
    // Keeps the recognizer alive if an action releases the last other reference to it.
    auto self = shared_from_this();
    const GestureRecognizerState before = state_;
    state_ = state;
    const bool claims =
        state == GestureRecognizerState::Began ||
        (state == GestureRecognizerState::Ended && before == GestureRecognizerState::Possible);
    if (claims && touch_) touch_->claim(*this);
    if (state == GestureRecognizerState::Failed) {
        // A failed recogniser sits out the rest of the touch.
        touch_ = nullptr;
        touching_ = false;
        reset();
        return;
    }
    // Walks a copy, so an action may add targets without upsetting the loop.
    for (const auto& action : std::vector(actions_)) action(*this);
    if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled) {
        // Done with this touch: it recognises once.
        touch_ = nullptr;
        touching_ = false;
        reset();
    }
}

// Tap.

void TapGestureRecognizer::touchBegan(Touch&) {
    // Taps add up across separate touches. The pause runs from the last lift to this press, and
    // one longer than the limit starts the count again.
    if (taps_ > 0 && nowMillis() - lastTapMillis_ > std::lround(kMaxTapInterval * 1000)) taps_ = 0;
}

void TapGestureRecognizer::touchEnded(Touch& touch) {
    // Uses the farthest distance reached, so a finger that wandered off and came back still fails.
    if (touch.maxDistance() > kTapSlop) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    ++taps_;
    lastTapMillis_ = nowMillis();
    // With two taps required, the first lift leaves taps_ at 1 and the state at Possible, and the
    // second lift ends the gesture. Reset then clears the count.
    if (taps_ >= tapsRequired_) setState(GestureRecognizerState::Ended);
}

void TapGestureRecognizer::reset() {
    taps_ = 0;
    GestureRecognizer::reset();
}

// Long press.

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    if (timer_) timer_->invalidate();
}

void LongPressGestureRecognizer::touchBegan(Touch&) {
    if (timer_) timer_->invalidate();
    // The timer holds only a weak reference, so a pending press does not keep the recognizer
    // alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = fnd::RunLoop::main().after(minimumDuration_, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        // The finger may have lifted or the gesture failed before the timer fires, so both are
        // checked again.
        if (!self || !self->touching() || self->state() != GestureRecognizerState::Possible) return;
        self->timer_.reset();
        self->setState(GestureRecognizerState::Began);
    });
}

// The movement limit applies only while waiting; once the press has begun, each move is reported
// as Changed however far it goes.
void LongPressGestureRecognizer::touchMoved(Touch& touch) {
    if (isActive(state())) {
        setState(GestureRecognizerState::Changed);
    } else if (touch.maxDistance() > allowableMovement_) {
        setState(GestureRecognizerState::Failed);
    }
}

void LongPressGestureRecognizer::touchEnded(Touch&) {
    if (isActive(state())) {
        setState(GestureRecognizerState::Ended);
    } else {
        // Lifted before the timer fired. Failing calls reset, which stops the timer.
        setState(GestureRecognizerState::Failed);
    }
}

void LongPressGestureRecognizer::touchCancelled(Touch& touch) {
    GestureRecognizer::touchCancelled(touch);
    reset();
}

void LongPressGestureRecognizer::reset() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    GestureRecognizer::reset();
}

// Swipe.

void SwipeGestureRecognizer::check(Touch& touch) {
    if (state() != GestureRecognizerState::Possible) return;
    const double dx = touch.location().x - touch.startLocation().x;
    const double dy = touch.location().y - touch.startLocation().y;
    SwipeDirection seen;
    if (std::abs(dx) >= kMinimumDistance && std::abs(dx) > std::abs(dy)) {
        seen = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    } else if (std::abs(dy) >= kMinimumDistance && std::abs(dy) > std::abs(dx)) {
        seen = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    } else {
        return;
    }
    const bool wanted = (static_cast<unsigned>(seen) & static_cast<unsigned>(direction_)) != 0;
    setState(wanted ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchMoved(Touch& touch) {
    check(touch);
}

void SwipeGestureRecognizer::touchEnded(Touch& touch) {
    check(touch);
    // After a match in check the state is Possible again, so touching() is what tells a finished
    // swipe from an undecided one.
    if (touching() && state() == GestureRecognizerState::Possible) {
        setState(GestureRecognizerState::Failed);
    }
}

// Pan.

Point PanGestureRecognizer::translationInView(const View*) const {
    // Measured in root coordinates from origin_; the view argument is not used.
    const Point at = locationInView(nullptr);
    return {at.x - origin_.x, at.y - origin_.y};
}

// Moves the origin so that the translation reads as given from here on. With the finger at x 50,
// setting zero puts the origin at 50, and a move to 60 then reads 10.
void PanGestureRecognizer::setTranslation(Point translation, const View*) {
    const Point at = locationInView(nullptr);
    origin_ = {at.x - translation.x, at.y - translation.y};
}

Point PanGestureRecognizer::velocityInView(const View*) const {
    return velocity_;
}

void PanGestureRecognizer::touchBegan(Touch& touch) {
    // The origin is where the finger went down, so the translation at Began already includes the
    // distance needed to start.
    origin_ = lastPoint_ = touch.location();
    lastMillis_ = touch.startMillis();
    velocity_ = {};
}

void PanGestureRecognizer::touchMoved(Touch& touch) {
    const Point at = touch.location();
    const double dt = static_cast<double>(touch.lastMoveMillis() - lastMillis_) / 1000.0;
    // Points per second over the latest move: 20 points in 10 ms give 2000. Two moves in the same
    // millisecond give zero instead of a division by zero. It is set before setState so that the
    // actions see it.
    velocity_ = dt > 0 ? Point{(at.x - lastPoint_.x) / dt, (at.y - lastPoint_.y) / dt} : Point{};
    lastPoint_ = at;
    lastMillis_ = touch.lastMoveMillis();
    if (isActive(state())) {
        setState(GestureRecognizerState::Changed);
    } else if (touch.maxDistance() >= kHysteresis) {
        setState(GestureRecognizerState::Began);
    }
}

void PanGestureRecognizer::touchEnded(Touch&) {
    // A finger that stopped before it lifted throws nothing.
    if (nowMillis() - lastMillis_ >= std::lround(kRestSeconds * 1000)) velocity_ = {};
    if (isActive(state())) {
        setState(GestureRecognizerState::Ended);
    } else {
        setState(GestureRecognizerState::Failed);
    }
}

// Runs after the final actions, so the velocity of the throw can be read only from within them.
void PanGestureRecognizer::reset() {
    velocity_ = {};
    GestureRecognizer::reset();
}

// Touch.

Touch::~Touch() {
    // Recognizers hold a plain pointer to the touch, so one dropped while still down must be
    // cancelled to clear those pointers.
    if (down_) cancel();
}

// Points arrive in the coordinates of the view given to begin, not of the view that was hit.
Point Touch::toTop(Point point) const {
    return origin_->convertPointToView(point, nullptr);
}

std::shared_ptr<Touch> Touch::begin(View& view, Point point) {
    auto top = view.rootView();
    auto touch = std::shared_ptr<Touch>(new Touch());
    touch->origin_ = view.shared_from_this();
    const Point at = touch->toTop(point);
    touch->hit_ = top->hitTest(at);
    // No view under the point means no touch, and callers must expect null.
    if (!touch->hit_) return nullptr;
    // Deepest view first. Events are delivered in this order, so when a child and its parent would
    // both recognise the same event, the child wins.
    for (auto v = touch->hit_; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (r->isEnabled()) touch->recognizers_.push_back(r);
        }
    }
    touch->start_ = touch->location_ = at;
    touch->startMillis_ = touch->lastMillis_ = nowMillis();
    touch->down_ = true;
    for (const auto& r : std::vector(touch->recognizers_)) {
        r->touch_ = touch.get();
        r->touching_ = true;
        r->location_ = at;
        r->touchBegan(*touch);
    }
    return touch;
}

void Touch::claim(GestureRecognizer& winner) {
    // The first claim stands for the rest of the touch.
    if (winner_) return;
    winner_ = winner.shared_from_this();
    claimed_ = true;
    for (const auto& r : std::vector(recognizers_)) {
        if (r == winner_ || r->touch_ != this) continue;
        // Detached before it is told, so the loser no longer counts as following this touch while
        // it cleans up.
        r->touch_ = nullptr;
        r->touching_ = false;
        r->touchCancelled(*this);
    }
    recognizers_ = {winner_};
}

void Touch::moveTo(Point point) {
    if (!down_) return;
    const Point at = toTop(point);
    location_ = at;
    lastMillis_ = nowMillis();
    // The largest distance so far, which does not shrink when the finger returns.
    maxDistance_ = std::max(maxDistance_, distance(start_, at));
    // A copy is needed because a claim during delivery replaces recognizers_. The check below
    // skips those that failed or lost on the way.
    for (const auto& r : std::vector(recognizers_)) {
        if (r->touch_ != this) continue;
        r->location_ = at;
        r->touchMoved(*this);
    }
}

void Touch::end() {
    if (!down_) return;
    // Cleared first, so a second end, a cancel or the destructor does nothing more.
    down_ = false;
    for (const auto& r : std::vector(recognizers_)) {
        if (r->touch_ != this) continue;
        r->touchEnded(*this);
        r->touch_ = nullptr;
        r->touching_ = false;
    }
    // A winner that does not cancel touches in its view lets the tap through to the controls as
    // well.
    if (winner_ && winner_->cancelsTouchesInView()) return;
    if (maxDistance_ > kTapSlop) return;
    // The nearest control or cell above the hit view settles the matter, even if it does not
    // accept the tap. A control inside a cell therefore comes before the row.
    for (auto v = hit_; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<Control>(v)) {
            const Point inside = control->convertPointFromView(location_, nullptr);
            // The finger may have slid off the control within the allowed distance, so the lifting
            // point is tested again.
            if (control->pointInside(inside)) tappedControl_ = control->tapAt(inside);
            return;
        }
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v)) {
            for (auto t = cell->superview(); t; t = t->superview()) {
                auto table = std::dynamic_pointer_cast<TableView>(t);
                if (!table) continue;
                if (auto path = table->indexPathForCell(*cell)) {
                    const Point inCell = cell->convertPointFromView(location_, nullptr);
                    // While the table is being edited, a tap on the cell's editing control takes
                    // the place of a row tap.
                    tappedControl_ = table->isEditing() && cell->editingControlContains(inCell)
                                         ? table->tapEditingControlAtIndexPath(*path)
                                         : table->tapRowAtIndexPath(*path);
                }
                return;
            }
            return;
        }
    }
}

void Touch::cancel() {
    if (!down_) return;
    down_ = false;
    for (const auto& r : std::vector(recognizers_)) {
        if (r->touch_ != this) continue;
        r->touch_ = nullptr;
        r->touching_ = false;
        r->touchCancelled(*this);
    }
}

bool Touch::tap(View& view, int taps) {
    const Rect b = view.bounds();
    return tap(view, {b.midX(), b.midY()}, taps);
}

bool Touch::tap(View& view, Point point, int taps) {
    bool took = false;
    // Each tap is a full touch with its own hit test, as an earlier tap may have changed the
    // views. A count below 1 still taps once.
    for (int i = 0; i < std::max(taps, 1); ++i) {
        auto touch = begin(view, point);
        if (!touch) return took;
        touch->end();
        took = took || touch->wasClaimed();
    }
    return took;
}

bool Touch::swipe(View& view, SwipeDirection direction) {
    const Rect b = view.bounds();
    const Point from{b.midX(), b.midY()};
    Point to = from;
    switch (direction) {
        case SwipeDirection::Right:
            to.x += 100;
            break;
        case SwipeDirection::Left:
            to.x -= 100;
            break;
        case SwipeDirection::Up:
            to.y -= 100;
            break;
        default:
            to.y += 100;
            break;
    }
    // Two steps of 50 points each. The end may lie outside the view, since the hit is settled when
    // the touch begins.
    return pan(view, from, to, 2);
}

bool Touch::pan(View& view, Point from, Point to, int steps) {
    auto touch = begin(view, from);
    if (!touch) return false;
    const int n = std::max(steps, 1);
    for (int i = 1; i <= n; ++i) {
        // Evenly spaced steps ending at the target: 0 to 100 in 4 steps visits 25, 50, 75 and 100.
        // The start itself is not sent as a move.
        const double f = static_cast<double>(i) / n;
        touch->moveTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    touch->end();
    return touch->wasClaimed();
}

}  // namespace ui
