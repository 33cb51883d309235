/*
 * Builds a search bar out of a text field with an icon as its left view. Edits reach the bar by
 * two routes: a private field delegate passes on begin, end and return, while an EditingChanged
 * action leads to textChanged. Both look up the bar's weakly held delegate at the moment of the
 * event, so a bar without one still edits normally. Text, placeholder and responder calls go
 * straight to the field, which holds the only copy of that state.
 */
#include "platform/ui/SearchBar.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/Graphics.h"

namespace ui {

namespace {

constexpr double kIconWidth = 28;
constexpr double kIconSize = 14;

}  // namespace

// The field's own delegate: the bar turns its events into search-bar events.
class SearchBar::FieldDelegate : public TextFieldDelegate {
  public:
    // Holds a plain reference, as the bar owns this object through fieldDelegate_.
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_.delegate();
        // With no delegate set, editing is allowed.
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldReturn(TextField& field) override {
        // The test is for an empty string only, so a single space still counts as text and
        // searches. Returning here keeps the delegate from hearing of the key.
        if (bar_.autoReturn_ && field.text().empty()) return false;
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        return true;
    }

  private:
    SearchBar& bar_;
};

SearchBar::SearchBar(const Rect& frame) : View(frame) {
    field_ = std::make_shared<TextField>();
    field_->setBackgroundColor(Color::white(0.93));
    field_->layer().cornerRadius = 10;
    field_->setClipsToBounds(true);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setFont(Font::systemFont(15));
    icon_ = std::make_shared<Label>();
    std::string glyph;
    fnd::appendUtf8(glyph, kGlyphSearch);
    icon_->setText(glyph);
    icon_->setFont(Font::fontWithName("FontAwesome5Pro-Light", kIconSize));
    icon_->setTextColor(Color::white(0.56));
    icon_->setTextAlignment(TextAlignment::Center);
    field_->setLeftView(icon_);
    field_->setLeftViewMode(TextFieldViewMode::Always);
    fieldDelegate_ = std::make_shared<FieldDelegate>(*this);
    field_->setDelegate(fieldDelegate_);
    field_->addAction([this](Control&) { textChanged(); }, ControlEvents::EditingChanged);
    addSubview(field_);
}

const std::string& SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(std::string text) {
    field_->setText(std::move(text));
}

const std::string& SearchBar::placeholder() const {
    return field_->placeholder();
}

void SearchBar::setPlaceholder(std::string placeholder) {
    field_->setPlaceholder(std::move(placeholder));
}

void SearchBar::setBarTintColor(std::optional<Color> color) {
    barTint_ = color;
    setNeedsDisplay();
}

// The field takes the keyboard focus, not the bar itself.
bool SearchBar::becomeFirstResponder() {
    return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder() {
    return field_->resignFirstResponder();
}

void SearchBar::textChanged() {
    // The delegate may drop the bar (a screen that leaves on a change).
    auto self = shared_from_this();
    if (auto d = delegate()) d->textDidChange(*this, field_->text());
}

void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    // In a bar of 320 × 56 the field gets x 8, y 10, width 304, height 36. A bar 20 high shrinks
    // the field to 20 at y 0, and one narrower than 16 gives width 0, not a negative one.
    const double height = std::min(kFieldHeight, b.height());
    field_->setFrame({kFieldInset, (b.height() - height) / 2,
                      std::max(0.0, b.width() - 2 * kFieldInset), height});
    icon_->setFrame({0, 0, kIconWidth, height});
}

void SearchBar::draw(Graphics& g) {
    if (barTint_) g.fillRect(bounds(), *barTint_);
}

void SearchBar::describe(std::vector<std::string>& fields) const {
    if (!placeholder().empty()) fields.push_back("placeholder=" + quoteForDump(placeholder()));
    View::describe(fields);
}

}  // namespace ui
