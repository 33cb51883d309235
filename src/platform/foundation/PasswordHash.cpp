/*
 * Turns a secret into a salted, self-describing text and checks a secret against such a text. Both
 * directions go through derive: make feeds it a fresh salt and the current cost, while verify
 * takes salt and cost from the stored text, so it must split and check that text before doing the
 * slow work.
 */
#include "platform/foundation/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <optional>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Random.h"

namespace fnd {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
// May change freely, since verify accepts a salt of any length but zero. kHashBytes may not:
// stored hashes of another size are refused.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Bounds on a stored cost, so a damaged or planted hash cannot make one check
// run for minutes.
constexpr int kMinIterations = 1'000;
// PasswordHash::kIterations must stay within these bounds, or verify would refuse what make
// writes.
constexpr int kMaxIterations = 10'000'000;

std::optional<std::string> derive(const Secret& secret, std::string_view salt, int iterations) {
    std::string out(kHashBytes, '\0');
    const std::string& text = secret.reveal();
    if (PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return std::nullopt;
    return out;
}

// The next "$"-separated field of the text, consumed.
std::string_view field(std::string_view& rest) {
    // From "a$b" this returns "a" and leaves "b"; the next call returns "b" and leaves nothing.
    // Past the end it gives empty fields, so a text cut short fails the checks in verify.
    const auto at = rest.find('$');
    std::string_view f = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return f;
}

}  // namespace

std::string PasswordHash::make(const Secret& secret) {
    const std::string salt = Random::bytes(kSaltBytes);
    const auto hash = derive(secret, salt, kIterations);
    // OpenSSL fails here only when out of memory; nothing sensible follows.
    if (!hash) std::abort();
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + Base64::encode(salt) +
           "$" + Base64::encode(*hash);
}

bool PasswordHash::verify(const Secret& secret, std::string_view stored) {
    std::string_view rest = stored;
    if (field(rest) != kScheme) return false;
    const std::string_view count = field(rest);
    int iterations = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), iterations);
    // The whole field must be a number: "310000x" stops early, an empty field or an overflow sets
    // ec, and "999" is below the minimum.
    if (ec != std::errc() || end != count.data() + count.size() || iterations < kMinIterations ||
        iterations > kMaxIterations)
        return false;
    const auto salt = Base64::decode(field(rest));
    const auto expected = Base64::decode(field(rest));
    if (!salt || salt->empty() || !expected || expected->size() != kHashBytes || !rest.empty())
        return false;
    const auto hash = derive(secret, *salt, iterations);
    // The comparison reads kHashBytes from both buffers, which the size check above guarantees for
    // the stored one.
    return hash && CRYPTO_memcmp(hash->data(), expected->data(), kHashBytes) == 0;
}

}  // namespace fnd
