#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/HttpServer.h"

class PcManagerHost;
class StoreStack;

// The whole book over the PC manager: the download of the store file and
// the upload of one that replaces it. The names of the files beside the
// store are the program's own; nothing a browser sends names a file.
namespace PcStoreTransfer {

// Beside the active store.
constexpr const char* kUploadName = "quenta-upload.sqlite";
constexpr const char* kDownloadName = "quenta-download.sqlite";
constexpr const char* kExportName = "quenta-export.xlsx";
constexpr const char* kSafetyCopyName = "quenta-before-upload.sqlite";
// The largest upload taken (the book of a lifetime is far smaller).
constexpr std::uint64_t kMaxUpload = 512ull << 20;

// A consistent copy of the store as last committed, to stream to the
// browser (a write during the stream does not reach it); nothing when the
// copy could not be made.
std::optional<std::filesystem::path> downloadSnapshot(StoreStack& stack);

// The sink of an upload: the first file part of the body goes to
// kUploadName beside the store (the browser's file name is ignored); other
// parts are dropped; more than kMaxUpload bytes fail the request.
std::unique_ptr<http::PartSink> uploadSink(const std::filesystem::path& storeFolder);

// Puts the uploaded file in the store's place: it must be a store this
// program can open (checked before anything changes), the old store is
// kept as kSafetyCopyName first, and `replace` (the program's store
// replacement with its cache reload) swaps it in. The reply text says what
// happened: "{success:true}", or "{success:false,reason:'...'}" with
// 'noFile', 'invalid', 'safetyCopy' or 'replace'; the old book is kept on
// every failure and the uploaded file removed.
std::string finishUpload(StoreStack& stack, PcManagerHost& host);

}  // namespace PcStoreTransfer
