/*
 * Keeps analytics calls in a local file of JSON lines and reads them back. logEvent and
 * setUserProperty each build one object and hand it to append, which stamps the time, serializes
 * it and adds it as one line under a process-wide lock. A call that cannot be written is dropped
 * with a warning in the log, and the caller is not told. readLog turns the lines back into calls
 * and passes over a line it cannot interpret instead of ending the read.
 */
#include "platform/analytics/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace analytics {
namespace {

constexpr const char* kAnalyticsTag = "Analytics";
// Keeps the lines of one process's threads from interleaving; each line is
// one write() with O_APPEND, so lines of other processes stay whole too.
std::mutex gAppendMutex;

nlohmann::ordered_json toJson(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    // std::get throws std::bad_variant_access for any other alternative, so a type added to Value
    // needs its own branch above.
    return std::get<double>(value);
}

std::optional<Value> fromJson(const nlohmann::json& j) {
    if (j.is_string()) return Value(j.get<std::string>());
    // Integers are tested first because is_number() is true for them too: 3 comes back as
    // std::int64_t, 3.5 as double. Booleans, null, arrays and objects give nullopt.
    if (j.is_number_integer()) return Value(j.get<std::int64_t>());
    if (j.is_number()) return Value(j.get<double>());
    return std::nullopt;
}

void append(nlohmann::ordered_json entry) {
    // The time is taken before the lock, so lines from two threads can stand in the file in a
    // different order from their times.
    entry["time"] = fnd::Clock::current().wallMillis();
    std::optional<std::string> line = fnd::Json::write(entry);
    if (!line) {
        fnd::Log::warning(kAnalyticsTag, "dropped a call that cannot be written as JSON");
        return;
    }
    line->push_back('\n');
    std::lock_guard<std::mutex> lock(gAppendMutex);
    const std::filesystem::path path = Analytics::logPath();
    // The mode applies only when this call creates the file, and then gives access to its owner
    // alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        fnd::Log::warning(
            kAnalyticsTag, "cannot open " + fnd::FileUtil::logName(path) + ": " + std::strerror(errno));
        return;
    }
    ssize_t written = ::write(fd, line->data(), line->size());
    if (written != static_cast<ssize_t>(line->size())) {
        fnd::Log::warning(kAnalyticsTag, "cannot append to " + fnd::FileUtil::logName(path));
    }
    ::close(fd);
}

}  // namespace

std::filesystem::path Analytics::logPath() {
    return fnd::DataHome::root() / "analytics-log.jsonl";
}

void Analytics::logEvent(const std::string& name, const Parameters& parameters) {
    // Starts as an object so that an event without parameters is written with {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) params[key] = toJson(value);
    append({{"kind", "event"}, {"name", name}, {"parameters", std::move(params)}});
}

void Analytics::setUserProperty(const std::optional<std::string>& value, const std::string& name) {
    nlohmann::ordered_json entry{{"kind", "userProperty"}, {"name", name}};
    // A missing value is written as null, for which readLog leaves the call's value untouched.
    entry["value"] = value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    append(std::move(entry));
}

std::vector<LoggedCall> Analytics::readLog() {
    std::vector<LoggedCall> calls;
    std::optional<std::string> text = fnd::FileUtil::readAll(logPath());
    if (!text) return calls;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::optional<nlohmann::json> j = fnd::Json::parse(line);
        if (!j || !j->is_object()) continue;
        const auto kind = j->find("kind");
        const auto name = j->find("name");
        // The types are checked before get, which would throw on a mismatch.
        if (kind == j->end() || !kind->is_string() || name == j->end() || !name->is_string()) {
            continue;
        }
        LoggedCall call;
        call.name = name->get<std::string>();
        if (auto t = j->find("time"); t != j->end() && t->is_number_integer()) {
            call.timeMillis = t->get<std::int64_t>();
        }
        if (*kind == "event") {
            call.kind = LoggedCall::Kind::Event;
            if (auto p = j->find("parameters"); p != j->end() && p->is_object()) {
                for (const auto& [key, value] : p->items()) {
                    // A parameter of an unsupported type is left out while its event is kept.
                    if (auto v = fromJson(value)) call.parameters.emplace(key, *v);
                }
            }
        } else if (*kind == "userProperty") {
            call.kind = LoggedCall::Kind::UserProperty;
            if (auto v = j->find("value"); v != j->end() && v->is_string()) {
                call.value = v->get<std::string>();
            }
        } else {
            continue;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace analytics
