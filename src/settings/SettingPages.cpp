/*
 * Picks the page addresses: an unset or empty environment variable leaves the built-in help base
 * in force, and an empty community address is ruled out before the search because it would match
 * any text.
 */
#include "settings/SettingPages.h"

#include <cstdlib>

std::string SettingPages::helpFileBase() {
    const char* base = std::getenv(kHelpFileBaseEnvironment);
    return base && *base ? base : MB_HELP_FILE_BASE;
}

std::string SettingPages::communityPage() {
    return MB_COMMUNITY_BOARD;
}

std::string SettingPages::helpCentreHome() {
    return std::string(MB_HELP_CENTER) + "/hc/en-us";
}

bool SettingPages::isCommunityAddress(const std::string& address) {
    const std::string community = communityPage();
    return !community.empty() && address.find(community) != std::string::npos;
}
