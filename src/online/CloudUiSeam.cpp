/*
 * Gives callers the current screen callbacks, looked up through fnd::Installed.
 */
#include "online/CloudUiSeam.h"

#include "platform/foundation/Installed.h"

CloudUiSeam& CloudUiSeam::shared() {
    return fnd::Installed<CloudUiSeam>::currentOr<CloudUiSeam>();
}
