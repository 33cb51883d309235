/*
 * Turns recurrence codes into display names by looking them up in a map parsed from the "repeat"
 * resource. The map is picked by the resource's current path on each call, so a path seen before
 * costs a lookup and a new one a parse.
 */
#include "storage/Repeat.h"

#include <mutex>
#include <unordered_map>

#include "foundation/BasicDataXMLParser.h"
#include "platform/foundation/Bundle.h"

namespace {

using Names = std::unordered_map<std::string, std::string>;

// Items read "code;name".
Names loadNames(const std::string& path) {
    Names names;
    BasicDataXMLParser parser(path);
    parser.startPasing();
    for (const auto& item : parser.getBasicData()) {
        const std::string& text = item.second;
        const auto semi = text.find(';');
        if (semi == std::string::npos) continue;
        // Splits at the first semicolon, so "5;a;b" gives code "5" and name "a;b"; emplace keeps
        // the first of two items with the same code.
        names.emplace(text.substr(0, semi), text.substr(semi + 1));
    }
    return names;
}

// One list per language's file: the language can change while the process
// runs (the language setting), and a list read in another language must not
// stay.
const Names& names() {
    static std::mutex mutex;
    static std::unordered_map<std::string, Names> cache;
    const std::string path = fnd::Bundle::mainBundle().pathForResource("repeat", "xml");
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, loadNames(path)).first;
    // The reference outlives the lock because unordered_map does not move its elements on a rehash
    // and no entry is erased or changed here.
    return it->second;
}

}  // namespace

std::optional<std::string> Repeat::getName(int code) {
    const Names& all = names();
    auto it = all.find(std::to_string(code));
    if (it == all.end()) return std::nullopt;
    return it->second;
}

std::vector<int> Repeat::getRepeatTypes() {
    return {5, 9, 10, 6, 7, 15, 1, 8, 2, 3, 4, 16, 17};
}

std::vector<std::string> Repeat::getRepeatTypesName() {
    std::vector<std::string> out;
    for (int code : getRepeatTypes()) out.push_back(getName(code).value_or(std::string()));
    return out;
}
