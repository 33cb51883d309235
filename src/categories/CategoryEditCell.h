#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class CategoryMO;

// A row of the category and sub-category list editors: the name, under it
// (on two-line rows) the names of the sub-categories, a pen button that
// opens the category, a check mark on the row picked in move mode, and top
// and bottom hair lines the list shows as it decides.
//
// The list sets what the row shows (textStart, twoLines, subTextWidth) and
// the row places its views from them in layoutSubviews: the name 185 points
// wide from textStart, at y 4 and 22 points high over the sub-category text
// on a two-line row, else 44 points high at y 0; the pen button 40 points
// wide, its left edge 100 points from the right edge; the check mark 24
// points square, its right edge 17 points from the right edge.
class CategoryEditCell : public ui::TableViewCell {
  public:
    static constexpr double kNameWidth = 185;

    explicit CategoryEditCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                              std::string reuseIdentifier = {});

    const std::shared_ptr<ui::Label>& categoryName() const { return categoryName_; }
    const std::shared_ptr<ui::Label>& subCategoryNames() const { return subCategoryNames_; }
    const std::shared_ptr<ui::Label>& lblCheck() const { return lblCheck_; }
    const std::shared_ptr<CommonButton>& btnEdit() const { return btnEdit_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    std::shared_ptr<CategoryMO> category;
    // The pen button's tap (the list sets it).
    std::function<void(ui::Control& sender)> onEdit;
    bool isCheck = false;
    double textStart = 20;
    bool twoLines = false;
    double subTextWidth = 0;
    double nameWidth = kNameWidth;

    std::string className() const override { return "CategoryEditCell"; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> categoryName_;
    std::shared_ptr<ui::Label> subCategoryNames_;
    std::shared_ptr<ui::Label> lblCheck_;
    std::shared_ptr<CommonButton> btnEdit_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};
