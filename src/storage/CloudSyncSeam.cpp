/*
 * Hands out the installed seam, or else a default-constructed one.
 */
#include "storage/CloudSyncSeam.h"

#include "platform/foundation/Installed.h"

CloudSyncSeam& CloudSyncSeam::shared() {
    return fnd::Installed<CloudSyncSeam>::currentOr<CloudSyncSeam>();
}
