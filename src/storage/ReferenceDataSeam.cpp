/*
 * Keeps one process-wide seam, built on the first call to shared.
 */
#include "storage/ReferenceDataSeam.h"

ReferenceDataSeam& ReferenceDataSeam::shared() {
    static ReferenceDataSeam seam;
    return seam;
}
