/*
 * Runs a multi-line text editor on top of a scroll view: the string, the selection and the text
 * still being composed are kept here, and one word-wrapped label shows them. Keys enter through
 * handleKey, which passes them to perform, insertText or deleteBackward; changes to the text from
 * there go through replace, which asks the delegate first. Changes of content end in
 * refreshDisplay, which refills the label and requests layout, and layoutSubviews then sizes the
 * label and the scrollable content. Edits are refused until becoming first responder has set
 * editing_.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

namespace ui {

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    label_ = std::make_shared<Label>();
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrapping);
    // The view is not shared yet, so the label gets its superview link later, through
    // adoptOrphans.
    addSubview(label_);
    refreshDisplay();
    // The view owns the recogniser, so the action cannot outlive it.
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
        // While editing, a further tap does nothing, so the delegate is not asked again.
        if (editable_ && !editing_) becomeFirstResponder();
    }));
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    // Text being composed belonged to the old string and its caret, so it is dropped rather than
    // carried over.
    marked_.clear();
    selection_ = {fnd::text::length(text_), 0};
    refreshDisplay();
}

void TextView::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    refreshDisplay();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    refreshDisplay();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    refreshDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    // Goes straight to the label because refreshDisplay does not pass the alignment on.
    label_->setTextAlignment(alignment);
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
    containerInset_ = inset;
    setNeedsLayout();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable && isFirstResponder()) resignFirstResponder();
}

void TextView::setSecureTextEntry(bool secure) {
    traits_.secureTextEntry = secure;
    refreshDisplay();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    textDelegate_ = delegate;
    // Locking gives a shared pointer that converts to the base type; a delegate already gone
    // leaves the scroll view with none.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TextView::setSelectedRange(fnd::Range range) {
    selection_ = textinput::clamp(range, fnd::text::length(text_));
}

// Picks what the label shows: the placeholder when there is neither text nor composition, dots
// when secure, otherwise the text with any composition set in at the caret. It has to run after
// each change to text_, marked_, the font, the colour or the secure flag, since the label holds
// its own content.
void TextView::refreshDisplay() {
    const bool empty = text_.empty() && marked_.empty();
    if (!marked_.empty() && !traits_.secureTextEntry) {
        label_->setAttributedText(textinput::composed(text_, selection_.location, marked_));
    } else {
        // Secure text also counts the composed part: "ab" with "c" being composed gives the dots
        // of "abc".
        label_->setText(empty                     ? placeholder_
                        : traits_.secureTextEntry ? textinput::dots(text_ + marked_)
                                                  : text_);
    }
    label_->setTextColor(empty ? Color::white(0.7) : textColor_);
    label_->setFont(font_);
    setNeedsLayout();
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const Rect b = bounds();
    // Insets wider than the view would give a negative width. With the default insets of 5 and 5,
    // a width of 100 leaves 90 and a width of 8 leaves 0, not -2.
    const double width = std::max(0.0, b.width() - containerInset_.left - containerInset_.right);
    const Size fit = label_->sizeThatFits({width, 0});
    // An empty text still takes up one line.
    const double height = std::max(fit.height, font_.lineHeight());
    label_->setFrame({containerInset_.left, containerInset_.top, width, height});
    // The content is as wide as the view, and its height is rounded up so that the last line is
    // not cut: 14.3 of text with insets of 8 and 8 gives 31.
    setContentSize({b.width(), std::ceil(height + containerInset_.top + containerInset_.bottom)});
}

void TextView::describe(std::vector<std::string>& fields) const {
    if (!text_.empty()) {
        // A secure text goes into the dump as dots, and its composed part is left out below.
        fields.push_back("text=" +
                         quoteForDump(traits_.secureTextEntry ? textinput::dots(text_) : text_));
    }
    if (!placeholder_.empty()) fields.push_back("placeholder=" + quoteForDump(placeholder_));
    if (!marked_.empty() && !traits_.secureTextEntry)
        fields.push_back("marked=" + quoteForDump(marked_));
    if (traits_.secureTextEntry) fields.push_back("secure");
    if (editing_) fields.push_back("editing");
    ScrollView::describe(fields);
}

bool TextView::dumpsSubview(const View& subview) const {
    // The label's text is already on this view's own line.
    return &subview != label_.get() && ScrollView::dumpsSubview(subview);
}

bool TextView::canBecomeFirstResponder() const {
    return editable_;
}

bool TextView::canResignFirstResponder() const {
    auto d = textDelegate_.lock();
    // The delegate takes a mutable view, while this query is const, hence the cast. Without a
    // delegate the answer is yes.
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

// The delegate is asked last, when the view is editable and in a window, so it hears of no attempt
// that would fail on those grounds. A view that is already first responder succeeds without
// asking.
bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    if (auto d = textDelegate_.lock(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return ScrollView::becomeFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    // Keeps the view alive if the delegate drops the last reference to it during the call.
    auto self = shared_from_this();
    // Set before the delegate is told, so that it can already insert text from its callback.
    editing_ = true;
    if (auto d = textDelegate_.lock()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    auto self = shared_from_this();
    editing_ = false;
    // Composed text that was never committed is discarded, not added to text_.
    if (!marked_.empty()) {
        marked_.clear();
        refreshDisplay();
    }
    if (auto d = textDelegate_.lock()) d->textViewDidEndEditing(*this);
}

// The common path of typing, deleting, cutting and pasting. It returns false, with the text
// unchanged, when the view is not editing or the delegate refuses. The range comes by value, so
// updating selection_ below does not disturb it.
bool TextView::replace(fnd::Range range, std::string_view replacement) {
    if (!editing_) return false;
    auto self = shared_from_this();
    // Clamped before the delegate sees it, so the delegate is asked about a range within the text.
    range = textinput::clamp(range, fnd::text::length(text_));
    auto d = textDelegate_.lock();
    if (d && !d->shouldChangeTextInRange(*this, range, std::string(replacement))) return false;
    text_ = textinput::replace(text_, range, replacement);
    // The caret lands after the new text: replacing at location 2 with three characters puts it at
    // 5, with nothing selected.
    selection_ = {range.location + fnd::text::length(replacement), 0};
    marked_.clear();
    refreshDisplay();
    if (d) d->textViewDidChange(*this);
    return true;
}

bool TextView::insertText(std::string_view text) {
    return replace(selection_, text);
}

bool TextView::deleteBackward() {
    if (!editing_) return false;
    const fnd::Range range =
        selection_.length > 0 ? selection_ : textinput::characterBefore(text_, selection_.location);
    // Nothing to delete, so the delegate is not asked about an empty change.
    if (range.length == 0) return false;
    return replace(range, {});
}

bool TextView::typeText(std::string_view text) {
    if (!becomeFirstResponder()) return false;
    bool all = true;
    // insertText stands first so that it runs for every keystroke; with the operands swapped, one
    // refused key would stop the rest from being typed.
    for (const std::string& key : textinput::keystrokes(text)) all = insertText(key) && all;
    return all;
}

// The composition lives in marked_, apart from text_, so the delegate is not asked or told about
// it. An empty string ends it.
bool TextView::setMarkedText(std::string_view text) {
    if (!editing_) return false;
    if (text == marked_) return true;
    marked_ = text;
    refreshDisplay();
    return true;
}

bool TextView::perform(textinput::EditCommand command) {
    using textinput::EditCommand;
    // Copy and cut need a selection, and a secure text never reaches the clipboard through them.
    const bool copies = selection_.length > 0 && !traits_.secureTextEntry;
    switch (command) {
        case EditCommand::SelectAll:
            setSelectedRange({0, fnd::text::length(text_)});
            return true;
        case EditCommand::Copy:
            if (copies) TextClipboard::setText(fnd::text::substring(text_, selection_));
            return copies;
        case EditCommand::Cut:
            if (!copies) return false;
            // The clipboard is filled first, because replace removes the selected text and
            // collapses the selection.
            TextClipboard::setText(fnd::text::substring(text_, selection_));
            return replace(selection_, {});
        case EditCommand::Paste: {
            auto pasted = TextClipboard::text();
            // With an empty clipboard the selection stays, instead of being replaced by nothing.
            return pasted && !pasted->empty() && replace(selection_, *pasted);
        }
        case EditCommand::None:
            break;
    }
    return false;
}

// Tries shortcuts first, then return and backspace, then plain characters. A false result means
// the key was not used or the edit was refused.
bool TextView::handleKey(std::string_view input, KeyModifierFlags flags) {
    if (!editing_) return false;
    if (auto command = textinput::editCommand(input, flags);
        command != textinput::EditCommand::None) {
        // A recognised shortcut ends here even when it fails, so its letter is not typed instead.
        return perform(command);
    }
    if (input == KeyCommand::kInputReturn) return insertText("\n");
    if (input == KeyCommand::kInputBackspace) return deleteBackward();
    // Return and backspace were handled above whatever the modifiers; other keys type with no
    // modifier or with Shift alone.
    if (flags != KeyModifierFlags::None && flags != KeyModifierFlags::Shift) return false;
    // Named keys and control characters are not text. The cast matters for UTF-8: a lead byte such
    // as 0xC3 is negative where char is signed and would pass for a control character.
    if (input.empty() || input.starts_with("UIKeyInput") ||
        static_cast<unsigned char>(input[0]) < 0x20) {
        return false;
    }
    return insertText(input);
}

}  // namespace ui
