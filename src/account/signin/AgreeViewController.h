#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/signin/SignUpModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "screenkit/base/BaseViewController.h"

class CommonButton;
namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// One agreement row: a check box (the invisible square over it takes the
// taps), the text and a chevron.
class AgreeCell : public ui::TableViewCell {
  public:
    explicit AgreeCell(std::string reuseIdentifier);

    std::shared_ptr<CommonButton> btnCheck, btnCheck2, btnIcon;
    std::shared_ptr<ui::View> lineBottom;
    bool isCheck = false;

    void layoutSubviews() override;
    std::string className() const override { return "AgreeCell"; }
};

// The first step of every sign-up: the terms of service and the privacy
// policy (both required), marketing notices, and the age confirmation. The
// current versions and languages of the two policies come from the server;
// everything goes on to the sign-up form.
class AgreeViewController : public BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr int kTypeEmail = 0, kTypeGoogle = 1, kTypeApple = 2, kTypeKakao = 3;
    static constexpr double kRowHeight = 46;

    // Set by the creator before the push.
    int agreeViewType = kTypeEmail;
    std::string emailAddress;
    std::string providerToken;
    std::string signUpToken;

    const std::vector<SignUpModel::AgreeRow>& arrayDataFirst() const { return rows_; }
    const SignUpModel::PolicyChoice& policies() const { return policies_; }
    const std::shared_ptr<CommonButton>& btnNext() const { return btnNext_; }
    const std::shared_ptr<ui::TableView>& myTableView() const { return table_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void loadAgreeData();
    void didTabBtnCheckCell(int row);
    void didTabBtnNext();

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    void layOutBtnNext();
    std::string providerName() const;

    std::vector<SignUpModel::AgreeRow> rows_ = SignUpModel::agreeRows();
    SignUpModel::PolicyChoice policies_;
    std::vector<std::shared_ptr<AgreeCell>> cells_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<ui::Label> lblTitle_, lblDes1_;
    std::shared_ptr<ui::View> steps_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<CommonButton> btnNext_;
};
