#include "platform/ui/TextFaces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include <unicode/utf8.h>

#include "platform/foundation/Log.h"
#include "platform/ui/IconFont.h"

namespace ui {

namespace {

constexpr const char* kTextFamilies = "DejaVu Sans,Noto Sans CJK KR";

PangoWeight pangoWeightOf(FontWeight w) {
    switch (w) {
        case FontWeight::Medium:
            return PANGO_WEIGHT_MEDIUM;
        case FontWeight::Semibold:
        case FontWeight::Bold:
            return PANGO_WEIGHT_BOLD;
        default:
            return PANGO_WEIGHT_NORMAL;
    }
}

// One context and layout per thread: pango's default font map is per thread.
struct Measuring {
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    std::unordered_map<std::string, double> widths;
    std::unordered_map<std::string, std::vector<double>> advances;

    Measuring() {
        registerIconFaces();
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        configureTextContext(context);
        layout = pango_layout_new(context);
    }
    ~Measuring() {
        g_object_unref(layout);
        g_object_unref(context);
    }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;
};

// Bounds the memory a stream of distinct user texts can take.
constexpr size_t kMaxRemembered = 1 << 16;

}  // namespace

PangoFontDescription* describeTextFont(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kTextFamilies);
    pango_font_description_set_weight(d, pangoWeightOf(font.weight()));
    pango_font_description_set_absolute_size(d, std::max(font.pointSize(), 0.1) * PANGO_SCALE);
    return d;
}

std::string textForPango(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        if (c <= 0) {
            out += "\xEF\xBF\xBD";
        } else if (c == '\t') {
            // Pango's tab stops depend on where a run starts, which a
            // segment drawn on its own does not know: a tab is four spaces
            // for measuring and drawing alike.
            out += "    ";
        } else {
            out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
        }
    }
    return out;
}

void registerIconFaces() {
    static std::once_flag once;
    std::call_once(once, [] {
        FcConfig* config = FcConfigGetCurrent();
        for (IconFont::Face face : {IconFont::Face::Regular, IconFont::Face::Solid}) {
            const std::string file = (IconFont::fontsFolder() / IconFont::fileName(face)).string();
            if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
                fnd::Log::warning("ui", "icon font not found: " + file);
            }
        }
    });
    thread_local bool mapRefreshed = false;
    if (mapRefreshed) return;
    mapRefreshed = true;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

void configureTextContext(PangoContext* context) {
    // Same pixels on every run: no hinting, grey antialiasing.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
    // Positions in points would be rounded to whole points otherwise, which
    // spreads letters apart at scales above 1.
    pango_context_set_round_glyph_positions(context, FALSE);
}

namespace {

Measuring& measuring() {
    thread_local Measuring m;
    return m;
}

std::string keyOf(std::string_view text, const Font& font) {
    std::string key(text);
    const double size = font.pointSize();
    key.push_back('\0');
    key.push_back(static_cast<char>(pangoWeightOf(font.weight()) / 100));
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    return key;
}

void setUp(Measuring& m, std::string_view text, const Font& font) {
    PangoFontDescription* desc = describeTextFont(font);
    pango_layout_set_font_description(m.layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(m.layout, text.data(), static_cast<int>(text.size()));
}

}  // namespace

namespace {

// Where the character starting at byte `at` ends.
size_t characterEnd(std::string_view text, size_t at) {
    UChar32 c = 0;
    int32_t next = static_cast<int32_t>(at);
    U8_NEXT(text.data(), next, static_cast<int32_t>(text.size()), c);
    return static_cast<size_t>(next);
}

// The logical width (pango units) of each cluster pango shaped from one
// character alone, a cursor position on either side, by that character's
// first byte; -1 elsewhere. One walk over the layout: asking pango per
// character costs the length of the run each time, which a long text
// cannot afford.
std::vector<int> singleCharacterClusters(PangoLayout* layout, std::string_view text) {
    std::vector<int> clusterAt(text.size() + 1, -1);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        if (!pango_layout_iter_get_run_readonly(iter)) continue;  // a line's end
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
        const int index = pango_layout_iter_get_index(iter);
        if (index >= 0 && static_cast<size_t>(index) < text.size())
            clusterAt[static_cast<size_t>(index)] = std::abs(logical.width);
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);
    // Pango gives a box from one cursor position to the next.
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &attrCount);
    std::vector<bool> cursorAt(text.size() + 1, false);
    int character = 0;
    for (size_t at = 0; at <= text.size() && character < attrCount; ++character) {
        cursorAt[at] = attrs[character].is_cursor_position;
        if (at == text.size()) break;
        at = characterEnd(text, at);
    }
    std::vector<int> single(text.size(), -1);
    for (size_t at = 0; at < text.size(); ++at) {
        if (clusterAt[at] < 0 || !cursorAt[at]) continue;
        // The next character starts the next cluster, or the text ends.
        const size_t end = characterEnd(text, at);
        if (end >= text.size() || (clusterAt[end] >= 0 && cursorAt[end]))
            single[at] = clusterAt[at];
    }
    return single;
}

}  // namespace

std::vector<double> measuredAdvances(std::string_view text, const std::vector<size_t>& starts,
                                     const Font& font) {
    if (text.empty() || starts.empty()) return std::vector<double>(starts.size(), 0);
    Measuring& m = measuring();
    // Character starts follow from the text, so the text is the key.
    std::string key = keyOf(text, font);
    if (auto it = m.advances.find(key); it != m.advances.end() && it->second.size() == starts.size())
        return it->second;
    setUp(m, text, font);
    const std::vector<int> single = singleCharacterClusters(m.layout, text);
    std::vector<double> out;
    out.reserve(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        // One character that is a cluster of its own: the cluster's advance
        // (no neighbour shares its box unless both are empty).
        if (starts[i] < text.size() && single[starts[i]] >= 0 &&
            characterEnd(text, starts[i]) == end) {
            out.push_back(single[starts[i]] / static_cast<double>(PANGO_SCALE));
            continue;
        }
        // Each character's logical box on the shaped line; its width is the
        // advance the drawing gives it, whichever way the line runs.
        PangoRectangle pos;
        pango_layout_index_to_pos(m.layout, static_cast<int>(starts[i]), &pos);
        double w = std::abs(pos.width) / static_cast<double>(PANGO_SCALE);
        // A character that shaped into its neighbour's glyph (a ligature)
        // reports the whole glyph; its share is taken from the next start.
        if (i + 1 < starts.size()) {
            PangoRectangle next;
            pango_layout_index_to_pos(m.layout, static_cast<int>(starts[i + 1]), &next);
            if (next.x == pos.x && next.width == pos.width) w = 0;
        }
        out.push_back(w);
    }
    if (m.advances.size() >= kMaxRemembered) m.advances.clear();
    m.advances[std::move(key)] = out;
    return out;
}

double measuredTextWidth(std::string_view text, const Font& font) {
    if (text.empty()) return 0;
    Measuring& m = measuring();
    std::string key = keyOf(text, font);
    if (auto it = m.widths.find(key); it != m.widths.end()) return it->second;
    setUp(m, text, font);
    PangoRectangle logical;
    pango_layout_get_extents(m.layout, nullptr, &logical);
    const double width = logical.width / static_cast<double>(PANGO_SCALE);
    if (m.widths.size() >= kMaxRemembered) m.widths.clear();
    m.widths.emplace(std::move(key), width);
    return width;
}

}  // namespace ui
