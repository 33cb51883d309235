/*
 * Hashes bytes with MD5 and spells the digest in hexadecimal; text and data share one formatter,
 * so equal bytes give equal names.
 */
#include "foundation/MD5Util.h"

#include <cstdio>

std::string MD5Util::hashMakeWithString(std::string_view text) {
    return md5DigestHexString(fnd::Digest::md5(text));
}

std::string MD5Util::hashMakeWithData(std::string_view data) {
    return md5DigestHexString(fnd::Digest::md5(data));
}

std::string MD5Util::md5DigestHexString(const fnd::Digest::Md5& digest) {
    std::string text;
    text.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        // Two digits and the terminating zero; byte 10 gives "0a".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02hhx", byte);
        text += pair;
    }
    return text;
}
