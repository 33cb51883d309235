#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace fnd {
class Timer;
}

namespace ui {

class Touch;
class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Turns a finger's touches on its view (or on views below it) into a
// gesture and runs its actions: discrete gestures (tap, swipe) once at
// Ended; continuous ones (long press, pan) at Began, each Changed and at
// Ended or Cancelled. After a touch sequence it is Possible again. Only one
// recogniser takes a touch: the first to recognise (the deepest view's
// first) makes the others fail; a control under a touch that no recogniser
// took (or whose recogniser does not cancel touches) is tapped as usual.
// Touches come from ui::Touch; there is one finger.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(Action action);
    GestureRecognizerState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    // Turning a recogniser off cancels a gesture in progress.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }

    // Where the finger is (or was last), in the view's coordinates (null:
    // the top of the tree).
    Point locationInView(const View* view) const;
    int numberOfTouches() const { return touching_ ? 1 : 0; }

    // Touch handling, called by ui::Touch.
    virtual void touchBegan(Touch& touch);
    virtual void touchMoved(Touch& touch);
    virtual void touchEnded(Touch& touch);
    virtual void touchCancelled(Touch& touch);
    // Back to Possible, forgetting the gesture in progress.
    virtual void reset();

  protected:
    // Sets the state and runs the actions the state calls for. A first
    // Began or a recognising Ended claims the touch.
    void setState(GestureRecognizerState state);
    Touch* currentTouch() const { return touch_; }
    bool touching() const { return touching_; }

  private:
    friend class View;
    friend class Touch;

    std::weak_ptr<View> view_;
    std::vector<Action> actions_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool touching_ = false;
    Touch* touch_ = nullptr;
    Point location_;  // in the coordinates of the top of the tree
};

// Recognises `numberOfTapsRequired` taps in a row: each lift counts when
// the finger moved at most 10 points, and taps more than 0.35 s of the
// clock apart start the count again.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kMaxTapInterval = 0.35;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }

    void touchBegan(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void reset() override;

  private:
    int tapsRequired_ = 1;
    int taps_ = 0;
    int64_t lastTapMillis_ = 0;
};

// Begins once the finger has stayed down for minimumPressDuration seconds of
// the run loop's clock without moving more than allowableMovement points;
// then reports moves and the lift.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds < 0 ? 0 : seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void touchCancelled(Touch& touch) override;
    void reset() override;

  private:
    double minimumDuration_ = 0.5;
    double allowableMovement_ = 10;
    std::shared_ptr<fnd::Timer> timer_;
};

enum class SwipeDirection : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
constexpr SwipeDirection operator|(SwipeDirection a, SwipeDirection b) {
    return static_cast<SwipeDirection>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Recognises a stroke of at least 50 points, mostly along one axis, in one
// of its directions (Right by default).
class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kMinimumDistance = 50;

    SwipeDirection direction() const { return direction_; }
    void setDirection(SwipeDirection direction) { direction_ = direction; }

    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;

  private:
    void check(Touch& touch);
    SwipeDirection direction_ = SwipeDirection::Right;
};

// Begins when the finger has moved 10 points; reports every move.
// Translation is the finger's movement since the touch began (or since
// setTranslation), in a view's coordinates; velocity is points per second
// of the clock over the last move (0 when no time passed, and 0 at a lift
// after the finger rested kRestSeconds).
class PanGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kHysteresis = 10;
    static constexpr double kRestSeconds = 0.1;

    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;

    void touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void reset() override;

  private:
    Point origin_;  // finger position that counts as no translation
    Point velocity_;
    Point lastPoint_;
    int64_t lastMillis_ = 0;
};

// One finger on the screen, for tests and the console. It lands on the
// deepest interactive view under the point (hit-testing from the top of
// the tree, so views on top take it) and goes to the recognisers of that
// view and its ancestors. Points are in the coordinates of the view it was
// begun on.
class Touch {
  public:
    ~Touch();
    Touch(const Touch&) = delete;
    Touch& operator=(const Touch&) = delete;

    // Puts the finger down; null when no view there takes touches.
    static std::shared_ptr<Touch> begin(View& view, Point point);
    void moveTo(Point point);
    // Lifts the finger; a control under it that no recogniser claimed is
    // tapped, and a table row is selected.
    void end();
    void cancel();

    // The helpers below answer whether a recogniser, control or row took
    // the touches.
    // `taps` quick taps at the point (the view's centre by default).
    static bool tap(View& view, int taps = 1);
    static bool tap(View& view, Point point, int taps = 1);
    // A 100-point stroke from the view's centre.
    static bool swipe(View& view, SwipeDirection direction);
    // A drag in `steps` equal moves.
    static bool pan(View& view, Point from, Point to, int steps = 4);

    std::shared_ptr<View> hitView() const { return hit_; }
    // Where the finger is, and where it went down, in the top's coordinates.
    Point location() const { return location_; }
    Point startLocation() const { return start_; }
    int64_t startMillis() const { return startMillis_; }
    int64_t lastMoveMillis() const { return lastMillis_; }
    bool isDown() const { return down_; }
    // The largest distance from the start so far.
    double maxDistance() const { return maxDistance_; }
    // Whether a recogniser (or the control or row) took the touch.
    bool wasClaimed() const { return claimed_ || tappedControl_; }

  private:
    friend class GestureRecognizer;
    Touch() = default;
    void claim(GestureRecognizer& winner);
    Point toTop(Point point) const;

    std::shared_ptr<View> origin_;
    std::shared_ptr<View> hit_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::shared_ptr<GestureRecognizer> winner_;
    Point start_;
    Point location_;
    int64_t startMillis_ = 0;
    int64_t lastMillis_ = 0;
    double maxDistance_ = 0;
    bool down_ = false;
    bool claimed_ = false;
    bool tappedControl_ = false;
};

}  // namespace ui
