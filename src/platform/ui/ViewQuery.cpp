/*
 * Finds views in the visible part of a view tree and plays taps and typing on them. Each lookup
 * lays the tree out, flattens it in drawing order and keeps the last match, so a view drawn later
 * beats one beneath it. Nothing is cached between calls, so a result reflects the tree at that
 * moment. The tap and type steps build on these lookups and report failure as an Outcome with a
 * text instead of throwing.
 */
#include "platform/ui/ViewQuery.h"

#include <cstdlib>

#include "platform/ui/Control.h"
#include "platform/ui/Dump.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Parents go in before their subviews, which gives drawing order. A hidden view ends the walk for
// its whole subtree, and dumpsSubview lets a view leave out single subviews.
void collect(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
    if (!view->isVisible()) return;
    out.push_back(view);
    for (const auto& sub : view->subviews())
        if (view->dumpsSubview(*sub)) collect(sub, out);
}

ViewQuery::Outcome failure(std::string error) {
    ViewQuery::Outcome o;
    o.ok = false;
    o.error = std::move(error);
    return o;
}

}  // namespace

ViewQuery::ViewQuery(std::shared_ptr<View> root) : root_(std::move(root)) {}

std::vector<std::shared_ptr<View>> ViewQuery::visibleViews() const {
    std::vector<std::shared_ptr<View>> views;
    if (!root_) return views;
    // Layout may move, add or hide views, so it has to run before the tree is walked.
    root_->layoutIfNeeded();
    collect(root_, views);
    return views;
}

std::shared_ptr<View> ViewQuery::find(const std::string& text) const {
    // "#12" looks for tag 12, while "#12a" finds nothing because strtol stops before the end. A
    // lone "#" is too short for a tag and is looked up as text.
    if (text.size() > 1 && text[0] == '#') {
        char* end = nullptr;
        const long tag = std::strtol(text.c_str() + 1, &end, 10);
        if (!end || *end != '\0') return nullptr;
        return findByTag(static_cast<int>(tag));
    }
    return findByText(text);
}

std::shared_ptr<View> ViewQuery::findByText(const std::string& text) const {
    if (text.empty()) return nullptr;
    // describe() gives fields such as text="OK" with the value quoted, so the text is quoted the
    // same way before comparing whole fields. A part of a title therefore does not match.
    const std::string quoted = quoteForDump(text);
    std::shared_ptr<View> found;
    for (const auto& v : visibleViews()) {
        if (v->accessibilityLabel() == text) {
            found = v;
            continue;
        }
        std::vector<std::string> fields;
        v->describe(fields);
        for (const auto& f : fields)
            if (f == "text=" + quoted || f == "title=" + quoted) found = v;
    }
    return found;
}

std::shared_ptr<View> ViewQuery::findByTag(int tag) const {
    std::shared_ptr<View> found;
    for (const auto& v : visibleViews())
        if (v->tag() == tag) found = v;
    return found;
}

bool ViewQuery::tap(View& view) {
    // The touch goes first so that gesture recognizers and hit testing take part; the control's
    // own tap() is tried only when the touch reports false.
    if (Touch::tap(view)) return true;
    auto* control = dynamic_cast<Control*>(&view);
    return control && control->tap();
}

ViewQuery::Outcome ViewQuery::tap(const std::string& text) const {
    auto view = find(text);
    if (!view && !text.empty() && text[0] != '#') {
        // A segment's title is drawn by its control, not by a view of its own.
        for (const auto& v : visibleViews())
            if (auto segments = std::dynamic_pointer_cast<SegmentedControl>(v))
                for (int i = 0; i < segments->numberOfSegments(); ++i)
                    if (segments->titleForSegmentAtIndex(i) == text)
                        return segments->tapSegmentAtIndex(i)
                                   ? Outcome{}
                                   : failure("'" + text + "' does not take taps");
    }
    if (!view) return failure("nothing on screen shows '" + text + "'");
    if (!tap(*view)) return failure("'" + text + "' does not take taps");
    return {};
}

ViewQuery::Outcome ViewQuery::type(const std::string& text) const {
    auto window = std::dynamic_pointer_cast<Window>(root_);
    // A focused text view (a memo) takes the typing as a field does.
    if (auto view = window ? std::dynamic_pointer_cast<TextView>(window->firstResponder()) : nullptr) {
        if (!view->typeText(text)) return failure("the text view refused the text");
        return Outcome{};
    }
    auto field = window ? std::dynamic_pointer_cast<TextField>(window->firstResponder()) : nullptr;
    // With no focused field, or a root that is not a window, the topmost visible text field takes
    // the text.
    if (!field) field = findByType<TextField>();
    if (!field) return failure("no text field to type into");
    if (!field->typeText(text)) return failure("the text field refused the text");
    Outcome outcome;
    outcome.secure = field->isSecureTextEntry();
    return outcome;
}

}  // namespace ui
