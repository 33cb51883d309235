#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// A panel around a wheel date picker with a header bar (title and close
// button); the entry screen uses it in time mode. Every change of the wheels
// goes to the handler at once; the close button takes the panel away. On a
// pad the header has no height, so the picker fills the panel.
class HDatePicker : public ui::View {
  public:
    using ChangedHandler = std::function<void(fnd::Date date)>;

    static constexpr double kMinimumHeight = 280;

    // The panel is as wide as the parent's view and at least 280 high.
    HDatePicker(ui::DatePickerMode mode, const std::shared_ptr<ui::ViewController>& parentViewCon,
                ChangedHandler changedDateHandler);

    // Takes the panel away; nothing is reported.
    void hide(ui::Control* sender = nullptr);

    const std::shared_ptr<ui::DatePicker>& pickerTime() const { return pickerTime_; }
    const std::shared_ptr<ui::Label>& dpTitleLabel() const { return dpTitleLabel_; }
    const std::shared_ptr<ui::Button>& dpCloseBtn() const { return dpCloseBtn_; }
    std::shared_ptr<ui::ViewController> parentViewCon() const { return parent_.lock(); }
    ChangedHandler changedHandle;
    // 44 on a phone, 0 on a pad.
    static double headerHeight();

    void layoutSubviews() override;
    std::string className() const override { return "HDatePicker"; }

  private:
    void valueChanged();

    std::weak_ptr<ui::ViewController> parent_;
    std::shared_ptr<ui::DatePicker> pickerTime_;
    std::shared_ptr<ui::Label> dpTitleLabel_;
    std::shared_ptr<ui::Button> dpCloseBtn_;
};
