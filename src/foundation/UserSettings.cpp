#include "foundation/UserSettings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/StringsFile.h"

std::filesystem::path UserSettings::getUserSettingsPath() {
    const std::filesystem::path path = fnd::DataHome::documents() / "InfoPlist.strings";
    if (!fnd::FileUtil::fileExists(path)) {
        const std::string resource =
            fnd::Bundle::mainBundle().pathForResource("InfoPlist", "strings");
        if (!resource.empty()) fnd::FileUtil::copyItem(resource, path);
    }
    return path;
}

std::string UserSettings::getUserSettingOfPlist(const std::string& key) {
    std::optional<fnd::StringsFile::Table> table = fnd::StringsFile::read(getUserSettingsPath());
    if (!table) return {};
    auto it = table->find(key);
    return it == table->end() ? std::string() : it->second;
}
