/*
 * Draws shapes, images and laid-out text on one cairo context, with pango supplying the glyphs.
 * Public calls funnel into a few helpers: rectangles share one path builder, both image calls meet
 * in paintImage, and drawText hands its segments to drawSegment. The transform, clip, source
 * colour and line width live in the shared context, so a call made earlier shapes what later ones
 * draw. For that reason save and restore, and the begin and end of a transparency layer, must be
 * paired and properly nested.
 */
#include "platform/ui/Graphics.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/GraphicsInternal.h"
#include "platform/ui/IconFont.h"
#include "platform/ui/ImageInternal.h"
#include "platform/ui/TextFaces.h"

namespace ui {
namespace {

constexpr IconFont::Face kFaces[] = {IconFont::Face::Regular, IconFont::Face::Solid};

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// Adds the outline to the current path and leaves clipping, filling or stroking to the caller. The
// radius is held to half the shorter side, so a 100 by 20 rectangle asked for radius 50 gets 10
// and becomes a pill. Standardizing comes first because clamp needs an upper bound that is not
// negative.
void roundedRectPath(cairo_t* cr, const Rect& r0, double radius) {
    const Rect r = r0.standardized();
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // Drops the current point; otherwise cairo would join it to the first arc with a stray line.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and cairo_arc itself adds the straight
    // edge from the end of one arc to the start of the next.
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The caller frees the result. The size is absolute, so the font map's resolution does not scale
// it, and it is kept at 0.1 or more so that it stays positive.
PangoFontDescription* describeIcon(IconFont::Face face, double size) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, std::string(IconFont::kFamily).c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(IconFont::weight(face)));
    pango_font_description_set_absolute_size(d, std::max(size, 0.1) * PANGO_SCALE);
    return d;
}

// The face when pango found the shipped one, else null (pango answers a
// fallback font for a family it lacks, which must not stand in for icons).
PangoFont* loadIconFace(PangoContext* context, IconFont::Face face) {
    // The size does not matter here, since only the family and weight of the answer are compared.
    PangoFontDescription* wanted = describeIcon(face, 12);
    PangoFont* font = pango_context_load_font(context, wanted);
    pango_font_description_free(wanted);
    if (!font) return nullptr;
    PangoFontDescription* got = pango_font_describe(font);
    const char* family = pango_font_description_get_family(got);
    // The family string belongs to `got`, so it must be compared before that description is freed.
    const bool ok = family && IconFont::kFamily == family &&
                    pango_font_description_get_weight(got) == IconFont::weight(face);
    pango_font_description_free(got);
    if (!ok) {
        g_object_unref(font);
        return nullptr;
    }
    // The reference passes to the caller; Impl keeps it in iconFaces and drops it in its
    // destructor.
    return font;
}

// Characters that show nothing even when drawn: space, tab, no-break space and ideographic space.
// An icon face without them must not cause a crossed box.
bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000;
}

}  // namespace

// The comma expression registers the icon faces before the pango context is created. No reference
// is taken on the cairo context, so it must outlive this object.
Graphics::Impl::Impl(cairo_t* c)
    : cr(c), pango((registerIconFaces(), pango_cairo_create_context(c))) {
    configureTextContext(pango);
}

Graphics::Impl::~Impl() {
    // An entry is null when no icon was drawn yet or the face was not found, and g_object_unref
    // does not accept null.
    for (PangoFont* face : iconFaces) {
        if (face) g_object_unref(face);
    }
    g_object_unref(pango);
}

Graphics::Graphics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and Graphics.h only
// declares that type.
Graphics::~Graphics() = default;

void Graphics::save() {
    cairo_save(impl_->cr);
}
// A restore without a matching save puts the cairo context into an error state, and cairo then
// ignores further drawing.
void Graphics::restore() {
    cairo_restore(impl_->cr);
}
void Graphics::translate(double dx, double dy) {
    cairo_translate(impl_->cr, dx, dy);
}

// The new transform applies to points before the one already in force. With a = 2, c = 0 and tx =
// 10, x = 3 becomes 16 and then goes through the earlier transform.
void Graphics::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr, &m);
}

// Intersects with the clip already set, so nested clips can only shrink the drawable area.
void Graphics::clip(const Rect& rect, double cornerRadius) {
    roundedRectPath(impl_->cr, rect, cornerRadius);
    cairo_clip(impl_->cr);
}

void Graphics::fillRect(const Rect& rect, const Color& color, double cornerRadius) {
    if (color.isClear() || rect.isEmpty()) return;
    setColor(impl_->cr, color);
    roundedRectPath(impl_->cr, rect, cornerRadius);
    cairo_fill(impl_->cr);
}

