#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Range.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace ui {

class TextField;

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// Asked and told about a text field's editing. Every method has a default
// that allows.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*textField*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*textField*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*textField*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*textField*/) {}
    // A change typed, deleted or pasted: the UTF-16 range of the current
    // text and what replaces it. False keeps the text as it is.
    virtual bool shouldChangeCharactersInRange(TextField& /*textField*/, fnd::Range /*range*/,
                                               const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& /*textField*/) { return true; }
    virtual bool textFieldShouldReturn(TextField& /*textField*/) { return true; }
};

// A one-line text input. It edits while it is the first responder of its
// window (becomeFirstResponder asks the delegate's shouldBeginEditing; a
// resign asks shouldEndEditing), and sends EditingDidBegin, EditingChanged
// and EditingDidEnd to its actions. Text set by code sends nothing.
//
// Typing goes through insertText / deleteBackward / tapClearButton /
// pressReturn, as a keyboard's keys would: each change is offered to
// shouldChangeCharactersInRange at the selection (the caret is at the end
// unless set), then applied, then EditingChanged is sent.
//
// A tap begins editing. While editing the field shows a caret (or the
// selection), and the text an input method composes underlined at the
// caret. Command-A, -C, -X and -V select all, copy, cut and paste through
// ui::TextClipboard (a secure field copies nothing).
//
// Layout: the text box is the bounds less the left view and the right view
// (or the 22-point clear button) where their modes show them, less 7 points
// on each side with a rounded-rect border.
class TextField : public Control {
  public:
    explicit TextField(const Rect& frame = {});

    const std::string& text() const { return text_; }
    // Puts the caret at the end.
    virtual void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const std::optional<AttributedString>& attributedPlaceholder() const {
        return attributedPlaceholder_;
    }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) {
        borderStyle_ = style;
        setNeedsDisplay();
    }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);

    const TextInputTraits& traits() const { return traits_; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    TextAutocapitalizationType autocapitalizationType() const {
        return traits_.autocapitalizationType;
    }
    void setAutocapitalizationType(TextAutocapitalizationType t) {
        traits_.autocapitalizationType = t;
    }
    TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType t) { traits_.autocorrectionType = t; }
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool secure);

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return editing_; }
    // The selection in UTF-16 units (length 0: the caret).
    fnd::Range selectedRange() const { return selection_; }
    void setSelectedRange(fnd::Range range);

    // Keys. Nothing happens (false) while the field is not editing; else
    // each answers whether the text changed (pressReturn: that the key was
    // taken).
    bool insertText(std::string_view text);
    bool deleteBackward();
    // The clear button, where its mode shows it and the text is not empty.
    bool tapClearButton();
    // The return key: asks textFieldShouldReturn, then sends
    // EditingDidEndOnExit when it allows. Ending the editing is the
    // delegate's call (resignFirstResponder).
    bool pressReturn();
    // Becomes first responder (when it is not) and types the text one code
    // point at a time. Answers whether every keystroke was taken.
    bool typeText(std::string_view text);
    // The input method's composing text (empty when none).
    const std::string& markedText() const { return marked_; }
    bool setMarkedText(std::string_view text) override;
    // Begins editing, then taps as any control.
    bool tap() override;

    // The text box and the places of the side views, in bounds coordinates.
    Rect textRectForBounds(const Rect& bounds) const;
    Rect leftViewRectForBounds(const Rect& bounds) const;
    Rect rightViewRectForBounds(const Rect& bounds) const;
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    bool showsClearButton() const;

    // Responder.
    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool isTextInput() const override { return true; }
    bool handleKey(std::string_view input, KeyModifierFlags flags) override;

    void layoutSubviews() override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    bool replace(fnd::Range range, std::string_view replacement);
    bool shows(TextFieldViewMode mode) const;
    void refreshDisplay();
    bool perform(textinput::EditCommand command);
    // Where the caret stands before the UTF-16 position of the shown text.
    double caretX(size_t position) const;
    void drawCaret(Graphics& g);

    std::string text_;
    std::string placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    TextInputTraits traits_;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    fnd::Range selection_{0, 0};
    std::string marked_;
    std::shared_ptr<Label> label_;
};

}  // namespace ui
