/*
 * Gives a test its own data home on disk and checks the file modes below a folder. The constructor
 * remembers the old root, switches to the new folder and only then writes the device settings; the
 * destructor goes back in the same order before it deletes.
 */
#include "support/TempHome.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/foundation/DataHome.h"

namespace mbtest {
namespace fs = std::filesystem;

std::vector<std::string> openToOthers(const fs::path& folder) {
    std::vector<std::string> open;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Looks at a link itself, not its target; links are skipped because their own mode bits do
        // not govern access.
        const fs::file_status st = fs::symlink_status(it->path(), ec);
        if (st.type() == fs::file_type::symlink) continue;
        const auto perms = static_cast<unsigned>(st.permissions());
        // Tests the group and other bits: 0700 passes, while 0640 is listed as "640".
        if (perms & 077) {
            char mode[16];
            std::snprintf(mode, sizeof mode, "%o", perms);
            open.push_back(fs::relative(it->path(), folder).string() + " " + mode);
        }
    }
    return open;
}

fnd::DeviceSettings pinnedDevice(const std::string& locale, const std::string& timeZone) {
    fnd::DeviceSettings d;
    d.locale = locale;
    // "en_US" gives "en"; a locale without an underscore is kept whole.
    std::string language = locale.substr(0, locale.find('_'));
    d.preferredLanguages = {language};
    d.timeZone = timeZone;
    return d;
}

TempHome::TempHome(const std::string& locale, const std::string& timeZone) {
    std::string tmpl = (fs::temp_directory_path() / "mirabook-test-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary home");
    root_ = tmpl;
    previousRoot_ = fnd::DataHome::root();
    fnd::DataHome::setRoot(root_);
    fnd::DataHome::ensureLayout();
    setDevice(pinnedDevice(locale, timeZone));
}

TempHome::~TempHome() {
    fnd::DataHome::setRoot(previousRoot_);
    // Must follow setRoot, so that the settings are read from the restored home.
    fnd::Device::reload();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void TempHome::setDevice(const fnd::DeviceSettings& settings) {
    fnd::Device::save(settings);
}

fnd::DeviceSettings TempHome::device() const {
    return *fnd::Device::current();
}

}  // namespace mbtest
