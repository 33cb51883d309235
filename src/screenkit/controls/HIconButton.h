#pragma once

#include <memory>
#include <optional>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A glyph (or a 15-point image) beside a text, in one of three arrangements:
// text then glyph, centred (isLeftIcon false); glyph then text from x 22
// (isLeftIcon and isLeftContent); glyph then text, centred (isLeftIcon).
// The title goes to the text label; the button's own title stays empty.
class HIconButton : public CommonButton {
  public:
    explicit HIconButton(const ui::Rect& frame = {});
    // With the glyph text.
    static std::shared_ptr<HIconButton> initAwseomIcon(const std::string& glyph);

    // Sets or replaces the glyph text.
    void initIconLabel(const std::string& glyph);
    void setTitle(std::optional<std::string> title,
                  ui::ControlState state = ui::ControlState::Normal) override;

    const std::shared_ptr<ui::Label>& lblIcon() const { return lblIcon_; }
    const std::shared_ptr<ui::Label>& lblText() const { return lblText_; }
    // Shown in the glyph's place when it has an image.
    const std::shared_ptr<ui::ImageView>& imageViewIcon() const { return imageViewIcon_; }

    bool isLeftIcon = false;
    bool isLeftContent = false;
    double iconTextSize = 11;
    double gabIconText = 5;
    std::string iconFontAwesomeName = "FontAwesome5Pro-Light";

    void layoutSubviews() override;
    std::string className() const override { return "HIconButton"; }
    bool dumpsSubview(const ui::View& subview) const override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    std::shared_ptr<ui::Label> lblIcon_;
    std::shared_ptr<ui::Label> lblText_;
    std::shared_ptr<ui::ImageView> imageViewIcon_;
};
