/*
 * Answers questions about device, edition, language and layout from two process-wide records
 * guarded by one mutex. initSelf fills the computed record from the device settings and the main
 * bundle; setters write the stored one, which starts as zeros and false. Reading a computed value
 * first makes sure initSelf has run, while a stored value is read as it stands. The mutex is not
 * recursive, so code holding it must not call initSelf or a locking accessor. The free functions
 * at the end combine these values with the live screen size.
 */
#include "foundation/Config.h"

#include <mutex>

#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"

#ifndef MB_STORE_PAGE_PAID
#define MB_STORE_PAGE_PAID ""
#endif
#ifndef MB_STORE_PAGE_AD
#define MB_STORE_PAGE_AD ""
#endif

namespace {

// What initSelf computes.
struct Computed {
    bool ipad = false;
    bool iphone = false;
    int deviceType = 0;
    double naviBarHeight = 0;
    double trendScrollHeight = 0;
    double trendBasicWidth = 0;
    double trendPadding = 0;
    std::string backupFileStart;
    std::string urlForReview;
    std::string languageName;
};

// What the shell and other parts set.
struct Stored {
    double windowWidth = 0;
    double windowHeight = 0;
    double statusBarHeight = 0;
    double bottomNotchHeight = 0;
    double tabBarHeight = 0;
    double adBannerHeight = 0;
    bool needAppUpdate = false;
    bool isInitAd = false;
};

constexpr int kDeviceOther = 0;
constexpr int kDevicePad = 1;
constexpr int kDevicePhone568 = 3;
constexpr int kDevicePhone667 = 4;
constexpr int kDevicePhone736 = 5;

std::mutex& configMutex() {
    static std::mutex m;
    return m;
}

Computed& computed() {
    static Computed c;
    return c;
}

Stored& stored() {
    static Stored s;
    return s;
}

// Reads one value computed by initSelf, running it first if it never ran.
template <typename F>
auto readComputed(F&& field) {
    // Has to come before the lock: a first call runs initSelf, which takes the same mutex and
    // would deadlock.
    Config::SharedInstance();
    std::lock_guard lock(configMutex());
    return field(computed());
}

// Does not run initSelf, so a value no setter has written reads as 0 or false. As in readComputed,
// the result is a copy made under the lock.
template <typename F>
auto readStored(F&& field) {
    std::lock_guard lock(configMutex());
    return field(stored());
}

bool languageIs(const char* code) {
    return readComputed([&](const Computed& c) { return c.languageName == code; });
}

}  // namespace

// Threads arriving during the first call wait in call_once until the values are in place. initSelf
// must therefore not use an accessor that comes back here, or the first call would wait on itself.
Config& Config::SharedInstance() {
    static Config instance;
    static std::once_flag once;
    std::call_once(once, [] { initSelf(); });
    return instance;
}

// Builds the whole record in a local and publishes it in one step under the lock, so a reader on
// another thread gets a value from the old record or the new one, not a half-written one.
void Config::initSelf() {
    auto device = fnd::Device::current();
    Computed c;
    c.ipad = device->idiom == "pad";
    c.iphone = device->idiom == "phone";
    // The pad test comes first, so a pad is 1 whatever its height. Heights must match exactly: a
    // phone 812 points high falls through to 0.
    if (c.ipad) {
        c.deviceType = kDevicePad;
    } else if (c.iphone && device->screenHeight == 568) {
        c.deviceType = kDevicePhone568;
    } else if (c.iphone && device->screenHeight == 667) {
        c.deviceType = kDevicePhone667;
    } else if (c.iphone && device->screenHeight == 736) {
        c.deviceType = kDevicePhone736;
    } else {
        c.deviceType = kDeviceOther;
    }
    // Whatever is not a pad takes the phone sizes, even an unknown idiom. A 568-point phone gets a
    // trend height of 150, a 667-point one 194.
    c.naviBarHeight = c.ipad ? 50 : 44;
    c.trendScrollHeight = c.ipad ? 250 : (c.deviceType == kDevicePhone568 ? 150 : 194);
    c.trendBasicWidth = c.ipad ? 60 : 54;
    c.trendPadding = 40;
    bool free = isAppFree();
    c.backupFileStart = free ? "_AD" : "";
    c.urlForReview =
        std::string(free ? MB_STORE_PAGE_AD : MB_STORE_PAGE_PAID) + "&action=write-review";
    c.languageName = fnd::Bundle::mainBundle().localizedString("en", "");
    std::lock_guard lock(configMutex());
    computed() = std::move(c);
}

void Config::SetWindowSize(double width, double windowHeight) {
    std::lock_guard lock(configMutex());
    stored().windowWidth = width;
    stored().windowHeight = windowHeight;
}

