/*
 * Stores each secret as one file whose path is worked out from its key, so no index is kept and
 * set, get and remove meet at the same file through itemPath. Only set prepares the folder first;
 * the other two work without it. Failures to save or delete an item are logged without its service
 * or account.
 */
#include "platform/foundation/Keychain.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

constexpr const char* kKeychainTag = "Keychain";

// SHA-256 of the length-prefixed service followed by the account, in hex:
// distinct keys give distinct names and any text is safe.
std::string itemName(std::string_view service, std::string_view account) {
    // The length marks where the service ends: "ab" with "c" gives "2:abc", while "a" with "bc"
    // gives "1:abc". Changing this form would change the file names and leave stored items
    // unfound.
    std::string key = std::to_string(service.size()) + ":";
    key.append(service);
    key.append(account);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string name;
    for (unsigned int i = 0; i < length; ++i) {
        name.push_back(hex[digest[i] >> 4]);
        name.push_back(hex[digest[i] & 0xf]);
    }
    return name + ".item";
}

bool ensureFolder() {
    fs::path dir = DataHome::keychain();
    std::error_code ec;
    // Failure is read from ec alone, since the return value is also false when the folder was
    // already there.
    fs::create_directories(dir, ec);
    if (ec) {
        Log::error(kKeychainTag, "cannot create " + FileUtil::logName(dir) + ": " + ec.message());
        return false;
    }
    // Only the owner may list or enter the folder, whoever made it.
    if (::chmod(dir.c_str(), 0700) != 0) {
        Log::error(kKeychainTag, "cannot protect " + FileUtil::logName(dir) + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

fs::path Keychain::itemPath(std::string_view service, std::string_view account) {
    return DataHome::keychain() / itemName(service, account);
}

bool Keychain::set(std::string_view service, std::string_view account, const Secret& value) {
    if (!ensureFolder()) return false;
    if (!FileUtil::writeAtomically(itemPath(service, account), value.reveal(), 0600)) {
        Log::error(kKeychainTag, "cannot save an item");
        return false;
    }
    return true;
}

std::optional<Secret> Keychain::get(std::string_view service, std::string_view account) {
    std::optional<std::string> bytes = FileUtil::readAll(itemPath(service, account));
    if (!bytes) return std::nullopt;
    return Secret(std::move(*bytes));
}

bool Keychain::remove(std::string_view service, std::string_view account) {
    fs::path path = itemPath(service, account);
    // errno counts only once unlink has failed. A file already gone is a success, so removing an
    // item twice returns true both times.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log::error(kKeychainTag, "cannot delete an item: " + std::string(std::strerror(errno)));
    return false;
}

}  // namespace fnd
