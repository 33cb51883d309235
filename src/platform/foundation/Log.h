#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fnd {

// The system log. Messages go to standard error (or to a sink a test sets).
// Secrets never reach it: they are held in `Secret`, which cannot be turned
// into text by accident.
class Log {
  public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

    static void debug(std::string_view tag, std::string_view message);
    static void info(std::string_view tag, std::string_view message);
    static void warning(std::string_view tag, std::string_view message);
    static void error(std::string_view tag, std::string_view message);

    // Messages below this level are dropped. The default comes from
    // MIRABOOK_LOG (debug, info, warning, error, off) and is "warning".
    static void setLevel(Level level);
    static Level level();

    using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;
    // Replaces the output; an empty sink restores standard error.
    static void setSink(Sink sink);

  private:
    static void write(Level level, std::string_view tag, std::string_view message);
};

// A secret text (token, password, passcode). It has no implicit conversion
// and prints as a fixed mask, so it cannot leak into a log line or a screen.
class Secret {
  public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}

    // The clear text, for the one place that must send or compare it.
    const std::string& reveal() const { return value_; }
    bool empty() const { return value_.empty(); }
    // What a log or dump shows instead of the value.
    static constexpr std::string_view masked() { return "<secret>"; }

    bool operator==(const Secret& other) const = default;

  private:
    std::string value_;
};

}  // namespace fnd
