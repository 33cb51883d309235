/*
 * Holds the single shared instance, constructed on the first call.
 */
#include "foundation/LoadingWaitingSeam.h"

LoadingWaitingSeam& LoadingWaitingSeam::shared() {
    static LoadingWaitingSeam seam;
    return seam;
}
