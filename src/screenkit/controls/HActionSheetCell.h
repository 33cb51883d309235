#pragma once

#include <memory>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// One row of the action sheet: the title from leftPadding, a check mark at
// the right (hidden unless the row is chosen), a help button the row's
// height square at the right end (hidden unless the row has a help text,
// which the button keeps as its customValue) and a bottom hair line.
class HActionSheetCell : public ui::TableViewCell {
  public:
    static constexpr uint32_t kGlyphHelp = 0xF059;
    static constexpr uint32_t kGlyphCheck = 0xF00C;

    explicit HActionSheetCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              std::string reuseIdentifier = {});

    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    const std::shared_ptr<CommonButton>& btnLink() const { return btnLink_; }
    const std::shared_ptr<ui::Label>& lblCheck() const { return lblCheck_; }

    ui::Color selectedBackgroundColor;
    int fontSize = 15;
    int leftPadding = 25;

    void layoutSubviews() override;
    std::string className() const override { return "HActionSheetCell"; }
    void describe(std::vector<std::string>& fields) const override;

  private:
    std::shared_ptr<ui::View> lineBottom_;
    std::shared_ptr<CommonButton> btnLink_;
    std::shared_ptr<ui::Label> lblCheck_;
};
