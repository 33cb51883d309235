#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

// A table row of the settings-style lists: the standard text and detail
// labels of its style, and two hair lines in the border colour, one along
// the top edge and one along the bottom, both hidden until the list shows
// them (lists show the top line on their first row only).
class TextAndDetailCell : public ui::TableViewCell {
  public:
    explicit TextAndDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::string reuseIdentifier = {});

    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    void layoutSubviews() override;
    std::string className() const override { return "TextAndDetailCell"; }

  private:
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};
