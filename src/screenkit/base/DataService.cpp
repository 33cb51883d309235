/*
 * Hands out the installed data service, with NoData as the reporting fallback.
 */
#include "screenkit/base/DataService.h"

#include "platform/foundation/Installed.h"

DataService& DataService::current() {
    return fnd::Installed<DataService>::currentOr<NoData>();
}

void NoData::used() const {
    fnd::reportUninstalled("DataService");
}
