#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ui {
class Image;
class NavigationController;
class View;
class ViewController;
}  // namespace ui

// The app's palette and fonts. Every colour is worked out anew on each call
// from the display mode (the theme choice of UserSettings and the screen's
// appearance), the theme colour and the income/expense scheme
// (mb::DelegateSettings::moneyColor), so a changed setting shows at the next
// redraw. Class methods only; main thread.
class AppTheme {
  public:
    static constexpr int kModeLight = 0;
    static constexpr int kModeDark = 1;
    // Status-bar styles as the navigation controllers report them.
    static constexpr int kStatusBarStyleDefault = 0;
    static constexpr int kStatusBarStyleLightContent = 1;
    static constexpr int kStatusBarStyleDarkContent = 3;
    // The platform's medium activity indicator.
    static constexpr int kActivityIndicatorStyleMedium = 100;

    // The colours that follow the theme colour in light mode (one fixed
    // colour each in dark mode).
    enum class ThemeColor {
        header,
        headerIcon,
        active,
        highlightActive,
        active1,
        highlightActive1,
        tabBackground,
        tabText,
        tabLine,
        tabBorder,
        backgroundSelected,
        navigationBackground,
        whiteObuttonIcon,
        whiteObuttonBorder,
    };
    // The light-mode entry of the colour for a theme colour type
    // (AppThemeColor::appThemeColorType, 0 "WHITE" … 5 "BLACK"); nothing for
    // a type outside 0-5.
    static std::optional<ui::Color> lightThemeColor(ThemeColor name, int appThemeColorType);

    // Everything the colours and fonts depend on, read at once: while the
    // key stays equal so do they, so a view drawn often may keep the ones it
    // worked out for a key.
    struct Key {
        int mode = kModeLight;
        int themeColorType = 0;
        int moneyColor = 0;
        int fontSize = 0;
        bool operator==(const Key&) const = default;
    };
    static Key key();

    // 1 (dark) when the theme's mode is "DARK", or "SYNC" while the screen is
    // dark; else 0.
    static int modeType();
    // 1 (light content) in dark mode; in light mode 3 (dark content) for the
    // theme colour "WHITE", else 1.
    static int statusBarStyle();
    static int activityIndicatorViewStyle();
    // Points added to every font size, from the device's preferred content
    // size category ("preferredContentSizeCategory" in device.json, default
    // "UICTContentSizeCategoryL"): -1 for XS, S and M, 0 for L, +1 XL,
    // +2 XXL, +3 for XXXL and the accessibility sizes (+2 on a 568-point
    // phone), 0 for anything else.
    static int appFontSize();
    // The device's preferred text-size category ("UICTContentSizeCategoryL"
    // unless device.json says otherwise).
    static std::string contentSizeCategory();

    // System fonts of size + appFontSize(): regular, medium, light, bold;
    // fontBB is "Helvetica-Bold".
    static ui::Font fontR(double size);
    static ui::Font fontM(double size);
    static ui::Font fontL(double size);
    static ui::Font fontB(double size);
    static ui::Font fontBB(double size);

    // --- Fixed colours ----------------------------------------------------------
    static ui::Color red();
    static ui::Color blue();
    static ui::Color intro();
    static ui::Color introRed();
    static ui::Color Label();
    static ui::Color success();
    static ui::Color headerSelectedTabText();
    static ui::Color textPlaceholder();
    static ui::Color yellow();
    static ui::Color white();
    static ui::Color black();

    // --- Light and dark pairs ---------------------------------------------------
    static ui::Color textStrong();
    static ui::Color textMedium();
    static ui::Color textLight();
    // Text on `base`.
    static ui::Color reversal();
    // An amount of 0.
    static ui::Color colorZeroMoney();
    // Cells and sheets.
    static ui::Color base();
    static ui::Color background();
    static ui::Color boxBackground();
    static ui::Color BorderMain();
    static ui::Color BorderSub();
    // The ring of an unticked check box or radio mark: the main border in
    // the light look; in the dark look a grey that stands out from the
    // sheets (3:1).
    static ui::Color uncheckedBorder();
    static ui::Color blueBG();
    static ui::Color icon();
    static ui::Color highlightWhite();
    static ui::Color highlightReversal();
    static ui::Color headerSelected();
    static ui::Color headerSelectedActive();
    static ui::Color navySelected();
    static ui::Color whiteObuttonBackground();
    // A bundled picture in the current look: NAME_dark.png in the dark look
    // when the image folder has it, else NAME.png (nothing when neither).
    static std::shared_ptr<ui::Image> imageForLook(const std::string& name);
    // The title bar of the keypad and the pickers; dark: the header's colour.
    static ui::Color keypadHeader();
    // Titles and icons on that bar.
    static ui::Color keypadHeaderText();
    static ui::Color textBanner1();
    static ui::Color textBanner2();
    static ui::Color noticeBannerBg();
    static ui::Color adBgColor();
    static ui::Color nativeBgColor();
    // Failure as text; in the dark look a lighter red, so that it reads on
    // the dark sheets (4.5:1).
    static ui::Color fail();
    // Failure and success as the fill of a button or badge with white text
    // on it (deepened in the dark look so that the text reads, 4.5:1), and
    // their pressed shades.
    static ui::Color failFill();
    static ui::Color highlightFail();
    static ui::Color successFill();
    static ui::Color highlightSuccess();
    // Dimming: black at alpha 0.5, 0.7 in dark mode.
    static ui::Color colorBgOverlay();

