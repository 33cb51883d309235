/*
 * Keeps a row of titles with a selection and turns taps into control events. Titles and enabled
 * flags are parallel vectors that must grow and shrink together, and the selected index is moved
 * along with them so that it stays on the same segment. A tap goes from a point to a segment index
 * and then to the events, while drawing and hit testing share one rectangle calculation and so
 * agree on where a segment lies.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {

namespace {

constexpr double kTitlePadding = 12;
constexpr double kHeight = 32;
constexpr double kPlateInset = 2;

}  // namespace

// The flag count is read from the member titles_, which is declared before enabled_ and therefore
// already filled; the parameter has been moved from by then.
SegmentedControl::SegmentedControl(std::vector<std::string> titles, const Rect& frame)
    : Control(frame), titles_(std::move(titles)), enabled_(titles_.size(), true) {}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    if (index < 0 || index >= numberOfSegments()) return {};
    return titles_[static_cast<size_t>(index)];
}

void SegmentedControl::setTitle(std::string title, int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    titles_[static_cast<size_t>(index)] = std::move(title);
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(std::string title, int index, bool) {
    // Negative indexes insert at the front and large ones append: with three titles, -2 becomes 0
    // and 9 becomes 3.
    const size_t at =
        std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, titles_.size());
    titles_.insert(titles_.begin() + static_cast<std::ptrdiff_t>(at), std::move(title));
    enabled_.insert(enabled_.begin() + static_cast<std::ptrdiff_t>(at), true);
    // Inserting at or before the selection shifts it: with 1 selected, an insert at 1 makes it 2.
    // The cast to int matters, since kNoSegment (-1) compared as unsigned would pass for a huge
    // index.
    if (selected_ >= static_cast<int>(at)) ++selected_;
    setNeedsLayout();
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (index < 0 || index >= numberOfSegments()) return;
    titles_.erase(titles_.begin() + index);
    enabled_.erase(enabled_.begin() + index);
    // Removing the selected segment selects none rather than a neighbour. Removing an earlier one
    // shifts the index down, so 2 becomes 1 after segment 0 goes. No event is sent either way.
    if (selected_ == index) {
        selected_ = kNoSegment;
    } else if (selected_ > index) {
        --selected_;
    }
    setNeedsLayout();
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    enabled_.clear();
    selected_ = kNoSegment;
    setNeedsLayout();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = (index < 0 || index >= numberOfSegments()) ? kNoSegment : index;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const {
    // Answering false here also makes tapSegmentAtIndex refuse kNoSegment, which is what a point
    // outside the segments yields.
    if (index < 0 || index >= numberOfSegments()) return false;
    return enabled_[static_cast<size_t>(index)];
}

void SegmentedControl::setEnabled(bool enabled, int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    enabled_[static_cast<size_t>(index)] = enabled;
    setNeedsDisplay();
}

Color SegmentedControl::selectedSegmentTintColor() const {
    return selectedTint_.value_or(Color::white());
}

void SegmentedControl::setTitleTextAttributes(const TextAttributes& attributes,
                                              ControlState state) {
    // Every state other than Selected is stored as the normal one.
    if (state == ControlState::Selected) {
        selectedAttributes_ = attributes;
    } else {
        normalAttributes_ = attributes;
    }
    setNeedsDisplay();
}

TextAttributes SegmentedControl::titleTextAttributes(ControlState state) const {
    return state == ControlState::Selected ? selectedAttributes_ : normalAttributes_;
}

// Layers the defaults, the normal attributes and, for the selected segment, the selected ones,
// later layers winning. The defaults must come first because draw and sizeThatFits dereference the
// font and colour without a check.
TextAttributes SegmentedControl::resolved(bool selected) const {
    TextAttributes a;
    a.font = Font::systemFont(13);
    a.foregroundColor = Color::black();
    a.merge(normalAttributes_);
    if (selected) a.merge(selectedAttributes_);
    return a;
}

Rect SegmentedControl::rectForSegmentAtIndex(int index) const {
    const Rect b = bounds();
    const int n = numberOfSegments();
    // This also guards the division below, as no index passes when there are no segments. With
    // three segments in 300 points, segment 1 spans x 100 to 200.
    if (index < 0 || index >= n) return {};
    const double w = b.width() / n;
    return {b.x() + w * index, b.y(), w, b.height()};
}

int SegmentedControl::segmentAtPoint(Point point) const {
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (rectForSegmentAtIndex(i).contains(point)) return i;
    }
    return kNoSegment;
}

bool SegmentedControl::tapSegmentAtIndex(int index) {
    if (!canBeTapped() || !isEnabledForSegmentAtIndex(index)) return false;
    auto self = weak_from_this().lock();  // actions may drop the last owner
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvents::TouchDown);
    setHighlighted(false);
    // Compared before selected_ is overwritten, and selected_ is set before ValueChanged so that
    // handlers read the new index. With 0 selected, a tap on 2 sends TouchDown, ValueChanged and
    // TouchUpInside; a second tap on 2 leaves out ValueChanged unless the control is momentary.
    const bool changed = momentary_ || index != selected_;
    selected_ = momentary_ ? kNoSegment : index;
    if (changed) sendActionsForControlEvents(ControlEvents::ValueChanged);
    sendActionsForControlEvents(ControlEvents::TouchUpInside);
    return true;
}

bool SegmentedControl::tap() {
    const Rect b = bounds();
    return tapAt({b.midX(), b.midY()});
}

bool SegmentedControl::tapAt(Point point) {
    return tapSegmentAtIndex(segmentAtPoint(point));
}

Size SegmentedControl::sizeThatFits(Size) const {
    double widest = 0;
    for (size_t i = 0; i < titles_.size(); ++i) {
        // Measured in the font the title has now, so the width can depend on the selection when
        // the selected font differs.
        const auto a = resolved(static_cast<int>(i) == selected_);
        widest = std::max(widest, TextMeasurer::sizeWithFont(titles_[i], *a.font).width);
    }
    // Rounded up per segment before multiplying: a widest title of 40.3 gives 65 each, 195 for
    // three. Without segments the width is 0.
    return {std::ceil(widest + 2 * kTitlePadding) * numberOfSegments(), kHeight};
}

void SegmentedControl::draw(Graphics& g) {
    const Rect b = bounds();
    // Read through the const layer: drawing is no change of the look.
    const double corner = std::as_const(*this).layer().cornerRadius;
    // An unset corner counts as 8, and half the height is the cap: a control 10 high gets 5.
    const double radius = std::min(corner > 0 ? corner : 8.0, b.height() / 2);
    if (backgroundColor().isClear()) {
        g.fillRect(b, Color::rgba(118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12), radius);
    }
    const int n = numberOfSegments();
    for (int i = 0; i < n; ++i) {
        const Rect r = rectForSegmentAtIndex(i);
        if (i == selected_) {
            g.fillRect(r.insetBy(kPlateInset, kPlateInset), selectedSegmentTintColor(),
                       std::max(0.0, radius - kPlateInset));
        } else if (i > 0 && i - 1 != selected_) {
            g.strokeLine({r.x(), r.y() + 8}, {r.x(), r.maxY() - 8},
                         Color::rgba(142 / 255.0, 142 / 255.0, 147 / 255.0, 0.3), 1);
        }
    }
    // Titles come in a second pass so that they lie on top of the plates.
    for (int i = 0; i < n; ++i) {
        const Rect r = rectForSegmentAtIndex(i).insetBy(4, 0);
        const auto attributes = resolved(i == selected_);
        TextLayout text =
            TextMeasurer::layout(AttributedString(titles_[static_cast<size_t>(i)]),
                                 *attributes.font, r.width(), 1, LineBreakMode::TruncatingTail);
        Color color = *attributes.foregroundColor;
        // Either a disabled control or a disabled segment dims the title, to 40% of its own alpha.
        if (!isEnabled() || !isEnabledForSegmentAtIndex(i))
            color = color.withAlpha(color.alpha * 0.4);
        g.drawText(text, {r.x(), r.midY() - text.size.height / 2}, r.width(), TextAlignment::Center,
                   color);
    }
}

void SegmentedControl::describe(std::vector<std::string>& fields) const {
    std::string list = "segments=[";
    for (size_t i = 0; i < titles_.size(); ++i) {
        if (i) list += ",";
        list += quoteForDump(titles_[i]);
    }
    list += "]";
    fields.push_back(list);
    if (selected_ != kNoSegment) fields.push_back("selectedSegment=" + std::to_string(selected_));
    Control::describe(fields);
}

}  // namespace ui
