// Files, backup names and photos of the toolbox.
#include <algorithm>
#include <cmath>
#include <system_error>

#include "foundation/Bitmap.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSDataEasy.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/ByteCountFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/photos/PhotoLibrary.h"

using fnd::FileUtil;
using fnd::Log;

namespace {

// Wraps the file layer for backups and photos, turning its results into plain values and logging
// some of them. Backup files are named from the current date and time, recognised by extension and
// listed with names cleaned for display. Saving a photo scales it, lowers its JPEG quality until
// it fits a size limit and writes it through the same method that creates other files. Loading a
// photo turns a reference into a library asset and decodes its data, with a request for a smaller
// image as the fallback.
constexpr std::string_view kUtilFilesTag = "Util";

// An operation can fail without setting the error code; the fixed text then gives the log line a
// cause.
std::string reason(const std::error_code& error) {
    return error ? error.message() : std::string("no such file");
}

}  // namespace

bool Util::fileExistsAtPath(const Path& path) {
    return FileUtil::fileExists(path);
}

bool Util::createDirectoryAtPath(const Path& path) {
    // Only the last folder of the path is created, so its parent must exist already.
    return !path.empty() && FileUtil::createDirectory(path, /*withIntermediates=*/false);
}

bool Util::removeItemAtPath(const Path& path) {
    std::error_code error;
    if (FileUtil::removeItem(path, &error)) {
        Log::info(kUtilFilesTag, fnd::format("delete file %@", FileUtil::logName(path)));
        return true;
    }
    Log::info(kUtilFilesTag, fnd::format("Could not delete file -:%@ ", reason(error)));
    return false;
}

// The file layer replaces the target only once the copy or move is complete,
// so the target is not deleted beforehand: a failed copy keeps it, and an
// item copied or moved onto itself is not lost.
bool Util::copyItemAtPath(const Path& source, const Path& target) {
    std::error_code error;
    const bool ok = FileUtil::copyItem(source, target, &error);
    Log::info(kUtilFilesTag, ok ? "copy success" : "copy Fail");
    return ok;
}

bool Util::moveItemAtPath(const Path& source, const Path& target) {
    // Checking the source first gives a missing file its own log line, apart from a move that
    // fails.
    if (!FileUtil::fileExists(source)) {
        Log::info(kUtilFilesTag, "no file");
        return false;
    }
    std::error_code error;
    const bool ok = FileUtil::moveItem(source, target, &error);
    Log::info(kUtilFilesTag, ok ? std::string("copy success") : fnd::format("copy Fail %@", reason(error)));
    return ok;
}

bool Util::createFileAtPath(const Path& path, std::string_view data) {
    // As on the platform, the folder must be there already.
    if (!FileUtil::isDirectory(path.parent_path())) return false;
    // A regular file is replaced by the atomic rename itself, so a failed
    // write keeps the old one; anything else there has to go first.
    if (auto item = FileUtil::attributesOfItem(path); item && !item->isRegular())
        removeItemAtPath(path);
    return FileUtil::writeAtomically(path, data);
}

// Compresses the data with gzip, writes it to the given path and returns the bytes read back from
// that file. The target folder must exist. A failed compression or write gives nullopt.
std::optional<std::string> Util::newCreateZipFileTempDirectory(std::string_view data,
                                                               const Path& zipFilePath) {
    fnd::Gzip::Result zipped = fnd::Gzip::compress(data);
    if (!zipped.ok() || !FileUtil::isDirectory(zipFilePath.parent_path()) ||
        !FileUtil::writeAtomically(zipFilePath, zipped.bytes))
        return std::nullopt;
    return FileUtil::readAll(zipFilePath);
}

bool Util::isFile(const Path& path) {
    auto item = FileUtil::attributesOfItem(path);
    // A path without attributes, such as a missing item, counts as false rather than as an error.
    return item && item->isRegular();
}

bool Util::isDirectory(const Path& path) {
    auto item = FileUtil::attributesOfItem(path);
    return item && item->isDirectory();
}

