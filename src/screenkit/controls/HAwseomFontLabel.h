#pragma once

#include <cstdint>

#include "platform/ui/Label.h"

// A 44 × 44 label showing one glyph of the icon font at 12 points, black,
// centred.
class HAwseomFontLabel : public ui::Label {
  public:
    explicit HAwseomFontLabel(uint32_t codePoint);
    std::string className() const override { return "HAwseomFontLabel"; }
};
