// User defaults, the pasteboard, parked message texts, notices and versions
// of the toolbox.
#include <nlohmann/json.hpp>
#include <set>

#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DelegateSettings.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

using fnd::DefaultsValue;
using fnd::UserDefaults;
using nlohmann::json;

namespace {

// Keeps small pieces of app state in defaults stores and answers questions from them. Ordinary
// values, notices, the ids of notices already shown and the last launched version live in the
// standard store, while copied message texts live in the app group's suite. Single writes pass
// through the dictionary write, which also serves the migration of old settings. Lists are changed
// inside an update callback, so that reading the old list and storing the new one form one step.
// Notices are picked by parsing their JSON text and dropping the ids recorded by earlier calls.
constexpr std::string_view kUtilDefaultsTag = "Util";
constexpr std::string_view kTextClip = "textClip";
constexpr std::string_view kTextClipMulti = "textClipMulti";
constexpr std::string_view kCloudNotice = "CloudNotice";
constexpr std::string_view kListShowedNoticeId = "ListShowedNoticeId";
constexpr std::string_view kLastAppVersion = "LastAppVersion";

// The defaults suite of the app group, shared with the widget and the
// extensions; nothing when the configured name is not a valid suite name.
std::optional<UserDefaults> groupDefaults() {
    std::optional<UserDefaults> group = UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!group) fnd::Log::error(kUtilDefaultsTag, "the app-group suite name is not valid");
    return group;
}

// A notice field read as a 64-bit number: JSON numbers, and numeric texts
// as the platform reads them; anything else is 0.
std::int64_t int64Of(const json& value) {
    // Integers are taken before doubles so that large ids keep all their digits; a double is exact
    // only up to 2^53.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bounds stay just inside the 64-bit range of about 9.22e18, because casting a double
        // beyond it is undefined in C++. 1.9 becomes 1, while 1e19 and NaN become 0.
        return d >= -9.2e18 && d <= 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    }
    if (value.is_string()) return fnd::text::longLongValue(value.get_ref<const std::string&>());
    return 0;
}

// A missing field and a field of another type both read as empty text, so callers can compare the
// result without checking the type first.
std::string textOf(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// --- User defaults -----------------------------------------------------------

void Util::setUserDefaultStandard(std::string_view key, const DefaultsValue& object) {
    // Going through the dictionary write means that a null object removes the key here too.
    setUserDefaultsStandard({{std::string(key), object}});
}

void Util::setUserDefaultsStandard(const DefaultsValue::Dictionary& values) {
    UserDefaults defaults = UserDefaults::standardUserDefaults();
    // The whole batch changes inside one callback, so it reaches the store as one update. Keys
    // that the batch does not name stay as they are.
    const bool written = defaults.updateValues([&](DefaultsValue::Dictionary& stored) {
        for (const auto& [key, value] : values) {
            if (value.isNull())
                stored.erase(key);
            else
                stored[key] = value;
        }
    });
    // A failed update skips the synchronize. Either failure is only logged, so callers get no sign
    // of it.
    if (!written || !defaults.synchronize())
        fnd::Log::error(kUtilDefaultsTag, "standardUserDefaults synchronize fail");
}

DefaultsValue Util::getUserDefaultStandard(std::string_view key) {
    return UserDefaults::standardUserDefaults().objectForKey(key);
}

// Copies each listed setting from the old plist store once. The key "sound" gets the marker
// "soundfix", which is set to "YES" even when there was nothing to copy, so later runs skip the
// key. Value and marker are gathered in one dictionary and written in the same update, so that
// neither is stored without the other.
void Util::migrationUserSettingKeyValues(std::span<const char* const> keys) {
    DefaultsValue::Dictionary carried;
    for (const char* key : keys) {
        const std::string marker = std::string(key) + "fix";
        const std::optional<std::string> done = getUserDefaultStandard(marker).stringValue();
        if (done == "YES") continue;
        // A marker holding some other non-empty text skips the copy but is still rewritten to
        // "YES".
        if (!done || done->empty()) {
            // A text counts when not empty; an XML list may also hold other values.
            const DefaultsValue old = UserSettings::getUserSettingOfPlist(key);
            const std::string* text = old.asString();
            if (!old.isNull() && (!text || !text->empty())) carried[key] = old;
        }
        carried[marker] = "YES";
    }
    // A start after the first finds every key done and writes nothing.
    if (!carried.empty()) setUserDefaultsStandard(carried);
}

// --- Pasteboard and parked message texts -------------------------------------

fnd::Pasteboard* Util::GeneralPasteboard() {
    // A setting that reads as 0 turns the board off, so callers must be ready for nullptr.
    if (fnd::text::intValue(mb::DelegateSettings::shared().smsPasteBtnShow) == 0) return nullptr;
    return &fnd::Pasteboard::generalPasteboard();
}

std::string Util::stringPastBoard() {
    if (fnd::Pasteboard* board = GeneralPasteboard()) {
        std::optional<std::string> text = board->string();
        if (text && !text->empty()) return *text;
    }
    // The text in the group suite is used when the board is turned off, holds no text or holds an
    // empty one.
    if (std::optional<UserDefaults> group = groupDefaults())
        return group->stringForKey(kTextClip).value_or("");
    return {};
}

// Drops empty texts from the stored list and returns how many entries remain: "a", "", "b" becomes
// "a", "b" and gives 2. Entries that are not texts are kept and counted.
int Util::countSmsPaste() {
    std::optional<UserDefaults> group = groupDefaults();
    if (!group) return 0;
    std::size_t count = 0;
    // One locked read-modify-write: a text another program appends while
    // this runs is either seen here or appended after the write, never lost.
    const bool written = group->update(kTextClipMulti, [&](const DefaultsValue& current) {
        const DefaultsValue::Array* list = current.asArray();
        // A value that is not a list goes back unchanged and leaves the count at 0.
        if (!list) return current;
        DefaultsValue::Array kept;
        for (const DefaultsValue& item : *list) {
            const std::string* text = item.asString();
            if (!text || !text->empty()) kept.push_back(item);
        }
        count = kept.size();
        return DefaultsValue(std::move(kept));
    });
    if (!written) fnd::Log::error(kUtilDefaultsTag, "countSmsPaste: cannot write the message list");
    return static_cast<int>(count);
}

// Adds the text unless an equal one is already waiting. The search runs inside the update
// callback, so another writer cannot add the same text between the check and the append.
Util::SmsPasteKept Util::keepSmsPaste(const std::string& text) {
    std::optional<UserDefaults> group = UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!group) return SmsPasteKept::WriteFailed;
    bool duplicate = false;
    const bool written = group->update(kTextClipMulti, [&](const DefaultsValue& current) {
        const DefaultsValue::Array* stored = current.asArray();
        DefaultsValue::Array list = stored ? *stored : DefaultsValue::Array{};
        for (const DefaultsValue& item : list) {
            const std::string* entry = item.asString();
            if (entry && !entry->empty() && *entry == text) {
                // The list goes back as it was, and the flag carries the reason out, since the
                // result of update is only tested for success.
                duplicate = true;
                return current;
            }
        }
        list.push_back(text);
        return DefaultsValue(std::move(list));
    });
    // Failure is tested first, so AlreadyPending also means that the update and the synchronize
    // both succeeded.
    if (!written || !group->synchronize()) return SmsPasteKept::WriteFailed;
    return duplicate ? SmsPasteKept::AlreadyPending : SmsPasteKept::Appended;
}

