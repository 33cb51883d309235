/*
 * Works out colours and fonts from the user's settings and the device's text size. A light and
 * dark pair goes through pick, which asks for the display mode at each call; a colour that follows
 * the theme colour goes through themed, which reads its row from rowOf. The money colours also
 * depend on the scheme in DelegateSettings, and the fonts add appFontSize to the size asked for.
 * Apart from the constant rows, only the text-size category is kept between calls, until the
 * device generation changes. A caller that stores results compares key to learn when they are out
 * of date.
 */
#include "screenkit/theme/AppTheme.h"

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "foundation/AppThemeColor.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

using ui::Color;

Color hex(const char* text, double alpha = 1) {
    return Util::colorFromHexString(text, alpha);
}

bool isDark() {
    return AppTheme::modeType() == AppTheme::kModeDark;
}

// The light value comes first and the dark one second. Both are plain strings, so a swapped pair
// still compiles and shows the wrong colour in both modes.
Color pick(const char* light, const char* dark) {
    return hex(isDark() ? dark : light);
}

// One colour that follows the theme colour: the light entries by colour type
// ("WHITE" … "BLACK") and the one dark value.
struct ThemeRow {
    // Indexed directly by appThemeColorType, so the order of the six entries is fixed: a moved
    // entry gives its colour to another theme.
    std::array<const char*, 6> light;
    const char* dark;
    // Rows that leave this out are opaque in dark mode. Only whiteObuttonBorder sets it, to 0.
    double darkAlpha = 1;
};

// The rows are built once, on the first call, and live until the program ends, so the returned
// reference stays valid. A new ThemeColor needs both a row and a case in the switch.
const ThemeRow& rowOf(AppTheme::ThemeColor name) {
    using T = AppTheme::ThemeColor;
    static const ThemeRow header{{"#ffffff", "#F55345", "#FC7C9A", "#1DBF75", "#1999FC", "#4A4A4A"},
                                 "#26282f"};
    // Black for type 0, because the light header is white there; the other five headers are
    // coloured and take white icons.
    static const ThemeRow headerIcon{
        {"#000000", "#ffffff", "#ffffff", "#ffffff", "#ffffff", "#ffffff"}, "#ffffff"};
    static const ThemeRow active{{"#ff6255", "#F55345", "#FC7C9A", "#1DBF75", "#1999FC", "#4A4A4A"},
                                 "#ff6255"};
    static const ThemeRow highlightActive{
        {"#dd6053", "#E63A2B", "#DE627F", "#13A562", "#0A7DD6", "#2F2A2A"}, "#dd6053"};
    // Differs from active in that it hardly follows the theme: for type 3, active gives the green
    // #1DBF75 and active1 the orange #FF953B, while the other types stay with a red.
    static const ThemeRow active1{
        {"#ff6255", "#FF6254", "#FF6254", "#FF953B", "#FF6254", "#FF6254"}, "#ff6255"};
    static const ThemeRow highlightActive1{
        {"#dd574b", "#DD574B", "#DD574B", "#E08435", "#DD574B", "#DD574B"}, "#dd574b"};
    // Dark: the platform's black.
    static const ThemeRow tabBackground{
        {"#f7f7fb", "#E03728", "#EB537C", "#13A260", "#147CE3", "#343232"}, "#000000"};
    static const ThemeRow tabText{
        {"#a2a2a2", "#FFCCC7", "#FFDDE5", "#BCFFE0", "#BAE1FF", "#BAB6B6"}, "#9a9ca1"};
    static const ThemeRow tabLine{
        {"#ff6256", "#FFF2F2", "#FFF2F2", "#F2FCF0", "#ffffff", "#F4F2F2"}, "#ff6256"};
    static const ThemeRow tabBorder{
        {"#dbdbdb", "#F05244", "#FF6F96", "#1FB76F", "#2A93FC", "#525252"}, "#343639"};
    static const ThemeRow backgroundSelected{
        {"#fff1ed", "#FFF2F2", "#FFF2F2", "#F2FCF0", "#F0F9FF", "#F4F2F2"}, "#482020"};
    // The six light entries are equal, so this colour changes with the display mode alone.
    static const ThemeRow navigationBackground{
        {"#f7f7fb", "#f7f7fb", "#f7f7fb", "#f7f7fb", "#f7f7fb", "#f7f7fb"}, "#1f2022"};
    // "WHITE" has its own red; the other colours take active1.
    static const ThemeRow whiteObuttonIcon{
        {"#ff6254", "#FF6254", "#FF6254", "#FF953B", "#FF6254", "#FF6254"}, "#ffffff"};
    // Invisible in dark mode.
    static const ThemeRow whiteObuttonBorder{
        {"#ff6254", "#FF6254", "#FF6254", "#FF953B", "#FF6254", "#FF6254"}, "#ff6254", 0};

    switch (name) {
        case T::header:
            return header;
        case T::headerIcon:
            return headerIcon;
        case T::active:
            return active;
        case T::highlightActive:
            return highlightActive;
        case T::active1:
            return active1;
        case T::highlightActive1:
            return highlightActive1;
        case T::tabBackground:
            return tabBackground;
        case T::tabText:
            return tabText;
        case T::tabLine:
            return tabLine;
        case T::tabBorder:
            return tabBorder;
        case T::backgroundSelected:
            return backgroundSelected;
        case T::navigationBackground:
            return navigationBackground;
        case T::whiteObuttonIcon:
            return whiteObuttonIcon;
        case T::whiteObuttonBorder:
            return whiteObuttonBorder;
    }
    // Reached only by a value that has no case above; it then takes the header colours, so the
    // function has a row to return on every path.
    return header;
}

