/*
 * Holds a date, its limits and a countdown length, and draws the value as one line of text. A date
 * set in code is only clamped to the limits, while one picked through pickDate is also rounded to
 * the minute interval and sends ValueChanged if it differs. displayedText turns the value into
 * text by mode, and sizing, drawing and the dump all use it. The countdown length is stored apart
 * from the date.
 */
#include "platform/ui/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {

namespace {

const Font& pickerFont() {
    static const Font font = Font::systemFont(20);
    return font;
}

std::string modeName(DatePickerMode mode) {
    switch (mode) {
        case DatePickerMode::Time:
            return "time";
        case DatePickerMode::Date:
            return "date";
        case DatePickerMode::DateAndTime:
            return "dateAndTime";
        case DatePickerMode::CountDownTimer:
            return "countDown";
    }
    return {};
}

}  // namespace

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(fnd::Date::now()) {}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    setNeedsLayout();
}

void DatePicker::setPreferredDatePickerStyle(DatePickerStyle style) {
    style_ = style;
    setNeedsLayout();
}

// The maximum is applied last, so it wins if the limits cross.
fnd::Date DatePicker::clamped(fnd::Date date) const {
    double s = date.timeIntervalSinceReferenceDate();
    if (minimum_) s = std::max(s, minimum_->timeIntervalSinceReferenceDate());
    if (maximum_) s = std::min(s, maximum_->timeIntervalSinceReferenceDate());
    return fnd::Date::fromReferenceSeconds(s);
}

fnd::Date DatePicker::rounded(fnd::Date date) const {
    // Date mode skips the rounding, since the interval concerns only the time of day.
    if (mode_ == DatePickerMode::Date || minuteInterval_ <= 1) return date;
    // Whole minutes of every zone in use are aligned to UTC minutes, so the
    // interval can be taken on the reference seconds.
    const double step = minuteInterval_ * 60.0;
    // Floor always goes to the earlier step, before the reference date too: with 15 minutes the
    // step is 900, so 1000 becomes 900 and -100 becomes -900.
    return fnd::Date::fromReferenceSeconds(
        std::floor(date.timeIntervalSinceReferenceDate() / step) * step);
}

// Neither rounds to the minute interval nor sends an event; the second argument is ignored.
void DatePicker::setDate(fnd::Date date, bool) {
    date_ = clamped(date);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<fnd::Date> date) {
    minimum_ = date;
    // A new limit may move the current date, and does so without sending ValueChanged.
    date_ = clamped(date_);
    setNeedsDisplay();
}

void DatePicker::setMaximumDate(std::optional<fnd::Date> date) {
    maximum_ = date;
    date_ = clamped(date_);
    setNeedsDisplay();
}

void DatePicker::setMinuteInterval(int minutes) {
    // Only divisors of 60 up to 30 are taken, so the steps repeat every hour: 15 is kept, 7 is
    // ignored. The current date is not rounded again.
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0) return;
    minuteInterval_ = minutes;
}

void DatePicker::setCountDownDuration(double seconds) {
    // NaN and infinity leave the old length in place. The upper limit is one second short of a
    // day, so the text never goes past "23 h 59 min".
    if (!std::isfinite(seconds)) return;
    countDown_ = std::clamp(seconds, 0.0, 86399.0);
    setNeedsDisplay();
}

bool DatePicker::pickDate(fnd::Date date) {
    if (!canBeTapped()) return false;
    auto self = weak_from_this().lock();  // actions may drop the last owner
    // Rounds first and clamps second, because rounding down can fall below the minimum: with a
    // minimum of 1000 and a step of 900, 1100 becomes 900 and then 1000.
    const fnd::Date picked = clamped(rounded(date));
    const bool changed =
        picked.timeIntervalSinceReferenceDate() != date_.timeIntervalSinceReferenceDate();
    // Stored before the event goes out, so actions read the new date. The result is true even when
    // the date didn't change; false means the control couldn't be tapped.
    date_ = picked;
    if (changed) sendActionsForControlEvents(ControlEvents::ValueChanged);
    return true;
}

std::string DatePicker::displayedText() const {
    if (mode_ == DatePickerMode::CountDownTimer) {
        // Leftover seconds are dropped: 5400 gives 90 minutes and "1 h 30 min".
        const int minutes = static_cast<int>(countDown_ / 60);
        return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
    }
    fnd::DateFormatter formatter;
    // Without a locale or time zone set here, the formatter keeps its own defaults.
    if (locale_) formatter.setLocale(*locale_);
    if (timeZone_) formatter.setTimeZone(*timeZone_);
    switch (mode_) {
        case DatePickerMode::Time:
            // In these templates "j" stands for the hour in the locale's preferred 12 or 24 hour
            // form.
            formatter.setLocalizedDateFormatFromTemplate("jmm");
            break;
        case DatePickerMode::Date:
            formatter.setLocalizedDateFormatFromTemplate("yMMMd");
            break;
        default:
            formatter.setLocalizedDateFormatFromTemplate("yMMMdjmm");
            break;
    }
    return formatter.stringFromDate(date_);
}

// The compact style ignores the offered width and fits its text, so its font size must match the
// one in draw. The 24 added covers the 16 that draw keeps free at the sides, with 8 to spare. The
// other styles take the offered width, or 320 if there is none.
Size DatePicker::sizeThatFits(Size size) const {
    switch (style_) {
        case DatePickerStyle::Compact:
            return {
                std::ceil(
                    TextMeasurer::sizeWithFont(displayedText(), pickerFont().withSize(17)).width) +
                    24,
                34};
        case DatePickerStyle::Inline:
            return {size.width > 0 ? size.width : 320, 330};
        default:
            return {size.width > 0 ? size.width : 320, 216};
    }
}

void DatePicker::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void DatePicker::draw(Graphics& g) {
    const Rect b = bounds();
    // The disabled grey replaces a colour set with setTextColor.
    const Color ink = isEnabled() ? textColor_ : Color::white(0.6);
    const bool compact = style_ == DatePickerStyle::Compact;
    const Font font = compact ? pickerFont().withSize(17) : pickerFont();
    // Laid out to one line in the same width that drawText gets below, so longer text ends in a
    // truncated tail.
    const TextLayout text = TextMeasurer::layout(AttributedString(displayedText()), font,
                                                 b.width() - 16, 1, LineBreakMode::TruncatingTail);
    if (compact) {
        g.fillRect(b, Color::rgba(118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12), 6);
    } else {
        // The band is 34 high and starts 17 above the middle, which centres it on the line of
        // text.
        const Rect band{b.x() + 8, b.midY() - 17, b.width() - 16, 34};
        g.fillRect(band, Color::rgba(118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12), 8);
    }
    g.drawText(text, {b.x() + 8, b.midY() - text.size.height / 2}, b.width() - 16,
               TextAlignment::Center, ink);
}

void DatePicker::describe(std::vector<std::string>& fields) const {
    fields.push_back("mode=" + modeName(mode_));
    // Uses the text on show, so the field depends on mode, locale and time zone, and in countdown
    // mode holds the length instead of a date.
    fields.push_back("date=" + quoteForDump(displayedText()));
    Control::describe(fields);
}

}  // namespace ui
