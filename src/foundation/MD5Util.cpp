#include "foundation/MD5Util.h"

#include "platform/foundation/Digest.h"

std::string MD5Util::hashMakeWithString(std::string_view text) {
    return fnd::Digest::md5Hex(text);
}

std::string MD5Util::hashMakeWithData(std::string_view data) {
    return fnd::Digest::md5Hex(data);
}
