#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fnd {

// A folder of program resources, as the phone platform's bundles are: files
// at the top are unlocalised, `<language>.lproj` folders hold the
// localisations and `Base.lproj` the base localisation. One localisation is
// the running one, chosen from the device's preferred languages.
//
// The main bundle is the program's resources folder, found in this order:
// $MIRABOOK_RESOURCES; `resources` beside the executable;
// `../share/mirabook/resources` from the executable (installed tree); the
// source tree's resources folder (build tree).
//
// Safe to use from any thread.
class Bundle {
  public:
    // The language the program was written in; it runs when no preferred
    // language has a localisation.
    static constexpr const char* kDevelopmentLocalization = "en";

    static Bundle& mainBundle();
    // Points the main bundle at another folder (tests, tools) and forgets
    // its overrides; an empty path locates the program's folder again.
    static void setMainBundlePath(const std::filesystem::path& path);

    explicit Bundle(std::filesystem::path path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    std::filesystem::path bundlePath() const;
    // Changes whenever the folder is set again: a cheap test of whether
    // something looked up in the folder may still hold.
    uint64_t pathGeneration() const;

    // The build setting MB_BUNDLE_IDENTIFIER unless set here. Each program
    // carries its own; the plug-in programs set theirs at start (the main
    // program's with a suffix). Empty restores the build setting.
    std::string bundleIdentifier() const;
    void setBundleIdentifier(std::string identifier);

    // Values of the program's information: CFBundleIdentifier,
    // CFBundleShortVersionString, CFBundleVersion, CFBundleName,
    // CFBundleDisplayName, CFBundleDevelopmentRegion.
    std::map<std::string, std::string> infoDictionary() const;
    // The running localisation's text of the key in "InfoPlist.strings" when
    // it has one, else the information value, else the empty text.
    std::string objectForInfoDictionaryKey(const std::string& key) const;

    // Names of the localisation folders present, without ".lproj" and
    // without "Base", sorted.
    std::vector<std::string> localizations() const;
    // The running localisation, alone (the platform answers a list).
    std::vector<std::string> preferredLocalizations() const;
    // Languages to prefer over the device's (the user's own choice of app
    // language, kept by the app); empty follows the device again.
    void setPreferredLanguages(std::vector<std::string> languages);

    // The localisation to run among `available` for the languages in order of
    // preference: the first language with a localisation wins, matched by
    // its full tag, then with likely script and region filled in and cut back
    // ("zh-TW" and "zh_TW" find "zh-Hant", "zh" finds "zh-Hans", "ko-KR"
    // finds "ko"); with no match, `development`.
    static std::string preferredLocalization(const std::vector<std::string>& available,
                                             const std::vector<std::string>& preferred,
                                             const std::string& development);

    // Path of the resource "name.type" (type may be empty, then name is the
    // whole file name): in the running localisation, then Base, then
    // unlocalised; the empty text when there is none. Folders count.
    std::string pathForResource(const std::string& name, const std::string& type) const;
    std::string pathForResource(const std::string& name, const std::string& type,
                                const std::string& directory) const;
    // Only the given localisation, then unlocalised.
    std::string pathForResource(const std::string& name, const std::string& type,
                                const std::string& directory,
                                const std::string& localization) const;

    // The text of the key in the running localisation's "Localizable.strings";
    // a missing key gives `value` when it is not empty, else the key.
    std::string localizedString(const std::string& key, const std::string& value) const;
    // The same in the strings table "<table>.strings" ("Localizable" if empty).
    std::string localizedString(const std::string& key, const std::string& value,
                                const std::string& table) const;
    // Puts a table in place of "Localizable.strings" until resetStrings.
    void setStrings(std::unordered_map<std::string, std::string> strings);
    void resetStrings();

  private:
    struct State;
    void reset(std::filesystem::path path);
    std::unique_ptr<State> state_;
};

}  // namespace fnd
