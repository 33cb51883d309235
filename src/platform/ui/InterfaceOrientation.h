#pragma once

namespace ui {

// Which window orientations a screen accepts, numbered as the platform
// numbers them.
enum class InterfaceOrientationMask : unsigned {
    Portrait = 1u << 1,
    PortraitUpsideDown = 1u << 2,
    LandscapeRight = 1u << 3,
    LandscapeLeft = 1u << 4,
    Landscape = (1u << 3) | (1u << 4),
    All = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
};

}  // namespace ui
