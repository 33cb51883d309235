#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace sharing {

// Downloading states of an item in the iCloud container.
inline constexpr const char* kUbiquityNotDownloaded = "NSMetadataUbiquitousItemDownloadingStatusNotDownloaded";
inline constexpr const char* kUbiquityCurrent = "NSMetadataUbiquitousItemDownloadingStatusCurrent";

struct UbiquityItem {
    std::string fileName;
    std::filesystem::path path;  // where the file is (or will be) on the device
    std::int64_t size = 0;
    fnd::Date creationDate;
    std::string downloadingStatus;
    bool isUploading = false;
};

// The iCloud container's metadata query. The container is the data home's
// icloud/ folder; an item that is in iCloud but not on this device lies
// there as a placeholder ".<name>.icloud" holding its bytes, and one being
// uploaded has a ".<name>.uploading" mark beside it. start() gathers every
// item with a dot in its name under the container's Documents folder and
// posts the result on the main run loop; each later change made through
// this class posts an update to every running query.
class UbiquityQuery : public std::enable_shared_from_this<UbiquityQuery> {
  public:
    using Handler = std::function<void(const std::vector<UbiquityItem>& items)>;

    static std::shared_ptr<UbiquityQuery> make(std::filesystem::path container, Handler handler);
    ~UbiquityQuery();

    void start();
    void stop();
    // Rescans and posts (a finished save, a deletion).
    void refresh();

    // Items as found now.
    static std::vector<UbiquityItem> scan(const std::filesystem::path& container);

    // Moves a placeholder's bytes into place; false when there is none.
    static bool startDownloadingUbiquitousItem(const std::filesystem::path& path);
    // Test and console controls of the stand-in: the file becomes a
    // placeholder, or gets or loses its uploading mark. Running queries
    // are told.
    static bool evictUbiquitousItem(const std::filesystem::path& path);
    static bool setUploading(const std::filesystem::path& path, bool uploading);
    // Tells every running query that the container changed.
    static void postUpdate();

  private:
    UbiquityQuery(std::filesystem::path container, Handler handler);
    std::filesystem::path container_;
    Handler handler_;
    bool running_ = false;
};

}  // namespace sharing
