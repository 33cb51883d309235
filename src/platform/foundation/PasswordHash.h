#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Log.h"

namespace fnd {

// Salted slow hashes through which a secret can be checked later without
// being kept: PBKDF2-HMAC-SHA256 (OpenSSL), written as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>". The text names
// its own cost, so hashes made with an older count still verify.
class PasswordHash {
  public:
    static constexpr int kIterations = 310'000;

    // A hash of the secret under a fresh random salt.
    static std::string make(const Secret& secret);
    // True when the secret is the one the hash was made from. The hashes
    // are compared in constant time; a malformed hash matches nothing.
    static bool verify(const Secret& secret, std::string_view hash);
};

}  // namespace fnd
