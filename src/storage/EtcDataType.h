#pragma once

#include <array>
#include <string_view>

// The data types of the settings rows (Etc.DataType) of the whole program.
// Types with a key store it in `datayTypeKey`; the others are named after
// what they hold.
namespace mb::EtcDataType {

inline constexpr int sms_remove_text = 100;             // one row per word; zData = language
inline constexpr int ios_db_version = 273;              // data version of the store, "2194"
inline constexpr int default_period_type = 2123;        // "6" month, "8" week
inline constexpr int use_installment = 2791;            // a row switches instalments on
inline constexpr int sms_use_copy_paste = 7758;         // message paste button "1"/"0"
inline constexpr int week_start_day = 10002;            // 0 = Sunday … 6 = Saturday
inline constexpr int main_tab_first_view = 10003;       // "0" day list, "1" calendar
inline constexpr int time_display_order = 10004;        // 0 … 5, missing = 5
inline constexpr int month_start_weekend_type = 10008;  // "0", "1" Friday before, "2" Monday after
inline constexpr int repeat_reflect_type = 10009;       // "0" own date, "1" whole period at once
inline constexpr int show_tx_memo_on_day_list = 10011;
inline constexpr int android_move_in_sum_fix = 10012;  // marker after an import; not read
inline constexpr int start_screen_type_old = 10013;    // replaced by 10003
inline constexpr int main_tab_scroll_type = 10014;     // "1" moves the date, "0" the tab
inline constexpr int memo_btn_on_daily = 10016;        // missing = 1
inline constexpr int input_form_order = 10017;         // "1" amount first, "2" account first
inline constexpr int use_sub_category = 19810;         // exactly "1" is on
inline constexpr int use_auto_complete = 23274;        // zData = last reset, Unix ms
inline constexpr int init_db_version = 20181211;       // app version at first install
inline constexpr int android_data_2192 = 2192000;
inline constexpr int migration_2192_version = 2192001;
inline constexpr int carry_over = -5457;
inline constexpr int money_color = -6179;
inline constexpr int app_passcode = -8457;  // Data = kPasscodeInKeychain or ""; zData = lock delay
inline constexpr int show_sms_original = -12649;
inline constexpr int start_day = -23459;  // 1 … 31; 0 or missing = 1
inline constexpr int transfer_accounting_type = -29898;
inline constexpr int card_accounting_type = -30009;

// Rows of older versions, read only by the migrations.
inline constexpr std::array<int, 4> kLegacyCurrencyRates = {11394724, -8540, 25278, 284648126};
inline constexpr int legacy_main_currency = 30121401;
inline constexpr int legacy_main_currency_new = -25159;  // wins over 30121401
inline constexpr int legacy_budget = 41;
inline constexpr int legacy_memo = 9811;
inline constexpr int legacy_repeat = -18540;
inline constexpr int legacy_very_old = 11111111;

// The Data of the passcode row while a passcode is set: the passcode itself
// is never stored, only its hash in the keychain.
inline constexpr std::string_view kPasscodeInKeychain = "keychain";

// The data version this program writes.
inline constexpr std::string_view kCurrentDBVersion = "2194";

}  // namespace mb::EtcDataType