// --- Cloud notices -----------------------------------------------------------

std::optional<std::vector<json>> Util::noticeListWithType(std::string_view type) {
    UserDefaults defaults = UserDefaults::standardUserDefaults();
    const std::string text = defaults.stringForKey(kCloudNotice).value_or("");
    // No stored text gives nullopt, while unreadable text, or notices that all fail the filters,
    // give an empty list.
    if (text.empty()) return std::nullopt;

    std::vector<json> shown;
    std::optional<json> root = fnd::Json::parse(text);
    if (!root || !root->is_object()) return shown;
    auto list = root->find("notice");
    if (list == root->end() || !list->is_array()) return shown;

    std::set<std::int64_t> seen;
    if (auto ids = defaults.arrayForKey(kListShowedNoticeId))
        for (const DefaultsValue& id : *ids) seen.insert(id.integerValue());
    // The clock gives seconds and notice times are compared in milliseconds, hence the factor.
    const auto now = static_cast<std::int64_t>(fnd::Date::now().timeIntervalSince1970() * 1000);
    const bool signedIn = CurrentUser::isLogin();

    for (const json& notice : *list) {
        if (!notice.is_object()) continue;
        if (seen.count(int64Of(notice.value("id", json())))) continue;
        // Both ends belong to the period: a notice from 1000 to 2000 passes at 1000 and at 2000. A
        // missing startTime reads as 0 and passes, while a missing endTime reads as 0 and drops
        // the notice.
        if (int64Of(notice.value("startTime", json())) > now) continue;
        if (now > int64Of(notice.value("endTime", json()))) continue;
        if (textOf(notice, "display_option") != type) continue;
        const std::string target = textOf(notice, "target");
        // A "cloud" notice needs a signed-in user; a missing or unknown target hides the notice.
        if (target != "all" && !(target == "cloud" && signedIn)) continue;
        shown.push_back(notice);
    }
    return shown;
}

std::optional<json> Util::noticeWithType(std::string_view type) {
    std::optional<std::vector<json>> list = noticeListWithType(type);
    if (!list || list->empty()) return std::nullopt;
    return list->front();
}

void Util::showedListNotice(const std::vector<std::int64_t>& ids) {
    // New ids go after the old ones and repeats are kept, which makes no difference to
    // noticeListWithType because it reads them into a set.
    auto append = [&](const DefaultsValue& current) -> DefaultsValue {
        const DefaultsValue::Array* old = current.asArray();
        DefaultsValue::Array list = old ? *old : DefaultsValue::Array{};
        list.insert(list.end(), ids.begin(), ids.end());
        return list;
    };
    UserDefaults::standardUserDefaults().update(kListShowedNoticeId, append);
}

// --- Launch and versions -----------------------------------------------------

int Util::appLaunchType() {
    // Gives 0 for an unchanged version, 1 for a changed one and -1 when none was stored. The
    // current version is stored on the way, so only the first call after an update can report it;
    // ask once per launch and keep the answer.
    const std::string version = Config::appShortVersion();
    const std::string last = getUserDefaultStandard(kLastAppVersion).stringValue().value_or("");
    if (last == version && !last.empty()) return 0;
    setUserDefaultStandard(kLastAppVersion, version);
    return last.empty() ? -1 : 1;
}

// Tells whether b is the same as a or newer, deciding at the first part that differs. Parts are
// compared as numbers, so "1.2.9" against "1.10.0" gives true because 10 is above 2. Both texts
// need exactly three parts; "1.2" gives false.
bool Util::isCheckVersion(std::string_view a, std::string_view b) {
    const std::vector<std::string> from = fnd::text::componentsSeparatedBy(a, ".");
    const std::vector<std::string> to = fnd::text::componentsSeparatedBy(b, ".");
    if (from.size() != 3 || to.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const int x = fnd::text::intValue(from[i]);
        const int y = fnd::text::intValue(to[i]);
        if (x != y) return y > x;
    }
    return true;
}
