#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

// Receives the chosen repeat code and its name.
class RepeatViewConDelegate {
  public:
    virtual ~RepeatViewConDelegate() = default;
    virtual void doneRepeatReaction(int code, const std::string& name) = 0;
    // The list closed without a choice (on a tablet: it disappeared).
    virtual void doneRepeatCancel() {}
};

// The list of repeat types of a recurring rule, by display name; a pick
// hands the code back and closes the list.
class RepeatViewCon : public BaseViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
  public:
    // Non-zero puts the "no repeat" row (code 0) first.
    static std::shared_ptr<RepeatViewCon> initRepeatViewCon(int dataType);
    void replaceInit() { dataType = 0; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void closeBtnFunc();

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    int dataType = 0;
    bool isNavigationPush = false;
    bool isShowed = false;
    std::shared_ptr<ui::TableView> tableSubView;
    std::vector<std::string> dpArray;
    std::vector<int> dpNumArray;
    std::weak_ptr<RepeatViewConDelegate> delegate;
};
