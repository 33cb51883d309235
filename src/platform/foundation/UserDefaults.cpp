/*
 * Stores preferences as JSON, one file per suite, behind an in-memory copy that the handles of a
 * path share through a registry. A read checks the file's stamp, reloads the file if it changed,
 * and falls back to the process-wide registered defaults for a missing key. A write goes through
 * mutate(), which locks out other threads and processes, reloads, changes a copy and replaces the
 * file atomically. registryMutex() guards the registry and the last standard store,
 * registeredMutex() the registered defaults, and each store's own mutex its values.
 */
#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/DefaultsValueJson.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

namespace fnd {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kUserDefaultsTag = "UserDefaults";

// What identifies one version of the suite file. Every write renames a new
// file into place, so the inode changes; size and times guard against the
// inode number being reused.
struct Stamp {
    // A default Stamp, with exists false, stands for "there is no file", so a missing file can be
    // remembered like any other state.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;

    static Stamp of(const struct stat& st) {
        return Stamp{true,
                     st.st_dev,
                     st.st_ino,
                     st.st_size,
                     st.st_mtim.tv_sec,
                     st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec,
                     st.st_ctim.tv_nsec};
    }
    bool operator==(const Stamp&) const = default;
};

// An exclusive flock on a lock file, held for the object's lifetime. The lock
// file is never replaced, unlike the data file, so every process locks the
// same inode.
class FileLock {
  public:
    explicit FileLock(const fs::path& path) {
        std::error_code ec;
        // The error code is not looked at: if the directory is missing, the open below fails and
        // logs it.
        fs::create_directories(path.parent_path(), ec);
        // An flock belongs to the open file, which a child process shares after fork; O_CLOEXEC
        // closes the child's copy on exec, so that it does not keep the lock held.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            Log::error(kUserDefaultsTag,
                       "cannot open lock " + FileUtil::logName(path) + ": " + std::strerror(errno));
            return;
        }
        // Blocks until the current holder lets go. A signal can interrupt the wait, which is then
        // simply started again.
        int rc;
        do rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            Log::error(kUserDefaultsTag,
                       "cannot lock " + FileUtil::logName(path) + ": " + std::strerror(errno));
            ::close(fd_);
            // Makes locked() false and keeps the destructor from closing the descriptor a second
            // time.
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// These function-local statics are built at their first use, so initialisers of other globals may
// use them whatever order they run in.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::mutex& registeredMutex() {
    static std::mutex m;
    return m;
}

DefaultsValue::Dictionary& registered() {
    static DefaultsValue::Dictionary d;
    return d;
}

// Returns a copy, since the dictionary may change as soon as the lock is released.
std::optional<DefaultsValue> registeredValue(std::string_view key) {
    std::lock_guard lock(registeredMutex());
    auto it = registered().find(std::string(key));
    if (it == registered().end()) return std::nullopt;
    return it->second;
}

}  // namespace

namespace detail {

// The in-memory copy of one suite file, shared by all handles in the process.
struct DefaultsStore {
    using Dictionary = DefaultsValue::Dictionary;

    DefaultsStore(std::string name, fs::path file)
        : suiteName(std::move(name)), path(std::move(file)), lockPath(path.string() + ".lock") {}

    // These three are const from construction on, so they are read without the mutex, and
    // suiteName() and filePath() can return references to them.
    const std::string suiteName;
    const fs::path path;
    const fs::path lockPath;

    std::mutex mutex;
    Dictionary values;  // guarded by mutex, as are the members below
    Stamp stamp;
    // While false, refreshLocked() skips the stat shortcut and reads the file.
    bool loaded = false;
    // Set by a failed mutate() and kept until synchronize() reports and clears it.
    bool writeFailed = false;

