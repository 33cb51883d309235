/*
 * Finds the resource folder, picks one localisation from its .lproj folders and serves file paths
 * and translated strings from it. The public methods take the mutex and then call State's methods,
 * which expect it to be held and do not lock. The chosen localisation and the loaded tables are
 * cached together; a new device generation, a new path or a new language list makes the next
 * lookup choose again. Lookups go from the chosen language to "Base" and then to the folder
 * itself.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/UserDefaults.h"

#include <unicode/locid.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/foundation/Device.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsFile.h"

#ifndef MB_BUNDLE_IDENTIFIER
#define MB_BUNDLE_IDENTIFIER "com.korvaneapps.Zentally"
#endif
#ifndef MB_BUNDLE_VERSION
#define MB_BUNDLE_VERSION "0.0.0"
#endif
#ifndef MB_SOURCE_RESOURCE_DIR
#define MB_SOURCE_RESOURCE_DIR ""
#endif
#ifndef MB_INSTALL_RESOURCE_DIR
// Relative to the parent of the executable's folder, as locateMainBundle() joins it.
#define MB_INSTALL_RESOURCE_DIR "share/mirabook/resources"
#endif

namespace fnd {
namespace fs = std::filesystem;

namespace {

using Table = StringsFile::Table;

// The fallback folder for files the running language lacks; it is not listed as a language.
constexpr const char* kBaseLocalization = "Base";
constexpr const char* kDefaultTable = "Localizable";

// Changes ASCII letters alone, so the result does not depend on the C locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Platform codes come with "_" ("zh_TW") as well as "-"; compare as tags.
std::string asTag(std::string s) {
    std::replace(s.begin(), s.end(), '_', '-');
    return s;
}

// The forms of one preferred language to look for, most specific first.
std::vector<std::string> candidatesFor(const std::string& preferred) {
    // For "zh_TW" the tag is "zh-TW" and ICU supplies the likely script Hant, which gives "zh-TW",
    // "zh-Hant-TW", "zh-Hant", "zh-TW" and "zh". The repeat is harmless, since the first match
    // wins.
    std::string tag = asTag(preferred);
    std::vector<std::string> out{tag};
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || locale.isBogus() || !*locale.getLanguage()) {
        // ICU cannot use the tag, so the text before the first "-" is tried as the language.
        out.push_back(tag.substr(0, tag.find('-')));
        return out;
    }
    std::string language = locale.getLanguage();
    std::string script = locale.getScript();
    std::string region = locale.getCountry();
    if (script.empty()) {
        // Likely subtags go into a copy from which the script alone is taken. "en" thus adds
        // "en-Latn" but not a region the person never named.
        icu::Locale likely = locale;
        UErrorCode likelyStatus = U_ZERO_ERROR;
        likely.addLikelySubtags(likelyStatus);
        if (U_SUCCESS(likelyStatus)) script = likely.getScript();
    }
    if (!script.empty()) {
        if (!region.empty()) out.push_back(language + "-" + script + "-" + region);
        out.push_back(language + "-" + script);
    }
    if (!region.empty()) out.push_back(language + "-" + region);
    out.push_back(language);
    return out;
}

fs::path executableFolder() {
    std::error_code ec;
    // On Linux this link names the running program. When it cannot be read, the empty path makes
    // the caller skip the folders beside the executable.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path locateMainBundle() {
    // The environment variable wins and is taken as it is, without a check that the folder exists.
    if (const char* env = std::getenv("MIRABOOK_RESOURCES"); env && *env) return env;
    std::error_code ec;
    fs::path folder = executableFolder();
    if (!folder.empty()) {
        for (const fs::path& p : {folder / "resources", folder / ".." / MB_INSTALL_RESOURCE_DIR})
            if (fs::is_directory(p, ec)) return fs::weakly_canonical(p, ec);
    }
    return MB_SOURCE_RESOURCE_DIR;
}

std::string fileName(const std::string& name, const std::string& type) {
    // The type may come with or without its dot: "png" and ".png" both give "name.png". Returning
    // early on an empty type also makes front() valid below.
    if (type.empty()) return name;
    return name + "." + (type.front() == '.' ? type.substr(1) : type);
}

std::string existing(const fs::path& p) {
    // The error code overload does not throw; a path that cannot be examined counts as absent.
    std::error_code ec;
    return fs::exists(p, ec) ? p.string() : std::string();
}

}  // namespace

// The state behind one bundle. Its methods must be called with the mutex held and must not lock it
// themselves, as std::mutex is not recursive.
struct Bundle::State {
    std::mutex mutex;
    fs::path path;
    // Atomic so that it can be read without taking the mutex.
    std::atomic<uint64_t> pathGeneration{0};
    std::string identifier;
    std::vector<std::string> preferredLanguages;
    // When set, stands in for the whole default table in localizedString(); other tables still
    // come from files.
    std::optional<Table> strings;

    // What the running localisation was computed from; a device change (a
    // new simulated launch) computes it again and drops the loaded tables.
    bool known = false;
    uint64_t deviceGeneration = 0;
    std::string localization;
    std::unordered_map<std::string, std::shared_ptr<const Table>> tables;

    std::vector<std::string> localizations() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() != ".lproj" || !it->is_directory(ec)) continue;
            std::string name = p.stem().string();
            if (name != kBaseLocalization) out.push_back(name);
        }
        // Directory order is unspecified. Sorting keeps the choice stable when two folders, such
        // as "pt-BR" and "pt_BR", match the same tag.
        std::sort(out.begin(), out.end());
        return out;
    }

    const std::string& running() {
        // Read before the device's languages. If the device changes in between, the older number
        // is stored and the next call computes again.
        uint64_t generation = Device::generation();
        if (known && generation == deviceGeneration) return localization;
        // A list given to setPreferredLanguages() comes first; the stored choice and the device's
        // languages are consulted only when it is empty.
        std::vector<std::string> preferred = preferredLanguages;
        // The language a person chose in the program wins over the device's
        // from the next start on.
        if (preferred.empty())
            preferred = UserDefaults::standardUserDefaults().stringArrayForKey("AppleLanguages").value_or(
                std::vector<std::string>{});
        if (preferred.empty()) preferred = Device::current()->preferredLanguages;
        localization = preferredLocalization(localizations(), preferred, kDevelopmentLocalization);
        deviceGeneration = generation;
        known = true;
        // These were loaded for the previous localisation and would answer in the wrong language.
        tables.clear();
        return localization;
    }

    void forget() {
        known = false;
        tables.clear();
    }

    // With "fr" running, tries fr.lproj, then Base.lproj, then the unlocalised folder, and returns
    // an empty string when none has the file. An empty directory adds nothing to the path.
    std::string find(const std::string& file, const std::string& directory) {
        for (const std::string& loc : {running(), std::string(kBaseLocalization)}) {
            std::string p = existing(path / (loc + ".lproj") / directory / file);
            if (!p.empty()) return p;
        }
        return existing(path / directory / file);
    }

    std::shared_ptr<const Table> table(const std::string& name) {
        running();  // drops stale tables first
        auto it = tables.find(name);
        if (it != tables.end()) return it->second;
        // A missing or unreadable file leaves this table empty, and it is cached all the same, so
        // the file is not tried and the warning not repeated at each lookup.
        auto loaded = std::make_shared<Table>();
        std::string file = find(fileName(name, "strings"), "");
        if (!file.empty()) {
            StringsFileError error;
            if (auto t = StringsFile::read(file, &error))
                *loaded = std::move(*t);
            else
                Log::warning("Bundle", FileUtil::logName(file) + ":" + std::to_string(error.line) +
                                           ": " + error.message);
        }
        tables.emplace(name, loaded);
        return loaded;
    }
};

Bundle& Bundle::mainBundle() {
    static Bundle bundle(locateMainBundle());
    return bundle;
}

void Bundle::setMainBundlePath(const fs::path& path) {
    // The one bundle is changed in place, so references from mainBundle() stay valid. An empty
    // path repeats the search for the resource folder.
    mainBundle().reset(path.empty() ? locateMainBundle() : path);
}

Bundle::Bundle(fs::path path) : state_(std::make_unique<State>()) {
    state_->path = std::move(path);
}

Bundle::~Bundle() = default;

void Bundle::reset(fs::path path) {
    std::lock_guard lock(state_->mutex);
    state_->path = std::move(path);
    // Grows with each reset, even to the same path, so comparing numbers shows whether one
    // happened.
    state_->pathGeneration.fetch_add(1);
    state_->identifier.clear();
    state_->preferredLanguages.clear();
    state_->strings.reset();
    state_->forget();
}

fs::path Bundle::bundlePath() const {
    std::lock_guard lock(state_->mutex);
    return state_->path;
}

uint64_t Bundle::pathGeneration() const {
    return state_->pathGeneration.load();
}

std::string Bundle::bundleIdentifier() const {
    std::lock_guard lock(state_->mutex);
    // An empty identifier stands for the built-in one, so setting an empty one takes an override
    // back.
    return state_->identifier.empty() ? MB_BUNDLE_IDENTIFIER : state_->identifier;
}

void Bundle::setBundleIdentifier(std::string identifier) {
    std::lock_guard lock(state_->mutex);
    state_->identifier = std::move(identifier);
}

std::map<std::string, std::string> Bundle::infoDictionary() const {
    // Takes the mutex through bundleIdentifier(), so it must not be called with the mutex held.
    return {
        {"CFBundleIdentifier", bundleIdentifier()},
        {"CFBundleShortVersionString", MB_BUNDLE_VERSION},
        {"CFBundleVersion", MB_BUNDLE_VERSION},
        {"CFBundleName", "Mirabook"},
        {"CFBundleDisplayName", "Mirabook"},
        {"CFBundleDevelopmentRegion", kDevelopmentLocalization},
    };
}

std::string Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    {
        // A localised InfoPlist entry wins over the built-in one. The lock is confined to this
        // block because infoDictionary() below locks again and would deadlock.
        std::lock_guard lock(state_->mutex);
        auto table = state_->table("InfoPlist");
        if (auto it = table->find(key); it != table->end()) return it->second;
    }
    auto info = infoDictionary();
    auto it = info.find(key);
    return it == info.end() ? std::string() : it->second;
}

std::vector<std::string> Bundle::localizations() const {
    std::lock_guard lock(state_->mutex);
    return state_->localizations();
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    std::lock_guard lock(state_->mutex);
    return {state_->running()};
}

void Bundle::setPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(state_->mutex);
    state_->preferredLanguages = std::move(languages);
    // The next lookup chooses the localisation anew and loads its tables afresh.
    state_->forget();
}

std::string Bundle::preferredLocalization(const std::vector<std::string>& available,
                                          const std::vector<std::string>& preferred,
                                          const std::string& development) {
    // All forms of one language are tried before the next language: with "de-CH" and "fr"
    // preferred and "de" and "fr" available, "de" wins. The name is returned as the folder spells
    // it, so it can be used in a path. Without a match the development language is returned,
    // whether or not it is available.
    for (const std::string& language : preferred) {
        for (const std::string& candidate : candidatesFor(language)) {
            std::string wanted = lower(candidate);
            for (const std::string& a : available)
                if (lower(asTag(a)) == wanted) return a;
        }
    }
    return development;
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) const {
    return pathForResource(name, type, "");
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type,
                                    const std::string& directory) const {
    std::lock_guard lock(state_->mutex);
    return state_->find(fileName(name, type), directory);
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type,
                                    const std::string& directory,
                                    const std::string& localization) const {
    std::lock_guard lock(state_->mutex);
    std::string file = fileName(name, type);
    // Looks in the named localisation and then in the unlocalised folder; neither the running
    // language nor "Base" is consulted.
    std::string p = existing(state_->path / (localization + ".lproj") / directory / file);
    return p.empty() ? existing(state_->path / directory / file) : p;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value) const {
    return localizedString(key, value, kDefaultTable);
}

std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::string& table) const {
    std::string name = table.empty() ? kDefaultTable : table;
    std::lock_guard lock(state_->mutex);
    const Table* t = nullptr;
    // Keeps the loaded table alive for as long as the plain pointer above refers to it.
    std::shared_ptr<const Table> loaded;
    // Replaced strings hide the file completely: a key missing from them is not looked up there.
    if (name == kDefaultTable && state_->strings) {
        t = &*state_->strings;
    } else {
        loaded = state_->table(name);
        t = loaded.get();
    }
    if (auto it = t->find(key); it != t->end()) return it->second;
    // A missing key answers the caller's value, or the key itself when that is empty, so
    // untranslated text remains visible.
    return value.empty() ? key : value;
}

void Bundle::setStrings(std::unordered_map<std::string, std::string> strings) {
    std::lock_guard lock(state_->mutex);
    // These survive a change of language, since forget() leaves them alone; resetStrings() or a
    // reset of the bundle removes them.
    state_->strings = std::move(strings);
}

void Bundle::resetStrings() {
    std::lock_guard lock(state_->mutex);
    state_->strings.reset();
}

}  // namespace fnd
