#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "storage/SumCategoryAsset.h"

class CateTableView;

// What the share table tells its owner about a tapped row; the row index is
// the table's row.
class CateTableViewDelegate {
  public:
    virtual ~CateTableViewDelegate() = default;
    virtual void didSelectedCateTableViewRow(const std::string& uid, int selectedRowIndex) = 0;
    virtual void didSelectAssetGroupCateTableView(CateTableView& /*view*/,
                                                  const std::string& /*assetGroupID*/,
                                                  int /*row*/) {}
};

// The list of share rows under the statistics charts: a percent badge, a
// name and an amount per row. The pie layout puts a pie chart, drawn by our
// own page "pie.html" in a web view, in the table's header; the parent
// layout shows the first element as the section header and the others as
// rows. The web view loads only that page and cancels every other
// navigation. Main thread only.
class CateTableView : public ui::View,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::WebViewNavigationDelegate {
  public:
    static constexpr int kTypePie = 3837;
    static constexpr int kTypeParent = 28378;
    // An element's TRANSFER for an account group's transfer row.
    static constexpr int kAssetGroupRow = 3;
    static constexpr int kTopLineTag = 1111;
    static constexpr int kBottomLineTag = 2222;
    static constexpr double kReplaceDelay = 0.01;
    static constexpr double kShowChartDelay = 0.001;

    // A table of the layout (kTypePie or kTypeParent).
    static std::shared_ptr<CateTableView> init(int type);
    explicit CateTableView(int type);

    // New elements and share base (main currency).
    void replaceArray(std::vector<SumCategoryAsset> elements, double tMoney);
    void scrollToTopTableView();
    void showChartView();
    // The badge's percentage of an amount in a base: rounded, halves away
    // from zero; 0 for a negative amount or a zero base.
    static int percentOf(double money, double base);

    int cateType() const { return cateType_; }
    const std::vector<SumCategoryAsset>& dpArray() const { return dpArray_; }
    int arrayCount() const { return arrayCount_; }
    double totalMoney() const { return totalMoney_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }
    const std::shared_ptr<ui::View>& viewHeaderChart() const { return viewHeaderChart_; }
    const std::shared_ptr<ui::WebView>& chartWebView() const { return chartWebView_; }
    // The file address of the pie page ("" when the bundle lacks it).
    static std::string pieURL();
    std::weak_ptr<CateTableViewDelegate> delegate;

    void layoutSubviews() override;
    std::string className() const override { return "CateTableView"; }

    // Table.
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    // Web view.
    ui::NavigationActionPolicy decidePolicyForNavigationAction(
        ui::WebView& webView, const ui::NavigationAction& action) override;
    void didFinishNavigation(ui::WebView& webView) override;
    void didFailNavigation(ui::WebView& webView, const std::string& error) override;

  private:
    void build();
    std::shared_ptr<CateTableView> self();

    int cateType_;
    std::vector<SumCategoryAsset> dpArray_;
    int arrayCount_ = 0;
    double totalMoney_ = 0;
    std::shared_ptr<ui::TableView> tableSubView_;
    std::shared_ptr<ui::View> viewHeaderChart_;
    std::shared_ptr<ui::WebView> chartWebView_;
};
