#pragma once

#include <memory>

#include "platform/ui/TextField.h"

// A one-line field with a 7-point left padding and a bottom line in three
// looks (normal, focused, error), shown only with isShowBottomLine. The
// looks take effect at the next layout; focus wins over error.
class HTextField : public ui::TextField {
  public:
    explicit HTextField(const ui::Rect& frame = {});

    bool isShowBottomLine = false;
    bool isFocus = false;
    bool isFocusError = false;

    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    // Null until the first layout.
    const std::shared_ptr<ui::View>& paddingView() const { return paddingView_; }

    void layoutSubviews() override;
    std::string className() const override { return "HTextField"; }

  private:
    std::shared_ptr<ui::View> lineBottom_;
    std::shared_ptr<ui::View> paddingView_;
};
