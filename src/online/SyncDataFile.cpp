/*
 * Turns JSON file entries into SyncDataFile values and tolerates malformed input: elements that
 * are not objects are skipped, and a missing or unexpectedly typed member becomes an empty string.
 */
#include "online/SyncDataFile.h"

#include <nlohmann/json.hpp>

namespace {

std::string textMember(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Numbers are accepted as text too: a size of 1024 and a size of "1024" both give "1024".
    if (it->is_number()) return it->dump();
    return {};
}

}  // namespace

SyncDataFile::SyncDataFile(const nlohmann::json& object) {
    if (!object.is_object()) return;
    name = textMember(object, "name");
    size = textMember(object, "size");
    timeCreated = textMember(object, "timeCreated");
    url = textMember(object, "url");
    contentType = textMember(object, "contentType");
}

std::vector<SyncDataFile> SyncDataFile::listDataFile(const nlohmann::json& array) {
    std::vector<SyncDataFile> list;
    if (!array.is_array()) return list;
    list.reserve(array.size());
    for (const auto& element : array)
        if (element.is_object()) list.emplace_back(element);
    return list;
}
