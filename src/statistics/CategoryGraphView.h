#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "statistics/CateTableView.h"
#include "statistics/StatisticsPage.h"
#include "storage/SumCategoryAsset.h"

class CategoryBaseView;

// The statistics tab's page of shares by category: for the tab's period and
// direction, one row per main category (sub-categories, deleted ones too,
// fold into their parent) and one per account group whose transfers count
// as income or expense, drawn by the share table with its pie. It keeps
// the period's income and expense totals for the tab's direction buttons.
class CategoryGraphView : public BaseViewController,
                          public StatisticsPage,
                          public CateTableViewDelegate {
  public:
    CategoryGraphView();

    int inOutType = 1;
    int dpType = 6;
    int dayCalcInt = 0;
    std::shared_ptr<CateTableView> cateTableView;
    std::vector<SumCategoryAsset> dpOutCateArray;
    double cateInMoney = 0;
    double cateOutMoney = 0;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // StatisticsPage.
    void setCategoryBaseView(const std::shared_ptr<CategoryBaseView>& root) override;
    void settingDefaultValue() override;
    void reloadCateView(int dpType, int dayInt, int inOutType) override;
    std::string inMoneyStr() const override { return inMoneyStr_; }
    std::string outMoneyStr() const override { return outMoneyStr_; }
    std::shared_ptr<ui::TableView> pageTableView() const override;

    // The share base of rows and a direction total: the total plus the
    // magnitude of every row of 0 or less.
    static double shareBase(const std::vector<SumCategoryAsset>& rows, double total);

    // CateTableViewDelegate.
    void didSelectedCateTableViewRow(const std::string& uid, int selectedRowIndex) override;
    void didSelectAssetGroupCateTableView(CateTableView& view, const std::string& assetGroupID,
                                          int row) override;

  private:
    std::shared_ptr<CategoryBaseView> root() const { return root_.lock(); }
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::weak_ptr<CategoryBaseView> root_;
    std::string inMoneyStr_;
    std::string outMoneyStr_;
};
