/*
 * Encodes a glyph's low 16 bits as UTF-8: 0xF00D becomes EF 80 8D.
 */
#include "screenkit/controls/NSStringAwesome.h"

#include "platform/foundation/Utf8.h"

namespace NSStringAwesome {

std::string awesomeIcon(uint32_t codePoint) {
    std::string s;
    fnd::appendUtf8(s, codePoint & 0xFFFF);
    return s;
}

}  // namespace NSStringAwesome
