#pragma once

#include <memory>

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

// The record lists' table: no separators, clear background, selection
// during editing, 20 points below the content, no self-sizing, and a pull
// to refresh control (made at creation, attached at the next layout while
// isShowRefreshControl is set, snapping at 110 points). A reload ends any
// running refresh.
class CommonTableView : public ui::TableView {
  public:
    static constexpr double kSnappingHeight = 110;

    explicit CommonTableView(const ui::Rect& frame = {},
                             ui::TableViewStyle style = ui::TableViewStyle::Plain);

    const std::shared_ptr<ui::RefreshControl>& storedRefreshControl() const { return refresh_; }
    bool isShowRefreshControl() const { return isShowRefreshControl_; }
    void setIsShowRefreshControl(bool show);

    void layoutSubviews() override;
    void reloadData() override;
    std::string className() const override { return "CommonTableView"; }

    // The standard set-up, shared with the view factory's tables.
    static void applyStandardSetup(ui::TableView& table);

  private:
    std::shared_ptr<ui::RefreshControl> refresh_;
    bool isShowRefreshControl_ = false;
};
