#pragma once

#include <memory>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the accounts tab, also used by the deleted-accounts list and the
// account settings list: the account's name and one to three amounts (a
// credit card's closed bill and older debt in a middle column), a hide
// toggle in edit mode and an optional check box.
class AccountMainCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "AccountCellIdentifier";

    explicit AccountMainCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<ui::Label> lblNextAmount;  // the main amount
    std::shared_ptr<ui::Label> lblThisAmount;  // a card's closed bill
    std::shared_ptr<ui::Label> lblPastAmount;  // a card's older debt, hidden by default
    std::shared_ptr<CommonButton> btnAssetHidden;
    std::shared_ptr<ui::Button> imageViewCheck;
    std::shared_ptr<ui::View> lineBottom;
    bool isShowAsset = true;
    bool isChecked = false;
    bool isShowBtnCheck = false;

    void layoutSubviews() override;
    std::string className() const override { return "AccountMainCell"; }
};
