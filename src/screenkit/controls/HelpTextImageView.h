#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

// A help panel: texts and pictures stacked from the top, 25 points in from
// the sides. A picture stands 25 points below the item above it, a text 50
// (25 when it is first); the view's height follows its content.
class HelpTextImageView : public ui::View {
  public:
    static constexpr int kTextTag = 888;
    static constexpr int kImageTag = 999;

    using Item = std::variant<std::string, std::shared_ptr<ui::Image>>;

    explicit HelpTextImageView(const ui::Rect& frame = {}) : ui::View(frame) {}

    const std::vector<Item>& arrayTextAndImage() const { return items_; }
    void setArrayTextAndImage(std::vector<Item> items) { items_ = std::move(items); }
    // Makes one subview per item.
    void show();

    void layoutSubviews() override;
    std::string className() const override { return "HelpTextImageView"; }

  private:
    std::vector<Item> items_;
};
