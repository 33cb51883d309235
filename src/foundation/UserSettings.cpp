/*
 * Answers the program's questions about flags, theme, ads and feature switches, and reports some
 * of them to analytics. Local flags come from the user defaults, tuning numbers from
 * RemoteConfigCommon, and the book's own settings from UserSettingsBook. Nothing is cached between
 * calls, so a changed value shows at the next question. Simple values are written with store,
 * while the list of account groups is edited through UserDefaults itself. Some flags are kept as
 * the text "YES" and others as booleans, so the reader and the writer of a key must agree on the
 * form.
 */
#include "foundation/UserSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "foundation/AppThemeColor.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PeriodSettings.h"
#include "foundation/RemoteConfigCommon.h"
#include "foundation/UserSettingsBook.h"
#include "foundation/UserSettingsConsent.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kUserSettingsTag = "UserSettings";

// Banners are all of type 1 while the days before this one last (the int
// date 20251010 plus three days: 13 October 2025).
constexpr int kExceptionBannerBaseDay = 20251010;
constexpr int kExceptionBannerExtraDays = 3;
// First installs of this version or later fill an empty record content.
constexpr const char* kAutoSaveTxContentVersion = "2.5.0";

fnd::UserDefaults standard() {
    return fnd::UserDefaults::standardUserDefaults();
}

// Stores the value through the toolbox, which writes it through at once.
void store(std::string_view key, const fnd::DefaultsValue& value) {
    Util::setUserDefaultStandard(key, value);
}

std::string storedText(std::string_view key) {
    // A missing key reads as empty text, so callers treat unset and empty alike.
    return standard().stringForKey(key).value_or("");
}

bool isYes(std::string_view key) {
    // Only this exact text counts as set; code that writes such a flag must store "YES", not a
    // boolean.
    return storedText(key) == "YES";
}

std::string localized(const std::string& key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

// A number read as an int, as a number object's intValue does: truncated
// toward zero, held within the int range.
int toInt(double value) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for NaN and for values outside the int range. Examples: 3.9 gives 3, -3.9 gives
    // -3 and 1e12 gives INT_MAX.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

int remoteInt(std::string_view key) {
    return toInt(RemoteConfigCommon::configValueWithKey(key).numberValue());
}

// A JSON number or numeric text as an int; anything else 0.
int jsonInt(const nlohmann::json& value) {
    // Configuration text may carry the number either way: 30.7 gives 30 and "30" gives 30, while
    // true, null, arrays and objects give 0.
    if (value.is_number()) return toInt(value.get<double>());
    if (value.is_string()) return fnd::text::intValue(value.get<std::string>());
    return 0;
}

// The "type" of the interstitial save-interval object when it is in use:
// present, a non-empty text and not "none".
std::optional<std::string> saveIntervalType(const std::optional<nlohmann::json>& object) {
    if (!object) return std::nullopt;
    auto type = object->find("type");
    if (type == object->end() || !type->is_string()) return std::nullopt;
    std::string text = type->get<std::string>();
    // The built-in default {"type" : "none"} ends here, which sends FullAdInterval to its plain
    // remote interval and keeps the ad_i_save_interval property from being set.
    if (text.empty() || text == "none") return std::nullopt;
    return text;
}

int bannerType(std::string_view key) {
    // Tested before the remote value is read, so during the exception days even a configured 0 or
    // 6 comes out as 1.
    if (UserSettings::IsExceptionBanner()) return 1;
    const int type = remoteInt(key);
    // The second banner network may not show without consent under GDPR.
    if (type == 6) {
        UserSettingsConsent& consent = UserSettingsConsent::current();
        // A configured 6 falls back to 1 only for a GDPR user without that consent; everyone else
        // keeps 6.
        if (consent.isGDPRUser() && !consent.appLovingConset()) return 1;
    }
    return type;
}

bool sentToday(std::string_view key) {
    std::optional<fnd::Date> last = standard().objectForKey(key).asDate();
    // Equal int dates decide, not the hours since the last event. A missing value, or one that is
    // not a date, counts as not sent.
    return last && DateHelper::intDefault(*last) == DateHelper::intDefault(fnd::Date::now());
}

void sendOncePerDay(std::string_view key, const std::string& event,
                    const analytics::Parameters& parameters) {
    // The key stands for the event alone, not its parameters: a second call on the same day is
    // dropped even when its parameters differ.
    if (sentToday(key)) return;
    analytics::Analytics::logEvent(event, parameters);
    // Without this stamp sentToday would stay false and the event would go out on every call.
    store(key, fnd::Date::now());
}

// The value comes first and the name second. Both are strings, so swapped arguments would compile
// without a warning.
void setProperty(const std::string& value, const std::string& name) {
    analytics::Analytics::setUserProperty(value, name);
}

}  // namespace

