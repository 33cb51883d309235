#include "cloud/SaveDelta.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/store/PageCache.h"
#include "storage/CloudData.h"
#include "storage/CloudUtil.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kSaveDeltaTag = "SaveDelta";
// How many pieces a record split at ",{" boundaries may span (a boundary
// inside a text value splits a record that is whole).
constexpr int kMaxPiecesPerRecord = 8;

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Why the value is not a delta record, or "" when it is one.
std::string shapeProblem(const nlohmann::json& record) {
    if (!record.is_object()) return "not an object";
    const auto tp = record.find("tp");
    if (tp == record.end() || !tp->is_string()) return "no table name";
    const auto dt = record.find("dt");
    if (dt == record.end() || !dt->is_object()) return "no data";
    const auto uid = dt->find("uid");
    if (uid == dt->end() || !uid->is_string() || uid->get_ref<const std::string&>().empty())
        return "no uid";
    return {};
}

std::int64_t mDateOf(const nlohmann::json& record) {
    const auto& dt = record["dt"];
    const auto m = dt.find("mDate");
    if (m == dt.end() || !m->is_number()) return 0;
    if (m->is_number_float()) return static_cast<std::int64_t>(m->get<double>());
    if (m->is_number_unsigned()) return static_cast<std::int64_t>(m->get<std::uint64_t>());
    return m->get<std::int64_t>();
}

// The body less a stray prefix (whatever comes before the first record),
// less the trailing separator.
std::string_view trimmedBody(std::string_view text, SaveDelta::Report& report) {
    const auto start = text.find("{\"");
    if (start == std::string_view::npos) {
        if (text.find_first_not_of(" \t\r\n,") != std::string_view::npos) {
            report.problems.push_back({-1, "no record in the body"});
            fnd::Log::error(kSaveDeltaTag, "delta body holds no record");
        }
        return {};
    }
    if (start != 0) fnd::Log::info(kSaveDeltaTag, "delta body starts with a stray prefix");
    text.remove_prefix(start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.back() == ',') text.remove_suffix(1);
    return text;
}

// The body split before every ",{\"": where records meet, and otherwise
// only inside a text value. Each piece ends at its last "}", so that text
// between records is left out.
struct Piece {
    std::string_view text;
    bool strayTail = false;  // something other than blanks followed its last "}"
};

std::vector<Piece> pieces(std::string_view body) {
    std::vector<Piece> out;
    auto add = [&out](std::string_view piece) {
        const auto close = piece.rfind('}');
        if (close == std::string_view::npos) {
            out.push_back({piece, false});
            return;
        }
        const bool stray =
            piece.find_first_not_of(" \t\r\n", close + 1) != std::string_view::npos;
        out.push_back({piece.substr(0, close + 1), stray});
    };
    std::size_t from = 0;
    for (;;) {
        const auto at = body.find(",{\"", from);
        if (at == std::string_view::npos) break;
        add(body.substr(from, at - from));
        from = at + 1;
    }
    add(body.substr(from));
    return out;
}

