#include "online/CloudUiSeam.h"

CloudUiSeam& CloudUiSeam::shared() {
    static CloudUiSeam seam;
    return seam;
}
