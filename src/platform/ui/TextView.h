#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Range.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace ui {

class TextView;

// Asked and told about a text view's editing; also its scroll delegate.
class TextViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*textView*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*textView*/) {}
    // A change typed, deleted or pasted (the return key types "\n").
    virtual bool shouldChangeTextInRange(TextView& /*textView*/, fnd::Range /*range*/,
                                         const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView& /*textView*/) {}
};

// A multi-line, scrolling text input. Editing works as a text field's:
// first responder rules, typing through shouldChangeTextInRange, then
// textViewDidChange. The text is laid out with word wrap inside
// textContainerInset (8, 5, 8, 5) and sets the content height. A
// placeholder shows while the text is empty. A tap begins editing; the text
// an input method composes shows underlined at the caret, and the editing
// shortcuts work as a text field's.
class TextView : public ScrollView {
  public:
    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return text_; }
    // Puts the caret at the end; tells nobody.
    virtual void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    const EdgeInsets& textContainerInset() const { return containerInset_; }
    void setTextContainerInset(const EdgeInsets& inset);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }

    const TextInputTraits& traits() const { return traits_; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool secure);

    std::shared_ptr<TextViewDelegate> delegate() const { return textDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    bool isEditing() const { return editing_; }
    fnd::Range selectedRange() const { return selection_; }
    void setSelectedRange(fnd::Range range);

    // Keys, as on a text field; the return key types a line break.
    bool insertText(std::string_view text);
    bool deleteBackward();
    bool typeText(std::string_view text);
    const std::string& markedText() const { return marked_; }
    bool setMarkedText(std::string_view text) override;

    // Responder.
    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool isTextInput() const override { return true; }
    bool handleKey(std::string_view input, KeyModifierFlags flags) override;

    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    bool replace(fnd::Range range, std::string_view replacement);
    void refreshDisplay();
    bool perform(textinput::EditCommand command);

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    EdgeInsets containerInset_{8, 5, 8, 5};
    bool editable_ = true;
    bool selectable_ = true;
    TextInputTraits traits_;
    std::weak_ptr<TextViewDelegate> textDelegate_;
    bool editing_ = false;
    fnd::Range selection_{0, 0};
    std::string marked_;
    std::shared_ptr<Label> label_;
};

}  // namespace ui
