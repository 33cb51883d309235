// The parts of the account deletion's backup name (an e-mail address, a book
// name and the app's name, from the server and the bundle) on any bytes:
// each part, and the name they make, is one file-name component that stays
// in its folder, and a valid UTF-8 part stays valid when it is cut short.
#include <filesystem>

#include "FuzzSupport.h"
#include "account/profile/DeleteMeViewController.h"

namespace {

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void requireOneComponent(const std::string& name) {
    mbfuzz::require(name != "." && name != "..");
    mbfuzz::require(name.empty() || name[0] != '.');
    for (unsigned char c : name) mbfuzz::require(c >= 0x20 && c != 0x7f && c != '/' && c != '\\' && c != ':');
    mbfuzz::require(name.empty() || std::filesystem::path(name).filename().string() == name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = mbfuzz::parts(mbfuzz::bytes(data, size), 3);
    std::string joined;
    for (const auto& part : in) {
        const std::string safe = DeleteMeViewController::safeNamePart(part);
        requireOneComponent(safe);
        mbfuzz::require(safe.size() <= 80);
        if (validUtf8(part)) mbfuzz::require(validUtf8(safe));
        joined += safe + "_";
    }
    requireOneComponent(joined + "x." + DeleteMeViewController::kBackupExtension);
    return 0;
}
