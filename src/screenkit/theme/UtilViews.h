#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Util.h"
#include "platform/ui/Color.h"

class CustomNavigationController;
namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class View;
class ViewController;
}  // namespace ui

// The toolbox's helpers that make or show views: colours, small images,
// ready-made controls and screens. They belong to the view-helper library;
// the rest of the toolbox is in foundation/Util.h. Main thread only.
namespace Util {

// A weekday heading (weekDay 0 = Sunday … 6): centred, clear background,
// the theme's red on Sunday, blue on Saturday, textMedium otherwise.
std::shared_ptr<ui::Label> labelCalendarWeekDay(const std::string& text,
                                                const std::string& accessibilityLabelText,
                                                int weekDay);

// --- Colours and small images --------------------------------------------
// The first character (the "#") is skipped and the rest read as a
// hexadecimal number v as the platform's scanner reads it (white space
// and "0x" skipped, digits up to the first other character, 0xFFFFFFFF
// past 32 bits); the colour is ((v >> 16) & 0xff, (v >> 8) & 0xff,
// v & 0xff) / 255. A text without digits gives black.
ui::Color colorFromHexString(std::string_view hex);
ui::Color colorFromHexString(std::string_view hex, double alpha);
// "#RRGGBB" (upper case) of the colour's components, rounded.
std::string hexStringFromColor(const ui::Color& color);
// The colour of strChartColorByIndex.
ui::Color colorByIndex(int index);
// A 24 x 24 white disc with a 6-point ring of the colour: a legend mark.
std::shared_ptr<ui::Image> getBallImage(const ui::Color& color);
// A 20 x 20 disc of the colour.
std::shared_ptr<ui::Image> getDotImage(const ui::Color& color);

// --- Ready-made controls ---------------------------------------------------
// A 35 x 44 navigation-bar button showing the icon of the kind ("search"
// or "filter"; other kinds have no title) in the bar's icon colour.
std::shared_ptr<ui::Button> BtnNavi(std::string_view kind);
// A check box: 0 empty with a 1-point border on `base`; 1 a check mark on
// `activeFill`; other states a check mark on `activeFill` at alpha 0.6.
void layOutCheckBtn(ui::Button& button, int intCheck);
// The "Today" badge: a rounded label 19 high and 16 wider than its text,
// in a clear container of the same size that takes no touches.
std::shared_ptr<ui::View> viewToDay();
// An 8 x 6 image view of "caretDownDark.png" in dark mode, else
// "caretDown.png".
std::shared_ptr<ui::ImageView> viewCaretDown();
// Lays a faint horizontal gradient over each view, as a placeholder
// while its content loads.
void lazyLoading(const std::vector<std::shared_ptr<ui::View>>& views);
// Takes the placeholders off again and clears the views' backgrounds.
void lazyLoadingStop(const std::vector<std::shared_ptr<ui::View>>& views);

// --- Screens ------------------------------------------------------------------
// Storyboards of the app's screens: the main one and the account screens'.
inline constexpr const char* kStoryboardMain = "Storyboard";
inline constexpr const char* kStoryboardSign = "Cloud";

// The application runs in the background.
bool isAppStateBackground();
// A new controller of the scene registered under the identifier in the
// main storyboard (ui::Storyboard), set to full-screen presentation;
// null when no such scene is registered.
std::shared_ptr<ui::ViewController> getViewControllerFromStoryboard(std::string_view identifier);
// The same from the account screens' storyboard.
std::shared_ptr<ui::ViewController> getViewControllerFromSignStoryBoard(
    std::string_view identifier);
// A new app navigation controller holding only the controller.
std::shared_ptr<CustomNavigationController> customNavi(
    std::shared_ptr<ui::ViewController> controller);
// Presents the sheet, animated; on a pad its pop-over first points at
// the sender's bounds.
void presentViewControllerActionSheet(ui::ViewController& presenter,
                                      const std::shared_ptr<ui::View>& sender,
                                      std::shared_ptr<ui::ViewController> actionSheet);

}  // namespace Util
