/*
 * Declares a table page that is its own data source and delegate, and also the delegate of the
 * passcode screen it opens. refresh() fills the private state, which the table callbacks and the
 * public getters then read. The table itself exists only after viewDidLoad().
 */
#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "settings/PasswordViewCon.h"

// The passcode's settings page: set it when none exists; else remove or
// change it, switch biometric unlocking and choose the lock delay. Every
// code is typed on the passcode screen, which this page opens modally.
class PasswordSetViewCon : public BaseViewController,
                           public PasswordViewDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    // The lock delays in row order, in seconds.
    static constexpr const char* kDelays[] = {"0", "60", "300", "900", "3600"};
    // Matched with kDelays by index: 2 pairs "300" with "after_5_min". Both lists need the same
    // order and length, and numberOfRowsInSection() returns that length as a plain 5.
    static constexpr const char* kDelayKeys[] = {"immediately", "after_1_min", "after_5_min",
                                                 "after_15_min", "after_1_hour"};
    static constexpr double kRowHeight = 46;

    static std::shared_ptr<PasswordSetViewCon> initPasswordSetViewCon();
    PasswordSetViewCon();

    void didActionPassView(int mode) override;
    void baseDidEnterBackground() override;
    void reloadViewController() override;

    bool isPasscodeSet() const { return passcodeSet_; }
    bool showsBiometricRow() const { return touchIdValidation_; }
    const std::string& selectedPath() const { return selectedPath_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int section) override;
    // Near zero instead of zero, since a grouped UIKit table takes 0 as a request for its default
    // footer height.
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  private:
    void refresh();
    void openPasscode(int mode);
    std::string biometricText() const;

    bool passcodeSet_ = false;
    // Whether the biometric row is shown; also true while isFaceIdFail_ is.
    bool touchIdValidation_ = false;
    bool isFaceIdFail_ = false;
    // The digit 1 for the section, then the row of the chosen delay: "13" is row 3.
    std::string selectedPath_ = "10";
    std::shared_ptr<ui::TableView> table_;
};
