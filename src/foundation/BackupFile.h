#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/Date.h"

// One item of a backup or export file list, filled field by field.
struct BackupFile {
    std::string fileName;
    std::filesystem::path filePath;
    std::string byte;  // size as the platform's byte-count text ("12 KB")
    fnd::Date date;    // last change
    std::string displayFileName;
};
