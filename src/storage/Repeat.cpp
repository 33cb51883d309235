#include "storage/Repeat.h"

#include <mutex>
#include <unordered_map>

#include "foundation/BasicDataXMLParser.h"
#include "platform/foundation/Bundle.h"

namespace {

using Names = std::unordered_map<std::string, std::string>;

// Items read "code;name".
Names loadNames() {
    Names names;
    BasicDataXMLParser parser(fnd::Bundle::mainBundle().pathForResource("repeat", "xml"));
    parser.startPasing();
    for (const auto& item : parser.getBasicData()) {
        const std::string& text = item.second;
        const auto semi = text.find(';');
        if (semi == std::string::npos) continue;
        names.emplace(text.substr(0, semi), text.substr(semi + 1));
    }
    return names;
}

const Names& names() {
    static std::once_flag once;
    static Names cache;
    std::call_once(once, [] { cache = loadNames(); });
    return cache;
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
