/*
 * Derives each folder from root(), which is worked out anew at every call, so a changed override
 * or environment takes effect at once but paths obtained earlier still point to the old home. A
 * mutex guards the override. ensureLayout() then creates the folders on disk; the path methods
 * only build names.
 */
#include "platform/foundation/DataHome.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

// A static inside a function is built on first use, so the home can be asked for during the
// start-up of other static objects.
std::mutex& rootMutex() {
    static std::mutex m;
    return m;
}

fs::path& overrideRoot() {
    static fs::path p;
    return p;
}

fs::path environmentRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* home = std::getenv("MIRABOOK_HOME"); home && *home) return fs::path(home);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "mirabook";
    const char* user = std::getenv("HOME");
    return fs::path(user && *user ? user : "/tmp") / ".local" / "share" / "mirabook";
}

}  // namespace

fs::path DataHome::root() {
    std::lock_guard lock(rootMutex());
    if (!overrideRoot().empty()) return overrideRoot();
    return environmentRoot();
}

void DataHome::setRoot(const fs::path& root) {
    std::lock_guard lock(rootMutex());
    // Made absolute now, so that a later change of working directory does not move the home.
    overrideRoot() = root.empty() ? fs::path() : fs::absolute(root);
}

fs::path DataHome::deviceFile() {
    return root() / "device.json";
}
fs::path DataHome::sandbox() {
    return root() / "app";
}
fs::path DataHome::documents() {
    return sandbox() / "Documents";
}
fs::path DataHome::library() {
    return sandbox() / "Library";
}
fs::path DataHome::applicationSupport() {
    return library() / "Application Support";
}
fs::path DataHome::caches() {
    return library() / "Caches";
}
fs::path DataHome::preferences() {
    return library() / "Preferences";
}
fs::path DataHome::tmp() {
    return sandbox() / "tmp";
}
fs::path DataHome::group() {
    return root() / "group";
}
fs::path DataHome::icloud() {
    return root() / "icloud";
}
fs::path DataHome::keychain() {
    return root() / "keychain";
}

bool DataHome::ensureLayout() {
    ::umask(077);
    // The umask is already in force here, so new folders are private from the moment they exist.
    bool ok = true;
    for (const fs::path& dir : {documents(), applicationSupport(), caches(), preferences(), tmp(),
                                group(), icloud(), keychain()}) {
        std::error_code ec;
        // Also makes missing parents, which is why root, sandbox and library are not listed, and
        // reports no error for a folder already there. After a failure the remaining folders are
        // still tried.
        fs::create_directories(dir, ec);
        if (ec) {
            Log::error("DataHome", "cannot create " + FileUtil::logName(dir) + ": " + ec.message());
            ok = false;
        }
    }
    // Folders made by an earlier version were open to everyone to read.
    for (const fs::path& dir : {root(), sandbox(), documents(), library(), applicationSupport(),
                                caches(), preferences(), tmp(), group(), icloud(), keychain()})
        ::chmod(dir.c_str(), 0700);
    return ok;
}

}  // namespace fnd
