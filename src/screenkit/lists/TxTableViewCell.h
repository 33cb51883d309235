#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// One record row: category texts on the left, content with instalment and
// memo texts above the account line, the amount on the right, photo and
// import marks after the account line. The owner sets the texts and flags;
// the row places and colours them at each layout pass. The amount's colour
// is the owner's.
class TxTableViewCell : public ui::TableViewCell {
  public:
    explicit TxTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Value1,
                             std::string reuseIdentifier = {});

    // Label setters that leave an unchanged label alone: a reused row sets
    // mostly what it already shows, and each change walks up to the window
    // to ask for a layout pass.
    static void setLabelText(ui::Label& label, const std::string& text);
    static void setLabelFont(ui::Label& label, const ui::Font& font);

    // Inputs.
    std::string content;
    std::string assetName;
    std::string time;
    std::string tagDescript;
    int photoCount = 0;
    bool isImport = false;
    bool isMutiSelect = false;
    double moneyWidth = 88;

    std::shared_ptr<ui::Label> categoryTop, categoryBottom, contentLabel, accountLabel, lblInstall,
        lblTxMemo, moneyLabel, cumulativeAmountLabel, balanceLabel, moneySumLabel, lblPhoto,
        lblImport;
    std::shared_ptr<ui::View> memoView, mutiSelectedBgView, lineTop, lineBottom;

    void layoutSubviews() override;
    std::string className() const override { return "TxTableViewCell"; }

  private:
    void placeCategories(double x, double c, double h);
    void placeContentLine(double y);
    void placeAccountLine(double h);
    void placeMarks(bool accountLineEmpty);
};
