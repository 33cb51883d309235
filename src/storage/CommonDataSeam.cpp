/*
 * Resolves the shared seam through fnd::Installed on each call, keeping no copy here.
 */
#include "storage/CommonDataSeam.h"

#include "platform/foundation/Installed.h"

CommonDataSeam& CommonDataSeam::shared() {
    return fnd::Installed<CommonDataSeam>::currentOr<CommonDataSeam>();
}
