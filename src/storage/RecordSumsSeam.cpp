#include "storage/RecordSumsSeam.h"

RecordSumsSeam& RecordSumsSeam::shared() {
    static RecordSumsSeam seam;
    return seam;
}
