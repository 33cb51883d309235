/*
 * Checks how the theme functions colour a navigation bar, which status bar style they leave
 * behind, and how a segment is fitted beside other bar content. Theme, content size and device are
 * settings shared by the code under test, so each case sets them first and then applies a style or
 * asks for a result. The status bar style belongs to CustomNavigationController alone: a plain
 * navigation controller gets the colours and nothing else. Style 0 leaves the choice to the theme,
 * and other values override it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ThemeTestKit.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

using themetest::hexOf;
using AppThemeNavigationTest = themetest::ThemeTest;
using Navi = std::shared_ptr<ui::NavigationController>;

// Gives the controller a root screen, so that styles are applied to one that has content.
std::shared_ptr<CustomNavigationController> appNavi() {
    auto navi = std::make_shared<CustomNavigationController>();
    navi->setViewControllers({std::make_shared<ui::ViewController>()});
    return navi;
}

TEST_F(AppThemeNavigationTest, StylesColourTheBarAndSetTheStatusBar) {
    struct Case {
        const char* name;
        const char* mode;
        // A std::function lets the table hold plain theme functions next to lambdas that fix the
        // edit type.
        std::function<void(const Navi&)> apply;
        const char* bar;
        const char* items;
        // Chosen to differ from the final style where a change should be seen, and to equal it
        // where no update is expected. "password again" goes from 1 to 1 and so expects 0 updates,
        // while "edit 7" expects one even from 0 to 0.
        int startStyle;
        int style;    // customStatusBarStyle afterwards
        int updates;  // status-bar update requests
    };
    const Case cases[] = {
        {"theme", "LIGHT", AppTheme::NavigationThemeMode, "#1DBF75", "#FFFFFF", 1, 0, 1},
        {"edit 1", "LIGHT", [](const Navi& n) { AppTheme::NavigationEditMode(n, 1); }, "#3F4671",
         "#FFFFFF", 0, 1, 1},
        // Other types keep the colours but always set the style.
        {"edit 7", "LIGHT", [](const Navi& n) { AppTheme::NavigationEditMode(n, 7); }, "#FFFFFF",
         "#007AFF", 0, 0, 1},
        {"password", "LIGHT", AppTheme::NavigationPassword, "#FF6255", "#FFFFFF", 0, 1, 1},
        {"password dark", "DARK", AppTheme::NavigationPassword, "#212226", "#FFFFFF", 0, 1, 1},
        {"password again", "LIGHT", AppTheme::NavigationPassword, "#FF6255", "#FFFFFF", 1, 1, 0},
        {"login", "LIGHT", AppTheme::NavigationLogin, "#FFFFFF", "#000000", 1, 0, 1},
        {"login, style already 0", "DARK", AppTheme::NavigationLogin, "#26282E", "#FFFFFF", 0, 0,
         0},
        {"messenger", "DARK", AppTheme::NavigationKakao, "#FFFFFF", "#000000", 3, 0, 1},
        {"multi", "LIGHT", AppTheme::NavigationMulti, "#3F4671", "#FFFFFF", 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTheme(c.mode, "GREEN");
        auto navi = appNavi();
        // Setting the style directly does not count as an update request: "multi" starts at 3 and
        // still ends with a count of 0.
        navi->setCustomStatusBarStyle(c.startStyle);
        const auto bar = navi->navigationBar();
        c.apply(navi);
        EXPECT_EQ(hexOf(bar->backgroundColor()), c.bar);
        EXPECT_EQ(hexOf(bar->tintColor()), c.items);
        // NavigationMulti is the one style here that leaves the value alone, which is why its row
        // starts and ends at 3.
        EXPECT_EQ(navi->customStatusBarStyle(), c.style);
        EXPECT_EQ(navi->statusBarAppearanceUpdateCount(), c.updates);
    }
}

TEST_F(AppThemeNavigationTest, EveryBarStateGetsOneOpaqueAppearanceWithoutShadow) {
    setTheme("LIGHT", "BLUE");
    // Set before the style is applied, because the title font gets its size at that moment.
    setContentSize("UICTContentSizeCategoryXL");
    auto navi = appNavi();
    AppTheme::NavigationThemeMode(navi);
    const auto bar = navi->navigationBar();
    // Stops the test here if no appearance was set, as the next line dereferences it.
    ASSERT_TRUE(bar->standardAppearance());
    const ui::NavigationBarAppearance& standard = *bar->standardAppearance();
    EXPECT_EQ(standard.background, ui::NavigationBarAppearance::Background::Opaque);
    EXPECT_EQ(hexOf(*standard.backgroundColor), "#1999FC");
    EXPECT_FALSE(standard.shadowColor);
    EXPECT_FALSE(standard.shadowImage);
    // Titles: the item colour in the medium font of 17 plus the size step.
    EXPECT_EQ(hexOf(*standard.titleTextAttributes.foregroundColor), "#FFFFFF");
    // The XL size adds one step to the base of 17, giving 18.
    EXPECT_DOUBLE_EQ(standard.titleTextAttributes.font->pointSize(), 18);
    EXPECT_EQ(bar->titleTextAttributes(), standard.titleTextAttributes);
    // The bar has separate appearances for its scrolled and compact states. If one were left out,
    // the bar could change its look on scrolling or rotation.
    EXPECT_EQ(bar->scrollEdgeAppearance(), standard);
    EXPECT_EQ(bar->compactAppearance(), standard);
    EXPECT_EQ(bar->compactScrollEdgeAppearance(), standard);
}

TEST_F(AppThemeNavigationTest, PlainNavigationControllersTakeColoursOnlyAndNullIsIgnored) {
    setTheme("LIGHT", "RED");
    auto plain = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    AppTheme::NavigationEditMode(plain, 1);
    EXPECT_EQ(hexOf(plain->navigationBar()->backgroundColor()), "#3F4671");
    // A plain controller has no custom style to store, so no update is requested either, although
    // edit type 1 does so on the app's own controller.
    EXPECT_EQ(plain->statusBarAppearanceUpdateCount(), 0);
    // These calls have no result to check. The test passes if they return without touching the
    // missing controller.
    AppTheme::NavigationThemeMode(nullptr);
    AppTheme::ChangeNavigationStyle(nullptr, ui::Color::white(), ui::Color::white(),
                                    ui::Color::white(), AppTheme::fontM(17));
}

TEST_F(AppThemeNavigationTest, AppNavigationControllerReportsItsStatusBarStyle) {
    // One controller serves all cases, so the style has to be worked out on each request from the
    // current theme and custom value, not remembered from an earlier one.
    auto navi = appNavi();
    struct Case {
        const char* color;
        int custom;
        ui::StatusBarStyle expected;
    };
    // With 0 the theme decides. 3 forces dark content even where GREEN would give light, and 1 and
    // 7 force light content even where WHITE would give dark.
    const Case cases[] = {
        {"WHITE", 0, ui::StatusBarStyle::DarkContent},   // the theme's
        {"GREEN", 0, ui::StatusBarStyle::LightContent},  // the theme's
        {"GREEN", 3, ui::StatusBarStyle::DarkContent},
        {"WHITE", 1, ui::StatusBarStyle::LightContent},
        {"WHITE", 7, ui::StatusBarStyle::LightContent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.color << " " << c.custom);
        setTheme("LIGHT", c.color);
        navi->setCustomStatusBarStyle(c.custom);
        EXPECT_EQ(navi->preferredStatusBarStyle(), c.expected);
    }
}

TEST_F(AppThemeNavigationTest, SegmentTakesTheWidthLeftBesideTheRightContent) {
    struct Case {
        const char* idiom;
        double width;
        double height;
        double rightWidth;
        double expected;
    };
    // The first row leaves 390 - 16 - 22 - 60 - 16 = 276. The second term varies with the device:
    // 22 and 20 on the two phones, 30 on the pad. In the last row the sum would be -14, which
    // becomes 0.
    const Case cases[] = {
        {"phone", 390, 844, 60, 390 - 16 - 22 - 60 - 16},
        {"phone", 320, 568, 60, 320 - 16 - 20 - 60 - 16},
        {"pad", 820, 1180, 100, 820 - 16 - 30 - 100 - 16},
        {"phone", 100, 844, 60, 0},  // no room left: never negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idiom << " " << c.width);
        // A copy of the current settings is changed and handed back, so the fields not named here
        // keep their values.
        fnd::DeviceSettings device = home_.device();
        device.idiom = c.idiom;
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        home_.setDevice(device);
        // Runs after setDevice() so that Config picks up the new device; otherwise the layout
        // would be worked out with the sizes of the previous case.
        Config::initSelf();
        ui::ViewController parent;
        parent.view()->setFrame({0, 0, c.width, c.height});
        // The origin is chosen to be recognisable: x = 12 and y = 6 must survive, while the 10 by
        // 10 size is replaced by the computed width and a height of 32.
        ui::View segment(ui::Rect{12, 6, 10, 10});
        AppTheme::layoutHSegment(segment, c.rightWidth, parent);
        EXPECT_EQ(segment.frame(), (ui::Rect{12, 6, c.expected, 32}));
    }
}

}  // namespace
