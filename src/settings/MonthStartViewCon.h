#pragma once

#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/HDayPicker.h"

class CommonButton;
class HCircleCheck;
class PlaceholderButton;
namespace ui {
class Button;
class Label;
}  // namespace ui

// The month start day (1-31) and the weekend rule of the monthly periods.
// Both are drafts until Save, which stores them, marks the program for a
// restart at its next background, syncs and reloads every tab.
class MonthStartViewCon : public BaseViewController, public HDayPickerDelegate {
  public:
    static constexpr int kDayFieldTag = 678;

    static std::shared_ptr<MonthStartViewCon> initMonthStartViewCon();
    MonthStartViewCon();

    int dpDayInt() const { return dpDayInt_; }
    int tempType() const { return tempType_; }
    void showKNumber();
    void checkType(int type);
    void dpDaySetBtn(int day);
    void didTabBtnSave();

    const std::shared_ptr<PlaceholderButton>& dayField() const { return dayField_; }
    const std::vector<std::shared_ptr<ui::Button>>& ruleButtons() const { return ruleButtons_; }
    const std::vector<std::shared_ptr<HCircleCheck>>& ruleChecks() const { return checks_; }
    const std::shared_ptr<HDayPicker>& dayPicker() const { return dayPicker_; }

    void reloadViewController() override;
    void didSelectDay(HDayPicker& picker, int day) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    void funcSaveStandDay();

    int dpDayInt_ = 1;
    int tempType_ = 0;
    std::shared_ptr<PlaceholderButton> dayField_;
    std::shared_ptr<ui::Label> caption_;
    std::vector<std::shared_ptr<ui::Button>> ruleButtons_;
    std::vector<std::shared_ptr<HCircleCheck>> checks_;
    std::shared_ptr<CommonButton> btnSave_;
    std::shared_ptr<HDayPicker> dayPicker_;
};
