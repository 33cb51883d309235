/*
 * Hands out the installed hooks, or a default instance without hooks.
 */
#include "screenkit/theme/LoadingWaitingSeam.h"

#include "platform/foundation/Installed.h"

LoadingWaitingSeam& LoadingWaitingSeam::shared() {
    return fnd::Installed<LoadingWaitingSeam>::currentOr<LoadingWaitingSeam>();
}
