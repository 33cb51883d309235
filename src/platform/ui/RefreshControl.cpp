/*
 * Keeps one refreshing flag in step with the spinner. The scroll view reports drag distances to
 * pulled, which starts refreshing and then sends ValueChanged; endRefreshing stops the spinner and
 * tells the scroll view.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

RefreshControl::RefreshControl() : Control({0, -kHeight, 0, kHeight}) {
    spinner_ = std::make_shared<ActivityIndicatorView>();
    addSubview(spinner_);
}

std::shared_ptr<ScrollView> RefreshControl::scrollView() const {
    return std::dynamic_pointer_cast<ScrollView>(superview());
}

void RefreshControl::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    spinner_->startAnimating();
}

void RefreshControl::endRefreshing() {
    if (!refreshing_) return;
    // Cleared before refreshEnded, so the scroll view already finds the control idle when it is
    // told.
    refreshing_ = false;
    spinner_->stopAnimating();
    if (auto sv = scrollView()) sv->refreshEnded();
}

void RefreshControl::pulled(double distance) {
    if (refreshing_ || !isEnabled() || distance < triggerDistance_) return;
    // Refreshing starts before the actions go out, so a handler that calls endRefreshing at once
    // finds the flag set and its call takes effect.
    beginRefreshing();
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void RefreshControl::layoutSubviews() {
    const Size s = spinner_->sizeThatFits({});
    const Rect b = bounds();
    spinner_->setFrame({(b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height});
}

void RefreshControl::describe(std::vector<std::string>& fields) const {
    if (title_ && !title_->empty()) fields.push_back("title=" + quoteForDump(title_->string()));
    if (refreshing_) fields.push_back("refreshing");
    Control::describe(fields);
}

bool RefreshControl::dumpsSubview(const View& subview) const {
    return &subview != spinner_.get();
}

}  // namespace ui
