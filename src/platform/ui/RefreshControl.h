#pragma once

#include <optional>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"

namespace ui {

class ScrollView;

// Pull to refresh, attached to a scroll view (ScrollView::setRefreshControl),
// 60 points high above the content. A drag that pulls the content down by
// the trigger distance starts refreshing and sends ValueChanged (before the
// finger lifts); while it refreshes the scroll view may rest 60 points
// higher. beginRefreshing by code sends nothing. endRefreshing lets the
// content slide back (animated) when it rests in the control's room.
class RefreshControl : public Control {
  public:
    static constexpr double kHeight = 60;

    RefreshControl();

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    const std::optional<AttributedString>& attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<AttributedString> title) { title_ = std::move(title); }
    // How far the content must be pulled past its top to start refreshing.
    double triggerDistance() const { return triggerDistance_; }
    void setTriggerDistance(double points) { triggerDistance_ = points; }

    // The scroll view it is attached to.
    std::shared_ptr<ScrollView> scrollView() const;

    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

  private:
    friend class ScrollView;
    // Called by the scroll view during a drag.
    void pulled(double distance);

    bool refreshing_ = false;
    std::optional<AttributedString> title_;
    double triggerDistance_ = 60;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace ui
