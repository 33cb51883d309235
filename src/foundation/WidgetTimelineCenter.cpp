/*
 * Leaves counted reload requests in the app-group defaults suite for the widget program to notice.
 * Both public calls end in request, which reads the stored dictionary, raises the count of one
 * kind and writes the dictionary back within a single update.
 */
#include "foundation/WidgetTimelineCenter.h"

#include <string>

#include "foundation/Config.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kWidgetTimelineCenterTag = "WidgetTimelineCenter";

void request(std::string_view kind) {
    auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!group) {
        fnd::Log::error(kWidgetTimelineCenterTag, "no app-group suite");
        return;
    }
    const std::string key(kind);
    // One locked step, so requests of other programs are not lost.
    const bool ok = group->update(
        WidgetTimelineCenter::kReloadRequestKey, [&key](const fnd::DefaultsValue& current) {
            fnd::DefaultsValue::Dictionary requests;
            // A missing value, or one that is no dictionary, starts an empty set of requests;
            // likewise an entry without a count starts from 0, so its first request stores 1.
            if (const auto* stored = current.asDictionary()) requests = *stored;
            std::int64_t count = 0;
            if (const auto it = requests.find(key); it != requests.end()) {
                if (const auto* entry = it->second.asDictionary()) {
                    if (const auto c = entry->find("count"); c != entry->end()) {
                        count = c->second.integerValue();
                    }
                }
            }
            // Only this kind's entry is replaced: a count of 4 becomes 5 and the other kinds keep
            // theirs.
            requests[key] =
                fnd::DefaultsValue::Dictionary{{"count", count + 1}, {"date", fnd::Date::now()}};
            return fnd::DefaultsValue(std::move(requests));
        });
    if (!ok) fnd::Log::error(kWidgetTimelineCenterTag, "could not leave the reload request");
}

}  // namespace

void WidgetTimelineCenter::reloadAllTimelines() {
    request(kAllKinds);
}

void WidgetTimelineCenter::reloadTimelines(std::string_view kind) {
    if (kind.empty()) return;
    request(kind);
}
