#include "storage/CommonDataSeam.h"

#include "platform/foundation/Installed.h"

CommonDataSeam& CommonDataSeam::shared() {
    if (auto* installed = fnd::Installed<CommonDataSeam>::current()) return *installed;
    static CommonDataSeam seam;
    return seam;
}
