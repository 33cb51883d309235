// The delta reader on any bytes: it never fails, keeps only well-formed
// records, one per table and uid, and every kept record's data converts (or
// is refused) without touching a store. The streamed read keeps exactly
// what the parsed read keeps, converted alike, with the same problems.
#include <nlohmann/json.hpp>
#include <set>

#include "FuzzSupport.h"
#include "online/DeltaReader.h"
#include "online/SaveDelta.h"
#include "storage/CloudUtil.h"

namespace {

// Folds only ASCII A to Z, so the bytes of multi-byte UTF-8 letters pass through unchanged and the
// result doesn't depend on the locale.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveDelta::Report report;
    auto records = SaveDelta::listWithDeltaData(mbfuzz::bytes(data, size), &report);
    // The count covers the kept records alone; refused ones show up in the report's problems
    // instead.
    mbfuzz::require(report.read == records.size());
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& record : records) {
        // is_object() is tested first because looking up a key on a const JSON value of another
        // type throws.
        mbfuzz::require(record.is_object() && record["tp"].is_string() && record["dt"].is_object());
        const auto& uid = record["dt"]["uid"];
        mbfuzz::require(uid.is_string() && !uid.get<std::string>().empty());
        // The table name is compared without ASCII case but the uid exactly: "ASSET" and "Asset"
        // with uid "x" make the same pair, so the second emplace returns false.
        mbfuzz::require(seen.emplace(lower(record["tp"].get<std::string>()), uid.get<std::string>())
                            .second);
        if (auto converted = CloudUtil::recordForTable(record["tp"].get<std::string>(), true))
            static_cast<void>(converted->initWithDictionary(record["dt"], nullptr));
    }

    SaveDelta::Report streamedReport;
    const auto streamed = DeltaReader::read(mbfuzz::bytes(data, size), streamedReport);
    mbfuzz::require(streamedReport.read == report.read);
    mbfuzz::require(streamedReport.problems.size() == report.problems.size());
    // Problems are paired by position, so both readers must report them in the same order; the
    // size check above keeps the index in range.
    for (size_t i = 0; i < report.problems.size(); ++i)
        mbfuzz::require(streamedReport.problems[i].record == report.problems[i].record &&
                        streamedReport.problems[i].reason == report.problems[i].reason);
    std::vector<std::int64_t> times;
    // Dates taken straight from the JSON give a reference that doesn't pass through either
    // conversion.
    for (const auto& record : records) times.push_back(DeltaReader::mDateOf(record));
    const auto parsed = DeltaReader::convert(records);
    mbfuzz::require(streamed.size() == parsed.size());
    for (size_t i = 0; i < parsed.size(); ++i) {
        const DeltaRecord& a = streamed[i];
        const DeltaRecord& b = parsed[i];
        mbfuzz::require(a.table == b.table && a.mDate == times[i] && a.mDate == b.mDate);
        mbfuzz::require(a.problem.empty() && b.problem.empty());
        // The negations compare whether each side holds data, not the pointers, which differ
        // between two separate conversions.
        mbfuzz::require(!a.data == !b.data && a.wellTyped == b.wellTyped);
        // Testing a.data is enough before reading b.data, since the line above proved both present
        // or both absent.
        if (a.data && a.wellTyped)
            mbfuzz::require(a.data->mDate() == b.data->mDate() &&
                            a.data->dictionary().dump() == b.data->dictionary().dump());
    }
    return 0;
}
