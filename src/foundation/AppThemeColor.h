#pragma once

#include <algorithm>
#include <string>
#include <vector>

// One theme choice: the display mode ("SYNC", "DARK" or "LIGHT") and the app
// colour by name. Kept header-only so that the foundation layer, which hands
// out the shared choice (UserSettings::getAppThemeColor), can use it without
// linking the settings library above it.
class AppThemeColor {
  public:
    // The colour names in their fixed order; the first is the default.
    static const std::vector<std::string>& arrayThemeColor() {
        static const std::vector<std::string> names{"WHITE", "RED",  "PINK",
                                                    "GREEN", "BLUE", "BLACK"};
        return names;
    }

    const std::string& color() const { return color_; }
    void setColor(std::string color) { color_ = std::move(color); }
    // The index of the colour in arrayThemeColor(); a name outside the list
    // gives 0, the default colour.
    int appThemeColorType() const {
        const auto& names = arrayThemeColor();
        const auto it = std::find(names.begin(), names.end(), color_);
        return it == names.end() ? 0 : static_cast<int>(it - names.begin());
    }
    // The swatch colour of a type as "#rrggbb"; empty for a type outside
    // the list. colorBasic() turns it into a colour (UtilViews.h).
    static std::string colorBasicHex(int type) {
        static const char* const hex[] = {"#ffffff", "#F55345", "#FC7C9A", "#1DBF75", "#1999FC", "#4A4A4A"};
        return type >= 0 && type < 6 ? hex[type] : "";
    }
    std::string colorBasicHex() const { return colorBasicHex(appThemeColorType()); }
    const std::string& mode() const { return mode_; }
    void setMode(std::string mode) { mode_ = std::move(mode); }

  private:
    std::string color_;
    std::string mode_;
};
