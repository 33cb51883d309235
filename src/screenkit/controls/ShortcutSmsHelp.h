#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The tip on passing messages through Shortcuts or copy and paste: a card
// with a light bulb, the title "Tip" and a link text, optionally with a
// "do not show again" box and a close button.
class ShortcutSmsHelp : public ui::View {
  public:
    // The words of the link text the tip colours (copy+paste).
    static constexpr const char* kHighlightPhrase = "복사+붙여넣기";

    ShortcutSmsHelp(const ui::Rect& frame, std::function<void(int)> shortcutSmsHelpTabHandler);

    bool isShowBtnNotShow() const { return isShowBtnNotShow_; }
    void setIsShowBtnNotShow(bool show);
    bool isNotShow() const { return isNotShow_; }
    void setShortcutSmsHelpCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    void didTabFirst();
    void didTabBtnNotShow();
    // Removes the tip; with the box ticked it is marked as read for good.
    void didTabBtnClose();

    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::Button>& subTitle1() const { return subTitle1_; }
    const std::shared_ptr<ui::Button>& btnNotShow() const { return btnNotShow_; }
    const std::shared_ptr<ui::Button>& btnClose() const { return btnClose_; }

    void layoutSubviews() override;
    std::string className() const override { return "ShortcutSmsHelp"; }

  private:
    void dddd1();

    bool isShowBtnNotShow_ = false;
    bool isNotShow_ = false;
    std::function<void(int)> tabHandler_;
    std::function<void()> closeHandler_;
    std::shared_ptr<ui::View> contentView_, line1_;
    std::shared_ptr<ui::ImageView> tipImage_;
    std::shared_ptr<ui::Label> tipGlyph_, title_, subTitleIcon1_, notShow_;
    std::shared_ptr<ui::Button> subTitle1_, btnNotShow_, btnClose_;
};
