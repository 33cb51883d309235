#include "platform/foundation/Bundle.h"

namespace fnd {

Bundle& Bundle::mainBundle() {
    static Bundle bundle;
    return bundle;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value) const {
    auto found = strings_.find(key);
    if (found != strings_.end()) return found->second;
    return value.empty() ? key : value;
}

void Bundle::setStrings(std::unordered_map<std::string, std::string> strings) {
    strings_ = std::move(strings);
}

}  // namespace fnd
