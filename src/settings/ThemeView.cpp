/*
 * Builds the style panel from the stored theme and rebuilds it after each choice. viewDidLoad()
 * loads the colours, showAppColorPicker() makes the views, and viewWillLayoutSubviews() gives them
 * frames and colours. A tap passes through selectMode() or selectColor() to choose(), which stores
 * the value, restyles the app, empties the panel and has it made again. colors_ and swatches_ run
 * in parallel, index for index, so the colours must be loaded before the panel is built.
 */
#include "settings/ThemeView.h"

#include <algorithm>

#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HCircleCheck.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/ui/Button.h"

namespace {

// `value` is what gets stored and what the current mode is compared with, so it must not be
// translated; `key` looks up the visible name.
struct ModeRow {
    uint32_t glyph;
    const char* value;
    const char* key;
    double size;
};
// The order must match the rows and checks arrays in showAppColorPicker(), which are filled by
// index.
constexpr ModeRow kModes[] = {{0xF021, "SYNC", "system_mode", 16},
                              {0xF186, "DARK", "dark_mode", 18},
                              {0xF185, "LIGHT", "light_mode", 19}};
constexpr double kModeRow = 50;
// Three rows of 50 end at 150, which leaves a gap of 10 above the swatches.
constexpr double kSwatchY = 160;

}  // namespace

// Takes off the two side margins of 30 and five gaps of 25, then divides by six. A width of 375
// gives 190 / 6, about 31.7; from 455 up the side stays at 45.
double ThemeView::swatchSide(double panelWidth) {
    return std::min((panelWidth - 60 - 125) / 6, 45.0);
}

void ThemeView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    colors_.clear();
    for (const auto& name : AppThemeColor::arrayThemeColor()) {
        AppThemeColor c;
        c.setColor(name);
        colors_.push_back(c);
    }
    isShowAd = false;
    showAppColorPicker();
}

void ThemeView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showLineTop();
    setTitle(NSStringLocalized::localizedXml("appStyle"));
}

void ThemeView::showAppColorPicker() {
    const auto theme = UserSettings::getAppThemeColor();
    // The background is made once and kept across rebuilds; everything inside it is new each time.
    if (!viewBgForAppColor_) {
        viewBgForAppColor_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        view()->addSubview(viewBgForAppColor_);
    }
    viewBgForAppColor_->setFrame({0, 0, view()->bounds().width(), 210});
    viewPanel_ = std::make_shared<ui::View>();
    viewPanel_->setBackgroundColor(ui::Color::clear());
    viewBgForAppColor_->addSubview(viewPanel_);
    viewSelected_ = std::make_shared<ui::View>();
    viewSelected_->setBackgroundColor(ui::Color::clear());
    viewSelected_->layer().borderWidth = 2;
    viewPanel_->addSubview(viewSelected_);

    std::weak_ptr<ThemeView> weak = std::static_pointer_cast<ThemeView>(shared_from_this());
    // Pointers to the members let one loop fill the three rows and their checks.
    std::shared_ptr<HIconButton>* rows[] = {&btnSyncWith_, &btnDarkMode_, &btnLightMode_};
    std::shared_ptr<HCircleCheck>* checks[] = {&circleCheckSystem_, &circleCheckDark_, &circleCheckLight_};
    viewLine_ = std::make_shared<ui::View>();
    viewLine2_ = std::make_shared<ui::View>();
    for (int i = 0; i < 3; ++i) {
        const ModeRow& m = kModes[i];
        auto row = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(m.glyph));
        row->isLeftIcon = true;
        row->isLeftContent = true;
        row->gabIconText = 17;
        row->iconTextSize = m.size;
        row->setBackgroundColor(ui::Color::clear());
        row->setTitle(NSStringLocalized::localizedXml(m.key));
        row->lblText()->setFont(AppTheme::fontR(15));
        row->setCustomValue(m.value);
        const std::string value = m.value;
        row->addAction([weak, value](ui::Control&) {
            if (auto s = weak.lock()) s->selectMode(value);
        }, ui::ControlEvents::TouchUpInside);
        auto check = std::make_shared<HCircleCheck>();
        // Lets a tap on the check mark reach the row beneath it, which carries the action.
        check->setUserInteractionEnabled(false);
        check->setIsSelected(theme->mode() == m.value);
        row->addSubview(check);
        viewPanel_->addSubview(row);
        *rows[i] = row;
        *checks[i] = check;
        if (i == 0) viewPanel_->addSubview(viewLine_);
        if (i == 1) viewPanel_->addSubview(viewLine2_);
    }
    swatches_.clear();
    for (size_t i = 0; i < colors_.size(); ++i) {
        auto swatch = std::make_shared<CommonButton>();
        swatch->setTag(kSwatchTag + static_cast<int>(i));
        swatch->setCustomValue(colors_[i].color());
        swatch->setAccessibilityLabel(colors_[i].color());
        if (colors_[i].color() == "WHITE") {
            swatch->layer().borderWidth = 1;
            swatch->layer().borderColor = AppTheme::BorderMain();
        }
        const std::string value = colors_[i].color();
        swatch->addAction([weak, value](ui::Control&) {
            if (auto s = weak.lock()) s->selectColor(value);
        }, ui::ControlEvents::TouchUpInside);
        viewPanel_->addSubview(swatch);
        swatches_.push_back(swatch);
    }
    lineBottom_ = std::make_shared<ui::View>();
    viewPanel_->addSubview(lineBottom_);
    view()->setNeedsLayout();
    // The new views have no frames yet, so the layout is run at once as well as requested.
    viewWillLayoutSubviews();
}

