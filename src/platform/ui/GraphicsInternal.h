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
    // Icon font loaded once per surface, to ask which glyphs it has.
    PangoFont* iconFont = nullptr;
};

struct GraphicsAccess {
    static std::unique_ptr<Graphics> make(cairo_t* cr) {
        return std::unique_ptr<Graphics>(new Graphics(std::make_unique<Graphics::Impl>(cr)));
    }
};

}  // namespace ui
