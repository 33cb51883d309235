#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The bottom filter bar the record screens share: one or two lines saying
// which filter is on and an edit button. There is one bar for the whole
// program, made by the first screen that shows it; the screen that shows it
// last owns its button.
class BottomFilterBar {
  public:
    static BottomFilterBar& shared();

    // Puts the bar over `host` (the tab bar controller's view, when there is
    // one) at the bottom of a window `width` wide with the two texts; `onEdit`
    // runs when the edit button is tapped.
    void show(const std::string& text1, const std::string& text2, bool hideEditButton,
              double width, const std::shared_ptr<ui::View>& host, std::function<void()> onEdit);
    // Places the bar, its button and its lines for a window `width` wide.
    void layout(double width);
    void setEditButtonHidden(bool hidden, double width);
    void setHidden(bool hidden);

    const std::shared_ptr<ui::View>& bar() const { return bar_; }
    const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
    std::shared_ptr<ui::Label> label(int index) const;

  private:
    void showEditButton(std::function<void()> onEdit);
    void fillLabels(const std::string& text1, const std::string& text2, double width);
    void layoutLabels(double width, double y1, double y2, double fontSize);

    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::Button> editButton_;
    ui::ActionToken editAction_;
    std::shared_ptr<ui::Label> labels_[2];
};
