#pragma once

// Private to the toolkit: the cairo context behind Graphics.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <string>

#include "platform/ui/Graphics.h"

namespace ui {

struct Graphics::Impl {
    explicit Impl(cairo_t* cr);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    cairo_t* cr;
    PangoContext* pango;
    // The icon faces (regular, solid), loaded at the first icon glyph, to
    // ask which glyphs each has; null for a face that is not installed.
    PangoFont* iconFaces[2] = {nullptr, nullptr};
    bool iconFacesLoaded = false;
};

struct GraphicsAccess {
    static std::unique_ptr<Graphics> make(cairo_t* cr) {
        return std::unique_ptr<Graphics>(new Graphics(std::make_unique<Graphics::Impl>(cr)));
    }
};

}  // namespace ui
