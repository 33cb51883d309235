#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// A record-like row of the entry screen's lists (favourites, the record
// picker, recurring rules): a category line over a lower line on the left,
// the content over the account line in the middle, the amount on the right,
// an optional top line (a date) and memo line, and the mark flag. The list
// fills the texts and colours; the row only lays them out.
class MyFavTxTableViewCell : public ui::TableViewCell {
  public:
    explicit MyFavTxTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Value1,
                                  std::string reuseIdentifier = {});

    const std::shared_ptr<ui::Label>& lblTop() const { return lblTop_; }
    const std::shared_ptr<ui::Label>& lblCategory() const { return lblCategory_; }
    const std::shared_ptr<ui::Label>& lblSubCategory() const { return lblSubCategory_; }
    const std::shared_ptr<ui::Label>& lblContent() const { return lblContent_; }
    const std::shared_ptr<ui::Label>& lblAccount() const { return lblAccount_; }
    const std::shared_ptr<ui::Label>& lblAmount() const { return lblAmount_; }
    const std::shared_ptr<ui::Label>& lblMemo() const { return lblMemo_; }
    const std::shared_ptr<ui::View>& markFlag() const { return markFlag_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    // Clears every text and hides the flag, the top line and the memo.
    void prepareForReuse() override;
    // While editing the amount hides and the category lines move right of
    // the editing control (x = 44 × the screen scale).
    void layoutSubviews() override;
    std::string className() const override { return "MyFavTxTableViewCell"; }

  private:
    std::shared_ptr<ui::Label> lblTop_, lblCategory_, lblSubCategory_, lblContent_, lblAccount_,
        lblAmount_, lblMemo_;
    std::shared_ptr<ui::View> markFlag_, lineBottom_;
};
