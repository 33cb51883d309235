#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "platform/foundation/Log.h"

namespace fnd {

Digest::Md5 Digest::md5(std::string_view bytes) {
    Md5 digest{};
    unsigned int length = 0;
    // EVP_Digest fails only when the library cannot give MD5 at all (a FIPS-only
    // configuration); a wrong name would silently mismatch files, so stop.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size()) {
        Log::error("Digest", "MD5 is not available from OpenSSL");
        std::abort();
    }
    return digest;
}

std::string Digest::md5Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : md5(bytes)) {
        text += kHex[b >> 4];
        text += kHex[b & 0xF];
    }
    return text;
}

}  // namespace fnd
