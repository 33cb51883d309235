#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "screenkit/base/BaseViewController.h"
#include "statistics/StatisticsPage.h"

class CategoryBaseView;
class CommonButton;
class InOutCome;

// One note text of a period: how many of the direction's records carry it
// and their total.
struct PayeeGroup {
    std::string CONTENT;
    int COUNT = 0;
    double MONEY = 0;
};

// The row of the note-text list: text, count and amount.
class PayeeViewTableCell : public ui::TableViewCell {
  public:
    PayeeViewTableCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::shared_ptr<ui::Label> tLabel, cLabel, moneyLabel;
    std::shared_ptr<ui::View> lineTop, lineBottom;
    int payeeViewTableCellType = 0;
    void layoutSubviews() override;
    std::string className() const override { return "PayeeViewTableCell"; }
};

// The statistics tab's third segment: the records of the tab's period and
// direction grouped by their exact note text, one row per text with the
// count and the total, sorted by text, count or amount from the bar above
// the list. A row opens the drill-down of its text.
class PayeeView : public BaseViewController,
                  public StatisticsPage,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate {
  public:
    static constexpr int kSortText = 274722;
    static constexpr int kSortCount = 17327;
    static constexpr int kSortAmount = 273735;
    static constexpr double kRowHeight = 46;
    static constexpr double kSortBarHeight = 40;
    static constexpr double kCountWidth = 68;
    static constexpr double kAmountWidth = 110;

    PayeeView();

    int inOutType = 1;
    int dpType = 0;
    int dayCalcInt = 0;
    std::optional<fnd::Date> startDate, endDate;
    std::vector<PayeeGroup> exArray;
    std::vector<PayeeGroup> dpArray;
    int payeeViewType = kSortCount;
    int sortToggle = 0;
    std::shared_ptr<ui::TableView> tableSubView;
    std::shared_ptr<ui::View> sortBackView;
    std::shared_ptr<CommonButton> sLeftBtn, sMidBtn, sRightBtn;

    // The groups of the period: the records of the direction (as period
    // figures class them) by exact text, in the order first seen; records
    // without a text join none. One statement, one pass.
    static std::vector<PayeeGroup> groupByContent(std::optional<fnd::Date> start, std::optional<fnd::Date> end,
                                                  int inOutType);
    static void sortGroups(std::vector<PayeeGroup>& groups, int column, int toggle);
    // The count as the row shows it ("%d", with the counter word in Korean).
    static std::string countText(int count);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void reloadCateView();
    void selectedDpSorting(int tag);

    // StatisticsPage.
    void setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) override;
    void settingDefaultValue() override;
    void reloadCateView(int dpType, int dayInt, int inOutType) override;
    std::string inMoneyStr() const override { return inMoneyStr_; }
    std::string outMoneyStr() const override { return outMoneyStr_; }
    std::shared_ptr<ui::TableView> pageTableView() const override { return tableSubView; }

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    std::shared_ptr<PayeeView> self();
    void drawSortingView();
    void sortingBtnSeleted();
    void takeOutDataByDate();

    std::weak_ptr<CategoryBaseView> categoryBaseView_;
    std::string inMoneyStr_, outMoneyStr_;
    std::vector<std::shared_ptr<ui::View>> sortLines_;
};
