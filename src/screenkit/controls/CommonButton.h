#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"

// The system's button: a pressed colour instead of dimming (or dimming to
// alpha 0.6 without one), a text the host attaches, and one handler action.
// After a press that ends outside or is cancelled the button is released
// 0.1 s later through the main run loop, so a press never stays drawn.
class CommonButton : public ui::Button {
  public:
    explicit CommonButton(ui::ButtonType type = ui::ButtonType::Custom, const ui::Rect& frame = {});
    explicit CommonButton(const ui::Rect& frame) : CommonButton(ui::ButtonType::Custom, frame) {}

    const std::string& customValue() const { return customValue_; }
    void setCustomValue(std::string value) { customValue_ = std::move(value); }

    // The pressed background; without it the button dims.
    const std::optional<ui::Color>& customHighliteBackgroudColor() const { return pressed_; }
    // Keeps the current background as the colour to restore after a press,
    // so set the background first.
    void setCustomHighliteBgColor(const ui::Color& color);
    const ui::Color& normalBackgroundColor() const { return normal_; }

    void setHighlighted(bool highlighted) override;

    // The handler runs on each of the events; a later call replaces the
    // handler for every event registered before, too.
    void handleControlEvent(ui::ControlEvents events, std::function<void()> handler);

    std::string className() const override { return "CommonButton"; }

  private:
    void callActionBlock();
    void scheduleRelease();

    std::string customValue_;
    std::optional<ui::Color> pressed_;
    ui::Color normal_ = ui::Color::clear();
    std::function<void()> handler_;
};

// A CommonButton with a second, circular CommonButton laid over it (a badge)
// that takes no touches, copies its colours at each layout and is pressed
// with it.
class OverlapAwesomeButton : public CommonButton {
  public:
    using CommonButton::CommonButton;

    // Lays `sub` over the button (call once the button exists).
    void initOverlapAwesomeButton(std::shared_ptr<CommonButton> sub);
    const std::shared_ptr<CommonButton>& subButton() const { return sub_; }

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    std::string className() const override { return "OverlapAwesomeButton"; }

  private:
    std::shared_ptr<CommonButton> sub_;
};
