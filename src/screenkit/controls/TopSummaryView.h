#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The 48-point bar of totals at the top of the records tab, the accounts
// tab, account detail and the account settings lists: column titles over
// amounts. It computes nothing; its owner sets the titles and hands in the
// amounts as ready-made texts.
//
// Variants: standard (income, expense, total) and budget from
// initNewTopSummaryView; the accounts tab's, which is one button over the
// whole bar (initAssetMain); account detail's, with a fourth column and a
// help button (initAssetDetail; the fourth amount "null" shows three
// columns).
class TopSummaryView : public ui::View {
  public:
    static constexpr double kHeight = 48;

    TopSummaryView();
    static std::shared_ptr<TopSummaryView> initNewTopSummaryView();
    // The two numbers are not used (callers pass a type and a period).
    static std::shared_ptr<TopSummaryView> initAssetMain(int type, int dpType,
                                                         std::function<void()> middleAction);
    static std::shared_ptr<TopSummaryView> initAssetDetail(int type,
                                                           std::function<void()> helpAction);

    // Income, expense and total: coloured as income and expense.
    void settingMoneyStr(const std::string& money1, const std::string& money2,
                         const std::string& money3);
    void settingBudgetMoneyStr(const std::string& money1, const std::string& money2,
                               const std::string& money3);
    void settingAssetMoneyStr(const std::string& money1, const std::string& money2,
                              const std::string& money3, const std::string& money4);
    void removeSubView();

    void layoutSubviews() override;
    std::string className() const override { return "TopSummaryView"; }

    std::shared_ptr<ui::Label> aTitleLabel, bTitleLabel, cTitleLabel, dTitleLabel;
    std::shared_ptr<ui::Label> lblInMoney, lblOutMoney, lblSum, dDataLabel;
    std::shared_ptr<CommonButton> btnHelp;     // account detail only
    std::shared_ptr<CommonButton> clearButton;  // accounts tab only, tag 2
    std::shared_ptr<ui::View> lintTop;          // hidden until shown
    std::shared_ptr<ui::View> lineBottom;       // hidden until shown
    std::shared_ptr<ui::View> viewResult;

  private:
    void drawNewView(double y);
    void drawAssetView(double y);
    void selectedDpPeriod(ui::Control& sender);

    std::function<void()> middleAction_;
    std::function<void()> helpAction_;
};
