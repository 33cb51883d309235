/*
 * Builds and lays out one filter bar that successive screens reuse: its views are made on first
 * need and kept, and a new show fills them again. show empties the bar, puts the button back when
 * it is wanted and then adds the labels; layout later recolours and repositions what exists, using
 * its own sizes for the button and labels. Both choose between one larger line near the middle and
 * two small stacked lines. Before the first show there are no views, so layout and the hide calls
 * do nothing.
 */
#include "screenkit/base/BottomFilterBar.h"

#include <vector>

#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Installed.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

BottomFilterBar& BottomFilterBar::shared() {
    return fnd::Installed<BottomFilterBar>::currentOr<BottomFilterBar>();
}

// An index other than 0 or 1 gives null, and so does a valid one before the first show has made
// the labels.
std::shared_ptr<ui::Label> BottomFilterBar::label(int index) const {
    return index == 0 || index == 1 ? labels_[index] : nullptr;
}

void BottomFilterBar::show(const std::string& text1, const std::string& text2,
                           bool hideEditButton, double width,
                           const std::shared_ptr<ui::View>& host, std::function<void()> onEdit) {
    if (!bar_) bar_ = std::make_shared<ui::View>();
    bar_->setBackgroundColor(AppTheme::highlightReversal());
    bar_->setFrame({0, Config::WindowHeight() - Config::TabBarHeight(), width,
                    Config::TabBarHeight()});
    bar_->setHidden(false);
    if (host) host->addSubview(bar_);
    // Walks a copy of the list, because removing a subview changes the bar's own. Emptying the bar
    // also keeps a button from an earlier show off it when hideEditButton is set.
    for (const auto& sub : std::vector(bar_->subviews())) sub->removeFromSuperview();
    if (!hideEditButton) showEditButton(std::move(onEdit));
    fillLabels(text1, text2, width);
}

void BottomFilterBar::showEditButton(std::function<void()> onEdit) {
    if (!editButton_) {
        editButton_ = std::make_shared<ui::Button>();
        editButton_->titleLabel()->setFont(AppTheme::fontR(14));
        editButton_->layer().cornerRadius = 2;
        editButton_->setClipsToBounds(true);
        editButton_->setTitle(NSStringLocalized::localizedXml("assets_button_modify"));
    }
    // The button is reused between shows, so the earlier action is taken off first; otherwise one
    // tap would also run the previous screen's onEdit.
    editButton_->removeAction(editAction_);
    editAction_ = editButton_->addAction(
        [onEdit = std::move(onEdit)](ui::Control&) {
            if (onEdit) onEdit();
        },
        ui::ControlEvents::TouchUpInside);
    editButton_->setFrame({bar_->frame().size.width - 110, 10, 100, 30});
    bar_->addSubview(editButton_);
}

void BottomFilterBar::fillLabels(const std::string& text1, const std::string& text2,
                                 double width) {
    const double buttonWidth = editButton_ ? editButton_->frame().size.width : 0;
    for (int i = 0; i < 2; ++i) {
        if (!labels_[i]) {
            labels_[i] = std::make_shared<ui::Label>();
            labels_[i]->setFont(AppTheme::fontR(12));
            labels_[i]->setFrame({10, i == 0 ? 8.0 : 24.0, width - buttonWidth - 20, 20});
        }
        labels_[i]->setText(i == 0 ? text1 : text2);
        bar_->addSubview(labels_[i]);
        labels_[i]->setFont(AppTheme::fontR(15));
    }
    const bool has1 = !text1.empty(), has2 = !text2.empty();
    auto move = [](const std::shared_ptr<ui::Label>& l, double y) {
        ui::Rect r = l->frame();
        r.origin.y = y;
        l->setFrame(r);
    };
    // A lone text moves to y 15 and keeps the size 15 font set in the loop; with both texts or
    // none, the labels go to 8 and 24 at size 12.
    if (has2 && !has1) {
        move(labels_[1], 15);
    } else if (has1 && !has2) {
        move(labels_[0], 15);
    } else {
        move(labels_[0], 8);
        move(labels_[1], 24);
        labels_[0]->setFont(AppTheme::fontR(12));
        labels_[1]->setFont(AppTheme::fontR(12));
    }
}

void BottomFilterBar::layout(double width) {
    if (!bar_) return;
    bar_->setBackgroundColor(AppTheme::highlightReversal());
    bar_->setFrame({0, Config::WindowHeight() - Config::TabBarHeight(), width, 51});
    if (editButton_) {
        editButton_->setBackgroundColor(AppTheme::white());
        editButton_->setTitleColor(AppTheme::active1());
        editButton_->setFrame({width - 85, 8, 70, 32});
    }
    const bool has1 = labels_[0] && !labels_[0]->text().empty();
    const bool has2 = labels_[1] && !labels_[1]->text().empty();
    // True when exactly one line has text. With only the second filled, it goes to y 15 while the
    // empty first label stays at 8.
    if (has1 != has2) {
        layoutLabels(width, has1 ? 15 : 8, has2 ? 15 : 24, 14);
    } else {
        layoutLabels(width, 8, 24, 12);
    }
}

void BottomFilterBar::layoutLabels(double width, double y1, double y2, double fontSize) {
    // A button kept from an earlier show can be hidden or off the bar, so it narrows the labels
    // only while it is on display: at width 375 a 70 wide button leaves 375 - 48 - 70 = 257, and
    // no button leaves 327. The button's frame must be set before this runs.
    const bool buttonShown = editButton_ && !editButton_->isHidden() && editButton_->superview();
    const double labelWidth = width - 48 - (buttonShown ? editButton_->frame().size.width : 0);
    for (int i = 0; i < 2; ++i) {
        if (!labels_[i]) continue;
        labels_[i]->setTextColor(AppTheme::base());
        labels_[i]->setFont(AppTheme::fontR(fontSize));
        labels_[i]->setFrame({23, i == 0 ? y1 : y2, labelWidth, 20});
    }
}

void BottomFilterBar::setEditButtonHidden(bool hidden, double width) {
    if (editButton_) editButton_->setHidden(hidden);
    layout(width);
}

void BottomFilterBar::setHidden(bool hidden) {
    if (bar_) bar_->setHidden(hidden);
}
