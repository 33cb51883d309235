#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

class CommonButton;

// The contact screen: write to support, the maker's Facebook page, share
// the app, the privacy policy, the open-source licences, and under them the
// frequently asked questions downloaded from the maker's server once per
// visit (the Korean ones are the third section of the Korean help file).
class FeedbackSetViewCon : public BaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    struct Row {
        std::string key;
        std::string text;
        std::string url;
    };
    static std::shared_ptr<FeedbackSetViewCon> init();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void loadData();
    // The share text: both store pages on two lines.
    static std::string shareText();

    const std::vector<Row>& firstRows() const { return first_; }
    const std::vector<Row>& faqRows() const { return faq_; }
    int downloads() const { return downloads_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }

    int numberOfSectionsInTableView(ui::TableView&) override { return faq_.empty() ? 1 : 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  private:
    void rebuildFaq();
    void select(const Row& row, bool faq);

    std::shared_ptr<ui::TableView> table_;
    std::vector<Row> first_;
    std::vector<Row> faq_;
    std::optional<std::string> faqList_;
    std::shared_ptr<CommonButton> secBtn_;
    bool loaded_ = false;
    int downloads_ = 0;
};
