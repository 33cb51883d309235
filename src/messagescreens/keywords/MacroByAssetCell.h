#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the keyword and removal-word lists: an icon, the keywords or the
// word, the account's name at the right and an edit icon.
class MacroByAssetCell : public ui::TableViewCell {
  public:
    explicit MacroByAssetCell(std::string reuseIdentifier = "PayeeViewTableCell");

    const std::shared_ptr<ui::Label>& lblText() const { return lblText_; }
    const std::shared_ptr<ui::Label>& lblSubText() const { return lblSubText_; }
    const std::shared_ptr<ui::Label>& lblIconFirst() const { return lblIconFirst_; }
    const std::shared_ptr<ui::Label>& lblIconSecond() const { return lblIconSecond_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    uint32_t iconFirstName = 0xF0C1;

    void layoutSubviews() override;
    std::string className() const override { return "MacroByAssetCell"; }

  private:
    std::shared_ptr<ui::Label> lblText_;
    std::shared_ptr<ui::Label> lblSubText_;
    std::shared_ptr<ui::Label> lblIconFirst_;
    std::shared_ptr<ui::Label> lblIconSecond_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};