void Config::SetDeviceSize(double statusBarHeight, double bottomNotchHeight, double tabBarHeight) {
    // Must finish before the lock below, since it takes the same mutex. Running it again picks up
    // a changed screen size.
    initSelf();
    std::lock_guard lock(configMutex());
    stored().statusBarHeight = statusBarHeight;
    stored().bottomNotchHeight = bottomNotchHeight;
    stored().tabBarHeight = tabBarHeight;
}

void Config::SetTabBarHeight(double height) {
    std::lock_guard lock(configMutex());
    stored().tabBarHeight = height;
}

void Config::SetAdBannerHeight(double height) {
    bool free = isAppFree();
    std::lock_guard lock(configMutex());
    // Storing 0 in the paid edition lets the height formulas subtract the banner without asking
    // which edition runs.
    stored().adBannerHeight = free ? height : 0;
}

void Config::SetNeedAppUpdate(bool needAppUpdate) {
    std::lock_guard lock(configMutex());
    stored().needAppUpdate = needAppUpdate;
}

bool Config::NeedAppUpdate() {
    return readStored([](const Stored& s) { return s.needAppUpdate; });
}

void Config::setIsInitAd() {
    std::lock_guard lock(configMutex());
    stored().isInitAd = true;
}

void Config::resetAdStart() {
    std::lock_guard lock(configMutex());
    stored().isInitAd = false;
    stored().adBannerHeight = 0;
}

bool Config::isInitAd() {
    return readStored([](const Stored& s) { return s.isInitAd; });
}

// Takes no lock, so it can be called whether or not the mutex is held. The search is
// case-sensitive and matches anywhere in the identifier, which is how suffixed plug-in identifiers
// count too.
bool Config::isAppFree() {
    return fnd::Bundle::mainBundle().bundleIdentifier().find(kAdSupportedIdentifier) !=
           std::string::npos;
}

std::string Config::appShortVersion() {
    return fnd::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
}

namespace {
constexpr int kBookVersionMajorOffset = 3;
}

// Maps "0.4.2" to "3.4.2" by replacing the part before the first dot. That whole part must be "0",
// so "2.8" and "10.1" stay as they are, as does a text without a dot.
std::string Config::bookVersionOf(const std::string& stored) {
    const auto dot = stored.find('.');
    if (dot == std::string::npos || stored.compare(0, dot, "0") != 0) return stored;
    return std::to_string(kBookVersionMajorOffset) + stored.substr(dot);
}

// Adds the offset to the major number and keeps the rest: "1.2" becomes "4.2". A version without a
// dot, or with a non-digit before it such as "1a.2", is returned unchanged.
std::string Config::bookVersion() {
    const std::string program = appShortVersion();
    const auto dot = program.find('.');
    if (dot == std::string::npos) return program;
    int major = 0;
    for (char c : program.substr(0, dot)) {
        if (c < '0' || c > '9') return program;
        major = major * 10 + (c - '0');
    }
    return std::to_string(major + kBookVersionMajorOffset) + program.substr(dot);
}

std::string Config::appTextTransfer() {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("inout_edit_option3");
}

std::string Config::appTextIncome() {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("main_title_btn5");
}

std::string Config::appTextExpenses() {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("main_title_btn6");
}

std::string Config::appTextCancel() {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("cancel_text");
}

bool Config::IS_IPAD() {
    return readComputed([](const Computed& c) { return c.ipad; });
}

bool Config::IS_IPHONE() {
    return readComputed([](const Computed& c) { return c.iphone; });
}

int Config::MyDeviceType() {
    return readComputed([](const Computed& c) { return c.deviceType; });
}

bool Config::IS_IPHONE_5() {
    return MyDeviceType() == kDevicePhone568;
}

bool Config::IS_IPHONE_6() {
    return MyDeviceType() == kDevicePhone667;
}

bool Config::IS_IPHONE_6_PLUS() {
    return MyDeviceType() == kDevicePhone736;
}

bool Config::IsSmallDevice() {
    return IS_IPHONE_5() || IS_IPHONE_6();
}

double Config::NaviBarHeight() {
    return readComputed([](const Computed& c) { return c.naviBarHeight; });
}

double Config::TrendScrollHeight() {
    return readComputed([](const Computed& c) { return c.trendScrollHeight; });
}

double Config::TrendBasicWidth() {
    return readComputed([](const Computed& c) { return c.trendBasicWidth; });
}

double Config::TrendPadding() {
    return readComputed([](const Computed& c) { return c.trendPadding; });
}

std::string Config::BackupFileStart() {
    return readComputed([](const Computed& c) { return c.backupFileStart; });
}

std::string Config::UrlForReview() {
    return readComputed([](const Computed& c) { return c.urlForReview; });
}

