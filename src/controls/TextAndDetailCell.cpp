#include "controls/TextAndDetailCell.h"

#include "controls/ControlLines.h"

namespace {
constexpr double kLine = 0.5;
}  // namespace

TextAndDetailCell::TextAndDetailCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    lineTop_ = ControlLines::makeLine();
    lineBottom_ = ControlLines::makeLine();
    lineTop_->setHidden(true);
    lineBottom_->setHidden(true);
    addSubview(lineTop_);
    addSubview(lineBottom_);
}

void TextAndDetailCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    ControlLines::hairLine(*lineTop_, {0, 0, b.width(), kLine});
    ControlLines::hairLine(*lineBottom_, {0, b.height() - kLine, b.width(), kLine});
    bringSubviewToFront(lineTop_);
    bringSubviewToFront(lineBottom_);
}
