#include "storage/CloudSyncSeam.h"

#include "platform/foundation/Installed.h"

CloudSyncSeam& CloudSyncSeam::shared() {
    if (auto* installed = fnd::Installed<CloudSyncSeam>::current()) return *installed;
    static CloudSyncSeam seam;
    return seam;
}
