#pragma once

#include <filesystem>
#include <string>

// App-wide preferences outside the store. For now only the settings file of
// earlier versions, which the toolbox copies into the user defaults once.
class UserSettings {
  public:
    // Documents/InfoPlist.strings of the sandbox, a strings-file table of
    // settings of earlier versions. When it is missing, the bundle's
    // "InfoPlist.strings" resource (if any) is copied there first.
    static std::filesystem::path getUserSettingsPath();
    // The old settings file's value of the key; "" when the key, or the
    // whole file, is missing or unreadable.
    static std::string getUserSettingOfPlist(const std::string& key);
};
