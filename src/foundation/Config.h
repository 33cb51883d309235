#pragma once

#include <string>

// The process-wide configuration, compiled into all four programs: device
// kind and the layout sizes that follow from it, the running localisation's
// language, the edition (paid or ad-supported, from the bundle identifier),
// a few flags other parts raise, and the window and bar sizes the shell
// stores at start-up. Class methods only.
//
// The values `initSelf` computes are read through accessors of the same
// names as the globals they stand for; reading one runs `SharedInstance`
// first, so nothing ever sees them unset. Setters run on the main thread.
class Config {
  public:
    // A bundle identifier containing this marks the ad-supported edition;
    // the plug-in programs of that edition carry it with a suffix.
    static constexpr const char* kAdSupportedIdentifier = "com.korvaneapps.Zentally2";

    // The one object; the first call (once, from any thread) runs initSelf.
    static Config& SharedInstance();
    // Computes device, size, edition and language values again from the
    // device settings and the main bundle. Leaves window, bar, banner,
    // update and ad-start values alone.
    static void initSelf();

    static void SetWindowSize(double width, double windowHeight);
    // Runs initSelf again, then stores the three heights.
    static void SetDeviceSize(double statusBarHeight, double bottomNotchHeight,
                              double tabBarHeight);
    static void SetTabBarHeight(double height);
    // Stored in the ad-supported edition; the paid edition keeps 0.
    static void SetAdBannerHeight(double height);
    static void SetNeedAppUpdate(bool needAppUpdate);
    static bool NeedAppUpdate();
    // Marks that the ad framework has started; nothing clears it.
    static void setIsInitAd();
    static bool isInitAd();
    // For test programs: the ad start and banner height of a fresh process.
    static void resetAdStart();

    // The ad-supported edition, decided from the bundle identifier on every call.
    static bool isAppFree();
    // The main bundle's "CFBundleShortVersionString".
    static std::string appShortVersion();
    // The version a book is stamped with (first install, migration): this
    // program's version on the numbering the stored books already use, whose
    // one-time fixes name versions up to 2.8. A stamp of this program is
    // major + 3 ("0.1.0" -> "3.1.0"), so its books count as newer than every
    // such fix and keep their order among themselves.
    static std::string bookVersion();
    // A stored stamp read back: one written as this program's own version
    // (major 0, before stamps were mapped) is mapped; any other is kept.
    static std::string bookVersionOf(const std::string& stored);
    // String-table words: "inout_edit_option3", "main_title_btn5",
    // "main_title_btn6", "cancel_text" (empty when missing).
    static std::string appTextTransfer();
    static std::string appTextIncome();
    static std::string appTextExpenses();
    static std::string appTextCancel();

    // Device kind.
    static bool IS_IPAD();
    static bool IS_IPHONE();
    // 1 on a pad; on a phone 3, 4 or 5 for a screen 568, 667 or 736 points
    // high; else 0.
    static int MyDeviceType();
    static bool IS_IPHONE_5();
    static bool IS_IPHONE_6();
    static bool IS_IPHONE_6_PLUS();
    static bool IsSmallDevice();

    // Sizes in points.
    static double NaviBarHeight();
    static double TrendScrollHeight();
    static double TrendBasicWidth();
    static double TrendPadding();

    // "_AD" in the ad-supported edition, empty in the paid one.
    static std::string BackupFileStart();
    // The edition's store page followed by "&action=write-review".
    static std::string UrlForReview();

    // Language code of the running localisation: the main bundle's text for
    // the key "en" ("en" when a localisation lacks it).
    static std::string LanguageName();
    // Flags by exact comparison of LanguageName with their code.
    static bool IsKorean();      // "ko"
    static bool IsEnglish();     // "en"
    static bool IsJapanese();    // "ja"
    static bool IsTurkish();     // "tr"
    static bool IsGerman();      // "de"
    static bool IsItalinan();    // "it"
    static bool IsSpanish();     // "es"
    static bool IsChianaTW();    // "zh_TW"
    static bool IsChianaCN();    // "zh_CN"
    static bool IsPortuguese();  // "pt"
    static bool IsFrench();      // "fr"
    static bool IsRussian();     // "ru"
    static bool IsIndonesia();   // "id"
    static bool IsTh();          // "th"
    static bool IsVn();          // "vi"
    static bool IsUk();          // "uk"
    static bool IsRomania();     // "ro"
    static bool IsBn();          // "bn"
    static bool IsPolish();      // "pl"
    // The language's texts run long: en, es, de, tr, id, ru, fr, pt or th.
    static bool IsLongLanguage();

    // Set by the shell and the banner code.
    static double WindowWidth();
    static double WindowHeight();
    static double StatusBarHeight();
    static double BottomNotchHeight();
    static double TabBarHeight();
    static double AdBannerHeight();

  private:
    Config() = default;
};

// The app-group identifier of the edition: the shared defaults suite and
// container of all four programs.
std::string AppUserDefaultGroupName();
// The URL-scheme word of the edition's deep links ("%@://widget…").
std::string AppWidgetName();

// Layout sizes in points, from the device's screen and the stored sizes.
double ScreenWidth();
double ScreenHeight();
double ScreenRatio();                // 1 on a pad, else ScreenWidth / 320
double ContentHeight();              // below the navigation bar, no tab bar
double ContentHeightWithTabBar();    // also above the tab bar and the banner
double ContentHeightAboveTabBar();   // as above without banner and margin
double ContentHeightNoNavigation();  // below the status bar, above the banner
double ContentHeightWithAdArea();    // the same as ContentHeight
double BudgetTitleWidth();
double BudgetGageWidth();