// --- Old settings file ---------------------------------------------------------

std::filesystem::path UserSettings::getUserSettingsPath() {
    const std::filesystem::path path = fnd::DataHome::documents() / "InfoPlist.strings";
    // The bundle's file is copied only when none is there, so an existing file keeps its contents.
    // The path is returned even when there is no resource or the copy fails; the caller has to
    // test for the file, as getUserSettingOfPlist does.
    if (!fnd::FileUtil::fileExists(path)) {
        const std::string resource =
            fnd::Bundle::mainBundle().pathForResource("InfoPlist", "strings");
        if (!resource.empty() && !fnd::FileUtil::copyItem(resource, path)) {
            fnd::Log::warning(kUserSettingsTag, "cannot copy the bundle's settings file");
        }
    }
    return path;
}

// Reads the whole file anew for each key. Every way to fail (no file, unreadable file, a top level
// that is not a dictionary, an unknown key) gives an empty text value, so a caller cannot tell
// them apart except by the warning logged for an unreadable file.
fnd::DefaultsValue UserSettings::getUserSettingOfPlist(const std::string& key) {
    const std::filesystem::path path = getUserSettingsPath();
    if (!fnd::FileUtil::fileExists(path)) return "";
    std::string error;
    std::optional<fnd::DefaultsValue> plist = fnd::PropertyList::read(path, &error);
    if (!plist) {
        fnd::Log::warning(kUserSettingsTag, "old settings file unreadable: " + error);
        return "";
    }
    const fnd::DefaultsValue::Dictionary* dictionary = plist->asDictionary();
    if (!dictionary) return "";
    auto found = dictionary->find(key);
    return found == dictionary->end() ? fnd::DefaultsValue("") : found->second;
}

// --- Version texts ---------------------------------------------------------------

std::string UserSettings::appVersionDisplaySettingTab() {
    // This text is also the base of appVersionRequestCloud, and through that of the feedback
    // mail's system line, so a change here reaches all three. Version 1.0.0 reads "1.0.0 AFP" in
    // the free app and "1.0.0 AP" otherwise.
    return Config::appShortVersion() + (Config::isAppFree() ? " AFP" : " AP");
}

std::string UserSettings::appVersionRequestCloud() {
    // The letter follows without a space: "1.0.0 AFP" becomes "1.0.0 AFPS".
    return appVersionDisplaySettingTab() + "S";
}

// --- Feedback mail ---------------------------------------------------------------

std::string UserSettings::deviceSystemInfoForEmail() {
    std::string line = fnd::format("%@ %@", localized("config_button_text8_content_system"),
                                   fnd::Device::current()->systemVersion);
    // The mark appears only while signed in, between the system version and the app version, so
    // the number of comma-separated parts varies: three signed in, two signed out.
    if (CurrentUser::isLogin()) line += ", L";
    return line + fnd::format(", %@", appVersionRequestCloud());
}

std::string UserSettings::deviceModelInfoForEmail() {
    return fnd::format("%@ %@", localized("config_button_text8_content_model"),
                       fnd::Device::current()->model);
}

std::string UserSettings::deviceLocaleForEmail() {
    const fnd::Locale locale = fnd::Locale::current();
    const std::string detail =
        fnd::format("%@_%@(%@, %d)", locale.languageCode(), locale.countryCode(),
                    Config::LanguageName(), mb::PeriodSettings::shared().appStartDay);
    return fnd::format("%@ %@", localized("config_button_text8_content_locale"), detail);
}

// --- First-run and tip flags -----------------------------------------------------

bool UserSettings::isFirstApp() {
    return isYes(kIsFirstApp);
}

fnd::Date UserSettings::firstAppLaunchTime() {
    // The fallback is not stored: until a launch time is saved, each call answers with its own
    // current time.
    return standard().objectForKey(kFirstAppLaunchTime).asDate().value_or(fnd::Date::now());
}

bool UserSettings::isNotificationRegister() {
    return isYes(kIsNotificationRegister);
}

std::int64_t UserSettings::tabuloCloseCount() {
    return standard().integerForKey(kTabuloCloseCount);
}

void UserSettings::setTabuloCloseCount(std::int64_t count) {
    store(kTabuloCloseCount, count);
}

bool UserSettings::IsReadNewPCEditBanner() {
    return isYes(kIsReadNewPCEditBanner);
}

void UserSettings::ReadNewPCEditBanner() {
    // Written as text because isYes compares with "YES".
    store(kIsReadNewPCEditBanner, "YES");
}

