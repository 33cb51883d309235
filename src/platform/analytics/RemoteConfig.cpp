/*
 * Answers configuration keys from two tables of text: the activated remote values first, then the
 * defaults. A fetch reads and checks the source file on the main run loop and parks the result;
 * activation moves it into force and writes it to disk for the next launch. The tables share one
 * mutex, and the functions that use them first bind them to the current data home. Defaults should
 * be in place before a fetch runs, because a default's kind decides which fetched values are
 * accepted.
 */
#include "platform/analytics/RemoteConfig.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

namespace analytics {
namespace fs = std::filesystem;

namespace {

constexpr const char* kRemoteConfigTag = "RemoteConfig";

enum class Kind { Any, Bool, Number, Text };

struct Default {
    Kind kind = Kind::Any;
    std::string text;
};

using Values = std::map<std::string, std::string>;

// Falls back to "0" when the JSON writer gives no text.
std::string numberText(const nlohmann::json& number) {
    return fnd::Json::write(number).value_or("0");
}

// Turns a default into text and remembers its type as the kind that fetched values are checked
// against. The last line cannot throw, since the string is the one alternative left.
Default toDefault(const DefaultValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) return {Kind::Bool, *b ? "true" : "false"};
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return {Kind::Number, std::to_string(*i)};
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return {Kind::Number, numberText(nlohmann::json(*d))};
    }
    return {Kind::Text, std::get<std::string>(value)};
}

// A text that is one whole finite number, such as "72" or " -1.5 ".
bool isNumberText(const std::string& text) {
    std::string trimmed = fnd::text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty()) return false;
    // The parse must end exactly at the end of the text: "72abc" stops at the "a" and is refused.
    // "inf" and "1e999" are consumed whole but are not finite, so they are refused too.
    char* end = nullptr;
    double value = std::strtod(trimmed.c_str(), &end);
    return end == trimmed.c_str() + trimmed.size() && std::isfinite(value);
}

// The text form of a fetched value for a key of the given kind, or nothing
// when the value does not fit.
std::optional<std::string> fetchedText(const nlohmann::json& value, Kind kind) {
    if (value.is_null()) return std::nullopt;
    switch (kind) {
        case Kind::Bool:
            if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
            // JSON numbers compare by value, so 1 and 1.0 both give "true", while 2 is refused and
            // the key keeps its default.
            if (value.is_number() && (value == 0 || value == 1)) {
                return value == 1 ? "true" : "false";
            }
            if (value.is_string() && (value == "true" || value == "false")) {
                return value.get<std::string>();
            }
            return std::nullopt;
        case Kind::Number:
            if (value.is_number() && std::isfinite(value.get<double>())) return numberText(value);
            if (value.is_string() && isNumberText(value.get<std::string>())) {
                // The text is kept as it came, surrounding spaces included; trimming served the
                // check alone.
                return value.get<std::string>();
            }
            return std::nullopt;
        case Kind::Text:
            if (value.is_string()) return value.get<std::string>();
            // A bare number or boolean is refused for a text key, unlike an object or array.
            if (value.is_structured()) return fnd::Json::write(value);
            return std::nullopt;
        // The key has no default, so there is no type to hold the value to.
        case Kind::Any:
            if (value.is_string()) return value.get<std::string>();
            if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
            if (value.is_number() && std::isfinite(value.get<double>())) return numberText(value);
            if (value.is_structured()) return fnd::Json::write(value);
            return std::nullopt;
    }
    return std::nullopt;
}

// A missing file gives an empty table silently, a malformed one does so with a warning. Entries
// that are not strings are skipped, as activate() writes strings alone.
Values readActivated() {
    Values values;
    std::optional<std::string> text = fnd::FileUtil::readAll(RemoteConfig::activatedPath());
    if (!text) return values;
    std::optional<nlohmann::json> j = fnd::Json::parse(*text);
    if (!j || !j->is_object()) {
        fnd::Log::warning(kRemoteConfigTag, "kept values are unreadable; starting from the defaults");
        return values;
    }
    for (const auto& [key, value] : j->items()) {
        if (value.is_string()) values[key] = value.get<std::string>();
    }
    return values;
}

}  // namespace

struct RemoteConfig::State {
    mutable std::mutex mutex;
    fs::path home;  // the data home the values below belong to
    std::map<std::string, Default> defaults;
    // Empty until a fetch succeeds. A present but empty map is different: activating it removes
    // all remote values.
    std::optional<Values> fetched;
    Values activated;

    // Starts afresh when the data home has changed. Caller holds the mutex.
    void bindToHome() {
        fs::path root = fnd::DataHome::root();
        // A new State has an empty home, so its first call passes this test and loads the kept
        // values.
        if (root == home) return;
        home = root;
        defaults.clear();
        fetched.reset();
        activated = readActivated();
    }
};

