#include "pcmanager/PcStoreTransfer.h"

#include <fcntl.h>
#include <unistd.h>

#include "pcmanager/PcManagerHost.h"
#include "platform/foundation/Log.h"
#include "platform/store/StoreFile.h"
#include "storage/StoreStack.h"

namespace fs = std::filesystem;

namespace PcStoreTransfer {
namespace {

constexpr const char* kPcStoreTransferTag = "PcStoreTransfer";

class UploadSink : public http::PartSink {
  public:
    explicit UploadSink(fs::path path) : path_(std::move(path)) {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    ~UploadSink() override {
        if (fd_ >= 0) ::close(fd_);
    }
    UploadSink(const UploadSink&) = delete;
    UploadSink& operator=(const UploadSink&) = delete;

    bool data(const http::Part& part, std::uint64_t offset, const char* bytes,
              std::size_t size) override {
        if (part.fileName.empty()) return true;  // a form field, such as the submit button
        if (done_ || (fd_ < 0 && offset != 0)) return true;  // only the first file part
        if (offset == 0 && fd_ >= 0) {
            // A second file part: the first one is what was sent.
            done_ = true;
            return true;
        }
        if (fd_ < 0) {
            fd_ =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ < 0) return false;
        }
        if (offset + size > kMaxUpload) {
            ::close(fd_);
            fd_ = -1;
            std::error_code ec;
            fs::remove(path_, ec);
            return false;
        }
        for (std::size_t written = 0; written < size;) {
            const ssize_t n = ::write(fd_, bytes + written, size - written);
            if (n <= 0) return false;
            written += static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    fs::path path_;
    int fd_ = -1;
    bool done_ = false;
};

std::string refused(const char* reason) {
    return std::string("{success:false,reason:'") + reason + "'}";
}

}  // namespace

std::optional<fs::path> downloadSnapshot(StoreStack& stack) {
    const fs::path store = stack.dbFilePath();
    const fs::path building = store.parent_path() / (std::string(kDownloadName) + ".part");
    const fs::path ready = store.parent_path() / kDownloadName;
    if (auto r = store::StoreFile::snapshot(store, building); !r) {
        fnd::Log::error(kPcStoreTransferTag, "the download copy failed: " + r.error().message);
        return std::nullopt;
    }
    // Renamed into place, so that a download still streaming the previous
    // copy keeps reading its own file.
    std::error_code ec;
    fs::rename(building, ready, ec);
    if (ec) {
        fs::remove(building, ec);
        return std::nullopt;
    }
    return ready;
}

std::unique_ptr<http::PartSink> uploadSink(const fs::path& storeFolder) {
    return std::make_unique<UploadSink>(storeFolder / kUploadName);
}

std::string finishUpload(StoreStack& stack, PcManagerHost& host) {
    const fs::path store = stack.dbFilePath();
    const fs::path uploaded = store.parent_path() / kUploadName;
    std::error_code ec;
    if (!fs::is_regular_file(uploaded, ec) || fs::file_size(uploaded, ec) == 0) {
        fs::remove(uploaded, ec);
        return refused("noFile");
    }
    if (auto r =
            store::StoreFile::validate(uploaded, StoreStack::requiredTables(), stack.modelTables());
        !r) {
        fnd::Log::error(kPcStoreTransferTag, "the uploaded file is not a book: " + r.error().message);
        fs::remove(uploaded, ec);
        return refused("invalid");
    }
    if (auto r = store::StoreFile::snapshot(store, store.parent_path() / kSafetyCopyName); !r) {
        fnd::Log::error(kPcStoreTransferTag, "no safety copy of the store: " + r.error().message);
        fs::remove(uploaded, ec);
        return refused("safetyCopy");
    }
    const bool replaced = host.newFileUploaded(kUploadName);
    fs::remove(uploaded, ec);
    return replaced ? "{success:true}" : refused("replace");
}

}  // namespace PcStoreTransfer
