#include "online/CloudUiSeam.h"

#include "platform/foundation/Installed.h"

CloudUiSeam& CloudUiSeam::shared() {
    if (auto* installed = fnd::Installed<CloudUiSeam>::current()) return *installed;
    static CloudUiSeam seam;
    return seam;
}
