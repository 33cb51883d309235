#pragma once

#include <memory>

#include "platform/ui/ViewController.h"

class CommonButton;
class HButton;
namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

// The explanation shown before the system's tracking prompt. Continue asks
// the prompt while the answer is undetermined; otherwise it only closes
// (and, opened from the settings, leads to the app's page in the system
// settings). Every answer to the prompt posts "inOutRootCheckStart", so the
// start-up chain goes on.
class AppTrackingViewController : public ui::ViewController {
  public:
    // The variant the settings row opens (with a close button).
    static constexpr int kFromSettings = -1;
    // The variant the start-up chain skips (asked after a save instead).
    static constexpr int kAfterSave = 4;

    static std::shared_ptr<AppTrackingViewController> init();

    // The records root's answer to "AppTrackingAuth": the loading overlay,
    // then half a second later the screen over `presenter`.
    static void appTrackingAuth(ui::ViewController& presenter, int variant);
    // The tracking step of the start-up chain: posts "AppTrackingAuth" with
    // the variant and waits, or posts "inOutRootCheckStart" at once.
    static void checkAppTracking();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void requestAppTracking();

    int abTestValue = 0;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblDescription;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<HButton> btnContinue;
    std::shared_ptr<CommonButton> btnClose;
    std::shared_ptr<ui::View> line;

  private:
    void didTapContinue();
};
