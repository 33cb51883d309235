/*
 * Filters log messages by level and passes the rest to the sink or, without one, to standard
 * error. The four level methods lead to write, which holds one mutex while it reads the level and
 * puts the message out, so messages from several threads take turns. The mutex, level and sink are
 * function-local statics made on first use, so logging also works while other static objects are
 * still being built.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace fnd {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

Log::Level levelFromEnvironment() {
    const char* v = std::getenv("MIRABOOK_LOG");
    if (!v) return Log::Level::Warning;
    if (!std::strcmp(v, "debug")) return Log::Level::Debug;
    if (!std::strcmp(v, "info")) return Log::Level::Info;
    if (!std::strcmp(v, "error")) return Log::Level::Error;
    if (!std::strcmp(v, "off")) return Log::Level::Off;
    // The comparison is exact, so "DEBUG" or an empty value ends here too.
    return Log::Level::Warning;
}

Log::Level& currentLevel() {
    // The environment is read once, on first use; a later change of the variable has no effect.
    static Log::Level level = levelFromEnvironment();
    return level;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

const char* levelName(Log::Level level) {
    switch (level) {
        case Log::Level::Debug:
            return "debug";
        case Log::Level::Info:
            return "info";
        case Log::Level::Warning:
            return "warning";
        case Log::Level::Error:
            return "error";
        case Log::Level::Off:
            break;
    }
    return "";
}

}  // namespace

void Log::debug(std::string_view tag, std::string_view message) {
    write(Level::Debug, tag, message);
}
void Log::info(std::string_view tag, std::string_view message) {
    write(Level::Info, tag, message);
}
void Log::warning(std::string_view tag, std::string_view message) {
    write(Level::Warning, tag, message);
}
void Log::error(std::string_view tag, std::string_view message) {
    write(Level::Error, tag, message);
}

void Log::setLevel(Level level) {
    std::lock_guard lock(logMutex());
    currentLevel() = level;
}

Log::Level Log::level() {
    std::lock_guard lock(logMutex());
    return currentLevel();
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    currentSink() = std::move(sink);
}

void Log::write(Level level, std::string_view tag, std::string_view message) {
    std::lock_guard lock(logMutex());
    // With the level at Warning (2), Info (1) is dropped and Error (3) passes; at Off (4) all four
    // are dropped.
    if (level < currentLevel() || level == Level::Off) return;
    if (currentSink()) {
        // The sink runs with the mutex held, and the mutex is not recursive: a sink must not log
        // or call setLevel, level or setSink.
        currentSink()(level, tag, message);
        return;
    }
    // A string_view need not end in a zero byte, so the lengths are passed as precisions.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()),
                 tag.data(), static_cast<int>(message.size()), message.data());
}

}  // namespace fnd
