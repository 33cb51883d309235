#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"

namespace mbfuzz {

namespace {

std::filesystem::path home;

// A home in memory where the system has one (unless TMPDIR names another
// place): every run saves a store or a settings file, and a sync to disk
// would set the pace of the runs.
std::filesystem::path homeParent() {
    std::error_code ec;
    if (std::getenv("TMPDIR")) return std::filesystem::temp_directory_path();
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

void removeHome() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

}  // namespace

bool fileHolds(const std::filesystem::path& file, std::string_view bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char piece[4096];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        const auto got = static_cast<size_t>(in.gcount());
        if (got > bytes.size() || bytes.compare(0, got, std::string_view(piece, got)) != 0)
            return false;
        bytes.remove_prefix(got);
    }
    return !in.bad() && bytes.empty();
}

void useThrowAwayHome() {
    std::string tmpl = (homeParent() / "mirabook-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary home");
    home = tmpl;
    std::atexit(removeHome);
    fnd::DataHome::setRoot(tmpl);
    fnd::DataHome::ensureLayout();
    fnd::DeviceSettings d;
    d.locale = "ko_KR";
    d.preferredLanguages = {"ko"};
    d.timeZone = "Asia/Seoul";
    fnd::Device::save(d);
}

}  // namespace mbfuzz
