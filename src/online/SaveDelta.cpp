#include "online/SaveDelta.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "online/DeltaReader.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "platform/store/PageCache.h"
#include "storage/CloudData.h"
#include "storage/CloudUtil.h"
#include "storage/CommonData.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kSaveDeltaTag = "SaveDelta";

// The store's page cache while a delta is applied. A delta's records land
// all over the record table's indexes (uids are random), and with SQLite's
// default of about 2 MB a large one spills changed pages in the middle of
// the transaction and reads them back (100k records into a 1M-record book:
// 18.4 s with the default, 14.3 s with 64 MiB). A cache with room for every
// changed page (512 MiB) wrote less (325 MB against 448 MB) but was no
// faster in alternating rounds: the pages it allocates cost as much as the
// spills it saves.
constexpr int kApplyPageCacheKiB = 64 * 1024;

// Where the identity of a server delta file's applied content is kept,
// beside the "<name>_size" of its download.
std::string appliedKey(const std::string& fileName) { return fileName + "_applied"; }

// Names the content, not its length: a file that grew by a record of the
// same size as one it lost is another file.
std::string contentIdentity(std::string_view bytes) { return fnd::Digest::md5Hex(bytes); }

}  // namespace

SaveDelta::SaveDelta() = default;

SaveDelta::SaveDelta(StoreStack& stack) : stack_(&stack) {}

StoreStack* SaveDelta::stack() const {
    return stack_ ? stack_ : StoreStack::shared();
}

std::vector<nlohmann::json> SaveDelta::listWithDeltaData(std::string_view bytes, Report* report) {
    Report local;
    return DeltaReader::parse(bytes, report ? *report : local);
}

store::Result<void> SaveDelta::saveBodies(const std::vector<std::string>& bodies,
                                          int syncStatusType) {
    report_ = Report{};
    std::vector<DeltaRecord> all;
    for (const auto& body : bodies) {
        if (body.empty()) continue;
        auto records = DeltaReader::read(body, report_);
        if (all.empty())
            all = std::move(records);
        else
            std::move(records.begin(), records.end(), std::back_inserter(all));
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const DeltaRecord& a, const DeltaRecord& b) { return a.mDate < b.mDate; });
    return applyRecords(all, syncStatusType);
}

store::Result<void> SaveDelta::save(const std::vector<std::string>& fileNames,
                                    int syncStatusType) {
    std::vector<std::string> bodies;
    std::vector<std::pair<std::string, std::string>> marks;
    for (const auto& name : fileNames) {
        const auto path = PathUtil::serverDeltaFilePath(name);
        if (!path) continue;
        if (auto bytes = fnd::FileUtil::readAll(*path)) {
            marks.emplace_back(name, contentIdentity(*bytes));
            bodies.push_back(std::move(*bytes));
        }
    }
    auto applied = saveBodies(bodies, syncStatusType);
    // Marked only after the commit: a run that ends before it leaves the
    // files unmarked, and the next sync applies them again (a record not
    // newer than its row changes nothing, so applying twice is harmless).
    if (applied)
        for (const auto& [name, identity] : marks)
            CurrentUser::setDeltaFileKeyWithSize(appliedKey(name), identity);
    return applied;
}

bool SaveDelta::isApplied(const std::string& fileName) {
    const auto mark = CurrentUser::getDeltaFileKey(appliedKey(fileName));
    if (!mark) return false;
    const auto path = PathUtil::serverDeltaFilePath(fileName);
    if (!path) return false;
    const auto bytes = fnd::FileUtil::readAll(*path);
    return bytes && contentIdentity(*bytes) == *mark;
}

store::Result<void> SaveDelta::saveMyDelta(int syncStatusType) {
    std::vector<std::string> bodies;
    if (const auto path = PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName()))
        if (auto bytes = fnd::FileUtil::readAll(*path)) bodies.push_back(std::move(*bytes));
    return saveBodies(bodies, syncStatusType);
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
        return DeltaReader::mDateOf(a) < DeltaReader::mDateOf(b);
    });
    return all;
}

bool SaveDelta::saveCloudDataToMyDB(std::vector<nlohmann::json>& records, int syncStatusType) {
    report_ = Report{};
    std::vector<DeltaRecord> converted = DeltaReader::convert(records);
    records.clear();
    return applyRecords(converted, syncStatusType).ok();
}

store::Result<void> SaveDelta::applyRecords(std::vector<DeltaRecord>& records, int syncStatusType) {
    report_.applied = report_.unchanged = report_.skipped = 0;
    report_.saved = true;
    const std::size_t firstProblem = report_.problems.size();
    StoreStack* s = stack();
    store::Context* ctx = s ? s->managedObjectContext() : nullptr;
    if (!ctx) {
        records.clear();
        report_.saved = false;
        return store::Error::make(store::Error::Kind::Invalid, "no store to apply the delta to");
    }
    SyncContext batch(*ctx);
    const store::PageCache cache(*ctx, kApplyPageCacheKiB);

    // Every record was read in full before any row is touched.
    std::vector<CloudData*> ready;
    ready.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        DeltaRecord& record = records[i];
        if (!record.problem.empty()) {
            report_.problems.push_back({static_cast<long>(i), record.problem});
        } else if (!record.data) {
            ++report_.skipped;
        } else if (!record.wellTyped) {
            report_.problems.push_back({static_cast<long>(i), "a value of the wrong type"});
        } else {
            record.data->attachContext(&batch);
            ready.push_back(record.data.get());
        }
    }

    // The rows the records will look up, a few hundred per fetch.
    std::unordered_map<std::string, std::vector<std::string>> wanted;
    for (const CloudData* data : ready) {
        wanted[data->entityName()].push_back(data->uid());
        if (std::string_view(data->entityName()) == "TxTag") {
            wanted["Tag"].push_back(data->value("tagUid").asText());
            wanted["InOutCome"].push_back(data->value("txUid").asText());
        }
    }
    for (auto& [entity, uids] : wanted) {
        if (entity == "Currency") continue;
        // In uid order each fetch reads one stretch of the uid index.
        std::sort(uids.begin(), uids.end());
        batch.prefetch(entity, uids);
    }

    for (CloudData* data : ready) {
        const std::int64_t before = data->mDate();
        store::ObjectPtr row = data->getSaveData(syncStatusType);
        if (row && row->hasChanges() && row->value("utime").asInt64() == before)
            ++report_.applied;
        else
            ++report_.unchanged;
    }
    records.clear();
    for (std::size_t i = firstProblem; i < report_.problems.size(); ++i)
        fnd::Log::error(kSaveDeltaTag,
                        fnd::format("delta record %d skipped: %@", report_.problems[i].record,
                                    report_.problems[i].reason));
    if (!ctx->hasChanges()) return {};
    // New rows numbered in uid order: the delta's uids are random, and in
    // made order each insert would dirty another page of the uid index.
    auto saved = ctx->save(store::Context::KeyOrder::Uid);
    if (!saved) {
        fnd::Log::error(kSaveDeltaTag, saved.error().message);
        ctx->rollback();
        report_.saved = false;
        return saved.error();
    }
    fnd::Log::info(kSaveDeltaTag, "db save success");
    // The shared cache (of the shared store) holds the new accounts and
    // categories before the open screens show the other devices' changes
    // through the one signal.
    if (stack() == StoreStack::shared()) CommonData::ReloadTheData();
    StoreChange::post();
    return {};
}
