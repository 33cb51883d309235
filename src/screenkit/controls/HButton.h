#pragma once

#include <memory>
#include <optional>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"

// A field-like button: a placeholder caption while the title is empty, and
// top, right and bottom hair lines that stay hidden until the host shows
// them. While isSelected the bottom line is the accent line in
// seletedColorBottomLine.
class HButton : public CommonButton {
  public:
    explicit HButton(const ui::Rect& frame = {});

    // Right-aligned caption.
    void setPlaceholder(const std::string& text);
    // Centred caption.
    void setPlaceholderCenter(const std::string& text);

    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineRight() const { return lineRight_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    const std::shared_ptr<ui::Label>& lblPlaceholder() const { return lblPlaceholder_; }
    // The button's own flag, apart from the control's selected state.
    bool isSelectedLine() const { return isSelected_; }
    void setIsSelected(bool selected);
    const ui::Color& seletedColorBottomLine() const { return selectedColor_; }
    void setSeletedColorBottomLine(const ui::Color& color);

    void layoutSubviews() override;
    std::string className() const override { return "HButton"; }

  private:
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineRight_;
    std::shared_ptr<ui::View> lineBottom_;
    std::shared_ptr<ui::Label> lblPlaceholder_;
    bool isSelected_ = false;
    ui::Color selectedColor_ = ui::Color::clear();
};
