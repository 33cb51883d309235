/*
 * Brings a strip's button list to the wanted length by working only at its end, so the remaining
 * buttons keep their index.
 */
#include "screenkit/controls/TabButtons.h"

namespace TabButtons {

void keepCount(ui::View& host, std::vector<std::shared_ptr<ui::Button>>& buttons,
               std::size_t count, const std::function<void(ui::Control&)>& onTap) {
    // With 4 buttons and a count of 2 the last two go; with a count of 6 two are added. An equal
    // count changes nothing.
    while (buttons.size() > count) {
        buttons.back()->removeFromSuperview();
        buttons.pop_back();
    }
    while (buttons.size() < count) {
        auto tab = std::make_shared<ui::Button>();
        tab->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
        tab->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        tab->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        tab->titleLabel()->setMinimumScaleFactor(0.6);
        tab->setTitleEdgeInsets({0, 4, 0, 4});
        tab->addAction(onTap, ui::ControlEvents::TouchUpInside);
        host.addSubview(tab);
        buttons.push_back(tab);
    }
}

}  // namespace TabButtons
