#include "storage/CloudSyncSeam.h"

CloudSyncSeam& CloudSyncSeam::shared() {
    static CloudSyncSeam seam;
    return seam;
}