// Dark mode is settled first and uses the row's single dark value, so the chosen theme colour has
// no effect there. In light mode the work goes to lightThemeColor, with type 0 when no theme is
// stored.
Color themed(AppTheme::ThemeColor name) {
    if (isDark()) {
        const ThemeRow& row = rowOf(name);
        return hex(row.dark, row.darkAlpha);
    }
    const auto theme = UserSettings::getAppThemeColor();
    // The theme's type is always inside the list, so this stays a colour.
    return AppTheme::lightThemeColor(name, theme ? theme->appThemeColorType() : 0).value_or(Color::clear());
}

// Expenses blue and income red under scheme 1.
bool expensesBlue() {
    return mb::DelegateSettings::shared().moneyColor == 1;
}

// Picks the side first and the display mode second. Callers pass expensesBlue() for expenses and
// its negation for income, so the two are always on opposite sides.
Color money(bool blueSide, const char* blueLight, const char* blueDark, const char* redLight,
            const char* redDark) {
    return blueSide ? pick(blueLight, blueDark) : pick(redLight, redDark);
}

// The preferred content size category of the device, read again only when
// the device settings change.
std::string contentSizeCategory() {
    // Starts at the largest value so that the first call finds a difference and reads the device.
    // Both statics are changed without a lock, which relies on the class being used from the main
    // thread only.
    static std::uint64_t generation = UINT64_MAX;
    static std::string category;
    const std::uint64_t now = fnd::Device::generation();
    if (now != generation) {
        // Stored before the parsing, so that JSON without a usable category is read once per
        // generation and not again on every font request.
        generation = now;
        // The default goes in first, so that a category from an earlier generation does not linger
        // when the new JSON lacks the entry or holds something other than a string.
        category = "UICTContentSizeCategoryL";
        // With exceptions switched off, malformed text gives a discarded value, which is not an
        // object, and the default stays.
        const auto json = nlohmann::json::parse(fnd::Device::current()->rawJson, nullptr, false);
        if (json.is_object()) {
            const auto it = json.find("preferredContentSizeCategory");
            if (it != json.end() && it->is_string()) category = it->get<std::string>();
        }
    }
    return category;
}

}  // namespace

std::string AppTheme::contentSizeCategory() {
    // The leading :: reaches the helper in the unnamed namespace. Without it the name would
    // resolve to this method, which would call itself without end.
    return ::contentSizeCategory();
}

