#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {
class Button;
class Label;
class ViewController;
}  // namespace ui
class CommonButton;

class ChangeIconView;
class ChangeIconViewwDelegate {
  public:
    virtual ~ChangeIconViewwDelegate() = default;
    virtual void didCloseChangeIconView(ChangeIconView& /*view*/) {}
};

// The app-icon chooser: a card of the five icons with a cancel button
// under it, sliding up over a dimmed screen. A tap on an icon asks for it
// and closes once the answer came; type 1 (the settings menu) also closes
// on a tap outside the card, type 0 (the start-up checks) does not.
class ChangeIconView : public ui::View {
  public:
    static const std::vector<std::string>& arrayIconName();
    static constexpr double kMaxWidth = 414;

    explicit ChangeIconView(int changeIconViewType = 0);

    std::weak_ptr<ChangeIconViewwDelegate> delegate;
    int changeIconViewType() const { return type_; }
    const std::vector<std::shared_ptr<ui::Button>>& arrayBtnIcon() const { return arrayBtnIcon_; }
    const std::shared_ptr<ui::View>& viewBg() const { return viewBg_; }
    const std::shared_ptr<CommonButton>& btnCancel() const { return btnCancel_; }

    void show(ui::ViewController& host);
    void _show();
    void hide();
    void selectChangeIcon(int tag);
    // A tap on the dimmed area.
    void tapOutside();

    void layoutSubviews() override;
    std::string className() const override { return "ChangeIconView"; }

  private:
    void drawView();
    void closed();

    int type_;
    bool shown_ = false;
    std::shared_ptr<CommonButton> dim_;
    std::shared_ptr<ui::View> viewBg_;
    std::shared_ptr<ui::View> viewChangeIcon_;
    std::shared_ptr<ui::Label> lblTitle_;
    std::shared_ptr<ui::Label> lblHelp_;
    std::vector<std::shared_ptr<ui::Button>> arrayBtnIcon_;
    std::shared_ptr<CommonButton> btnCancel_;
};
