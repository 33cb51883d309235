#include "platform/foundation/Uuid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <random>

#include "platform/foundation/Log.h"

namespace fnd {

std::string Uuid::make() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // OpenSSL could not seed itself; the kernel source still gives
        // unpredictable bytes, and an identifier must be made regardless.
        Log::warning("Uuid", "RAND_bytes failed, using random_device");
        std::random_device device;
        for (auto& b : bytes) b = static_cast<unsigned char>(device() & 0xFF);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace fnd
