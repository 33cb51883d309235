#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/foundation/NotificationCenter.h"

class CommonButton;
class PcManagerService;
namespace ui {
class Label;
class ScrollView;
class View;
}  // namespace ui

// How to start with the desktop version: numbered steps (sign in while no
// cloud user is, install, use it on the PC), a card that opens the
// installation article and the link to the PC manager over the network.
// Built anew at every layout, so a sign-in elsewhere drops its step.
class PCHelpViewController : public BaseViewController {
  public:
    explicit PCHelpViewController(PcManagerService& service);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The step titles shown, in order.
    const std::vector<std::shared_ptr<ui::Label>>& stepTitles() const { return stepTitles_; }
    const std::shared_ptr<CommonButton>& btnLogin() const { return btnLogin_; }
    const std::shared_ptr<CommonButton>& btnGuide() const { return btnGuide_; }
    const std::shared_ptr<CommonButton>& btnWifi() const { return btnWifi_; }

    void pcHelpViewReload();

  private:
    double stepBlock(double y, int number, const char* title, const char* text);
    void openPcManager();

    PcManagerService& service_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> viewBottomNotStart_;
    std::shared_ptr<CommonButton> btnLogin_, btnGuide_, btnWifi_;
    std::vector<std::shared_ptr<ui::Label>> stepTitles_;
    std::vector<std::shared_ptr<ui::View>> content_;
    std::optional<fnd::ObserverToken> reloadToken_;
};
