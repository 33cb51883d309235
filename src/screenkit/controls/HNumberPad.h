#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The passcode keypad: digits 1-9 in three rows, then 0 and the delete key
// in the middle and right cells of a fourth row, at the bottom of the
// parent's view. Keys carry their digit as tag, the delete key -1; every
// key calls the key handler with the pad and the key.
class HNumberPad : public ui::View {
  public:
    static constexpr int kDeleteTag = -1;
    static constexpr double kKeyHeight = 72;

    using KeyHandler = std::function<void(HNumberPad& pad, ui::Button& key)>;

    explicit HNumberPad(KeyHandler handler);

    // Adds the pad to the parent's view and makes the keys (once). The pad
    // holds the parent weakly: the parent's view owns the pad.
    void showNumberPad(const std::shared_ptr<ui::ViewController>& parent);
    std::shared_ptr<ui::ViewController> parentViewController() const { return parent_.lock(); }

    // The nine digit keys 1-9 in order, then the zero and delete keys.
    const std::vector<std::shared_ptr<ui::Button>>& digitButtons() const { return digits_; }
    const std::shared_ptr<ui::Button>& zeroButton() const { return zero_; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return delete_; }

    // The key's action: the handler, when one is set.
    void tabBtnNumber2(ui::Button& key);

    void layoutSubviews() override;
    std::string className() const override { return "HNumberPad"; }

  private:
    std::shared_ptr<ui::Button> makeKey(int tag);

    KeyHandler handler_;
    std::weak_ptr<ui::ViewController> parent_;
    std::vector<std::shared_ptr<ui::Button>> digits_;
    std::shared_ptr<ui::Button> zero_;
    std::shared_ptr<ui::Button> delete_;
};