    // Brings `values` up to the file on disk when the file changed.
    void refreshLocked() {
        // Reads far outnumber changes: one stat settles an unchanged (or
        // still missing) file without opening it.
        if (loaded) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0) {
                if (Stamp::of(st) == stamp) return;
            } else if (errno == ENOENT && !stamp.exists) {
                return;
            }
        }
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT)
                Log::warning(
                    kUserDefaultsTag, "cannot read " + FileUtil::logName(path) + ": " + std::strerror(errno));
            // A file that was there and has gone takes its values with it. The empty stamp then
            // lets later reads stop at the ENOENT check above.
            if (!loaded || stamp.exists) {
                values.clear();
                stamp = Stamp{};
                loaded = true;
            }
            return;
        }
        // The stamp comes from the open descriptor, not the path: a writer may rename a new file
        // into place meanwhile, and the stamp must describe the file whose bytes are read below.
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return;
        }
        Stamp now = Stamp::of(st);
        if (loaded && now == stamp) {
            ::close(fd);
            return;
        }
        std::string text;
        bool readOk = true;
        char buf[8192];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readOk = false;
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);

        values.clear();
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object,
        // just like a failed read. A file of zero bytes counts as empty without a warning.
        json j = readOk ? json::parse(text, nullptr, false) : json(json::value_t::discarded);
        if (j.is_object()) {
            values = std::move(*defaults_json::fromStored(j).asDictionary());
        } else if (!readOk || !text.empty()) {
            // The platform treats an unreadable preferences file as empty.
            Log::warning(kUserDefaultsTag, "unreadable " + FileUtil::logName(path) + ", starting empty");
        }
        // Stamped even when the content was unreadable, so the same file is not parsed and warned
        // about again until it changes.
        stamp = now;
        loaded = true;
    }

    DefaultsValue get(std::string_view key) {
        {
            std::lock_guard lock(mutex);
            refreshLocked();
            auto it = values.find(std::string(key));
            if (it != values.end()) return it->second;
        }
        // Reached with the store's mutex already released, so the two locks are not held together.
        // A key found in neither place gives a null value.
        return registeredValue(key).value_or(DefaultsValue());
    }

    // One read-modify-write under the file lock.
    bool mutate(const std::function<void(Dictionary&)>& change) {
        // The mutex comes first, then the file lock: one orders threads, the other processes.
        // `change` runs with both held and must not use a handle of the same suite, as the mutex
        // is not recursive.
        std::lock_guard guard(mutex);
        FileLock lock(lockPath);
        if (!lock.locked()) {
            writeFailed = true;
            return false;
        }
        // Must follow the file lock. If another process has just added key "a", writing "b" from
        // our older copy would drop "a".
        refreshLocked();
        // The change is made on a copy that replaces `values` after the write succeeds, so a
        // failed write leaves memory as it was.
        Dictionary next = values;
        change(next);
        // An unchanged dictionary costs no write, except when there is no file yet: then even an
        // empty one is written.
        if (next == values && stamp.exists) return true;
        // The replace handler turns invalid UTF-8 in a string into U+FFFD; the default one would
        // throw.
        std::string text = defaults_json::toStored(DefaultsValue(next))
                               .dump(1, '\t', false, json::error_handler_t::replace);
        if (!FileUtil::writeAtomically(path, text, 0600)) {
            writeFailed = true;
            return false;
        }
        values = std::move(next);
        // Nobody else writes while we hold the lock, so this is our file.
        struct stat st {};
        // Taking over the new file's stamp spares the next read from parsing what was just
        // written. If stat fails, clearing `loaded` forces that read instead.
        if (::stat(path.c_str(), &st) == 0) {
            stamp = Stamp::of(st);
        } else {
            stamp = Stamp{};
            loaded = false;
        }
        return true;
    }
};

}  // namespace detail

