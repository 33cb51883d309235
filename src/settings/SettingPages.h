#pragma once

#include <string>

// Addresses of the maker's pages the settings screens open: build settings;
// the environment names another host of the help files (a local one; tests
// point it at a loopback server).
struct SettingPages {
    static constexpr const char* kHelpFileBaseEnvironment = "MIRABOOK_HELP_FILE_BASE";

    static std::string helpFileBase();
    static std::string communityPage();
    static std::string helpCentreHome();
    // Whether the address is a page of the community board (opened in the
    // program's own page view, titled).
    static bool isCommunityAddress(const std::string& address);
};
