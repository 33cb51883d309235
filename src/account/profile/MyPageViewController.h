#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "platform/ui/TableView.h"

class CommonButton;

// The signed-in person's page: nickname and sign-in account with the linked
// providers, refreshed from the cloud; it leads to the nickname editor, the
// password change, the terms and consents and the account deletion, and
// signs out. After a refresh that found the server stopped or no network,
// every row that needs the server says so instead of opening.
class MyPageViewController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
  public:
    struct Row {
        std::string key;
        std::string text;
        std::string detailText;
    };
    static constexpr const char* kRowNickName = "nickName";
    static constexpr const char* kRowUserAccount = "userAccount";
    static constexpr const char* kRowChangePassword = "changePassword";
    static constexpr const char* kRowLogOut = "logOut";
    static constexpr const char* kRowTerms = "cloud_my_page_terms_agree";
    static constexpr const char* kRowUserOut = "userOut";
    // The error codes of a stopped server and of no network.
    static constexpr int kServerStopped = 502;
    static constexpr int kNoNetwork = -9000;
    static constexpr double kRowHeight = 46;
    static constexpr double kAccountRowHeight = 81;
    static constexpr double kSectionGap = 8;
    static constexpr double kBadgeSide = 25;
    static constexpr double kBadgeTop = 42;
    static constexpr double kBadgeRight = 20;
    static constexpr double kBadgeGap = 8;

    MyPageViewController();

    const std::vector<Row>& arrayDataFirst() const { return first_; }
    const std::vector<Row>& arrayDataSecond() const { return second_; }
    bool isServerCheckout() const { return isServerCheckout_; }
    bool isNeedCheckNetwork() const { return isNeedCheckNetwork_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }
    // The badges of the account row, nearest the right edge first.
    const std::vector<std::shared_ptr<CommonButton>>& providerBadges() const { return badges_; }

    void reload();
    void getUser();
    // Alerts and answers true when the last refresh found the server
    // stopped or no network.
    bool checkServerAndNetwork();
    void didTabBtnLogOut();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

  private:
    void makeBadges();
    void layoutBadges(ui::View& row, double tableWidth);
    void open(const std::string& key);

    std::vector<Row> first_, second_;
    std::shared_ptr<ui::TableView> table_;
    std::vector<std::shared_ptr<CommonButton>> badges_;
    bool isServerCheckout_ = false;
    bool isNeedCheckNetwork_ = false;
};