// An empty path gives nullopt, while a folder that cannot be read gives an empty list, just like a
// folder without regular files.
std::optional<std::vector<BackupFile>> Util::listFileWithFolderPath(const Path& folder) {
    if (folder.empty()) return std::nullopt;
    std::vector<BackupFile> files;
    auto entries = FileUtil::contentsOfDirectory(folder);
    if (!entries) return files;
    // Files of a signed-in user carry "_<user id>" in their names, which
    // means nothing to the user.
    std::string userMark;
    if (CurrentUser::isLogin()) userMark = "_" + CurrentUser::userId().value_or("");
    for (const fnd::FileInfo& entry : *entries) {
        if (!entry.isRegular()) continue;
        BackupFile file;
        file.fileName = entry.name;
        // A mark of size 1 is a bare "_" without a user id, and removing that would strip the
        // underscores from the whole name. With the id "42", "notes_42.txt" is shown as
        // "notes.txt". Only the display name changes; fileName and filePath keep the real one,
        // which file operations need.
        file.displayFileName = userMark.size() > 1
                                   ? fnd::text::replaceOccurrences(entry.name, userMark, "")
                                   : entry.name;
        file.filePath = entry.path;
        file.byte =
            fnd::ByteCountFormatter::stringFromByteCount(static_cast<std::int64_t>(entry.size));
        file.date = entry.modificationDate;
        files.push_back(std::move(file));
    }
    return files;
}

// Follows the same rule as listFileWithFolderPath: nullopt for an empty path, an empty list for an
// unreadable folder.
std::optional<std::vector<std::string>> Util::listDirectroyWithFolderPath(const Path& folder) {
    if (folder.empty()) return std::nullopt;
    std::vector<std::string> names;
    if (auto entries = FileUtil::contentsOfDirectory(folder)) {
        for (const fnd::FileInfo& entry : *entries)
            if (entry.isDirectory()) names.push_back(entry.name);
    }
    return names;
}

bool Util::isRecoverFileByPathExtension(std::string_view extension) {
    // The comparison is exact, so the extension must come in lower case and without its dot; "TXT"
    // and ".txt" give false.
    return extension == "txt" || extension == "tsv";
}

bool Util::isBackupFile(std::string_view extension) {
    return extension == "ztbak";
}

std::string Util::createBackFileName() {
    // The calendar's fields rather than formatted texts: Latin digits and
    // Gregorian years whatever the device's locale.
    const fnd::DateComponents c = currentCalendar().components(fnd::Date::now());
    // Decimal places hold the fields apart: 5 March 2024 gives 20240000 + 300 + 5 = 20240305.
    const int day = c.year.value_or(0) * 10000 + c.month.value_or(0) * 100 + c.day.value_or(0);
    // The leading 1 keeps the hour's zeros; "_1" drops it again.
    const int time =
        c.hour.value_or(0) * 10000 + c.minute.value_or(0) * 100 + c.second.value_or(0) + 1000000;
    const std::string name =
        fnd::format("%d_%d%@.%@", day, time, Config::BackupFileStart(), "ztbak");
    return fnd::text::replaceOccurrences(name, "_1", "_");
}

