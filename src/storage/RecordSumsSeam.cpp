/*
 * Returns the installed seam, with RecordSumsSeam itself as the fallback type.
 */
#include "storage/RecordSumsSeam.h"

#include "platform/foundation/Installed.h"

RecordSumsSeam& RecordSumsSeam::shared() {
    return fnd::Installed<RecordSumsSeam>::currentOr<RecordSumsSeam>();
}
