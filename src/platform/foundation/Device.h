#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fnd {

// What the phone would tell about itself. Every platform answer the system
// depends on (locale, languages, time zone, screen, biometrics …) is read
// from here, so a person or a test can set it in the data home's device.json.
struct DeviceSettings {
    std::string locale;                           // ICU id, e.g. "ko_KR", "en_US"
    std::vector<std::string> preferredLanguages;  // e.g. {"ko-KR", "en"}
    std::string timeZone;                         // Olson id, e.g. "Asia/Seoul"
    std::string model = "Linux";                  // device model name
    std::string systemVersion = "17.0";
    std::string deviceName = "mirabook";
    std::string idiom = "phone";  // "phone" or "pad"
    double screenWidth = 390;     // points
    double screenHeight = 844;
    double screenScale = 3;
    double safeAreaTop = 47;
    double safeAreaBottom = 34;
    std::string appearance = "light";        // "light" or "dark"
    std::string biometrics = "none";         // "none", "touchID" or "faceID"
    bool mailAccount = false;                // a mail account is set up
    std::string tracking = "notDetermined";  // tracking prompt answer
    // The whole file as read, for layers that keep settings of their own.
    std::string rawJson = "{}";
};

class Device {
  public:
    // The settings in force: device.json of the data home, with anything
    // missing taken from the machine (LANG, the system time zone).
    static std::shared_ptr<const DeviceSettings> current();
    // Re-reads device.json (after the home changed or the file was edited).
    static void reload();
    // Puts settings in force for this process without touching the file.
    static void set(const DeviceSettings& settings);
    // Writes settings to device.json and puts them in force.
    static bool save(const DeviceSettings& settings);
    // Grows by one at every change, so caches of locale-bound objects
    // (formatters, calendars) know when to rebuild.
    static uint64_t generation();

    // Parses device.json text over the machine defaults; bad JSON gives the
    // defaults (and a log line).
    static DeviceSettings parse(const std::string& json);
    static DeviceSettings machineDefaults();
};

}  // namespace fnd