// Whether no container in the text (strings skipped) nests deeper than the
// JSON reader allows: then the body can be parsed without the reader's
// per-event depth check, which costs more than the parse itself.
bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > fnd::Json::kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The body as one JSON array, or nothing.
std::optional<nlohmann::json> wholeArray(std::string_view body) {
    std::string wrapped;
    wrapped.reserve(body.size() + 2);
    wrapped += '[';
    wrapped += body;
    wrapped += ']';
    if (!nestingWithinLimit(wrapped)) return std::nullopt;
    nlohmann::json parsed = nlohmann::json::parse(wrapped, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    return parsed;
}

// Reads the records one by one, so that a broken record costs only itself.
std::vector<nlohmann::json> readRecordByRecord(std::string_view body,
                                               SaveDelta::Report& report) {
    std::vector<nlohmann::json> out;
    const auto parts = pieces(body);
    long position = 0;
    for (std::size_t i = 0; i < parts.size(); ++position) {
        std::optional<nlohmann::json> parsed;
        std::size_t used = 1;
        for (; used <= static_cast<std::size_t>(kMaxPiecesPerRecord) && i + used <= parts.size();
             ++used) {
            const char* begin = parts[i].text.data();
            const char* end = parts[i + used - 1].text.data() + parts[i + used - 1].text.size();
            parsed = fnd::Json::parse(std::string_view(begin, static_cast<std::size_t>(end - begin)));
            if (parsed && parsed->is_object()) break;
            parsed.reset();
        }
        if (!parsed) {
            const bool last = i + 1 == parts.size();
            report.problems.push_back({position, last ? "truncated or not JSON" : "not JSON"});
            i += 1;
            continue;
        }
        out.push_back(std::move(*parsed));
        if (parts[i + used - 1].strayTail)
            report.problems.push_back({position, "text between records"});
        i += used;
    }
    return out;
}

// The store's page cache while a delta is applied. A delta's records land
// all over the record table's indexes (uids are random), and with SQLite's
// default of about 2 MB a large one spills changed pages in the middle of
// the transaction and reads them back (100k records into a 1M-record book:
// 18.4 s with the default, 14.3 s with 64 MiB, 14.5 s with 256 MiB).
constexpr int kApplyPageCacheKiB = 64 * 1024;

}  // namespace

SaveDelta::SaveDelta() = default;

SaveDelta::SaveDelta(StoreStack& stack) : stack_(&stack) {}

StoreStack* SaveDelta::stack() const { return stack_ ? stack_ : StoreStack::shared(); }

std::vector<nlohmann::json> SaveDelta::listWithDeltaData(std::string_view bytes, Report* report) {
    Report local;
    Report& r = report ? *report : local;
    const std::string_view body = trimmedBody(bytes, r);
    if (body.empty()) return {};

    std::vector<nlohmann::json> parsed;
    if (auto whole = wholeArray(body)) {
        parsed = std::move(whole->get_ref<nlohmann::json::array_t&>());
    } else {
        parsed = readRecordByRecord(body, r);
    }

    // One record per table and uid: the newest; of equal times the later.
    std::map<std::pair<std::string, std::string>, std::size_t> newest;
    std::vector<nlohmann::json> kept;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        nlohmann::json& record = parsed[i];
        if (std::string problem = shapeProblem(record); !problem.empty()) {
            r.problems.push_back({static_cast<long>(i), problem});
            continue;
        }
        auto key = std::make_pair(lowerAscii(record["tp"].get<std::string>()),
                                  record["dt"]["uid"].get<std::string>());
        auto [it, added] = newest.emplace(std::move(key), kept.size());
        if (added) {
            kept.push_back(std::move(record));
        } else if (mDateOf(record) >= mDateOf(kept[it->second])) {
            kept[it->second] = std::move(record);
        }
    }
    for (const auto& p : r.problems)
        fnd::Log::error(kSaveDeltaTag, fnd::format("delta record %d skipped: %@", p.record, p.reason));
    r.read += kept.size();
    return kept;
}

void SaveDelta::applyFiles(const std::vector<std::string>& bodies, int syncStatusType) {
    std::vector<nlohmann::json> all;
    for (const auto& body : bodies) {
        if (body.empty()) continue;
        auto records = listWithDeltaData(body, &report_);
        std::move(records.begin(), records.end(), std::back_inserter(all));
    }
    std::stable_sort(all.begin(), all.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return mDateOf(a) < mDateOf(b);
    });
    Report kept = std::move(report_);
    saveCloudDataToMyDB(all, syncStatusType);
    kept.applied = report_.applied;
    kept.unchanged = report_.unchanged;
    kept.skipped = report_.skipped;
    kept.saved = report_.saved;
    kept.problems.insert(kept.problems.end(), report_.problems.begin(), report_.problems.end());
    report_ = std::move(kept);
}

