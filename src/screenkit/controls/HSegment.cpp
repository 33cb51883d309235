/*
 * Wraps a segmented control and keeps an index of its own beside the control's. Code sets
 * selectIndex_ and layoutSubviews copies it to the control; a person's change comes back through
 * valueChanged. Layout also applies the colours and fonts again, so it picks up a changed theme.
 */
#include "screenkit/controls/HSegment.h"

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"

HSegment::HSegment(std::vector<std::string> arrayNames, SelectedAction hSegmentSelectedAction)
    : arrayNames_(std::move(arrayNames)),
      action_(std::move(hSegmentSelectedAction)),
      segment_(std::make_shared<ui::SegmentedControl>(arrayNames_)) {
    segment_->setSelectedSegmentIndex(0);
    addSubview(segment_);
    // The segment is owned by this view, so `this` outlives the action.
    segment_->addAction([this](ui::Control&) { valueChanged(); }, ui::ControlEvents::ValueChanged);
}

void HSegment::setSelectIndex(int index) {
    selectIndex_ = index;
    setNeedsLayout();
}

void HSegment::valueChanged() {
    const int index = segment_->selectedSegmentIndex();
    // A choice equal to the stored index is no change, so the handler does not run.
    if (index == selectIndex_) return;
    auto keep = weak_from_this().lock();
    if (action_) action_(index);
    // Stored after the handler, so this replaces any index the handler sets through
    // setSelectIndex.
    selectIndex_ = index;
}

void HSegment::layoutSubviews() {
    segment_->setSelectedSegmentIndex(selectIndex_);
    segment_->setFrame({0, 0, frame().width(), frame().height()});
    layer().borderWidth = 1;
    layer().borderColor = AppTheme::tabBorder();
    setBackgroundColor(AppTheme::tabBackground());
    // Spanish texts and the small screen get the smaller font.
    const double size = (Config::IsSpanish() || Config::IS_IPHONE_5()) ? 13 : 14;
    const ui::Font font = AppTheme::fontR(size);
    const bool dark = AppTheme::modeType() == AppTheme::kModeDark;
    segment_->setSelectedSegmentTintColor(dark ? AppTheme::active() : AppTheme::base());
    ui::TextAttributes normal;
    normal.font = font;
    normal.foregroundColor = AppTheme::tabText();
    ui::TextAttributes selected;
    selected.font = font;
    selected.foregroundColor = dark ? AppTheme::white() : AppTheme::active();
    segment_->setTitleTextAttributes(normal, ui::ControlState::Normal);
    segment_->setTitleTextAttributes(selected, ui::ControlState::Selected);
}
