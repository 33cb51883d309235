#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/controls/HButton.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class DashboardView;
class InOutComeRepository;
class RepeatTransaction;
namespace ui {
class ViewController;
}

class DashboardViewDelegate {
  public:
    virtual ~DashboardViewDelegate() = default;
    virtual void didSelectMemoMessage(DashboardView& /*view*/) {}
    virtual void didTabBtnRepeatSetting(DashboardView& /*view*/) {}
};

// One page of the summary sub-tab: for one period, top to bottom, the
// optional data-migration message, the period's expenses by means of
// payment, the expense budget gauge with today's marker, the recurring
// entries due in the period, and the spreadsheet export button. Each block
// is one row of a plain table. The spending comes from one grouped
// statement over the period; budget rows and recurring rules from their
// stores once per build.
class DashboardView : public ui::View,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
  public:
    static constexpr const char* kMessageKey = "PropertyMigrationShowMessage";
    static constexpr double kBottomInset = 80;
    static constexpr double kExcelRowHeight = 44;

    // The period's spending by means of payment (main currency).
    struct Spending {
        double bankCashMoney = 0;  // expenses of accounts in groups of Status 1 or 11
        double cardMoney = 0;      // credit cards
        double debitMoney = 0;     // debit cards
        double transEx = 0;        // transfers that count as expense
    };
    // The figures of the budget gauge.
    struct Budget {
        double totalBudgetInt = 0;
        double bSpendMoney = 0;
    };

    static std::shared_ptr<DashboardView> initWithFrame(const ui::Rect& frame);

    // Shows the period [start, end] (both days). The build runs in a block
    // on the main queue.
    void makeDashboard(std::optional<fnd::Date> startDate, std::optional<fnd::Date> endDate);
    void reload();
    // The build itself: figures, then every block.
    void buildDashboard();

    static Spending spendingOf(InOutComeRepository& repository, fnd::Date start, fnd::Date end);
    static Budget budgetOf(fnd::Date start, fnd::Date end);
    // The live rules whose next date lies in [start, end], earliest first;
    // none when the start's month is before today's.
    static std::vector<std::shared_ptr<RepeatTransaction>> repeatsOf(fnd::Date start, fnd::Date end);

    void closeMessageButton();
    void didTabBudget();
    void didTabBtnRepeatSetting();
    void sendExcel();
    void sendMailExcelData(int index);

    std::weak_ptr<DashboardViewDelegate> delegate;
    std::weak_ptr<ui::ViewController> parentViewController;
    std::shared_ptr<ui::TableView> myTableView;
    std::vector<std::shared_ptr<ui::View>> arrayViewData;
    std::shared_ptr<ui::View> messageView, viewAssetPannel, viewAssetLine, viewRepeate;
    std::shared_ptr<ui::Label> lblAssetTitle;
    std::shared_ptr<ui::Label> cashTitle, cashLabel, cardTitle, cardLabel, debitTitle, debitLabel,
        tranTitle, tranLabel;
    std::shared_ptr<HButton> viewBudget;
    std::shared_ptr<ui::View> bBudgetBtn, bMiddle, todayMarker;
    std::shared_ptr<ui::Label> bSpendLabel, bLeftLabel, bLeftDayLabel, bPercentLabel;
    std::shared_ptr<HButton> btnExcel;
    std::optional<fnd::Date> startDate, endDate;
    Spending spending;
    Budget budget;
    std::vector<std::shared_ptr<RepeatTransaction>> repeats;
    bool isShowMessage = false;
    int labelWidth = 97;
    double scrollViewMinX = 17;

    // Table.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    void layoutSubviews() override;
    std::string className() const override { return "DashboardView"; }

  private:
    void makeMessageView();
    void moneyDisplay();
    void viewBudgetTotal();
    void repeatPayDrawShow();
    std::shared_ptr<InOutComeRepository> inOutComeRepository_;
};
