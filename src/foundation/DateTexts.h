#pragma once

#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

// Texts of dates in fixed patterns ("yyyy-MM-dd") with a formatter of its
// own, for work on one thread off the main loop: made from the locale and
// zone of the shared formatter, read on the main loop, it writes the texts
// that one writes and touches nothing the screens use.
class DateTexts {
  public:
    struct Settings {
        fnd::Locale locale;
        fnd::TimeZone timeZone;
    };
    // The shared formatter's, on the main loop.
    static Settings ofSharedFormatter();

    explicit DateTexts(const Settings& settings);
    std::string text(fnd::Date date, const std::string& pattern);

  private:
    fnd::DateFormatter formatter_;
};
