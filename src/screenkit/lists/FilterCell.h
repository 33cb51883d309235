#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "search/MenuItem.h"

// One child row of a filter tree: a check box, the name and up to four
// amount columns. The owner sets the row, the types and the amount texts;
// each layout pass places and colours them.
class FilterCell : public ui::TableViewCell {
  public:
    static constexpr int kTypeCategory = 0;
    static constexpr int kTypeAccount = 1;
    static constexpr int kScreenRecordsFilter = 0;
    static constexpr int kScreenPanel = 1;

    explicit FilterCell(std::string reuseIdentifier = {});

    std::shared_ptr<ui::View> selectedBgView, lineBottom;
    std::shared_ptr<MenuItem> selectMenuData;
    bool isCheck = false;
    bool isCardMoney = false;
    std::shared_ptr<ui::Label> lbl1, lbl2, lbl3, lbl4;
    int filterCellType = kTypeCategory;
    std::shared_ptr<ui::Button> imageViewCheck;
    int filterCellScreenType = kScreenRecordsFilter;

    void layoutSubviews() override;
    std::string className() const override { return "FilterCell"; }
};
