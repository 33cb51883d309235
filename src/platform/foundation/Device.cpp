/*
 * Keeps the device's settings as one immutable snapshot shared by the process. Settings are read
 * from a JSON file over defaults taken from the host, and every replacement goes through install,
 * which swaps the snapshot under a mutex and raises a generation number. Callers can compare that
 * number to notice a change without comparing settings.
 */
#include "platform/foundation/Device.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

namespace fnd {
namespace {

std::mutex& deviceMutex() {
    static std::mutex m;
    return m;
}

// Read or replace the pointer only while holding deviceMutex. Snapshots already handed out stay
// valid after a swap, as their holders share ownership.
std::shared_ptr<const DeviceSettings>& currentSettings() {
    static std::shared_ptr<const DeviceSettings> s;
    return s;
}

std::atomic<uint64_t>& generationCounter() {
    static std::atomic<uint64_t> g{1};
    return g;
}

// An unreadable file becomes empty text, which parse answers with the machine defaults.
std::string readFile(const std::filesystem::path& path) {
    return FileUtil::readAll(path).value_or("");
}

template <typename T>
void take(const nlohmann::json& j, const char* key, T& into) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    try {
        // The conversion finishes before the assignment, so a value of the wrong type leaves the
        // default in place.
        into = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        Log::warning("Device", std::string("ignoring bad value for ") + key);
    }
}

void install(DeviceSettings settings) {
    std::lock_guard lock(deviceMutex());
    currentSettings() = std::make_shared<const DeviceSettings>(std::move(settings));
    // Raised after the swap and under the same lock, so whoever sees the new number gets settings
    // at least that new from current().
    generationCounter().fetch_add(1);
}

}  // namespace

DeviceSettings Device::machineDefaults() {
    DeviceSettings d;
    d.locale = icu::Locale::getDefault().getName();
    // These are names ICU may give for the plain C locale.
    if (d.locale.empty() || d.locale == "c" || d.locale == "en_US_POSIX") d.locale = "en_US";
    std::string language = icu::Locale(d.locale.c_str()).getLanguage();
    d.preferredLanguages = {language.empty() ? "en" : language};
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    zone->getID(id);
    id.toUTF8String(d.timeZone);
    if (d.timeZone.empty() || d.timeZone == "Etc/Unknown") d.timeZone = "UTC";
    return d;
}

// Starts from the defaults and lets each key override its own field, so a partial file is enough
// and one bad value does not spoil the rest.
DeviceSettings Device::parse(const std::string& text) {
    DeviceSettings d = machineDefaults();
    if (text.empty()) return d;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::warning("Device", "device.json is not a JSON object; using machine defaults");
        return d;
    }
    take(j, "locale", d.locale);
    take(j, "preferredLanguages", d.preferredLanguages);
    take(j, "timeZone", d.timeZone);
    take(j, "model", d.model);
    take(j, "systemVersion", d.systemVersion);
    take(j, "deviceName", d.deviceName);
    take(j, "idiom", d.idiom);
    take(j, "screenWidth", d.screenWidth);
    take(j, "screenHeight", d.screenHeight);
    take(j, "screenScale", d.screenScale);
    take(j, "safeAreaTop", d.safeAreaTop);
    take(j, "safeAreaBottom", d.safeAreaBottom);
    take(j, "appearance", d.appearance);
    take(j, "biometrics", d.biometrics);
    take(j, "mailAccount", d.mailAccount);
    take(j, "tracking", d.tracking);
    if (d.preferredLanguages.empty()) d.preferredLanguages = {"en"};
    // Keeps the whole object, including keys not read above, so that save can write them back.
    d.rawJson = j.dump();
    return d;
}

std::shared_ptr<const DeviceSettings> Device::current() {
    {
        // The lock ends with this block because reload takes the same non-recursive mutex through
        // install; holding it across the call would deadlock.
        std::lock_guard lock(deviceMutex());
        if (currentSettings()) return currentSettings();
    }
    reload();
    std::lock_guard lock(deviceMutex());
    return currentSettings();
}

void Device::reload() {
    install(parse(readFile(DataHome::deviceFile())));
}

// Changes the settings in memory only; save also writes the file.
void Device::set(const DeviceSettings& settings) {
    install(settings);
}

bool Device::save(const DeviceSettings& s) {
    nlohmann::json j = nlohmann::json::parse(s.rawJson, nullptr, false);
    // Empty or invalid raw text parses to a non-object, and saving then starts from a fresh one.
    if (!j.is_object()) j = nlohmann::json::object();
    j["locale"] = s.locale;
    j["preferredLanguages"] = s.preferredLanguages;
    j["timeZone"] = s.timeZone;
    j["model"] = s.model;
    j["systemVersion"] = s.systemVersion;
    j["deviceName"] = s.deviceName;
    j["idiom"] = s.idiom;
    j["screenWidth"] = s.screenWidth;
    j["screenHeight"] = s.screenHeight;
    j["screenScale"] = s.screenScale;
    j["safeAreaTop"] = s.safeAreaTop;
    j["safeAreaBottom"] = s.safeAreaBottom;
    j["appearance"] = s.appearance;
    j["biometrics"] = s.biometrics;
    j["mailAccount"] = s.mailAccount;
    j["tracking"] = s.tracking;
    DeviceSettings stored = s;
    stored.rawJson = j.dump();
    // The file is written first: on failure the installed settings and the generation stay as they
    // were.
    if (!FileUtil::writeAtomically(DataHome::deviceFile(), j.dump(2) + "\n")) return false;
    install(std::move(stored));
    return true;
}

uint64_t Device::generation() {
    return generationCounter().load();
}

}  // namespace fnd
