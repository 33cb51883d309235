#pragma once

#include <memory>
#include <optional>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"

namespace ui {

class Image;

// The look of a navigation bar in one state (standard, scroll edge,
// compact). A bar shows its standard appearance's background colour; the
// other states are kept for callers that read them.
struct NavigationBarAppearance {
    enum class Background { Default, Opaque, Transparent };

    Background background = Background::Default;
    std::optional<Color> backgroundColor;
    std::optional<Color> shadowColor;
    std::shared_ptr<Image> shadowImage;
    TextAttributes titleTextAttributes;

    // An opaque background in the system's colour, with a hairline shadow.
    void configureWithOpaqueBackground() {
        background = Background::Opaque;
        backgroundColor = Color::white();
        shadowColor = Color::rgba(0, 0, 0, 0.3);
        shadowImage.reset();
    }
    bool operator==(const NavigationBarAppearance&) const = default;
};

}  // namespace ui
