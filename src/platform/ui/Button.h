#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

// A control with a title and an image side by side (image first), and a
// background image. Titles, title colours and images are kept per state; a
// state without its own value shows the normal state's (a combined state
// such as selected + highlighted does not fall back to selected alone).
// Without any colour a custom button's title is white and a system
// button's is the tint colour (grey while disabled).
//
// Layout: the content rectangle is the bounds less contentEdgeInsets; image
// and title (one line, no wider than the room left) are aligned in it as a
// pair by the content alignments. titleEdgeInsets and imageEdgeInsets shrink
// each part's box, so with centred content a left inset of 10 moves the part
// 5 points right, and left 10 with right -10 moves it 10.
class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    explicit Button(const Rect& frame) : Button(ButtonType::Custom, frame) {}

    ButtonType buttonType() const { return type_; }

    // An empty optional removes the state's own title.
    virtual void setTitle(std::optional<std::string> title,
                          ControlState state = ControlState::Normal);
    std::optional<std::string> title(ControlState state) const;
    std::optional<std::string> currentTitle() const { return title(state()); }
    void setAttributedTitle(std::optional<AttributedString> title,
                            ControlState state = ControlState::Normal);
    std::optional<AttributedString> attributedTitle(ControlState state) const;
    std::optional<AttributedString> currentAttributedTitle() const {
        return attributedTitle(state());
    }
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal);
    Color titleColor(ControlState state) const;
    Color currentTitleColor() const { return titleColor(state()); }
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    std::shared_ptr<Image> image(ControlState state) const;
    std::shared_ptr<Image> currentImage() const { return image(state()); }
    void setBackgroundImage(std::shared_ptr<Image> image,
                            ControlState state = ControlState::Normal);
    std::shared_ptr<Image> backgroundImage(ControlState state) const;
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImage(state()); }

    const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // The label that shows the title (font 15 by default, middle
    // truncation); set its font and break mode here.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    // Image plus one-line title plus the content insets.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Graphics& g) override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

  protected:
    void stateDidChange() override;
    // A title drawn in the tint follows the tint it inherits.
    void tintColorDidChange() override;

  private:
    struct Parts {
        Rect image;
        Rect title;
    };
    Parts partsFor(const Rect& contentRect) const;
    Size titleSize() const;
    void refreshContent();

    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, ControlState state) {
        if (auto it = values.find(static_cast<unsigned>(state)); it != values.end()) {
            return it->second;
        }
        if (auto it = values.find(0); it != values.end()) return it->second;
        return std::nullopt;
    }

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace ui
