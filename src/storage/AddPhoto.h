#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/Bitmap.h"

// A photo as the entry screen edits it: a stored row (uid set) or a picture
// still to be stored (thumNailImage). `photoOrgFileName` is the compact JSON
// text kept in the row's orgFileName ("order", "checksum", "ctime").
struct AddPhoto {
    std::string uid;
    int isDel = 0;
    bool isNoPhoto = false;
    int order = 0;
    double fileSize = 0;
    std::int64_t utime = 0;
    std::string photoFileName;
    std::string photoOrgFileName;
    std::string photoOrgFilePath;
    std::optional<Bitmap> thumNailImage;

    std::string getCheckSum() const { return getCheckSumOrgFileName(photoOrgFileName); }
    std::int64_t getCtime() const { return getCtimeOrgFileName(photoOrgFileName); }

    // "" / 0 when the text is not a JSON object or lacks the key.
    static std::string getCheckSumOrgFileName(const std::string& orgFileName);
    static std::int64_t getCtimeOrgFileName(const std::string& orgFileName);
    // The earlier object (other keys kept) with "order", "checksum" and
    // "ctime" set, as compact UTF-8 JSON.
    static std::string orgFileNameMake(const std::string& orgFileName, int order,
                                       const std::string& checkSum, std::int64_t ctime);
};
