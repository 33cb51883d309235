/*
 * Declares a button that owns its two labels for its whole life; the title is set through
 * buttonLabel().
 */
#pragma once

#include <cstdint>
#include <memory>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HAwseomFontLabel.h"

// A glyph above a title, the pair centred in the button.
class HTopAwseomIconButton : public CommonButton {
  public:
    explicit HTopAwseomIconButton(uint32_t codePoint = 0, const ui::Rect& frame = {});

    // Sets the glyph.
    void initTopAwseomIconButton(uint32_t codePoint);
    const std::shared_ptr<HAwseomFontLabel>& awseomIcon() const { return icon_; }
    const std::shared_ptr<ui::Label>& buttonLabel() const { return label_; }

    // Point size of the glyph, read at layout; its row is 2 points higher than this.
    double iconTextSize = 11;
    // Vertical space between glyph and title, part of the height that is centred.
    double gabIconAndText = 7;

    void layoutSubviews() override;
    std::string className() const override { return "HTopAwseomIconButton"; }
    bool dumpsSubview(const ui::View& subview) const override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    std::shared_ptr<HAwseomFontLabel> icon_;
    std::shared_ptr<ui::Label> label_;
};
