#pragma once

#include <memory>

#include "screenkit/base/BaseViewController.h"
#include "storage/InOutComeRepository.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// A bare maintenance screen: counts the transfer legs whose partner is
// missing or disagrees, and re-pairs them on request. Reached only through
// the daily reminder's hidden gesture; its texts are fixed English.
class FixDataViewController : public BaseViewController {
  public:
    static constexpr double kFixDelay = 0.1;

    FixDataViewController();

    const InOutComeRepository::Records& arrayData() const { return arrayData_; }
    const std::shared_ptr<ui::Label>& lblMessage() const { return lblMessage_; }
    const std::shared_ptr<ui::Button>& btnFix() const { return btnFix_; }
    const std::shared_ptr<ui::Button>& btnClose() const { return btnClose_; }

    void fixData();
    void didTabBtnClose();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

  private:
    void _fixData();

    InOutComeRepository::Records arrayData_;
    std::shared_ptr<ui::Label> lblMessage_;
    std::shared_ptr<ui::Button> btnFix_;
    std::shared_ptr<ui::Button> btnClose_;
};
