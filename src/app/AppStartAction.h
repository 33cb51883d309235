#pragma once

#include <string>

// Turns a pending action (a deep link, a quick action, a notice tap) into
// one named notification for the records tab, after bringing that tab to
// the front. Busy for 2 seconds after each action: actions meanwhile are
// dropped. Main thread only.
class AppStartAction {
  public:
    static constexpr double kBusySeconds = 2;

    static AppStartAction& sharedAppStartAction();

    // The text contains "<scheme>://widget" (any case).
    bool isWidgetAction(const std::string& text) const;
    void action(const std::string& text);
    bool isActioning() const { return isActioning_; }
    // Back to idle (tests).
    void reset();

  private:
    AppStartAction() = default;
    void run(const std::string& lowered);

    bool isActioning_ = false;
    unsigned generation_ = 0;
};

// Asks the widget system to reload every timeline of the program's widgets.
class MyWidgetCenter {
  public:
    static void reloadAllTimelines();
};
