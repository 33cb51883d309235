#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The widget's figures and settings in the app group's defaults suite
// (AppUserDefaultGroupName). The main program writes them only through
// WidgetPublisher and the widget program reads the same keys, so writer and
// reader cannot drift apart.
namespace WidgetKeys {
inline constexpr std::string_view kTodayDate = "widgetadd_today_date";  // integer yyyyMMdd
inline constexpr std::string_view kTodayAmount = "widgetadd_today_amount";
// The texts the widget shows, in the order an entry is filled.
inline constexpr std::string_view kThisMonthAmount = "widgetadd_thismonth_amount";
inline constexpr std::string_view kYesterdayAmount = "widgetadd_yesterday_amount";
inline constexpr std::string_view kButton = "widgetadd_btn";
inline constexpr std::string_view kIconName = "widgetadd_iconName";
inline constexpr std::string_view kExpensesColor = "widgetadd_ExpensesColor";
inline constexpr std::string_view kToMonthPeriod = "widgetadd_ToMonthPeriod";
}  // namespace WidgetKeys

// Writes what the widget shows. Main thread only.
class WidgetPublisher {
  public:
    // The figures as the widget shows them: amount texts without a symbol
    // and the period as "M. d. ~ M. d.".
    struct Figures {
        int todayDate = 0;  // yyyyMMdd
        std::string todayAmount;
        std::string yesterdayAmount;
        std::string periodAmount;
        std::string period;
    };

    // Writes the figures with the settings the widget follows (the paste
    // button, the app icon and the expense colour word of
    // mb::DelegateSettings), then asks the widget to reload.
    static void publish(const Figures& figures);
    // The paste-button setting alone ("1" shows the buttons; nothing removes
    // the key). The suite is written only when the value changes, so a
    // reload of the settings does not rewrite the shared file every time.
    static void publishPasteButton(const std::optional<std::string>& shown);

    // Where the name of the app's alternate icon comes from ("" for the
    // primary icon). The app shell installs it; unset, the primary icon.
    static void setAlternateIconName(std::function<std::string()> source);

  private:
    WidgetPublisher() = delete;
};
