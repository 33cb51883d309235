// The delta reader on any bytes: it never fails, keeps only well-formed
// records, one per table and uid, and every kept record's data converts (or
// is refused) without touching a store.
#include <nlohmann/json.hpp>
#include <set>

#include "FuzzSupport.h"
#include "cloud/SaveDelta.h"
#include "storage/CloudUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveDelta::Report report;
    const auto records = SaveDelta::listWithDeltaData(mbfuzz::bytes(data, size), &report);
    mbfuzz::require(report.read == records.size());
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& record : records) {
        mbfuzz::require(record.is_object() && record["tp"].is_string() && record["dt"].is_object());
        const auto& uid = record["dt"]["uid"];
        mbfuzz::require(uid.is_string() && !uid.get<std::string>().empty());
        std::string table = record["tp"].get<std::string>();
        for (char& c : table)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        mbfuzz::require(seen.emplace(table, uid.get<std::string>()).second);
        if (auto converted = CloudUtil::recordForTable(record["tp"].get<std::string>(), true))
            static_cast<void>(converted->initWithDictionary(record["dt"], nullptr));
    }
    return 0;
}