double RemoteConfigValue::numberValue() const {
    return fnd::text::doubleValue(text_);
}

bool RemoteConfigValue::boolValue() const {
    return fnd::text::boolValue(text_);
}

RemoteConfig::RemoteConfig() : state_(std::make_unique<State>()) {}
RemoteConfig::~RemoteConfig() = default;

RemoteConfig& RemoteConfig::remoteConfig() {
    static RemoteConfig instance;
    return instance;
}

fs::path RemoteConfig::sourcePath() {
    return fnd::DataHome::root() / "remote-config.json";
}

fs::path RemoteConfig::activatedPath() {
    return fnd::DataHome::applicationSupport() / "remote-config-activated.json";
}

void RemoteConfig::setDefaults(const std::map<std::string, DefaultValue>& defaults) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Binding comes before storing; otherwise the next call to notice a changed home would clear
    // the defaults just set.
    state_->bindToHome();
    state_->defaults.clear();
    for (const auto& [key, value] : defaults) state_->defaults[key] = toDefault(value);
}

void RemoteConfig::fetch(FetchCompletion completion) {
    // Capturing "this" is sound because the one instance is a function-local static. The file is
    // read when the block runs, not when fetch() is called.
    fnd::RunLoop::main().async([this, completion = std::move(completion)] {
        std::optional<std::string> error;
        std::optional<nlohmann::json> config;
        if (!fnd::FileUtil::fileExists(sourcePath())) {
            // No file counts as a successful fetch of nothing, so activating it drops earlier
            // remote values.
            config = nlohmann::json::object();
        } else if (std::optional<std::string> text = fnd::FileUtil::readAll(sourcePath()); !text) {
            error = "cannot read " + sourcePath().filename().string();
        } else {
            fnd::JsonError why;
            config = fnd::Json::parse(*text, &why);
            if (!config) {
                error = sourcePath().filename().string() + " is not JSON: " + why.message;
            } else if (!config->is_object()) {
                error = sourcePath().filename().string() + " is not a JSON object";
                // Clearing the parsed value makes the code below report a failure and leave the
                // previously fetched values alone.
                config.reset();
            }
        }
        if (config) {
            // The lock ends with this block, before the completion runs. A completion that calls
            // activate() would otherwise deadlock on the non-recursive mutex.
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->bindToHome();
            Values values;
            for (const auto& [key, value] : config->items()) {
                auto found = state_->defaults.find(key);
                // With a default of 3 the kind is Number, so a fetched "abc" is left out and the
                // key answers 3 after activation.
                Kind kind = found == state_->defaults.end() ? Kind::Any : found->second.kind;
                if (std::optional<std::string> text = fetchedText(value, kind)) {
                    values[key] = std::move(*text);
                } else {
                    fnd::Log::warning(kRemoteConfigTag, "ignoring the bad value of \"" + key + "\"");
                }
            }
            state_->fetched = std::move(values);
        }
        if (completion) {
            completion(config ? FetchStatus::Success : FetchStatus::Failure, error);
        }
    });
}

void RemoteConfig::activate(ActivateCompletion completion) {
    bool changed = false;
    std::optional<std::string> error;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->bindToHome();
        // Equal tables mean no write and "changed" false. The fetched values are copied and stay
        // in place, so a second activate() without a new fetch finds them equal.
        if (state_->fetched && *state_->fetched != state_->activated) {
            state_->activated = *state_->fetched;
            changed = true;
            nlohmann::json kept(state_->activated);
            std::optional<std::string> text = fnd::Json::write(kept, fnd::Json::KeyOrder::Sorted);
            fnd::FileUtil::createDirectory(activatedPath().parent_path());
            // A failed write does not undo the activation: the caller gets "changed" true together
            // with an error.
            if (!text || !fnd::FileUtil::writeAtomically(activatedPath(), *text, 0600)) {
                // In force for this launch; the next one starts from the old ones.
                error = "cannot keep the activated values";
                fnd::Log::warning(kRemoteConfigTag, *error);
            }
        }
    }
    // Posted even when nothing changed, and outside the lock, so the completion may call back into
    // this client.
    fnd::RunLoop::main().async([completion = std::move(completion), changed, error] {
        if (completion) completion(changed, error);
    });
}

RemoteConfigValue RemoteConfig::configValueForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->bindToHome();
    if (auto a = state_->activated.find(key); a != state_->activated.end()) {
        return RemoteConfigValue(a->second, RemoteConfigValue::Source::Remote);
    }
    if (auto d = state_->defaults.find(key); d != state_->defaults.end()) {
        return RemoteConfigValue(d->second.text, RemoteConfigValue::Source::Default);
    }
    return RemoteConfigValue();
}

void RemoteConfig::reset() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // An empty home no longer matches the root, which makes bindToHome() drop the tables and read
    // the kept file again.
    state_->home.clear();
    state_->bindToHome();
}

}  // namespace analytics
