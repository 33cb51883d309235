#include "ContrastCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "platform/ui/View.h"

namespace {

// Pixels per point: glyph stems of small text must reach their full colour.
constexpr double kScale = 3;

double channel(unsigned value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(unsigned rgb) {
    return 0.2126 * channel((rgb >> 16) & 0xff) + 0.7152 * channel((rgb >> 8) & 0xff) +
           0.0722 * channel(rgb & 0xff);
}

std::string hex(unsigned rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xffffff);
    return text;
}

// The label's area on screen, cut by every clipping ancestor; empty when any
// ancestor (or the label) is hidden or fully transparent.
ui::Rect visibleArea(const ui::View& label, const ui::View& root) {
    ui::Rect area = label.convertRectToView(label.bounds(), &root);
    for (const ui::View* v = &label; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() <= 0.01) return {};
        if (v != &label && v->clipsToBounds()) {
            area = area.intersection(v->convertRectToView(v->bounds(), &root));
        }
        if (v == &root) break;
    }
    return area.intersection(root.bounds());
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    // Opaque pixels only: a label over nothing (outside a sheet's corners)
    // has no background to measure.
    std::vector<unsigned> colours(const ui::Rect& area) const {
        std::vector<unsigned> out;
        const int x0 = std::max(0, int(std::ceil(area.origin.x * kScale)));
        const int y0 = std::max(0, int(std::ceil(area.origin.y * kScale)));
        const int x1 = std::min(width, int((area.origin.x + area.size.width) * kScale));
        const int y1 = std::min(height, int((area.origin.y + area.size.height) * kScale));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = argb[size_t(y) * width + x];
                if ((p >> 24) == 0xff) out.push_back(p & 0xffffff);
            }
        }
        return out;
    }
};

// Every shown view in drawing order: a view is drawn over all before it.
void collectViews(ui::View& view, std::vector<ui::View*>& views) {
    if (view.isHidden() || view.alpha() <= 0.01) return;
    views.push_back(&view);
    for (const auto& child : view.subviews()) collectViews(*child, views);
}

bool isInside(const ui::View* view, const ui::View* ancestor) {
    for (; view; view = view->superview().get()) {
        if (view == ancestor) return true;
    }
    return false;
}

// The guidelines leave out the text of a control that cannot be used now
// (a Save button until the form is filled).
bool isInDisabledControl(const ui::View* view) {
    for (; view; view = view->superview().get()) {
        auto* control = dynamic_cast<const ui::Control*>(view);
        if (control && !control->isEnabled()) return true;
    }
    return false;
}

// A label under a later view with a colour of its own (a sheet, a dimming
// layer, a pushed screen) is not what the person reads.
bool isCovered(size_t index, const std::vector<ui::View*>& views, const ui::Rect& area,
               const ui::View& root) {
    const ui::Point centre{area.origin.x + area.size.width / 2,
                           area.origin.y + area.size.height / 2};
    for (size_t j = index + 1; j < views.size(); ++j) {
        const ui::View* above = views[j];
        if (isInside(above, views[index]) || above->backgroundColor().isClear()) continue;
        if (visibleArea(*above, root).contains(centre)) return true;
    }
    return false;
}

// The band the label's lines are drawn in (they are centred vertically), so
// a border or line of the view behind, inside the label's frame but above or
// below its text, is not taken for the text.
ui::Rect textBand(const ui::Label& label, const ui::View& root) {
    const ui::Rect b = label.bounds();
    const double height = std::min(b.height(), label.displayedLayout().size.height);
    const ui::Rect band{b.x(), b.y() + (b.height() - height) / 2, b.width(), height};
    return label.convertRectToView(band, &root);
}

bool hasVisibleText(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c != ' ' && c != '\n' && c != '\t'; });
}

}  // namespace

namespace {

double ratioOfLuminances(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

double contrastRatio(unsigned foregroundRgb, unsigned backgroundRgb) {
    return ratioOfLuminances(luminance(foregroundRgb), luminance(backgroundRgb));
}

double requiredContrast(const ui::Label& label) {
    const ui::Font& font = label.font();
    if (font.name().starts_with("FontAwesome")) return 3;
    const double size = font.pointSize() * label.displayedFontScale();
    const bool bold = font.weight() == ui::FontWeight::Bold || font.weight() == ui::FontWeight::Semibold ||
                      font.name().find("Bold") != std::string::npos;
    return size >= 18 || (bold && size >= 14) ? 3 : 4.5;
}

std::vector<LowContrast> findLowContrast(ui::View& root) {
    root.layoutIfNeeded();
    Pixels pixels;
    pixels.width = int(std::ceil(root.bounds().size.width * kScale));
    pixels.height = int(std::ceil(root.bounds().size.height * kScale));
    pixels.argb.assign(size_t(pixels.width) * pixels.height, 0);
    if (!ui::renderToPixels(root, reinterpret_cast<unsigned char*>(pixels.argb.data()),
                            pixels.width, pixels.height, pixels.width * 4, kScale)) {
        return {};
    }
    std::vector<ui::View*> views;
    collectViews(root, views);
    std::vector<LowContrast> found;
    for (size_t i = 0; i < views.size(); ++i) {
        auto* label = dynamic_cast<ui::Label*>(views[i]);
        if (!label || !hasVisibleText(label->text()) || isInDisabledControl(label)) continue;
        const ui::Rect area = visibleArea(*label, root);
        if (area.size.width < 1 || area.size.height < 1 || isCovered(i, views, area, root)) {
            continue;
        }
        const std::vector<unsigned> colours = pixels.colours(area);
        if (colours.empty()) continue;
        std::unordered_map<unsigned, size_t> counts;
        for (unsigned c : colours) ++counts[c];
        const unsigned background =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        unsigned foreground = background;
        double best = 1;
        // Each colour once, in the order the pixels first show it, so the
        // first pixel of the best colour still names it.
        const double backgroundLuminance = luminance(background);
        std::unordered_set<unsigned> seen;
        for (unsigned colour : pixels.colours(area.intersection(textBand(*label, root)))) {
            if (!seen.insert(colour).second) continue;
            const double ratio = ratioOfLuminances(luminance(colour), backgroundLuminance);
            if (ratio > best) best = ratio, foreground = colour;
        }
        // Nothing but the background in a label cut by an edge: its text
        // lies in the part out of sight. A whole label drawn so is unreadable.
        const ui::Rect whole = label->convertRectToView(label->bounds(), &root);
        const bool cut = area.size.width < whole.size.width - 0.5 ||
                         area.size.height < whole.size.height - 0.5;
        if (foreground == background && cut) continue;
        const double required = requiredContrast(*label);
        if (best < required) {
            found.push_back({label->text(), best, required, hex(foreground), hex(background)});
        }
    }
    return found;
}
