/*
 * Declares a table page that is its own data source and delegate, with two flags deciding how many
 * rows there are and what the second one offers. The controls are members because they outlive the
 * cells that show them, and they are made in viewDidLoad, so their getters give null before the
 * view has loaded. The handlers are public and do the same work when called directly as when a
 * control fires them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

namespace ui {
class Button;
class DatePicker;
class Label;
class Switch;
}  // namespace ui

// The daily bookkeeping reminder: on or off, the time of day and the
// weekdays, kept in the standard user defaults; the shell schedules the
// notifications when the page shows and when it is left. Twenty-one taps on
// Saturday with the time at 4:17 open the transfer repair screen.
class NotiSettingViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    // Compared with text in the form "H:mm", so the hour has no leading zero and the minute has
    // two digits.
    static constexpr const char* kUnlockTime = "4:17";
    // The count must be greater than this, so the 20th tap still does nothing.
    static constexpr int kUnlockTaps = 20;
    // hourAndMinute has its own fallback of 21 and 0 for text without a colon, so a change here
    // needs one there too.
    static constexpr const char* kDefaultTime = "21:00";

    static std::shared_ptr<NotiSettingViewController> init();

    bool onOffNotification() const { return onOffNotification_; }
    bool isNotificationGranted() const { return isNotificationGranted_; }
    const std::string& strSelectedBtnNames() const { return strSelectedBtnNames_; }
    const std::vector<std::shared_ptr<ui::Button>>& arrayBtn() const { return arrayBtn_; }
    const std::shared_ptr<ui::Switch>& mySwitch() const { return mySwitch_; }
    const std::shared_ptr<ui::DatePicker>& pickerTime() const { return pickerTime_; }
    const std::shared_ptr<ui::TableView>& myTableView() const { return table_; }

    void arrayBtnReload();
    void switchChanged();
    void pickerTimeChange();
    void btnSelect(int tag);

    void baseDidEnterBackground() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Rows 2 and 3, the time and the weekdays, exist only while the reminder is on.
    int numberOfRowsInSection(ui::TableView&, int) override { return onOffNotification_ ? 4 : 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  private:
    std::string notificationTime() const;
    void layoutDays(double width);

    // False whenever permission is refused, whatever the defaults say.
    bool onOffNotification_ = false;
    bool isNotificationGranted_ = false;
    std::string strSelectedBtnNames_;
    // Counts from viewDidLoad on, not from each appearance.
    int satCount_ = 0;
    std::vector<std::shared_ptr<ui::Button>> arrayBtn_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Switch> mySwitch_;
    std::shared_ptr<ui::DatePicker> pickerTime_;
    std::shared_ptr<ui::View> viewBtnDays_;
    std::shared_ptr<ui::Label> lblHelper_;
    std::shared_ptr<ui::Label> lblTitle0_;
    std::shared_ptr<ui::Label> lblTitle1_;
    std::shared_ptr<ui::Label> lblTitle2_;
    std::shared_ptr<ui::Label> lblBell_;
};