// Gives the light entry even while the app is dark, because the display mode is not asked here.
// For example, active with type 4 gives #1999FC, and type 6 gives nothing.
std::optional<Color> AppTheme::lightThemeColor(ThemeColor name, int appThemeColorType) {
    // Must come before the cast below: a negative type would turn into a huge index, and 6 or more
    // would read past the row.
    if (appThemeColorType < 0 || appThemeColorType > 5) return std::nullopt;
    return hex(rowOf(name).light[static_cast<std::size_t>(appThemeColorType)]);
}

namespace {

// The screen's appearance counts only for "SYNC". A mode that is neither "DARK" nor "SYNC", an
// empty one included, gives light.
int modeOf(const std::string& mode) {
    if (mode == "DARK") return AppTheme::kModeDark;
    if (mode == "SYNC" &&
        ui::Screen::mainScreen().userInterfaceStyle() == ui::UserInterfaceStyle::Dark) {
        return AppTheme::kModeDark;
    }
    return AppTheme::kModeLight;
}

}  // namespace

// Without a stored theme the key takes light mode and type 0. If a colour or font comes to depend
// on a further setting, that setting has to join Key and be filled in here, or views that keep
// colours by key will go on showing old ones.
AppTheme::Key AppTheme::key() {
    const auto theme = UserSettings::getAppThemeColor();
    Key k;
    k.mode = theme ? modeOf(theme->mode()) : AppTheme::kModeLight;
    k.themeColorType = theme ? theme->appThemeColorType() : 0;
    k.moneyColor = mb::DelegateSettings::shared().moneyColor;
    k.fontSize = appFontSize();
    return k;
}

int AppTheme::modeType() {
    return modeOf(UserSettings::appThemeMode());
}

// Matches the bar to header(): in light mode only type 0 has a white header, which needs dark
// content, while the other five are coloured and take light content.
int AppTheme::statusBarStyle() {
    const auto theme = UserSettings::getAppThemeColor();
    if (!theme || modeType() == kModeDark) return kStatusBarStyleLightContent;
    return theme->appThemeColorType() == 0 ? kStatusBarStyleDarkContent
                                           : kStatusBarStyleLightContent;
}

int AppTheme::activityIndicatorViewStyle() {
    return kActivityIndicatorStyleMedium;
}

// Strips the common prefix and maps what is left to points: "UICTContentSizeCategoryXL" leaves
// "XL" and gives 1. The bare prefix leaves an empty size, which matches nothing and gives 0.
int AppTheme::appFontSize() {
    // This copy has to outlive the two views below, which point into its characters.
    const std::string category = contentSizeCategory();
    const std::string_view name = category;
    constexpr std::string_view kPrefix = "UICTContentSizeCategory";
    // Checked before the substr, which throws when the start lies past the end of the text.
    if (!name.starts_with(kPrefix)) return 0;
    const std::string_view size = name.substr(kPrefix.size());
    if (size == "XS" || size == "S" || size == "M") return -1;
    if (size == "L") return 0;
    if (size == "XL") return 1;
    if (size == "XXL") return 2;
    if (size == "XXXL" || size == "AccessibilityM" || size == "AccessibilityL" ||
        size == "AccessibilityXL" || size == "AccessibilityXXL" || size == "AccessibilityXXXL") {
        // The small phone stops at the step of XXL, so still larger settings add nothing more
        // there.
        return Config::IS_IPHONE_5() ? 2 : 3;
    }
    return 0;
}

// The offset is added here and in the other font methods, so callers pass the design size: 15
// becomes 16 at XL and 14 at S. Adding appFontSize() beforehand would count it twice.
ui::Font AppTheme::fontR(double size) {
    return ui::Font::systemFont(size + appFontSize(), ui::FontWeight::Regular);
}
ui::Font AppTheme::fontM(double size) {
    return ui::Font::systemFont(size + appFontSize(), ui::FontWeight::Medium);
}
ui::Font AppTheme::fontL(double size) {
    return ui::Font::systemFont(size + appFontSize(), ui::FontWeight::Light);
}
ui::Font AppTheme::fontB(double size) {
    return ui::Font::boldSystemFont(size + appFontSize());
}
ui::Font AppTheme::fontBB(double size) {
    return ui::Font::fontWithName("Helvetica-Bold", size + appFontSize());
}

