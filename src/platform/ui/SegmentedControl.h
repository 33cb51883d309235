#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"

namespace ui {

// A row of equally wide segments, one of them selected. A person's tap on
// another segment selects it and sends ValueChanged; a tap on the selected
// segment sends nothing (a momentary control sends it on every tap and keeps
// no selection). Setting the selection by code sends nothing.
//
// Drawing: the background (a light grey when none is set), the selected
// segment as a rounded plate of selectedSegmentTintColor (white by
// default) inset by 2 points, thin separators between unselected segments,
// and each title centred in its segment, in the title attributes of its
// state (system 13, black, when unset; the selected state falls back to
// the normal one).
class SegmentedControl : public Control {
  public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {}, const Rect& frame = {});

    int numberOfSegments() const { return static_cast<int>(titles_.size()); }
    // Empty for an index out of range.
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(std::string title, int index);
    // An index past the end appends.
    void insertSegmentWithTitle(std::string title, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();

    // kNoSegment when none is selected.
    int selectedSegmentIndex() const { return selected_; }
    // An index out of range selects none.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }

    bool isEnabledForSegmentAtIndex(int index) const;
    void setEnabled(bool enabled, int index);
    using Control::setEnabled;

    Color selectedSegmentTintColor() const;
    void setSelectedSegmentTintColor(std::optional<Color> color) {
        selectedTint_ = color;
        setNeedsDisplay();
    }
    // Font and colour of the titles in the Normal or Selected state.
    void setTitleTextAttributes(const TextAttributes& attributes,
                                ControlState state = ControlState::Normal);
    TextAttributes titleTextAttributes(ControlState state) const;

    // The segment's rectangle in the control's bounds.
    Rect rectForSegmentAtIndex(int index) const;
    // The segment under a point of the bounds, or kNoSegment.
    int segmentAtPoint(Point point) const;

    // A person's tap on the segment: TouchDown, the selection, ValueChanged
    // when it changed (always when momentary), TouchUpInside. False when
    // the control or the segment cannot be tapped.
    bool tapSegmentAtIndex(int index);
    // A plain tap hits the middle of the control.
    bool tap() override;
    bool tapAt(Point point) override;

    // Each segment as wide as the widest title plus 2 × 12 points; 32 high.
    Size sizeThatFits(Size size) const override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    // The font and colour a segment's title draws with.
    TextAttributes resolved(bool selected) const;

    std::vector<std::string> titles_;
    std::vector<bool> enabled_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    std::optional<Color> selectedTint_;
    TextAttributes normalAttributes_;
    TextAttributes selectedAttributes_;
};

}  // namespace ui
