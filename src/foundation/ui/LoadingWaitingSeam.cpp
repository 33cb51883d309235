/*
 * Holds the one shared LoadingWaitingSeam, built on first use.
 */
#include "foundation/ui/LoadingWaitingSeam.h"

LoadingWaitingSeam& LoadingWaitingSeam::shared() {
    static LoadingWaitingSeam seam;
    return seam;
}