bool UserSettings::IsShowNewPCEditBanner() {
    return CurrentUser::isCloudLanguage() && !IsReadNewPCEditBanner();
}

bool UserSettings::IsReadInputShortcutTip() {
    return isYes(kIsReadInputShortcutTip);
}

void UserSettings::ReadInputShortcutTip() {
    store(kIsReadInputShortcutTip, "YES");
}

bool UserSettings::IsShowInputShortcutTip() {
    // ShowShortcutTip answers 0 unless the language is Korean, so the tip needs Korean, a remote
    // value of exactly 1 and no earlier ReadInputShortcutTip.
    return ShowShortcutTip() == 1 && !IsReadInputShortcutTip();
}

int UserSettings::AppTrackingShowType() {
    return static_cast<int>(standard().integerForKey(kAppTrackingShowType));
}

bool UserSettings::IsExceptionShowConfigLoginBox() {
    // Read as a boolean, unlike the flags above that go through isYes.
    return standard().boolForKey(kConfigLogInBox);
}

// --- Theme -------------------------------------------------------------------------

std::shared_ptr<AppThemeColor> UserSettings::getAppThemeColor() {
    // One theme object is shared by all callers. Each call sets its colour and mode again from the
    // stored values, so a pointer obtained earlier shows the new theme too, and changes made
    // directly on the object last only until the next call.
    static const std::shared_ptr<AppThemeColor> theme = std::make_shared<AppThemeColor>();
    std::string color = storedText(kAppThemeColor);
    // With no stored colour the first theme colour is used, so arrayThemeColor must not be empty.
    theme->setColor(color.empty() ? AppThemeColor::arrayThemeColor().front() : color);
    theme->setMode(appThemeMode());
    return theme;
}

std::string UserSettings::appThemeMode() {
    std::string mode = storedText(kAppThemeMode);
    // "SYNC" is the mode until one is stored; it is not written back.
    return mode.empty() ? "SYNC" : mode;
}

// --- Titles of the records tab -----------------------------------------------------

std::string UserSettings::transSubTabTextDaily() {
    // When either check holds, the title comes from the bundle's own strings instead of the
    // LocalizableXmlUtil texts. The calendar title below makes the same choice, so the two tabs
    // stay in step.
    if (Config::IsChianaTW() || Config::IsChianaCN()) {
        return fnd::Bundle::mainBundle().localizedString("MainTabSubTitle1", "");
    }
    return localized("main_option_text1");
}

std::string UserSettings::transSubTabTextCanlendar() {
    if (Config::IsChianaTW() || Config::IsChianaCN()) {
        return fnd::Bundle::mainBundle().localizedString("MainTabSubTitle2", "");
    }
    return localized("main_option_text2");
}

std::string UserSettings::transSubTabTextCanlendarSetting() {
    // Takes the LocalizableXmlUtil text in every language, so the setting may be worded
    // differently from the tab title above.
    return localized("main_option_text2");
}

// --- Ads -----------------------------------------------------------------------------

int UserSettings::FullAdInterval() {
    std::optional<nlohmann::json> saveInterval = AD_EXP_I_SAVE_INTERVAL();
    // saveIntervalType gives a value only when the object is present, so saveInterval can be
    // dereferenced in this branch. An object with a type in use and "interval" "30" gives 30;
    // without "interval" the result is 0, not the plain interval. With type "none" the remote
    // AD_I_SHOW_INTERVAL applies, 72 by default.
    if (saveIntervalType(saveInterval)) {
        auto interval = saveInterval->find("interval");
        return interval == saveInterval->end() ? 0 : jsonInt(*interval);
    }
    return remoteInt(RemoteConfigCommon::kAdIShowInterval);
}

std::optional<nlohmann::json> UserSettings::AD_EXP_I_SAVE_INTERVAL() {
    const std::string text =
        RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kAdExpISaveInterval)
            .stringValue();
    // Empty text means no configuration and never reaches the parser.
    if (text.empty()) return std::nullopt;
    std::optional<nlohmann::json> value = fnd::Json::parse(text);
    // Only an object can carry "type" and "interval"; any other JSON acts as "none".
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

bool UserSettings::IsShowMainAdBannerView() {
    return standard().boolForKey(kIsShowMainAdBannerView);
}

bool UserSettings::checkIsShowMainAdBannerView() {
    store(kIsShowMainAdBannerView, false);
    return false;
}

int UserSettings::AD_MAIN_BANNER_TYPE() {
    return bannerType(RemoteConfigCommon::kAdMainBannerType);
}

