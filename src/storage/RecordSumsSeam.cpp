#include "storage/RecordSumsSeam.h"

#include "platform/foundation/Installed.h"

RecordSumsSeam& RecordSumsSeam::shared() {
    if (auto* installed = fnd::Installed<RecordSumsSeam>::current()) return *installed;
    static RecordSumsSeam seam;
    return seam;
}
