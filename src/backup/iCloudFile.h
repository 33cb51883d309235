#pragma once

#include <string>

#include "foundation/BackupFile.h"

// One row of the iCloud list: a backup file as the container's query
// reports it (date is the creation date, byte the reported size).
struct iCloudFile : BackupFile {
    std::string iCloudDownStatus;  // empty, or a sharing::UbiquityStatus text
    bool iCloudUploading = false;
};
