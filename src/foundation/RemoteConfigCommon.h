#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics/RemoteConfig.h"

// The program's remote configuration: tuning numbers and switches the maker
// can change without a new build. The built-in defaults below are registered
// before every fetch; a key the fetched configuration lacks keeps its default.
// Fetched values take effect when activated, once per launch; until then the
// previous launch's activated values (or the defaults) answer.
class RemoteConfigCommon {
  public:
    // Keys, with their defaults in defaults().
    static constexpr std::string_view kAdIShowInterval = "AD_I_SHOW_INTERVAL";
    static constexpr std::string_view kAdExpISaveInterval = "AD_EXP_I_SAVE_INTERVAL";
    static constexpr std::string_view kAdMainBannerType = "AD_MAIN_BANNER_TYPE";
    static constexpr std::string_view kAdDayPopupBannerType = "AD_DAY_POPUP_BANNER_TYPE";
    static constexpr std::string_view kInputBannerType = "INPUT_BANNER_TYPE";
    static constexpr std::string_view kEtcBannerType = "ETC_BANNER_TYPE";
    static constexpr std::string_view kAdBannerTabGap = "AD_BANNER_TAB_GAP";
    static constexpr std::string_view kAdBannerKeyboardTop = "AD_BANNER_KEYBOARD_TOP";
    static constexpr std::string_view kAdTypePcActive = "AD_TYPE_PC_ACTIVE";
    static constexpr std::string_view kTxAddCtgToEmptyContent = "TX_ADD_CTG_TO_EMPTY_CONTENT";
    static constexpr std::string_view kReviewDaysAfterUpdate = "REVIEW_DAYS_AFTER_UPDATE";
    static constexpr std::string_view kShowOlvaneNotSupport = "SHOW_OLVANE_NOT_SUPPORT";
    static constexpr std::string_view kShowShortcutTip = "SHOW_SHORTCUT_TIP";
    static constexpr std::string_view kShowConfigLoginBox = "SHOW_CONFIG_LOGIN_BOX";
    static constexpr std::string_view kShowUpdateInfo = "SHOW_UPDATE_INFO";
    static constexpr std::string_view kInAppUpdateCondition = "IN_APP_UPDATE_CONDITION";
    static constexpr std::string_view kCardAssetChartUpdate = "CardAssetChartUpdate_2_10_7";
    static constexpr std::string_view kTxTableViewErrorFix = "TxTableView_ErrorFix_2_12_3";

    // The built-in defaults, in the order the fetch log lists them.
    static const std::vector<std::pair<std::string, analytics::DefaultValue>>& defaults();

    // The one object, made on first use.
    static RemoteConfigCommon& sharedInstance();
    // Registers the defaults and starts a fetch; on success the fetched
    // values are activated. The outcome and then every default key with its
    // current value go to the log. Called once at launch, after the client
    // is set up.
    static void fetchConfig();
    // The value of the key: activated, else default, else 0 / NO / "".
    static analytics::RemoteConfigValue configValueWithKey(std::string_view key);

    RemoteConfigCommon(const RemoteConfigCommon&) = delete;
    RemoteConfigCommon& operator=(const RemoteConfigCommon&) = delete;

  private:
    RemoteConfigCommon() = default;
};
