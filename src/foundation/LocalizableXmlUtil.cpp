#include "foundation/LocalizableXmlUtil.h"

namespace {

struct Tables {
    std::unordered_map<std::string, std::string> localized;
    std::unordered_map<std::string, std::string> base;
};

Tables& tables() {
    static Tables t;
    return t;
}

}  // namespace

std::string LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(const std::string& key) {
    const Tables& t = tables();
    if (auto found = t.localized.find(key); found != t.localized.end()) return found->second;
    if (auto found = t.base.find(key); found != t.base.end()) return found->second;
    return "";
}

void LocalizableXmlUtil::setTables(std::unordered_map<std::string, std::string> localized,
                                   std::unordered_map<std::string, std::string> base) {
    tables().localized = std::move(localized);
    tables().base = std::move(base);
}
