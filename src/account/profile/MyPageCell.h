#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of my page and of the terms list: title at the left, value at the
// right, a chevron at the right edge, and hair lines along the top and
// bottom that the list shows where it wants them.
class MyPageCell : public ui::TableViewCell {
  public:
    explicit MyPageCell(std::string reuseIdentifier = "Cell");

    const std::shared_ptr<ui::Label>& lblIcon() const { return lblIcon_; }
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }

    void layoutSubviews() override;
    std::string className() const override { return "MyPageCell"; }

  private:
    std::shared_ptr<ui::Label> lblIcon_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> lineBottom_;
};

// One cell class serves both lists.
using TermsAgreeCell = MyPageCell;
