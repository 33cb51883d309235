/*
 * Reaches the shared set of screen factories through the Installed holder.
 */
#include "records/RecordsScreens.h"

#include "platform/foundation/Installed.h"

namespace mb::records {

RecordsScreens& RecordsScreens::shared() {
    return fnd::Installed<RecordsScreens>::currentOr<RecordsScreens>();
}

}  // namespace mb::records
