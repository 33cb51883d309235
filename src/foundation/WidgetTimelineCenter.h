#pragma once

#include <string_view>

// Asks the widget program to reload its timelines. The request is left in
// the app-group defaults suite (AppUserDefaultGroupName), which the widget
// program reads: under kReloadRequestKey a dictionary from widget kind
// (kAllKinds for every kind) to {"count": requests so far (integer),
// "date": time of the latest request}. The widget reloads a kind when that
// kind's or kAllKinds' count differs from the one it saw last. Fire and
// forget: nothing is reported, a failed write only logs. Safe from any thread.
class WidgetTimelineCenter {
  public:
    static constexpr std::string_view kReloadRequestKey = "WidgetTimelineReload";
    static constexpr std::string_view kAllKinds = "*";

    // Every widget kind of the program.
    static void reloadAllTimelines();
    // One widget kind; an empty kind names no widget and is ignored.
    static void reloadTimelines(std::string_view kind);

  private:
    WidgetTimelineCenter() = delete;
};