namespace {

// Stores are shared per file path, so every handle of a suite in this process
// sees one copy; another data home gives other paths.
std::map<std::string, std::shared_ptr<detail::DefaultsStore>>& registry() {
    static std::map<std::string, std::shared_ptr<detail::DefaultsStore>> r;
    return r;
}

// The standard store last handed out and the data home it belongs to.
struct StandardStore {
    // Compared with the current data home at each call, so a changed home is noticed and gets its
    // own store.
    fs::path::string_type root;
    std::shared_ptr<detail::DefaultsStore> store;
};
StandardStore& lastStandard() {
    static StandardStore s;
    return s;
}

std::shared_ptr<detail::DefaultsStore> storeFor(const std::string& name, const fs::path& file) {
    std::lock_guard lock(registryMutex());
    // A new path gets a null slot that is filled under the same lock, so two threads cannot make
    // two stores for one file. For a known path `name` is ignored.
    auto& slot = registry()[file.string()];
    if (!slot) slot = std::make_shared<detail::DefaultsStore>(name, file);
    return slot;
}

fs::path fileForSuite(std::string_view name) {
    // Expects a name that isValidSuiteName() accepted; a slash in it would lead to another
    // directory.
    std::string file = std::string(name) + ".json";
    if (name.starts_with(UserDefaults::kGroupPrefix))
        return DataHome::group() / "Library" / "Preferences" / file;
    return DataHome::preferences() / file;
}

}  // namespace

