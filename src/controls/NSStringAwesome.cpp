#include "controls/NSStringAwesome.h"

namespace NSStringAwesome {

std::string awesomeIcon(uint32_t codePoint) {
    uint32_t c = codePoint & 0xFFFF;
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace NSStringAwesome