// --- Fixed colours ------------------------------------------------------------------

Color AppTheme::red() {
    return hex("#ff796e");
}
Color AppTheme::blue() {
    return hex("#58a6ff");
}
Color AppTheme::intro() {
    return hex("#ff6255");
}
Color AppTheme::introRed() {
    return hex("#ff6255");
}
Color AppTheme::Label() {
    return hex("#fdac4c");
}
Color AppTheme::success() {
    return hex("#16c366");
}
Color AppTheme::headerSelectedTabText() {
    return hex("#9da2bf");
}
Color AppTheme::textPlaceholder() {
    return hex("#c4c4c4");
}
Color AppTheme::yellow() {
    return hex("#FEE502");
}
Color AppTheme::white() {
    return Color::white();
}
Color AppTheme::black() {
    return Color::black();
}

// --- Light and dark pairs ------------------------------------------------------------

Color AppTheme::textStrong() {
    return pick("#4b4b4b", "#fafafa");
}
Color AppTheme::textMedium() {
    return pick("#7b7b7b", "#abadb2");
}
Color AppTheme::textLight() {
    return pick("#8d8d8d", "#a6a6a6");
}
Color AppTheme::reversal() {
    return pick("#000000", "#ffffff");
}
// Goes through reversal, so a change to that pair also changes the amounts of 0.
Color AppTheme::colorZeroMoney() {
    return reversal();
}
Color AppTheme::base() {
    return pick("#ffffff", "#26282e");
}
Color AppTheme::background() {
    return pick("#f7f7fa", "#212226");
}
Color AppTheme::boxBackground() {
    return pick("#f7f7f8", "#303239");
}
Color AppTheme::BorderMain() {
    return pick("#e6e6e6", "#42434b");
}
Color AppTheme::BorderSub() {
    return pick("#e6e6e6", "#141415");
}
Color AppTheme::uncheckedBorder() {
    return pick("#e6e6e6", "#909192");
}
Color AppTheme::blueBG() {
    return pick("#eff6ff", "#2c3b4d");
}
Color AppTheme::icon() {
    return pick("#9c9c9c", "#909192");
}
Color AppTheme::highlightWhite() {
    return pick("#efeff2", "#393b41");
}
Color AppTheme::highlightReversal() {
    return pick("#4d4d4d", "#c9c9c9");
}
Color AppTheme::headerSelected() {
    return pick("#3f4671", "#30365a");
}
Color AppTheme::headerSelectedActive() {
    return pick("#23294e", "#495077");
}
Color AppTheme::navySelected() {
    return pick("#3f4671", "#ffffff");
}
Color AppTheme::whiteObuttonBackground() {
    return pick("#fdfdfd", "#383a40");
}
// Turns "icon.png" into "icon_dark.png" in dark mode. A name that does not end in exactly ".png"
// skips this step and is looked up as given.
std::shared_ptr<ui::Image> AppTheme::imageForLook(const std::string& name) {
    constexpr std::string_view kPng = ".png";
    if (isDark() && name.ends_with(kPng)) {
        const std::string dark = name.substr(0, name.size() - kPng.size()) + "_dark.png";
        // A missing dark picture is no failure: the lookup goes on to the plain name below.
        if (auto image = ui::Image::named(dark)) return image;
    }
    return ui::Image::named(name);
}
Color AppTheme::keypadHeader() {
    return isDark() ? header() : hex("#000000");
}
// In light mode base() is #ffffff, which reads on the black of keypadHeader. The two methods have
// to switch on the same condition, or text and bar could come from different modes.
Color AppTheme::keypadHeaderText() {
    return isDark() ? headerIcon() : base();
}
Color AppTheme::textBanner1() {
    return pick("#3c4684", "#c7c8db");
}
Color AppTheme::textBanner2() {
    return pick("#878ca7", "#838391");
}
Color AppTheme::noticeBannerBg() {
    return pick("#F2F2FA", "#1C1C21");
}
Color AppTheme::adBgColor() {
    return pick("#F1F1F1", "#2E2E2E");
}
Color AppTheme::nativeBgColor() {
    return pick("#f7f7fa", "#424242");
}
Color AppTheme::fail() {
    return pick("#ff4636", "#ff5f51");
}
Color AppTheme::failFill() {
    return pick("#ff4636", "#dd2515");
}
Color AppTheme::highlightFail() {
    return pick("#dd2515", "#b81c0f");
}
Color AppTheme::successFill() {
    return pick("#16c366", "#0c7f40");
}
Color AppTheme::highlightSuccess() {
    return pick("#0ca553", "#09692f");
}
Color AppTheme::colorBgOverlay() {
    return Color::black().withAlpha(isDark() ? 0.7 : 0.5);
}

