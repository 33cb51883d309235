#include "platform/sharing/OpenIn.h"

#include <system_error>

#include "platform/foundation/Log.h"
#include "platform/host/CommandRunner.h"

namespace sharing {

namespace {

constexpr const char* kOpenInTag = "OpenIn";
constexpr const char* kOpenerPaths[] = {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open"};

// The calls of this process, for tests (the stand-in's record).
std::vector<OpenIn::Offered>& offers() {
    static std::vector<OpenIn::Offered> list;
    return list;
}

}  // namespace

std::filesystem::path OpenIn::opener() {
    std::error_code ec;
    for (const char* path : kOpenerPaths)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    return {};
}

bool OpenIn::present(const std::filesystem::path& file) {
    std::error_code ec;
    bool taken = false;
    const auto program = opener();
    if (std::filesystem::is_regular_file(file, ec) && !program.empty()) {
        // The opener goes to the background itself; its status says whether
        // something on the desktop accepted the file.
        taken = host::CommandRunner::run({program.string(), {file.string()}, {}}) == 0;
    }
    if (!taken) fnd::Log::info(kOpenInTag, "no app took the file");
    offers().push_back({file, taken});
    return taken;
}

const std::vector<OpenIn::Offered>& OpenIn::record() { return offers(); }
void OpenIn::clearRecord() { offers().clear(); }

}  // namespace sharing
