#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace analytics {

// A parameter or property value as the analytics service takes it.
using Value = std::variant<std::string, std::int64_t, double>;
using Parameters = std::map<std::string, Value>;

// One call recorded in the analytics log.
struct LoggedCall {
    enum class Kind { Event, UserProperty };
    Kind kind = Kind::Event;
    std::string name;
    Parameters parameters;             // events only
    std::optional<std::string> value;  // user properties only; none clears the property
    std::int64_t timeMillis = 0;       // wall clock, milliseconds since 1970

    bool operator==(const LoggedCall&) const = default;
};

// The analytics service. Nothing leaves the machine: every event and user
// property is appended as one JSON line to the data home's log file, which
// the developer and the tests read back. Like the service it stands for, it
// reports nothing to its callers; a write that fails is logged and dropped.
// Safe from any thread.
class Analytics {
  public:
    // <home>/analytics-log.jsonl, mode 0600.
    static std::filesystem::path logPath();

    static void logEvent(const std::string& name, const Parameters& parameters);
    // Sets (or, with no value, clears) a user property.
    static void setUserProperty(const std::optional<std::string>& value, const std::string& name);

    // The calls in the log, oldest first; lines that cannot be read are skipped.
    static std::vector<LoggedCall> readLog();
};

}  // namespace analytics