    // --- Colours that follow the theme colour ------------------------------
    // The theme's colour type is always 0-5 (an unknown name counts as
    // "WHITE"), so these always answer a colour.
    static ui::Color header();
    static ui::Color headerIcon();
    static ui::Color active();
    static ui::Color highlightActive();
    static ui::Color active1();
    static ui::Color highlightActive1();
    // The accent as the fill of a button or key with white text on it: in the
    // dark look the red is deepened so that the text reads (4.5:1).
    static ui::Color activeFill();
    static ui::Color active1Fill();
    static ui::Color introRedFill();
    // The accent as the text of a picked row on `highlightWhite`: in the dark
    // look a lighter red, so that it reads (4.5:1).
    static ui::Color activeOnHighlight();
    static ui::Color tabBackground();
    static ui::Color tabText();
    static ui::Color tabLine();
    static ui::Color tabBorder();
    static ui::Color backgroundSelected();
    static ui::Color navigationBackground();
    static ui::Color whiteObuttonIcon();
    static ui::Color whiteObuttonBorder();

    // --- Income and expense -----------------------------------------------------
    static ui::Color colorOutMoney();
    static ui::Color colorInMoney();
    static ui::Color highlightOutMoney();
    static ui::Color highlightInMoney();

    // --- Navigation-bar styles ---------------------------------------------------
    // Each colours the controller's bar (titles in fontM 17) and, on the
    // app's navigation controller (CustomNavigationController), sets its
    // customStatusBarStyle. A null controller is left alone.
    static constexpr int kNavigationStyleNormal = 0;
    static constexpr int kNavigationStyleSelection = 1;

    // As NavigationEditMode with the normal style.
    static void NavigationThemeMode(const std::shared_ptr<ui::NavigationController>& navi);
    // Normal: `header` bar, `headerIcon` items, the theme's status bar.
    // Selection: `headerSelected` bar, white items, light status bar. Other
    // types keep the colours and follow the theme's status bar. The style
    // is always set and the status bar asked again.
    static void NavigationEditMode(const std::shared_ptr<ui::NavigationController>& navi,
                                   int navigationStyleType);
    // Passcode screens: `intro` bar (`background` in dark mode), white
    // items, light status bar.
    static void NavigationPassword(const std::shared_ptr<ui::NavigationController>& navi);
    // Sign-in screens: `base` bar, `reversal` items, the theme's status bar.
    static void NavigationLogin(const std::shared_ptr<ui::NavigationController>& navi);
    // The messenger sign-in screen: white bar, black items, the theme's
    // status bar.
    static void NavigationKakao(const std::shared_ptr<ui::NavigationController>& navi);
    // Multi-select: `headerSelected` bar, white items; the status bar as it was.
    static void NavigationMulti(const std::shared_ptr<ui::NavigationController>& navi);
    // The shared work of the styles: bar tint, tint and title attributes,
    // and one opaque appearance of the bar colour without shadow for every
    // bar state.
    static void ChangeNavigationStyle(const std::shared_ptr<ui::NavigationController>& navi,
                                      const ui::Color& naviBarTintColor,
                                      const ui::Color& naviTintColor, const ui::Color& textColor,
                                      const ui::Font& textFont);
    // Sizes a segment view of a navigation bar: origin kept, 32 high, as
    // wide as the parent's view less 16 + m + the right content's width + 16
    // (m: 30 on a pad, 20 on a 568-point phone, else 22), never below 0.
    static void layoutHSegment(ui::View& segment, double rightContenWidth,
                               ui::ViewController& parentViewController);

  private:
    AppTheme() = delete;
};
