#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace ui {

class GestureRecognizer;
class Graphics;
class ViewController;
class Window;

// The look of a view's rectangle: rounded corners, border, shadow and the
// clipping of its content and subviews.
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    Color shadowColor = Color::black();
    double shadowOpacity = 0;  // 0: no shadow
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
    bool masksToBounds = false;
};

// Options of an animation. The toolkit applies changes at once, so the curve
// and interaction options are recorded by callers only for their own sake.
enum class AnimationOptions : unsigned {
    None = 0,
    AllowUserInteraction = 1u << 1,
    BeginFromCurrentState = 1u << 2,
    CurveEaseInOut = 0,
    CurveEaseIn = 1u << 16,
    CurveEaseOut = 2u << 16,
    CurveLinear = 3u << 16,
    TransitionCrossDissolve = 5u << 20,
};
constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
    return static_cast<AnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// A rectangle of the screen with an ordered list of subviews, the last one
// on top. Views are shared objects: always make them with std::make_shared
// (a view's superview is a weak reference, its subviews are owned).
//
// Subviews added before the view is shared (in a constructor) get their
// superview link once the view is itself added to a superview, laid out or
// hit-tested.
//
// A view is a responder: its next responder is the view controller whose
// root view it is, else its superview. A first responder that leaves its
// window stops being first responder.
//
// Geometry: `frame` is in the superview's coordinates, `bounds` in the view's
// own (its origin shifts the subviews, as a scroll offset does). The
// transform is applied when drawing only; frames, conversion and hit tests
// ignore it.
//
// Layout: `layoutSubviews` is the one place where a view places its
// subviews. `setNeedsLayout` marks the view; the pass runs at
// `layoutIfNeeded`, which the window calls from the main run loop, and which
// dumping and rendering call first. A change of size marks the view too.
// The root view of a view controller calls the controller's
// viewWillLayoutSubviews before its own layoutSubviews and
// viewDidLayoutSubviews after it. Adding or removing a subview marks the
// superview, so a layoutSubviews that rebuilds its subviews at every pass
// never settles in a window: rebuild only when something shown changed.
class View : public Responder, public std::enable_shared_from_this<View> {
  public:
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. Components that are not finite count as 0.
    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    // Keeps the centre; the origin becomes the bounds origin.
    void setBounds(const Rect& bounds);
    Point center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);

    // Hierarchy.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    // A copy, so that callers may change the hierarchy while walking it.
    std::vector<std::shared_ptr<View>> subviews() const { return subviews_; }
    // Puts the view on top of the others, taking it from its old superview.
    // Adding the view itself or one of its ancestors does nothing.
    void addSubview(const std::shared_ptr<View>& view);
    // Index past the end means on top.
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    // A sibling that is not a subview of this view puts the view on top.
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view,
                                   const std::shared_ptr<View>& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view,
                                   const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    // True for the view itself and for any view below `ancestor`.
    bool isDescendantOfView(const View* ancestor) const;
    // The first view with the tag, depth first, the view itself first.
    std::shared_ptr<View> viewWithTag(int tag);
    // The window the view is in, if any.
    std::shared_ptr<Window> window() const;
    // The top of the view's tree (itself when it has no superview).
    std::shared_ptr<View> rootView();

    // Hooks around hierarchy changes, for subclasses.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    // The tint this view inherits changed: its own was set or cleared, an
    // ancestor's was, or the view moved under another superview.
    virtual void tintColorDidChange() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& /*subview*/) {}
    virtual void willRemoveSubview(View& /*subview*/) {}

    // Appearance.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    // Clamped to [0, 1].
    void setAlpha(double alpha);
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    // The view's own tint, else its superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    // The mutable layer counts as a change of the view's look.
    Layer& layer() {
        setNeedsDisplay();
        return layer_;
    }
    const Layer& layer() const { return layer_; }
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { layer().masksToBounds = clips; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // Whether the view would show at all: not hidden and alpha at least 0.01.
    bool isVisible() const { return !hidden_ && alpha_ >= 0.01; }

    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }

    // Display. Every change of what a view shows counts: the toolkit's
    // setters of geometry, look, hierarchy and content call setNeedsDisplay;
    // a subclass that draws state of its own calls it when that changes.
    void setNeedsDisplay();
    // Grows at every setNeedsDisplay of any view, so a window back end
    // redraws only when it moved since its last frame. Main thread only.
    static uint64_t displayGeneration();
    // Runs at every setNeedsDisplay while set (a back end schedules one
    // redraw from it); empty removes it.
    static void setDisplayObserver(std::function<void()> observer);

    // Layout.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs the pending layout of this view, then of its subviews.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The size the view would like within `size`; a plain view keeps its own.
    virtual Size sizeThatFits(Size size) const;
    // Resizes the view to sizeThatFits(its current size), keeping its origin.
    void sizeToFit();

    // Coordinates. A null view stands for the window (the top of the tree).
    // Views of different trees convert as if both tops lay at the origin.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // The deepest visible, interactive view that holds the point (in this
    // view's coordinates), the topmost subview first; null when none does.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // Gesture recognisers attached to the view, in the order added. A
    // recogniser belongs to one view at a time; one added before the view
    // is shared (in a constructor) gets its view link as orphaned subviews do.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }

    // Resigns the first responder when it is this view or one below it;
    // with `force` the responder is not asked. Answers whether none is
    // left there.
    bool endEditing(bool force);

    // Responder.
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Window> responderWindow() const override { return window(); }
    std::shared_ptr<Responder> sharedResponder() override { return shared_from_this(); }

    // Draws the view's own content in its bounds' coordinates, after the
    // background and before the subviews.
    virtual void draw(Graphics& /*g*/) {}

    // What a text dump shows of the view: the class name (demangled, without
    // namespaces) and fields such as texts, titles and states.
    virtual std::string className() const;
    virtual void describe(std::vector<std::string>& /*fields*/) const {}
    // Subviews a view draws as part of itself (a button's title label) are
    // left out of the dump; their text shows on the owner's line.
    virtual bool dumpsSubview(const View& /*subview*/) const { return true; }

    // Applies the changes at once and calls `completion(true)` from the main
    // run loop once `duration` seconds of the clock have passed.
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    // The same, completing after `delay` + `duration`.
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});

  private:
    friend class ViewController;
    friend class Window;

    void insert(const std::shared_ptr<View>& view, size_t index);
    void insertNextTo(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling,
                      size_t after);
    void notifyWindowChanged();
    void tintChanged();
    // Links subviews that were added while this view was not yet shared.
    void adoptOrphans() const;
    Point offsetToRoot() const;

    Rect frame_;
    Point boundsOrigin_;
    AffineTransform transform_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_ = Color::clear();
    std::optional<Color> tintColor_;
    Layer layer_;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    mutable bool hasOrphans_ = false;
    // Set by Window's constructor: window() walks up every layout request,
    // so it tells a window apart without a dynamic_cast.
    bool isWindow_ = false;
    std::string accessibilityLabel_;
    std::string accessibilityIdentifier_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    // Set while the view is a controller's root view.
    std::weak_ptr<ViewController> controller_;
};

}  // namespace ui