double Util::saveResizeImage(const Bitmap& image, std::string_view saveName) {
    // The name is joined to the photo folder below, so it is checked before any work is done on
    // the image.
    if (!PathUtil::isSafeFileName(saveName)) {
        Log::error(kUtilFilesTag, "saveResizeImage: refused file name");
        return -1;
    }
    Log::debug(kUtilFilesTag, fnd::format("photo %d x %d", image.width(), image.height()));
    const Bitmap scaled = image.resizedImageByWidth2(kPhotoMaxSide);
    Log::debug(kUtilFilesTag, fnd::format("scaled to %d x %d", scaled.width(), scaled.height()));

    using NSDataEasy::sizeByte;
    // Returns the stored size in the unit of sizeByte, or -1 for any failure, so callers must test
    // for a negative result before using it as a size.
    std::optional<std::string> data = scaled.jpegData(1.0);
    if (!data) return -1;
    Log::debug(kUtilFilesTag, fnd::format("jpeg 1.0: %.1f KiB", sizeByte(*data)));
    // The qualities tried are 0.8, 0.6, 0.4, 0.2 and 0, stopping at the first result within the
    // limit. Each pass encodes the scaled bitmap again rather than the previous JPEG, so losses do
    // not add up.
    for (int i = 1; i <= 5 && sizeByte(*data) > kPhotoMaxKiB; ++i) {
        const double quality = 1 - 0.2 * i;
        data = scaled.jpegData(quality);
        if (!data) return -1;
        Log::debug(kUtilFilesTag, fnd::format("jpeg %.1f: %.1f KiB", quality, sizeByte(*data)));
    }
    // The loop can also end because its tries ran out, so the size is tested once more and an
    // oversized photo is never written.
    if (sizeByte(*data) > kPhotoMaxKiB) return -1;
    // A photo that could not be written is not saved, whatever its size.
    if (!createFileAtPath(PathUtil::photoFolder() / std::string(saveName), *data)) {
        Log::error(kUtilFilesTag, "saveResizeImage: cannot write the photo");
        return -1;
    }
    return sizeByte(*data);
}

namespace {

// The library's identifier in a photo reference, or "" when it names none.
std::string photoIdentifier(const std::string& reference) {
    // Two forms are understood. In the URL form the identifier lies between "id=" and "&ext=", so
    // "id=ABC&ext=JPG" gives "ABC", and a missing part gives "". The other form keeps what
    // precedes the first slash: "ABC/L0/001" gives "ABC", and a text without a slash is kept
    // whole.
    if (fnd::text::contains(reference, "assets-library://")) {
        const auto start = reference.find("id=");
        if (start == std::string::npos) return "";
        const auto end = reference.find("&ext=", start + 3);
        if (end == std::string::npos) return "";
        return reference.substr(start + 3, end - start - 3);
    }
    return reference.substr(0, reference.find('/'));
}

}  // namespace

void Util::galleryOriginalImageWithPath(const std::string& reference,
                                        std::function<void(std::optional<Bitmap>)> completion) {
    // An empty reference, one without an identifier and an unknown asset all return here without
    // calling completion, so callers must not count on being called back.
    if (reference.empty()) return;
    const std::string identifier = photoIdentifier(reference);
    if (identifier.empty()) return;
    auto& library = photos::PhotoLibrary::shared();
    const auto asset = library.fetchAssetWithLocalIdentifier(identifier);
    if (!asset) return;
    // The callback holds its own copies of the asset and completion, since the locals of this
    // method may be gone when it runs.
    library.requestImageDataForAsset(*asset, [asset = *asset,
                                              completion](std::optional<std::string> data) {
        if (data) {
            if (auto image = Bitmap::decode(*data)) {
                // An original that decodes is handed over at full size, and the return keeps
                // completion from running a second time through the fallback.
                if (completion) completion(std::move(image));
                return;
            }
        }
        // Reached when the original has no data or does not decode. The box is twice the screen
        // size in each direction.
        const double width = ScreenWidth() * 2;
        const double height = ScreenHeight() * 2;
        photos::PhotoLibrary::shared().requestImageForAsset(
            asset, width, height, [completion, width, height](std::optional<std::string> fitted) {
                std::optional<Bitmap> image;
                if (fitted) image = Bitmap::decode(*fitted);
                // The image delivered may be larger than the box asked for, so it is checked and
                // shrunk here; a smaller one is left as it is.
                if (image && (image->width() > width || image->height() > height)) {
                    // The smaller ratio makes both sides fit and keeps the proportions. For a box
                    // of 800 x 1600, an image of 1600 x 1600 has the ratios 0.5 and 1, and becomes
                    // 800 x 800.
                    const double scale = std::min(width / image->width(), height / image->height());
                    image = image->resizedImage(
                        std::max(1, static_cast<int>(std::lround(image->width() * scale))),
                        std::max(1, static_cast<int>(std::lround(image->height() * scale))));
                }
                // When the fallback fails too, completion receives an empty optional.
                if (completion) completion(std::move(image));
            });
    });
}
