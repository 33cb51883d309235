// The cloud reply reader on any bytes: a status, a body and a storage
// address. Only a 200 answer succeeds (unless it nests beyond the reader's
// bounds, a bad answer), and then at most one of document and
// list is set, and a list reads as server file entries; every other answer
// is an error with the status as its code.
// Masking never leaves a member named like a secret with a value, and a
// storage address is accepted only with the user's id as a whole segment.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "online/CloudErrorText.h"
#include "online/CloudLog.h"
#include "online/CloudRequest.h"
#include "online/CloudServerRequest.h"
#include "online/SyncDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = mbfuzz::parts(mbfuzz::bytes(data, size), 3);
    const int status = parts[0].empty() ? 200 : static_cast<unsigned char>(parts[0][0]) + 100;
    const net::HTTPURLResponse response{status, {}, ""};
    const CloudResponse out = CloudServerRequest::decode(parts[1], response, std::nullopt);
    if (status == 200 && out.error) {
        // Only a body nested beyond reason is refused as a bad answer.
        mbfuzz::require(out.error->code == CloudErrorText::errorSimple().code && !out.data &&
                        !out.document && !out.list);
    } else if (status == 200) {
        mbfuzz::require(out.data && *out.data == parts[1]);
        mbfuzz::require(!(out.document && out.list));
        if (out.document) mbfuzz::require(out.document->is_object());
        if (out.list) mbfuzz::require(out.list->is_array());
    } else {
        mbfuzz::require(out.error && out.error->code == status && !out.data && !out.document);
    }
    // Server file entries: one per object element, never a local path.
    if (out.list) {
        const auto files = SyncDataFile::listDataFile(*out.list);
        mbfuzz::require(files.size() <= out.list->size());
        for (const auto& file : files) mbfuzz::require(file.path.empty());
    }
    if (out.document) mbfuzz::require(SyncDataFile(*out.document).path.empty());
    const std::string masked = CloudLog::mask(parts[1]);
    mbfuzz::require(masked.find("\"password\":\"x") == std::string::npos);
    mbfuzz::require(masked.find('@') == std::string::npos || parts[1].find('@') != std::string::npos);
    if (CloudRequest::isAcceptedStorageAddress(parts[2], "u1"))
        mbfuzz::require(parts[2].find("u1") != std::string::npos);
    return 0;
}