void SaveDelta::save(const std::vector<std::string>& fileNames, int syncStatusType) {
    report_ = Report{};
    std::vector<std::string> bodies;
    for (const auto& name : fileNames) {
        const auto path = PathUtil::serverDeltaFilePath(name);
        if (!path) continue;
        if (auto bytes = fnd::FileUtil::readAll(*path)) bodies.push_back(std::move(*bytes));
    }
    applyFiles(bodies, syncStatusType);
}

void SaveDelta::saveMyDelta(int syncStatusType) {
    report_ = Report{};
    std::vector<std::string> bodies;
    if (const auto path = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName()))
        if (auto bytes = fnd::FileUtil::readAll(*path)) bodies.push_back(std::move(*bytes));
    applyFiles(bodies, syncStatusType);
}

std::vector<nlohmann::json> SaveDelta::listCloudDataConvertDeltaFileList(
    const std::vector<std::string>& fileNames) {
    report_ = Report{};
    std::vector<nlohmann::json> all;
    for (const auto& name : fileNames) {
        const auto path = PathUtil::cloudTempFilePath(name);
        if (!path) continue;
        auto bytes = fnd::FileUtil::readAll(*path);
        if (!bytes || bytes->empty()) continue;
        auto records = listWithDeltaData(*bytes, &report_);
        std::move(records.begin(), records.end(), std::back_inserter(all));
    }
    std::stable_sort(all.begin(), all.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return mDateOf(a) < mDateOf(b);
    });
    return all;
}

bool SaveDelta::saveCloudDataToMyDB(std::vector<nlohmann::json>& records, int syncStatusType) {
    report_ = Report{};
    StoreStack* s = stack();
    store::Context* ctx = s ? s->managedObjectContext() : nullptr;
    if (!ctx) {
        records.clear();
        report_.saved = false;
        return false;
    }
    SyncContext batch(*ctx);
    const store::PageCache cache(*ctx, kApplyPageCacheKiB);

    // Every record is read in full before any row is touched.
    std::vector<CloudDataPtr> ready;
    ready.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        nlohmann::json& record = records[i];
        if (std::string problem = shapeProblem(record); !problem.empty()) {
            report_.problems.push_back({static_cast<long>(i), problem});
            continue;
        }
        CloudDataPtr data = CloudUtil::recordForTable(record["tp"].get<std::string>(), true);
        if (!data) {
            ++report_.skipped;
            continue;
        }
        nlohmann::json& dt = record["dt"];
        for (auto& [key, value] : dt.items())
            if (value.is_null()) value = "";
        if (!data->initWithDictionary(dt, &batch)) {
            report_.problems.push_back({static_cast<long>(i), "a value of the wrong type"});
            continue;
        }
        ready.push_back(std::move(data));
    }

    // The rows the records will look up, a few hundred per fetch.
    std::unordered_map<std::string, std::vector<std::string>> wanted;
    for (const auto& data : ready) {
        wanted[data->entityName()].push_back(data->uid());
        if (std::string_view(data->entityName()) == "TxTag") {
            wanted["Tag"].push_back(data->value("tagUid").asText());
            wanted["InOutCome"].push_back(data->value("txUid").asText());
        }
    }
    for (const auto& [entity, uids] : wanted)
        if (entity != "Currency") batch.prefetch(entity, uids);

    for (const auto& data : ready) {
        const std::int64_t before = data->mDate();
        store::ObjectPtr row = data->getSaveData(syncStatusType);
        if (row && row->hasChanges() && row->value("utime").asInt64() == before)
            ++report_.applied;
        else
            ++report_.unchanged;
    }
    records.clear();
    for (const auto& p : report_.problems)
        fnd::Log::error(kSaveDeltaTag, fnd::format("delta record %d skipped: %@", p.record, p.reason));
    if (!ctx->hasChanges()) return true;
    auto saved = ctx->save();
    if (!saved) {
        fnd::Log::error(kSaveDeltaTag, saved.error().message);
        ctx->rollback();
        report_.saved = false;
        return false;
    }
    fnd::Log::info(kSaveDeltaTag, "db save success");
    return true;
}
