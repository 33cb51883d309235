/*
 * Applies the theme to navigation bars and sizes the segment view placed in one. Each named style
 * picks a bar colour and an item colour and hands them through applyColors to
 * ChangeNavigationStyle, which writes them to the bar. All but NavigationMulti then go on to
 * setStatusBar, which stores a style that the controller reads when its status bar is next asked
 * for. Colours are worked out at the moment of the call, so a style has to be applied again after
 * a theme change.
 */
#include <algorithm>
#include <memory>

#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/ui/NavigationBarAppearance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr double kTitleSize = 17;

// customStatusBarStyle values the styles set.
constexpr int kFollowTheme = CustomNavigationController::kStatusBarFollowTheme;
constexpr int kLightContent = AppTheme::kStatusBarStyleLightContent;

// Titles share the colour of the items. Their size goes through fontM and so follows the device's
// text size: 17 becomes 18 at XL.
void applyColors(const std::shared_ptr<ui::NavigationController>& navi, const ui::Color& bar,
                 const ui::Color& items) {
    AppTheme::ChangeNavigationStyle(navi, bar, items, items, AppTheme::fontM(kTitleSize));
}

// Sets the status-bar style of the app's navigation controller and asks
// for the status bar again; with onlyWhenChanged, nothing happens when the
// style is already set.
void setStatusBar(const std::shared_ptr<ui::NavigationController>& navi, int style,
                  bool onlyWhenChanged) {
    auto custom = std::dynamic_pointer_cast<CustomNavigationController>(navi);
    // A plain navigation controller has no custom style to store, so it gets the bar colours only.
    if (!custom) return;
    if (onlyWhenChanged && custom->customStatusBarStyle() == style) return;
    // Stored before the update is requested, because preferredStatusBarStyle answers from this
    // value.
    custom->setCustomStatusBarStyle(style);
    custom->setNeedsStatusBarAppearanceUpdate();
}

}  // namespace

void AppTheme::ChangeNavigationStyle(const std::shared_ptr<ui::NavigationController>& navi,
                                     const ui::Color& naviBarTintColor,
                                     const ui::Color& naviTintColor, const ui::Color& textColor,
                                     const ui::Font& textFont) {
    if (!navi) return;
    ui::TextAttributes title;
    title.foregroundColor = textColor;
    title.font = textFont;

    const auto bar = navi->navigationBar();
    bar->setBarTintColor(naviBarTintColor);
    bar->setTintColor(naviTintColor);
    bar->setTitleTextAttributes(title);
    bar->setBackTitle(NSStringLocalized::localizedXml("back_text"));

    ui::NavigationBarAppearance appearance;
    // Comes before the settings below, so that the title, colour and removed shadow have the last
    // word over the opaque defaults.
    appearance.configureWithOpaqueBackground();
    appearance.titleTextAttributes = title;
    appearance.backgroundColor = naviBarTintColor;
    appearance.shadowColor.reset();
    appearance.shadowImage.reset();
    // The same appearance goes to all four states, so the bar does not change its look when
    // content scrolls under it or its height becomes compact.
    bar->setStandardAppearance(appearance);
    bar->setScrollEdgeAppearance(appearance);
    bar->setCompactAppearance(appearance);
    bar->setCompactScrollEdgeAppearance(appearance);
}

void AppTheme::NavigationThemeMode(const std::shared_ptr<ui::NavigationController>& navi) {
    NavigationEditMode(navi, kNavigationStyleNormal);
}

void AppTheme::NavigationEditMode(const std::shared_ptr<ui::NavigationController>& navi,
                                  int navigationStyleType) {
    if (!navi) return;
    int style = kFollowTheme;
    if (navigationStyleType == kNavigationStyleNormal) {
        applyColors(navi, header(), headerIcon());
    } else if (navigationStyleType == kNavigationStyleSelection) {
        applyColors(navi, headerSelected(), white());
        style = kLightContent;
    }
    // Passes false because the stored style can stay at "follow the theme" while the theme's own
    // answer has changed; skipping equal values would then leave the old status bar.
    setStatusBar(navi, style, false);
}

void AppTheme::NavigationPassword(const std::shared_ptr<ui::NavigationController>& navi) {
    if (!navi) return;
    // intro is the same in both modes, so the dark bar has to be chosen here.
    applyColors(navi, modeType() == kModeDark ? background() : intro(), white());
    setStatusBar(navi, kLightContent, true);
}

void AppTheme::NavigationLogin(const std::shared_ptr<ui::NavigationController>& navi) {
    if (!navi) return;
    applyColors(navi, base(), reversal());
    setStatusBar(navi, kFollowTheme, true);
}

void AppTheme::NavigationKakao(const std::shared_ptr<ui::NavigationController>& navi) {
    if (!navi) return;
    applyColors(navi, white(), black());
    setStatusBar(navi, kFollowTheme, true);
}

void AppTheme::NavigationMulti(const std::shared_ptr<ui::NavigationController>& navi) {
    if (!navi) return;
    applyColors(navi, headerSelected(), white());
}

// On a phone with margin 22, a parent 390 wide and right content of 60 give 390 - 16 - 22 - 60 -
// 16 = 276. A parent 100 wide would give -14, which becomes 0.
void AppTheme::layoutHSegment(ui::View& segment, double rightContenWidth,
                              ui::ViewController& parentViewController) {
    const double margin = Config::IS_IPAD() ? 30 : Config::IS_IPHONE_5() ? 20 : 22;
    const double parentWidth = parentViewController.view()->frame().width();
    const ui::Rect frame = segment.frame();
    const double width = std::max(0.0, parentWidth - 16 - margin - rightContenWidth - 16);
    segment.setFrame({frame.x(), frame.y(), width, 32});
}
