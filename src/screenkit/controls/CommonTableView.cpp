/*
 * Sets up a table for fixed row heights and ties pull-to-refresh to layout and reload. The setter
 * only records the wish; layoutSubviews attaches or detaches the control, and reloadData ends its
 * refresh.
 */
#include "screenkit/controls/CommonTableView.h"

CommonTableView::CommonTableView(const ui::Rect& frame, ui::TableViewStyle style)
    : ui::TableView(frame, style), refresh_(std::make_shared<ui::RefreshControl>()) {
    applyStandardSetup(*this);
}

void CommonTableView::applyStandardSetup(ui::TableView& table) {
    table.setCellLayoutMarginsFollowReadableWidth(false);
    table.setBackgroundColor(ui::Color::clear());
    table.setAllowsSelectionDuringEditing(true);
    table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table.setContentInset({0, 0, 20, 0});
    table.setInsetsContentViewsToSafeArea(true);
    // Zero estimates make the table take real heights instead of estimated ones.
    table.setEstimatedRowHeight(0);
    table.setEstimatedSectionHeaderHeight(0);
    table.setEstimatedSectionFooterHeight(0);
}

void CommonTableView::setIsShowRefreshControl(bool show) {
    isShowRefreshControl_ = show;
    setNeedsLayout();
}

void CommonTableView::layoutSubviews() {
    ui::TableView::layoutSubviews();
    if (isShowRefreshControl_) {
        refresh_->setTriggerDistance(kSnappingHeight);
        setRefreshControl(refresh_);
    } else {
        setRefreshControl(nullptr);
    }
}

void CommonTableView::reloadData() {
    ui::TableView::reloadData();
    // The control exists from construction, so this is valid even while it isn't attached.
    refresh_->endRefreshing();
}