std::string Config::LanguageName() {
    return readComputed([](const Computed& c) { return c.languageName; });
}

bool Config::IsKorean() {
    return languageIs("ko");
}
bool Config::IsEnglish() {
    return languageIs("en");
}
bool Config::IsJapanese() {
    return languageIs("ja");
}
bool Config::IsTurkish() {
    return languageIs("tr");
}
bool Config::IsGerman() {
    return languageIs("de");
}
bool Config::IsItalinan() {
    return languageIs("it");
}
bool Config::IsSpanish() {
    return languageIs("es");
}
bool Config::IsChianaTW() {
    return languageIs("zh_TW");
}
bool Config::IsChianaCN() {
    return languageIs("zh_CN");
}
bool Config::IsPortuguese() {
    return languageIs("pt");
}
bool Config::IsFrench() {
    return languageIs("fr");
}
bool Config::IsRussian() {
    return languageIs("ru");
}
bool Config::IsIndonesia() {
    return languageIs("id");
}
bool Config::IsTh() {
    return languageIs("th");
}
bool Config::IsVn() {
    return languageIs("vi");
}
bool Config::IsUk() {
    return languageIs("uk");
}
bool Config::IsRomania() {
    return languageIs("ro");
}
bool Config::IsBn() {
    return languageIs("bn");
}
bool Config::IsPolish() {
    return languageIs("pl");
}

bool Config::IsLongLanguage() {
    // Copied once, so the loop compares one consistent value and takes no lock per code.
    std::string language = LanguageName();
    for (const char* code : {"en", "es", "de", "tr", "id", "ru", "fr", "pt", "th"})
        if (language == code) return true;
    return false;
}

double Config::WindowWidth() {
    return readStored([](const Stored& s) { return s.windowWidth; });
}

double Config::WindowHeight() {
    return readStored([](const Stored& s) { return s.windowHeight; });
}

double Config::StatusBarHeight() {
    return readStored([](const Stored& s) { return s.statusBarHeight; });
}

double Config::BottomNotchHeight() {
    return readStored([](const Stored& s) { return s.bottomNotchHeight; });
}

double Config::TabBarHeight() {
    return readStored([](const Stored& s) { return s.tabBarHeight; });
}

double Config::AdBannerHeight() {
    return readStored([](const Stored& s) { return s.adBannerHeight; });
}

std::string AppUserDefaultGroupName() {
    return Config::isAppFree() ? "group.com.Korvaneapps.Zentally2.Zen-Tally"
                               : "group.com.Korvaneapps.Zentally.Zen-Tally";
}

std::string AppWidgetName() {
    return Config::isAppFree() ? "TheNewZentallyLite" : "TheNewZentally";
}

// The live device screen, not the stored window size, so it can differ from Config::WindowWidth.
double ScreenWidth() {
    return fnd::Device::current()->screenWidth;
}

double ScreenHeight() {
    return fnd::Device::current()->screenHeight;
}

// Phone layouts scale from a 320-point base: a 375-point screen gives about 1.17.
double ScreenRatio() {
    return Config::IS_IPAD() ? 1 : ScreenWidth() / 320;
}

// A 667-point window with a 20-point status bar and a 44-point navigation bar leaves 667 - 20 - 44
// - 2 = 601.
double ContentHeight() {
    return Config::WindowHeight() - Config::StatusBarHeight() - Config::NaviBarHeight() - 2;
}

// Continuing that example, a 49-point tab bar and a 50-point banner leave 601 - 49 - 50 = 502.
double ContentHeightWithTabBar() {
    return Config::WindowHeight() - Config::StatusBarHeight() - Config::NaviBarHeight() -
           Config::TabBarHeight() - Config::AdBannerHeight() - 2;
}

double ContentHeightAboveTabBar() {
    return Config::WindowHeight() - Config::StatusBarHeight() - Config::NaviBarHeight() -
           Config::TabBarHeight();
}

// With the same numbers 667 - 20 - 50 - 2 = 595; the tab bar is not subtracted.
double ContentHeightNoNavigation() {
    return Config::WindowHeight() - Config::StatusBarHeight() - Config::AdBannerHeight() - 2;
}

double ContentHeightWithAdArea() {
    return ContentHeight();
}

// On a 375-point phone this is 375 / 320 × 112 = 131.25; on a pad the ratio is 1, so 122.
double BudgetTitleWidth() {
    return ScreenRatio() * (Config::IS_IPAD() ? 122 : 112);
}

// What the title leaves, less 20 points: 375 - 131.25 - 20 = 223.75 on that phone.
double BudgetGageWidth() {
    return ScreenWidth() - BudgetTitleWidth() - 20;
}
