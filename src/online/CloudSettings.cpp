/*
 * Resolves the addresses and storage hosts that cloud requests may use. Each reader looks its
 * setting up afresh on every call, so a setter takes effect on the next read. The base addresses
 * then go through acceptedBase, and a refused one yields nothing rather than falling back to the
 * next source. Storage hosts are plain names and skip that check.
 */
#include "online/CloudSettings.h"

#include <cstdlib>

#include "online/CloudUrl.h"

#ifndef MB_CLOUD_API_BASE
#define MB_CLOUD_API_BASE "https://api.mirabook.example"
#endif
#ifndef MB_CLOUD_NOTICE_BASE
#define MB_CLOUD_NOTICE_BASE "https://notice.mirabook.example"
#endif
#ifndef MB_CLOUD_DEVICE_LOG_BASE
#define MB_CLOUD_DEVICE_LOG_BASE "https://log.mirabook.example"
#endif
#ifndef MB_CLOUD_STORAGE_HOSTS
#define MB_CLOUD_STORAGE_HOSTS "storage.mirabook.example"
#endif

namespace {

// The overrides live in function-local statics, built on first use, so setting one during another
// file's static initialization works too.
CloudSettings::Source& apiBaseSource() {
    static CloudSettings::Source source;
    return source;
}

std::optional<std::string>& noticeOverride() {
    static std::optional<std::string> base;
    return base;
}

std::optional<std::string>& deviceLogOverride() {
    static std::optional<std::string> base;
    return base;
}

std::optional<std::vector<std::string>>& storageHostsOverride() {
    static std::optional<std::vector<std::string>> hosts;
    return hosts;
}

std::string settingText(const std::optional<std::string>& set, const char* environment,
                        const char* built) {
    // A set value wins even when it is empty, and acceptedBase then refuses it; an empty
    // environment variable counts as unset.
    if (set) return *set;
    if (const char* env = std::getenv(environment); env && *env) return env;
    return built;
}

std::vector<std::string> splitHosts(const std::string& text) {
    std::vector<std::string> hosts;
    std::string current;
    // The added comma flushes the last host. "A.example, b.example" gives "a.example" and
    // "b.example"; the blank after the comma adds no empty entry.
    for (char c : text + ",") {
        if (c == ',' || c == ' ') {
            if (!current.empty()) hosts.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return hosts;
}

}  // namespace

bool CloudSettings::isLoopbackHost(std::string_view host) {
    // Expects the host as CloudUrl gives it: lower case, and "::1" without brackets.
    if (host == "localhost" || host == "::1") return true;
    if (host.substr(0, 4) != "127.") return false;
    int dots = 0;
    for (char c : host) {
        // Requiring digits and dots keeps a DNS name such as "127.0.0.example" from passing as
        // loopback.
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

std::optional<std::string> CloudSettings::acceptedBase(std::string_view text) {
    std::string base(text);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const auto url = CloudUrl::parse(base);
    if (!url || !url->user.empty() || !url->query.empty()) return std::nullopt;
    // CloudUrl has no fragment field, so the text itself is searched.
    if (base.find('#') != std::string::npos) return std::nullopt;
    if (url->scheme == "https") return base;
    if (url->scheme == "http" && isLoopbackHost(url->host)) return base;
    return std::nullopt;
}

std::optional<std::string> CloudSettings::apiBase() {
    // An installed source replaces the environment and the build setting entirely.
    if (apiBaseSource()) return acceptedBase(apiBaseSource()());
    return acceptedBase(settingText(std::nullopt, kApiBaseEnvironment, MB_CLOUD_API_BASE));
}

void CloudSettings::setApiBaseSource(Source source) {
    apiBaseSource() = std::move(source);
}

std::optional<std::string> CloudSettings::noticeBase() {
    return acceptedBase(settingText(noticeOverride(), kNoticeBaseEnvironment, MB_CLOUD_NOTICE_BASE));
}

void CloudSettings::setNoticeBase(std::optional<std::string> base) {
    noticeOverride() = std::move(base);
}

std::optional<std::string> CloudSettings::deviceLogBase() {
    return acceptedBase(
        settingText(deviceLogOverride(), kDeviceLogEnvironment, MB_CLOUD_DEVICE_LOG_BASE));
}

void CloudSettings::setDeviceLogBase(std::optional<std::string> base) {
    deviceLogOverride() = std::move(base);
}

std::vector<std::string> CloudSettings::storageHosts() {
    // A list set in the process is returned as given, without the lower-casing that splitHosts
    // does; an empty list means no hosts.
    if (storageHostsOverride()) return *storageHostsOverride();
    if (const char* env = std::getenv(kStorageHostsEnvironment); env && *env) return splitHosts(env);
    return splitHosts(MB_CLOUD_STORAGE_HOSTS);
}

void CloudSettings::setStorageHosts(std::optional<std::vector<std::string>> hosts) {
    storageHostsOverride() = std::move(hosts);
}
