#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/DefaultsValue.h"

namespace fnd {
namespace detail {
struct DefaultsStore;
}

// Key-value preferences, one JSON file per suite:
//   standard defaults     app/Library/Preferences/standardUserDefaults.json
//   suite "Name"          app/Library/Preferences/Name.json
//   suite "group.Name"    group/Library/Preferences/group.Name.json
// The app-group suites are shared by all programs of the data home, so every
// suite works as a shared one: a read re-reads the file when it changed on
// disk, and a write re-reads, changes and replaces the file (temp file,
// fsync, rename) while holding an flock on "<file>.lock". No write of another
// process is lost, and a reader never sees a half-written file.
//
// A UserDefaults is a cheap handle; handles of one suite share one in-memory
// copy per process. Safe to use from several threads.
class UserDefaults {
  public:
    using Array = DefaultsValue::Array;
    using Dictionary = DefaultsValue::Dictionary;
    // Suites whose names start with this live in the app group.
    static constexpr std::string_view kGroupPrefix = "group.";
    // File name (without ".json") of the standard defaults; not a suite name.
    static constexpr std::string_view kStandardName = "standardUserDefaults";

    // The main program's defaults in the current data home.
    static UserDefaults standardUserDefaults();
    // A named suite, or nothing when the name is not a valid suite name.
    static std::optional<UserDefaults> initWithSuiteName(std::string_view name);
    // 1 to 200 characters of A-Z a-z 0-9 . _ -, not starting with a dot, and
    // not the standard name: a name that is safe as one file name.
    static bool isValidSuiteName(std::string_view name);
    // Forgets every in-memory copy and the registered defaults, as a restart
    // of the program would; the next read comes from the files.
    static void resetStandardUserDefaults();
    // Removes every stored value of the named suite (the standard defaults
    // when the name is kStandardName). False when the name is invalid or the
    // file cannot be written.
    static bool removePersistentDomainForName(std::string_view suiteName);

    // Empty for the standard defaults.
    const std::string& suiteName() const;
    const std::filesystem::path& filePath() const;

    // The stored value, else the registered one, else null.
    DefaultsValue objectForKey(std::string_view key) const;
    // A text, or a number as its decimal text; else nothing.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // An array whose items are all texts; else nothing.
    std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
    // Numbers and numeric texts by DefaultsValue's lenient readings; else 0 / NO.
    std::int64_t integerForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;
    std::optional<std::string> dataForKey(std::string_view key) const;
    // Registered values overlaid by the stored ones.
    Dictionary dictionaryRepresentation() const;

    // Each write is on disk when it returns true. Storing null removes the key.
    bool setObject(DefaultsValue value, std::string_view key);
    bool setInteger(std::int64_t value, std::string_view key) { return setObject(value, key); }
    bool setBool(bool value, std::string_view key) { return setObject(value, key); }
    bool setDouble(double value, std::string_view key) { return setObject(value, key); }
    bool removeObjectForKey(std::string_view key) { return setObject(nullptr, key); }
    // Replaces the value of the key with change(current) in one locked
    // read-modify-write, so concurrent updates from other processes are not
    // lost. `current` is null when the key is missing; returning null removes
    // it. `change` must not use this suite itself.
    bool update(std::string_view key,
                const std::function<DefaultsValue(const DefaultsValue& current)>& change);
    // Changes any keys of the suite in one locked read-modify-write (the
    // values as stored, without registered ones). `change` must not use
    // this suite itself.
    bool updateValues(const std::function<void(Dictionary& values)>& change);
    // Appends to the array under the key in one locked step; a missing key or
    // a value that is not an array starts a new array.
    bool appendToArray(DefaultsValue item, std::string_view key);

    // Picks up other processes' changes. False when a write of this suite has
    // failed since the last call (writes themselves are never deferred).
    bool synchronize();

    // Values answered for keys that no suite stores, for this process only.
    // Later registrations of a key replace earlier ones.
    static void registerDefaults(const Dictionary& defaults);

  private:
    explicit UserDefaults(std::shared_ptr<detail::DefaultsStore> store)
        : store_(std::move(store)) {}
    std::shared_ptr<detail::DefaultsStore> store_;
};

}  // namespace fnd
