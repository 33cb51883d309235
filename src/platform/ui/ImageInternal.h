#pragma once

// Private to the toolkit: what an Image holds. Includes cairo.

#include <cairo.h>

#include <optional>

#include "platform/ui/Image.h"

namespace ui {

struct Image::Impl {
    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    cairo_surface_t* surface = nullptr;  // pixels, or null for a solid image
    std::optional<Color> solidColor;
};

}  // namespace ui
