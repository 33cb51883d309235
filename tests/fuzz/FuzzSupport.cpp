#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/Device.h"

namespace mbfuzz {

void useThrowAwayHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mirabook-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary home");
    fnd::DataHome::setRoot(tmpl);
    fnd::DataHome::ensureLayout();
    fnd::DeviceSettings d;
    d.locale = "ko_KR";
    d.preferredLanguages = {"ko"};
    d.timeZone = "Asia/Seoul";
    fnd::Device::save(d);
}

}  // namespace mbfuzz
