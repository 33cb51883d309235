#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Label.h"

namespace ui {

// A label whose text carries links: ranges with an information dictionary
// that a tap hands to the link handler. Set the text first, then add the
// links; adding one draws its range in the link colour, underlined. A new
// text keeps the links until removeAllLinks.
class LinkLabel : public Label {
  public:
    struct Link {
        TextRange range;  // UTF-16 units of the text
        std::map<std::string, std::string> info;
    };
    using LinkHandler = std::function<void(LinkLabel& label, const Link& link)>;

    explicit LinkLabel(const Rect& frame = {});

    void addLink(TextRange range, std::map<std::string, std::string> info);
    void removeAllLinks() { links_.clear(); }
    const std::vector<Link>& links() const { return links_; }
    // The tint colour by default.
    Color linkColor() const { return linkColor_.value_or(tintColor()); }
    void setLinkColor(std::optional<Color> color) { linkColor_ = color; }
    void setLinkHandler(LinkHandler handler) { handler_ = std::move(handler); }

    // A person's tap on the link: the handler runs with it. False when
    // there is no such link or no handler.
    bool tapLink(size_t index);
    // The first link whose text contains the phrase.
    bool tapLinkWithText(std::string_view phrase);

    void describe(std::vector<std::string>& fields) const override;

  private:
    std::vector<Link> links_;
    std::optional<Color> linkColor_;
    LinkHandler handler_;
};

}  // namespace ui