bool UserDefaults::isValidSuiteName(std::string_view name) {
    // With ".json" and ".lock" added, 200 bytes become 210, within the 255 that common file
    // systems allow for a name. Refusing a leading dot rules out "..", among others.
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    // This name's file belongs to the standard store, which is reached through
    // standardUserDefaults().
    if (name == kStandardName) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

UserDefaults UserDefaults::standardUserDefaults() {
    // Settings are read for every colour a screen draws: the store of the
    // current data home is kept beside its root instead of the file's path
    // being composed again each time.
    const fs::path root = DataHome::root();
    {
        std::lock_guard lock(registryMutex());
        const auto& last = lastStandard();
        if (last.store && last.root == root.native()) return UserDefaults(last.store);
    }
    // storeFor() takes registryMutex() itself, so the lock above had to end first. Two threads may
    // both get here, but the registry gives them the same store.
    auto store = storeFor("", DataHome::preferences() / (std::string(kStandardName) + ".json"));
    std::lock_guard lock(registryMutex());
    lastStandard() = {root.native(), store};
    return UserDefaults(std::move(store));
}

std::optional<UserDefaults> UserDefaults::initWithSuiteName(std::string_view name) {
    if (!isValidSuiteName(name)) {
        Log::warning(kUserDefaultsTag, "refusing suite name that is not a plain file name");
        return std::nullopt;
    }
    return UserDefaults(storeFor(std::string(name), fileForSuite(name)));
}

void UserDefaults::resetStandardUserDefaults() {
    {
        std::lock_guard lock(registryMutex());
        // Handles still in use keep their store alive through the shared pointer; new ones get a
        // fresh store that reads the file again. The files themselves are not touched.
        registry().clear();
        lastStandard() = {};
    }
    std::lock_guard lock(registeredMutex());
    registered().clear();
}

bool UserDefaults::removePersistentDomainForName(std::string_view suiteName) {
    std::optional<UserDefaults> suite;
    // The standard name needs its own branch because initWithSuiteName() refuses it.
    if (suiteName == kStandardName)
        suite = standardUserDefaults();
    else
        suite = initWithSuiteName(suiteName);
    if (!suite) return false;
    // Empties the dictionary but leaves a file in place; registered defaults still answer for the
    // keys afterwards.
    return suite->store_->mutate([](Dictionary& values) { values.clear(); });
}

const std::string& UserDefaults::suiteName() const {
    return store_->suiteName;
}
const fs::path& UserDefaults::filePath() const {
    return store_->path;
}

DefaultsValue UserDefaults::objectForKey(std::string_view key) const {
    return store_->get(key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    return objectForKey(key).stringValue();
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(
    std::string_view key) const {
    // A copy that has to outlive the loop, since `array` points into it.
    DefaultsValue value = objectForKey(key);
    const Array* array = value.asArray();
    if (!array) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(array->size());
    for (const DefaultsValue& item : *array) {
        const std::string* s = item.asString();
        // One element that is not a string rejects the whole array: ["a", 1] gives nothing, not
        // ["a"].
        if (!s) return std::nullopt;
        out.push_back(*s);
    }
    return out;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    return objectForKey(key).integerValue();
}

bool UserDefaults::boolForKey(std::string_view key) const {
    return objectForKey(key).boolValue();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return objectForKey(key).doubleValue();
}

std::optional<UserDefaults::Array> UserDefaults::arrayForKey(std::string_view key) const {
    DefaultsValue value = objectForKey(key);
    if (const Array* a = value.asArray()) return *a;
    return std::nullopt;
}

std::optional<UserDefaults::Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    DefaultsValue value = objectForKey(key);
    if (const Dictionary* d = value.asDictionary()) return *d;
    return std::nullopt;
}

std::optional<std::string> UserDefaults::dataForKey(std::string_view key) const {
    DefaultsValue value = objectForKey(key);
    if (const DefaultsValue::Bytes* b = value.asData()) return b->bytes;
    return std::nullopt;
}

UserDefaults::Dictionary UserDefaults::dictionaryRepresentation() const {
    Dictionary out;
    {
        std::lock_guard lock(registeredMutex());
        out = registered();
    }
    std::lock_guard lock(store_->mutex);
    store_->refreshLocked();
    // Stored values are laid over the registered ones, giving the same precedence as get().
    for (const auto& [key, value] : store_->values) out[key] = value;
    return out;
}

bool UserDefaults::setObject(DefaultsValue value, std::string_view key) {
    return store_->mutate([&](Dictionary& values) {
        // A null value removes the key, so a registered default shows through again.
        if (value.isNull())
            values.erase(std::string(key));
        else
            values[std::string(key)] = std::move(value);
    });
}

bool UserDefaults::update(std::string_view key,
                          const std::function<DefaultsValue(const DefaultsValue&)>& change) {
    return store_->mutate([&](Dictionary& values) {
        std::string k(key);
        auto it = values.find(k);
        // The callback sees what is stored, or null; a registered default is not passed in.
        // Returning null removes the key.
        DefaultsValue next = change(it == values.end() ? DefaultsValue() : it->second);
        if (next.isNull())
            values.erase(k);
        else
            values[k] = std::move(next);
    });
}

bool UserDefaults::updateValues(const std::function<void(Dictionary& values)>& change) {
    // Several keys changed here cost one lock and one file write, and other processes see them
    // change together.
    return store_->mutate([&](Dictionary& values) { change(values); });
}

bool UserDefaults::appendToArray(DefaultsValue item, std::string_view key) {
    return update(key, [&](const DefaultsValue& current) {
        Array array;
        // A missing value, or one that is not an array, is replaced by an array holding just the
        // item. Reading and writing happen inside one mutate(), so two processes appending at once
        // both keep their items.
        if (const Array* existing = current.asArray()) array = *existing;
        // Moving out of the captured item works because update() calls this at most once.
        array.push_back(std::move(item));
        return DefaultsValue(std::move(array));
    });
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(store_->mutex);
    store_->refreshLocked();
    // Nothing is left to flush, as mutate() writes at once; the result tells whether a write
    // failed since the last call. The flag belongs to the shared store, so the first handle to ask
    // clears it for the others.
    bool ok = !store_->writeFailed;
    store_->writeFailed = false;
    return ok;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(registeredMutex());
    // Registered values apply to all suites in the process and stay out of the files; registering
    // a key again replaces its earlier default.
    for (const auto& [key, value] : defaults) registered()[key] = value;
}

}  // namespace fnd
