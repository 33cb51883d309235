#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Control.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };
enum class DatePickerStyle { Automatic, Wheels, Compact, Inline };

// A date and time chooser. The date always lies between the minimum and the
// maximum (when set): setting either bound moves a date outside it onto the
// bound. A person's choice (pickDate) is clamped the same way, rounded down
// to the minute interval in time modes, and sends ValueChanged when the date
// changed; setting the date by code sends nothing.
//
// It shows the date as text in the mode's localised form (locale and time
// zone of the picker, else the device's): centred in a selection band for
// wheels, in a grey capsule for the compact style.
class DatePicker : public Control {
  public:
    explicit DatePicker(const Rect& frame = {});

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    DatePickerStyle preferredDatePickerStyle() const { return style_; }
    void setPreferredDatePickerStyle(DatePickerStyle style);

    fnd::Date date() const { return date_; }
    void setDate(fnd::Date date, bool animated = false);
    const std::optional<fnd::Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<fnd::Date> date);
    const std::optional<fnd::Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<fnd::Date> date);
    // 1 to 30 and a divisor of 60; other values are ignored.
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes);
    // Seconds of the count-down timer mode.
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double seconds);

    const std::optional<fnd::Locale>& locale() const { return locale_; }
    void setLocale(std::optional<fnd::Locale> locale) { locale_ = std::move(locale); }
    const std::optional<fnd::TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<fnd::TimeZone> zone) { timeZone_ = std::move(zone); }

    // The colour of the shown date while the picker is enabled (black
    // unless set: a dark screen sets a light one).
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);

    // A person's choice of a date (see the class comment). False when the
    // picker cannot be touched.
    bool pickDate(fnd::Date date);

    // The date as the picker shows it.
    std::string displayedText() const;

    // 216 points high for wheels and the automatic style, 34 for compact
    // (wide enough for its text), 330 for inline; wheels keep the width.
    Size sizeThatFits(Size size) const override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    fnd::Date clamped(fnd::Date date) const;
    fnd::Date rounded(fnd::Date date) const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    DatePickerStyle style_ = DatePickerStyle::Automatic;
    fnd::Date date_;
    std::optional<fnd::Date> minimum_;
    std::optional<fnd::Date> maximum_;
    int minuteInterval_ = 1;
    double countDown_ = 0;
    Color textColor_ = Color::black();
    std::optional<fnd::Locale> locale_;
    std::optional<fnd::TimeZone> timeZone_;
};

}  // namespace ui
