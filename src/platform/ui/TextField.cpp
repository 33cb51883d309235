/*
 * Keeps a line of committed text, a selection in UTF-16 units and any text still being composed,
 * and shows them through a label. Keystrokes, deletion, cut and paste all end in replace(), which
 * asks the delegate, changes the text, moves the caret and sends EditingChanged. Changes to text,
 * font or traits run through refreshDisplay(), which rebuilds the label's content and asks for
 * layout. Caret drawing measures the same string the label shows, so the two must stay in step.
 * The editing flag, set and cleared by the responder callbacks, gates the keys and the caret.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr double kClearButtonWidth = 22;
constexpr double kRoundedPadding = 7;
const Color kPlaceholderGrey = Color::white(0.7);

}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    label_ = std::make_shared<Label>();
    label_->setFont(font_);
    addSubview(label_);
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    // Text set by code abandons a composition in progress; left in place, it would be shown inside
    // a text it was not composed for.
    marked_.clear();
    selection_ = {fnd::text::length(text_), 0};
    refreshDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    // refreshDisplay prefers the attributed placeholder, so an old one would hide the new plain
    // string.
    attributedPlaceholder_.reset();
    refreshDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder) {
    attributedPlaceholder_ = std::move(placeholder);
    // The plain string follows the attributed one, so placeholder() and the dump agree with what
    // is shown; an empty optional clears both.
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string();
    refreshDisplay();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    refreshDisplay();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    refreshDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    // No refresh is needed, but alignment_ has to be kept as well: caretX repeats the label's
    // alignment when it places the caret.
    label_->setTextAlignment(alignment);
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    refreshDisplay();
}

void TextField::setMinimumFontSize(double size) {
    minimumFontSize_ = std::max(0.0, size);
    refreshDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    traits_.secureTextEntry = secure;
    refreshDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    // The view may have been given to another parent since; removing it unchecked would take it
    // out of that parent.
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setSelectedRange(fnd::Range range) {
    // The range is held within the committed text; composing text does not count towards the
    // length.
    selection_ = textinput::clamp(range, fnd::text::length(text_));
    setNeedsDisplay();
}

// Chooses the label's content from three cases: composing text merged in at the caret, the
// attributed placeholder when there is nothing to show, else a plain string. A secure field skips
// the first case, so what is being composed turns into dots too.
void TextField::refreshDisplay() {
    const bool empty = text_.empty() && marked_.empty();
    if (!marked_.empty() && !traits_.secureTextEntry) {
        label_->setAttributedText(textinput::composed(text_, selection_.location, marked_));
        label_->setTextColor(textColor_);
    } else if (empty && attributedPlaceholder_) {
        label_->setAttributedText(*attributedPlaceholder_);
        label_->setTextColor(kPlaceholderGrey);
    } else {
        label_->setText(empty                     ? placeholder_
                        : traits_.secureTextEntry ? textinput::dots(text_ + marked_)
                                                  : text_);
        label_->setTextColor(empty ? kPlaceholderGrey : textColor_);
    }
    label_->setFont(font_);
    label_->setAdjustsFontSizeToFitWidth(adjustsFontSize_);
    // The label takes a factor, not a size: a minimum of 8.5 with a 17-point font gives 0.5. A
    // font size of zero would divide by zero, so it gives 0.
    label_->setMinimumScaleFactor(font_.pointSize() > 0 ? minimumFontSize_ / font_.pointSize() : 0);
    setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        case TextFieldViewMode::Always:
            return true;
    }
    // Reached only by a value outside the enumerators.
    return false;
}

bool TextField::showsClearButton() const {
    // Only committed text counts: a field holding nothing but composing text shows no clear
    // button.
    return !text_.empty() && shows(clearButtonMode_);
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    // A view not shown yields a zero-width box on the left edge, so textRectForBounds can use its
    // maxX without asking whether there is a view.
    if (!leftView_ || !shows(leftViewMode_)) return {b.x(), b.y(), 0, b.height()};
    const Size s = leftView_->frame().size;
    // Centred vertically: a view 20 high in bounds 44 high starts 12 below the top.
    return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
    if (!rightView_ || !shows(rightViewMode_)) return {b.maxX(), b.y(), 0, b.height()};
    const Size s = rightView_->frame().size;
    return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    if (!showsClearButton()) return {b.maxX(), b.y(), 0, b.height()};
    return {b.maxX() - kClearButtonWidth, b.y(), kClearButtonWidth, b.height()};
}

// Takes the innermost edge on each side. In bounds 200 wide with a rounded border and the clear
// button, left is 7 and right is min(178, 193) = 178, so the text gets 171. The padding is a
// minimum distance from the bounds, not an addition to a side view's width. Side views that
// overlap give width 0, not a negative one.
Rect TextField::textRectForBounds(const Rect& b) const {
    double left = leftViewRectForBounds(b).maxX();
    double right = std::min(rightViewRectForBounds(b).minX(), clearButtonRectForBounds(b).minX());
    if (borderStyle_ == TextBorderStyle::RoundedRect) {
        left = std::max(left, b.x() + kRoundedPadding);
        right = std::min(right, b.maxX() - kRoundedPadding);
    }
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

void TextField::layoutSubviews() {
    const Rect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!shows(leftViewMode_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!shows(rightViewMode_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
    label_->setFrame(textRectForBounds(b));
}

void TextField::draw(Graphics& g) {
    const Rect b = bounds();
    switch (borderStyle_) {
        case TextBorderStyle::RoundedRect:
            g.strokeRect(b, Color::white(0.8), 0.5, 5);
            break;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            g.strokeRect(b, Color::black(), 1);
            break;
        case TextBorderStyle::None:
            break;
    }
    if (editing_) drawCaret(g);
}

double TextField::caretX(size_t position) const {
    const Rect box = label_->frame();
    const bool placeholder = text_.empty() && marked_.empty();
    // Must be the string refreshDisplay gives the label, or the caret drifts from the letters. A
    // placeholder counts as empty, which puts the caret where typed text would begin.
    const std::string shown = placeholder ? std::string()
                              : traits_.secureTextEntry
                                  ? textinput::dots(text_ + marked_)
                                  : textinput::composed(text_, selection_.location, marked_).string();
    // The label may have shrunk the text to fit, so widths measured at the full font size are
    // scaled by the same factor. Capping at the box width keeps the caret inside the box when the
    // line is too long.
    const double scale = label_->displayedFontScale();
    const double lineWidth =
        std::min(box.width(), TextMeasurer::sizeWithFont(shown, font_).width * scale);
    double x = box.x();
    if (alignment_ == TextAlignment::Center) x += (box.width() - lineWidth) / 2;
    if (alignment_ == TextAlignment::Right) x += box.width() - lineWidth;
    const std::string before = fnd::text::substringTo(shown, position);
    return x + std::min(lineWidth, TextMeasurer::sizeWithFont(before, font_).width * scale);
}

void TextField::drawCaret(Graphics& g) {
    const Rect box = label_->frame();
    const double height = std::min(box.height(), TextMeasurer::lineHeight(font_));
    const double y = box.y() + (box.height() - height) / 2;
    const Color tint = tintColor();
    // While text is being composed the caret is drawn even if a range is selected, since the
    // composition is what the next keys act on.
    if (selection_.length > 0 && marked_.empty()) {
        const double from = caretX(selection_.location);
        const double to = caretX(selection_.end());
        g.fillRect({from, y, to - from, height}, tint.withAlpha(0.25));
        return;
    }
    // The composing text is shown from selection_.location on, so its length moves the caret to
    // its end: location 3 with two units composed gives position 5.
    const size_t at = selection_.location + fnd::text::length(marked_);
    g.fillRect({std::round(caretX(at)), y, 2, height}, tint);
}

void TextField::describe(std::vector<std::string>& fields) const {
    if (!text_.empty()) {
        // A secure text never leaves the field, not even in a dump.
        fields.push_back("text=" +
                         quoteForDump(traits_.secureTextEntry ? textinput::dots(text_) : text_,
                                      font_.isIconFont()));
    }
    if (!placeholder_.empty()) fields.push_back("placeholder=" + quoteForDump(placeholder_));
    // Composing text is left out for a secure field, as it would reveal in plain what is being
    // typed.
    if (!marked_.empty() && !traits_.secureTextEntry)
        fields.push_back("marked=" + quoteForDump(marked_));
    if (traits_.secureTextEntry) fields.push_back("secure");
    if (editing_) fields.push_back("editing");
    Control::describe(fields);
}

bool TextField::dumpsSubview(const View& subview) const {
    // The label is the field's own means of display, and describe() already reports its content.
    return &subview != label_.get();
}

// Editing.

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::canResignFirstResponder() const {
    auto d = delegate_.lock();
    // Without a delegate the resign is allowed. The cast is needed because this query is const
    // while the delegate takes a mutable field.
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::becomeFirstResponder() {
    // A field already being edited succeeds without asking the delegate again. The delegate is
    // asked last, only when the field is enabled and in a window.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    // Holds the field alive to the end of the method, since the delegate or an action may drop the
    // last other reference to it.
    auto self = shared_from_this();
    editing_ = true;
    if (clearsOnBeginEditing_) setText({});
    // A selection left from before gives way to a caret at the end. This comes before the delegate
    // is told, so a selection it sets in textFieldDidBeginEditing stays.
    selection_ = {fnd::text::length(text_), 0};
    // Side views and the clear button may depend on editing_, which changes the text box.
    setNeedsLayout();
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidBegin);
}

void TextField::didResignFirstResponder() {
    auto self = shared_from_this();
    editing_ = false;
    if (!marked_.empty()) {
        // An unfinished composition is dropped, not added to the text, and no EditingChanged is
        // sent for it.
        marked_.clear();
        refreshDisplay();
    }
    setNeedsLayout();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidEnd);
}

// The common path of typed, deleted, cut and pasted changes. With "hello", range {1, 3} and "ipp"
// the text becomes "hippo" and the caret goes to 1 + 3 = 4. A refusal by the delegate leaves text,
// selection and composition untouched and sends nothing.
bool TextField::replace(fnd::Range range, std::string_view replacement) {
    if (!editing_) return false;
    auto self = shared_from_this();
    // Clamped before the delegate is asked, so it sees the range that will be applied.
    range = textinput::clamp(range, fnd::text::length(text_));
    if (auto d = delegate_.lock();
        d && !d->shouldChangeCharactersInRange(*this, range, std::string(replacement))) {
        return false;
    }
    text_ = textinput::replace(text_, range, replacement);
    selection_ = {range.location + fnd::text::length(replacement), 0};
    // Typed text takes the place of what was being composed.
    marked_.clear();
    refreshDisplay();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    return true;
}

bool TextField::insertText(std::string_view text) {
    return replace(selection_, text);
}

bool TextField::deleteBackward() {
    if (!editing_) return false;
    const fnd::Range range =
        selection_.length > 0 ? selection_ : textinput::characterBefore(text_, selection_.location);
    // With the caret at the start there is nothing to delete; the delegate is not asked and no
    // event is sent.
    if (range.length == 0) return false;
    return replace(range, {});
}

// Asks textFieldShouldClear in place of shouldChangeCharactersInRange. It does not need editing_,
// so a mode that shows the button on an idle field lets it be cleared without starting to edit.
// setText sends nothing itself, hence the event here.
bool TextField::tapClearButton() {
    if (!showsClearButton()) return false;
    auto self = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return false;
    setText({});
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    return true;
}

bool TextField::pressReturn() {
    if (!editing_) return false;
    auto self = shared_from_this();
    // A refusal still answers true, because the key was consumed; only the action is withheld.
    if (auto d = delegate_.lock(); d && !d->textFieldShouldReturn(*this)) return true;
    sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
    return true;
}

bool TextField::typeText(std::string_view text) {
    if (!becomeFirstResponder()) return false;
    bool all = true;
    // insertText stands first so that it runs for every keystroke; the other way round, one
    // refused key would stop all later ones from being typed.
    for (const std::string& key : textinput::keystrokes(text)) all = insertText(key) && all;
    return all;
}

bool TextField::setMarkedText(std::string_view text) {
    if (!editing_) return false;
    if (text == marked_) return true;
    // Composing text stays apart from text_: the delegate is not asked and EditingChanged is not
    // sent until the input is committed through replace().
    marked_ = text;
    refreshDisplay();
    return true;
}

bool TextField::tap() {
    // Whether or not editing begins, the tap goes on to Control, whose answer is returned.
    if (isEnabled() && !editing_) becomeFirstResponder();
    return Control::tap();
}

bool TextField::perform(textinput::EditCommand command) {
    using textinput::EditCommand;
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
            // Copied before the replacement, which changes the text and collapses the selection.
            TextClipboard::setText(fnd::text::substring(text_, selection_));
            return replace(selection_, {});
        case EditCommand::Paste: {
            auto pasted = TextClipboard::text();
            // An empty clipboard must stop here, or the paste would delete the selected text.
            if (!pasted || pasted->empty()) return false;
            // One line: line breaks become spaces.
            std::replace_if(
                pasted->begin(), pasted->end(), [](char c) { return c == '\n' || c == '\r'; },
                ' ');
            return replace(selection_, *pasted);
        }
        case EditCommand::None:
            break;
    }
    return false;
}

// The order matters: edit commands come first, then return and backspace with whatever modifiers
// remain, and only then is a key with modifiers other than Shift turned away. What is left is
// inserted as text. False means the key was not used here or the change was refused.
bool TextField::handleKey(std::string_view input, KeyModifierFlags flags) {
    if (!editing_) return false;
    if (auto command = textinput::editCommand(input, flags);
        command != textinput::EditCommand::None) {
        return perform(command);
    }
    if (input == KeyCommand::kInputReturn) return pressReturn();
    if (input == KeyCommand::kInputBackspace) return deleteBackward();
    if (flags != KeyModifierFlags::None && flags != KeyModifierFlags::Shift) return false;
    // Named keys and control characters are not text. The cast matters where char is signed: the
    // first byte of a non-ASCII character, such as 0xC3, would read as -61 and be taken for a
    // control character.
    if (input.empty() || input.starts_with("UIKeyInput") ||
        static_cast<unsigned char>(input[0]) < 0x20) {
        return false;
    }
    return insertText(input);
}

}  // namespace ui