// --- Colours that follow the theme colour ---------------------------------------

Color AppTheme::header() {
    return themed(ThemeColor::header);
}
Color AppTheme::headerIcon() {
    return themed(ThemeColor::headerIcon);
}
Color AppTheme::active() {
    return themed(ThemeColor::active);
}
Color AppTheme::highlightActive() {
    return themed(ThemeColor::highlightActive);
}
Color AppTheme::active1() {
    return themed(ThemeColor::active1);
}
Color AppTheme::highlightActive1() {
    return themed(ThemeColor::highlightActive1);
}

namespace {
// White on it reads at 4.5:1.
constexpr const char* kDarkFillRed = "#d93d31";
// Reads at 4.5:1 on the dark highlight.
constexpr const char* kDarkRedOnHighlight = "#ff8177";
}  // namespace

// Only the dark look departs from active(), whose dark value #ff6255 is replaced by the deeper
// red. In light mode the fill goes on following the theme colour.
Color AppTheme::activeFill() {
    return isDark() ? hex(kDarkFillRed) : active();
}
Color AppTheme::active1Fill() {
    return isDark() ? hex(kDarkFillRed) : active1();
}
// Unlike the two fills above, the light value is the same for each theme colour, because introRed
// is fixed.
Color AppTheme::introRedFill() {
    return isDark() ? hex(kDarkFillRed) : introRed();
}
Color AppTheme::activeOnHighlight() {
    return isDark() ? hex(kDarkRedOnHighlight) : active();
}
Color AppTheme::tabBackground() {
    return themed(ThemeColor::tabBackground);
}
Color AppTheme::tabText() {
    return themed(ThemeColor::tabText);
}
Color AppTheme::tabLine() {
    return themed(ThemeColor::tabLine);
}
Color AppTheme::tabBorder() {
    return themed(ThemeColor::tabBorder);
}
Color AppTheme::backgroundSelected() {
    return themed(ThemeColor::backgroundSelected);
}
Color AppTheme::navigationBackground() {
    return themed(ThemeColor::navigationBackground);
}
Color AppTheme::whiteObuttonIcon() {
    return themed(ThemeColor::whiteObuttonIcon);
}
Color AppTheme::whiteObuttonBorder() {
    return themed(ThemeColor::whiteObuttonBorder);
}

// --- Income and expense ---------------------------------------------------------------

Color AppTheme::colorOutMoney() {
    // In light mode scheme 1 gives expenses #1f88ff and income #ff603b; any other scheme swaps the
    // two.
    return money(expensesBlue(), "#1f88ff", "#52a2ff", "#ff603b", "#fd5f59");
}
Color AppTheme::colorInMoney() {
    // Same four colours as colorOutMoney with the flag negated. Change both lists together, or a
    // scheme switch will no longer simply swap the colours.
    return money(!expensesBlue(), "#1f88ff", "#52a2ff", "#ff603b", "#fd5f59");
}
// Takes the flag as colorOutMoney does, so an expense and its highlight stay on the same side of
// the scheme.
Color AppTheme::highlightOutMoney() {
    return money(expensesBlue(), "#337bd0", "#297ad6", "#d94b46", "#e85433");
}
Color AppTheme::highlightInMoney() {
    return money(!expensesBlue(), "#337bd0", "#297ad6", "#d94b46", "#e85433");
}
