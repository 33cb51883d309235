#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Label;
}

// The row of the settings menu: an icon view at the left (framed by the
// menu), the title after it, an optional short subtitle right after the
// title ("ON"/"OFF"), an optional 12-point badge, the value under the title
// when it has one, and hair lines along the top and bottom, hidden until the
// menu shows them. Hidden icon and badge views leave the cell.
class SettingCell : public ui::TableViewCell {
  public:
    explicit SettingCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                         std::string reuseIdentifier = {});

    const std::shared_ptr<ui::View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<ui::View> view);
    const std::shared_ptr<ui::Label>& lblSubTitle() const { return lblSubTitle_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    const std::shared_ptr<ui::View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<ui::View> view);

    void layoutSubviews() override;
    std::string className() const override { return "SettingCell"; }

  private:
    std::shared_ptr<ui::View> leftView_;
    std::shared_ptr<ui::Label> lblSubTitle_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
    std::shared_ptr<ui::View> rightView_;
};
