#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account/profile/MyPageViewController.h"
#include "platform/ui/TableView.h"

class HActionSheet;

// The terms of service, the privacy policy and the consent to marketing
// messages of the signed-in person. The policies open as pages; the consent
// is given or withdrawn in a sheet and sent to the cloud, after which the
// stored profile is refreshed from the server.
class TermsAgreeViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    using Row = MyPageViewController::Row;
    static constexpr int kRowMarketing = 2;
    static constexpr int kSheetAgree = 0;
    static constexpr int kSheetDisagree = 1;

    TermsAgreeViewController();

    const std::vector<Row>& arrayDataFirst() const { return rows_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }
    // The consent sheet while it is open.
    std::shared_ptr<HActionSheet> marketingSheet() const { return sheet_.lock(); }

    void reload();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(rows_.size()); }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

  private:
    void showMarketingSheet();

    std::vector<Row> rows_;
    std::shared_ptr<ui::TableView> table_;
    std::weak_ptr<HActionSheet> sheet_;
};
