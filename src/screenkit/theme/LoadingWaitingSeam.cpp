#include "screenkit/theme/LoadingWaitingSeam.h"

LoadingWaitingSeam& LoadingWaitingSeam::shared() {
    static LoadingWaitingSeam seam;
    return seam;
}
