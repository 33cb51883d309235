#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class CommonButton;

// The saved messages: the message texts waiting in the app group for entry
// (shared, handed over, or taken from the clipboard when the list opens),
// newest first. The app group's list is the only store; every change to it
// is a locked read-modify-write, so texts another program adds meanwhile
// stay. The input button closes the list and runs the input action.
class SmsSaveViewController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 84;
    static constexpr int kBadgeTag = 6789;

    SmsSaveViewController();
    ~SmsSaveViewController() override;

    void setSmsInputActionBlock(std::function<void()> block) { smsInputActionBlock_ = std::move(block); }
    // Adds the clipboard's text (while message reading is on) or the text
    // the intake left behind to the list, once, and empties both.
    void autoSmsSave();
    void autoSmsSaveReload();
    // Rebuilds the list from the app group, dropping empty entries there.
    void reloadViewController() override;
    // Removes the row's text from the app group's list.
    void tabSmsSaveBtnDelete(int row);
    void tabBtnButtonInput();
    void closeBtnFunc();

    const std::vector<std::string>& arrayTempSmsMulti() const { return arrayTempSmsMulti_; }
    int addCount() const { return addCount_; }
    const std::shared_ptr<CommonButton>& buttonInput() const { return buttonInput_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override {
        return static_cast<int>(arrayTempSmsMulti_.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }

  private:
    void didBecomeActiveNotification();
    void addSmsCountOfButtonSmsPaste();
    std::shared_ptr<ui::View> helpHeader(double width);

    std::vector<std::string> arrayTempSmsMulti_;
    int addCount_ = 0;
    std::function<void()> smsInputActionBlock_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<CommonButton> buttonInput_;
    fnd::ObserverToken becameActive_;
};
