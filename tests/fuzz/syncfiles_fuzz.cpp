// The sync engine's reading of a server file list on any bytes: the store
// entry is a ".sqlite" or ".gz" file, delta entries are ".delta" files in
// the list's order, the version fields of any name read as numbers, and a
// name from the list reaches the delta folders only as one plain file name
// inside them.
#include <nlohmann/json.hpp>

#include <mutex>

#include "FuzzSupport.h"
#include "foundation/PathUtil.h"
#include "online/SyncCore.h"
#include "online/SyncDataFile.h"
#include "storage/CloudUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::once_flag home;
    std::call_once(home, [] { mbfuzz::useThrowAwayHome(); });
    const std::string text(mbfuzz::bytes(data, size));
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded()) list = nlohmann::json::array({{{"name", text}, {"size", text}}});
    const auto files = SyncDataFile::listDataFile(list);
    const SyncData sync = SyncCore::syncDataOfFiles(files);
    auto extension = [](const std::string& name) {
        const auto dot = name.rfind('.');
        return dot == std::string::npos ? std::string() : name.substr(dot + 1);
    };
    if (sync.serverSqlite)
        mbfuzz::require(extension(sync.serverSqlite->name) == "sqlite" ||
                        extension(sync.serverSqlite->name) == "gz");
    mbfuzz::require(sync.serverDeltaList.has_value());
    std::size_t deltas = 0;
    for (const auto& file : files) {
        if (extension(file.name) == "delta") {
            mbfuzz::require(deltas < sync.serverDeltaList->size() &&
                            (*sync.serverDeltaList)[deltas].name == file.name);
            ++deltas;
        }
        (void)CloudUtil::serverSyncVersionFileName(file.name);
        (void)CloudUtil::serverDBVersionFileName(file.name);
        (void)CloudUtil::serverResetIdFileName(file.name);
        (void)SyncCore::versionsOfName(file.name);
        for (const auto& path : {PathUtil::serverDeltaFilePath(file.name),
                                 PathUtil::deviceDeltaFilePath(file.name)})
            if (path)
                mbfuzz::require(path->filename() == file.name &&
                                (path->parent_path() == PathUtil::serverDeltaDirectoryPath() ||
                                 path->parent_path() == PathUtil::deviceDeltaDirectoryPath()));
    }
    mbfuzz::require(deltas == sync.serverDeltaList->size());
    return 0;
}
