#pragma once

#include <filesystem>

namespace fnd {

// The folder that holds everything a running installation keeps: the simulated
// device, the main program's sandbox, the app group shared by all four
// programs, the iCloud container and the keychain. All programs find the same
// home, so they share the app group as phone programs do.
//
//   MIRABOOK_HOME, else $XDG_DATA_HOME/mirabook, else ~/.local/share/mirabook
class DataHome {
  public:
    // The home in force: the override if one was set, else the environment.
    static std::filesystem::path root();
    // Overrides the home for this process (--home, tests). Empty clears it.
    static void setRoot(const std::filesystem::path& root);

    static std::filesystem::path deviceFile();          // device.json
    static std::filesystem::path sandbox();             // app/
    static std::filesystem::path documents();           // app/Documents
    static std::filesystem::path library();             // app/Library
    static std::filesystem::path applicationSupport();  // app/Library/Application Support
    static std::filesystem::path caches();              // app/Library/Caches
    static std::filesystem::path preferences();         // app/Library/Preferences
    static std::filesystem::path tmp();                 // app/tmp
    static std::filesystem::path group();               // group/
    static std::filesystem::path icloud();              // icloud/
    static std::filesystem::path keychain();            // keychain/ (0700)

    // Creates the folders above that are missing, and makes the home and
    // each of them owner-only (0700). From then on the process makes files
    // and folders for its owner only (umask 077): everything here is
    // private. Returns false when a folder cannot be made (the reason is
    // logged).
    static bool ensureLayout();
};

}  // namespace fnd
