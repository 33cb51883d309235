#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "statistics/StatisticsPage.h"

namespace ui {
class Label;
}

// The page a segment shows until its subsystem fills the slot: the
// segment's caption on an empty page, no totals.
class StatisticsPlaceholderPage : public BaseViewController, public StatisticsPage {
  public:
    explicit StatisticsPlaceholderPage(std::string caption);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) override;
    void settingDefaultValue() override;
    void reloadCateView(int dpType, int dayInt, int inOutType) override;

  private:
    std::string caption_;
    std::shared_ptr<ui::Label> label_;
    std::weak_ptr<CategoryBaseView> root_;
};
