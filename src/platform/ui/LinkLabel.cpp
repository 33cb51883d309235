/*
 * Styles ranges of a label's text as links and records them in the order they were added. A tap,
 * by index or by phrase, looks the link up in that list and gives a copy to the handler.
 */
#include "platform/ui/LinkLabel.h"

#include "platform/foundation/Text.h"

namespace ui {

LinkLabel::LinkLabel(const Rect& frame) : Label(frame) {
    setUserInteractionEnabled(true);
}

void LinkLabel::addLink(TextRange range, std::map<std::string, std::string> info) {
    AttributedString text = attributedText() ? *attributedText() : AttributedString(this->text());
    // A start past the end or an empty range adds neither styling nor an entry, so indexes count
    // accepted links only.
    if (range.location >= text.length() || range.length == 0) return;
    TextAttributes look;
    look.foregroundColor = linkColor();
    look.underline = true;
    text.addAttributes(range, look);
    setAttributedText(std::move(text));
    links_.push_back({range, std::move(info)});
}

bool LinkLabel::tapLink(size_t index) {
    if (index >= links_.size() || !handler_) return false;
    const Link link = links_[index];  // the handler may change the links
    // Keeps the label alive if the handler drops the last other reference to it.
    auto keep = weak_from_this().lock();
    handler_(*this, link);
    return true;
}

bool LinkLabel::tapLinkWithText(std::string_view phrase) {
    const std::string& all = text();
    for (size_t i = 0; i < links_.size(); ++i) {
        const auto& r = links_[i].range;
        const std::string piece = fnd::text::substring(all, {r.location, r.length});
        if (piece.find(phrase) != std::string::npos) return tapLink(i);
    }
    return false;
}

void LinkLabel::describe(std::vector<std::string>& fields) const {
    Label::describe(fields);
    if (!links_.empty()) fields.push_back("links=" + std::to_string(links_.size()));
}

}  // namespace ui
