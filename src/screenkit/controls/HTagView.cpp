/*
 * Shows tags as chips and keeps them in three lists: the uids, the chip views in display order,
 * and records that tie a view to its uid and handler. addTagButton appends to all three and lays
 * out at once. A tap on a remove button finds the record by its view, then runs a timed sequence
 * of highlight, shrink and handler. While a chip shrinks, isAnimationing_ holds the layout off;
 * the end of the animation clears it and closes the gap.
 */
#include "screenkit/controls/HTagView.h"

#include <algorithm>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr double kLabelX = 10;
// 10 before the label, 22 for the remove button and 2 after it.
constexpr double kChipExtra = 34;
constexpr double kGap = 10;
constexpr double kRowStart = 15;

}  // namespace

HTagView::HTagView() {
    setBackgroundColor(ui::Color::clear());
}

// Relies on the order in which makeChip adds the parts: the label first, the remove button second.
std::shared_ptr<ui::Label> HTagView::chipLabel(const ui::View& chip) {
    const auto parts = chip.subviews();
    return parts.empty() ? nullptr : std::dynamic_pointer_cast<ui::Label>(parts[0]);
}

std::shared_ptr<CommonButton> HTagView::chipRemoveButton(const ui::View& chip) {
    const auto parts = chip.subviews();
    return parts.size() < 2 ? nullptr : std::dynamic_pointer_cast<CommonButton>(parts[1]);
}

// --- Adding ------------------------------------------------------------------------

std::shared_ptr<ui::View> HTagView::makeChip(const ChipTag& tag) {
    auto chip = std::make_shared<ui::View>();
    chip->setBackgroundColor(AppTheme::base());
    chip->layer().borderWidth = 1;
    chip->layer().borderColor = AppTheme::textLight();
    chip->layer().cornerRadius = 15;
    chip->setClipsToBounds(true);

    auto label = std::make_shared<ui::Label>();
    label->setText(tag.name);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(AppTheme::fontR(14));
    label->setTextColor(AppTheme::reversal());
    chip->addSubview(label);

    auto remove = std::make_shared<CommonButton>();
    remove->setBackgroundColor(ui::Color::clear());
    remove->setAccessibilityLabel(Config::appTextCancel());
    auto glyph = std::make_shared<ui::Label>();
    glyph->setText(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphClose));
    glyph->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
    glyph->setTextColor(AppTheme::textLight());
    glyph->setTextAlignment(ui::TextAlignment::Center);
    // The glyph lies over the button, so it must let touches through to it.
    glyph->setUserInteractionEnabled(false);
    remove->addSubview(glyph);
    // The chips are owned by this view, so `this` outlives their actions.
    remove->addAction([this](ui::Control& sender) { removeTapped(sender); },
                      ui::ControlEvents::TouchUpInside);
    chip->addSubview(remove);
    return chip;
}

void HTagView::addTagButton(const ChipTag& tag, bool isAnimation, TagAction tagAction) {
    // For a uid already listed nothing changes: the present chip keeps its handler and the new one
    // is dropped.
    if (std::find(arrayTag_.begin(), arrayTag_.end(), tag.uid) != arrayTag_.end()) return;
    auto chip = makeChip(tag);
    arrayTag_.push_back(tag.uid);
    arrayTagView_.push_back(chip);
    chips_.push_back({chip, tag.uid, std::move(tagAction)});
    relayout();
    if (isAnimation) {
        // relayout has just given the chip its final frame; it is collapsed to zero width here and
        // animated back to that frame.
        const ui::Rect full = chip->frame();
        chip->setFrame({full.x(), full.y(), 0, full.height()});
        ui::View::animate(kAnimationSeconds, [&] { chip->setFrame(full); });
    }
}

// --- Layout ------------------------------------------------------------------------

void HTagView::relayout() {
    setNeedsLayout();
    layoutIfNeeded();
}

