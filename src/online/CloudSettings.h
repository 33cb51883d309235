#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the cloud client sends its requests. Each address is a setting: one
// set in the process wins, then the environment, then the build setting.
// The API server's base is the exchange-rate client's setting: the app's
// wiring hands its reader in (setApiBaseSource), so both always talk to
// the same server; without it the same environment variable and build
// setting are read here.
//
// Only https origins are used, and plain http only for a loopback origin
// (127.0.0.0/8, localhost, [::1]); any other base is refused and the
// requests built on it fail without being sent.
class CloudSettings {
  public:
    static constexpr const char* kNoticeBaseEnvironment = "MIRABOOK_CLOUD_NOTICE_BASE";
    static constexpr const char* kDeviceLogEnvironment = "MIRABOOK_CLOUD_DEVICE_LOG";
    static constexpr const char* kStorageHostsEnvironment = "MIRABOOK_CLOUD_STORAGE_HOSTS";

    // The cloud API server's origin without a trailing "/", or nothing when
    // the setting is not an accepted origin.
    static std::optional<std::string> apiBase();
    static constexpr const char* kApiBaseEnvironment = "MIRABOOK_CLOUD_API_BASE";
    using Source = std::function<std::string()>;
    static void setApiBaseSource(Source source);
    // The notice host's base address (static JSON files below it).
    static std::optional<std::string> noticeBase();
    static void setNoticeBase(std::optional<std::string> base);
    // The device-log endpoint's origin; its path is kDeviceLogPath.
    static std::optional<std::string> deviceLogBase();
    static void setDeviceLogBase(std::optional<std::string> base);
    static constexpr const char* kDeviceLogPath = "/zt-device-log";
    // The hosts whose signed storage addresses are accepted (https only).
    static std::vector<std::string> storageHosts();
    static void setStorageHosts(std::optional<std::vector<std::string>> hosts);

    // An https origin, or an http one on a loopback host; no user part, no
    // query or fragment. The text without trailing "/" when accepted.
    static std::optional<std::string> acceptedBase(std::string_view text);
    static bool isLoopbackHost(std::string_view host);
};
