#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace analytics {

// One remote-configuration value. The service keeps every value as text;
// callers read it as a number, a boolean or the text itself.
class RemoteConfigValue {
  public:
    enum class Source {
        Static,   // neither a remote value nor a default: reads as 0, NO, ""
        Default,  // the registered default
        Remote,   // an activated remote value
    };

    RemoteConfigValue() = default;
    RemoteConfigValue(std::string text, Source source) : text_(std::move(text)), source_(source) {}

    const std::string& stringValue() const { return text_; }
    // Read from the start of the text ("72", "1.5e1"); 0 when it holds no number.
    double numberValue() const;
    // True for texts starting with "Y", "y", "T", "t" or a digit 1-9.
    bool boolValue() const;
    Source source() const { return source_; }

  private:
    std::string text_;
    Source source_ = Source::Static;
};

// A built-in default as registered by the program.
using DefaultValue = std::variant<bool, std::int64_t, double, std::string>;

enum class FetchStatus { Success, Failure };

// The remote-configuration service. The maker's configuration is the JSON
// object in the data home's "remote-config.json" (no file: the maker has set
// nothing). A fetch reads it; activation makes the fetched values the ones
// answered and keeps them in the sandbox, so the next launch starts with
// them. Keys missing from the fetched configuration answer their defaults.
//
// A fetched value that does not fit its key's default (a text where a number
// is expected, null, an object for a boolean) is ignored with a log line, so
// the key keeps its default. Objects and arrays are taken as their compact
// JSON text where a text is expected. A file that is not a JSON object makes
// the fetch fail.
//
// Completions run on the main run loop, never inside the call. The state
// belongs to the data home in force: when the home changes, the client
// starts afresh as a new launch would. Safe from any thread.
class RemoteConfig {
  public:
    using FetchCompletion =
        std::function<void(FetchStatus status, const std::optional<std::string>& error)>;
    using ActivateCompletion =
        std::function<void(bool changed, const std::optional<std::string>& error)>;

    // The one client of the process.
    static RemoteConfig& remoteConfig();
    // <home>/remote-config.json
    static std::filesystem::path sourcePath();
    // <home>/app/Library/Application Support/remote-config-activated.json
    static std::filesystem::path activatedPath();

    // Replaces the table of defaults.
    void setDefaults(const std::map<std::string, DefaultValue>& defaults);
    // Reads the maker's configuration and reports the outcome; the values
    // wait for activate().
    void fetch(FetchCompletion completion);
    // Puts the last fetched values in force and keeps them; `changed` tells
    // whether the answers changed. Without a fetched configuration nothing
    // changes.
    void activate(ActivateCompletion completion);
    // The activated value, else the default, else a static empty value.
    RemoteConfigValue configValueForKey(const std::string& key) const;

    // Forgets defaults and fetched values and re-reads the kept activated
    // values, as a restart of the program would.
    void reset();

    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

  private:
    RemoteConfig();
    ~RemoteConfig();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace analytics
