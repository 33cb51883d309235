#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DefaultsValue.h"

class AppThemeColor;

// App-wide preferences kept in the standard user defaults, the values of the
// remote configuration as the screens use them, and the analytics events and
// user properties. Class methods only; every value is read anew on each call
// (only the theme object is kept). Main thread.
class UserSettings {
  public:
    // Standard user-defaults keys.
    static constexpr std::string_view kIsFirstApp = "isFirstApp";
    static constexpr std::string_view kFirstAppLaunchTime = "FirstAppLaunchTime";
    static constexpr std::string_view kTabuloCloseCount = "TabuloCloseCount";
    static constexpr std::string_view kIsNotificationRegister = "isNotificationRegister";
    static constexpr std::string_view kAppThemeColor = "appThemeColor";
    static constexpr std::string_view kAppThemeMode = "appThemeMode";
    static constexpr std::string_view kIsShowMainAdBannerView = "IsShowMainAdBannerView";
    static constexpr std::string_view kConfigLogInBox = "configLogInBox";
    static constexpr std::string_view kIsReadNewPCEditBanner = "IsReadNewPCEditBanner2.8.25";
    static constexpr std::string_view kIsReadInputShortcutTip = "IsReadInputShortcutTip2.7.22";
    static constexpr std::string_view kAppTrackingShowType = "appTrackingShowType";
    static constexpr std::string_view kLastSendEventPeriodSettingWeekYear =
        "lastSendEventPeriodSettingWeekYear";
    static constexpr std::string_view kLastSendEventCategoryStatusException =
        "lastSendEventCategoryStatusException";
    static constexpr std::string_view kSendStartMigrationForNext = "sendStartMigrationForNext";
    static constexpr std::string_view kSendStartMigrationForPro = "sendStartMigrationForPro";
    static constexpr std::string_view kOrgCheckCardAssetGroup = "OrgCheckCardAssetGroup";
    static constexpr std::string_view kEmojiMainCategory = "emoji_main_category";
    static constexpr std::string_view kMainTabAddMemoBtn = "main_tab_add_memo_btn";

    // What later layers answer to these settings come from the installed
    // UserSettingsBook (storage) and UserSettingsConsent (ads).

    // Settings-row types read for the analytics user properties.
    static constexpr int kEtcTypeDBVersion = 273;
    static constexpr int kEtcTypeFirstInstallVersion = 20181211;
    static constexpr int kEtcTypeStartDay = -23459;

    // --- Old settings file ------------------------------------------------
    // Documents/InfoPlist.strings in the sandbox. When the file is missing,
    // the main bundle's "InfoPlist.strings" (if any) is copied there first.
    static std::filesystem::path getUserSettingsPath();
    // The file's value for the key, as the file holds it (a text, or in an
    // XML list any property-list value); the empty text when the key, the
    // file or a readable form of it is missing.
    static fnd::DefaultsValue getUserSettingOfPlist(const std::string& key);

    // --- Version texts ------------------------------------------------------
    // The short version followed by " AP" (paid) or " AFP" (ad-supported).
    static std::string appVersionDisplaySettingTab();
    // The same followed by "S": the agent text of cloud requests.
    static std::string appVersionRequestCloud();

    // --- Lines of the feedback mail -----------------------------------------
    static std::string deviceSystemInfoForEmail();
    static std::string deviceModelInfoForEmail();
    static std::string deviceLocaleForEmail();

    // --- First-run and tip flags --------------------------------------------
    static bool isFirstApp();
    // Now when never recorded.
    static fnd::Date firstAppLaunchTime();
    static bool isNotificationRegister();
    static std::int64_t tabuloCloseCount();
    static void setTabuloCloseCount(std::int64_t count);
    static bool IsReadNewPCEditBanner();
    static void ReadNewPCEditBanner();
    static bool IsShowNewPCEditBanner();
    static bool IsReadInputShortcutTip();
    static void ReadInputShortcutTip();
    static bool IsShowInputShortcutTip();
    static int AppTrackingShowType();
    static bool IsExceptionShowConfigLoginBox();

    // --- Theme --------------------------------------------------------------
    // The one theme object of the process, refreshed from the stored colour
    // ("WHITE" when empty) and mode ("SYNC" when empty) on every call.
    static std::shared_ptr<AppThemeColor> getAppThemeColor();
    // The stored mode alone ("SYNC" when empty): one read where a colour
    // needs only light or dark.
    static std::string appThemeMode();

    // --- Titles of the records tab ------------------------------------------
    static std::string transSubTabTextDaily();
    static std::string transSubTabTextCanlendar();
    static std::string transSubTabTextCanlendarSetting();

    // --- Ads -----------------------------------------------------------------
    // Hours between interstitial ads.
    static int FullAdInterval();
    // The remote "AD_EXP_I_SAVE_INTERVAL" as a JSON object; nothing when it
    // is empty or not a JSON object. Callers include <nlohmann/json.hpp>.
    static std::optional<nlohmann::json> AD_EXP_I_SAVE_INTERVAL();
    static bool IsShowMainAdBannerView();
    // Stores and answers NO: the records tab shows no banner.
    static bool checkIsShowMainAdBannerView();
    static int AD_MAIN_BANNER_TYPE();
    static int AD_DAY_POPUP_BANNER_TYPE();
    static int INPUT_BANNER_TYPE();
    static int ETC_BANNER_TYPE();
    // No gap above the tab bar for any screen (the screen is not looked at).
    static int AD_BANNER_TAB_GAP(const void* screen);
    static int locationAdOfKeyboardType();
    static bool liteShowZeroType();
    static int AD_TYPE_PC_ACTIVE();
    // Every banner type is 1 up to and including 12 October 2025.
    static bool IsExceptionBanner();

    // --- Feature switches ------------------------------------------------------
    static int AutoSaveTxContent();
    static int ShowShortcutTip();
    static int ReviewDaysAfterUpdate();
    static bool SHOW_CONFIG_LOGIN_BOX();
    static bool SHOW_UPDATE_INFO();

    // --- Analytics ------------------------------------------------------------
    static void setDefaultUserProperty();
    static void sendEventInstallMentDoType(int doType);
    // Sent for a date of another day than today, at most once a calendar day.
    static void sendEventPeriodType(std::optional<fnd::Date> date);
    // At most once a calendar day each.
    static void sendEventCategoryStatusException(int count);
    static void sendStartMigrationForNext(const analytics::Value& dbVersion);
    static void sendStartMigrationForPro(const analytics::Value& olvaneDBVersion);

    // --- Account groups noted by the accounts code -----------------------------
    static void saveUserDefaultOrgCheckCardAssetGroup(const std::string& uid);
    // Nothing when no list is stored.
    static std::optional<std::vector<std::string>> getListUserDefaultOrgCheckCardAssetGroup();
    static void removeUserDefaultOrgCheckCardAssetGroup(const std::string& uid);
    static void removeUserDefaultOrgCheckCardAssetGroupAll();
};
