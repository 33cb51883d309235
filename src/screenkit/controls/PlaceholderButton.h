#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// A form row button: a caption at the left (or above, with
// isPlaceHolderLabelTop) and a bottom line from the caption's end (or from
// x 15 with isLineBottomFull) to 20 points before the right edge, drawn as
// the accent line while selected with a selected colour set.
class PlaceholderButton : public ui::Button {
  public:
    explicit PlaceholderButton(const ui::Rect& frame = {});

    // Caption width ScreenRatio × 60.
    void setPlaceholder(const std::string& text);
    void setPlaceholder(const std::string& text, double labelWidth);
    void bottomLineHidden(bool hidden);

    const std::shared_ptr<ui::Label>& placeholderLabel() const { return placeholderLabel_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    // 1: the caption spans the button from x 15.
    int placeholderButtonType = 0;
    std::optional<ui::Color> seletedColorBottomLine;
    std::optional<ui::Color> placeholderTextColor;  // AppTheme textMedium when unset
    bool isSelectedLine = false;
    bool isPlaceHolderLabelTop = false;
    bool isLineBottomFull = false;

    void layoutSubviews() override;
    std::string className() const override { return "PlaceholderButton"; }

  private:
    double labelWidth_ = 0;
    std::shared_ptr<ui::Label> placeholderLabel_;
    std::shared_ptr<ui::View> lineBottom_;
};
