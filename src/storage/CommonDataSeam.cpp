#include "storage/CommonDataSeam.h"

CommonDataSeam& CommonDataSeam::shared() {
    static CommonDataSeam seam;
    return seam;
}
