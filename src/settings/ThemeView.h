#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "foundation/AppThemeColor.h"

class CommonButton;
class HCircleCheck;
class HIconButton;

// The style screen: the display mode (follow the system, dark, light) and,
// for the light look, one of six app colours. Every choice is stored at
// once, the program restyles itself, and the panel is built again from the
// stored choice; leaving needs no saving.
class ThemeView : public BaseViewController {
  public:
    static constexpr int kSwatchTag = 3333;
    static constexpr double kPanelLight = 220;
    static constexpr double kPanelDark = 150;

    // The swatch side for a panel width: six swatches with their gaps fit.
    static double swatchSide(double panelWidth);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void showAppColorPicker();
    void selectMode(const std::string& value);
    void selectColor(const std::string& value);

    const std::shared_ptr<ui::View>& viewPanel() const { return viewPanel_; }
    const std::shared_ptr<ui::View>& viewSelected() const { return viewSelected_; }
    const std::vector<std::shared_ptr<CommonButton>>& swatches() const { return swatches_; }
    const std::shared_ptr<HCircleCheck>& circleCheckSystem() const { return circleCheckSystem_; }
    const std::shared_ptr<HCircleCheck>& circleCheckDark() const { return circleCheckDark_; }
    const std::shared_ptr<HCircleCheck>& circleCheckLight() const { return circleCheckLight_; }
    std::string className() const { return "ThemeView"; }

  private:
    void choose(std::string_view key, const std::string& value);

    std::vector<AppThemeColor> colors_;
    std::shared_ptr<ui::View> viewBgForAppColor_;
    std::shared_ptr<ui::View> viewPanel_;
    std::shared_ptr<ui::View> viewSelected_;
    std::shared_ptr<HIconButton> btnSyncWith_, btnDarkMode_, btnLightMode_;
    std::shared_ptr<HCircleCheck> circleCheckSystem_, circleCheckDark_, circleCheckLight_;
    std::shared_ptr<ui::View> viewLine_, viewLine2_, lineBottom_;
    std::vector<std::shared_ptr<CommonButton>> swatches_;
};
