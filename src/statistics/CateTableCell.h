#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

namespace ui {
class Label;
}

// A share row: a coloured percent badge, the name and the amount. Other
// screens use it too and set its labels, badge colour and hairlines
// themselves.
class CateTableCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "CateTableCell";
    static constexpr double kRowHeight = 46;

    CateTableCell();

    std::shared_ptr<ui::Label> lblPercent;
    std::shared_ptr<ui::Label> tLabel;
    std::shared_ptr<ui::Label> moneyLabel;
    ui::Color colorBgLblPercent;
    std::shared_ptr<ui::View> lineTop;
    std::shared_ptr<ui::View> lineBottom;

    void layoutSubviews() override;
    std::string className() const override { return "CateTableCell"; }
};