void Graphics::strokeRect(const Rect& rect, const Color& color, double lineWidth,
                          double cornerRadius) {
    if (color.isClear() || lineWidth <= 0 || rect.isEmpty()) return;
    // Cairo centres a stroke on its path, so the path moves in by half the line. A 2-point border
    // on a 10-point width runs from 1 to 9 and inks 0 to 2 and 8 to 10; a corner radius of 6
    // becomes 5 so that the outer curve keeps 6.
    const Rect inner = rect.insetBy(lineWidth / 2, lineWidth / 2);
    setColor(impl_->cr, color);
    cairo_set_line_width(impl_->cr, lineWidth);
    roundedRectPath(impl_->cr, inner, std::max(0.0, cornerRadius - lineWidth / 2));
    cairo_stroke(impl_->cr);
}

void Graphics::fillEllipse(const Rect& rect0, const Color& color) {
    const Rect rect = rect0.standardized();
    // An empty rectangle must stop here, because a zero scale below would make the matrix singular
    // and put cairo into an error state.
    if (color.isClear() || rect.isEmpty()) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_translate(cr, rect.midX(), rect.midY());
    cairo_scale(cr, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Cairo keeps the path outside the saved state and already transformed, so the scaled unit
    // circle survives the restore. A 40 by 20 rectangle scales it by 20 and 10.
    cairo_restore(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

void Graphics::tracePath(const Path& path) {
    cairo_t* cr = impl_->cr;
    // Clears leftovers of an earlier path. The traced path stays current for the caller to fill or
    // stroke.
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        switch (e.op) {
            case Path::Op::Move:
                cairo_move_to(cr, e.point.x, e.point.y);
                break;
            case Path::Op::Line:
                cairo_line_to(cr, e.point.x, e.point.y);
                break;
            case Path::Op::Arc:
                // A skipped arc leaves the current point alone, so a following line starts from
                // the point before it. For the others cairo adds or subtracts full turns until the
                // end angle lies in the sweep's direction: 0 to π/2 is a quarter turn clockwise
                // but three quarters anticlockwise.
                if (e.radius <= 0) break;
                // With y down, cairo's positive direction is clockwise on screen.
                if (e.anticlockwise)
                    cairo_arc_negative(cr, e.point.x, e.point.y, e.radius, e.startAngle,
                                       e.endAngle);
                else
                    cairo_arc(cr, e.point.x, e.point.y, e.radius, e.startAngle, e.endAngle);
                break;
            case Path::Op::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

void Graphics::fillPath(const Path& path, const Color& color) {
    if (color.isClear() || path.isEmpty()) return;
    tracePath(path);
    setColor(impl_->cr, color);
    cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(impl_->cr);
}

// The line is centred on the outline, unlike strokeRect's border: half its width falls on either
// side.
void Graphics::strokePath(const Path& path, const Color& color, double lineWidth) {
    if (color.isClear() || lineWidth <= 0 || path.isEmpty()) return;
    tracePath(path);
    setColor(impl_->cr, color);
    cairo_set_line_width(impl_->cr, lineWidth);
    cairo_stroke(impl_->cr);
}

void Graphics::strokeLine(Point from, Point to, const Color& color, double lineWidth) {
    if (color.isClear() || lineWidth <= 0) return;
    setColor(impl_->cr, color);
    cairo_set_line_width(impl_->cr, lineWidth);
    cairo_move_to(impl_->cr, from.x, from.y);
    cairo_line_to(impl_->cr, to.x, to.y);
    cairo_stroke(impl_->cr);
}

void Graphics::drawImage(const Image& image, const Rect& rect) {
    paintImage(image, rect, nullptr);
}

void Graphics::drawImageTinted(const Image& image, const Rect& rect, const Color& tint) {
    paintImage(image, rect, &tint);
}

// A null `tint` draws the image in its own colours.
void Graphics::paintImage(const Image& image, const Rect& rect, const Color* tint) {
    if (rect.isEmpty()) return;
    const Image::Impl& im = *image.impl_;
    if (im.solidColor) return fillRect(rect, tint ? *tint : *im.solidColor);
    if (!im.surface) return;
    const double pw = cairo_image_surface_get_width(im.surface);
    const double ph = cairo_image_surface_get_height(im.surface);
    if (pw <= 0 || ph <= 0) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    // Painting and masking cover the whole clip, so this is what confines the image to `rect`.
    cairo_clip(cr);
    cairo_translate(cr, rect.x(), rect.y());
    // Maps surface pixels onto the rectangle: 200 pixels across 50 points scale by 0.25. The size
    // check above keeps this from dividing by zero.
    cairo_scale(cr, rect.width() / pw, rect.height() / ph);
    if (tint) {
        setColor(cr, *tint);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(im.surface);
        // The surface's alpha decides how much of the tint lands at each pixel; its colours are
        // ignored.
        cairo_pattern_set_filter(mask, CAIRO_FILTER_GOOD);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    } else {
        cairo_set_source_surface(cr, im.surface, 0, 0);
        // The filter belongs to the pattern that the previous call created, so it has to be set
        // after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void Graphics::drawText(const TextLayout& layout, Point origin, double width,
                        TextAlignment alignment, const Color& color) {
    for (const auto& line : layout.lines) {
        double dx = 0;
        // With a width of 200 and a line of 120, centred text starts at 40 and right-aligned text
        // at 80. A line wider than `width` gets a negative offset and sticks out on the left.
        if (alignment == TextAlignment::Center) dx = (width - line.width) / 2;
        if (alignment == TextAlignment::Right) dx = width - line.width;
        // The baseline sits a little below the middle of the line box, where
        // ascenders and descenders of the fonts in use balance.
        const double baseline = origin.y + line.y + line.height / 2 + 0.35 * line.maxFontSize;
        // Segments of a line share one baseline taken from its largest font, so mixed sizes stand
        // level. A 20-point box at 0 with a 16-point font puts it at 10 + 5.6 = 15.6.
        for (const auto& seg : line.segments)
            drawSegment(seg, origin.x + dx + seg.x, baseline, color);
    }
}

// Text fonts are drawn as one run, icon fonts glyph by glyph, and the underline follows for
// either. The segment must carry a font. A clear colour skips the underline too.
void Graphics::drawSegment(const TextLayout::Segment& seg, double x, double baseline,
                           const Color& fallback) {
    cairo_t* cr = impl_->cr;
    const Font& font = *seg.attributes.font;
    const Color color = seg.attributes.foregroundColor.value_or(fallback);
    if (color.isClear()) return;
    const double kern = seg.attributes.kern.value_or(0);
    // Freed at the end of the method, so a return added in between would leak it.
    PangoFontDescription* desc = describeTextFont(font);

    // Draws `text` from `at`; where pango's glyphs run wider than the
    // `room` the layout gave them, they are condensed to fit it, so drawn
    // text never spills past where layout ends it.
    auto show = [&](std::string_view text, double at, double room,
                    const PangoFontDescription* face) {
        PangoLayout* layout = pango_layout_new(impl_->pango);
        pango_layout_set_font_description(layout, face);
        const std::string valid = textForPango(text);
        pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
        if (kern != 0) {
            PangoAttrList* attrs = pango_attr_list_new();
            // The list takes ownership of the attribute, and the layout keeps its own reference to
            // the list, so one unref of the list is enough.
            pango_attr_list_insert(
                attrs, pango_attr_letter_spacing_new(static_cast<int>(kern * PANGO_SCALE)));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        const double natural = logical.width / static_cast<double>(PANGO_SCALE);
        const double ascent = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
        cairo_save(cr);
        // Pango draws from the layout's top left, so the origin goes up by the ascent: baseline
        // 100 with ascent 12 gives 88.
        cairo_translate(cr, at, baseline - ascent);
        setColor(cr, color);
        // Text is only ever narrowed, never stretched; a room of zero or less leaves it at its
        // natural width.
        const bool condense = room > 0 && natural > room;
        // Pango places glyphs badly under an uneven scale, so condensed text
        // is drawn at its natural width into a group that is then squeezed.
        if (condense) {
            // The group is as large as the clip: bound it to the glyphs, or
            // every condensed label composites a whole frame.
            const double margin = 2;
            // Ink can overhang the logical box, so the bounds take the outer edge of both.
            const double left = std::min(ink.x, logical.x) / double(PANGO_SCALE) - margin;
            const double top = std::min(ink.y, logical.y) / double(PANGO_SCALE) - margin;
            const double right =
                std::max(ink.x + ink.width, logical.x + logical.width) / double(PANGO_SCALE) +
                margin;
            const double bottom =
                std::max(ink.y + ink.height, logical.y + logical.height) / double(PANGO_SCALE) +
                margin;
            cairo_rectangle(cr, left, top, right - left, bottom - top);
            cairo_clip(cr);
            cairo_push_group(cr);
        }
        cairo_move_to(cr, 0, 0);
        // Brings the layout in line with the context's current transform and target, which changed
        // since it was created.
        pango_cairo_update_layout(cr, layout);
        pango_cairo_show_layout(cr, layout);
        if (condense) {
            cairo_pattern_t* drawn = cairo_pop_group(cr);
            // Popping the group brings back the state from before it, so this scale touches only
            // the finished picture. Natural width 60 in a room of 48 gives 0.8, with the left edge
            // fixed at `at`.
            cairo_scale(cr, room / natural, 1);
            cairo_set_source(cr, drawn);
            cairo_paint(cr);
            cairo_pattern_destroy(drawn);
        }
        cairo_restore(cr);
        g_object_unref(layout);
    };

    if (!font.isIconFont()) {
        show(seg.text, x, seg.width, desc);
    } else {
        // Glyph by glyph, each at the advance the measurer gave it, from the
        // first face that has it, and a crossed box where none has it (no
        // text font stands in: icon code points overlap Han compatibility
        // ideographs).
        if (!impl_->iconFacesLoaded) {
            // Set whatever the outcome, so a face that is not installed is not looked up again for
            // later icons.
            impl_->iconFacesLoaded = true;
            for (size_t i = 0; i < 2; ++i)
                impl_->iconFaces[i] = loadIconFace(impl_->pango, kFaces[i]);
        }
        const auto faces = IconFont::facesFor(font);
        const auto* s = reinterpret_cast<const uint8_t*>(seg.text.data());
        const int32_t n = static_cast<int32_t>(seg.text.size());
        int32_t i = 0;
        double at = x;
        while (i < n) {
            UChar32 c;
            // Moves `i` past the sequence and yields a negative value for malformed UTF-8, which
            // is then treated as U+FFFD, so the loop still advances.
            U8_NEXT(s, i, n, c);
            const char32_t cp = c < 0 ? 0xFFFD : static_cast<char32_t>(c);
            const double adv = TextMeasurer::advance(cp, font) + kern;
            const char32_t drawn = IconFont::standIn(cp);
            const IconFont::Face* chosen = nullptr;
            for (const IconFont::Face& face : faces) {
                // The index must match the order of kFaces: regular at 0, solid at 1.
                PangoFont* loaded = impl_->iconFaces[face == IconFont::Face::Solid ? 1 : 0];
                if (loaded && pango_font_has_char(loaded, static_cast<gunichar>(drawn))) {
                    chosen = &face;
                    break;
                }
            }
            if (chosen || isBlank(cp)) {
                std::string glyph;
                fnd::appendUtf8(glyph, drawn);
                PangoFontDescription* faceDesc =
                    describeIcon(chosen ? *chosen : faces[0], font.pointSize());
                show(glyph, at, adv, faceDesc);
                pango_font_description_free(faceDesc);
            } else if (adv > 0) {
                // For size 20 and advance 20 the box starts 2 points in, is 16 wide, and reaches
                // from 16 above the baseline to 2 below it.
                const double size = font.pointSize();
                const Rect box{at + adv * 0.1, baseline - size * 0.8, adv * 0.8, size * 0.9};
                const double lw = std::max(0.5, size / 14);
                strokeRect(box, color, lw);
                strokeLine({box.minX(), box.minY()}, {box.maxX(), box.maxY()}, color, lw);
                strokeLine({box.maxX(), box.minY()}, {box.minX(), box.maxY()}, color, lw);
            }
            at += adv;
        }
    }
    if (seg.attributes.underline.value_or(false)) {
        // At 15 points the line is 1 thick and lies 1.8 below the baseline.
        const double thickness = std::max(0.5, font.pointSize() / 15);
        const double y = baseline + font.pointSize() * 0.12;
        strokeLine({x, y}, {x + seg.width, y}, color, thickness);
    }
    pango_font_description_free(desc);
}

// Redirects drawing to a temporary surface and saves the state, so transform and clip changes made
// inside the layer end with it.
void Graphics::beginTransparencyLayer() {
    cairo_push_group(impl_->cr);
}

// Each save made inside the layer must be restored before this call. Because alpha applies to the
// finished group, two overlapping opaque shapes at 0.5 show no darker patch where they overlap.
void Graphics::endTransparencyLayer(double alpha) {
    cairo_pop_group_to_source(impl_->cr);
    cairo_paint_with_alpha(impl_->cr, std::clamp(alpha, 0.0, 1.0));
}

}  // namespace ui
