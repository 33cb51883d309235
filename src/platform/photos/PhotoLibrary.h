#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace photos {

// One picture of the library.
struct Asset {
    std::string localIdentifier;
    std::filesystem::path file;
};

// The device's photo library: a folder `photos/` in the data home holding
// one file per picture, named by its local identifier (`<id>.jpg`,
// `<id>.png` …). Requests answer on the main run loop, as the library answers
// on its own schedule, and are recorded so tests can read them. The stand-in
// keeps no renditions: a sized request is answered with the original bytes.
class PhotoLibrary {
  public:
    using DataHandler = std::function<void(std::optional<std::string> data)>;

    static PhotoLibrary& shared();
    static std::filesystem::path folder();

    // The picture of the identifier; nothing for an identifier that is not
    // one safe name or names no file.
    std::optional<Asset> fetchAssetWithLocalIdentifier(std::string_view localIdentifier) const;
    // Adds a picture (what choosing or taking a photo leaves in the library)
    // and returns its identifier; nothing when the file cannot be written.
    std::optional<std::string> addAsset(std::string_view bytes, std::string_view extension);

    // The full-size data of the picture; nothing when the file is gone.
    void requestImageDataForAsset(const Asset& asset, DataHandler handler);
    // The picture fitted into the size (points).
    void requestImageForAsset(const Asset& asset, double width, double height, DataHandler handler);

    // "data <id>" and "image <id> <w>x<h>", one per request, oldest first.
    std::vector<std::string> requestRecord() const { return record_; }
    void clearRecord() { record_.clear(); }

  private:
    void deliver(const Asset& asset, DataHandler handler);

    std::vector<std::string> record_;
};

}  // namespace photos
