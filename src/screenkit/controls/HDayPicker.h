#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class HDayPicker;

// What the day picker tells its host. Every method has an empty default.
class HDayPickerDelegate {
  public:
    virtual ~HDayPickerDelegate() = default;
    // A day button was tapped; the picker stays until the host closes it.
    virtual void didSelectDay(HDayPicker& /*picker*/, int /*day*/) {}
    // The picker was closed by its close button or hide().
    virtual void didCloseHDayPicker(HDayPicker& /*picker*/) {}
};

// A panel that slides up from the bottom of a parent view with the days 1 to
// the largest day, seven to a row, for the settlement and payment days of
// card accounts and the month start day. Its day buttons are made once and
// kept between showings.
class HDayPicker : public ui::View {
  public:
    static constexpr double kHeaderHeight = 44;
    static constexpr double kSlideDelay = 0.01;
    static constexpr double kSlideSeconds = 0.2;

    explicit HDayPicker(const ui::Rect& frame = {});

    // Lays out buttons for days 1 to maxInt below the parent's bottom, adds
    // the picker to the parent and slides it up.
    void show(const std::shared_ptr<ui::View>& parent, int maxInt);
    // Tells the delegate and takes the picker away.
    void hide();

    // The title the host sets.
    const std::shared_ptr<ui::Label>& lblYear() const { return lblYear_; }
    const std::shared_ptr<ui::View>& header() const { return header_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    // Every day button made so far (those past the largest day are hidden).
    const std::vector<std::shared_ptr<CommonButton>>& dayButtons() const { return dayButtons_; }
    int largestDay() const { return largestDay_; }
    std::weak_ptr<HDayPickerDelegate> delegate;

    std::string className() const override { return "HDayPicker"; }

  private:
    std::shared_ptr<CommonButton> dayButton(size_t index);
    void dayTapped(ui::Control& sender);

    int largestDay_ = 0;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::Label> lblYear_;
    std::shared_ptr<ui::Button> closeButton_;
    std::vector<std::shared_ptr<CommonButton>> dayButtons_;
};
