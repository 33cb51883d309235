/*
 * Keeps scheduled local notifications as a JSON list on disk and answers callers through the main
 * run loop. Changes follow a read, edit, rewrite path: the file is parsed into requests, the list
 * is altered in memory, and the whole list is written back. Two conversion helpers must agree on
 * the field names, or a request would lose data between runs. The permission answer, its counter,
 * the remote flag and the weak delegate live only in memory and are lost when the process ends.
 */
#include "platform/notifications/UserNotificationCenter.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace un {
namespace {

using nlohmann::json;

// An unset field is written as null, which readOptionalInt turns back into unset. A real 0, such
// as midnight's hour, stays distinct from "any hour".
json optionalInt(const std::optional<int>& v) {
    return v ? json(*v) : json(nullptr);
}

// Missing, null and non-integer values all read as unset, so a wrong type here does not throw as
// it does for the fields read with value().
std::optional<int> readOptionalInt(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

json toJson(const NotificationRequest& r) {
    // Starts as an object so that an empty userInfo is stored as {} and not as null.
    json info = json::object();
    for (const auto& [k, v] : r.content.userInfo) info[k] = v;
    return {
        {"identifier", r.identifier},
        {"title", r.content.title},
        {"body", r.content.body},
        {"sound", r.content.defaultSound},
        {"userInfo", info},
        {"trigger",
         {{"kind", r.trigger.kind == NotificationTrigger::Kind::Calendar ? "calendar" : "interval"},
          {"hour", optionalInt(r.trigger.components.hour)},
          {"minute", optionalInt(r.trigger.components.minute)},
          {"second", optionalInt(r.trigger.components.second)},
          {"weekday", optionalInt(r.trigger.components.weekday)},
          {"interval", r.trigger.timeInterval},
          {"repeats", r.trigger.repeats}}},
    };
}

// Gives nothing when the entry has no string identifier, since replacing, removing and tapping all
// look requests up by it. Other missing fields take defaults, but a present field of the wrong
// type makes value() throw, which the caller catches for that entry alone.
std::optional<NotificationRequest> fromJson(const json& j) {
    if (!j.is_object() || !j.contains("identifier") || !j["identifier"].is_string()) return {};
    NotificationRequest r;
    r.identifier = j["identifier"].get<std::string>();
    r.content.title = j.value("title", "");
    r.content.body = j.value("body", "");
    r.content.defaultSound = j.value("sound", false);
    if (auto it = j.find("userInfo"); it != j.end() && it->is_object())
        for (const auto& [k, v] : it->items())
            if (v.is_string()) r.content.userInfo[k] = v.get<std::string>();
    if (auto it = j.find("trigger"); it != j.end() && it->is_object()) {
        const json& t = *it;
        // Any kind other than "interval" is read as a calendar trigger.
        r.trigger.kind = t.value("kind", "calendar") == "interval"
                             ? NotificationTrigger::Kind::TimeInterval
                             : NotificationTrigger::Kind::Calendar;
        r.trigger.components.hour = readOptionalInt(t, "hour");
        r.trigger.components.minute = readOptionalInt(t, "minute");
        r.trigger.components.second = readOptionalInt(t, "second");
        r.trigger.components.weekday = readOptionalInt(t, "weekday");
        r.trigger.timeInterval = t.value("interval", 0.0);
        r.trigger.repeats = t.value("repeats", false);
    }
    return r;
}

}  // namespace

UserNotificationCenter& UserNotificationCenter::currentNotificationCenter() {
    static UserNotificationCenter center;
    return center;
}

std::filesystem::path UserNotificationCenter::storePath() {
    return fnd::DataHome::library() / "UserNotifications" / "pending.json";
}

void UserNotificationCenter::requestAuthorization(std::function<void(bool)> completion) {
    ++authorizationRequests_;
    // The answer is fixed at the time of the call, so a later setAuthorizationAnswer or reset does
    // not alter a completion already queued.
    const bool granted = granted_;
    fnd::RunLoop::main().async([completion = std::move(completion), granted] {
        if (completion) completion(granted);
    });
}

std::vector<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const {
    std::vector<NotificationRequest> out;
    auto bytes = fnd::FileUtil::readAll(storePath());
    if (!bytes) return out;
    // With exceptions turned off, malformed text gives a discarded value. That is not an array, so
    // the check below handles broken JSON and a wrong top-level type alike.
    json j = json::parse(*bytes, nullptr, false);
    if (!j.is_array()) {
        fnd::Log::warning("notifications", "the pending-request file is not a list; ignored");
        return out;
    }
    for (const auto& item : j) {
        // A damaged entry (a field of the wrong type) is skipped, not thrown
        // out of the life-cycle hook that asked.
        try {
            if (auto r = fromJson(item)) out.push_back(std::move(*r));
        } catch (const json::exception&) {
            fnd::Log::warning("notifications", "a damaged pending request was skipped");
        }
    }
    return out;
}

bool UserNotificationCenter::save(const std::vector<NotificationRequest>& requests) const {
    json j = json::array();
    for (const auto& r : requests) j.push_back(toJson(r));
    const auto path = storePath();
    fnd::FileUtil::createDirectory(path.parent_path());
    // Rewrites the complete list, so callers must pass every request that is to stay pending, not
    // just the changed ones.
    return fnd::FileUtil::writeAtomically(path, j.dump(1), 0600);
}

void UserNotificationCenter::addNotificationRequest(
    const NotificationRequest& request,
    std::function<void(std::optional<std::string>)> completion) {
    addNotificationRequests({request}, std::move(completion));
}

void UserNotificationCenter::addNotificationRequests(
    const std::vector<NotificationRequest>& added,
    std::function<void(std::optional<std::string>)> completion) {
    auto requests = pendingNotificationRequests();
    for (const auto& request : added) {
        // Erasing before appending keeps identifiers unique and moves a replaced request to the
        // end: with a and b pending, adding a leaves b, a. If the batch repeats an identifier, its
        // last entry wins.
        std::erase_if(requests, [&](const auto& r) { return r.identifier == request.identifier; });
        requests.push_back(request);
    }
    std::optional<std::string> error;
    // The identifier check comes before save, so one bad request leaves the file untouched; the
    // edited list is simply dropped.
    if (std::any_of(added.begin(), added.end(), [](const auto& r) { return r.identifier.empty(); }))
        error = "a request needs an identifier";
    else if (!save(requests))
        error = "the pending requests could not be written";
    fnd::RunLoop::main().async([completion = std::move(completion), error] {
        if (completion) completion(error);
    });
}

void UserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(
    const std::vector<std::string>& ids) {
    auto requests = pendingNotificationRequests();
    const auto before = requests.size();
    std::erase_if(requests, [&](const auto& r) {
        return std::find(ids.begin(), ids.end(), r.identifier) != ids.end();
    });
    // Unknown identifiers leave the size unchanged, and the write is skipped.
    if (requests.size() != before) save(requests);
}

bool UserNotificationCenter::simulateTap(const std::string& identifier) {
    // Locking the weak pointer keeps the delegate alive until its callback returns.
    auto d = delegate();
    if (!d) return false;
    for (const auto& r : pendingNotificationRequests()) {
        if (r.identifier != identifier) continue;
        // The tapped request stays in the pending list, so the same tap can be simulated again.
        // The completion handler passed here does nothing.
        d->didReceiveNotificationResponse(r, [] {});
        return true;
    }
    return false;
}

// Leaves the pending file alone; requests already stored are still returned afterwards.
void UserNotificationCenter::reset() {
    delegate_.reset();
    granted_ = true;
    authorizationRequests_ = 0;
    registeredForRemote_ = false;
}

}  // namespace un