int UserSettings::AD_DAY_POPUP_BANNER_TYPE() {
    return bannerType(RemoteConfigCommon::kAdDayPopupBannerType);
}

int UserSettings::INPUT_BANNER_TYPE() {
    return bannerType(RemoteConfigCommon::kInputBannerType);
}

int UserSettings::ETC_BANNER_TYPE() {
    return bannerType(RemoteConfigCommon::kEtcBannerType);
}

int UserSettings::AD_BANNER_TAB_GAP(const void*) {
    return 0;
}

int UserSettings::locationAdOfKeyboardType() {
    return 0;
}

bool UserSettings::liteShowZeroType() {
    return false;
}

int UserSettings::AD_TYPE_PC_ACTIVE() {
    return remoteInt(RemoteConfigCommon::kAdTypePcActive);
}

bool UserSettings::IsExceptionBanner() {
    std::optional<fnd::Date> base = DateHelper::dateFromInt(kExceptionBannerBaseDay);
    // A base day that gives no date switches the exception off rather than on.
    if (!base) return false;
    const fnd::Date end = DateHelper::addDay(*base, kExceptionBannerExtraDays);
    // Counted from now to the end day: one day before it the difference is 1 and the exception
    // holds, on the day itself it is 0 and the exception is over. There is no lower bound, so days
    // before the base day count as well.
    return DateHelper::newDiffDayOfDaysBetween(fnd::Date::now(), end) > 0;
}

// --- Feature switches ------------------------------------------------------------------

int UserSettings::AutoSaveTxContent() {
    // This check comes before the remote value, so the configuration cannot turn the feature off
    // for these installs. Older installs follow the remote value, which is 0 by default.
    if (Util::isCheckVersion(kAutoSaveTxContentVersion,
                             mb::DelegateSettings::shared().firstInstallVersion)) {
        return 1;
    }
    return remoteInt(RemoteConfigCommon::kTxAddCtgToEmptyContent);
}

int UserSettings::ShowShortcutTip() {
    // Outside Korean the remote value, 1 by default, is not consulted at all.
    if (!Config::IsKorean()) return 0;
    return remoteInt(RemoteConfigCommon::kShowShortcutTip);
}

int UserSettings::ReviewDaysAfterUpdate() {
    return remoteInt(RemoteConfigCommon::kReviewDaysAfterUpdate);
}

bool UserSettings::SHOW_CONFIG_LOGIN_BOX() {
    return RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kShowConfigLoginBox)
        .boolValue();
}

bool UserSettings::SHOW_UPDATE_INFO() {
    return RemoteConfigCommon::configValueWithKey(RemoteConfigCommon::kShowUpdateInfo).boolValue();
}

// --- Analytics ---------------------------------------------------------------------------

void UserSettings::setDefaultUserProperty() {
    UserSettingsBook& book = UserSettingsBook::current();
    auto row = [&book](int type) { return book.settingsRowData(type); };

    // The name strings are the keys under which analytics keeps the values; changing the spelling
    // of one starts a separate property.
    setProperty(Config::LanguageName(), "SLang");

    if (Config::isAppFree()) {
        const std::string status = UserSettingsConsent::current().appTrackingStatusString();
        setProperty(status, "AppTracking");
        const int showType = AppTrackingShowType();
        // Of the stored show types only 3 and 4 are reported; any other value, including 0 for a
        // key never stored, leaves both intro properties unset.
        if (showType == 3 || showType == 4) {
            setProperty(std::to_string(showType), "IntroAppTrackingType");
            // An undecided status is no answer yet, so IntroAppTracking waits for a later call
            // that finds a decision.
            if (!status.empty() && status != "NotDetermined") {
                setProperty(status, "IntroAppTracking");
            }
        }
    }

    setProperty(row(kEtcTypeDBVersion).value_or(""), "DBVersion");
    // A missing first-install row is reported as "1.0.0", whereas a missing database version above
    // is sent as empty text.
    setProperty(row(kEtcTypeFirstInstallVersion).value_or("1.0.0"), "InstallAppVerison");

    if (std::optional<std::string> type = saveIntervalType(AD_EXP_I_SAVE_INTERVAL())) {
        setProperty(*type, "ad_i_save_interval");
    }
    // The defaults key doubles as the property name, so renaming either key would also rename its
    // property. Unset values are not sent.
    for (std::string_view key : {kEmojiMainCategory, kMainTabAddMemoBtn}) {
        const std::string value = storedText(key);
        if (!value.empty()) setProperty(value, std::string(key));
    }

    const int inputOrder = book.inputOrder();
    // Any order other than 1 is reported as "acc".
    setProperty(inputOrder == 1 ? "amt" : "acc", "input_form_order");

    if (std::optional<std::string> startDay = row(kEtcTypeStartDay)) {
        // An empty row stands for start day 1; with no row at all the property is not set.
        setProperty(startDay->empty() ? "1" : *startDay, "StartDay");
    }

    const std::optional<int> liveBudgetAmounts = book.budgetAmountLiveCount();
    // A count that could not be had is reported as 0, the same as a book without such amounts.
    setProperty(std::to_string(liveBudgetAmounts.value_or(0)), "BudgetAmountCount");

    setProperty(CurrentUser::isLastLoginUser() ? "yes" : "no", "lastLoginUser");
}

