#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/WidgetPublisher.h"
#include "platform/foundation/Date.h"

// The figures the main program leaves in the app group for the widget
// (WidgetKeys, written by WidgetPublisher), and the timeline built from them.
// The widget only reads: every value is text, shown as stored; a missing
// key, or one holding no text, reads as "".

// One timeline entry: when it was built and the six stored texts.
struct SimpleEntry {
    fnd::Date date;
    std::string toDayAmount;      // the current period's expense total
    std::string yesterDayAmount;  // carried, not shown
    std::string isUserSmsPaste;   // only "1" turns the paste buttons on
    std::string iconName;         // "" for the primary icon
    std::string expensesColor;    // "red" or "blue" as the main program stored it
    std::string toMonthPeriod;    // "M. d. ~ M. d."

    bool operator==(const SimpleEntry&) const = default;
};

// A timeline: its entries and the time after which a new one is wanted.
struct Timeline {
    std::vector<SimpleEntry> entries;
    fnd::Date reloadAfter;
};

// What the home screen asks of an entry and of the one who makes them.
template <class T>
concept TimelineEntry = std::equality_comparable<T> && requires(const T& entry) {
    { entry.date } -> std::convertible_to<fnd::Date>;
};
template <class P>
concept TimelineProvider = requires(const P& provider) {
    { provider.placeholder() } -> TimelineEntry;
    provider.getSnapshot([](const auto&) {});
    provider.getTimeline([](const Timeline&) {});
};

// The text under the key in the app group's suite (opened afresh), or "".
std::string readWidgetValue(std::string_view key);

// Builds entries from the suite at every call; keeps no state, so it may be
// used from any thread. Each completion runs before the call returns.
class Provider {
  public:
    static constexpr int kRefreshMinutes = 5;

    // The current entry (date = now, the six values read in key order).
    static SimpleEntry currentEntry();
    SimpleEntry placeholder() const { return currentEntry(); }
    void getSnapshot(const std::function<void(const SimpleEntry&)>& completion) const;
    // One entry, and a reload asked for 5 minutes (calendar minutes) later.
    void getTimeline(const std::function<void(const Timeline&)>& completion) const;
};

static_assert(TimelineEntry<SimpleEntry>);
static_assert(TimelineProvider<Provider>);
