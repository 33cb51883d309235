#include "screenkit/theme/LoadingWaitingSeam.h"

#include "platform/foundation/Installed.h"

LoadingWaitingSeam& LoadingWaitingSeam::shared() {
    if (auto* installed = fnd::Installed<LoadingWaitingSeam>::current()) return *installed;
    static LoadingWaitingSeam seam;
    return seam;
}
