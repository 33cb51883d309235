#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace ui {

class SearchBar;

// Told what happens in a search bar. Every method has an empty default.
class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& /*searchBar*/) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& /*searchBar*/) {}
    virtual void searchBarTextDidEndEditing(SearchBar& /*searchBar*/) {}
    // After every change a person makes to the text (typing, deleting,
    // pasting, the clear button); text set by code tells nothing.
    virtual void textDidChange(SearchBar& /*searchBar*/, const std::string& /*searchText*/) {}
    // The return (search) key.
    virtual void searchBarSearchButtonClicked(SearchBar& /*searchBar*/) {}
};

// A bar holding one rounded search field: a magnifier glyph at its left, the
// text, and a clear button while it has text. The bar fills its bounds with
// barTintColor (clear while unset); the field is inset 8 points left and
// right and centred vertically, 36 points high. The field's cursor takes the
// bar's tint colour.
//
// With enablesReturnKeyAutomatically the return key does nothing while the
// field is empty, as a keyboard whose return key is greyed out.
class SearchBar : public View {
  public:
    static constexpr double kDefaultHeight = 56;
    static constexpr double kFieldHeight = 36;
    static constexpr double kFieldInset = 8;
    // The magnifier glyph of the icon font.
    static constexpr char32_t kGlyphSearch = 0xF002;

    explicit SearchBar(const Rect& frame = {});

    const std::string& text() const;
    // Sets the field's text without telling the delegate.
    void setText(std::string text);
    const std::string& placeholder() const;
    void setPlaceholder(std::string placeholder);

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The field itself, for its look (border, corner, background, font).
    const std::shared_ptr<TextField>& searchTextField() const { return field_; }
    const std::shared_ptr<Label>& searchIcon() const { return icon_; }

    const std::optional<Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    bool enablesReturnKeyAutomatically() const { return autoReturn_; }
    void setEnablesReturnKeyAutomatically(bool enables) { autoReturn_ = enables; }

    // Editing goes through the field: it begins on a tap and ends when the
    // field resigns (resignFirstResponder hides the keyboard).
    bool isEditing() const { return field_->isEditing(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;

  private:
    class FieldDelegate;

    void textChanged();

    std::shared_ptr<TextField> field_;
    std::shared_ptr<Label> icon_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::optional<Color> barTint_;
    bool autoReturn_ = false;
};

}  // namespace ui
