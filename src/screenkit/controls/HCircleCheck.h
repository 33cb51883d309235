#pragma once

#include <memory>

#include "platform/ui/Button.h"

// A round radio mark: a ring with a filled dot while selected. Setting the
// state does not redraw; the host lays the view out again.
class HCircleCheck : public ui::Button {
  public:
    explicit HCircleCheck(const ui::Rect& frame = {});

    bool isSelectedCheck() const { return isSelected_; }
    void setIsSelected(bool selected) { isSelected_ = selected; }
    const std::shared_ptr<ui::View>& centerView() const { return centerView_; }

    void layoutSubviews() override;
    std::string className() const override { return "HCircleCheck"; }
    void describe(std::vector<std::string>& fields) const override;

  private:
    bool isSelected_ = false;
    std::shared_ptr<ui::View> centerView_;
};
