/*
 * Writes a view tree as indented text: dumpTree settles the layout once, then dumpInto walks depth
 * first and appends each view's line to one shared string.
 */
#include "platform/ui/Dump.h"

#include <vector>

#include "platform/ui/Label.h"

namespace ui {
namespace {

void dumpInto(const View& view, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += view.className();
    out += ' ';
    out += toString(view.frame());
    std::vector<std::string> fields;
    view.describe(fields);
    if (view.tag() != 0) fields.push_back("tag=" + std::to_string(view.tag()));
    if (!view.accessibilityLabel().empty()) {
        fields.push_back("label=" + quoteForDump(view.accessibilityLabel()));
    }
    if (!view.accessibilityIdentifier().empty()) {
        fields.push_back("id=" + quoteForDump(view.accessibilityIdentifier()));
    }
    for (const auto& f : fields) {
        out += ' ';
        out += f;
    }
    out += '\n';
    for (const auto& sub : view.subviews()) {
        // The check sits at the parent, not at the start of dumpInto, so the root is printed even
        // when hidden and a skipped view takes its subtree with it.
        if (!sub->isVisible() || !view.dumpsSubview(*sub)) continue;
        dumpInto(*sub, depth + 1, out);
    }
}

}  // namespace

std::string dumpTree(View& view) {
    view.layoutIfNeeded();
    std::string out;
    dumpInto(view, 0, out);
    return out;
}

}  // namespace ui
