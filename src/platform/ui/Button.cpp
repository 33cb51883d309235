/*
 * Keeps titles, colours and images in maps keyed by the state bits, and shows the current state's
 * values through one label and one image view. The title and image setters write a map and call
 * refreshContent, which copies the current values into the two views and asks for layout; state
 * and tint changes take the same path. Layout insets the bounds to a content rectangle, and
 * partsFor then places both parts in it as a pair. The background image has no view of its own and
 * is painted in draw.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Graphics.h"

namespace ui {
namespace {

unsigned key(ControlState s) {
    return static_cast<unsigned>(s);
}

// An empty value erases the entry instead of storing it, so lookup falls back to the normal
// state's value again.
template <class Map, class Value>
void store(Map& map, ControlState state, Value&& value) {
    if (value) {
        map[key(state)] = *value;
    } else {
        map.erase(key(state));
    }
}

}  // namespace

// The two views can't be attached here: the button has no shared owner until construction ends, so
// refreshContent attaches them later.
Button::Button(ButtonType type, const Rect& frame)
    : Control(frame),
      type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncatingMiddle);
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    store(titles_, state, title);
    refreshContent();
}

std::optional<std::string> Button::title(ControlState state) const {
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
    store(attributedTitles_, state, title);
    refreshContent();
}

std::optional<AttributedString> Button::attributedTitle(ControlState state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    store(titleColors_, state, color);
    refreshContent();
}

Color Button::titleColor(ControlState state) const {
    // A colour set for the normal state also reaches this line through the fallback, so it wins
    // over the disabled grey and the tint below.
    if (auto c = lookup(titleColors_, state)) return *c;
    if (type_ == ButtonType::Custom) return Color::white();
    // Tests the bit rather than equality, so disabled + selected (2 | 4 = 6) is grey too.
    if (key(state) & key(ControlState::Disabled)) return Color::white(0.56);
    return tintColor();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    // store can't be used here: it would dereference the pointer and try to keep an Image instead
    // of the shared pointer.
    if (image) {
        images_[key(state)] = std::move(image);
    } else {
        images_.erase(key(state));
    }
    refreshContent();
}

std::shared_ptr<Image> Button::image(ControlState state) const {
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    if (image) {
        backgroundImages_[key(state)] = std::move(image);
    } else {
        backgroundImages_.erase(key(state));
    }
    // Only draw uses the background, so a redraw is enough and the two parts stay as they are.
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::backgroundImage(ControlState state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

std::shared_ptr<Label> Button::titleLabel() {
    // Attaches the label if the button became shared after the last refresh. While the button has
    // no shared owner the label is returned unattached.
    if (!titleLabel_->superview()) refreshContent();
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_->superview()) refreshContent();
    return imageView_;
}

void Button::stateDidChange() {
    refreshContent();
}

void Button::tintColorDidChange() {
    refreshContent();
}

void Button::refreshContent() {
    // The parts are subviews (below any the host adds) once the button is
    // shared; before that they are kept aside.
    if (!weak_from_this().expired()) {
        // The image view goes in first because the label is then placed relative to it.
        if (!imageView_->superview()) insertSubview(imageView_, 0);
        if (!titleLabel_->superview()) insertSubviewAboveSubview(titleLabel_, imageView_);
    }
    // An attributed title beats a plain one, even when it is only the normal state's fallback and
    // the plain title was set for this very state.
    if (auto attributed = currentAttributedTitle()) {
        titleLabel_->setAttributedText(std::move(attributed));
    } else {
        titleLabel_->setText(currentTitle().value_or(""));
    }
    titleLabel_->setTextColor(currentTitleColor());
    // Reads back the text assigned above, so it has to come after it; the image view below follows
    // the same order.
    titleLabel_->setHidden(titleLabel_->text().empty());
    imageView_->setImage(currentImage());
    imageView_->setHidden(!imageView_->image());
    setNeedsLayout();
}

// The title's natural size with no limit on width; partsFor narrows it to the room there is.
Size Button::titleSize() const {
    if (titleLabel_->text().empty()) return {};
    return titleLabel_->sizeThatFits({TextMeasurer::kUnlimited, TextMeasurer::kUnlimited});
}

Rect Button::contentRectForBounds(const Rect& bounds) const {
    return bounds.inset(contentInsets_);
}

// Places the image and title as a pair. In a 200 x 40 rectangle at the origin, centred, with a 20
// x 20 image, a 60 x 18 title and no insets, total is 80, x0 is 60, the image lands at (60, 10)
// and the title at (80, 11).
Button::Parts Button::partsFor(const Rect& cr) const {
    const auto img = currentImage();
    const Size is = img ? img->size() : Size{};
    Size ts = titleSize();
    const auto h = contentHorizontalAlignment();
    const auto v = contentVerticalAlignment();
    // Never negative, so an image wider than the rectangle leaves the title a width of zero
    // instead of an inverted box.
    const double room =
        std::max(0.0, cr.width() - is.width - titleInsets_.left - titleInsets_.right);
    // A title of more than one line that does not fit wraps in the room
    // left, and its box grows by the lines it takes.
    if (ts.width > room && room > 0 && titleLabel_->numberOfLines() != 1)
        ts = titleLabel_->sizeThatFits({room, TextMeasurer::kUnlimited});
    // The width is capped even after wrapping. With Fill the title takes all the room, but one
    // without height keeps its own width, so an empty title doesn't claim space.
    ts.width =
        h == ContentHorizontalAlignment::Fill && ts.height > 0 ? room : std::min(ts.width, room);

    const double total = is.width + ts.width;
    // Left and Fill both keep this start; the insets are not part of total and act later, in
    // shift.
    double x0 = cr.x();
    if (h == ContentHorizontalAlignment::Center) x0 = cr.x() + (cr.width() - total) / 2;
    if (h == ContentHorizontalAlignment::Right) x0 = cr.maxX() - total;
    // Fill can share Top's origin because the heights passed in are already stretched to the
    // rectangle.
    auto top = [&](double height) {
        switch (v) {
            case ContentVerticalAlignment::Top:
            case ContentVerticalAlignment::Fill:
                return cr.y();
            case ContentVerticalAlignment::Bottom:
                return cr.maxY() - height;
            case ContentVerticalAlignment::Center:
                break;
        }
        return cr.y() + (cr.height() - height) / 2;
    };
    // The insets shrink a part's box; the part moves with the box's anchor.
    auto shift = [&](Rect r, const EdgeInsets& e) {
        double dx = e.left, dy = e.top;
        if (h == ContentHorizontalAlignment::Center) dx = (e.left - e.right) / 2;
        if (h == ContentHorizontalAlignment::Right) dx = -e.right;
        if (v == ContentVerticalAlignment::Center) dy = (e.top - e.bottom) / 2;
        if (v == ContentVerticalAlignment::Bottom) dy = -e.bottom;
        return r.offsetBy(dx, dy);
    };
    const double th =
        v == ContentVerticalAlignment::Fill && ts.height > 0 ? cr.height() : ts.height;
    const double ih =
        v == ContentVerticalAlignment::Fill && is.height > 0 ? cr.height() : is.height;
    Parts p;
    p.image = shift({x0, top(ih), is.width, ih}, imageInsets_);
    // Starts from the image's edge before its shift, so imageEdgeInsets never move the title.
    p.title = shift({x0 + is.width, top(th), ts.width, th}, titleInsets_);
    return p;
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    return partsFor(contentRect).title;
}

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    return partsFor(contentRect).image;
}

// Ignores the offered size and the two parts' own insets. A 20 x 20 image, a 60.3 x 18 title and
// content insets of 10 give 101 x 40; rounding up keeps the fraction from truncating the title.
Size Button::sizeThatFits(Size) const {
    const auto img = currentImage();
    const Size is = img ? img->size() : Size{};
    const Size ts = titleSize();
    return {std::ceil(is.width + ts.width + contentInsets_.left + contentInsets_.right),
            std::ceil(std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom)};
}

void Button::layoutSubviews() {
    const Rect content = contentRectForBounds(bounds());
    // Both frames go through the virtual rectangle methods, so a subclass can move one part by
    // overriding one of them.
    titleLabel_->setFrame(titleRectForContentRect(content));
    imageView_->setFrame(imageRectForContentRect(content));
}

void Button::draw(Graphics& g) {
    if (auto bg = currentBackgroundImage()) g.drawImage(*bg, bounds());
}

void Button::describe(std::vector<std::string>& fields) const {
    // Taken from the label, so it is the text on show, whether it came from a plain or an
    // attributed title.
    const std::string& text = titleLabel_->text();
    if (!text.empty())
        fields.push_back("title=" + quoteForDump(text, titleLabel_->font().isIconFont()));
    if (auto img = currentImage())
        fields.push_back("image=" + (img->name().empty() ? "?" : img->name()));
    Control::describe(fields);
}

bool Button::dumpsSubview(const View& subview) const {
    // The button's own two parts are left out, since describe already reports their content; other
    // subviews are still dumped.
    return &subview != titleLabel_.get() && &subview != imageView_.get();
}

}  // namespace ui
