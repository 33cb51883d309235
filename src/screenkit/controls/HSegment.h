#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"

// The segmented switch of the navigation bars. The selection set by code
// shows at the next layout. A person's choice of another segment calls the
// handler with the new index while selectIndex still holds the old one;
// selectIndex takes the new index afterwards.
class HSegment : public ui::View {
  public:
    using SelectedAction = std::function<void(int index)>;

    HSegment(std::vector<std::string> arrayNames, SelectedAction hSegmentSelectedAction);

    const std::vector<std::string>& arrayNames() const { return arrayNames_; }
    int selectIndex() const { return selectIndex_; }
    void setSelectIndex(int index);
    void setHSegmentSelectedAction(SelectedAction action) { action_ = std::move(action); }
    const std::shared_ptr<ui::SegmentedControl>& segment() const { return segment_; }

    void layoutSubviews() override;
    std::string className() const override { return "HSegment"; }

  private:
    void valueChanged();

    std::vector<std::string> arrayNames_;
    int selectIndex_ = 0;
    SelectedAction action_;
    std::shared_ptr<ui::SegmentedControl> segment_;
};
