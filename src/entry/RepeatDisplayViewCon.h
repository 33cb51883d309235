#pragma once

#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class Etc;
class MoneyInputViewCon;
class RepeatTransaction;
namespace ui {
class Button;
class Label;
}  // namespace ui

// The recurring rules in income, expense and transfer sections, each with
// what its rules come to in the current month period, and the setting that
// decides how far ahead their records are written. A rule opens on the
// entry screen in its rule mode; rules are added there and deleted here.
class RepeatDisplayViewCon : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
  public:
    using Rule = std::shared_ptr<RepeatTransaction>;
    // The settings row of the reflect time ("1": the whole month period at
    // its start; otherwise each record on its day).
    static constexpr int kReflectSettingType = 10009;
    static constexpr int kGroupIncome = 0, kGroupExpense = 1, kGroupTransfer = 3;

    static std::shared_ptr<RepeatDisplayViewCon> initRepeatDisplayViewCon();
    ~RepeatDisplayViewCon() override;

    void reloadViewController() override;
    void takeOutDataRepeat();
    void getSumMoneyOfMonth();
    void showRepeatSaveType();

    // Occurrences in the period [start, end], both days included (dates are
    // compared as calendar days). Month rules (every n months) from the
    // rule's next date; week rules every 7 × step days from it.
    static int getAddCount(fnd::Date start, fnd::Date end, fnd::Date next, int months);
    static int getAddCountForWeek(fnd::Date start, fnd::Date end, fnd::Date next, int weeks);
    static int getCountDay(fnd::Date start, fnd::Date end);
    static int getCountWorkDay(fnd::Date start, fnd::Date end);
    // Saturdays and Sundays.
    static int getCountWeekendDay(fnd::Date start, fnd::Date end);
    // How often a rule of the repeat code falls in the period.
    static int occurrencesInPeriod(int repeatType, fnd::Date start, fnd::Date end, fnd::Date next);

    void selectButtonRepeatSaveType();
    void showAlertRepeatTypeMonthStart();
    void updateRepeatSaveType(int value);
    void handleRepeatUpdateFail();
    // Tag 0 adds a rule; any other toggles edit mode.
    void didTabNaviRight(ui::Control& sender);
    void editActionFunc();
    void layoutEditMode();
    void changeModeEditClose() override;
    void layoutRightButton();
    void sectionSelect();
    std::shared_ptr<ui::View> makeSectionHeaderView(int section);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override { return sectionCount; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    int sectionCount = 0;
    std::vector<int> arrayGroup;
    std::vector<std::vector<Rule>> dpArray;
    double inMoney = 0, outMoney = 0, moveMoney = 0;
    int sectionToggle = 0;
    std::shared_ptr<Etc> etcRepeatSaveType;
    std::shared_ptr<ui::Button> viewTop;
    std::shared_ptr<ui::View> viewLine;
    std::shared_ptr<ui::Label> lblRepeatSaveTypeTitle, lblRepeatSaveTypeValue, lblIcon;
    std::shared_ptr<ui::TableView> tableSubView;
    std::shared_ptr<MoneyInputViewCon> moneyInputViewCon;

  private:
    std::shared_ptr<RepeatDisplayViewCon> self();
    std::vector<fnd::Date> currentPeriod() const;
    fnd::ObserverToken failToken_;
};
