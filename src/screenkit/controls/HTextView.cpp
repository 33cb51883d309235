/*
 * Keeps a placeholder label behind the text of a text view. The setters store a value and ask for
 * a layout; layoutSubviews makes the label once and then refreshes its font, colour, text and
 * height.
 */
#include "screenkit/controls/HTextView.h"

HTextView::HTextView(const ui::Rect& frame) : ui::TextView(frame) {}

void HTextView::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsLayout();
}

void HTextView::setPlaceholderColor(const ui::Color& color) {
    placeholderColor_ = color;
    setNeedsLayout();
}

void HTextView::setText(std::string text) {
    ui::TextView::setText(std::move(text));
    _textChange();
}

void HTextView::_textChange() {
    // Before the label exists nothing has to change here, because layoutSubviews reads the text
    // itself once it has made the label.
    if (placeholder_.empty() || !label_) return;
    label_->setAlpha(text().empty() ? 1 : 0);
}

void HTextView::layoutSubviews() {
    ui::TextView::layoutSubviews();
    if (placeholder_.empty()) return;
    if (!label_) {
        label_ = std::make_shared<ui::Label>(ui::Rect{5, 8, bounds().width() - 16, 0});
        label_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        label_->setNumberOfLines(0);
        label_->setBackgroundColor(ui::Color::clear());
        // Starts invisible, so a label made while there is text stays hidden; the end of this
        // method raises it for an empty text.
        label_->setAlpha(0);
        label_->setTag(kPlaceholderTag);
        label_->setUserInteractionEnabled(false);
        addSubview(label_);
    }
    label_->setFont(font());
    label_->setTextColor(placeholderColor_);
    label_->setText(placeholder_);
    const ui::Rect f = label_->frame();
    label_->setFrame({f.x(), f.y(), f.width(), label_->sizeThatFits({f.width(), 0}).height});
    if (subviews().front() != label_) sendSubviewToBack(label_);
    if (text().empty()) label_->setAlpha(1);
}
