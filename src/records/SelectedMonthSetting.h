#pragma once

#include <memory>
#include <optional>

namespace fnd {
class Timer;
}

// The records tab's selected month ("TxTabMonthSumViewSelectedMonth" in the
// standard defaults), written once the period moves settle: a settings write
// syncs its file, and a swipe should not wait for that. The last value set is
// written at most kSettleSeconds later, or at once by flush(), which the tab
// calls before anything reads the setting and when it goes away.
class SelectedMonthSetting {
  public:
    static constexpr double kSettleSeconds = 1.0;

    SelectedMonthSetting() = default;
    SelectedMonthSetting(const SelectedMonthSetting&) = delete;
    SelectedMonthSetting& operator=(const SelectedMonthSetting&) = delete;
    // Writes what is still pending.
    ~SelectedMonthSetting();

    void set(int day);
    void flush();

  private:
    struct Pending {
        std::optional<int> day;
        void write();
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    std::shared_ptr<fnd::Timer> timer_;
};
