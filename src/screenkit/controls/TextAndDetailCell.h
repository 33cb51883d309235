#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

namespace ui {
class Label;
}

// A table row of the settings-style lists: the title at the left and the
// value (the detail label) at the right whatever the style, or the value
// under the title when the list gives the cell the tag 3; two hair lines in
// the border colour along the top and bottom edges, hidden until the list
// shows them; a check mark of its own for the checkmark accessory. Colours
// come from the theme at every layout.
class TextAndDetailCell : public ui::TableViewCell {
  public:
    static constexpr int kTwoLineTag = 3;

    explicit TextAndDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::string reuseIdentifier = {});

    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    const std::shared_ptr<ui::Label>& lblCheck() const { return lblCheck_; }
    // Nothing: the theme's base colour.
    const std::optional<ui::Color>& cellBackgroundColor() const { return cellBackgroundColor_; }
    void setCellBackgroundColor(std::optional<ui::Color> color) {
        cellBackgroundColor_ = color;
        setNeedsLayout();
    }

    void layoutSubviews() override;
    std::string className() const override { return "TextAndDetailCell"; }

  private:
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
    std::shared_ptr<ui::Label> lblCheck_;
    std::optional<ui::Color> cellBackgroundColor_;
};
