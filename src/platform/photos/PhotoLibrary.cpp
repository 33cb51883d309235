/*
 * Keeps pictures as files in one folder and hands their bytes back through the main run loop.
 * addAsset writes a file under a fresh identifier, fetchAssetWithLocalIdentifier turns that
 * identifier back into an Asset, and the two request methods note the request at once and leave
 * the reading to deliver. The folder itself is the index, so nothing about the pictures is held in
 * memory apart from the request record.
 */
#include "platform/photos/PhotoLibrary.h"

#include <cmath>
#include <system_error>

#include "platform/foundation/DataHome.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Uuid.h"

namespace photos {
namespace {

// Letters, digits, '-' and '_' pass, which shuts out dots and slashes: a checked name cannot climb
// out of the folder or bring an extension of its own.
bool isSafeName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return library;
}

std::filesystem::path PhotoLibrary::folder() {
    return fnd::DataHome::root() / "photos";
}

std::optional<Asset> PhotoLibrary::fetchAssetWithLocalIdentifier(
    std::string_view localIdentifier) const {
    if (!isSafeName(localIdentifier)) return std::nullopt;
    std::error_code ec;
    // With ec passed, a folder that does not exist yet gives an empty loop, and so an empty answer
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ec)) {
        // stem() drops the last extension, so "abc" finds abc.jpg as well as abc.png; should both
        // exist, the directory's order decides.
        if (entry.is_regular_file(ec) && entry.path().stem() == localIdentifier) {
            return Asset{std::string(localIdentifier), entry.path()};
        }
    }
    return std::nullopt;
}

std::optional<std::string> PhotoLibrary::addAsset(std::string_view bytes,
                                                  std::string_view extension) {
    // The extension comes without its dot: "jpg" passes, ".jpg" is refused.
    if (!isSafeName(extension)) return std::nullopt;
    const std::string id = fnd::Uuid::make();
    std::error_code ec;
    // The error is not looked at here, because without the folder the write below fails and gives
    // the empty answer.
    std::filesystem::create_directories(folder(), ec);
    const auto path = folder() / (id + "." + std::string(extension));
    if (!fnd::FileUtil::writeAtomically(path, bytes)) return std::nullopt;
    return id;
}

void PhotoLibrary::requestImageDataForAsset(const Asset& asset, DataHandler handler) {
    record_.push_back("data " + asset.localIdentifier);
    deliver(asset, std::move(handler));
}

void PhotoLibrary::requestImageForAsset(const Asset& asset, double width, double height,
                                        DataHandler handler) {
    // Sizes are rounded to whole numbers, so 99.5 by 40.2 is recorded as 100x40.
    record_.push_back(fnd::format("image %s %dx%d", asset.localIdentifier,
                                  static_cast<int>(std::lround(width)),
                                  static_cast<int>(std::lround(height))));
    deliver(asset, std::move(handler));
}

void PhotoLibrary::deliver(const Asset& asset, DataHandler handler) {
    // The path is copied, so the Asset may be gone by the time this runs. The file is read at
    // delivery, not at the request.
    fnd::RunLoop::main().async([file = asset.file, handler = std::move(handler)] {
        if (handler) handler(fnd::FileUtil::readAll(file));
    });
}

}  // namespace photos
