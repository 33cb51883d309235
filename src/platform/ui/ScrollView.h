#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {

class PanGestureRecognizer;
class RefreshControl;
class ScrollView;

// Told what a scroll view does. Every method has an empty default.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset.
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    // The finger lifts; the delegate may change where the content will stop.
    // Velocity is in points per second.
    virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/,
                                           Point& /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    // After setContentOffset(…, true) or scrollRectToVisible(…, true) moved.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
};

// A view whose bounds origin is the content offset: subviews lie on the
// content and move with it. The offset may be set anywhere by code; a drag
// keeps it inside the content (-inset to content + inset - bounds) on the
// axes that scroll, or lets it run past the edges when the view bounces and
// then brings it back.
//
// An axis scrolls when the content (with insets) is larger than the view,
// or when the view always bounces on that axis. While a refresh control
// refreshes, the top limit moves up by the control's height.
//
// Moves that the phone animates apply at once; their end is reported
// through the main run loop after 0.3 s, as animations complete.
class ScrollView : public View {
  public:
    static constexpr double kScrollAnimationDuration = 0.3;
    // A released drag glides velocity × this many seconds.
    static constexpr double kDecelerationTime = 0.5;

    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: applies at once, then scrollViewDidEndScrollingAnimation.
    void setContentOffset(Point offset, bool animated);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // The insets that limit drags: contentInset plus the refresh control's
    // height while it refreshes.
    EdgeInsets adjustedContentInset() const;
    // Scrolls as little as needed to show the rectangle (of the content).
    void scrollRectToVisible(const Rect& rect, bool animated);

    // The smallest and largest offsets a drag comes to rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }

    bool isTracking() const { return dragging_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Attached above the content; null detaches it.
    const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    // A person's drag that moves the content to `offset` and lets go with
    // `velocity` (points per second): willBeginDragging, the move
    // (didScroll; a pull past the refresh control's trigger distance starts
    // it), willEndDragging with the target (paging: the nearest page, at
    // most one page from where the drag began, or the next page in the
    // direction of a non-zero velocity; else the offset plus velocity ×
    // kDecelerationTime; both inside the limits), didEndDragging (whether
    // it glides on). A glide moves to the target at once and ends with
    // didEndDecelerating through the main run loop after 0.3 s; an animated
    // setContentOffset in didEndDragging replaces the glide. Answers false,
    // doing nothing, when scrolling is off.
    bool simulateDrag(Point offset, Point velocity = {});

    // The recogniser of a person's drag: the content follows the finger
    // (willBeginDragging, then didScroll at every move), and the lift ends
    // the drag as simulateDrag does, with the finger's velocity. It begins
    // only when the finger moves along an axis that scrolls, so a sideways
    // swipe on a row of a vertical list stays the row's.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    // A wheel turned by `delta` points (positive: towards the content's end)
    // over `location`, in the coordinates of the top of `top`'s tree: the
    // innermost scroll view under it that can move that way scrolls, kept
    // inside its limits. Answers whether one moved.
    static bool scrollWheel(View& top, Point location, Point delta);

    // Places the refresh control above the content.
    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

  protected:
    // After every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

  private:
    friend class RefreshControl;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point clampToLimits(Point offset) const;
    Point pagedTarget(Point start, Point released, Point velocity) const;
    void finishScrollAnimation(bool decelerating);
    void refreshEnded();
    bool canDragAlong(Point movement) const;
    void beginDragging();
    void dragTo(Point offset);
    void endDragging(Point velocity);
    void panned(PanGestureRecognizer& pan);
    // Moves by a wheel's delta inside the limits; false when it cannot move.
    bool wheel(Point delta);

    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    uint64_t animationId_ = 0;
    Point dragStart_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<RefreshControl> refreshControl_;
};

}  // namespace ui