// Storing comes first, since the restyling and the rebuilt panel read the stored theme. An empty
// value changes nothing but still rebuilds the panel.
void ThemeView::choose(std::string_view key, const std::string& value) {
    if (!value.empty()) {
        Util::setUserDefaultStandard(key, value);
        auto& shell = ShellServices::current();
        shell.appChangeTheme();
        shell.initNavigationViewController();
    }
    for (const auto& sub : viewBgForAppColor_->subviews()) sub->removeFromSuperview();
    showAppColorPicker();
}

void ThemeView::selectMode(const std::string& value) {
    choose(UserSettings::kAppThemeMode, value);
}

void ThemeView::selectColor(const std::string& value) {
    choose(UserSettings::kAppThemeColor, value);
}

void ThemeView::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    // A layout pass may come before the panel is built.
    if (!viewPanel_) return;
    const double w = view()->bounds().width();
    const auto theme = UserSettings::getAppThemeColor();
    const bool dark = AppTheme::modeType() == 1;
    // The dark panel is just the three rows, 150 high; swatches and ring are hidden below.
    const double panelHeight = dark ? kPanelDark : kPanelLight;
    viewBgForAppColor_->setFrame({0, 0, w, panelHeight});
    viewBgForAppColor_->setBackgroundColor(AppTheme::base());
    viewPanel_->setFrame({0, 0, w, panelHeight});
    int i = 0;
    for (const auto& row : {btnSyncWith_, btnDarkMode_, btnLightMode_}) {
        row->setFrame({0, kModeRow * i++, w, kModeRow});
        row->lblText()->setTextColor(AppTheme::reversal());
        row->lblIcon()->setTextColor(AppTheme::icon());
    }
    for (const auto& check : {circleCheckSystem_, circleCheckDark_, circleCheckLight_})
        check->setFrame({w - 42, 17, 22, 22});
    viewLine_->setFrame({0, kModeRow - 0.5, w, 0.5});
    viewLine2_->setFrame({0, 2 * kModeRow - 0.5, w, 0.5});
    for (const auto& line : {viewLine_, viewLine2_, lineBottom_}) line->setBackgroundColor(AppTheme::BorderMain());
    const double s = swatchSide(w);
    const int chosen = theme->appThemeColorType();
    for (size_t k = 0; k < swatches_.size(); ++k) {
        const auto& swatch = swatches_[k];
        // At a width of 375 each step is about 56.7, so the sixth swatch ends at 345, 30 from the
        // edge.
        swatch->setFrame({30 + static_cast<double>(k) * (s + 25), kSwatchY, s, s});
        swatch->layer().cornerRadius = s / 2;
        swatch->setBackgroundColor(Util::colorFromHexString(colors_[k].colorBasicHex()));
        if (k == 0) swatch->layer().borderColor = chosen == 0 ? AppTheme::active() : AppTheme::BorderMain();
        swatch->setHidden(dark);
    }
    // The theme's colour number is used as an index, so it must follow the order of colors_. The
    // ring stands 4 outside the swatch on each side: a swatch of 45 gets a ring of 53 with radius
    // 26.5.
    const auto& ring = swatches_[static_cast<size_t>(chosen)]->frame();
    viewSelected_->setFrame({ring.minX() - 4, ring.minY() - 4, s + 8, s + 8});
    viewSelected_->layer().cornerRadius = (s + 8) / 2;
    viewSelected_->layer().borderColor = AppTheme::active();
    viewSelected_->setHidden(dark);
    lineBottom_->setFrame({0, panelHeight - 0.5, w, 0.5});
}