void HTagView::layoutSubviews() {
    // A layout during the shrinking would set the chip back to its full width.
    if (isAnimationing_) return;
    const double width = frame().width();
    int row = 0;
    const ui::View* previous = nullptr;
    for (const auto& chip : arrayTagView_) {
        auto label = chipLabel(*chip);
        auto remove = chipRemoveButton(*chip);
        label->sizeToFit();
        label->setFrame({kLabelX, 0, label->frame().width(), kChipHeight});
        // A label 60 wide makes a chip 94 wide: 10, the label, 22 for the button and 2.
        const double chipWidth = label->frame().width() + kChipExtra;
        // In a view 200 wide with chips of 94, the second starts at 104 and ends at 198. The third
        // would start at 208, so it wraps to x 15 on the next row, at y 44. While the width is
        // still 0 nothing wraps.
        double x = previous ? previous->frame().maxX() + kGap : 0;
        // The first chip stays on the first row even when it is wider than
        // the view: wrapping it would only leave that row empty.
        if (previous && width != 0 && x + chipWidth > width) {
            ++row;
            x = kRowStart;
        }
        chip->setFrame({x, kMargin + kRowStep * row, chipWidth, kChipHeight});
        // A new chip becomes a subview here, at its first layout, not in addTagButton.
        if (chip->superview().get() != this) addSubview(chip);
        remove->setFrame({chipWidth - 24, kChipHeight / 2 - 15, 22, 30});
        if (auto glyph = remove->subviews().empty() ? nullptr : remove->subviews().back()) {
            glyph->setFrame({(22 - 16) / 2.0, (30 - 16) / 2.0, 16, 16});
        }
        previous = chip.get();
    }
    const ui::Rect f = frame();
    // One row gives a height of 44 (7 + 30 + 7), two rows 81.
    setFrame({f.x(), f.y(), f.width(), previous ? previous->frame().maxY() + kMargin : 0});
}

// --- Removing ------------------------------------------------------------------------

void HTagView::removeTapped(ui::Control& sender) {
    auto chipView = sender.superview();
    auto found = std::find_if(chips_.begin(), chips_.end(),
                              [&](const Chip& c) { return c.view == chipView; });
    if (found == chips_.end()) return;
    // A copy, because the record leaves chips_ when the shrinking ends, before the handler is due.
    const Chip chip = *found;
    chip.view->setBackgroundColor(AppTheme::highlightWhite());
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Counted from the tap, the shrinking starts at 0.2 s and ends at 0.5 s, and the handler runs
    // at 0.6 s. If the view goes away in the first 0.2 s, the handler does not run; after that the
    // copied chip alone is enough for it.
    fnd::RunLoop::main().after(kPressedSeconds, [weak, chip] {
        auto self = std::static_pointer_cast<HTagView>(weak.lock());
        if (!self) return;
        self->removeTagView(chip.view);
        self->removeTag(chip.uid);
        fnd::RunLoop::main().after(kHandlerDelay, [chip] {
            if (chip.action) chip.action();
        });
    });
}

void HTagView::removeTagView(const std::shared_ptr<ui::View>& chip) {
    if (!chip) return;
    isAnimationing_ = true;
    std::weak_ptr<ui::View> weak = weak_from_this();
    const ui::Rect f = chip->frame();
    ui::View::animate(
        kAnimationSeconds,
        [&] {
            chip->setFrame({f.x(), f.y(), 0, f.height()});
        },
        [weak, chip](bool) {
            auto self = std::static_pointer_cast<HTagView>(weak.lock());
            if (!self) return;
            // Cleared before relayout, as layoutSubviews returns early while it is set.
            self->isAnimationing_ = false;
            chip->removeFromSuperview();
            std::erase(self->arrayTagView_, chip);
            std::erase_if(self->chips_, [&](const Chip& c) { return c.view == chip; });
            self->relayout();
        });
}

// From here on the same uid can be added again, even while its old chip is still shrinking.
void HTagView::removeTag(const std::string& uid) {
    std::erase(arrayTag_, uid);
}

void HTagView::removeAll() {
    // The views come off their parent first, while the list still reaches them.
    for (const auto& chip : arrayTagView_) chip->removeFromSuperview();
    arrayTagView_.clear();
    arrayTag_.clear();
    chips_.clear();
    relayout();
}
