/*
 * Checks the colours, fonts, status bar style and pictures AppTheme hands out for given settings.
 * A test first writes settings through the fixture (setTheme for mode, theme colour and device
 * appearance, setContentSize for text size) and then calls static getters, so a getter has to
 * answer for the settings of the moment. Many tests run a table of cases in one loop over the same
 * shared settings, which is why a case sets what it depends on before it asks. For contrast
 * checks, rgbOf packs a colour into the number contrastRatio takes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ContrastCheck.h"
#include "ThemeTestKit.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Render.h"
#include "platform/ui/View.h"
#include "screenkit/theme/AppTheme.h"

namespace {

using Getter = ui::Color (*)();
using themetest::hexOf;
using AppThemeTest = themetest::ThemeTest;

// A row stores a mode and a theme colour, sets the device appearance and states what one getter
// must then return. Several rows differ in a single input, so a failure points at the rule that
// broke: with GREEN stored, header is #1DBF75 in LIGHT but #26282F in DARK.
TEST_F(AppThemeTest, ColoursFollowModeAppearanceAndThemeColour) {
    struct Case {
        const char* mode;
        const char* appearance;
        const char* color;
        const char* name;
        Getter get;
        const char* hex;
    };
    const Case cases[] = {
        // The mode decides light or dark; "SYNC" (also when nothing is
        // stored) follows the device.
        {"SYNC", "dark", "WHITE", "background", AppTheme::background, "#212226"},
        {"SYNC", "light", "WHITE", "background", AppTheme::background, "#F7F7FA"},
        {"", "dark", "", "background", AppTheme::background, "#212226"},
        {"DARK", "light", "WHITE", "background", AppTheme::background, "#212226"},
        {"LIGHT", "dark", "WHITE", "background", AppTheme::background, "#F7F7FA"},
        {"LIGHT", "light", "WHITE", "textMedium", AppTheme::textMedium, "#7B7B7B"},
        {"DARK", "light", "WHITE", "textMedium", AppTheme::textMedium, "#ABADB2"},
        // Fixed colours ignore the mode.
        {"DARK", "light", "WHITE", "Label", AppTheme::Label, "#FDAC4C"},
        // Light mode takes the theme colour's entry, dark mode one value.
        {"LIGHT", "light", "GREEN", "header", AppTheme::header, "#1DBF75"},
        {"LIGHT", "light", "GREEN", "active1", AppTheme::active1, "#FF953B"},
        {"LIGHT", "light", "GREEN", "headerIcon", AppTheme::headerIcon, "#FFFFFF"},
        {"DARK", "light", "GREEN", "header", AppTheme::header, "#26282F"},
        {"DARK", "light", "GREEN", "active1", AppTheme::active1, "#FF6255"},
        {"LIGHT", "light", "WHITE", "headerIcon", AppTheme::headerIcon, "#000000"},
        {"LIGHT", "light", "RED", "tabBackground", AppTheme::tabBackground, "#E03728"},
        {"LIGHT", "light", "PINK", "tabBorder", AppTheme::tabBorder, "#FF6F96"},
        {"LIGHT", "light", "BLUE", "tabText", AppTheme::tabText, "#BAE1FF"},
        {"LIGHT", "light", "BLACK", "highlightActive", AppTheme::highlightActive, "#2F2A2A"},
        {"DARK", "light", "BLACK", "tabBackground", AppTheme::tabBackground, "#000000"},
        // "WHITE" has its own button red; the others take active1.
        {"LIGHT", "light", "WHITE", "whiteObuttonIcon", AppTheme::whiteObuttonIcon, "#FF6254"},
        {"LIGHT", "light", "GREEN", "whiteObuttonIcon", AppTheme::whiteObuttonIcon, "#FF953B"},
        // A name outside the list counts as "WHITE".
        {"LIGHT", "light", "PURPLE", "header", AppTheme::header, "#FFFFFF"},
    };
    for (const Case& c : cases) {
        // The whole table shares the two expectations below, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(testing::Message()
                     << c.mode << "/" << c.appearance << "/" << c.color << " " << c.name);
        setTheme(c.mode, c.color, c.appearance);
        const ui::Color color = c.get();
        EXPECT_EQ(hexOf(color), c.hex);
        // hexOf says nothing about opacity: the overlay in a later test reads "#000000" at alpha
        // 0.5. A colour that turned translucent would pass the line above.
        EXPECT_EQ(color.alpha, 1);
    }
}

// Packs red, green and blue as 0xRRGGBB and drops alpha. Components must lie in 0 to 1, since a
// larger one would spill into the neighbouring byte. The 0.5 rounds to the nearest step before the
// cast truncates: a component stored as slightly less than 76/255 would otherwise become 75.
unsigned rgbOf(const ui::Color& c) {
    const auto byte = [](double v) { return static_cast<unsigned>(v * 255 + 0.5); };
    // Shifts bind tighter than the bitwise or, so #FDAC4C becomes 0xFD0000 | 0xAC00 | 0x4C =
    // 0xFDAC4C.
    return byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

// Pairs a foreground with the surface behind it and asks for a ratio of at least 4.5, the WCAG AA
// minimum for text of normal size. Alpha plays no part, because rgbOf leaves it out.
TEST_F(AppThemeTest, TheDarkLooksTextsReadOnWhatTheyAreDrawnOver) {
    struct Case {
        const char* name;
        Getter text;
        Getter behind;
    };
    // The table holds getters, not colours. Colours read here would be those of the settings
    // before setTheme runs in the loop below.
    const Case cases[] = {
        {"white on activeFill", AppTheme::white, AppTheme::activeFill},
        {"white on active1Fill", AppTheme::white, AppTheme::active1Fill},
        {"white on failFill", AppTheme::white, AppTheme::failFill},
        {"white on highlightFail", AppTheme::white, AppTheme::highlightFail},
        {"white on successFill", AppTheme::white, AppTheme::successFill},
        {"white on highlightSuccess", AppTheme::white, AppTheme::highlightSuccess},
        {"failFill on white", AppTheme::failFill, AppTheme::white},
        {"fail on base", AppTheme::fail, AppTheme::base},
        {"fail on background", AppTheme::fail, AppTheme::background},
        {"activeOnHighlight on highlightWhite", AppTheme::activeOnHighlight,
         AppTheme::highlightWhite},
        {"textLight on highlightWhite", AppTheme::textLight, AppTheme::highlightWhite},
        {"textLight on base", AppTheme::textLight, AppTheme::base},
        {"uncheckedBorder on base", AppTheme::uncheckedBorder, AppTheme::base},
        {"uncheckedBorder on background", AppTheme::uncheckedBorder, AppTheme::background},
        {"keypadHeaderText on keypadHeader", AppTheme::keypadHeaderText, AppTheme::keypadHeader},
    };
    // Repeats the table for three theme colours, so a dark value that starts to depend on the
    // theme colour is caught once it becomes hard to read.
    for (const char* colour : {"WHITE", "GREEN", "BLACK"}) {
        setTheme("DARK", colour);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << colour << " " << c.name);
            EXPECT_GE(contrastRatio(rgbOf(c.text()), rgbOf(c.behind())), 4.5);
        }
    }
}

// Both modes run for the same theme colour in one pass, so the getters must follow the switch from
// DARK to LIGHT at once.
TEST_F(AppThemeTest, TheKeypadsHeaderIsTheHeadersColourInTheDarkLookAndBlackInTheLight) {
    for (const char* colour : {"WHITE", "GREEN", "BLACK"}) {
        SCOPED_TRACE(colour);
        setTheme("DARK", colour);
        // Compared with the getter rather than a hex value: the two must stay equal even if the
        // dark header colour is changed.
        EXPECT_EQ(AppTheme::keypadHeader(), AppTheme::header());
        EXPECT_EQ(hexOf(AppTheme::keypadHeaderText()), "#FFFFFF");
        setTheme("LIGHT", colour);
        EXPECT_EQ(hexOf(AppTheme::keypadHeader()), "#000000");
        EXPECT_EQ(AppTheme::keypadHeaderText(), AppTheme::base());
        // The contrast table above runs in DARK only, so the light keypad header needs its own
        // check.
        EXPECT_GE(contrastRatio(rgbOf(AppTheme::keypadHeaderText()), rgbOf(AppTheme::keypadHeader())), 4.5);
    }
}

// Pins the light values of getters whose dark values the contrast test constrains. A colour
// adjusted for the dark look must not leak into this one.
TEST_F(AppThemeTest, TheLightLookKeepsItsAccentAndSignalColours) {
    setTheme("LIGHT", "GREEN");
    EXPECT_EQ(AppTheme::activeOnHighlight(), AppTheme::active());
    EXPECT_EQ(hexOf(AppTheme::activeOnHighlight()), "#1DBF75");
    EXPECT_EQ(hexOf(AppTheme::fail()), "#FF4636");
    EXPECT_EQ(hexOf(AppTheme::failFill()), "#FF4636");
    EXPECT_EQ(hexOf(AppTheme::successFill()), "#16C366");
    EXPECT_EQ(hexOf(AppTheme::highlightFail()), "#DD2515");
    EXPECT_EQ(hexOf(AppTheme::highlightSuccess()), "#0CA553");
    EXPECT_EQ(hexOf(AppTheme::textLight()), "#8D8D8D");
    // Ties the border to BorderMain instead of a number, so the light look may change both
    // together but not one alone.
    EXPECT_EQ(AppTheme::uncheckedBorder(), AppTheme::BorderMain());
}

// Checks opacity apart from the hex value. The overlay goes from 0.7 in DARK to 0.5 in LIGHT,
// while the button border goes from alpha 0 to a colour.
TEST_F(AppThemeTest, TranslucentColoursCarryTheirAlpha) {
    setTheme("DARK", "GREEN");
    EXPECT_EQ(AppTheme::whiteObuttonBorder().alpha, 0);  // invisible in dark mode
    EXPECT_DOUBLE_EQ(AppTheme::colorBgOverlay().alpha, 0.7);
    setTheme("LIGHT", "GREEN");
    // For GREEN this is the same value the first table expects of active1.
    EXPECT_EQ(AppTheme::whiteObuttonBorder(), Util::colorFromHexString("#FF953B"));
    EXPECT_DOUBLE_EQ(AppTheme::colorBgOverlay().alpha, 0.5);
    EXPECT_EQ(hexOf(AppTheme::colorBgOverlay()), "#000000");
}

// Valid indexes run from 0 to 5; -1 and 6 must give an empty result rather than a neighbouring
// entry. whiteObuttonIcon is tried as well because it follows a rule of its own, with one red for
// WHITE and active1 for the others, and that path needs the same bound.
TEST_F(AppThemeTest, ThemeListHasNoEntryOutsideItsSixColours) {
    using T = AppTheme::ThemeColor;
    EXPECT_FALSE(AppTheme::lightThemeColor(T::header, -1));
    EXPECT_FALSE(AppTheme::lightThemeColor(T::header, 6));
    EXPECT_FALSE(AppTheme::lightThemeColor(T::whiteObuttonIcon, 6));
    // ASSERT ends the test here if the entry is missing, since the next line dereferences it.
    ASSERT_TRUE(AppTheme::lightThemeColor(T::header, 5));
    EXPECT_EQ(hexOf(*AppTheme::lightThemeColor(T::header, 5)), "#4A4A4A");
}

// Dark content needs both conditions, LIGHT and WHITE; the second and third steps each break one
// of them. The light WHITE header is #FFFFFF, on which light content would vanish.
TEST_F(AppThemeTest, StatusBarStyleIsDarkContentOnlyForWhiteInLightMode) {
    setTheme("LIGHT", "WHITE");
    EXPECT_EQ(AppTheme::statusBarStyle(), AppTheme::kStatusBarStyleDarkContent);
    setTheme("DARK", "WHITE");
    EXPECT_EQ(AppTheme::statusBarStyle(), AppTheme::kStatusBarStyleLightContent);
    setTheme("LIGHT", "BLUE");
    EXPECT_EQ(AppTheme::statusBarStyle(), AppTheme::kStatusBarStyleLightContent);
    EXPECT_EQ(AppTheme::activityIndicatorViewStyle(), 100);
}

// Value 1 gives blue for money out and red for money in; 0 and other values give the reverse. In
// LIGHT, value 1 makes out #1F88FF and in #FF603B, and value 0 exchanges the two. The highlight
// pair swaps along with them.
TEST_F(AppThemeTest, MoneySchemeSwapsIncomeAndExpenseColours) {
    struct Case {
        int moneyColor;
        const char* mode;
        const char* out;
        const char* in;
        const char* highlightOut;
        const char* highlightIn;
    };
    const Case cases[] = {
        {1, "LIGHT", "#1F88FF", "#FF603B", "#337BD0", "#D94B46"},
        {1, "DARK", "#52A2FF", "#FD5F59", "#297AD6", "#E85433"},
        {0, "LIGHT", "#FF603B", "#1F88FF", "#D94B46", "#337BD0"},
        {0, "DARK", "#FD5F59", "#52A2FF", "#E85433", "#297AD6"},
        {2, "LIGHT", "#FF603B", "#1F88FF", "#D94B46", "#337BD0"},  // any other value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moneyColor << " " << c.mode);
        setTheme(c.mode, "WHITE");
        // Written after setTheme with no further call, so the getters must read the setting when
        // they are asked.
        mb::DelegateSettings::shared().moneyColor = c.moneyColor;
        EXPECT_EQ(hexOf(AppTheme::colorOutMoney()), c.out);
        EXPECT_EQ(hexOf(AppTheme::colorInMoney()), c.in);
        EXPECT_EQ(hexOf(AppTheme::highlightOutMoney()), c.highlightOut);
        EXPECT_EQ(hexOf(AppTheme::highlightInMoney()), c.highlightIn);
    }
    // moneyColor is still 2 from the last row; these checks vary the mode alone.
    setTheme("LIGHT", "WHITE");
    EXPECT_EQ(hexOf(AppTheme::colorZeroMoney()), "#000000");
    setTheme("DARK", "WHITE");
    EXPECT_EQ(hexOf(AppTheme::colorZeroMoney()), "#FFFFFF");
}

// Category steps shift the requested size: for fontM(17), S and XS give 16, XL 18 and XXL 19. The
// largest category adds 3 on the 844 high screen but 2 on the 568 high one, so 20 becomes 19. An
// unset or unknown category leaves 17.
TEST_F(AppThemeTest, FontSizesFollowTheContentSizeCategory) {
    struct Case {
        const char* category;  // nullptr: not set
        double screenHeight;
        double mediumSize;  // fontM(17)
    };
    const Case cases[] = {
        {nullptr, 844, 17},
        {"UICTContentSizeCategoryL", 844, 17},
        {"UICTContentSizeCategoryS", 844, 16},
        {"UICTContentSizeCategoryXS", 844, 16},
        {"UICTContentSizeCategoryXL", 844, 18},
        {"UICTContentSizeCategoryXXL", 844, 19},
        {"UICTContentSizeCategoryAccessibilityXXXL", 844, 20},
        {"UICTContentSizeCategoryAccessibilityXXXL", 568, 19},
        {"UICTContentSizeCategoryXXXL", 568, 19},
        {"UICTContentSizeCategoryGiant", 844, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.category ? c.category : "none") << " " << c.screenHeight);
        // The fixture takes an empty string for "not set", so a null category is turned into one.
        setContentSize(c.category ? c.category : "", c.screenHeight);
        EXPECT_EQ(AppTheme::fontM(17).pointSize(), c.mediumSize);
    }
    // Clears the category left by the last row, so the checks below see unshifted sizes.
    setContentSize("");
    EXPECT_EQ(AppTheme::fontM(17).weight(), ui::FontWeight::Medium);
    EXPECT_TRUE(AppTheme::fontB(12).isSystem());
    EXPECT_EQ(AppTheme::fontB(12).weight(), ui::FontWeight::Bold);
    EXPECT_EQ(AppTheme::fontL(12).weight(), ui::FontWeight::Light);
    EXPECT_EQ(AppTheme::fontBB(13).name(), "Helvetica-Bold");
    EXPECT_EQ(AppTheme::fontBB(13).pointSize(), 13);
}

}  // namespace

// Creates three small pictures, of which only help has a dark twin. In DARK the twin wins if it
// exists and the plain picture is the fallback; a name without a file gives no image in either
// mode.
TEST_F(AppThemeTest, APictureIsShownInTheLookItWasMadeFor) {
    const std::filesystem::path images = home_.path() / "images";
    std::filesystem::create_directories(images);
    ui::View swatch(ui::Rect{0, 0, 4, 4});
    for (const char* name : {"help.png", "help_dark.png", "plain.png"})
        ASSERT_TRUE(ui::renderToPng(swatch, images / name));
    // The image directory is shared by the whole process, so it is saved here and put back at the
    // end. The ASSERT above comes before the change; one placed between change and restore could
    // return early and leave later tests with this directory.
    const std::filesystem::path previous = ui::Image::imageDirectory();
    ui::Image::setImageDirectory(images);
    struct Case {
        const char* mode;
        const char* name;
        const char* shown;  // empty: nothing
    };
    const Case cases[] = {
        {"LIGHT", "help.png", "help"},       {"DARK", "help.png", "help_dark"},
        {"DARK", "plain.png", "plain"},      {"LIGHT", "missing.png", ""},
        {"DARK", "missing.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.name);
        setTheme(c.mode, "WHITE");
        const auto image = AppTheme::imageForLook(c.name);
        // A null image is mapped to an empty name, so the missing rows use the same comparison.
        EXPECT_EQ(image ? image->name() : std::string(), c.shown);
    }
    ui::Image::setImageDirectory(previous);
}

// imageForLook falls back to the light picture without complaint, so a forgotten dark file would
// go unnoticed elsewhere. The list is kept by hand: a new help picture has to be added here to be
// covered.
TEST_F(AppThemeTest, EveryHelpPictureHasADarkTwin) {
    const std::filesystem::path images = fnd::Bundle::mainBundle().bundlePath() / "images";
    for (const char* name : {"autoComplete", "autoComplete_eng", "memo_eng", "memo_kr", "prepay_01", "prepay_02",
                             "showMemo", "showMemo_eng", "smsCopy", "smsCopy_eng", "smsMemo", "smsMemo_eng",
                             "smsPaste", "smsPaste_eng"}) {
        EXPECT_TRUE(std::filesystem::exists(images / (std::string(name) + ".png"))) << name;
        EXPECT_TRUE(std::filesystem::exists(images / (std::string(name) + "_dark.png"))) << name;
    }
}
