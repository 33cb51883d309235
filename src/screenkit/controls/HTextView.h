#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

// A memo field with its own placeholder label (tag 999), made at the first
// layout with a non-empty placeholder, shown while the text is empty. Typing
// by a person does not update it by itself: hosts call _textChange from
// their delegate after every edit; setText does it.
class HTextView : public ui::TextView {
  public:
    static constexpr int kPlaceholderTag = 999;

    explicit HTextView(const ui::Rect& frame = {});

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const ui::Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const ui::Color& color);
    // Null until made.
    const std::shared_ptr<ui::Label>& placeHolderLabel() const { return label_; }

    void setText(std::string text) override;
    // Shows the placeholder for an empty text and hides it otherwise.
    void _textChange();

    void layoutSubviews() override;
    std::string className() const override { return "HTextView"; }

  private:
    std::string placeholder_;
    ui::Color placeholderColor_ = ui::Color::white(0.4);
    std::shared_ptr<ui::Label> label_;
};