void UserSettings::sendEventInstallMentDoType(int doType) {
    // Logged on every call, without the daily limit of the events that go through sendOncePerDay.
    analytics::Analytics::logEvent("INSTALLMENT_DOTYPE", {{"doType", std::to_string(doType)}});
}

void UserSettings::sendEventPeriodType(std::optional<fnd::Date> date) {
    if (!date) return;
    // Today's date is dropped before sendOncePerDay, so it does not use up the day's one event.
    // After that only the first other date of the day has its year reported.
    if (DateHelper::intDefault(*date) == DateHelper::intDefault(fnd::Date::now())) return;
    const std::string year = std::to_string(DateHelper::year(*date));
    sendOncePerDay(kLastSendEventPeriodSettingWeekYear, "PERIOD_SETTING_WEEK_YEAR",
                   {{"year", year}});
}

void UserSettings::sendEventCategoryStatusException(int count) {
    sendOncePerDay(kLastSendEventCategoryStatusException, "CategoryStatusException",
                   {{"count", std::int64_t{count}}});
}

void UserSettings::sendStartMigrationForNext(const analytics::Value& dbVersion) {
    sendOncePerDay(kSendStartMigrationForNext, "StartMigrationForNext", {{"dbVersion", dbVersion}});
}

void UserSettings::sendStartMigrationForPro(const analytics::Value& olvaneDBVersion) {
    // This event has a key of its own, so StartMigrationForNext sent on the same day does not hold
    // it back.
    sendOncePerDay(kSendStartMigrationForPro, "StartMigrationForPro",
                   {{"olvaneDBVersion", olvaneDBVersion}});
}

// --- Account groups noted by the accounts code -----------------------------------------

void UserSettings::saveUserDefaultOrgCheckCardAssetGroup(const std::string& uid) {
    // The value comes before the key here, the reverse of store. A failed write is only logged;
    // the caller does not learn of it.
    if (!standard().appendToArray(uid, kOrgCheckCardAssetGroup)) {
        fnd::Log::error(kUserSettingsTag, "standardUserDefaults synchronize fail");
    }
}

std::optional<std::vector<std::string>> UserSettings::getListUserDefaultOrgCheckCardAssetGroup() {
    std::optional<fnd::DefaultsValue::Array> stored =
        standard().arrayForKey(kOrgCheckCardAssetGroup);
    // Nothing means that no array is stored, which differs from an empty list. Items that are not
    // text are passed over below.
    if (!stored) return std::nullopt;
    std::vector<std::string> uids;
    for (const fnd::DefaultsValue& item : *stored) {
        if (const std::string* uid = item.asString()) uids.push_back(*uid);
    }
    return uids;
}

void UserSettings::removeUserDefaultOrgCheckCardAssetGroup(const std::string& uid) {
    // The list is filtered inside update, from the value handed to it, instead of being read first
    // and stored afterwards, so the result rests on what is stored at that point.
    bool written =
        standard().update(kOrgCheckCardAssetGroup, [&uid](const fnd::DefaultsValue& current) {
            const fnd::DefaultsValue::Array* list = current.asArray();
            // Without an array there is nothing to filter, and a default-made value is handed
            // back.
            if (!list) return fnd::DefaultsValue();
            fnd::DefaultsValue::Array kept;
            for (const fnd::DefaultsValue& item : *list) {
                const std::string* text = item.asString();
                // Drops every equal entry, so a uid noted twice needs one removal: "a", "b", "a"
                // without "a" leaves "b". Items that are not text are kept as they are.
                if (!text || *text != uid) kept.push_back(item);
            }
            return fnd::DefaultsValue(std::move(kept));
        });
    if (!written) fnd::Log::error(kUserSettingsTag, "standardUserDefaults synchronize fail");
}

void UserSettings::removeUserDefaultOrgCheckCardAssetGroupAll() {
    store(kOrgCheckCardAssetGroup, nullptr);
}
